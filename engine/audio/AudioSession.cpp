/*
 * Keeps the session's state as plain values behind one mutex; no call here reaches an audio
 * device. Setters and getters hold the lock for a single read or write. The two interruption calls
 * copy the delegate and the player set under the lock, then notify them with it released, in
 * mirrored order.
 */
#include "audio/AudioSession.h"

#include "audio/AudioPlayer.h"

#include <vector>

namespace engine {

AudioSession* AudioSession::sharedInstance()
{
    static AudioSession session;
    return &session;
}

bool AudioSession::setCategory(AudioSessionCategory category)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _category = category;
    return true;
}

AudioSessionCategory AudioSession::category() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _category;
}

bool AudioSession::setActive(bool active)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Scripted failures apply to activation only, so deactivating succeeds even while some remain.
    // After failActivations(2), two activations return false and the third gets through, with
    // activationAttempts() at 3.
    if (active)
    {
        ++_activationAttempts;
        if (_failuresLeft != 0)
        {
            // A negative count is not decremented, so it stays non-zero and keeps failing until it
            // is set again or reset.
            if (_failuresLeft > 0)
                --_failuresLeft;
            return false;
        }
    }
    _active = active;
    return true;
}

bool AudioSession::isActive() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _active;
}

void AudioSession::setDelegate(AudioSessionDelegate* delegate)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _delegate = delegate;
}

AudioSessionDelegate* AudioSession::delegate() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _delegate;
}

int AudioSession::otherAudioIsPlaying() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _otherAudioPlaying ? 1 : 0;
}

std::string AudioSession::currentRoute() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _route;
}

void AudioSession::addPlayer(AudioPlayer* player)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Stored as a borrowed pointer in a set: adding a player twice keeps one entry, and removing
    // an unknown one does nothing.
    _players.insert(player);
}

void AudioSession::removePlayer(AudioPlayer* player)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _players.erase(player);
}

void AudioSession::setOtherAudioPlaying(bool playing)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _otherAudioPlaying = playing;
}

void AudioSession::setCurrentRoute(const std::string& route)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _route = route;
}

void AudioSession::failActivations(int count)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _failuresLeft = count;
}

int AudioSession::activationAttempts() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _activationAttempts;
}

void AudioSession::beginInterruption()
{
    AudioSessionDelegate* delegate = nullptr;
    std::vector<AudioPlayer*> players;
    {
        // The mutex is not recursive, and a delegate may call setActive() from its handler, so the
        // lock must end before the calls below.
        std::lock_guard<std::mutex> lock(_mutex);
        delegate = _delegate;
        players.assign(_players.begin(), _players.end());
    }
    for (AudioPlayer* player : players)
        player->interruptionBegan();
    if (delegate != nullptr)
        delegate->beginInterruption();
}

void AudioSession::endInterruption()
{
    AudioSessionDelegate* delegate = nullptr;
    std::vector<AudioPlayer*> players;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        delegate = _delegate;
        players.assign(_players.begin(), _players.end());
    }
    // The reverse of the order at the beginning: the delegate goes first, so it can reactivate the
    // session before the players hear that the interruption is over.
    if (delegate != nullptr)
        delegate->endInterruption();
    for (AudioPlayer* player : players)
        player->interruptionEnded();
}

void AudioSession::reset()
{
    std::lock_guard<std::mutex> lock(_mutex);
    // These values repeat the member initialisers in the header; a changed default has to be
    // changed in both places.
    _category = AudioSessionCategory::AVAudioSessionCategorySoloAmbient;
    _active = false;
    _otherAudioPlaying = false;
    _route = "Speaker";
    _failuresLeft = 0;
    _activationAttempts = 0;
}

} // namespace engine
