/*
 * Forwards requests for board, village and kingdom scenes to one shared set of replaceable
 * functions. Each call looks up its hook at that moment and falls back to a harmless answer if it
 * is empty: null, false, no action or a check that reports ready. SetHooks therefore has to run
 * before the first call that needs a real scene.
 */
#include "UI/SceneRoutes.h"

#include "Foundation/MRWEvent.h"

#include <utility>

namespace {

SceneRoutesHooks& hooks()
{
    // Built on first use, so the hooks can be set even while other globals are still being
    // initialised.
    static SceneRoutesHooks instance;
    return instance;
}

} // namespace

void SceneRoutes::SetHooks(SceneRoutesHooks services)
{
    // Replaces the whole set: a field left empty in the new one also clears the hook set earlier.
    hooks() = std::move(services);
}

const SceneRoutesHooks& SceneRoutes::GetHooks()
{
    return hooks();
}

engine::Scene* SceneRoutes::CreateBoardScene(int boardKind, int entryOrigin, VillageDefinition* village)
{
    return hooks().createBoardScene ? hooks().createBoardScene(boardKind, entryOrigin, village) : nullptr;
}

KVScene* SceneRoutes::CreateVillageScene(VillageDefinition* village, int fromKingdom, int previousSceneType,
                                         GameRuleset* ruleset)
{
    return hooks().createVillageScene ? hooks().createVillageScene(village, fromKingdom, previousSceneType, ruleset)
                                      : nullptr;
}

engine::Scene* SceneRoutes::CreateKingdomScene()
{
    return hooks().createKingdomScene ? hooks().createKingdomScene() : nullptr;
}

bool SceneRoutes::IsVillageScene(KVScene* scene)
{
    return hooks().isVillageScene && hooks().isVillageScene(scene);
}

void SceneRoutes::LeaveVillage(KVScene* villageScene, std::function<engine::Scene*()> makeScene)
{
    // Without the hook nothing happens at all: makeScene is not called either.
    if (hooks().leaveVillage)
        hooks().leaveVillage(villageScene, std::move(makeScene));
}

void SceneRoutes::SendOrQueueVillageEvent(KVScene* villageScene, MRWEvent* event)
{
    if (hooks().sendOrQueueVillageEvent)
        hooks().sendOrQueueVillageEvent(villageScene, event);
    else
        delete event;
}

void SceneRoutes::BoardSceneMade()
{
    if (hooks().boardSceneMade)
        hooks().boardSceneMade();
}

std::function<bool()> SceneRoutes::PrepareVillageScene(VillageDefinition* village)
{
    std::function<bool()> ready = hooks().prepareVillageScene ? hooks().prepareVillageScene(village) : nullptr;
    // This also covers a hook that returns an empty function, so callers can call the result
    // without testing it.
    if (!ready)
        ready = [] { return true; };
    return ready;
}

void SceneRoutes::VillageSceneMade()
{
    if (hooks().villageSceneMade)
        hooks().villageSceneMade();
}

std::function<bool()> SceneRoutes::PrepareBoardScene(int boardMode, GameRuleset* ruleset)
{
    std::function<bool()> ready = hooks().prepareBoardScene ? hooks().prepareBoardScene(boardMode, ruleset) : nullptr;
    if (!ready)
        ready = [] { return true; };
    return ready;
}
