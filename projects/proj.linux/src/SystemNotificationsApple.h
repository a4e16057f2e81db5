/*
 * Declares the bridge between the game's notification interface and the local platform, with the
 * message names and keys both ends have to agree on. Calls from the game go down to the platform
 * object; what happens later comes back through the notification centre and ends in a callback, in
 * the launch record or with the listeners. The registrations kept here tie those observers to the
 * object's lifetime.
 */
#pragma once

#include "Online/ISystemNotifications.h"

#include "platform/NotificationCenter.h"

#include <map>
#include <string>

class LocalNotificationPlatform;

// The platform notifications over the local platform: schedules and cancels by tag, asks the
// permission and registers for remote notifications through the application delegate's
// notification-centre messages, keeps the device token, the launch record and the listeners.
class SystemNotificationsApple : public ISystemNotifications
{
public:
    // The message names and user-information keys the application delegate posts with.
    static constexpr const char* kLocalNotificationLaunched = "MRWLocalNotificationLaunched";
    static constexpr const char* kRemoteNotificationLaunched = "MRWRemoteNotificationLaunched";
    static constexpr const char* kLocalNotificationReceived = "MRWLocalNotificationReceived";
    static constexpr const char* kRemoteNotificationReceived = "MRWRemoteNotificationReceived";
    static constexpr const char* kSettingsRegistered = "MRWUserNotificationSettingsRegistered";
    static constexpr const char* kRemoteRegisterSuccess = "MRWRemoteNotificationRegisterSuccess";
    static constexpr const char* kRemoteRegisterFailure = "MRWRemoteNotificationRegisterFailure";
    // Holds a LocalNotification by value; the tag is read from inside it.
    static constexpr const char* kLocalNotificationKey = "localNotif";
    // Holds an int of allowed notification types, 0 for none.
    static constexpr const char* kSettingsKey = "notificationSettings";
    // Holds the raw bytes as a std::vector of std::uint8_t; another type is treated as a failed
    // registration.
    static constexpr const char* kDeviceTokenKey = "deviceToken";
    static constexpr const char* kErrorKey = "error";
    // Used by remote messages, with the tag stored directly as a number.
    static constexpr const char* kTagKey = "tag";

    // Over the process's local platform unless one is given.
    explicit SystemNotificationsApple(LocalNotificationPlatform* platform = nullptr);
    ~SystemNotificationsApple() override;
    // Not copyable: the observers capture the address of this object, and a copy would hold the
    // same registration numbers and remove them a second time.
    SystemNotificationsApple(const SystemNotificationsApple&) = delete;
    SystemNotificationsApple& operator=(const SystemNotificationsApple&) = delete;

    void registerForLocalNotifications(std::function<void(bool)> onResult) override;
    void registerForRemoteNotifications(std::function<void(bool)> onResult) override;
    void scheduleLocalNotificationAt(long fireTime, std::string title, std::string body, std::string action,
                                     std::string reserved, std::string soundName, int badge,
                                     unsigned long long tag) override;
    void scheduleLocalNotificationIn(long delaySeconds, std::string title, std::string body, std::string action,
                                     std::string reserved, std::string soundName, int badge,
                                     unsigned long long tag) override;
    bool cancelLocalNotification(unsigned long long tag) override;
    void cancelAllLocalNotifications() override;
    bool isLocalNotificationScheduled(unsigned long long tag) override;
    void addListener(const void* key, Listener listener) override;
    bool removeListener(const void* key) override;
    bool wasLaunchedFromNotification() override;
    bool wasLaunchedFromLocalNotification() override;
    bool wasLaunchedFromRemoteNotification() override;
    unsigned long long getLaunchLocalNotificationTag() override;
    unsigned long long getLaunchRemoteNotificationTag() override;
    bool isRegisteredForRemoteNotifications() override;
    bool areLocalNotificationsAllowed() override;
    std::string getDeviceToken() override;
    std::string getDefaultSoundName() override;

    // The data's description, "<0a1b2c3d 4e5f...>", in groups of four bytes.
    static std::string describeData(const std::vector<std::uint8_t>& data);

private:
    using Registration = engine::NotificationCenter::Registration;

    // notActive is true when the application was not in the foreground state as the message
    // arrived.
    void deliver(bool remote, bool notActive, unsigned long long tag);
    void stopObserving(Registration& registration);
    void logScheduledNotifications() const;

    // Not owned and never null-checked after construction, so a platform passed in must outlive
    // this object.
    LocalNotificationPlatform* mpPlatform;
    // Hexadecimal digits without brackets or spaces; empty before a successful registration and
    // after a failed one.
    std::string mDeviceToken;
    bool mbLaunchedFromLocalNotification = false;
    bool mbLaunchedFromRemoteNotification = false;
    // 0 both before a launch message and when the launching notification had no tag; the flags
    // above tell these cases apart.
    unsigned long long mLocalLaunchTag = 0;
    unsigned long long mRemoteLaunchTag = 0;
    // Keyed by the address the caller registers with, one listener each. The key is only compared,
    // not followed.
    std::map<const void*, Listener> mmListeners;

    // 0 while not registered.
    Registration mSettingsRegistered = 0;
    Registration mRegisterSuccess = 0;
    Registration mRegisterFailure = 0;
    Registration mRemoteReceived = 0;
    Registration mLocalReceived = 0;
    Registration mRemoteLaunched = 0;
    Registration mLocalLaunched = 0;
};
