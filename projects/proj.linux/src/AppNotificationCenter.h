#pragma once

#include <map>
#include <string>
#include <vector>

// The application shell's notification centre, in process: the application delegate and the
// root view controller post on it for the game's platform services, which are not connected
// yet; every post is kept, in order, for them and for tests to read.
class AppNotificationCenter
{
public:
    using UserInfo = std::map<std::string, std::string>;

    struct Notification
    {
        std::string name;
        const void* object = nullptr;
        UserInfo userInfo;
    };

    static AppNotificationCenter* defaultCenter();

    void postNotification(const std::string& name, const void* object = nullptr, UserInfo userInfo = {});

    const std::vector<Notification>& posted() const { return _posted; }
    void clear() { _posted.clear(); }

private:
    std::vector<Notification> _posted;
};
