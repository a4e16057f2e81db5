#pragma once

#include "LocalNotification.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The device's side of notifications on this platform: the scheduled local notifications, kept
// in a file of the documents directory; the player's permission; the icon badge; and the remote
// registration with a device token made here once and kept. Its answers go to the application
// delegate through `Delegate`. Main thread only.
class LocalNotificationPlatform
{
public:
    // The types of a permission: alert, badge and sound.
    static constexpr int kAllTypes = 7;
    static constexpr const char* kFileName = "notifications.json";
    static constexpr const char* kDefaultSoundName = "default";

    // How the permission question is answered. Ask: it waits for `answerPermission`; NoTypes: the
    // answer comes without settings.
    enum class PermissionAnswer
    {
        Ask,
        Allow,
        Refuse,
        NoTypes,
    };

    struct Delegate
    {
        // Null: the answer came without settings.
        std::function<void(const int* types)> settingsRegistered;
        std::function<void(const std::vector<std::uint8_t>& token)> remoteRegistered;
        std::function<void(const std::string& error)> remoteFailed;
        // A notification fell due while the application runs.
        std::function<void(const LocalNotification& notification)> localNotificationDue;
    };

    static LocalNotificationPlatform* sharedInstance();

    // Keeps the schedule, the permission and the token in `path` from now on; what the file holds
    // replaces the state. A damaged file gives an empty state and one log line. An empty path
    // keeps everything in memory.
    void open(const std::string& path);
    const std::string& path() const { return _path; }
    // Forgets everything and closes the file (tests start clean).
    void reset();

    void setDelegate(Delegate delegate) { _delegate = std::move(delegate); }

    // UIDevice's system version, compared numerically.
    const std::string& systemVersion() const { return _systemVersion; }
    void setSystemVersion(std::string version) { _systemVersion = std::move(version); }
    bool isSystemVersionBelow(const std::string& version) const;

    void setIconBadgeNumber(int badge);
    int iconBadgeNumber() const { return _badge; }
    // Every value set since the start or the last reset, oldest first.
    const std::vector<int>& badgeHistory() const { return _badgeHistory; }

    void setApplicationActive(bool active) { _active = active; }
    bool isApplicationActive() const { return _active; }

    // The answer a question gets; a question answered once is not asked again.
    void setPermissionAnswer(PermissionAnswer answer) { _answer = answer; }
    void registerUserNotificationSettings(int types);
    // Answers a question that waits; false when none does.
    bool answerPermission(int types);
    bool isPermissionQuestionWaiting() const { return _questionWaiting; }
    // The player changes the permission in the platform's settings: no question is asked after.
    void changePermission(int types);
    // 0 until allowed.
    int currentNotificationTypes() const { return _grantedTypes < 0 ? 0 : _grantedTypes; }

    void setRemoteRegistrationFails(bool fails) { _remoteFails = fails; }
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return _registeredForRemote; }

    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return _scheduled; }
    void scheduleLocalNotification(LocalNotification notification);
    // The number cancelled.
    std::size_t cancelLocalNotifications(const std::function<bool(const LocalNotification&)>& matches);
    void cancelAllLocalNotifications();

    // Takes the notifications due at `now` out of the schedule, oldest first.
    std::vector<LocalNotification> takeDueNotifications(std::int64_t now);
    // Hands those due at `now` to the delegate.
    void deliverDueNotifications(std::int64_t now);
    // Checks the schedule every second on the main queue's timers while the application runs.
    void startDelivering();
    void stopDelivering();

private:
    void grant(int types, bool withSettings = true);
    void load();
    void save() const;

    std::string _path;
    Delegate _delegate;
    std::string _systemVersion = "8.2";
    int _badge = 0;
    std::vector<int> _badgeHistory;
    bool _active = true;
    PermissionAnswer _answer = PermissionAnswer::Ask;
    bool _questionWaiting = false;
    // -1: never answered.
    int _grantedTypes = -1;
    bool _remoteFails = false;
    bool _registeredForRemote = false;
    std::vector<std::uint8_t> _deviceToken;
    std::vector<LocalNotification> _scheduled;
    std::uint64_t _deliveryTimer = 0;
};
