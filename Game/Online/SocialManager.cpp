#include "Online/SocialManager.h"

#include "Foundation/LifecycleLog.h"

#include <string>

SocialManager* SocialManager::spInstance = nullptr;

void SocialManager::create()
{
    if (spInstance != nullptr)
        return;
    spInstance = new SocialManager();
    LifecycleLog::Record("SocialManager::create");
}

void SocialManager::destroy()
{
    LifecycleLog::Record("SocialManager::destroy");
    delete spInstance;
    spInstance = nullptr;
}

void SocialManager::performSocialServerAuthentication(bool first, bool second, bool third)
{
    LifecycleLog::Record("SocialManager::performSocialServerAuthentication(" + std::to_string(first ? 1 : 0) + ", " +
                         std::to_string(second ? 1 : 0) + ", " + std::to_string(third ? 1 : 0) + ")");
}
