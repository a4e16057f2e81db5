#pragma once

#include <mutex>
#include <set>
#include <string>

namespace engine {

class AudioPlayer;

enum class AudioSessionCategory
{
    AVAudioSessionCategoryAmbient,
    AVAudioSessionCategorySoloAmbient,
    AVAudioSessionCategoryPlayback,
    AVAudioSessionCategoryPlayAndRecord,
};

class AudioSessionDelegate
{
public:
    virtual ~AudioSessionDelegate() = default;
    virtual void beginInterruption() = 0;
    virtual void endInterruption() = 0;
};

// The process's audio session. Nothing on this desktop interrupts it, competes with it or
// refuses to activate it; tests script those events with the controls at the end.
class AudioSession
{
public:
    static AudioSession* sharedInstance();

    bool setCategory(AudioSessionCategory category);
    AudioSessionCategory category() const;
    // False (and nothing changes) while scripted activation failures remain.
    bool setActive(bool active);
    bool isActive() const;
    // Not retained.
    void setDelegate(AudioSessionDelegate* delegate);
    AudioSessionDelegate* delegate() const;
    // Non-zero when another program plays audio.
    int otherAudioIsPlaying() const;
    // The output route; empty when there is none.
    std::string currentRoute() const;

    // Players hear the session's interruptions. Called by AudioPlayer itself.
    void addPlayer(AudioPlayer* player);
    void removePlayer(AudioPlayer* player);

    // Test controls.
    void setOtherAudioPlaying(bool playing);
    void setCurrentRoute(const std::string& route);
    // The next `count` activations fail; -1 makes every one fail.
    void failActivations(int count);
    int activationAttempts() const;
    // Tells the delegate and every player, as a phone call would.
    void beginInterruption();
    void endInterruption();
    // Back to the state of a fresh process (keeps the delegate and the players).
    void reset();

private:
    AudioSession() = default;

    mutable std::mutex _mutex;
    AudioSessionCategory _category = AudioSessionCategory::AVAudioSessionCategorySoloAmbient;
    bool _active = false;
    AudioSessionDelegate* _delegate = nullptr;
    bool _otherAudioPlaying = false;
    std::string _route = "Speaker";
    int _failuresLeft = 0;
    int _activationAttempts = 0;
    std::set<AudioPlayer*> _players;
};

} // namespace engine
