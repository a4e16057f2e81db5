#pragma once

#include <functional>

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

    bool mbPermissionGranted = true;
    bool mbRemoteRegistrationSucceeds = true;

private:
    SystemNotificationsManager() = default;

    static SystemNotificationsManager* spInstance;
};
