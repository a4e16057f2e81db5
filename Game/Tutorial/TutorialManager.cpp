#include "Tutorial/TutorialManager.h"

#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

TutorialManager* TutorialManager::spInstance = nullptr;

void TutorialManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new TutorialManager();
    LifecycleLog::Record("TutorialManager::Create");
}

void TutorialManager::Destroy()
{
    LifecycleLog::Record("TutorialManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}
