#pragma once

#include <functional>
#include <string>

// The platform's local and remote notifications, owned by the notification policy. Local
// notifications are found by their 64-bit tag; tag 0 means none.
class ISystemNotifications
{
public:
    // remote: a remote notification; notActive: it arrived while the application was not active.
    using Listener = std::function<void(bool remote, bool notActive, unsigned long long tag)>;

    virtual ~ISystemNotifications() = default;

    // The callback later gets whether notifications are allowed.
    virtual void registerForLocalNotifications(std::function<void(bool)> onResult) = 0;
    // The callback later gets whether a device token was obtained.
    virtual void registerForRemoteNotifications(std::function<void(bool)> onResult) = 0;
    // `fireTime` in seconds since 1970-01-01 UTC. The reserved text is kept and not shown.
    virtual void scheduleLocalNotificationAt(long fireTime, std::string title, std::string body, std::string action,
                                             std::string reserved, std::string soundName, int badge,
                                             unsigned long long tag) = 0;
    virtual void scheduleLocalNotificationIn(long delaySeconds, std::string title, std::string body,
                                             std::string action, std::string reserved, std::string soundName,
                                             int badge, unsigned long long tag) = 0;
    // Whether at least one was cancelled.
    virtual bool cancelLocalNotification(unsigned long long tag) = 0;
    virtual void cancelAllLocalNotifications() = 0;
    virtual bool isLocalNotificationScheduled(unsigned long long tag) = 0;
    // An existing key keeps its listener. The key is never dereferenced.
    virtual void addListener(const void* key, Listener listener) = 0;
    virtual bool removeListener(const void* key) = 0;
    virtual bool wasLaunchedFromNotification() = 0;
    virtual bool wasLaunchedFromLocalNotification() = 0;
    virtual bool wasLaunchedFromRemoteNotification() = 0;
    virtual unsigned long long getLaunchLocalNotificationTag() = 0;
    virtual unsigned long long getLaunchRemoteNotificationTag() = 0;
    virtual bool isRegisteredForRemoteNotifications() = 0;
    virtual bool areLocalNotificationsAllowed() = 0;
    virtual std::string getDeviceToken() = 0;
    virtual std::string getDefaultSoundName() = 0;
};
