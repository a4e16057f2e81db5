/*
 * Forwards the session's two interruption callbacks through one helper that posts the notification
 * with the began or ended type.
 */
#include "Foundation/platform/AudioSessionNotifier.h"

#include "platform/NotificationCenter.h"

namespace {

void postInterruption(int type)
{
    engine::NotificationCenter::defaultCenter()->postNotification(kAVAudioSessionInterruptionNotification, nullptr,
                                                                  {{kAVAudioSessionInterruptionTypeKey, type}});
}

} // namespace

void AudioSessionNotifier::Install()
{
    // Static, so the pointer given to the session stays valid after Install returns, and a
    // repeated call registers the same object.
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
