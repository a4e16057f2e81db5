#include "Foundation/platform/MRWLongAudioSource.h"

#include "Foundation/platform/MRWAudioPlayerIOS.h"

#include "base/Log.h"

void MRWLongAudioSource::audioPlayerEndInterruption(engine::AudioPlayer* player)
{
    engine::log("sound::MRWLongAudioSource - audio player resumed");
    if (backgroundMusic() && !MRWAudioPlayerIOS::sharedManager()->willPlayBackgroundMusic())
        return;
    // Only a channel that the interruption cut off plays again: a paused, faded-out or ended
    // track stays as it was.
    engine::SELongAudioSource::audioPlayerEndInterruption(player);
}
