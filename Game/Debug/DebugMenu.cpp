#include "Debug/DebugMenu.h"

#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

DebugMenu* DebugMenu::spInstance = nullptr;

void DebugMenu::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new DebugMenu();
    LifecycleLog::Record("DebugMenu::Create");
}

void DebugMenu::Destroy()
{
    LifecycleLog::Record("DebugMenu::Destroy");
    delete spInstance;
    spInstance = nullptr;
}
