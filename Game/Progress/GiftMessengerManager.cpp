#include "Progress/GiftMessengerManager.h"

#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

GiftMessengerManager* GiftMessengerManager::spInstance = nullptr;

void GiftMessengerManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new GiftMessengerManager();
    LifecycleLog::Record("GiftMessengerManager::Create");
}

void GiftMessengerManager::Destroy()
{
    LifecycleLog::Record("GiftMessengerManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}
