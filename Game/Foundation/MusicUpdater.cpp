/*
 * Cross-fades two music channels. StartCrossFade stores the volumes and schedules update, which
 * sets both channels from the elapsed share of the duration, then unschedules itself and calls the
 * callback.
 */
#include "Foundation/MusicUpdater.h"

#include "Foundation/MRWSimpleAudioEngine.h"

#include <algorithm>

namespace {

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

} // namespace

MusicUpdater::MusicUpdater(std::function<void()> onFinished) : mCallback(std::move(onFinished))
{
    // Never added to a scene, yet its update and actions must run.
    _running = true;
}

void MusicUpdater::StartCrossFade(float fromVolume, float toVolume, float duration)
{
    unscheduleUpdate();
    mfFromVolume = fromVolume;
    mfToVolume = toVolume;
    sound::MRWSimpleAudioEngine::getInstance()->SetNextMusicVolume(0.0f);
    mfElapsed = 0.0f;
    mfDuration = duration;
    mbFading = true;
    scheduleUpdate();
}

void MusicUpdater::update(float delta)
{
    mfElapsed = std::min(mfElapsed + delta, mfDuration);
    // A duration of zero counts as finished, which avoids the division. With 0.5 s of 2 s elapsed
    // t is 0.25, so a fade from 0.8 stands at 0.6.
    const float t = mfDuration > 0.0f ? mfElapsed / mfDuration : 1.0f;
    sound::MRWSimpleAudioEngine* audio = sound::MRWSimpleAudioEngine::getInstance();
    audio->SetCurrentMusicVolume(lerp(mfFromVolume, 0.0f, t));
    audio->SetNextMusicVolume(lerp(0.0f, mfToVolume, t));
    if (mfElapsed < mfDuration)
        return;
    // The fade is closed before the callback runs, so the callback can start another one.
    mbFading = false;
    unscheduleUpdate();
    if (mCallback)
        mCallback();
}
