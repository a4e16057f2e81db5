/*
 * Appends posts to one list in a process-wide instance built on first use; no observer is called
 * here.
 */
#include "AppNotificationCenter.h"

#include <utility>

AppNotificationCenter* AppNotificationCenter::defaultCenter()
{
    static AppNotificationCenter center;
    return &center;
}

void AppNotificationCenter::postNotification(const std::string& name, const void* object, UserInfo userInfo)
{
    _posted.push_back(Notification{name, object, std::move(userInfo)});
}
