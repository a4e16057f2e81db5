// Stands in until the village scene is built: an empty scene with an empty map, whose tutorial
// hooks do nothing.
#include "Village/VillageScene.h"

#include "Config/VillageDefinition.h"

#include <map>

namespace {

struct VillageSceneState
{
    VillageDefinition* village = nullptr;
    engine::Node* map = nullptr; // a child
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
    states().erase(this);
}

VillageScene* VillageScene::create(VillageDefinition* village, std::int32_t first, std::int32_t second, GameRuleset*)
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
    state.map = engine::Node::create();
    scene->addChild(state.map);
    return scene;
}

VillageDefinition* VillageScene::GetVillageDefinition()
{
    return states()[this].village;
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
