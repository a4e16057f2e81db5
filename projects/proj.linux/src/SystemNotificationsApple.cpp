/*
 * Connects the game's notification interface to a local platform object and to the messages of the
 * notification centre. Requests and schedules go straight to the platform; answers, launches and
 * arrivals come back as centre messages, which lambdas registered here unpack from untyped user
 * information. The launch and arrival observers last as long as the object, while those for a
 * permission or token request are set up for each request. Arrivals are passed to the listeners in
 * the map, together with whether the application was inactive and the notification's tag. A tag of
 * 0 stands for no tag throughout.
 */
#include "SystemNotificationsApple.h"

#include "LocalNotificationPlatform.h"

#include "Foundation/TimeManager.h"

#include "base/Log.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kAlertBadgeSound = 7;

// A number of any kind, as unsigned 64 bits; false for anything else.
bool readNumber(const std::any& value, unsigned long long* out)
{
    // any_cast matches the exact stored type, so each type needs its own test; a float or a short
    // matches none of them. The comma makes the result true even when the number stored is 0.
    if (const auto* v = std::any_cast<unsigned long long>(&value))
        return *out = *v, true;
    if (const auto* v = std::any_cast<unsigned long>(&value))
        return *out = *v, true;
    if (const auto* v = std::any_cast<unsigned int>(&value))
        return *out = *v, true;
    // A negative signed value wraps modulo 2 to the 64th: -1 becomes 18446744073709551615.
    if (const auto* v = std::any_cast<long long>(&value))
        return *out = static_cast<unsigned long long>(*v), true;
    if (const auto* v = std::any_cast<long>(&value))
        return *out = static_cast<unsigned long long>(*v), true;
    if (const auto* v = std::any_cast<int>(&value))
        return *out = static_cast<unsigned long long>(*v), true;
    if (const auto* v = std::any_cast<double>(&value))
    {
        // Converting a double outside the target's range is undefined, so NaN, infinities,
        // negatives and anything from 2 to the 64th up are refused first. A fraction is cut off:
        // 7.9 gives 7.
        if (!std::isfinite(*v) || *v < 0.0 || *v >= 18446744073709551616.0)
            return false;
        *out = static_cast<unsigned long long>(*v);
        return true;
    }
    return false;
}

// A missing entry, one of an unreadable type and a stored 0 all give 0, so a caller cannot tell
// them apart.
unsigned long long tagIn(const engine::NotificationInfo& info)
{
    const auto entry = info.find(SystemNotificationsApple::kTagKey);
    unsigned long long tag = 0;
    if (entry == info.end() || !readNumber(entry->second, &tag))
        return 0;
    return tag;
}

// Local messages carry the whole LocalNotification rather than a bare number, so the tag is read
// from that object. The condition groups as "there is a notification and it has a tag", else 0.
unsigned long long localTagIn(const engine::NotificationInfo& info)
{
    const auto entry = info.find(SystemNotificationsApple::kLocalNotificationKey);
    if (entry == info.end())
        return 0;
    const auto* notification = std::any_cast<LocalNotification>(&entry->second);
    return notification != nullptr && notification->tag ? *notification->tag : 0;
}

// The platform's default time zone: the TZ setting, else the system's zone file.
std::string defaultTimeZone()
{
    // An empty TZ counts as unset. A leading colon is dropped: ":Europe/Paris" gives
    // "Europe/Paris".
    if (const char* zone = std::getenv("TZ"); zone != nullptr && *zone != '\0')
        return *zone == ':' ? zone + 1 : zone;
    char target[256] = {};
    // readlink writes no terminator and returns the length, or -1 on failure, for instance when
    // the path is no link. The string is therefore built from the length.
    const ssize_t length = readlink("/etc/localtime", target, sizeof target - 1);
    if (length > 0)
    {
        const std::string path(target, static_cast<std::size_t>(length));
        const std::size_t at = path.find("zoneinfo/");
        // "zoneinfo/" has 9 characters, so "/usr/share/zoneinfo/Europe/Paris" gives
        // "Europe/Paris". A link without that part falls through to "UTC".
        if (at != std::string::npos)
            return path.substr(at + 9);
    }
    return "UTC";
}

// Broken down with gmtime_r, so the fixed "+0000" holds whatever the local zone is: 86400 gives
// "1970-01-02 00:00:00 +0000".
std::string describeDate(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}


} // namespace

// The platform pointer is set before any observer is added, because the arrival lambdas use it.
// All the lambdas capture this, so the object has to stay at its address until the destructor has
// removed them.
SystemNotificationsApple::SystemNotificationsApple(LocalNotificationPlatform* platform)
    : mpPlatform(platform != nullptr ? platform : LocalNotificationPlatform::sharedInstance())
{
    // The badge passes through 1 so that setting it to 0 is a change even when it stood at 0
    // already; deliver does the same for each local arrival.
    mpPlatform->setIconBadgeNumber(1);
    mpPlatform->setIconBadgeNumber(0);

    engine::NotificationCenter* center = engine::NotificationCenter::defaultCenter();
    mLocalLaunched = center->addObserver(this, kLocalNotificationLaunched, [this](const engine::PlatformNotification& n) {
        mbLaunchedFromLocalNotification = true;
        mLocalLaunchTag = localTagIn(n.userInfo);
    });
    mRemoteLaunched =
        center->addObserver(this, kRemoteNotificationLaunched, [this](const engine::PlatformNotification& n) {
            mbLaunchedFromRemoteNotification = true;
            mRemoteLaunchTag = tagIn(n.userInfo);
        });
    mLocalReceived = center->addObserver(this, kLocalNotificationReceived, [this](const engine::PlatformNotification& n) {
        // The flag handed on is the negation: true means the application was not active when the
        // message came. It is asked at the moment of arrival, not stored.
        deliver(false, !mpPlatform->isApplicationActive(), localTagIn(n.userInfo));
    });
    mRemoteReceived =
        center->addObserver(this, kRemoteNotificationReceived, [this](const engine::PlatformNotification& n) {
            deliver(true, !mpPlatform->isApplicationActive(), tagIn(n.userInfo));
        });
}

SystemNotificationsApple::~SystemNotificationsApple()
{
    // Takes in the observers of requests still unanswered too; one left behind would call into a
    // destroyed object. The loop goes over pointers so that stopObserving can reset the members
    // themselves.
    for (Registration* registration : {&mSettingsRegistered, &mRegisterSuccess, &mRegisterFailure, &mRemoteReceived,
                                       &mLocalReceived, &mRemoteLaunched, &mLocalLaunched})
        stopObserving(*registration);
    mmListeners.clear();
    mDeviceToken.clear();
}

void SystemNotificationsApple::stopObserving(Registration& registration)
{
    // Setting the registration to 0 afterwards makes a second call harmless to the centre: the
    // number is handed to removeObserver once only.
    if (registration != 0)
        engine::NotificationCenter::defaultCenter()->removeObserver(registration);
    registration = 0;
}

void SystemNotificationsApple::deliver(bool remote, bool notActive, unsigned long long tag)
{
    if (!remote)
    {
        mpPlatform->setIconBadgeNumber(1);
        mpPlatform->setIconBadgeNumber(0);
    }
    // A copy: a listener may add or remove listeners.
    const std::map<const void*, Listener> listeners = mmListeners;
    for (const auto& [key, listener] : listeners)
        if (listener)
            listener(remote, notActive, tag);
}

// Before 8.0 there is no permission to ask, so the callback hears true at once, before this method
// returns. From 8.0 on the answer comes through the settings message, and the list of scheduled
// notifications is logged either way.
void SystemNotificationsApple::registerForLocalNotifications(std::function<void(bool)> onResult)
{
    if (mpPlatform->isSystemVersionBelow("8.0"))
    {
        if (onResult)
            onResult(true);
    }
    else
    {
        // A request still waiting gives way to this one.
        stopObserving(mSettingsRegistered);
        // Added before the platform is asked, so that an answer posted during the request itself
        // is not missed.
        mSettingsRegistered = engine::NotificationCenter::defaultCenter()->addObserver(
            this, kSettingsRegistered, [this, onResult](const engine::PlatformNotification& n) {
                const auto entry = n.userInfo.find(kSettingsKey);
                const int* types = entry != n.userInfo.end() ? std::any_cast<int>(&entry->second) : nullptr;
                // The callback may start another request: this observer goes first.
                stopObserving(mSettingsRegistered);
                if (onResult)
                    onResult(types != nullptr && *types != 0);
            });
        mpPlatform->registerUserNotificationSettings(kAlertBadgeSound);
    }
    logScheduledNotifications();
}

void SystemNotificationsApple::logScheduledNotifications() const
{
    const std::vector<LocalNotification>& scheduled = mpPlatform->scheduledLocalNotifications();
    engine::log("SystemNotificationsApple there are %lu scheduled notifications",
                static_cast<unsigned long>(scheduled.size()));
    // The temporary strings behind the c_str calls live until the end of the whole log call, so
    // the pointers stay valid while it formats.
    for (const LocalNotification& n : scheduled)
        engine::log("* alertBody='%s', fireDate=%s, timeZone=%s, tag=%s", n.body.c_str(),
                    describeDate(n.fireTime).c_str(), n.timeZone.c_str(),
                    n.tag ? std::to_string(*n.tag).c_str() : "(null)");
}

std::string SystemNotificationsApple::describeData(const std::vector<std::uint8_t>& data)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "<";
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        // A space goes before every fourth byte except the first: the five bytes 0a 1b 2c 3d 4e
        // give "<0a1b2c3d 4e>", and no bytes give "<>".
        if (i > 0 && i % 4 == 0)
            text += ' ';
        // The high half of the byte is written first, so 0x4e reads "4e" and a small byte keeps
        // its leading zero.
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text + ">";
}

void SystemNotificationsApple::registerForRemoteNotifications(std::function<void(bool)> onResult)
{
    engine::NotificationCenter* center = engine::NotificationCenter::defaultCenter();
    // Observers of an earlier request are dropped first, so its callback is not called for the
    // answer to this one.
    stopObserving(mRegisterSuccess);
    stopObserving(mRegisterFailure);
    mRegisterSuccess = center->addObserver(this, kRemoteRegisterSuccess, [this, onResult](
                                                                              const engine::PlatformNotification& n) {
        stopObserving(mRegisterSuccess);
        const auto entry = n.userInfo.find(kDeviceTokenKey);
        const auto* data =
            entry != n.userInfo.end() ? std::any_cast<std::vector<std::uint8_t>>(&entry->second) : nullptr;
        // Without a token of the expected type the request is reported as failed, and the token
        // held from before is left as it was.
        if (data == nullptr)
        {
            if (onResult)
                onResult(false);
            return;
        }
        std::string token = describeData(*data);
        const std::size_t first = token.find_first_not_of("<>");
        const std::size_t last = token.find_last_not_of("<>");
        // Strips the brackets that describeData adds. For "<>" both searches give npos, and the
        // test keeps substr from throwing on such a start. The loop below then drops the group
        // spaces, so "0a1b2c3d 4e" is kept as "0a1b2c3d4e".
        token = first == std::string::npos ? std::string() : token.substr(first, last - first + 1);
        std::string bare;
        for (char c : token)
            if (c != ' ')
                bare += c;
        mDeviceToken = bare;
        // The token goes to the game server only; the log keeps enough to tell tokens apart.
        const std::string masked = mDeviceToken.substr(0, 8) + (mDeviceToken.size() > 8 ? "..." : "");
        engine::log("SystemNotificationsApple::registerForRemoteNotifications TOKEN:<%s>", masked.c_str());
        if (onResult)
            onResult(true);
    });
    mRegisterFailure = center->addObserver(this, kRemoteRegisterFailure, [this, onResult](
                                                                              const engine::PlatformNotification& n) {
        stopObserving(mRegisterFailure);
        const auto entry = n.userInfo.find(kErrorKey);
        const auto* error = entry != n.userInfo.end() ? std::any_cast<std::string>(&entry->second) : nullptr;
        engine::log("  SystemNotificationsApple MRWRemoteNotificationFailed error=%s",
                    error != nullptr ? error->c_str() : "(null)");
        // A failed registration also forgets a token from an earlier success, so getDeviceToken
        // then gives an empty string.
        mDeviceToken.clear();
        if (onResult)
            onResult(false);
    });
    // Below 8.0 the platform registers the types alert, badge and sound; the request is the same here.
    mpPlatform->registerForRemoteNotifications();
}

void SystemNotificationsApple::scheduleLocalNotificationAt(long fireTime, std::string title, std::string body,
                                                           std::string action, std::string reserved,
                                                           std::string soundName, int badge, unsigned long long tag)
{
    LocalNotification notification;
    notification.fireTime = fireTime;
    notification.timeZone = defaultTimeZone();
    // Titles are passed on from 8.2 up; below that the notification goes out with its body and no
    // title.
    if (!mpPlatform->isSystemVersionBelow("8.2"))
        notification.title = std::move(title);
    notification.body = std::move(body);
    // Read before the next line moves the action away, after which the parameter's content can no
    // longer be relied on.
    notification.hasAction = !action.empty();
    notification.action = std::move(action);
    notification.soundName = std::move(soundName);
    notification.badge = badge;
    // A tag of 0 leaves the optional unset, so neither cancelLocalNotification(0) nor
    // isLocalNotificationScheduled(0) finds a notification made here without a tag.
    if (tag != 0)
        notification.tag = tag;
    // The reserved text has no place on this platform either.
    (void)reserved;
    mpPlatform->scheduleLocalNotification(std::move(notification));
}

void SystemNotificationsApple::scheduleLocalNotificationIn(long delaySeconds, std::string title, std::string body,
                                                           std::string action, std::string reserved,
                                                           std::string soundName, int badge, unsigned long long tag)
{
    // The delay is turned into an absolute time once, at the call: at 1000 a delay of 60 gives
    // 1060.
    scheduleLocalNotificationAt(static_cast<long>(TimeManager::GetCurrentTime()) + delaySeconds, std::move(title), std::move(body),
                                std::move(action), std::move(reserved), std::move(soundName), badge, tag);
}

bool SystemNotificationsApple::cancelLocalNotification(unsigned long long tag)
{
    // The predicate tests has_value first, because reading an empty optional is undefined. The
    // result is true when the platform reports at least one cancelled.
    return mpPlatform->cancelLocalNotifications(
               [tag](const LocalNotification& n) { return n.tag.has_value() && *n.tag == tag; }) > 0;
}

void SystemNotificationsApple::cancelAllLocalNotifications()
{
    mpPlatform->cancelAllLocalNotifications();
}

bool SystemNotificationsApple::isLocalNotificationScheduled(unsigned long long tag)
{
    for (const LocalNotification& n : mpPlatform->scheduledLocalNotifications())
        if (n.tag.has_value() && *n.tag == tag)
            return true;
    return false;
}

void SystemNotificationsApple::addListener(const void* key, Listener listener)
{
    // emplace keeps the entry already there: a second listener under the same key is dropped, and
    // replacing one takes removeListener first.
    mmListeners.emplace(key, std::move(listener));
}

bool SystemNotificationsApple::removeListener(const void* key)
{
    return mmListeners.erase(key) > 0;
}

bool SystemNotificationsApple::wasLaunchedFromNotification()
{
    return mbLaunchedFromLocalNotification || mbLaunchedFromRemoteNotification;
}

bool SystemNotificationsApple::wasLaunchedFromLocalNotification()
{
    return mbLaunchedFromLocalNotification;
}

bool SystemNotificationsApple::wasLaunchedFromRemoteNotification()
{
    return mbLaunchedFromRemoteNotification;
}

unsigned long long SystemNotificationsApple::getLaunchLocalNotificationTag()
{
    return mLocalLaunchTag;
}

unsigned long long SystemNotificationsApple::getLaunchRemoteNotificationTag()
{
    return mRemoteLaunchTag;
}

bool SystemNotificationsApple::isRegisteredForRemoteNotifications()
{
    return mpPlatform->isRegisteredForRemoteNotifications();
}

bool SystemNotificationsApple::areLocalNotificationsAllowed()
{
    // Matches registerForLocalNotifications, which grants at once below 8.0. Above that, any one
    // allowed type is enough.
    if (mpPlatform->isSystemVersionBelow("8.0"))
        return true;
    return mpPlatform->currentNotificationTypes() != 0;
}

std::string SystemNotificationsApple::getDeviceToken()
{
    return mDeviceToken;
}

std::string SystemNotificationsApple::getDefaultSoundName()
{
    return LocalNotificationPlatform::kDefaultSoundName;
}
