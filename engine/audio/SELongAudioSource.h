#pragma once

#include "audio/AudioPlayer.h"
#include "audio/SEAudioInterruptProtocol.h"
#include "base/Ref.h"

#include <future>
#include <memory>
#include <string>

namespace engine {

class SELongAudioSourceDelegate;

// One music channel: a file played by its own audio player. A file that cannot be opened
// leaves the channel without a player; the calls on it then do nothing and report nothing.
// The player opens and decodes its first blocks on a thread of its own, taken in at the next
// frame (waited for there under the virtual clock, so that counted frames stay the same); what
// the channel is told meanwhile is kept and applied then.
class SELongAudioSource : public Ref, public SEAudioInterruptProtocol, public AudioPlayerDelegate
{
public:
    static constexpr int kStateInitial = 0;
    static constexpr int kStateLoaded = 1;

    SELongAudioSource() = default;
    ~SELongAudioSource() override;

    // The path that is loaded already restarts from its beginning (and plays); another path
    // replaces the player. Relative paths are taken from the bundle.
    void load(const std::string& path);
    // Only while enabled.
    void play();
    // Keeps the position; resume() after stop() does nothing.
    void stop();
    void pause();
    // Back to the start and playing (while enabled).
    void rewind();
    void resume();
    bool isPlaying() const;

    float volume() const { return _volume; }
    void setVolume(float volume);
    long numberOfLoops() const { return _numberOfLoops; }
    void setNumberOfLoops(long loops);

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    // Disabling stops the channel and sets it back to the start, silent.
    void setEnabled(bool enabled) override;

    // Waits for a player still loading.
    AudioPlayer* audioSourcePlayer() const;
    const std::string& audioSourceFilePath() const { return _filePath; }
    SELongAudioSourceDelegate* delegate() const { return _delegate; }
    // Not retained.
    void setDelegate(SELongAudioSourceDelegate* delegate) { _delegate = delegate; }
    bool backgroundMusic() const { return _backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { _backgroundMusic = backgroundMusic; }
    bool paused() const { return _paused; }
    int state() const { return _state; }

    // Kept by the audio manager while the application is in the background.
    bool systemPaused() const { return _systemPaused; }
    void setSystemPaused(bool systemPaused) { _systemPaused = systemPaused; }
    double systemPauseLocation() const { return _systemPauseLocation; }
    void setSystemPauseLocation(double seconds) { _systemPauseLocation = seconds; }

    // For loads afterwards; on by default. Off, a load opens the file at once.
    static void setLoadsInBackground(bool inBackground);
    // Takes in a player that has loaded; with `wait`, waits for one still loading.
    void settle(bool wait);

    void audioPlayerDidFinishPlaying(AudioPlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(AudioPlayer* player) override;
    void audioPlayerEndInterruption(AudioPlayer* player) override;

private:
    void adopt(std::unique_ptr<AudioPlayer> player, const std::string& error);
    void stopPolling();

    static bool s_loadsInBackground;

    std::unique_ptr<AudioPlayer> _player;
    struct Loaded
    {
        std::unique_ptr<AudioPlayer> player;
        std::string error;
    };
    std::future<Loaded> _loading;
    // Asked for while loading: whether it plays once it is in.
    bool _playWanted = false;
    std::string _filePath;
    long _numberOfLoops = 0;
    float _volume = 1.0f;
    SELongAudioSourceDelegate* _delegate = nullptr;
    bool _mute = false;
    bool _enabled = true;
    bool _backgroundMusic = false;
    bool _paused = false;
    bool _stopped = false;
    bool _systemPaused = false;
    bool _playingWhenInterrupted = false;
    double _systemPauseLocation = 0.0;
    int _state = kStateInitial;
};

} // namespace engine
