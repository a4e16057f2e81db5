// Stands in until the village scene is built: an empty scene with an empty map, whose tutorial
// hooks do nothing.
#include "Village/VillageScene.h"

#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"

#include <map>

namespace {

struct VillageSceneState
{
    VillageDefinition* village = nullptr;
    engine::Node* map = nullptr; // a child
    bool fromKingdom = false;
    std::int32_t previousSceneType = -1;
    GameRuleset* ruleset = nullptr;
    bool ready = false;
    std::vector<MRWEvent*> queuedEvents; // owned
};

std::map<const VillageScene*, VillageSceneState>& states()
{
    static std::map<const VillageScene*, VillageSceneState> all;
    return all;
}

} // namespace

VillageScene::VillageScene() : KVScene(2) {}

VillageScene::~VillageScene()
{
    for (MRWEvent* event : states()[this].queuedEvents)
        delete event;
    states().erase(this);
}

VillageScene* VillageScene::create(VillageDefinition* village, std::int32_t first, std::int32_t second,
                                   GameRuleset* ruleset)
{
    auto* scene = new VillageScene();
    if (!scene->init())
    {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    VillageSceneState& state = states()[scene];
    state.village = village;
    state.fromKingdom = first != 0;
    state.previousSceneType = second;
    state.ruleset = ruleset;
    state.map = engine::Node::create();
    scene->addChild(state.map);
    return scene;
}

VillageDefinition* VillageScene::GetVillageDefinition()
{
    return states()[this].village;
}

void VillageScene::SendOrQueueEvent(MRWEvent* event)
{
    VillageSceneState& state = states()[this];
    if (!state.ready)
    {
        state.queuedEvents.push_back(event);
        return;
    }
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(event);
    else
        delete event;
}

void VillageScene::onEnterTransitionDidFinish()
{
    KVScene::onEnterTransitionDidFinish();
    VillageSceneState& state = states()[this];
    state.ready = true;
    const std::vector<MRWEvent*> waiting = std::move(state.queuedEvents);
    state.queuedEvents.clear();
    for (MRWEvent* event : waiting)
        SendOrQueueEvent(event);
}

bool VillageScene::IsFromKingdom()
{
    return states()[this].fromKingdom;
}

std::int32_t VillageScene::GetPreviousSceneType()
{
    return states()[this].previousSceneType;
}

GameRuleset* VillageScene::GetCreationRuleset()
{
    return states()[this].ruleset;
}

const std::vector<MRWEvent*>& VillageScene::GetQueuedEvents()
{
    return states()[this].queuedEvents;
}

engine::Node* VillageScene::GetVillageMap()
{
    return states()[this].map;
}

void VillageScene::TutorialSuggestClickingOnEntity(std::int32_t, std::function<void(bool)>) {}
void VillageScene::TutorialSuggestBuyingEntity(std::int32_t, std::function<void()>) {}
void VillageScene::TutorialSuggestEnteringFields(std::function<void()>) {}
void VillageScene::TutorialSuggestOpeningEnterSeaPopup() {}
void VillageScene::TutorialSuggestOpeningPortalPopup() {}
void VillageScene::TutorialSuggestOpeningEnterMinePopup(bool) {}
void VillageScene::TutorialSuggestOpeningMarket(std::function<void()>) {}
void VillageScene::TutorialSuggestOpeningLeaderboardsPopup() {}
void VillageScene::TutorialSuggestSwipe(std::function<void()>) {}

bool VillageScene::HasMineButton()
{
    return false;
}

bool VillageScene::HasLeaderboardsButton()
{
    return false;
}

void VillageScene::SetCaravanAllowed(bool) {}
void VillageScene::CollectAllBonusDrops(std::function<void()>) {}

bool VillageScene::ConstructNextBuilding(bool)
{
    return false;
}

void VillageScene::ConstructWholeVillage() {}
void VillageScene::HideUI() {}
void VillageScene::ShowUI() {}
void VillageScene::Wipeout() {}

std::string VillageScene::PrepareSceneScreenshot()
{
    return std::string();
}
