#pragma once

#include <cstdint>
#include <functional>
#include <map>

// Local and remote notifications. Stands in with the start-up steps only: permission and
// remote registration answer at once with the switches below. Its coming and going is
// recorded in the lifecycle log.
class SystemNotificationsManager
{
public:
    static void Create();
    static SystemNotificationsManager* GetInstance() { return spInstance; }
    static void Destroy();

    // Asks for permission to show notifications.
    void registerForLocalNotifications(std::function<void(bool granted)> callback);
    void registerForRemoteNotifications(std::function<void(bool success)> callback);
    // Renews the scheduled reminder notifications.
    void schedulePlayReminderNotifications();
    // Local notifications by tag, each with its wall-clock fire time; a tag holds one.
    void cancelNotificationWithTag(std::uint64_t tag);
    void tryToScheduleVillageBonusDropNotification(std::int64_t fireTime, std::uint64_t tag, bool flag);
    void tryToScheduleXPBonusLowTimeNotification(std::int64_t fireTime, std::uint64_t tag);
    void tryToScheduleXPBonusFinishedNotification(std::int64_t fireTime, std::uint64_t tag);
    const std::map<std::uint64_t, std::int64_t>& GetScheduledNotifications() const { return mmScheduled; }

    bool mbPermissionGranted = true;
    bool mbRemoteRegistrationSucceeds = true;

private:
    SystemNotificationsManager() = default;
    std::map<std::uint64_t, std::int64_t> mmScheduled;

    static SystemNotificationsManager* spInstance;
};
