#pragma once

#include <functional>

namespace engine {
class Scene;
}

class GameRuleset;
class KVScene;
class MRWEvent;
class VillageDefinition;

// How scenes and popups of lower floors reach the board, village and kingdom scenes, which are
// built above them. Unset: no such scene is made, and no scene is a village.
struct SceneRoutesHooks
{
    std::function<engine::Scene*(int boardKind, int entryOrigin, VillageDefinition* village)> createBoardScene;
    std::function<KVScene*(VillageDefinition* village, int fromKingdom, int previousSceneType, GameRuleset* ruleset)>
        createVillageScene;
    std::function<engine::Scene*()> createKingdomScene;

    std::function<bool(KVScene* scene)> isVillageScene;
    // The village's one exit: its goodbyes, then the scene `makeScene` makes.
    std::function<void(KVScene* villageScene, std::function<engine::Scene*()> makeScene)> leaveVillage;
    // Takes the event over; it reaches the village once the village runs.
    std::function<void(KVScene* villageScene, MRWEvent* event)> sendOrQueueVillageEvent;
    // A board is being built: the pictures only a village draws may leave memory.
    std::function<void()> boardSceneMade;
    // Starts loading what the village's scene draws (null: the kingdom's), off the main
    // thread; the answer tells when it is there.
    std::function<std::function<bool()>(VillageDefinition* village)> prepareVillageScene;
    // A village is being built: the pictures only a board draws may leave memory.
    std::function<void()> villageSceneMade;
    // Starts loading what a board of the mode draws under the ruleset (null: none known yet),
    // off the main thread; the answer tells when it is there.
    std::function<std::function<bool()>(int boardMode, GameRuleset* ruleset)> prepareBoardScene;
};

class SceneRoutes
{
public:
    static void SetHooks(SceneRoutesHooks hooks);
    static const SceneRoutesHooks& GetHooks();

    // Null when unset or when the scene cannot be built.
    static engine::Scene* CreateBoardScene(int boardKind, int entryOrigin, VillageDefinition* village);
    static KVScene* CreateVillageScene(VillageDefinition* village, int fromKingdom, int previousSceneType,
                                       GameRuleset* ruleset);
    static engine::Scene* CreateKingdomScene();

    static bool IsVillageScene(KVScene* scene);
    static void LeaveVillage(KVScene* villageScene, std::function<engine::Scene*()> makeScene);
    // Without the hook the event is dropped.
    static void SendOrQueueVillageEvent(KVScene* villageScene, MRWEvent* event);
    static void BoardSceneMade();
    // Without the hook the village is always ready.
    static std::function<bool()> PrepareVillageScene(VillageDefinition* village);
    static void VillageSceneMade();
    // Without the hook a board is always ready.
    static std::function<bool()> PrepareBoardScene(int boardMode, GameRuleset* ruleset);
};
