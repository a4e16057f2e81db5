/*
 * Delivers named messages synchronously to registered observers. Registrations live in one vector
 * guarded by _mutex, in the order added; posting copies the matching ones under the lock, then
 * calls them one by one without it, checking before each call that the registration still exists.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>
#include <utility>

namespace engine {

NotificationCenter* NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return &center;
}

NotificationCenter::Registration NotificationCenter::addObserver(const void* owner, const std::string& name,
                                                                 Observer observer)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const Registration registration = _nextRegistration++;
    // Shared ownership keeps the function alive through the posting's copy when its entry is
    // erased, even by the observer itself while it runs.
    _entries.push_back({registration, owner, name, std::make_shared<Observer>(std::move(observer))});
    return registration;
}

void NotificationCenter::removeObserver(Registration registration)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [registration](const Entry& e) { return e.registration == registration; }),
                   _entries.end());
}

void NotificationCenter::removeObserver(const void* owner)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Matches by pointer value alone, so a null owner removes every registration made with null.
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [owner](const Entry& e) { return e.owner == owner; }),
                   _entries.end());
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // The name must be equal: an empty one removes the owner's observe-everything registrations
    // and leaves its named ones.
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [&](const Entry& e) { return e.owner == owner && e.name == name; }),
                   _entries.end());
}

void NotificationCenter::postNotification(const std::string& name, const void* object, NotificationInfo userInfo)
{
    const PlatformNotification notification{name, object, std::move(userInfo)};
    // Called outside the lock so that observers can change the registrations; one removed by an
    // earlier observer of the same message is not called.
    std::vector<std::pair<Registration, std::shared_ptr<Observer>>> observers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // An observer added by another one during delivery is not in this copy and first hears the
        // next message.
        for (const Entry& e : _entries)
            if (e.name.empty() || e.name == name)
                observers.emplace_back(e.registration, e.observer);
    }
    for (const auto& [registration, observer] : observers)
    {
        // With A, B and C registered, if A removes B, this check skips B and goes on to C.
        bool stillRegistered = false;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            stillRegistered = std::any_of(_entries.begin(), _entries.end(),
                                          [r = registration](const Entry& e) { return e.registration == r; });
        }
        if (stillRegistered)
            (*observer)(notification);
    }
}

} // namespace engine
