/*
 * Keeps one list of registrations behind a mutex; posting copies the matching callbacks under the
 * lock and then runs them without it. An observer removed while a post is running may therefore
 * still be called in that round.
 */
#include "audio/SENotificationCenter.h"

#include <algorithm>
#include <memory>

namespace engine {

SENotificationCenter* SENotificationCenter::defaultCenter()
{
    static SENotificationCenter center;
    return &center;
}

void SENotificationCenter::addObserver(const void* observer, const std::string& name, Callback callback)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Nothing is merged: adding the same observer and name twice makes the callbacks run twice per
    // post, and one removal takes out both.
    _entries.push_back({observer, name, std::make_shared<Callback>(std::move(callback))});
}

void SENotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [observer](const Entry& e) { return e.observer == observer; }),
                   _entries.end());
}

void SENotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [&](const Entry& e) { return e.observer == observer && e.name == name; }),
                   _entries.end());
}

void SENotificationCenter::postNotification(const std::string& name)
{
    // Called outside the lock so that observers can change the registrations.
    std::vector<std::shared_ptr<Callback>> callbacks;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Copying the shared pointer keeps a callback alive even if its entry is erased while it
        // runs.
        for (const Entry& e : _entries)
            if (e.name == name)
                callbacks.push_back(e.callback);
    }
    for (const auto& callback : callbacks)
        (*callback)();
}

} // namespace engine
