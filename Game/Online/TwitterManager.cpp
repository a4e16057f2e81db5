#include "Online/TwitterManager.h"

#include "Foundation/LifecycleLog.h"

#include "base/Macros.h"

TwitterManager* TwitterManager::spInstance = nullptr;

void TwitterManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new TwitterManager();
    LifecycleLog::Record("TwitterManager::Create");
}

void TwitterManager::DestroyInstance()
{
    LifecycleLog::Record("TwitterManager::DestroyInstance");
    delete spInstance;
    spInstance = nullptr;
}
