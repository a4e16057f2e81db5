#pragma once

#include "audio/SEAudioManager.h"

#include <string>

namespace engine {
struct PlatformNotification;
}

// The game's audio manager: both long-audio channels carry music, one holding the current
// track and the other the track that fades in next. Interruptions arrive as the audio
// session's notification. Main thread only.
class MRWAudioPlayerIOS : public engine::SEAudioManager
{
public:
    // Created on first use in mode 2; "kSEN_AudioManagerInitialised" announces it.
    static MRWAudioPlayerIOS* sharedManager();
    // The game keeps its manager for the whole run; tests start over with this.
    static void PurgeSharedManager();

    ~MRWAudioPlayerIOS() override;

    void onAudioSessionEvent(const engine::PlatformNotification& notification);

    // Loads `path` into the channel that is not current; starts it unless `pauseAtStart`, music
    // is not allowed or the manager is muted. The channel that holds the path already restarts.
    void playNextMusic(const std::string& path, bool loop, bool pauseAtStart);
    // The current and next channels swap; neither is stopped.
    void SetCurrentMusicToOpposite();

    // These act on the current channel (the inherited music calls act on channel 0).
    void stopAllMusic();
    void pauseBackgroundMusic();
    // Plays even when the mode keeps music off or the manager is muted.
    void resumeBackgroundMusic();

    // Without a next channel the setter does nothing and the getter reads 0.
    void SetCurrentMusicVolume(float volume);
    void SetNextMusicVolume(float volume);
    float GetCurrentMusicVolume() const;
    float GetNextMusicVolume() const;

    engine::SELongAudioSource* getCurrentMusicChannel() const { return mpCurrentMusicChannel; }
    void setCurrentMusicChannel(engine::SELongAudioSource* channel);
    engine::SELongAudioSource* getNextMusicChannel() const { return mpNextMusicChannel; }
    void setNextMusicChannel(engine::SELongAudioSource* channel);
    engine::SELongAudioSource* getSecondBackgroundMusic() const { return mpSecondBackgroundMusic; }
    void setSecondBackgroundMusic(engine::SELongAudioSource* channel);

private:
    explicit MRWAudioPlayerIOS(int mode);

    static MRWAudioPlayerIOS* spSharedManager;

    // Strong references.
    engine::SELongAudioSource* mpSecondBackgroundMusic = nullptr;
    engine::SELongAudioSource* mpCurrentMusicChannel = nullptr;
    engine::SELongAudioSource* mpNextMusicChannel = nullptr;
};
