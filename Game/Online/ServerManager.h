#pragma once

#include <functional>

// The game-server client. Stands in with its lifetime and the status notice only; its coming
// and going is recorded in the lifecycle log.
class ServerManager
{
public:
    // Made on first use.
    static ServerManager* getInstance();
    // Recorded even when there is none.
    static void destroyInstance();

    // The social or notification registration changed; `callback` may be empty.
    void onSocialFrameworkStatusChanged(std::function<void()> callback);

private:
    ServerManager() = default;

    static ServerManager* spInstance;
};
