#include "UI/CustomShaderManager.h"

#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

CustomShaderManager* CustomShaderManager::spInstance = nullptr;

void CustomShaderManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new CustomShaderManager();
    LifecycleLog::Record("CustomShaderManager::Create");
}

void CustomShaderManager::Destroy()
{
    LifecycleLog::Record("CustomShaderManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}
