#include "UI/PNManager.h"

#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

PNManager* PNManager::spInstance = nullptr;

void PNManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new PNManager();
    LifecycleLog::Record("PNManager::Create");
}

void PNManager::Destroy()
{
    LifecycleLog::Record("PNManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}
