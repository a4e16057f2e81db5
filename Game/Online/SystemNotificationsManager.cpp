#include "Online/SystemNotificationsManager.h"

#include "Foundation/LifecycleLog.h"

#include "base/Macros.h"

SystemNotificationsManager* SystemNotificationsManager::spInstance = nullptr;

void SystemNotificationsManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new SystemNotificationsManager();
    LifecycleLog::Record("SystemNotificationsManager::Create");
}

void SystemNotificationsManager::Destroy()
{
    LifecycleLog::Record("SystemNotificationsManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

void SystemNotificationsManager::registerForLocalNotifications(std::function<void(bool)> callback)
{
    LifecycleLog::Record("SystemNotificationsManager::registerForLocalNotifications");
    if (callback)
        callback(mbPermissionGranted);
}

void SystemNotificationsManager::registerForRemoteNotifications(std::function<void(bool)> callback)
{
    LifecycleLog::Record("SystemNotificationsManager::registerForRemoteNotifications");
    if (callback)
        callback(mbRemoteRegistrationSucceeds);
}

void SystemNotificationsManager::schedulePlayReminderNotifications()
{
    LifecycleLog::Record("SystemNotificationsManager::schedulePlayReminderNotifications");
}

void SystemNotificationsManager::cancelNotificationWithTag(std::uint64_t tag)
{
    mmScheduled.erase(tag);
}

void SystemNotificationsManager::tryToScheduleVillageBonusDropNotification(std::int64_t fireTime, std::uint64_t tag,
                                                                           bool)
{
    mmScheduled[tag] = fireTime;
    LifecycleLog::Record("SystemNotificationsManager::tryToScheduleVillageBonusDropNotification");
}

void SystemNotificationsManager::tryToScheduleXPBonusLowTimeNotification(std::int64_t fireTime, std::uint64_t tag)
{
    mmScheduled[tag] = fireTime;
}

void SystemNotificationsManager::tryToScheduleXPBonusFinishedNotification(std::int64_t fireTime, std::uint64_t tag)
{
    mmScheduled[tag] = fireTime;
}
