#pragma once

#include "audio/SEAudioInterruptProtocol.h"
#include "audio/SEAudioTransportProtocol.h"
#include "base/Ref.h"

#include <AL/al.h>

namespace engine {

class SESoundEngine;

// A handle that reserves one source of an engine: play requests skip that source until the
// handle is destroyed. Made by SESoundEngine::soundSourceForSound.
class SESoundSource : public Ref, public SEAudioTransportProtocol, public SEAudioInterruptProtocol
{
public:
    // Retains `engine`, so the source it names stays valid while the handle lives.
    SESoundSource(ALuint sourceName, int sourceIndex, SESoundEngine* engine);
    ~SESoundSource() override;

    float pitch();
    void setPitch(float pitch);
    // -1 left to 1 right.
    float pan();
    void setPan(float pan);
    // While muted only the remembered gain changes.
    float gain();
    void setGain(float gain);
    bool looping();
    void setLooping(bool looping);
    bool isPlaying();

    // False when disabled; on a lost context also posts "kSEN_BadAlContext".
    bool play() override;
    bool stop() override;
    bool pause() override;
    bool rewind() override;

    int soundId() const { return _soundId; }
    // Attaches that buffer through the engine; the id stays when attaching fails.
    void setSoundId(int soundId);
    float durationInSeconds() const;

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

    ALuint sourceName() const { return _sourceName; }
    int sourceIndex() const { return _sourceIndex; }
    ALenum lastError() const { return _lastError; }

private:
    friend class SESoundEngine;

    void takeError() { _lastError = alGetError(); }

    ALuint _sourceName;
    int _sourceIndex;
    SESoundEngine* _engine; // retained
    int _soundId = -1;
    float _gainWhileMuted = 1.0f;
    bool _enabled = true;
    bool _mute = false;
    ALenum _lastError = AL_NO_ERROR;
};

} // namespace engine
