#include "Foundation/platform/AudioSessionNotifier.h"

#include "Foundation/platform/NotificationCenter.h"

namespace {

void postInterruption(int type)
{
    NotificationCenter::defaultCenter()->postNotification(kAVAudioSessionInterruptionNotification,
                                                          {{kAVAudioSessionInterruptionTypeKey, type}});
}

} // namespace

void AudioSessionNotifier::Install()
{
    static AudioSessionNotifier notifier;
    engine::AudioSession::sharedInstance()->setDelegate(&notifier);
}

void AudioSessionNotifier::beginInterruption()
{
    postInterruption(kAVAudioSessionInterruptionTypeBegan);
}

void AudioSessionNotifier::endInterruption()
{
    postInterruption(kAVAudioSessionInterruptionTypeEnded);
}
