/*
 * Drives one reserved OpenAL source directly, while attaching a buffer, looking up a duration and
 * giving the source back go through the engine. takeError overwrites lastError after a call, on
 * success too. Mute is kept here, not in OpenAL: the source gets gain 0 and _gainWhileMuted holds
 * the value to bring back.
 */
#include "audio/SESoundSource.h"

#include "platform/NotificationCenter.h"
#include "audio/SESoundEngine.h"

#include <AL/alc.h>

namespace engine {

SESoundSource::SESoundSource(ALuint sourceName, int sourceIndex, SESoundEngine* engine)
    : _sourceName(sourceName), _sourceIndex(sourceIndex), _engine(engine)
{
    _engine->retain();
    alGetSourcef(_sourceName, AL_GAIN, &_gainWhileMuted);
    // Drops any error from the gain read, so it is not blamed on a later call.
    alGetError();
}

SESoundSource::~SESoundSource()
{
    // Must come before the release, which may destroy the engine.
    _engine->soundSourcePreRelease(this);
    _engine->release();
}

float SESoundSource::pitch()
{
    ALfloat value = 1.0f;
    alGetSourcef(_sourceName, AL_PITCH, &value);
    takeError();
    return value;
}

void SESoundSource::setPitch(float pitch)
{
    alSourcef(_sourceName, AL_PITCH, pitch);
    takeError();
}

float SESoundSource::pan()
{
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(_sourceName, AL_POSITION, &x, &y, &z);
    takeError();
    return x;
}

void SESoundSource::setPan(float pan)
{
    alSource3f(_sourceName, AL_POSITION, pan, 0.0f, 0.0f);
    takeError();
}

float SESoundSource::gain()
{
    if (_mute)
        return _gainWhileMuted;
    ALfloat value = 0.0f;
    alGetSourcef(_sourceName, AL_GAIN, &value);
    takeError();
    return value;
}

void SESoundSource::setGain(float gain)
{
    if (_mute)
    {
        _gainWhileMuted = gain;
        return;
    }
    alSourcef(_sourceName, AL_GAIN, gain);
    takeError();
}

bool SESoundSource::looping()
{
    ALint value = AL_FALSE;
    alGetSourcei(_sourceName, AL_LOOPING, &value);
    takeError();
    return value == AL_TRUE;
}

void SESoundSource::setLooping(bool looping)
{
    alSourcei(_sourceName, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    takeError();
}

bool SESoundSource::isPlaying()
{
    // A failed query leaves AL_STOPPED, and a paused source also counts as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(_sourceName, AL_SOURCE_STATE, &state);
    takeError();
    return state == AL_PLAYING;
}

bool SESoundSource::play()
{
    if (!_enabled)
        return false;
    // OpenAL holds an error until it is read, so an old one is cleared first; otherwise it would
    // make this play look failed.
    alGetError();
    alSourcePlay(_sourceName);
    takeError();
    if (_lastError == AL_NO_ERROR)
        return true;
    if (alcGetCurrentContext() == nullptr)
        NotificationCenter::defaultCenter()->postNotification(kSEN_BadAlContext);
    return false;
}

bool SESoundSource::stop()
{
    alGetError();
    alSourceStop(_sourceName);
    takeError();
    return _lastError == AL_NO_ERROR;
}

bool SESoundSource::pause()
{
    alGetError();
    alSourcePause(_sourceName);
    takeError();
    return _lastError == AL_NO_ERROR;
}

bool SESoundSource::rewind()
{
    alGetError();
    alSourceRewind(_sourceName);
    takeError();
    return _lastError == AL_NO_ERROR;
}

void SESoundSource::setSoundId(int soundId)
{
    _engine->soundSourceAttachToBuffer(this, soundId);
}

float SESoundSource::durationInSeconds() const
{
    return _engine->bufferDurationInSeconds(_soundId);
}

void SESoundSource::setMute(bool mute)
{
    if (mute)
    {
        // Read before the source is silenced. On a second mute gain() returns the remembered
        // value, say 0.6, not the 0 in OpenAL.
        _gainWhileMuted = gain();
        alSourcef(_sourceName, AL_GAIN, 0.0f);
        takeError();
        _mute = true;
        return;
    }
    // Cleared first, since setGain on a muted handle would only store the value and leave the
    // source silent.
    _mute = false;
    setGain(_gainWhileMuted);
}

void SESoundSource::setEnabled(bool enabled)
{
    _enabled = enabled;
    // Enabling again does not restart the sound.
    if (!enabled)
        stop();
}

} // namespace engine
