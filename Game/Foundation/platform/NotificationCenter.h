#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A message of the platform's notification centre: a name and integer user information.
struct PlatformNotification
{
    std::string name;
    std::map<std::string, int> userInfo;
};

// The process's notification centre: observers by name, called on the posting thread in the
// order they were added. An observer may add or remove observers while it runs.
class NotificationCenter
{
public:
    using Observer = std::function<void(const PlatformNotification&)>;

    static NotificationCenter* defaultCenter();

    // `owner` only identifies the registration; it is never dereferenced.
    void addObserver(const void* owner, const std::string& name, Observer observer);
    void removeObserver(const void* owner);
    void postNotification(const std::string& name, const std::map<std::string, int>& userInfo = {});

private:
    struct Entry
    {
        const void* owner;
        std::string name;
        std::shared_ptr<Observer> observer;
    };

    std::vector<Entry> mvEntries;
};
