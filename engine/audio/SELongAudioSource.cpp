#include "audio/SELongAudioSource.h"

#include "audio/SEAudioManager.h"
#include "audio/SELongAudioSourceDelegate.h"
#include "audio/SEUtilities.h"
#include "base/Log.h"

namespace engine {

SELongAudioSource::~SELongAudioSource()
{
    // The streaming thread may be about to report the end; it must not reach a dying channel.
    if (_player)
        _player->setDelegate(nullptr);
    _player.reset();
}

void SELongAudioSource::load(const std::string& path)
{
    if (_state == kStateLoaded && path == _filePath)
    {
        pause();
        rewind();
    }
    else
    {
        _player.reset();
        _filePath = path;
        std::string error;
        _player = AudioPlayer::createWithContentsOfFile(SEUtilities::fullPathFromRelativePath(path), &error);
        if (_player)
        {
            _player->prepareToPlay();
            _player->setDelegate(this);
            if (_delegate != nullptr)
                _delegate->seAudioSourceFileDidChange(this);
        }
        else
        {
            log("SELongAudioSource: %s", error.c_str());
        }
    }
    if (_player)
    {
        _player->setVolume(_mute ? 0.0f : _volume);
        _player->setNumberOfLoops(_numberOfLoops);
    }
    _state = kStateLoaded;
}

void SELongAudioSource::play()
{
    if (!_enabled)
        return;
    _systemPaused = false;
    _paused = false;
    _stopped = false;
    if (_player)
        _player->play();
}

void SELongAudioSource::stop()
{
    _paused = false;
    _stopped = true;
    if (_player)
        _player->stop();
}

void SELongAudioSource::pause()
{
    _paused = true;
    if (_player)
        _player->pause();
}

void SELongAudioSource::rewind()
{
    _paused = false;
    if (_player)
    {
        _player->setCurrentTime(0.0);
        if (_enabled)
            _player->play();
    }
    _stopped = false;
}

void SELongAudioSource::resume()
{
    if (_stopped)
        return;
    _paused = false;
    if (_player)
        _player->play();
}

bool SELongAudioSource::isPlaying() const
{
    return _state != kStateInitial && _player && _player->isPlaying();
}

void SELongAudioSource::setVolume(float volume)
{
    _volume = volume;
    if (_state == kStateLoaded && !_mute && _player)
        _player->setVolume(volume);
}

void SELongAudioSource::setNumberOfLoops(long loops)
{
    if (_player)
        _player->setNumberOfLoops(loops);
    _numberOfLoops = loops;
}

void SELongAudioSource::setMute(bool mute)
{
    if (_mute == mute)
        return;
    if (_player)
        _player->setVolume(mute ? 0.0f : _volume);
    _mute = mute;
}

void SELongAudioSource::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    if (enabled)
        return;
    // Pausing and rewinding would start the file again; a disabled channel stays silent.
    stop();
    if (_player)
        _player->setCurrentTime(0.0);
}

void SELongAudioSource::audioPlayerDidFinishPlaying(AudioPlayer* player, bool successfully)
{
    if (_delegate != nullptr)
        _delegate->seAudioSourceDidFinishPlaying(this);
}

void SELongAudioSource::audioPlayerBeginInterruption(AudioPlayer* player)
{
    _playingWhenInterrupted = isPlaying();
}

void SELongAudioSource::audioPlayerEndInterruption(AudioPlayer* player)
{
    // Only what the interruption cut off comes back.
    if (!_playingWhenInterrupted || !_enabled)
        return;
    _playingWhenInterrupted = false;
    SEAudioManager* manager = SEAudioManager::existingManager();
    if (manager != nullptr && !manager->willPlayBackgroundMusic())
        return;
    if (_player)
        _player->play();
}

} // namespace engine
