/*
 * Keeps one lazily made object and passes both picture calls to the platform object it owns. After
 * DestroyInstance the next GetInstance makes a new one, so a pointer kept across the tear-down
 * must not be used again.
 */
#include "Online/InstagramManager.h"

#include "Foundation/LifecycleLog.h"
#include "Online/InstagramIOS.h"

#include <utility>

InstagramManager* InstagramManager::spInstance = nullptr;

InstagramManager::InstagramManager() : mpPlatform(std::make_unique<InstagramIOS>()) {}

InstagramManager::~InstagramManager() = default;

InstagramManager* InstagramManager::GetInstance()
{
    if (spInstance == nullptr)
        spInstance = new InstagramManager();
    return spInstance;
}

void InstagramManager::DestroyInstance()
{
    LifecycleLog::Record("InstagramManager::DestroyInstance");
    delete spInstance;
    spInstance = nullptr;
}

bool InstagramManager::IsSupported()
{
    // Looks at the shared sheet layer alone, so asking makes no instance.
    return InstagramIOS::GetLayer() != nullptr;
}

bool InstagramManager::isInstagramInstalled()
{
    return mpPlatform->isInstagramInstalled();
}

void InstagramManager::sharePhoto(const std::string& fileName, std::function<void(bool)> completion)
{
    mpPlatform->sharePhoto(fileName, std::move(completion));
}
