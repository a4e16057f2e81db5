/*
 * Fills the hook structs of lower-level classes with lambdas that reach the concrete scenes,
 * popups and singletons. Each helper builds one or two such structs and hands them over with
 * SetHooks; connecting itself just stores the lambdas, and their bodies run when the receiving
 * class calls them. The tutorial and main menu sets start as copies of the hooks already bound, so
 * entries bound elsewhere survive, while the other sets start empty. Scenes and popups arrive as
 * base pointers: a dynamic_cast answers what they are, and a static_cast relies on the caller
 * having asked that first.
 */
#include "App/SceneWiring.h"

#include "Almanac/Almanac.h"
#include "Almanac/LeaderboardPopup.h"
#include "App/Loading.h"
#include "Board/Board.h"
#include "Board/MineNormalMaps.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "BoardScene/VillageInventoryInfoNode.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/MRWEvent.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/MainMenuScene.h"
#include "Online/GameCenterImplementationApple.h"
#include "Online/GameCenterManager.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerManager.h"
#include "Online/SocialManager.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/CoatOfArmsPopup.h"
#include "Popups/EnterCavePopup.h"
#include "Popups/EnterFieldPopup.h"
#include "Popups/EnterSeaPopup.h"
#include "Popups/PortalPopup.h"
#include "Almanac/Almanac.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/EnterMinePopup.h"
#include "Popups/PuzzleToResourceBubble.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Tutorial/SocialTutorials.h"
#include "Tutorial/TutorialManager.h"
#include "UI/DebugOverlay.h"
#include "UI/EntityDescriptionTextField.h"
#include "UI/SceneRoutes.h"
#include "Shop/ShopPopup.h"
#include "Village/CastleInfoNode.h"
#include "Village/VillageIconTags.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"

#include "director/Director.h"

#include <optional>
#include <utility>

namespace {

// Serves the hooks that receive no scene argument. The result may be null, and a dynamic_cast of
// null is null again, so callers test just the cast's result.
engine::Scene* runningScene()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

void connectDebugOverlay()
{
    // A run without the menu never builds it: its menus would take touches before the game's.
    DebugOverlayHooks overlay;
    // The static question comes before GetInstance, so that attaching a scene does not bring the
    // menu into being when it is switched off.
    overlay.attachToScene = [](KVScene* scene) {
        if (DebugMenu::IsAttachingToScenes())
            DebugMenu::GetInstance()->AttachToScene(scene);
    };
    // Asks IsBuilt, not IsAttachingToScenes: looking for the root must not be what builds the
    // menu, so the answer is null until something else has built it.
    overlay.getRootNode = [] { return DebugMenu::IsBuilt() ? DebugMenu::GetInstance()->GetRootNode() : nullptr; };
    overlay.isShown = [] { return DebugMenu::IsAttachingToScenes(); };
    DebugOverlay::SetHooks(std::move(overlay));
}

// Besides creating scenes, these hooks manage their textures. A prepare hook starts the loading
// and returns a function to poll until it says true; a made hook then releases atlases the new
// scene can do without.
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
    routes.createKingdomScene = []() -> engine::Scene* {
        // The release waits for a successful create. If it fails, the caller gets null and the
        // village's sheets stay loaded.
        engine::Scene* scene = KingdomScene::create();
        // The village that led here keeps its sheet until it goes; the map never draws it.
        if (scene != nullptr)
            Loading::ReleaseVillageMapSheets();
        return scene;
    };
    routes.isVillageScene = [](KVScene* scene) { return dynamic_cast<VillageScene*>(scene) != nullptr; };
    // makeScene is a factory, not a finished scene, so the village decides when the next scene is
    // built. With a scene that is no village, nothing happens and makeScene is dropped uncalled;
    // isVillageScene tells the caller beforehand.
    routes.leaveVillage = [](KVScene* scene, std::function<engine::Scene*()> makeScene) {
        if (auto* village = dynamic_cast<VillageScene*>(scene))
            village->LeaveVillageAndGoToAnotherScene(std::move(makeScene));
    };
    // Takes ownership of the event: a village receives it, and for another scene or null it is
    // deleted here, or it would leak. The caller must not touch the event afterwards.
    routes.sendOrQueueVillageEvent = [](KVScene* scene, MRWEvent* event) {
        if (auto* village = dynamic_cast<VillageScene*>(scene))
            village->SendOrQueueEvent(event);
        else
            delete event;
    };
    routes.boardSceneMade = [] { Loading::ReleaseVillageAtlasesSoon(); };
    routes.prepareVillageScene = [](VillageDefinition* village) -> std::function<bool()> {
        // The layout's atlas name gets the folder in front: a name "X" is requested as
        // "Atlases/X". A null village still makes a request, with an empty name, so the returned
        // poll has something to report on.
        Loading::RequestVillageAtlases(village != nullptr
                                           ? "Atlases/" + VillageScene::AtlasNameForLayout(village->GetLayoutFile())
                                           : std::string());
        return [] { return Loading::AreVillageAtlasesReady(); };
    };
    routes.villageSceneMade = [] { Loading::ReleaseBoardAtlases(); };
    routes.prepareBoardScene = [](int boardMode, GameRuleset* ruleset) -> std::function<bool()> {
        Loading::RequestBoardAtlases();
        // Normal maps are requested just for mode 2 with a ruleset; otherwise maps becomes an
        // empty function. Mode 2 with a null ruleset therefore waits for the atlases alone, as
        // mode 1 does.
        std::function<bool()> maps = boardMode == 2 && ruleset != nullptr ? MineNormalMaps::Request(*ruleset) : nullptr;
        // The poll keeps its own copy of maps, since it outlives this call. The test for an empty
        // maps is needed because calling an empty std::function throws. The maps are not polled
        // until the atlases are ready.
        return [maps] { return Loading::AreBoardAtlasesReady() && (!maps || maps()); };
    };
    SceneRoutes::SetHooks(std::move(routes));
}

// The kingdom's, the popups' and the village's hooks of the later lessons.
void addKingdomAlmanacAndMineHooks(TutorialManagerHooks& tutorial)
{
    // The hooks that take a KingdomScene use it without a null test. The caller passes a scene
    // that asKingdomScene has returned as non-null.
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
    // A friend's book is the same class as the player's own almanac, so the type alone does not
    // settle it; lessons about the player's own book must not start in a friend's.
    tutorial.isAlmanac = [](KVPopup* popup) {
        auto* almanac = dynamic_cast<Almanac*>(popup);
        return almanac != nullptr && !almanac->IsFriendBook();
    };
    // One hook carries both placing and removing a hint. The id names the puzzle, badge or
    // achievement to point at; Remove ignores it, so its value does not matter there.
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
    tutorial.hasMinePopupEntered = [](KVPopup* popup) {
        const auto* mine = dynamic_cast<EnterMinePopup*>(popup);
        return mine != nullptr && mine->HasEntered();
    };
    // Zero is the answer both for an amount of zero and for a popup that is not the mine's. Where
    // the difference matters, isMinePopup has to be asked first.
    tutorial.getMineResourceAmount = [](KVPopup* popup, std::int32_t resourceId) {
        auto* mine = dynamic_cast<EnterMinePopup*>(popup);
        return mine != nullptr ? mine->GetFoodQuantity(resourceId) : 0;
    };
    tutorial.setMineResourceAmount = [](KVPopup* popup, std::int32_t resourceId, std::int32_t amount) {
        if (auto* mine = dynamic_cast<EnterMinePopup*>(popup))
        {
            // The quantity is set before the button is refreshed, so that the refresh can pick up
            // the new amount; the other way round the button could go on showing the old one.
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
    // Returns -1 for a popup that is not the shop, so one call answers both whether it is the shop
    // and which mode it is in.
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
    // Turns a count into a yes or no: a count of 3 gives true, 0 gives false. A scene without a
    // village definition also gives false.
    tutorial.hasBuildableBuilding = [](VillageScene* scene) {
        const VillageDefinition* village = scene->GetVillageDefinition();
        return village != nullptr && village->CountBuildableEntities(1, nullptr, true) > 0;
    };
}

// Reads the bound set, fills in its own entries and writes the whole set back. Starting from an
// empty struct instead would wipe out the entries bound elsewhere.
void connectTutorialScenes()
{
    // The village's wiring binds the building menu's hook.
    TutorialManagerHooks tutorial = TutorialManager::GetHooks();
    // These three casts are the gate for the hooks below: they give null for a scene of another
    // type and for null itself. Most of the hooks taking a typed scene use it unchecked, so the
    // caller tests the result here.
    tutorial.asVillageScene = [](KVScene* scene) { return dynamic_cast<VillageScene*>(scene); };
    tutorial.asBoardScene = [](KVScene* scene) { return dynamic_cast<BoardScene*>(scene); };
    tutorial.asKingdomScene = [](KVScene* scene) { return dynamic_cast<KingdomScene*>(scene); };
    // The two icon questions accept null and answer false, so they can be given the result of
    // asVillageScene directly.
    tutorial.hasPortalIcon = [](VillageScene* scene) {
        return scene != nullptr && scene->HasIconWithTag(villageicons::kPortalIconTag);
    };
    tutorial.hasLeaderboardsIcon = [](VillageScene* scene) {
        return scene != nullptr && scene->HasIconWithTag(villageicons::kLeaderboardsIconTag);
    };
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
    // A building counts as present when one of the village's slots holds it; the slot itself is
    // not passed on.
    tutorial.hasBuilding = [](VillageScene* scene, std::int32_t entityId) {
        return scene->FindSlotWithBuilding(entityId) != nullptr;
    };
    tutorial.getBoard = [](BoardScene* scene) { return scene->GetBoard(); };
    tutorial.getBoardKind = [](BoardScene* scene) { return scene->GetBoardKind(); };
    // A board without a time flow bar reports 0 moves, the same as a bar that has run out, so 0
    // alone does not prove that the moves are used up.
    tutorial.getMovesLeft = [](BoardScene* scene) -> std::int32_t {
        return scene->GetTimeFlowBar() != nullptr ? scene->GetTimeFlowBar()->GetMovesLeft() : 0;
    };
    tutorial.getRememberedPieceId = [](BoardScene* scene) { return scene->GetRememberedPieceId(); };
    // The result tells whether the suggestion was handed on. On false the board has no inventory
    // and done is dropped uncalled, so a lesson waiting for it has to move on by itself.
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
    // Either link may be missing, the inventory or its info node; false then tells the lesson that
    // nothing was highlighted.
    tutorial.highlightPuzzle = [](BoardScene* scene, std::int32_t puzzleId) {
        BoardInventoryNode* inventory = scene->GetInventoryNode();
        VillageInventoryInfoNode* info = inventory != nullptr ? inventory->GetInfoNode() : nullptr;
        if (info != nullptr)
            info->HighlightPuzzle(puzzleId);
        return info != nullptr;
    };
    // Walks the same two links as highlightPuzzle but reports nothing: where a link is missing
    // there is no highlight to take away.
    tutorial.clearHighlight = [](BoardScene* scene) {
        BoardInventoryNode* inventory = scene->GetInventoryNode();
        if (VillageInventoryInfoNode* info = inventory != nullptr ? inventory->GetInfoNode() : nullptr)
            info->ClearHighlight();
    };
    tutorial.suggestOpeningEnterSeaPopup = [](VillageScene* scene) { scene->TutorialSuggestOpeningEnterSeaPopup(); };
    tutorial.suggestOpeningPortalPopup = [](VillageScene* scene) { scene->TutorialSuggestOpeningPortalPopup(); };
    tutorial.suggestOpeningMarket = [](VillageScene* scene, std::function<void()> done) {
        scene->TutorialSuggestOpeningMarket(std::move(done));
    };
    tutorial.suggestUsingRunes = [](KVPopup* popup, std::function<void(bool)> done) {
        // False covers two cases, a popup that is no field entry and one whose finger already
        // points at something. In both, done is not kept and will not be called.
        auto* field = dynamic_cast<EnterFieldPopup*>(popup);
        if (field == nullptr || field->GetFingerPointer() != nullptr)
            return false;
        // The lambda holds the popup as a raw pointer, so it must not use it once the popup is
        // being destroyed; paid being true is what permits the call. The finger goes before done
        // runs, because done may lead to the next suggestion, and a finger still in place would
        // have it refused.
        field->SuggestUsingRunes([field, done](bool paid) {
            // Told from the popup's destructor when it went first: no finger is left to take.
            if (paid)
                field->StopSuggestingRunes();
            done(paid);
        });
        return true;
    };
    // Here true means that the popup is a field or cave entry, not that a new finger was placed:
    // if one is already pointing, it is left alone and the answer is still true. suggestUsingRunes
    // answers false in that case.
    tutorial.suggestClosingEntry = [](KVPopup* popup) {
        if (auto* field = dynamic_cast<EnterFieldPopup*>(popup))
        {
            if (field->GetFingerPointer() == nullptr)
                field->SuggestClosing();
            return true;
        }
        auto* cave = dynamic_cast<EnterCavePopup*>(popup);
        if (cave != nullptr && cave->GetFingerPointer() == nullptr)
            cave->SuggestClosing();
        return cave != nullptr;
    };
    tutorial.setSeaTutorialMode = [](KVPopup* popup) {
        auto* sea = dynamic_cast<EnterSeaPopup*>(popup);
        if (sea != nullptr)
            sea->SetTutorialMode(true);
        return sea != nullptr;
    };
    tutorial.suggestSeaSlot = [](KVPopup* popup, std::int32_t slot, std::function<void()> done) {
        auto* sea = dynamic_cast<EnterSeaPopup*>(popup);
        // One finger at a time: the popup stops the program on a second.
        if (sea == nullptr || sea->IsSuggesting())
            return false;
        // Slot 0 points at the mine resources and 1 at the farm resources; every other value, such
        // as 2, points at entering the sea. The early return above has already dealt with a wrong
        // popup or a finger in use, so done is passed on in each branch.
        if (slot == 0)
            sea->SuggestSelectingMineResourcesSlot(std::move(done));
        else if (slot == 1)
            sea->SuggestSelectingFarmResourcesSlot(std::move(done));
        else
            sea->SuggestEnteringSea(std::move(done));
        return true;
    };
    tutorial.suggestBuyingBooster = [](KVPopup* popup) {
        auto* portal = dynamic_cast<PortalPopup*>(popup);
        if (portal != nullptr)
            portal->SuggestBuyingBooster();
        return portal != nullptr;
    };
    tutorial.hasLandLayer = [](KingdomScene* scene) { return scene->HasLandLayer(); };
    tutorial.suggestChangingKingdomName = [](KingdomScene* scene, std::function<void()> done) {
        scene->TutorialSuggestChangingKingdomName(std::move(done));
    };
    // Adds to the same struct, so it has to come before the move into SetHooks, which leaves the
    // local one unusable.
    addKingdomAlmanacAndMineHooks(tutorial);
    TutorialManager::SetHooks(std::move(tutorial));
}

// The popup hooks come in two kinds. The questions use dynamic_cast and take whichever popup is
// open; the commands use static_cast, which is undefined behaviour on a popup of another class. So
// a lesson asks getLeaderboardTab, isAlmanac or isCoatOfArmsPopup before it sends a command.
void connectSocialTutorials()
{
    SocialTutorialHooks social;
    social.isAnySocialServiceAvailable = [] { return SocialManager::isAnySocialServiceAvailable(); };
    // Asking makes no cache: without one there are no leaderboards.
    social.hasCachedLeaderboards = [] {
        return ServerDataManager::HasInstance() && !ServerDataManager::GetInstance()->getLeaderboards(false).empty();
    };
    social.isServerAuthenticated = [] { return ServerManager::getInstance()->mbAuthenticated; };
    // An empty id stands for a missing challenge manager, so the caller needs no separate test for
    // the manager.
    social.getRoyalQuestsUserId = [] {
        const ChallengeManager* challenges = ChallengeManager::GetInstance();
        return challenges != nullptr ? challenges->GetRoyalQuestsUserID() : std::string();
    };
    social.isNewVersionStart = [] {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->mbFreshStartFrom1_4;
    };
    // Without a profile the answer is no, as in isNewVersionStart, so a lesson depending on it
    // does not start before the profile exists.
    social.canShowLeaderboardsIcon = [] {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->CanShowLeaderboardsIcon();
    };
    social.hasLeaderboardsButton = [](VillageScene* scene) { return scene->HasLeaderboardsButton(); };
    social.suggestOpeningLeaderboardsPopup = [](VillageScene* scene) { scene->TutorialSuggestOpeningLeaderboardsPopup(); };
    // A village without a labor office is passed over silently. The hook just switches the display
    // on; it has no counterpart here for switching it off.
    social.showChallengeAtLaborOffice = [](VillageScene* scene) {
        if (WalkerLaborOffice* office = scene->GetWalkerLaborOffice())
            office->SetDisplayingChallenge(true);
    };
    // Returns -1 when the popup is not the leaderboard book, which makes this the type test for
    // the leaderboard commands below.
    social.getLeaderboardTab = [](KVPopup* popup) {
        auto* book = dynamic_cast<LeaderboardPopup*>(popup);
        return book != nullptr ? book->GetCurrentTab() : -1;
    };
    social.suggestOpeningFriendsAlmanac = [](KVPopup* popup) {
        static_cast<LeaderboardPopup*>(popup)->SuggestOpeningFriendsAlmanac();
    };
    social.suggestStartingRoyalQuest = [](KVPopup* popup) { static_cast<LeaderboardPopup*>(popup)->SuggestStartingRoyalQuest(); };
    social.removeLeaderboardSuggestions = [](KVPopup* popup) {
        static_cast<LeaderboardPopup*>(popup)->RemoveTutorialSuggestions();
    };
    social.setRememberedLeaderboardTab = [](int tab) { LeaderboardPopup::SetRememberedTab(tab); };
    // Accepts a friend's book too, unlike the tutorial manager's hook of the same name. It guards
    // the static_casts of the almanac commands, for which the class is what counts.
    social.isAlmanac = [](KVPopup* popup) { return dynamic_cast<Almanac*>(popup) != nullptr; };
    social.suggestOpeningBadgesTab = [](KVPopup* popup) { static_cast<Almanac*>(popup)->SuggestOpeningBadgesTab(); };
    social.suggestOpeningChallengesTab = [](KVPopup* popup) {
        static_cast<Almanac*>(popup)->SuggestOpeningChallengesTab();
    };
    social.removeAlmanacSuggestions = [](KVPopup* popup) { static_cast<Almanac*>(popup)->RemoveTutorialSuggestions(); };
    social.isCoatOfArmsPopup = [](KVPopup* popup) { return dynamic_cast<CoatOfArmsPopup*>(popup) != nullptr; };
    social.showCoatOfArmsPointer = [](KVPopup* popup) { static_cast<CoatOfArmsPopup*>(popup)->ShowRandomButtonPointer(); };
    social.hideCoatOfArmsPointer = [](KVPopup* popup) { static_cast<CoatOfArmsPopup*>(popup)->HideRandomButtonPointer(); };
    SocialTutorials::SetHooks(std::move(social));
}

// Two classes show the castle's taxes, one the interval and the other the amount, and both may do
// so outside the kingdom. The optional keeps "no kingdom is running" apart from a real value of 0.
void connectKingdomTaxes()
{
    EntityDescriptionTextField::Hooks field;
    // The return type has to be spelled out: one return gives the scene's value and the other
    // nullopt, and a lambda cannot deduce a common type from the two.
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

// The two sets find their board differently. The result popup passes in the scene it asks about,
// while the bubble has none to pass and looks at the running scene.
void connectBoardPopups()
{
    // Each is asked only of a scene that isBoardScene admitted.
    BoardFinishedPopup::Hooks result;
    result.isBoardScene = [](KVScene* scene) { return dynamic_cast<BoardScene*>(scene) != nullptr; };
    // The board is handed out as const, so the popup can read it but not change it through this
    // pointer.
    result.getBoard = [](KVScene* scene) -> const Board* { return static_cast<BoardScene*>(scene)->GetBoard(); };
    result.getBoardKind = [](KVScene* scene) {
        return static_cast<int>(static_cast<BoardScene*>(scene)->GetBoardKind());
    };
    result.getPuzzlesCollected = [](KVScene* scene) { return static_cast<BoardScene*>(scene)->miPuzzlesCollected; };
    result.getExperienceGained = [](KVScene* scene) { return static_cast<BoardScene*>(scene)->miExperienceGained; };
    // The one hook of this set that changes the scene; the others just read from it.
    result.giveBackMoves = [](KVScene* scene, int moves) { static_cast<BoardScene*>(scene)->GiveBackMoves(moves); };
    BoardFinishedPopup::SetHooks(std::move(result));

    PuzzleToResourceBubble::Hooks bubble;
    // Null when the running scene is not a board, or when nothing runs, so the bubble has to test
    // the result.
    bubble.getRunningBoard = []() -> const Board* {
        auto* scene = dynamic_cast<BoardScene*>(runningScene());
        return scene != nullptr ? scene->GetBoard() : nullptr;
    };
    PuzzleToResourceBubble::SetHooks(std::move(bubble));
}

// Each stage forwards to Loading or the games service. Saving and terms take a done callback
// through which the menu learns that they have ended; the additional atlases are requested and
// then polled instead.
void connectMainMenuStages()
{
    MainMenuSceneHooks menu = MainMenuScene::GetHooks();
    menu.initializeSave = [](std::function<void()> done) { Loading::InitializeSave(std::move(done)); };
    menu.initializeTerms = [](std::function<void()> done) { Loading::InitializeTerms(std::move(done)); };
    menu.initializeSocial = [] { Loading::InitializeSocial(); };
    menu.holdSignInView = [](bool held) {
        marrowick::korvalle::social::GameCenterManager::getInstance()->getImplementation()->holdSignInView(held);
    };
    menu.initializeDynamicConfig = [] { Loading::InitializeDynamicConfig(); };
    menu.initializeNotifications = [] { Loading::InitializeNotifications(); };
    // The test makes a repeated call harmless: once the atlases are loaded, nothing is loaded
    // again.
    menu.loadAdditionalAtlases = [] {
        if (!Loading::AreAdditionalAtlasesLoaded())
            Loading::LoadAdditionalAtlases();
    };
    menu.requestAdditionalAtlases = [](bool boardBackgrounds) { Loading::RequestAdditionalAtlases(boardBackgrounds); };
    menu.areAdditionalAtlasesReady = [] { return Loading::AreAdditionalAtlasesReady(); };
    MainMenuScene::SetHooks(std::move(menu));
}

} // namespace

// Has to run before the receiving classes first use their hooks. The helpers bind separate sets,
// so their order among themselves does not matter, but wiring elsewhere that shares a set must
// also start from GetHooks to keep these entries.
void SceneWiring::Connect()
{
    connectDebugOverlay();
    connectSceneRoutes();
    connectTutorialScenes();
    connectSocialTutorials();
    connectKingdomTaxes();
    connectBoardPopups();
    connectMainMenuStages();
}
