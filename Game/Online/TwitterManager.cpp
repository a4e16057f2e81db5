/*
 * Keeps one lazily made object that passes each share request to the platform object it owns,
 * while support is asked of the platform class directly, without creating the instance.
 */
#include "Online/TwitterManager.h"

#include "Foundation/LifecycleLog.h"
#include "Online/TwitterIOS.h"

#include <utility>

TwitterManager* TwitterManager::spInstance = nullptr;

TwitterManager::TwitterManager() : mpPlatform(std::make_unique<TwitterIOS>()) {}

// Defined here because unique_ptr needs the complete TwitterIOS to delete it.
TwitterManager::~TwitterManager() = default;

TwitterManager* TwitterManager::GetInstance()
{
    if (spInstance == nullptr)
        spInstance = new TwitterManager();
    return spInstance;
}

void TwitterManager::DestroyInstance()
{
    LifecycleLog::Record("TwitterManager::DestroyInstance");
    delete spInstance;
    spInstance = nullptr;
}

bool TwitterManager::IsSupported()
{
    return TwitterIOS::HasComposeSheet();
}

void TwitterManager::sharePhoto(const std::string& fileName, std::function<void(bool)> completion)
{
    mpPlatform->sharePhoto(fileName, std::move(completion));
}
