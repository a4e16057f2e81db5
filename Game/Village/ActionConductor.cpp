#include "Village/ActionConductor.h"

#include "Foundation/LifecycleLog.h"

#include "core/Macros.h"

ActionConductor* ActionConductor::spInstance = nullptr;

void ActionConductor::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new ActionConductor();
    LifecycleLog::Record("ActionConductor::Create");
}

void ActionConductor::Destroy()
{
    LifecycleLog::Record("ActionConductor::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

ActionConductor::Handler& ActionConductor::ActionHandler()
{
    static Handler handler;
    return handler;
}

bool ActionConductor::RunAction(int actionId, VillageDefinition* village, float first, float second)
{
    return ActionHandler() ? ActionHandler()(actionId, village, first, second) : false;
}
