/*
 * Delivers named notifications to registered observers, synchronously on the posting thread and in
 * order of registration. The list has no lock, so calls from several threads need outside
 * ordering.
 */
#include "Foundation/platform/NotificationCenter.h"

#include <algorithm>

NotificationCenter* NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return &center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Observer observer)
{
    // Shared ownership keeps a running observer alive even if it removes its own registration.
    mvEntries.push_back({owner, name, std::make_shared<Observer>(std::move(observer))});
}

void NotificationCenter::removeObserver(const void* owner)
{
    // Drops the owner's registrations under every name.
    mvEntries.erase(std::remove_if(mvEntries.begin(), mvEntries.end(),
                                   [owner](const Entry& entry) { return entry.owner == owner; }),
                    mvEntries.end());
}

void NotificationCenter::postNotification(const std::string& name, const std::map<std::string, int>& userInfo)
{
    const PlatformNotification notification{name, userInfo};
    // A copy, so that observers can change the registrations while they run.
    std::vector<Entry> entries = mvEntries;
    for (const Entry& entry : entries)
    {
        if (entry.name == name)
            (*entry.observer)(notification);
    }
}
