#include "Online/InstagramManager.h"

#include "Foundation/LifecycleLog.h"

#include "base/Macros.h"

InstagramManager* InstagramManager::spInstance = nullptr;

void InstagramManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new InstagramManager();
    LifecycleLog::Record("InstagramManager::Create");
}

void InstagramManager::DestroyInstance()
{
    LifecycleLog::Record("InstagramManager::DestroyInstance");
    delete spInstance;
    spInstance = nullptr;
}
