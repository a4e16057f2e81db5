#include "Online/ServerManager.h"

#include "Foundation/LifecycleLog.h"

ServerManager* ServerManager::spInstance = nullptr;

ServerManager* ServerManager::getInstance()
{
    if (spInstance == nullptr)
    {
        spInstance = new ServerManager();
        LifecycleLog::Record("ServerManager::getInstance created");
    }
    return spInstance;
}

void ServerManager::destroyInstance()
{
    LifecycleLog::Record("ServerManager::destroyInstance");
    delete spInstance;
    spInstance = nullptr;
}

void ServerManager::onSocialFrameworkStatusChanged(std::function<void()> callback)
{
    LifecycleLog::Record("ServerManager::onSocialFrameworkStatusChanged");
    if (callback)
        callback();
}
