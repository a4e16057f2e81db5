/*
 * Ties the audio session, the effect engine and the music channels together behind one shared
 * instance. The mode chosen in setMode() decides the session category and whether music may start,
 * and playback calls check that decision. Resigning and becoming active form one pair of calls,
 * interruption and resumption another; each pair is guarded by a flag, so an unmatched or repeated
 * call does nothing or little. The static state is guarded by classLock(), the instance's own
 * members are not.
 */
#include "audio/SEAudioManager.h"

#include "audio/SELongAudioSource.h"
#include "platform/NotificationCenter.h"
#include "audio/SESoundEngine.h"
#include "base/Macros.h"

#include <AL/alc.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace engine {

namespace {

constexpr int kActivationRetries = 10;
constexpr double kActivationRetrySeconds = 0.5;

// Guards the static members. It is recursive because initAsynchronously() calls configure() with
// the lock held, and because observers of the initialised notification may call sharedManager() on
// the same thread.
std::recursive_mutex& classLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void sleepFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace

SEAudioManager* SEAudioManager::s_sharedManager = nullptr;
int SEAudioManager::s_state = 0;
int SEAudioManager::s_configuredMode = kSEAudioModeDefault;
bool SEAudioManager::s_modeConfigured = false;

SEAudioManager* SEAudioManager::sharedManager()
{
    // Held through the whole construction, so a second thread asking meanwhile waits and gets the
    // same instance.
    std::lock_guard<std::recursive_mutex> lock(classLock());
    if (s_sharedManager != nullptr)
        return s_sharedManager;
    const int mode = s_modeConfigured ? s_configuredMode : kSEAudioModeDefault;
    s_sharedManager = new SEAudioManager(mode);
    // Pointer and state are both set before the notification, so observers find a finished
    // manager.
    s_state = 2;
    NotificationCenter::defaultCenter()->postNotification(kSEN_AudioManagerInitialised);
    return s_sharedManager;
}

SEAudioManager* SEAudioManager::existingManager()
{
    std::lock_guard<std::recursive_mutex> lock(classLock());
    return s_sharedManager;
}

int SEAudioManager::sharedManagerState()
{
    std::lock_guard<std::recursive_mutex> lock(classLock());
    return s_state;
}

void SEAudioManager::configure(int mode)
{
    std::lock_guard<std::recursive_mutex> lock(classLock());
    s_configuredMode = mode;
    s_modeConfigured = true;
}

void SEAudioManager::initAsynchronously(int mode)
{
    std::lock_guard<std::recursive_mutex> lock(classLock());
    // Only the first request starts a thread; state 1 is set under the lock, before the thread
    // exists. The new thread then waits in sharedManager() until this function lets go of the
    // lock.
    if (s_state != 0)
        return;
    s_state = 1;
    configure(mode);
    std::thread([]() { sharedManager(); }).detach();
}

void SEAudioManager::end()
{
    SEAudioManager* manager = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(classLock());
        manager = s_sharedManager;
        // Cleared before the delete, so existingManager() returns null during teardown, and the
        // destructor runs without the class lock.
        s_sharedManager = nullptr;
    }
    delete manager;
}

SEAudioManager::SEAudioManager(int mode) : _sleeper(sleepFor)
{
    ENGINE_ASSERT(s_sharedManager == nullptr && "Attempted to allocate a second instance of a singleton.");
    AudioSession::sharedInstance()->setDelegate(this);
    // The session gets its category before the sound engine is created, and the engine comes
    // before the channels that mix into its device.
    setMode(mode);
    _soundEngine = new SESoundEngine();
    for (int i = 0; i < kChannelCount; ++i)
    {
        auto* channel = new SELongAudioSource();
        channel->setBackgroundMusic(i == 0);
        _audioSourceChannels.push_back(channel);
    }
    // An alias of channel 0 without a reference of its own. Only this channel reports to the
    // manager here, which is why the completion handler does not look at its source.
    _backgroundMusic = _audioSourceChannels[0];
    _backgroundMusic->setDelegate(this);
    NotificationCenter::defaultCenter()->addObserver(this, kSEN_BadAlContext, [this](const PlatformNotification&) { badAlContextHandler(); });
}

SEAudioManager::~SEAudioManager()
{
    _backgroundMusic->stop();
    NotificationCenter::defaultCenter()->removeObserver(this);
    // The channels mix into the engine's device, so they go first.
    for (SELongAudioSource* channel : _audioSourceChannels)
        channel->release();
    _audioSourceChannels.clear();
    _backgroundMusic = nullptr;
    _soundEngine->release();
    audioSessionSetActive(false);
    // Another object may have become the delegate since; its registration is left alone.
    if (AudioSession::sharedInstance()->delegate() == this)
        AudioSession::sharedInstance()->setDelegate(nullptr);
}

// Decides category and music permission together, then hands the category to the session. It
// neither starts nor stops a channel. Calling it again with the same mode matters for the default
// case, whose outcome depends on whether other audio plays at that moment.
void SEAudioManager::setMode(int mode)
{
    _mode = mode;
    switch (mode)
    {
    case kSEAudioModeAmbient:
        _audioSessionCategory = AudioSessionCategory::AVAudioSessionCategoryAmbient;
        _willPlayBackgroundMusic = false;
        break;
    case kSEAudioModeSoloAmbient:
        _audioSessionCategory = AudioSessionCategory::AVAudioSessionCategorySoloAmbient;
        _willPlayBackgroundMusic = true;
        break;
    case kSEAudioModeMediaPlayback:
        _audioSessionCategory = AudioSessionCategory::AVAudioSessionCategoryPlayback;
        _willPlayBackgroundMusic = true;
        break;
    case kSEAudioModePlayAndRecord:
        _audioSessionCategory = AudioSessionCategory::AVAudioSessionCategoryPlayAndRecord;
        _willPlayBackgroundMusic = true;
        break;
    // Takes kSEAudioModeDefault and also unknown values: with other audio playing, mode 2 gives
    // ambient without music, otherwise solo ambient with music.
    default:
        if (isOtherAudioPlaying())
        {
            _audioSessionCategory = AudioSessionCategory::AVAudioSessionCategoryAmbient;
            _willPlayBackgroundMusic = false;
        }
        else
        {
            _audioSessionCategory = AudioSessionCategory::AVAudioSessionCategorySoloAmbient;
            _willPlayBackgroundMusic = true;
        }
        break;
    }
    audioSessionSetCategory(_audioSessionCategory);
}

bool SEAudioManager::audioSessionSetCategory(AudioSessionCategory category)
{
    return AudioSession::sharedInstance()->setCategory(category);
}

bool SEAudioManager::audioSessionSetActive(bool active)
{
    // The cached flag follows the session only on success; a refused activation leaves it as it
    // was.
    if (!AudioSession::sharedInstance()->setActive(active))
        return false;
    _audioSessionActive = active;
    return true;
}

bool SEAudioManager::isOtherAudioPlaying() const
{
    return AudioSession::sharedInstance()->otherAudioIsPlaying() != 0;
}

bool SEAudioManager::isDeviceMuted() const
{
    // An empty output route counts as muted; the manager's own mute flag plays no part.
    return AudioSession::sharedInstance()->currentRoute().empty();
}

SELongAudioSource* SEAudioManager::audioSourceForChannel(int index) const
{
    if (index < 0 || index >= int(_audioSourceChannels.size()))
        return nullptr;
    return _audioSourceChannels[index];
}

SELongAudioSource* SEAudioManager::audioSourceLoad(const std::string& path, int channel)
{
    SELongAudioSource* source = audioSourceForChannel(channel);
    // The result of the load is not passed on: a non-null return means that the channel exists,
    // not that the file was loaded.
    if (source != nullptr)
        source->load(path);
    return source;
}

void SEAudioManager::preloadBackgroundMusic(const std::string& path)
{
    _backgroundMusic->load(path);
}

void SEAudioManager::playBackgroundMusic(const std::string& path, bool loop)
{
    _backgroundMusic->load(path);
    // -1 repeats without end, 0 plays once. The count is set even when music may not start now, so
    // it holds for a later play().
    _backgroundMusic->setNumberOfLoops(loop ? -1 : 0);
    if (_willPlayBackgroundMusic && !_mute)
        _backgroundMusic->play();
}

void SEAudioManager::stopBackgroundMusic()
{
    _backgroundMusic->stop();
}

void SEAudioManager::pauseBackgroundMusic()
{
    _backgroundMusic->pause();
}

void SEAudioManager::resumeBackgroundMusic()
{
    // Only a paused channel is resumed; a stopped one stays stopped.
    if (_willPlayBackgroundMusic && !_mute && _backgroundMusic->paused())
        _backgroundMusic->resume();
}

void SEAudioManager::rewindBackgroundMusic()
{
    _backgroundMusic->rewind();
}

bool SEAudioManager::isBackgroundMusicPlaying() const
{
    return _backgroundMusic->isPlaying();
}

void SEAudioManager::setBackgroundMusicCompletionListener(std::function<void()> listener)
{
    _backgroundMusicCompletionListener = std::move(listener);
}

void SEAudioManager::seAudioSourceDidFinishPlaying(SELongAudioSource* source)
{
    if (_backgroundMusicCompletionListener)
        _backgroundMusicCompletionListener();
}

void SEAudioManager::setMute(bool mute)
{
    if (_mute == mute)
        return;
    _mute = mute;
    _soundEngine->setMute(mute);
    for (SELongAudioSource* channel : _audioSourceChannels)
        channel->setMute(mute);
}

void SEAudioManager::setEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    _soundEngine->setEnabled(enabled);
    for (SELongAudioSource* channel : _audioSourceChannels)
        channel->setEnabled(enabled);
}

void SEAudioManager::setResignBehavior(int behavior, bool autoHandle)
{
    // The observers are added once, however often this is called. A later call without autoHandle
    // changes the behaviour but keeps them.
    if (autoHandle && !_isObservingAppEvents)
    {
        NotificationCenter* center = NotificationCenter::defaultCenter();
        center->addObserver(this, "UIApplicationWillResignActiveNotification",
                            [this](const PlatformNotification&) { applicationWillResignActive(); });
        center->addObserver(this, "UIApplicationDidBecomeActiveNotification",
                            [this](const PlatformNotification&) { applicationDidBecomeActive(); });
        center->addObserver(this, "UIApplicationWillTerminateNotification", [this](const PlatformNotification&) { applicationWillTerminate(); });
        _isObservingAppEvents = true;
    }
    _resignBehavior = behavior;
}

void SEAudioManager::applicationWillResignActive()
{
    _resigned = true;
    // Goes past setMode() on purpose of state: _mode and _audioSessionCategory keep their values,
    // so becoming active can restore the category from _mode.
    audioSessionSetCategory(AudioSessionCategory::AVAudioSessionCategoryAmbient);
    if (_resignBehavior == kSEResignStop)
    {
        for (SELongAudioSource* channel : _audioSourceChannels)
            channel->stop();
        return;
    }
    if (_resignBehavior != kSEResignStopAndResume)
        return;
    for (SELongAudioSource* channel : _audioSourceChannels)
    {
        if (channel->isPlaying())
        {
            // Marks the channel for resumption. The position has to be read before the stop()
            // below; a channel that is not playing has its mark cleared, so an old one cannot
            // start it later.
            channel->setSystemPaused(true);
            channel->setSystemPauseLocation(channel->audioSourcePlayer()->currentTime());
        }
        else
        {
            channel->setSystemPaused(false);
        }
        channel->stop();
    }
}

void SEAudioManager::applicationDidBecomeActive()
{
    if (!_resigned)
        return;
    _resigned = false;
    // Applies the category again and re-evaluates the default mode. If other audio started in the
    // meantime, mode 2 now forbids music and the marked channels stay stopped.
    setMode(_mode);
    if (_resignBehavior != kSEResignStopAndResume || !_willPlayBackgroundMusic)
        return;
    for (SELongAudioSource* channel : _audioSourceChannels)
    {
        if (!channel->systemPaused())
            continue;
        // Seeks before playing: a channel stopped at 42.5 seconds goes on from 42.5.
        if (channel->audioSourcePlayer() != nullptr)
            channel->audioSourcePlayer()->setCurrentTime(channel->systemPauseLocation());
        channel->play();
        channel->setSystemPaused(false);
    }
}

void SEAudioManager::applicationWillTerminate()
{
    _backgroundMusic->stop();
}

void SEAudioManager::beginInterruption()
{
    audioSessionInterrupted();
}

void SEAudioManager::endInterruption()
{
    audioSessionResumed();
}

// Deactivates the session and detaches the OpenAL context. The flag makes a repeated call harmless
// and records that audioSessionResumed() has work to do.
void SEAudioManager::audioSessionInterrupted()
{
    if (_interrupted)
        return;
    _interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext() != nullptr)
        alcMakeContextCurrent(nullptr);
}

void SEAudioManager::audioSessionResumed()
{
    if (!_interrupted)
        return;
    // Cleared before the retries, so a call arriving while they wait returns at once.
    _interrupted = false;
    // The first try comes without a wait. If every try fails there are 11 tries and 10 waits of
    // 0.5 seconds, which holds the calling thread for about 5 seconds; the context is restored
    // even then.
    for (int retries = 0; !audioSessionSetActive(true) && retries < kActivationRetries; ++retries)
        _sleeper(kActivationRetrySeconds);
    if (alcGetCurrentContext() == nullptr && _soundEngine->openALContext() != nullptr)
    {
        alcMakeContextCurrent(_soundEngine->openALContext());
        // Reading the error also clears it, so one left from the time without a context is not
        // blamed on the next OpenAL call.
        alGetError();
    }
}

void SEAudioManager::badAlContextHandler()
{
    // Covers an interruption whose end has not been reported: the first bad-context notice resumes
    // the session, and later ones find the flag cleared.
    if (_interrupted && alcGetCurrentContext() == nullptr)
        audioSessionResumed();
}

void SEAudioManager::setSleeper(Sleeper sleeper)
{
    // An empty function selects the real sleep, since calling an empty std::function would throw.
    _sleeper = sleeper ? std::move(sleeper) : Sleeper(sleepFor);
}

} // namespace engine
