#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class AudioData;
class AudioManagerImpl;

// Sound ids name effects; the tables give each one or more file variants.
enum SoundName : std::int32_t
{
    kSoundNameFirst = 1,
    kSoundNameLast = 183,
};

// The game plays sounds and music by id. Each id has file variants read from the sound and
// music tables; every request picks one with rand(). A volume of exactly 0 switches effects or
// music off. Main thread only.
class AudioManager
{
public:
    static constexpr int kFirstMusicId = 1;
    static constexpr int kLastMusicId = 12;
    // Answered when nothing was started.
    static constexpr std::uint32_t kNoEffect = 0xFFFFFFFFu;

    // Applies the settings' music and effects levels when the settings exist.
    static void Create();
    static AudioManager* GetInstance() { return mpInstance; }
    static void Destroy();

    // One table row each. Sound rows named "" or "0" and ids out of range are ignored; ".aac" is
    // added to a name that does not end with it.
    void AddSound(int soundId, const std::string& fileName, float volumePercent);
    void AddMusic(int musicId, const std::string& fileName, float volumePercent);
    // Has the player decode the effects of the tables whose files are at most `largestFileBytes`
    // in the background, in table order, so that no tap waits for a short effect's first
    // decoding; the longer ones (themes, loops a scene starts) load when first played, as their
    // samples would hold too much memory for the whole run.
    void PrefetchSounds(std::uintmax_t largestFileBytes);
    // Every variant of one effect, whatever its length, on the same loader after those above.
    void PrefetchSound(int soundId);

    // A looping sound requested while effects are off starts paused and plays when they come
    // back on. `unused` is not used by this platform; 1.0 is the normal pitch.
    std::uint32_t PlaySound(int soundId, bool loop, float unused, float pitch);
    void PlayMusicTrack(int musicId, bool crossFade, bool loop);
    // Both act on every variant of the id.
    void StopSound(int soundId);
    bool IsSoundPlaying(int soundId) const;
    void StopAllSounds();

    // 0..1; the same value again changes nothing.
    void SetMusicVolume(float volume);
    void SetSfxVolume(float volume);
    float GetSfxVolume() const { return mfSfxVolume; }
    float GetMusicVolume() const { return mfMusicVolume; }
    bool IsSfxEnabled() const { return mbSfxEnabled; }
    bool IsMusicEnabled() const { return mbMusicEnabled; }

    // Null for an id without variants; every pick takes one rand() value.
    const AudioData* PickSoundFile(int soundId) const;
    const AudioData* PickMusicFile(int musicId) const;

    AudioManagerImpl* GetImpl() const { return mpImpl; }
    // Takes the player over (tests record what reaches it); the old one is deleted.
    void SetImpl(AudioManagerImpl* impl);

private:
    using Variants = std::map<std::int32_t, std::vector<AudioData*>>;

    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    static const AudioData* Pick(const Variants& variants, int id);
    static AudioData* Register(Variants& variants, int id, const std::string& fileName, float volumePercent);

    static AudioManager* mpInstance;

    Variants mmSounds;
    Variants mmMusic;
    float mfSfxVolume = 1.0f;
    float mfMusicVolume = 1.0f;
    AudioManagerImpl* mpImpl = nullptr;
    bool mbMusicEnabled = true;
    bool mbSfxEnabled = true;
};
