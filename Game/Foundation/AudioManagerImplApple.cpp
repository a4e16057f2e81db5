/*
 * Plays the manager's records through the shared sound engine and remembers what it started.
 * Effects are recorded by id and by variant; loops also go into a set of their own, while a
 * one-shot gets a timed action on the music updater that drops its record. StopSound and
 * IsSoundPlaying work from these records instead of asking the engine. For music one record is
 * current, and a cross-fade runs the next track beside the old one until the updater's callback
 * swaps them.
 */
#include "Foundation/AudioManagerImplApple.h"

#include "Foundation/AudioData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWSimpleAudioEngine.h"
#include "Foundation/MusicUpdater.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "data/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

constexpr float kCrossFadeSeconds = 1.0f;

sound::MRWSimpleAudioEngine* audio()
{
    return sound::MRWSimpleAudioEngine::getInstance();
}

} // namespace

AudioManagerImplApple::AudioManagerImplApple(const AudioManager& manager) : mManager(manager)
{
    mpMusicUpdater = new MusicUpdater([this]() { OnCrossFadeFinished(); });
}

AudioManagerImplApple::~AudioManagerImplApple()
{
    // Pending clean-ups and a fade in progress refer to this object.
    mpMusicUpdater->cleanup();
    mpMusicUpdater->release();
}

std::uint32_t AudioManagerImplApple::PlaySoundFile(const AudioData* data, bool loop, bool paused, float, float pitch)
{
    const std::string path = "Sfx/" + data->msName;
    // The effects volume reaches every effect through the master gain alone.
    const std::uint32_t effectId = audio()->playEffect(path, loop, pitch, 0.0f, data->mfVolume / 100.0f);
    mmDataByEffectId.emplace(effectId, data);
    // The first play of a variant opens its set; overlapping plays of the same variant share it.
    mmPlayingByData[data].insert(effectId);
    if (loop)
    {
        mLoopingEffectIds.insert(effectId);
        // The effect has to exist before it can be paused. Its id is already in the looping set,
        // so ResumeLoopingSounds will find it.
        if (paused)
            audio()->pauseEffect(effectId);
    }
    else
    {
        // The record lasts as long as the file that plays.
        const float seconds = std::max(0.0f, audio()->getEffectDurationForPath(path));
        // The id and the variant are captured by value, since the timer fires after this call has
        // returned. For a file of 2.5 seconds, DropEffect runs about 2.5 seconds from now.
        mpMusicUpdater->runAction(engine::Sequence::create(
            engine::DelayTime::create(seconds),
            engine::CallFunc::create([this, effectId, data]() { DropEffect(effectId, data); })));
    }
    return effectId;
}

void AudioManagerImplApple::DropEffect(std::uint32_t effectId, const AudioData* data)
{
    mmDataByEffectId.erase(effectId);
    // The variant has no entry when StopSound came before the timer; then only the record by id
    // was left to remove.
    const auto playing = mmPlayingByData.find(data);
    if (playing == mmPlayingByData.end())
        return;
    playing->second.erase(effectId);
    // An empty set must not stay behind, because IsSoundPlaying only checks that the variant has
    // an entry.
    if (playing->second.empty())
        mmPlayingByData.erase(playing);
}

void AudioManagerImplApple::PlayMusic(const AudioData* data, bool crossFade, bool paused, bool loop)
{
    // A track at 80 percent under a music level of 0.5 gets 0.8 * 0.5 = 0.4.
    const float target = data->mfVolume / 100.0f * mManager.GetMusicVolume();
    // A request for the track already current does not start it again, only its level changes.
    // Hashes are compared instead of pointers, since different ids may name the same file through
    // separate records.
    if (mpCurrentMusic != nullptr && mpCurrentMusic->miNameHash == data->miNameHash)
    {
        audio()->SetCurrentMusicVolume(target);
    }
    else if (crossFade && mpCurrentMusic != nullptr)
    {
        const std::string path = "Music/" + data->msName;
        const float from = audio()->GetCurrentMusicVolume();
        audio()->playNextMusic(path, loop, paused);
        audio()->SetNextMusicVolume(target);
        mpMusicUpdater->StartCrossFade(from, target, kCrossFadeSeconds);
    }
    else
    {
        audio()->SetCurrentMusicVolume(target);
        audio()->playBackgroundMusic("Music/" + data->msName, true);
    }
    // Set for the same track too, so that ApplyMusicVolume works from the percentage of the record
    // requested last.
    mpCurrentMusic = data;
}

void AudioManagerImplApple::StopSound(const AudioData* data)
{
    const auto playing = mmPlayingByData.find(data);
    if (playing == mmPlayingByData.end())
        return;
    // The loop walks the set held by the variant's entry, so the entry may go only afterwards.
    for (std::uint32_t effectId : playing->second)
    {
        audio()->stopEffect(effectId);
        mLoopingEffectIds.erase(effectId);
    }
    mmPlayingByData.erase(playing);
}

void AudioManagerImplApple::StopEffect(std::uint32_t effectId)
{
    // The engine is told first, so an id without a record is stopped as well.
    audio()->stopEffect(effectId);
    const auto known = mmDataByEffectId.find(effectId);
    if (known == mmDataByEffectId.end())
        return;
    mmPlayingByData.erase(known->second);
    mmDataByEffectId.erase(known);
    mLoopingEffectIds.erase(effectId);
}

void AudioManagerImplApple::StopAllSounds()
{
    // An id may stand in just one of the two maps: StopSound removes the variant's entry but not
    // the record by id. Merging both into a set stops each id once.
    std::set<std::uint32_t> effectIds;
    for (const auto& entry : mmDataByEffectId)
        effectIds.insert(entry.first);
    for (const auto& entry : mmPlayingByData)
        effectIds.insert(entry.second.begin(), entry.second.end());
    for (std::uint32_t effectId : effectIds)
        audio()->stopEffect(effectId);
    // Nothing plays any more, so nothing stays recorded, and no pending clean-up may drop a
    // later effect that gets one of these ids again.
    mpMusicUpdater->stopAllActions();
    mmPlayingByData.clear();
    mmDataByEffectId.clear();
    mLoopingEffectIds.clear();
}

void AudioManagerImplApple::ApplyMusicVolume()
{
    // Without a track there is nothing to set; PlayMusic works out the level itself when one
    // starts.
    if (mpCurrentMusic != nullptr)
        audio()->SetCurrentMusicVolume(mpCurrentMusic->mfVolume / 100.0f * mManager.GetMusicVolume());
}

void AudioManagerImplApple::ApplySfxVolume()
{
    audio()->setEffectsVolume(mManager.GetSfxVolume());
}

// Registration needs no work here, as files are found by path when they are prefetched or played.
void AudioManagerImplApple::RegisterSound(const AudioData*) {}

void AudioManagerImplApple::RegisterMusic(const AudioData*) {}

void AudioManagerImplApple::PrefetchSounds(const std::vector<const AudioData*>& sounds,
                                           std::uintmax_t largestFileBytes)
{
    engine::FileUtils* fileUtils = engine::FileUtils::getInstance();
    std::vector<std::string> files;
    files.reserve(sounds.size());
    for (const AudioData* data : sounds)
    {
        std::string file = "Sfx/" + data->msName;
        // A file missing here is left to fail where it is played, as before.
        std::error_code error;
        // The error code keeps a missing file from throwing. A failed query returns the largest
        // value, which would pass PrefetchSound's limit, so the error has to be tested as well.
        const std::uintmax_t bytes = std::filesystem::file_size(fileUtils->fullPathForFilename(file), error);
        if (!error && bytes <= largestFileBytes)
            files.push_back(std::move(file));
    }
    audio()->prefetchEffects(files);
}

bool AudioManagerImplApple::IsSoundPlaying(const AudioData* data) const
{
    // A paused loop counts as playing too, since pausing leaves its record in place.
    return mmPlayingByData.count(data) != 0;
}

void AudioManagerImplApple::ResumeMusic()
{
    audio()->resumeBackgroundMusic();
}

void AudioManagerImplApple::PauseMusic()
{
    audio()->pauseBackgroundMusic();
}

void AudioManagerImplApple::PauseLoopingSounds()
{
    // The ids stay in the set, so ResumeLoopingSounds reaches the same effects.
    for (std::uint32_t effectId : mLoopingEffectIds)
        audio()->pauseEffect(effectId);
}

void AudioManagerImplApple::ResumeLoopingSounds()
{
    for (std::uint32_t effectId : mLoopingEffectIds)
        audio()->resumeEffect(effectId);
}

void AudioManagerImplApple::PauseAllSounds()
{
    // Unlike the pair for loops, this goes straight to the engine and consults no record.
    audio()->pauseAllEffects();
}

void AudioManagerImplApple::ResumeAllSounds()
{
    audio()->resumeAllEffects();
}

void AudioManagerImplApple::OnCrossFadeFinished()
{
    // PlayMusic started this track as the engine's next one; the swap lets later level changes
    // reach it as the current one.
    audio()->SetCurrentMusicToOpposite();
}
