/*
 * Manages the lifetime of one shared conductor, asserting against a second Create and logging both
 * ends, and appends RunAction calls to a list in call order without touching the village.
 */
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

void ActionConductor::RunAction(int actionId, VillageDefinition* village, float first, float second)
{
    mvRecordedActions.push_back({actionId, village, first, second});
}
