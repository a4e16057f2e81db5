#pragma once

#include "LocalNotificationPlatform.h"

#include <cstddef>
#include <cstdint>
#include <map>

// The local platform's schedule as tests read it; for programs that link the application's glue.
namespace notificationstest {

inline LocalNotificationPlatform* platform()
{
    return LocalNotificationPlatform::sharedInstance();
}

// The player has allowed notifications in the platform's settings.
inline void allow()
{
    platform()->changePermission(LocalNotificationPlatform::kAllTypes);
}

// Fire time by tag (0 for none); of several with one tag, the last scheduled.
inline std::map<std::uint64_t, std::int64_t> byTag()
{
    std::map<std::uint64_t, std::int64_t> scheduled;
    for (const LocalNotification& notification : platform()->scheduledLocalNotifications())
        scheduled[notification.tag.value_or(0)] = notification.fireTime;
    return scheduled;
}

inline std::size_t countOf(std::uint64_t tag)
{
    std::size_t count = 0;
    for (const LocalNotification& notification : platform()->scheduledLocalNotifications())
        count += notification.tag.value_or(0) == tag ? 1 : 0;
    return count;
}

} // namespace notificationstest
