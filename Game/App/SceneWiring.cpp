#include "App/SceneWiring.h"

#include "App/Loading.h"
#include "Board/Board.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/MRWEvent.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/MainMenuScene.h"
#include "Almanac/Almanac.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/EnterMinePopup.h"
#include "Popups/PuzzleToResourceBubble.h"
#include "Tutorial/TutorialManager.h"
#include "UI/DebugOverlay.h"
#include "UI/EntityDescriptionTextField.h"
#include "UI/SceneRoutes.h"
#include "Shop/ShopPopup.h"
#include "Village/CastleInfoNode.h"
#include "Village/VillageScene.h"

#include "director/Director.h"

#include <optional>
#include <utility>

namespace {

engine::Scene* runningScene()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

void connectDebugOverlay()
{
    // The menu itself decides whether this run lays it over the scenes.
    DebugOverlayHooks overlay;
    overlay.attachToScene = [](KVScene* scene) { DebugMenu::GetInstance()->AttachToScene(scene); };
    overlay.getRootNode = [] { return DebugMenu::GetInstance()->GetRootNode(); };
    DebugOverlay::SetHooks(std::move(overlay));
}

void connectSceneRoutes()
{
    SceneRoutesHooks routes;
    routes.createBoardScene = [](int boardKind, int entryOrigin, VillageDefinition* village) -> engine::Scene* {
        return BoardScene::create(boardKind, entryOrigin, village);
    };
    routes.createVillageScene = [](VillageDefinition* village, int fromKingdom, int previousSceneType,
                                   GameRuleset* ruleset) -> KVScene* {
        return VillageScene::create(village, fromKingdom, previousSceneType, ruleset);
    };
    routes.createKingdomScene = []() -> engine::Scene* { return KingdomScene::create(); };
    routes.isVillageScene = [](KVScene* scene) { return dynamic_cast<VillageScene*>(scene) != nullptr; };
    routes.leaveVillage = [](KVScene* scene, std::function<engine::Scene*()> makeScene) {
        if (auto* village = dynamic_cast<VillageScene*>(scene))
            village->LeaveVillageAndGoToAnotherScene(std::move(makeScene));
    };
    routes.sendOrQueueVillageEvent = [](KVScene* scene, MRWEvent* event) {
        if (auto* village = dynamic_cast<VillageScene*>(scene))
            village->SendOrQueueEvent(event);
        else
            delete event;
    };
    SceneRoutes::SetHooks(std::move(routes));
}

// The kingdom's, the popups' and the village's hooks of the later lessons.
void addKingdomAlmanacAndMineHooks(TutorialManagerHooks& tutorial)
{
    tutorial.hasCastle = [](KingdomScene* scene) { return scene->HasCastle(); };
    tutorial.enableCastlePurchase = [](KingdomScene* scene) { scene->EnableCastlePurchase(); };
    tutorial.suggestClickingOnSpot = [](KingdomScene* scene, std::int32_t spotId, std::function<void()> done) {
        scene->TutorialSuggestClickingOnSpot(spotId, std::move(done));
    };
    tutorial.suggestBuyingCastle = [](KingdomScene* scene, std::int32_t castleId, std::function<void()> done) {
        scene->TutorialSuggestBuyingCastle(castleId, std::move(done));
    };
    tutorial.runCaravanArrival = [](KingdomScene* scene, std::int32_t caravanId, std::function<void()> done) {
        scene->RunCaravanArrival(caravanId, std::move(done));
    };
    tutorial.isAlmanac = [](KVPopup* popup) {
        auto* almanac = dynamic_cast<Almanac*>(popup);
        return almanac != nullptr && !almanac->IsFriendBook();
    };
    tutorial.suggestInAlmanac = [](KVPopup* popup, AlmanacHint hint, std::int32_t id) {
        auto* almanac = dynamic_cast<Almanac*>(popup);
        if (almanac == nullptr)
            return;
        switch (hint)
        {
        case AlmanacHint::Puzzle:
            almanac->SuggestPuzzle(id);
            break;
        case AlmanacHint::PuzzleDescription:
            almanac->SuggestPuzzleDescription(id);
            break;
        case AlmanacHint::Badge:
            almanac->SuggestBadge(id);
            break;
        case AlmanacHint::Achievement:
            almanac->SuggestAchievement(id);
            break;
        case AlmanacHint::Remove:
            almanac->RemoveTutorialSuggestions();
            break;
        }
    };
    tutorial.isMinePopup = [](KVPopup* popup) { return dynamic_cast<EnterMinePopup*>(popup) != nullptr; };
    tutorial.getMineResourceAmount = [](KVPopup* popup, std::int32_t resourceId) {
        auto* mine = dynamic_cast<EnterMinePopup*>(popup);
        return mine != nullptr ? mine->GetFoodQuantity(resourceId) : 0;
    };
    tutorial.setMineResourceAmount = [](KVPopup* popup, std::int32_t resourceId, std::int32_t amount) {
        if (auto* mine = dynamic_cast<EnterMinePopup*>(popup))
        {
            mine->SetFoodQuantity(resourceId, amount);
            mine->RefreshFoodButton(resourceId);
        }
    };
    tutorial.suggestUsingMineResources = [](KVPopup* popup) {
        if (auto* mine = dynamic_cast<EnterMinePopup*>(popup))
            mine->SuggestUsingResources();
    };
    tutorial.suggestUsingMineRunes = [](KVPopup* popup) {
        if (auto* mine = dynamic_cast<EnterMinePopup*>(popup))
            mine->SuggestUsingRunes();
    };
    tutorial.getShopMode = [](KVPopup* popup) -> std::int32_t {
        auto* shop = dynamic_cast<ShopPopup*>(popup);
        return shop != nullptr ? shop->GetShopMode() : -1;
    };
    tutorial.hasMineButton = [](VillageScene* scene) { return scene->HasMineButton(); };
    tutorial.suggestOpeningMinePopup = [](VillageScene* scene, bool removeWhenClosed) {
        scene->TutorialSuggestOpeningEnterMinePopup(removeWhenClosed);
    };
    tutorial.suggestSwipe = [](VillageScene* scene, std::function<void()> done) {
        scene->TutorialSuggestSwipe(std::move(done));
    };
    tutorial.hasBuildableBuilding = [](VillageScene* scene) {
        const VillageDefinition* village = scene->GetVillageDefinition();
        return village != nullptr && village->CountBuildableEntities(1, nullptr, true) > 0;
    };
}

void connectTutorialScenes()
{
    // The village's wiring binds the building menu's hook.
    TutorialManagerHooks tutorial = TutorialManager::GetHooks();
    tutorial.asVillageScene = [](KVScene* scene) { return dynamic_cast<VillageScene*>(scene); };
    tutorial.asBoardScene = [](KVScene* scene) { return dynamic_cast<BoardScene*>(scene); };
    tutorial.asKingdomScene = [](KVScene* scene) { return dynamic_cast<KingdomScene*>(scene); };
    tutorial.getVillageMap = [](VillageScene* scene) { return scene != nullptr ? scene->GetVillageMap() : nullptr; };
    tutorial.suggestClickingOnEntity = [](VillageScene* scene, std::int32_t entityId, std::function<void(bool)> done) {
        scene->TutorialSuggestClickingOnEntity(entityId, std::move(done));
    };
    tutorial.suggestBuyingEntity = [](VillageScene* scene, std::int32_t entityId, std::function<void()> done) {
        scene->TutorialSuggestBuyingEntity(entityId, std::move(done));
    };
    tutorial.suggestEnteringFields = [](VillageScene* scene, std::function<void()> done) {
        scene->TutorialSuggestEnteringFields(std::move(done));
    };
    tutorial.setCaravanAllowed = [](VillageScene* scene, bool allowed) { scene->SetCaravanAllowed(allowed); };
    tutorial.collectAllBonusDrops = [](VillageScene* scene, std::function<void()> done) {
        scene->CollectAllBonusDrops(std::move(done));
    };
    tutorial.saveVillageScene = [](VillageScene* scene) { scene->Save(); };
    tutorial.hasBuilding = [](VillageScene* scene, std::int32_t entityId) {
        return scene->FindSlotWithBuilding(entityId) != nullptr;
    };
    tutorial.getBoard = [](BoardScene* scene) { return scene->GetBoard(); };
    tutorial.getBoardKind = [](BoardScene* scene) { return scene->GetBoardKind(); };
    tutorial.getMovesLeft = [](BoardScene* scene) -> std::int32_t {
        return scene->GetTimeFlowBar() != nullptr ? scene->GetTimeFlowBar()->GetMovesLeft() : 0;
    };
    tutorial.getRememberedPieceId = [](BoardScene* scene) { return scene->GetRememberedPieceId(); };
    tutorial.suggestUsingTool = [](BoardScene* scene, std::int32_t toolId, std::function<void(bool)> done) {
        BoardInventoryNode* inventory = scene->GetInventoryNode();
        if (inventory != nullptr)
            inventory->SuggestUsingTool(toolId, std::move(done));
        return inventory != nullptr;
    };
    tutorial.suggestSeeingToolsDescription = [](BoardScene* scene, std::int32_t toolId, std::function<void(bool)> done) {
        BoardInventoryNode* inventory = scene->GetInventoryNode();
        if (inventory != nullptr)
            inventory->SuggestSeeingToolsDescription(toolId, std::move(done));
        return inventory != nullptr;
    };
    tutorial.stopSuggesting = [](BoardScene* scene) {
        if (BoardInventoryNode* inventory = scene->GetInventoryNode())
            inventory->RemoveToolSuggestion();
    };
    addKingdomAlmanacAndMineHooks(tutorial);
    TutorialManager::SetHooks(std::move(tutorial));
}

void connectKingdomTaxes()
{
    EntityDescriptionTextField::Hooks field;
    field.getRunningKingdomTaxInterval = []() -> std::optional<int> {
        if (auto* kingdom = dynamic_cast<KingdomScene*>(runningScene()))
            return kingdom->GetCastleTaxInterval();
        return std::nullopt;
    };
    EntityDescriptionTextField::SetHooks(std::move(field));

    CastleInfoNode::Hooks panel;
    panel.getRunningKingdomTaxAmount = []() -> std::optional<int> {
        if (auto* kingdom = dynamic_cast<KingdomScene*>(runningScene()))
            return kingdom->GetCastleTaxAmount();
        return std::nullopt;
    };
    CastleInfoNode::SetHooks(std::move(panel));
}

void connectBoardPopups()
{
    // Each is asked only of a scene that isBoardScene admitted.
    BoardFinishedPopup::Hooks result;
    result.isBoardScene = [](KVScene* scene) { return dynamic_cast<BoardScene*>(scene) != nullptr; };
    result.getBoard = [](KVScene* scene) -> const Board* { return static_cast<BoardScene*>(scene)->GetBoard(); };
    result.getBoardKind = [](KVScene* scene) {
        return static_cast<int>(static_cast<BoardScene*>(scene)->GetBoardKind());
    };
    result.getPuzzlesCollected = [](KVScene* scene) { return static_cast<BoardScene*>(scene)->miPuzzlesCollected; };
    result.getExperienceGained = [](KVScene* scene) { return static_cast<BoardScene*>(scene)->miExperienceGained; };
    result.giveBackMoves = [](KVScene* scene, int moves) { static_cast<BoardScene*>(scene)->GiveBackMoves(moves); };
    BoardFinishedPopup::SetHooks(std::move(result));

    PuzzleToResourceBubble::Hooks bubble;
    bubble.getRunningBoard = []() -> const Board* {
        auto* scene = dynamic_cast<BoardScene*>(runningScene());
        return scene != nullptr ? scene->GetBoard() : nullptr;
    };
    PuzzleToResourceBubble::SetHooks(std::move(bubble));
}

void connectMainMenuStages()
{
    MainMenuSceneHooks menu = MainMenuScene::GetHooks();
    menu.initializeSave = [](std::function<void()> done) { Loading::InitializeSave(std::move(done)); };
    menu.initializeTerms = [](std::function<void()> done) { Loading::InitializeTerms(std::move(done)); };
    menu.initializeSocial = [] { Loading::InitializeSocial(); };
    menu.initializeDynamicConfig = [] { Loading::InitializeDynamicConfig(); };
    menu.initializeNotifications = [] { Loading::InitializeNotifications(); };
    menu.loadAdditionalAtlases = [] {
        if (!Loading::AreAdditionalAtlasesLoaded())
            Loading::LoadAdditionalAtlases();
    };
    MainMenuScene::SetHooks(std::move(menu));
}

} // namespace

void SceneWiring::Connect()
{
    connectDebugOverlay();
    connectSceneRoutes();
    connectTutorialScenes();
    connectKingdomTaxes();
    connectBoardPopups();
    connectMainMenuStages();
}
