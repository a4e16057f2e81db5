#pragma once

#include "audio/AudioSession.h"

constexpr const char* kAVAudioSessionInterruptionNotification = "AVAudioSessionInterruptionNotification";
constexpr const char* kAVAudioSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
constexpr const char* kAVAudioSessionMediaServicesWereResetNotification =
    "AVAudioSessionMediaServicesWereResetNotification";

enum AVAudioSessionInterruptionType : int
{
    kAVAudioSessionInterruptionTypeEnded = 0,
    kAVAudioSessionInterruptionTypeBegan = 1,
};

// Turns the audio session's interruptions into the interruption notification of the default
// notification centre, with the type under its key.
class AudioSessionNotifier : public engine::AudioSessionDelegate
{
public:
    // Makes the notifier the session's delegate; the session has room for one.
    static void Install();

    void beginInterruption() override;
    void endInterruption() override;
};
