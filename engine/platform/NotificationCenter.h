#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// User information of a message: any value under a text key, as the platform's dictionaries
// hold them. Readers check the kind they expect (std::any_cast to a pointer) and treat any other
// as absent.
using NotificationInfo = std::map<std::string, std::any>;

struct PlatformNotification
{
    std::string name;
    // Only identifies the sender; never dereferenced.
    const void* object = nullptr;
    NotificationInfo userInfo;
};

// The process's one notification centre: the application glue, the sound engine, the audio
// session and the platform services post and observe here by name. Observers run on the
// posting thread in the order they were added; one may add or remove observers while it runs.
class NotificationCenter
{
public:
    using Observer = std::function<void(const PlatformNotification&)>;
    // 0 is never a registration.
    using Registration = std::uint64_t;

    static NotificationCenter* defaultCenter();

    // `owner` only identifies the registration; it is never dereferenced. An empty name
    // observes every message.
    Registration addObserver(const void* owner, const std::string& name, Observer observer);
    void removeObserver(Registration registration);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);
    void postNotification(const std::string& name, const void* object = nullptr, NotificationInfo userInfo = {});

private:
    struct Entry
    {
        Registration registration;
        const void* owner;
        std::string name;
        std::shared_ptr<Observer> observer;
    };

    std::mutex _mutex;
    std::vector<Entry> _entries;
    Registration _nextRegistration = 1;
};

} // namespace engine
