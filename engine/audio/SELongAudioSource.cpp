/*
 * Runs a music channel whose player may still be opening on another thread. load() either opens at
 * once or starts a future and a frame callback; settle() takes the result in, applies volume and
 * loops, and starts it if wanted. Until then play(), rewind() and resume() record the wish in
 * _playWanted, and stop() and pause() withdraw it. A valid _loading is what marks a load under
 * way, so the moment it is emptied matters.
 */
#include "audio/SELongAudioSource.h"

#include "audio/SEAudioManager.h"
#include "audio/SELongAudioSourceDelegate.h"
#include "audio/SEUtilities.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "director/Director.h"
#include "platform/Clock.h"

#include <chrono>
#include <utility>

namespace engine {

namespace {

const char kSettleKey[] = "SELongAudioSource.settle";

// Without a director there is no scheduler, and load() then opens the file on the calling thread.
Scheduler* mainScheduler()
{
    Director* director = Director::getInstance();
    return director != nullptr ? director->getScheduler() : nullptr;
}

} // namespace

bool SELongAudioSource::s_loadsInBackground = true;

void SELongAudioSource::setLoadsInBackground(bool inBackground)
{
    s_loadsInBackground = inBackground;
}

SELongAudioSource::~SELongAudioSource()
{
    // stopPolling() goes by _loading, so it has to run while the future is still valid; the frame
    // callback holds a bare `this`.
    stopPolling();
    if (_loading.valid())
        _loading.wait();
    // The streaming thread may be about to report the end; it must not reach a dying channel.
    if (_player)
        _player->setDelegate(nullptr);
    _player.reset();
}

AudioPlayer* SELongAudioSource::audioSourcePlayer() const
{
    const_cast<SELongAudioSource*>(this)->settle(true);
    return _player.get();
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
        // A file asked for just before is not wanted any more.
        settle(true);
        _player.reset();
        _filePath = path;
        // settle() leaves the wish standing when its player could not be opened; it must not carry
        // over to the new file.
        _playWanted = false;
        const std::string fullPath = SEUtilities::fullPathFromRelativePath(path);
        // Captures just a copy of the path, so the loading thread touches nothing of the channel.
        auto open = [fullPath]() {
            Loaded loaded;
            loaded.player = AudioPlayer::createWithContentsOfFile(fullPath, &loaded.error);
            if (loaded.player)
                loaded.player->prepareToPlay();
            return loaded;
        };
        // Opening probes the file's format and decodes the first blocks: a part of a frame.
        Scheduler* scheduler = s_loadsInBackground ? mainScheduler() : nullptr;
        if (scheduler == nullptr)
        {
            Loaded loaded = open();
            adopt(std::move(loaded.player), loaded.error);
        }
        else
        {
            _loading = std::async(std::launch::async, std::move(open));
            scheduler->scheduleFrameUpdate([this](float) { settle(Clock::isVirtual()); }, this, 0, false);
        }
    }
    // Reached with a player after a restart or an open on this thread; for a background load
    // settle() does the same later.
    if (_player)
    {
        _player->setVolume(_mute ? 0.0f : _volume);
        _player->setNumberOfLoops(_numberOfLoops);
    }
    // Also set while the player is still loading or after it failed to open, so kStateLoaded does
    // not promise a player.
    _state = kStateLoaded;
}

void SELongAudioSource::settle(bool wait)
{
    if (!_loading.valid())
        return;
    if (!wait && _loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    // Has to come before get(), which empties the future that stopPolling() checks.
    stopPolling();
    Loaded loaded = _loading.get();
    adopt(std::move(loaded.player), loaded.error);
    if (!_player)
        return;
    _player->setVolume(_mute ? 0.0f : _volume);
    _player->setNumberOfLoops(_numberOfLoops);
    if (_playWanted && _enabled)
        _player->play();
    _playWanted = false;
}

void SELongAudioSource::adopt(std::unique_ptr<AudioPlayer> player, const std::string& error)
{
    _player = std::move(player);
    if (!_player)
    {
        log("SELongAudioSource: %s", error.c_str());
        return;
    }
    _player->setDelegate(this);
    // Volume and loop count are not set yet when the delegate is told; both callers apply them
    // after this returns.
    if (_delegate != nullptr)
        _delegate->seAudioSourceFileDidChange(this);
}

void SELongAudioSource::stopPolling()
{
    // Polled for as long as a load is under way.
    if (!_loading.valid())
        return;
    if (Scheduler* scheduler = mainScheduler())
        scheduler->unscheduleFrameUpdate(this);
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
    else if (_loading.valid())
        _playWanted = true;
}

void SELongAudioSource::stop()
{
    _paused = false;
    _stopped = true;
    _playWanted = false;
    if (_player)
        _player->stop();
}

void SELongAudioSource::pause()
{
    _paused = true;
    _playWanted = false;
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
    else if (_loading.valid() && _enabled)
    {
        _playWanted = true; // a player still loading starts at the beginning
    }
    _stopped = false;
}

void SELongAudioSource::resume()
{
    // Blocked after stop() until rewind(), or play() on an enabled channel, clears _stopped.
    if (_stopped)
        return;
    _paused = false;
    if (_player)
        _player->play();
    else if (_loading.valid() && _enabled)
        _playWanted = true;
}

bool SELongAudioSource::isPlaying() const
{
    if (_state == kStateInitial)
        return false;
    // While loading, the wish to play counts as playing.
    if (!_player)
        return _loading.valid() && _playWanted;
    return _player->isPlaying();
}

void SELongAudioSource::setVolume(float volume)
{
    _volume = volume;
    // Muted, the value is just kept: 0.5 set now reaches the player when setMute(false) passes
    // _volume on.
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
    // Enabling starts nothing by itself.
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
    // Cleared before the manager is asked, so a restart it refuses is not made up for at a later
    // end.
    _playingWhenInterrupted = false;
    SEAudioManager* manager = SEAudioManager::existingManager();
    if (manager != nullptr && !manager->willPlayBackgroundMusic())
        return;
    if (_player)
        _player->play();
}

} // namespace engine
