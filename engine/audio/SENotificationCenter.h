#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The sound engine's notices ("kSEN_BadAlContext", "kSEN_AudioManagerInitialised",
// "kSEN_AsynchLoadComplete") travel by name, without an object. Observers run on the posting
// thread, in the order they were added; an observer may add or remove observers while it runs.
class SENotificationCenter
{
public:
    using Callback = std::function<void()>;

    static SENotificationCenter* defaultCenter();

    // `observer` only identifies the registration; it is never dereferenced.
    void addObserver(const void* observer, const std::string& name, Callback callback);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);
    void postNotification(const std::string& name);

private:
    struct Entry
    {
        const void* observer;
        std::string name;
        std::shared_ptr<Callback> callback;
    };

    std::mutex _mutex;
    std::vector<Entry> _entries;
};

} // namespace engine
