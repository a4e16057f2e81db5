/*
 * Simulates a movie player as a small state machine driven by play, pause, stop and advance. State
 * changes go through setState, which posts only on a real change, and post tells the matching
 * observers in the order they registered. The owner has to call advance regularly, since no clock
 * runs here.
 */
#include "extension/MoviePlayerController.h"

#include <algorithm>

namespace engine::extension {

MoviePlayerController* MoviePlayerController::create(const std::string& url, SourceType sourceType)
{
    auto* player = new MoviePlayerController();
    player->_url = url;
    player->_sourceType = sourceType;
    player->autorelease();
    return player;
}

void MoviePlayerController::play()
{
    // After playback has reached the end the playhead rests on the duration, so playing again
    // starts from the beginning.
    if (_durationSeconds > 0.0f && _playheadSeconds >= _durationSeconds)
        _playheadSeconds = 0.0f;
    setState(PlaybackState::PLAYING);
}

void MoviePlayerController::pause()
{
    if (_state == PlaybackState::PLAYING)
        setState(PlaybackState::PAUSED);
}

void MoviePlayerController::stop()
{
    if (_state == PlaybackState::STOPPED)
        return;
    // Rewound before posting, so observers already read a time of 0.
    _playheadSeconds = 0.0f;
    setState(PlaybackState::STOPPED);
    post(Notification::PLAYBACK_DID_FINISH);
}

void MoviePlayerController::setCurrentPlaybackTime(float seconds)
{
    _playheadSeconds = std::max(0.0f, seconds);
    // The upper limit applies only when the duration is known.
    if (_durationSeconds > 0.0f)
        _playheadSeconds = std::min(_playheadSeconds, _durationSeconds);
}

void MoviePlayerController::advance(float seconds)
{
    if (_state != PlaybackState::PLAYING)
        return;
    _playheadSeconds += seconds;
    if (_durationSeconds <= 0.0f || _playheadSeconds < _durationSeconds)
        return;
    // Clamped so observers see the exact end: 9.8 + 0.5 with a duration of 10 reads 10, not 10.3.
    _playheadSeconds = _durationSeconds;
    // Retained: an observer may drop the player while it is posting.
    retain();
    post(Notification::PLAYBACK_DID_FINISH);
    setState(PlaybackState::STOPPED);
    release();
}

void MoviePlayerController::setFullscreen(bool fullscreen, bool)
{
    _fullscreen = fullscreen;
}

void MoviePlayerController::addObserver(const void* observer, Notification name, std::function<void()> callback)
{
    // Duplicates are kept: the same observer and name added twice is called twice, and one removal
    // drops both.
    _observers.push_back({observer, name, std::move(callback)});
}

void MoviePlayerController::removeObserver(const void* observer, Notification name)
{
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(),
                                    [&](const Observer& o) { return o.observer == observer && o.name == name; }),
                     _observers.end());
}

bool MoviePlayerController::hasObserver(const void* observer) const
{
    return std::any_of(_observers.begin(), _observers.end(),
                       [&](const Observer& o) { return o.observer == observer; });
}

void MoviePlayerController::setState(PlaybackState state)
{
    if (_state == state)
        return;
    _state = state;
    post(Notification::PLAYBACK_STATE_DID_CHANGE);
}

void MoviePlayerController::post(Notification name)
{
    // A copy: an observer may remove itself or others while being told.
    std::vector<Observer> observers = _observers;
    for (const Observer& o : observers)
    {
        if (o.name != name)
            continue;
        // Checked against the live list, so an observer removed by an earlier callback is not
        // called from the copy. One added during the loop waits for the next post.
        const bool stillObserving = std::any_of(_observers.begin(), _observers.end(), [&](const Observer& current) {
            return current.observer == o.observer && current.name == name;
        });
        if (stillObserving)
            o.callback();
    }
}

} // namespace engine::extension
