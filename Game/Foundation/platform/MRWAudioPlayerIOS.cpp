/*
 * Plays the game's music on two long-audio channels so that one track can take over from another.
 * The constructor swaps the base's channels for the game's own; playNextMusic then loads the
 * channel that is not current, the volume calls let a caller fade between the two, and
 * SetCurrentMusicToOpposite makes the loaded one current. The current, next and second pointers
 * each hold their own retained reference, separate from the channel list. Interruption
 * notifications come in through onAudioSessionEvent, which passes them to the inherited begin and
 * end handling.
 */
#include "Foundation/platform/MRWAudioPlayerIOS.h"

#include "Foundation/platform/AudioSessionNotifier.h"
#include "Foundation/platform/MRWLongAudioSource.h"

#include "audio/SELongAudioSource.h"
#include "platform/NotificationCenter.h"
#include "base/Log.h"

#include <mutex>

// Set and cleared only with classLock() held.
MRWAudioPlayerIOS* MRWAudioPlayerIOS::spSharedManager = nullptr;

namespace {

// The function-local static is built on the first call, so the lock is ready even for a caller
// that runs during static initialisation. It is recursive because sharedManager() posts a
// notification while holding it, and an observer may call sharedManager() again on the same
// thread.
std::recursive_mutex& classLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void assign(engine::SELongAudioSource*& slot, engine::SELongAudioSource* channel)
{
    // Retaining before releasing keeps the object alive when slot and channel are the same: a
    // count of 1 goes to 2 and back to 1, where releasing first would take it to 0.
    if (channel != nullptr)
        channel->retain();
    if (slot != nullptr)
        slot->release();
    slot = channel;
}

} // namespace

MRWAudioPlayerIOS* MRWAudioPlayerIOS::sharedManager()
{
    std::lock_guard<std::recursive_mutex> lock(classLock());
    if (spSharedManager == nullptr)
    {
        spSharedManager = new MRWAudioPlayerIOS(engine::kSEAudioModeDefault);
        // Posted after the pointer is set, so an observer that asks for the manager gets this one
        // instead of starting a second.
        engine::NotificationCenter::defaultCenter()->postNotification(engine::kSEN_AudioManagerInitialised);
    }
    return spSharedManager;
}

void MRWAudioPlayerIOS::PurgeSharedManager()
{
    MRWAudioPlayerIOS* manager = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(classLock());
        manager = spSharedManager;
        spSharedManager = nullptr;
    }
    // The destructor runs outside the lock, once the pointer is already cleared. Without a manager
    // this deletes null, which does nothing.
    delete manager;
}

MRWAudioPlayerIOS::MRWAudioPlayerIOS(int mode) : engine::SEAudioManager(mode)
{
    // The session reports interruptions by notification here, never to a delegate of ours.
    AudioSessionNotifier::Install();
    engine::NotificationCenter* center = engine::NotificationCenter::defaultCenter();
    // Both registrations name this as their owner, so the single removeObserver call in the
    // destructor ends them together.
    center->addObserver(this, kAVAudioSessionInterruptionNotification,
                        [this](const engine::PlatformNotification& notification) { onAudioSessionEvent(notification); });
    center->addObserver(this, kAVAudioSessionMediaServicesWereResetNotification, [](const engine::PlatformNotification&) {
        engine::log("AVAudioSessionMediaServicesWereResetNotification");
    });

    // Both channels carry music, so the base's plain channels make way for the game's.
    for (engine::SELongAudioSource* channel : _audioSourceChannels)
        channel->release();
    _audioSourceChannels.clear();
    for (int i = 0; i < kChannelCount; ++i)
    {
        auto* channel = new MRWLongAudioSource();
        channel->setBackgroundMusic(true);
        channel->setDelegate(this);
        _audioSourceChannels.push_back(channel);
    }
    // Indexes 0 and 1 are used from here on, so kChannelCount must be at least 2. The list keeps
    // the reference that came from new, and each setter adds one of its own.
    _backgroundMusic = _audioSourceChannels[0];
    setSecondBackgroundMusic(_audioSourceChannels[1]);
    setCurrentMusicChannel(_audioSourceChannels[0]);
}

MRWAudioPlayerIOS::~MRWAudioPlayerIOS()
{
    // Comes first because the interruption observer captures this and must not be called once
    // teardown has begun.
    engine::NotificationCenter::defaultCenter()->removeObserver(this);
    setNextMusicChannel(nullptr);
    setCurrentMusicChannel(nullptr);
    setSecondBackgroundMusic(nullptr);
}

void MRWAudioPlayerIOS::onAudioSessionEvent(const engine::PlatformNotification& notification)
{
    engine::log("MRWAudioPlayerIOS::onAudioSessionEvent - Interruption notification name %s",
                notification.name.c_str());
    if (notification.name != kAVAudioSessionInterruptionNotification)
        return;
    const auto entry = notification.userInfo.find(kAVAudioSessionInterruptionTypeKey);
    // The pointer form of any_cast gives null instead of throwing when the value is not an int, so
    // a missing key and a mistyped value are both logged as -1 and then ignored.
    const int* type = entry != notification.userInfo.end() ? std::any_cast<int>(&entry->second) : nullptr;
    engine::log("MRWAudioPlayerIOS::onAudioSessionEvent - Interruption notification received %s type %d!",
                notification.name.c_str(), type != nullptr ? *type : -1);
    if (type == nullptr)
        return;
    if (*type == kAVAudioSessionInterruptionTypeBegan)
    {
        engine::log("MRWAudioPlayerIOS::onAudioSessionEvent - Interruption began!");
        beginInterruption();
    }
    else if (*type == kAVAudioSessionInterruptionTypeEnded)
    {
        engine::log("MRWAudioPlayerIOS::onAudioSessionEvent - Interruption ended!");
        endInterruption();
    }
}

void MRWAudioPlayerIOS::playNextMusic(const std::string& path, bool loop, bool pauseAtStart)
{
    // The choice follows the current channel: at the start that is channel 0, so the second
    // channel is loaded; after one SetCurrentMusicToOpposite() the second is current, so the next
    // call loads channel 0.
    engine::SELongAudioSource* next =
        mpCurrentMusicChannel == _audioSourceChannels[0] ? mpSecondBackgroundMusic : _audioSourceChannels[0];
    setNextMusicChannel(next);
    next->stop();
    next->load(path);
    next->setNumberOfLoops(loop ? -1 : 0);
    if (_willPlayBackgroundMusic && !_mute && !pauseAtStart)
        next->play();
}

void MRWAudioPlayerIOS::SetCurrentMusicToOpposite()
{
    engine::SELongAudioSource* oldCurrent = mpCurrentMusicChannel;
    // The two references trade places, so no count changes and assign() is not needed. Before the
    // first playNextMusic() the next pointer is null, and a swap then leaves no current channel.
    mpCurrentMusicChannel = mpNextMusicChannel;
    mpNextMusicChannel = oldCurrent;
}

void MRWAudioPlayerIOS::stopAllMusic()
{
    if (mpCurrentMusicChannel != nullptr && mpCurrentMusicChannel->isPlaying())
        mpCurrentMusicChannel->stop();
    if (mpNextMusicChannel != nullptr && mpNextMusicChannel->isPlaying())
        mpNextMusicChannel->stop();
}

void MRWAudioPlayerIOS::pauseBackgroundMusic()
{
    if (mpCurrentMusicChannel != nullptr && mpCurrentMusicChannel->isPlaying())
        mpCurrentMusicChannel->pause();
}

void MRWAudioPlayerIOS::resumeBackgroundMusic()
{
    if (mpCurrentMusicChannel != nullptr && !mpCurrentMusicChannel->isPlaying())
        mpCurrentMusicChannel->play();
}

void MRWAudioPlayerIOS::SetCurrentMusicVolume(float volume)
{
    if (mpCurrentMusicChannel != nullptr)
        mpCurrentMusicChannel->setVolume(volume);
}

void MRWAudioPlayerIOS::SetNextMusicVolume(float volume)
{
    if (mpNextMusicChannel != nullptr)
        mpNextMusicChannel->setVolume(volume);
}

float MRWAudioPlayerIOS::GetCurrentMusicVolume() const
{
    // A missing channel reads the same as one turned down to 0.
    return mpCurrentMusicChannel != nullptr ? mpCurrentMusicChannel->volume() : 0.0f;
}

float MRWAudioPlayerIOS::GetNextMusicVolume() const
{
    return mpNextMusicChannel != nullptr ? mpNextMusicChannel->volume() : 0.0f;
}

void MRWAudioPlayerIOS::setCurrentMusicChannel(engine::SELongAudioSource* channel)
{
    assign(mpCurrentMusicChannel, channel);
}

void MRWAudioPlayerIOS::setNextMusicChannel(engine::SELongAudioSource* channel)
{
    assign(mpNextMusicChannel, channel);
}

void MRWAudioPlayerIOS::setSecondBackgroundMusic(engine::SELongAudioSource* channel)
{
    assign(mpSecondBackgroundMusic, channel);
}
