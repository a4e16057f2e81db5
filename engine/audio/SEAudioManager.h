#pragma once

#include "audio/AudioSession.h"
#include "audio/SEAudioInterruptProtocol.h"
#include "audio/SELongAudioSourceDelegate.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class SELongAudioSource;
class SESoundEngine;

constexpr const char* kSEN_AudioManagerInitialised = "kSEN_AudioManagerInitialised";

// Audio modes: how the manager sets up the audio session and whether it starts music.
enum SEAudioMode : int
{
    kSEAudioModeAmbient = 0,        // ambient, no music
    kSEAudioModeSoloAmbient = 1,    // solo ambient, music
    kSEAudioModeDefault = 2,        // ambient without music while other audio plays, else solo
    kSEAudioModeMediaPlayback = 3,  // playback, music
    kSEAudioModePlayAndRecord = 4,  // play and record, music
};

// What happens to the music channels when the application goes to the background.
enum SEResignBehavior : int
{
    kSEResignDoNothing = 0,
    kSEResignStopAndResume = 1, // stopped, and the ones that played go on when active again
    kSEResignStop = 2,
};

// The sound engine's top object: sets up the audio session for a mode, owns the effect engine
// and two music channels (0 is the music channel), and restores the OpenAL context after an
// interruption. Main thread only, but for the creation of the shared instance.
class SEAudioManager : public SELongAudioSourceDelegate, public SEAudioInterruptProtocol, public AudioSessionDelegate
{
public:
    static constexpr int kChannelCount = 2;

    // Created on first use with the configured mode (2 when none was configured).
    static SEAudioManager* sharedManager();
    // The shared instance when there is one; never creates it.
    static SEAudioManager* existingManager();
    // 0 not initialised, 1 initialising, 2 initialised.
    static int sharedManagerState();
    static void configure(int mode);
    // Creates the shared instance on a thread of its own (once); poll sharedManagerState() or
    // wait for "kSEN_AudioManagerInitialised".
    static void initAsynchronously(int mode);
    static void end();

    ~SEAudioManager() override;

    void setMode(int mode);
    int mode() const { return _mode; }
    AudioSessionCategory audioSessionCategory() const { return _audioSessionCategory; }
    bool audioSessionSetCategory(AudioSessionCategory category);
    bool audioSessionSetActive(bool active);
    bool audioSessionActive() const { return _audioSessionActive; }
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const;

    SESoundEngine* soundEngine() const { return _soundEngine; }
    SELongAudioSource* backgroundMusic() const { return _backgroundMusic; }
    bool willPlayBackgroundMusic() const { return _willPlayBackgroundMusic; }
    // Null for an index out of range.
    SELongAudioSource* audioSourceForChannel(int index) const;
    SELongAudioSource* audioSourceLoad(const std::string& path, int channel);

    void preloadBackgroundMusic(const std::string& path);
    // Loads always; starts only when the mode lets music play and nothing is muted.
    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // Called when the music channel plays through to the end; empty for none.
    void setBackgroundMusicCompletionListener(std::function<void()> listener);

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

    // With `autoHandle`, follows "UIApplicationWillResignActiveNotification",
    // "UIApplicationDidBecomeActiveNotification" and "UIApplicationWillTerminateNotification"
    // posted on the sound engine's notification centre.
    void setResignBehavior(int behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    void beginInterruption() override;
    void endInterruption() override;
    void audioSessionInterrupted();
    // Activates the session (with retries half a second apart) and restores the context.
    void audioSessionResumed();
    void badAlContextHandler();
    bool interrupted() const { return _interrupted; }

    // How the retries of audioSessionResumed wait; tests hand in one that does not sleep.
    using Sleeper = std::function<void(double seconds)>;
    void setSleeper(Sleeper sleeper);

    void seAudioSourceDidFinishPlaying(SELongAudioSource* source) override;

protected:
    // For the shared instance and for subclasses with a singleton of their own; asserts that
    // no shared instance exists.
    explicit SEAudioManager(int mode);

private:
    static SEAudioManager* s_sharedManager;
    static int s_state;
    static int s_configuredMode;
    static bool s_modeConfigured;

protected:
    // Subclasses that add channels keep the bookkeeping below.
    SESoundEngine* _soundEngine = nullptr;          // owned (a reference)
    SELongAudioSource* _backgroundMusic = nullptr;  // channel 0
    std::vector<SELongAudioSource*> _audioSourceChannels; // owned (references)
    AudioSessionCategory _audioSessionCategory = AudioSessionCategory::AVAudioSessionCategorySoloAmbient;
    int _mode = kSEAudioModeDefault;
    std::function<void()> _backgroundMusicCompletionListener;
    bool _willPlayBackgroundMusic = false;
    bool _mute = false;
    bool _enabled = true;
    bool _resigned = false;
    bool _interrupted = false;
    bool _audioSessionActive = false;
    bool _isObservingAppEvents = false;
    int _resignBehavior = kSEResignDoNothing;
    Sleeper _sleeper;
};

} // namespace engine
