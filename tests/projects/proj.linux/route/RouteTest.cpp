#include "AppController.h"
#include "Foundation/CloudSaveManager.h"
#include "Online/GameCenterImplementationApple.h"
#include "Online/GameCenterManager.h"
#include "Online/SystemNotificationsManager.h"
#include "Popups/EndOfVillagePopup.h"
#include "Progress/AchievementManager.h"
#include "Progress/DailyRewardsManager.h"
#include "Tutorial/SocialTutorials.h"
#include "UI/AchievementDoneNotification.h"
#include "UI/SocialNotification.h"
#include "RouteDriver.h"

#include "Almanac/AchievementDescriptionTab.h"
#include "Almanac/AchievementsTab.h"
#include "Almanac/Almanac.h"
#include "Almanac/AlmanacPage.h"
#include "Almanac/BadgesCell.h"
#include "Almanac/BadgesTab.h"
#include "Almanac/ChooseNewRoyalQuestPopup.h"
#include "Almanac/KingdomStatisticsTab.h"
#include "Almanac/LeaderboardPopup.h"
#include "Almanac/LeaderboardTab.h"
#include "Almanac/PuzzlepediaTab.h"
#include "Almanac/RoyalQuestCellSmall.h"
#include "Almanac/RoyalQuestsTab.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerManager.h"
#include "Progress/GiftMessengerManager.h"
#include "Almanac/EntityTableCell.h"
#include "Almanac/ResourceEntityTableCell.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/VillageInventoryInfoNode.h"
#include "BoardScene/BoardScene.h"
#include "Config/AchievementDefinition.h"
#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/RulesetHooks.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/TimeManager.h"
#include "Debug/DebugMenu.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/MainMenuScene.h"
#include "Kingdom/PathCaravan.h"
#include "Popups/CaravanPopup.h"
#include "Popups/DailyRewardPopup.h"
#include "Popups/ChallengeSummaryPopup.h"
#include "Popups/ColorTableCell.h"
#include "Popups/ColorTableRow.h"
#include "Popups/PaintPopup.h"
#include "Popups/PortalPopup.h"
#include "Popups/EnterKingdomNamePopup.h"
#include "Popups/EnterVillageNamePopup.h"
#include "Progress/LandSave.h"
#include "UI/BonusDrop.h"
#include "UI/EntityBubble.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/FingerPointer.h"
#include "UI/PNManager.h"
#include "Online/Ads.h"
#include "Online/InApp.h"
#include "Online/LocalAdService.h"
#include "Online/ServerQuestData.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/BoosterBoughtPopup.h"
#include "Popups/ChestOpenedPopup.h"
#include "Popups/ChoosePuzzlePopup.h"
#include "Popups/ChooseSexPopup.h"
#include "Popups/EnterCavePopup.h"
#include "Popups/EnterFieldPopup.h"
#include "Popups/EnterMinePopup.h"
#include "Popups/EnterSeaPopup.h"
#include "Popups/EnterSeaResourceLoadPopup.h"
#include "Popups/TradeOffersPopup.h"
#include "Popups/LevelUpPopup.h"
#include "Popups/MessagePopup.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Popups/PuzzleToResourceBubble.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Online/ShareCommand.h"
#include "Shop/ConfirmationPopup.h"
#include "Shop/MessageFromDevsPopup.h"
#include "Shop/RateGamePopup.h"
#include "Shop/StartEndGamePopup.h"
#include "Shop/ShopPopup.h"
#include "Shop/SharePopup.h"
#include "Shop/SpecialOfferPopup.h"
#include "Shop/TermsPopups.h"
#include "Tutorial/TooltipNode.h"
#include "Tutorial/TooltipsManager.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/DebugOverlay.h"
#include "UI/DialogNotification.h"
#include "UI/EntityDescriptionTextField.h"
#include "UI/HeroldNotification.h"
#include "UI/InfoNode.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVRewardButton.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/KingdomLabel.h"
#include "UI/PopupTab.h"
#include "UI/SceneRoutes.h"
#include "UI/TopBar.h"
#include "Village/CastleInfoNode.h"
#include "Village/MapSlotDefinition.h"
#include "Village/ResourceInfoNode.h"
#include "Village/VillageScene.h"
#include "Village/VillageIconTags.h"
#include "Village/VillageScreenshotHooks.h"
#include "Village/WalkerLaborOffice.h"
#include "Village/VillageBuildingMenu.h"
#include "Popups/OptionsPopup.h"
#include "Foundation/Settings.h"
#include "BoardScene/TimeFlowBar.h"
#include "Popups/PaintPopup.h"
#include "Popups/ColorTableCell.h"
#include "Shop/InAppsPopup.h"
#include "Popups/CoatOfArmsPopup.h"
#include "Shop/LoginToFacebookPopup.h"
#include "Shop/SpecialOfferPopup.h"
#include "Shop/InAppsTab.h"
#include "Shop/InAppTableCell.h"
#include "Shop/ShopTableRow.h"
#include "Config/InAppDefinition.h"
#include "Foundation/TimeManager.h"
#include "platform/Clock.h"
#include "director/Director.h"
#include "scene/TransitionScene.h"
#include "UI/KVScale9Node.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventKeyboard.h"
#include "extension/TableView.h"
#include "platform/Clock.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/MenuItemLabel.h"

#include "support/EndMark.h"
#include "support/GameServer.h"
#include "support/TempDir.h"

#include "Config/ChallengeDefinition.h"
#include "Config/LandDefinition.h"
#include "Popups/DailyRewardPopup.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Village/VillageCaravan.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/NotificationCenter.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <typeinfo>
#include <string>
#include <utility>
#include <vector>

// Defined further on, outside the namespace.
engine::Node* fieldEntryCloseButton();

namespace {

using route::RouteDriver;
namespace ads = marrowick::korvalle::ads;
using Step = RouteDriver::Step;
using marrowick::korvalle::popups::MessageFromDevsPopup;
using marrowick::korvalle::popups::TermsPopups;
using marrowick::korvalle::social::ShareCommand;

template <class Popup>
Popup* topPopupOf()
{
    return dynamic_cast<Popup*>(RouteDriver::topPopup());
}

// The first item of a menu that can be pressed.
engine::Node* firstEnabledItem(engine::Menu* menu)
{
    if (menu == nullptr || !menu->isEnabled())
        return nullptr;
    for (engine::Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<engine::MenuItem*>(child); item != nullptr && item->isEnabled())
            return item;
    return nullptr;
}

MainMenuScene* menuScene()
{
    return dynamic_cast<MainMenuScene*>(RouteDriver::runningScene());
}

// The main menu with nothing over it, once its start item can be pressed.
engine::Node* startItem()
{
    MainMenuScene* menu = menuScene();
    if (menu == nullptr || menu->HasOpenPopups() || menu->GetMainMenu() == nullptr || !menu->GetMainMenu()->isEnabled())
        return nullptr;
    engine::MenuItemLabel* item = menu->GetStartItem();
    return item != nullptr && item->isEnabled() ? item : nullptr;
}

// The first game scene after the menu, settled with no popup on it.
engine::Node* firstGameScene()
{
    KVScene* scene = RouteDriver::runningScene();
    if (scene == nullptr || menuScene() != nullptr || scene->HasOpenPopups())
        return nullptr;
    return scene;
}

void nothing(engine::Node*) {}

Step step(std::string name, std::function<engine::Node*()> find, std::function<void(engine::Node*)> act = {},
          int withinFrames = 900)
{
    Step made;
    made.name = std::move(name);
    made.find = std::move(find);
    made.act = std::move(act);
    made.withinFrames = withinFrames;
    // What moves while a step looks, which a still frame cannot judge: each waiver names the
    // node it covers.
    made.waived = {
        {"cut: AchievementDoneNotification", "an achievement banner sliding in past the top edge"},
        {"contrast: AchievementDoneNotification",
         "an achievement banner sliding in: past the top edge there is nothing behind its words to read"},
        {"overlap: AchievementDoneNotification", "an achievement banner sliding in over what it will cover"},
        {"cut: ExperienceDrop", "an experience drop flying off to the bar"},
        {"overlap: ExperienceDrop", "experience drops float up and fly across the screen to the bar"},
    };
    return made;
}

Step villageStep(std::string name)
{
    return step(std::move(name), [] { return firstGameScene(); }, nothing, 3600);
}

// Whether a reward still flies somewhere under the node.
bool rewardFlying(const engine::Node* node)
{
    if (node == nullptr)
        return false;
    if (dynamic_cast<const BonusDrop*>(node) != nullptr)
        return true;
    for (const engine::Node* child : node->getChildren())
        if (rewardFlying(child))
            return true;
    return false;
}

Step waiving(Step made, std::string check, std::string why)
{
    made.waived[std::move(check)] = std::move(why);
    return made;
}

VillageScene* villageScene()
{
    auto* village = dynamic_cast<VillageScene*>(RouteDriver::runningScene());
    return village != nullptr && !village->HasOpenPopups() ? village : nullptr;
}

// A board entrance icon of the village, once it can be pressed.
engine::Node* entranceIcon(int tag)
{
    VillageScene* village = villageScene();
    if (village == nullptr || village->mpBuildingIconsMenu == nullptr || !village->mpBuildingIconsMenu->isEnabled())
        return nullptr;
    auto* icon = dynamic_cast<engine::MenuItem*>(village->mpBuildingIconsMenu->getChildByTag(tag));
    return icon != nullptr && icon->isEnabled() ? icon : nullptr;
}

// The board of the running board scene while it waits for the player's finger.
Board* waitingBoard()
{
    auto* scene = dynamic_cast<BoardScene*>(RouteDriver::runningScene());
    if (scene == nullptr || scene->HasOpenPopups())
        return nullptr;
    Board* board = scene->GetBoard();
    if (board == nullptr || board->meState != kBoardStateWaitingForInput || board->mpTouchListener == nullptr ||
        board->getActionByTag(Board::kTagDelayedState) != nullptr)
        return nullptr;
    return board;
}

// True when the chain's pieces give one of `goods`.
bool givesOneOf(const std::vector<Puzzle*>& chain, const std::set<int>& goods)
{
    const PuzzleDefinition* kind = chain.empty() ? nullptr : chain.front()->GetDefinition();
    return kind != nullptr && goods.count(kind->miResourceId) > 0;
}

// The longest chain the board offers, drawn through its pieces; with `goods`, the longest of
// those that give one of them, when there is one, as a player drawing for what they need.
void drawChainFor(engine::Node* node, const std::set<int>& goods)
{
    // Banners, bonus timers and walkers come on the wall clock and draw random numbers at moments
    // a loaded machine shifts: each chain starts from a seed of its own, so the refills repeat.
    static unsigned drawn = 0;
    std::srand(20261227u + ++drawn);
    auto* board = static_cast<Board*>(node);
    const std::vector<std::vector<Puzzle*>> chains = board->FindCandidateChains();
    if (chains.empty())
        return;
    const bool wanted = std::any_of(chains.begin(), chains.end(),
                                    [&goods](const std::vector<Puzzle*>& chain) { return givesOneOf(chain, goods); });
    // The longest chain, as a player who wants the most out of each move would draw it.
    const std::vector<Puzzle*>* longest = nullptr;
    for (const std::vector<Puzzle*>& chain : chains)
        if ((!wanted || givesOneOf(chain, goods)) && (longest == nullptr || chain.size() > longest->size()))
            longest = &chain;
    std::vector<engine::Vec2> points;
    for (const Puzzle* piece : *longest)
        points.push_back(board->convertToWorldSpace(board->GetCellPosition(piece->miColumn, piece->miRow) +
                                                    engine::Vec2(0.0f, 50.0f)));
    RouteDriver::drag(points);
}

void drawChain(engine::Node* node)
{
    drawChainFor(node, {});
}

constexpr int kRouteUndoTool = 1039;
constexpr int kRouteDynamiteTool = 1002;
constexpr int kRouteCannonTool = 1080;
constexpr int kRouteWell = 120;
constexpr int kBoardStateWaitingForTarget = 3;

engine::Node* shownDialog();

// A piece found for the first time, shown on its own until a touch takes it.
engine::Node* discoveredPiece()
{
    auto* found = topPopupOf<PuzzleDiscoveryPopup>();
    return found != nullptr && found->GetState() == PuzzleDiscoveryPopup::State::WaitingForTouch ? found : nullptr;
}

// Chains until the board ends; a lesson's dialog that comes up meanwhile is read and tapped away.
Step boardPlay(std::string name)
{
    Step made = step(
        std::move(name),
        []() -> engine::Node* {
            if (engine::Node* dialog = shownDialog(); dialog != nullptr && dynamic_cast<BoardScene*>(RouteDriver::runningScene()))
                return dialog;
            // A chest a chain opened counts its treasure out; once counted, a touch closes it.
            if (auto* chest = topPopupOf<ChestOpenedPopup>(); chest != nullptr && chest->GetState() == ChestOpenedPopup::kFinished)
                return chest;
            if (engine::Node* found = discoveredPiece())
                return found;
            return waitingBoard();
        },
        [](engine::Node* node) {
            if (dynamic_cast<Board*>(node) != nullptr)
                drawChain(node);
            else
                RouteDriver::tap(node);
        },
        1800);
    made.steadyFrames = 5;
    made.until = [] { return topPopupOf<BoardFinishedPopup>() != nullptr; };
    made.waived["contrast: BoardFinishedPopup"] =
        "the board-finished popup springs in while the last chain's experience drops still fly across it";
    return made;
}

// The board awaiting the target of a tool.
Board* boardAwaitingTarget()
{
    auto* scene = dynamic_cast<BoardScene*>(RouteDriver::runningScene());
    Board* board = scene != nullptr && !scene->HasOpenPopups() ? scene->GetBoard() : nullptr;
    return board != nullptr && board->meState == kBoardStateWaitingForTarget ? board : nullptr;
}

// The tool's cell in the board's tool list, while the board waits for the player.
engine::Node* toolCell(int toolId)
{
    Board* board = waitingBoard();
    BoardScene* scene = board != nullptr ? dynamic_cast<BoardScene*>(board->mpBoardScene) : nullptr;
    BoardInventoryNode* column = scene != nullptr ? scene->GetInventoryNode() : nullptr;
    engine::extension::TableView* table = column != nullptr ? column->GetTableView() : nullptr;
    if (table == nullptr || table->getContainer() == nullptr)
        return nullptr;
    for (engine::Node* row : table->getContainer()->getChildren())
        for (engine::Node* child : row->getChildren())
            if (auto* cell = dynamic_cast<EntityTableCell*>(child);
                cell != nullptr && cell->GetEntity() != nullptr && cell->GetEntity()->GetId() == toolId)
                return RouteDriver::isShown(cell) ? cell : nullptr;
    return nullptr;
}

// The middle piece of the board, as a tool's target.
void tapMiddlePiece(engine::Node* node)
{
    // The banners and bonuses that come on the wall clock may have drawn random numbers meanwhile.
    std::srand(20261228u);
    auto* board = static_cast<Board*>(node);
    const int column = board->GetColumnsCount() / 2;
    const int row = board->GetRowsCount() / 2;
    RouteDriver::tapAt(board->convertToWorldSpace(board->GetCellPosition(column, row) + engine::Vec2(0.0f, 50.0f)));
}

// Acts again while the popup stays open, to tell a popup that does not close from one opened anew.
Step untilClosed(Step made)
{
    made.until = [] { return topPopupOf<LevelUpPopup>() == nullptr; };
    made.maxActions = 3;
    return made;
}

Step boardOnce(std::string name)
{
    Step made = step(std::move(name), [] { return waitingBoard(); }, drawChain, 1800);
    made.steadyFrames = 5;
    return made;
}

// The level-up popup's continue, pressed until the popup stays closed.
Step levelUpContinue(std::string name)
{
    return waiving(untilClosed(step(std::move(name),
                             [] {
                                 LevelUpPopup* popup = topPopupOf<LevelUpPopup>();
                                 // The popup takes touches once its show is over.
                                 return popup != nullptr && popup->GetMenu() != nullptr && popup->GetMenu()->isEnabled() &&
                                                popup->GetContinueButton() != nullptr &&
                                                popup->GetContinueButton()->isEnabled()
                                            ? popup->GetContinueButton()
                                            : nullptr;
                             },
                             {}, 3600)),
        "overlap: SpecialOfferPopup", "the special offer shown after it strikes its old price through on purpose, a mark the check "
                   "cannot tell from a picture that hides the price");
}

std::vector<Step> almanacVisit(const std::string& prefix, std::vector<Step> afterReward);
std::vector<Step> villageChores();
std::vector<Step> sorceressVideo();
std::vector<Step> farmLeftMidway();
std::vector<Step> farmResumed();
std::string runesNote();
KVButton* firstButtonIn(engine::Node* node);

void append(std::vector<Step>& steps, std::vector<Step> more)
{
    for (Step& next : more)
        steps.push_back(std::move(next));
}

// A lesson's dialog banner, tapped line by line until it has gone.
Step readDialog(std::string name)
{
    Step made = step(std::move(name), [] { return shownDialog(); }, {}, 1800);
    made.until = [] { return shownDialog() == nullptr; };
    made.maxActions = 10;
    return made;
}

// The button of a lesson's message popup of that type, once it takes touches.
engine::Node* lessonPopupButton(KVPopupType type)
{
    auto* popup = topPopupOf<MessagePopup>();
    if (popup == nullptr || popup->GetPopupType() != type || popup->GetMenu() == nullptr || !popup->GetMenu()->isEnabled())
        return nullptr;
    return popup->GetButton();
}

// The first food the mine entry offers, once it can go in.
engine::Node* mineFood()
{
    EnterMinePopup* popup = topPopupOf<EnterMinePopup>();
    if (popup == nullptr || popup->GetFoodMenu() == nullptr || !popup->GetFoodMenu()->isEnabled())
        return nullptr;
    for (engine::MenuItemSprite* food : popup->GetFoodButtons())
        if (food != nullptr && food->isEnabled() && popup->GetFoodQuantity(food->getTag()) > 0 && RouteDriver::isShown(food))
            return food;
    return nullptr;
}

// The mine from the village after the farm: moves bought with coins and food, a chain, the chain taken
// back with the undo tool, dynamite on a piece, then chains until the moves run out.
std::vector<Step> mineVisit()
{
    return {
        step("mine entrance", [] { return entranceIcon(82); }),
        step("mine entry, moves for coins",
                     [] {
                         EnterMinePopup* popup = topPopupOf<EnterMinePopup>();
                         return popup != nullptr && popup->GetMovesBar() != nullptr && popup->GetMoneyButton() != nullptr &&
                                        popup->GetMoneyButton()->isEnabled()
                                    ? popup->GetMoneyButton()
                                    : nullptr;
                     }),
        step("mine entry, food", [] { return mineFood(); }),
        step("mine entry, go",
                     [] {
                         EnterMinePopup* popup = topPopupOf<EnterMinePopup>();
                         return popup != nullptr && popup->GetGoButton() != nullptr && popup->GetGoButton()->isEnabled()
                                    ? popup->GetGoButton()
                                    : nullptr;
                     }),
        boardOnce("mine board, a chain"),
        step("mine board, undo", [] { return toolCell(kRouteUndoTool); }),
        step("mine board, dynamite", [] { return toolCell(kRouteDynamiteTool); }),
        step("mine board, the dynamite on a piece", [] { return boardAwaitingTarget(); }, tapMiddlePiece),
        boardPlay("mine board, chains until it ends"),
        step("mine board finished, back",
                     [] { return topPopupOf<BoardFinishedPopup>() ? topPopupOf<BoardFinishedPopup>()->GetSkipButton() : nullptr; }),
        villageStep("village after the mine"),
    };
}

// The first slot of a row of the harbour's ship.
Step seaSlot(std::string name, engine::Menu* (EnterSeaPopup::*row)() const)
{
    return step(std::move(name),
                        [row] {
                            EnterSeaPopup* popup = topPopupOf<EnterSeaPopup>();
                            return popup != nullptr ? firstEnabledItem((popup->*row)()) : nullptr;
                        });
}

// The first resource the open cargo popup lets the player load, once it takes touches.
engine::Node* firstCargoTile()
{
    EnterSeaResourceLoadPopup* popup = topPopupOf<EnterSeaResourceLoadPopup>();
    if (popup == nullptr || popup->GetTileMenu() == nullptr || !popup->GetTileMenu()->isEnabled())
        return nullptr;
    for (engine::MenuItemSprite* tile : popup->GetResourceTiles())
        if (tile != nullptr && tile->isEnabled())
            return tile;
    return nullptr;
}

// The sea from the village after the mine: a chain, taken back with the undo tool, the cannon,
// then chains until the ship's moves run out.
std::vector<Step> seaVisit()
{
    return {
        step("sea entrance", [] { return entranceIcon(66); }),
        seaSlot("sea entry, a farm slot", &EnterSeaPopup::GetFarmSlotsMenu),
        step("sea load, the first resource", firstCargoTile),
        seaSlot("sea entry, a mine slot", &EnterSeaPopup::GetMineSlotsMenu),
        step("sea load, the first mine resource", firstCargoTile),
        step("sea entry, set sail",
                     [] {
                         EnterSeaPopup* popup = topPopupOf<EnterSeaPopup>();
                         return popup != nullptr && popup->GetGoToSeaButton() != nullptr &&
                                        popup->GetGoToSeaButton()->isEnabled()
                                    ? popup->GetGoToSeaButton()
                                    : nullptr;
                     }),
        step("sea board, the first sea's message, OK", [] { return lessonPopupButton(40); }),
        boardOnce("sea board, a chain"),
        // The first move on the sea brings the calm sea's lesson.
        step("sea board, the calm sea's message, OK", [] { return lessonPopupButton(41); }),
        step("sea board, undo", [] { return toolCell(kRouteUndoTool); }),
        step("sea board, cannon", [] { return toolCell(kRouteCannonTool); }),
        boardPlay("sea board, chains until it ends"),
        step("sea board finished, back",
                     [] { return topPopupOf<BoardFinishedPopup>() ? topPopupOf<BoardFinishedPopup>()->GetSkipButton() : nullptr; }),
        villageStep("village after the sea"),
    };
}

// The first farm board's lessons: a new board's dialog, then the field's message.
std::vector<Step> firstFieldLessons()
{
    return {
        readDialog("farm board, a new board's dialog, read to its end"),
        step("farm board, the first field's message, OK", [] { return lessonPopupButton(26); }),
    };
}

extern int sRouteFrame;
extern int sSeedFromFrame;
// Called on each frame before the route's step.
extern std::function<void()> sEachFrame;

// The first farm board's piece lesson: its dialog comes once a chain has gathered a resource, and
// takes the frames the board would have spent on its next chain. The chains after it start from
// the seeds they would have had without the lesson, so the boards that follow stay as they were.
std::vector<Step> pieceLessonOnTheFarm(bool reanchor = true)
{
    static int lastChain = -1;
    static int waitingSince = -1;
    static bool reanchored = false;
    if (reanchor)
        sEachFrame = [] {
            if (reanchored)
                return;
            auto* scene = dynamic_cast<BoardScene*>(RouteDriver::runningScene());
            Board* board = scene != nullptr ? scene->GetBoard() : nullptr;
            const bool waiting = board != nullptr && board->meState == kBoardStateWaitingForInput &&
                                 board->getActionByTag(Board::kTagDelayedState) == nullptr;
            if (!waiting)
                waitingSince = -1;
            else if (waitingSince < 0)
                waitingSince = sRouteFrame;
        };
    Step before = step(
        "farm board, chains until the piece lesson's dialog",
        []() -> engine::Node* { return shownDialog() == nullptr ? waitingBoard() : nullptr; },
        [](engine::Node* node) {
            lastChain = sRouteFrame;
            drawChain(node);
        },
        1800);
    before.steadyFrames = 5;
    before.until = [] { return shownDialog() != nullptr; };
    // Its line is taken as the dialog comes, while the gathered piece still flies to its counter.
    before.waived["overlap: ResourceCounter"] = "the gathered piece flies onto its counter as the lesson's dialog comes";
    before.waived["contrast: ResourceCounter"] =
        "a counter whose goal is met shows its white count on a green fill: the board's look, not the lesson's";
    Step after = boardPlay("farm board, chains until it ends");
    after.act = [reanchor, steady = after.steadyFrames](engine::Node* node) {
        if (dynamic_cast<Board*>(node) == nullptr)
        {
            RouteDriver::tap(node);
            return;
        }
        if (reanchor && !reanchored && waitingSince >= 0 && lastChain >= 0)
        {
            // Without the lesson, the chain came once the board waited and the last chain's
            // pause was over, and the next frames counted their seeds from there.
            const int withoutLesson = std::max(waitingSince, lastChain + 11) + steady - 1;
            sSeedFromFrame += sRouteFrame - withoutLesson;
            std::fprintf(stderr, "route: seeds re-anchored: last chain %d, waiting from %d, chain %d instead of %d\n",
                         lastChain, waitingSince, sRouteFrame, withoutLesson);
        }
        reanchored = true;
        drawChain(node);
    };
    return {before, readDialog("farm board, the piece lesson's dialog, read to its end"), after};
}

// The building of the village the lesson's finger points at, once the finger is there.
engine::Node* pointedBuilding(int entityId)
{
    VillageScene* village = villageScene();
    if (village == nullptr || village->mpMapNode == nullptr)
        return nullptr;
    bool pointing = false;
    for (engine::Node* child : village->mpMapNode->getChildren())
        pointing = pointing || dynamic_cast<FingerPointer*>(child) != nullptr;
    MapSlotDefinition* slot = pointing ? village->FindSlotWithBuilding(entityId) : nullptr;
    return slot != nullptr ? slot->mpBuildingGraphic : nullptr;
}

// The shown offer's first button (its close), once its show is over.
engine::Node* idleOfferButton()
{
    auto* offer = topPopupOf<SpecialOfferPopup>();
    return offer != nullptr && offer->getNumberOfRunningActions() == 0 ? firstEnabledItem(offer->GetMenu()) : nullptr;
}

// The new level puts special offers on sale, shown one after another; the player passes them by.
Step specialOffersClosed(std::string name)
{
    Step offers = waiving(step(std::move(name),
                                              idleOfferButton),
                          "overlap", "the offer strikes its old price through on purpose");
    offers.until = [] { return RouteDriver::topPopup() == nullptr; };
    offers.maxActions = 4;
    return offers;
}

std::vector<Step> freshStart()
{
    std::vector<Step> steps = {
        step("age question, yes",
             [] { return topPopupOf<TermsPopups>() ? topPopupOf<TermsPopups>()->GetYesFrame() : nullptr; }),
        step("message from us, OK",
             [] {
                 return topPopupOf<MessageFromDevsPopup>()
                            ? firstEnabledItem(topPopupOf<MessageFromDevsPopup>()->GetMenu())
                            : nullptr;
             }),
        step("main menu, play", [] { return startItem(); }),
        step("gender question, lady",
                     [] { return topPopupOf<ChooseSexPopup>() ? topPopupOf<ChooseSexPopup>()->GetFemaleFrame() : nullptr; }),
        villageStep("first village"),
        // The first lesson points at the well, whose tap gathers the bonus drops lying about.
        step("first village, the well the finger points at", [] { return pointedBuilding(kRouteWell); }),
        // Their experience lifts the player a level while the next lesson tells of the almanac,
        // whose button the finger then points at: its achievement's reward ends the lesson.
        readDialog("first village, the almanac lesson's dialog, read to its end"),
        levelUpContinue("first village, level up, continue"),
    };
    steps.push_back(specialOffersClosed("first village, the special offers, closed"));
    // The lesson after the first level-up waited behind the almanac's: its dialog comes over the book.
    append(steps, almanacVisit("the lesson: ", {waiving(readDialog("the lesson: almanac, the level-up lesson's dialog, "
                                                                             "read to its end"),
                                                        "overlap: DialogNotification", "the dialog banner lies over the book by design")}));
    append(steps, {
        step("farm entrance", [] { return entranceIcon(77); }),
        step("farm entry, enter",
                     [] { return topPopupOf<EnterFieldPopup>() ? topPopupOf<EnterFieldPopup>()->GetMoneyButton() : nullptr; }),
    });
    append(steps, firstFieldLessons());
    append(steps, pieceLessonOnTheFarm());
    steps.push_back(step("farm board finished, back", [] {
        return topPopupOf<BoardFinishedPopup>() ? topPopupOf<BoardFinishedPopup>()->GetSkipButton() : nullptr;
    }));
    steps.push_back(villageStep("village after the farm"));
    append(steps, mineVisit());
    append(steps, seaVisit());
    append(steps, villageChores());
    append(steps, sorceressVideo());
    // The first start ends in the middle of a board, which the next one resumes.
    append(steps, farmLeftMidway());
    return steps;
}


// The workers' bar of the village's top bar, once the scene has settled and no banner is up: a
// banner takes every touch while it shows.
engine::Node* workersBar()
{
    TopBar* bar = TopBar::GetCurrent();
    const auto& banner = KVScene::GetHooks().isBannerShowing;
    if (firstGameScene() == nullptr || bar == nullptr || (banner && banner()))
        return nullptr;
    return bar->mpWorkersBar;
}

// Its lower edge: with --developer the developer menu's title row lies over the rest of the
// bar and takes touches there first.
void touchWorkersBar(engine::Node* bar)
{
    if (bar != nullptr)
        RouteDriver::tapAt(bar->convertToWorldSpace(engine::Vec2(bar->getContentSize().width * 0.3f, 3.0f)));
}

engine::Node* openTooltip()
{
    return TooltipsManager::HasInstance() ? TooltipsManager::GetInstance()->GetCurrentTooltip() : nullptr;
}

// The open book, once its show is over and it takes touches.
Almanac* openBook()
{
    auto* book = topPopupOf<Almanac>();
    return book != nullptr && book->getNumberOfRunningActions() == 0 && book->GetTabButton(0) != nullptr &&
                   book->GetTabButton(0)->mbTouchEnabled
               ? book
               : nullptr;
}

// The achievement whose reward the route took last.
AchievementDefinition*& collectedAchievement()
{
    static AchievementDefinition* collected = nullptr;
    return collected;
}

// The first achievement on the book's page whose reward waits.
engine::Node* waitingReward()
{
    Almanac* book = openBook();
    auto* page = book != nullptr ? dynamic_cast<AchievementsTab*>(book->GetRightPageNode()) : nullptr;
    if (page == nullptr)
        return nullptr;
    for (engine::Node* row : page->GetRows())
        if (auto* record = dynamic_cast<AchievementDescriptionTab*>(row))
            if (record->IsRewardWaiting())
            {
                collectedAchievement() = record->GetAchievement();
                return record->GetRewardButton();
            }
    return nullptr;
}

// The book from the bottom bar, each step named after `prefix`: its badges tab, the achievements
// page, a reward taken, `afterReward`, closed.
std::vector<Step> almanacVisit(const std::string& prefix, std::vector<Step> afterReward)
{
    const auto bookStep = [&prefix](std::string name, std::function<engine::Node*()> find) {
        return step(prefix + name, std::move(find));
    };
    std::vector<Step> steps = {
        step(prefix + "village, the almanac",
                       [] {
                           BottomMenuBar* bar = BottomMenuBar::GetCurrent();
                           const auto& banner = KVScene::GetHooks().isBannerShowing;
                           if (firstGameScene() == nullptr || bar == nullptr || (banner && banner()))
                               return static_cast<engine::Node*>(nullptr);
                           return static_cast<engine::Node*>(bar->GetAlmanacButton());
                       }),
        bookStep("almanac, the badges tab",
                 [] { return openBook() != nullptr ? openBook()->GetTabButton(Almanac::kBadgesTab) : nullptr; }),
        bookStep("almanac, the achievements page",
                 [] {
                     Almanac* book = openBook();
                     return book != nullptr && book->GetCurrentLeftTab() == Almanac::kBadgesTab
                                ? book->GetPageButton(Almanac::kAchievementsPage)
                                : nullptr;
                 }),
        [&bookStep] {
            Step made = bookStep("almanac, an achievement's reward", [] { return waitingReward(); });
            // Taken, and its coins landed on the top bar.
            made.until = [] {
                return collectedAchievement() != nullptr && collectedAchievement()->IsRewardTaken() &&
                       !rewardFlying(RouteDriver::runningScene());
            };
            made.maxActions = 2;
            // The lesson that waited behind the reward's speaks while its coins fly.
            return waiving(made, "overlap: DialogNotification", "the next lesson's dialog comes over the book by design");
        }(),
    };
    append(steps, std::move(afterReward));
    append(steps, {
        bookStep("almanac, closed",
                 [] {
                     // The close button is the first item of the book's menu.
                     Almanac* book = openBook();
                     return book != nullptr ? firstEnabledItem(book->GetMenu()) : nullptr;
                 }),
        villageStep(prefix + "village after the almanac"),
    });
    return steps;
}

std::vector<Step> returningStart()
{
    std::vector<Step> steps = farmResumed();
    append(steps, {
        villageStep("back in the village"),
        step("village, the workers' tooltip", [] { return workersBar(); }, touchWorkersBar),
        // Touching the bar again closes it.
        step("the workers' tooltip, open", [] { return openTooltip(); },
                       [](engine::Node*) { touchWorkersBar(workersBar()); }),
    });
    // The pack bought before the restart is not granted again.
    steps[farmResumed().size()].note = runesNote;
    append(steps, almanacVisit("", {}));
    return steps;
}

// ---- The village's chores: a building bought, built, waited for, painted and swapped; a worker
// hired; the in-app shop ----

constexpr int kRouteBakery = 134;
constexpr int kRouteCottage = 118;
constexpr int kRouteLeaderboardsIcon = 202;
constexpr int kRouteBaker = 2004;
constexpr int kRouteRunesPack = 1;
constexpr int kRouteBonusIndicator = 160;

// The village with nothing going on: no popup, no banner, no mode, no menu, taking touches.
VillageScene* idleVillage()
{
    VillageScene* village = villageScene();
    const auto& banner = KVScene::GetHooks().isBannerShowing;
    if (village == nullptr || (banner && banner()) || village->meCurrentMode != kVillageModeNormal ||
        !village->mbTouchEnabled || village->IsLeaving() || village->mpBuildingMenu != nullptr)
        return nullptr;
    return village;
}

// The friends' icon over the town hall, once the idle village can take a tap on it.
engine::Node* leaderboardsIcon()
{
    engine::Node* icon = idleVillage() != nullptr ? entranceIcon(kRouteLeaderboardsIcon) : nullptr;
    return icon != nullptr && RouteDriver::isShown(icon) ? icon : nullptr;
}

// A button of the village's bottom bar, once the village is idle.
engine::Node* bottomBarButton(engine::MenuItem* (*button)(BottomMenuBar*))
{
    BottomMenuBar* bar = idleVillage() != nullptr ? BottomMenuBar::GetCurrent() : nullptr;
    engine::MenuItem* item = bar != nullptr ? button(bar) : nullptr;
    return item != nullptr && item->isEnabled() && RouteDriver::isShown(item) ? item : nullptr;
}

// The open shop in that department, once it takes touches.
ShopPopup* openShop(int mode)
{
    auto* shop = topPopupOf<ShopPopup>();
    return shop != nullptr && shop->GetShopMode() == mode && shop->IsInteractive() &&
                   shop->getNumberOfRunningActions() == 0
               ? shop
               : nullptr;
}

// The shop's card of the entity, once shown.
engine::Node* shopCard(int mode, int entityId)
{
    ShopPopup* shop = openShop(mode);
    engine::extension::TableView* table = shop != nullptr ? shop->GetTableView() : nullptr;
    if (table == nullptr || table->getContainer() == nullptr)
        return nullptr;
    for (engine::Node* row : table->getContainer()->getChildren())
        if (auto* cards = dynamic_cast<ShopTableRow*>(row))
            for (engine::Node* card : cards->GetCells())
                if (auto* cell = dynamic_cast<EntityTableCell*>(card);
                    cell != nullptr && cell->GetEntity() != nullptr && cell->GetEntity()->GetId() == entityId)
                    return RouteDriver::isShown(cell) ? cell : nullptr;
    return nullptr;
}

// The coin price button of the shop's panel, once the entity is the one chosen.
engine::Node* shopCoinButton(int mode, int entityId)
{
    ShopPopup* shop = openShop(mode);
    BaseEntity* chosen = shop != nullptr ? shop->GetSelectedItem() : nullptr;
    KVButton* buy = chosen != nullptr && chosen->GetId() == entityId && shop->GetInfoNode() != nullptr
                        ? shop->GetInfoNode()->GetSecondButton()
                        : nullptr;
    return buy != nullptr && buy->isEnabled() && RouteDriver::isShown(buy) ? buy : nullptr;
}

// Where a finger touches a spot of the map: inside its tap rectangle, above its foot.
engine::Vec2 spotPoint(VillageScene* village, const MapSlotDefinition* slot)
{
    return village->mpMapNode->convertToWorldSpace(slot->mPosition + engine::Vec2(0.0f, 30.0f));
}

// The marked spot, other than `except`, nearest the middle of the screen: the one a player
// sees first. Spots are taken in id order, so that a tie goes the same way every run.
MapSlotDefinition* markedSpot(VillageScene* village, const MapSlotDefinition* except)
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 middle(window.width / 2, window.height / 2);
    MapSlotDefinition* nearest = nullptr;
    float best = 0.0f;
    for (const auto& [id, slot] : village->mmSlots)
    {
        if (slot == except || village->mmSpotMarkers.count(slot) == 0)
            continue;
        const float distance = spotPoint(village, slot).distance(middle);
        if (nearest == nullptr || distance < best)
        {
            nearest = slot;
            best = distance;
        }
    }
    return nearest;
}

VillageScene* villageInMode(int mode)
{
    VillageScene* village = villageScene();
    return village != nullptr && village->meCurrentMode == mode && village->mbTouchEnabled ? village : nullptr;
}

// The marked spot's marker in build or swap mode.
engine::Node* spotMarker(int mode)
{
    VillageScene* village = villageInMode(mode);
    // Swap mode previews the moved building on its own spot until another is chosen.
    const bool chosen = village != nullptr && village->mpBuildConfirmSlot != nullptr &&
                        village->mpBuildConfirmSlot != village->mpSlotToSwap;
    MapSlotDefinition* slot = village != nullptr && !chosen ? markedSpot(village, village->mpSlotToSwap) : nullptr;
    return slot != nullptr ? village->mmSpotMarkers.at(slot) : nullptr;
}

void tapMarkedSpot(engine::Node*)
{
    VillageScene* village = villageScene();
    RouteDriver::tapAt(spotPoint(village, markedSpot(village, village->mpSlotToSwap)));
}

// The spot previewed in build or swap mode, tapped again to confirm.
engine::Node* previewedSpot(int mode)
{
    VillageScene* village = villageInMode(mode);
    return village != nullptr && village->mpBuildConfirmSlot != nullptr &&
                   village->mpBuildConfirmSlot != village->mpSlotToSwap && village->mpBuildConfirmSprite != nullptr
               ? village->mpBuildConfirmSprite
               : nullptr;
}

void tapPreviewedSpot(engine::Node*)
{
    VillageScene* village = villageScene();
    RouteDriver::tapAt(spotPoint(village, village->mpBuildConfirmSlot));
}

MapSlotDefinition* bakerySpot()
{
    VillageScene* village = villageScene();
    return village != nullptr ? village->FindSlotWithBuilding(kRouteBakery) : nullptr;
}

// The bakery standing in the idle village.
engine::Node* standingBakery()
{
    MapSlotDefinition* slot = idleVillage() != nullptr ? bakerySpot() : nullptr;
    return slot != nullptr && slot->mpBuildingGraphic != nullptr && RouteDriver::isShown(slot->mpBuildingGraphic)
               ? slot->mpBuildingGraphic
               : nullptr;
}

// The game's timers read this many seconds ahead of the frames' clock, as after a player's wait.
std::int64_t& clockAhead()
{
    static std::int64_t seconds = 0;
    return seconds;
}

void letTimePass(std::int64_t seconds)
{
    clockAhead() += seconds;
    TimeManager::SetClock([] {
        engine::ClockTime now;
        return (engine::Clock::now(&now) ? now.seconds : static_cast<std::int64_t>(std::time(nullptr))) + clockAhead();
    });
}

// The open building menu's button, once its show is over.
engine::Node* buildingMenuButton(KVButton* (VillageBuildingMenu::*button)() const)
{
    VillageScene* village = villageInMode(kVillageModeNormal);
    VillageBuildingMenu* menu = village != nullptr ? village->mpBuildingMenu : nullptr;
    KVButton* found = menu != nullptr && menu->getNumberOfRunningActions() == 0 ? (menu->*button)() : nullptr;
    return found != nullptr && RouteDriver::isShown(found) ? found : nullptr;
}

// The open paint popup, once it takes touches.
PaintPopup* openPaint()
{
    auto* paint = topPopupOf<PaintPopup>();
    return paint != nullptr && paint->getNumberOfRunningActions() == 0 ? paint : nullptr;
}

// The first colour of the paint popup's table that the building does not wear yet.
engine::Node* unworn(engine::extension::TableView* (PaintPopup::*table)() const)
{
    PaintPopup* paint = openPaint();
    engine::extension::TableView* colours = paint != nullptr ? (paint->*table)() : nullptr;
    if (colours == nullptr || colours->getContainer() == nullptr)
        return nullptr;
    std::vector<engine::Node*> rows(colours->getContainer()->getChildren().begin(),
                                    colours->getContainer()->getChildren().end());
    // The table's rows in the order they show, top first.
    std::sort(rows.begin(), rows.end(), [](engine::Node* a, engine::Node* b) { return a->getPositionY() > b->getPositionY(); });
    for (engine::Node* row : rows)
        for (engine::Node* child : row->getChildren())
            if (auto* cell = dynamic_cast<ColorTableCell*>(child); cell != nullptr && RouteDriver::isShown(cell) &&
                                                                  cell->GetSelectionBorder() != nullptr &&
                                                                  !cell->GetSelectionBorder()->isVisible() &&
                                                                  (cell->GetAddButton() == nullptr ||
                                                                   !cell->GetAddButton()->isVisible()))
                return cell->GetTile() != nullptr ? static_cast<engine::Node*>(cell->GetTile()) : cell;
    return nullptr;
}

// The in-app shop, once it takes touches.
InAppsPopup* openStore()
{
    auto* store = topPopupOf<InAppsPopup>();
    return store != nullptr && store->getNumberOfRunningActions() == 0 && store->GetTabContent() != nullptr ? store
                                                                                                            : nullptr;
}

engine::Node* storeTab(int category)
{
    InAppsPopup* store = openStore();
    if (store == nullptr || store->GetCurrentTab() == category)
        return nullptr;
    for (PopupTab* tab : store->GetTabs())
        if (tab != nullptr && tab->miIndex == category && RouteDriver::isShown(tab))
            return tab;
    return nullptr;
}

engine::Node* storePriceButton(int category, int offerId)
{
    InAppsPopup* store = openStore();
    InAppsTab* tab = store != nullptr && store->GetCurrentTab() == category ? store->GetTabContent() : nullptr;
    if (tab == nullptr)
        return nullptr;
    for (InAppDefinition* offer : tab->GetOffers())
        if (offer != nullptr && offer->GetId() == offerId)
        {
            InAppTableCell* cell = tab->FindCell(offer);
            engine::Node* price = cell != nullptr ? cell->GetPriceButton() : nullptr;
            return price != nullptr && RouteDriver::isShown(price) ? price : nullptr;
        }
    return nullptr;
}

int& runesAtPurchase()
{
    static int runes = 0;
    return runes;
}

std::string runesNote()
{
    const Profile* profile = Profile::GetInstance();
    return "runes " + std::to_string(profile != nullptr ? profile->GetCurrencyAmount(kCurrencyRunes) : -1);
}

// A popup over the village: the village's screen waivers, and the close button on its corner.
// The chores of village 1 after its three boards.
std::vector<Step> villageChores()
{
    std::vector<Step> steps = {
        step("village, the shop's buildings",
                       [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetBuildingsButton(); }); }),
        waiving(step("shop, the bakery", [] { return shopCard(kShopModeBuildings, kRouteBakery); }),
                "contrast", "the top bar's white experience counter on its light fill; the first card's missing level "
                            "in the panel's red"),
        step("shop, the bakery for coins", [] { return shopCoinButton(kShopModeBuildings, kRouteBakery); }),
        step("build mode, a spot for the bakery", [] { return spotMarker(kVillageModeBuild); }, tapMarkedSpot),
        step("build mode, the bakery previewed: build it", [] { return previewedSpot(kVillageModeBuild); },
                       tapPreviewedSpot),
        // The bakery is the story's goal: its reward lifts the player a level.
        levelUpContinue("the bakery's goal done, level up, continue"),
        // Its first bake takes an hour: the player comes back after it.
        step("the bakery stands; an hour passes", [] { return standingBakery(); },
                       [](engine::Node*) { letTimePass(3600); }),
        waiving(step("the bakery's bonus is ready, collected",
                       [] {
                           engine::Node* bakery = standingBakery();
                           engine::Node* indicator = bakery != nullptr ? bakery->getChildByTag(kRouteBonusIndicator) : nullptr;
                           return indicator != nullptr && RouteDriver::isShown(indicator) ? bakery : nullptr;
                       }),
                "overlap", "the building's experience drops float up past its bonus drops bouncing on the map: all move"),
        villageStep("the bakery's bonus, gathered"),
    };
    steps.back().find = []() -> engine::Node* {
        VillageScene* village = idleVillage();
        return village != nullptr && village->msBonusDrops.empty() ? village : nullptr;
    };
    append(steps, {
        step("the bakery's menu", [] { return standingBakery(); }),
        step("the bakery's menu, paint", [] { return buildingMenuButton(&VillageBuildingMenu::GetPaintButton); }),
        step("paint, a roof colour", [] { return unworn(&PaintPopup::GetRoofTable); }),
        step("paint, pay",
                     [] {
                         PaintPopup* paint = openPaint();
                         KVButton* pay = paint != nullptr ? paint->GetPaintButton() : nullptr;
                         return pay != nullptr && pay->isEnabled() && RouteDriver::isShown(pay) ? pay : nullptr;
                     }),
        step("the painted bakery's menu", [] { return standingBakery(); }),
        step("the bakery's menu, swap", [] { return buildingMenuButton(&VillageBuildingMenu::GetSwapButton); }),
        step("swap mode, a building to swap with", [] { return spotMarker(kVillageModeSwap); }, tapMarkedSpot),
        step("swap mode, previewed: swap them", [] { return previewedSpot(kVillageModeSwap); }, tapPreviewedSpot),
        villageStep("the bakery swapped"),
        step("village, the shop's workers",
                       [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetWorkersButton(); }); }),
        step("shop, a baker", [] { return shopCard(kShopModeWorkers, kRouteBaker); }),
        step("shop, the baker for coins", [] { return shopCoinButton(kShopModeWorkers, kRouteBaker); }),
        villageStep("the baker hired"),
        step("village, the in-app shop",
                       [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetStoreButton(); }); }),
        step("in-app shop, the runes", [] { return storeTab(1); }),
        waiving(step("in-app shop, the small runes pack",
                                    [] { return storePriceButton(1, kRouteRunesPack); }),
                "overlap", "the discounted offer strikes its old price through on purpose"),
        // The local store grants the pack and thanks the player over the book.
        step("in-app shop, thanks, OK",
                            [] {
                                auto* thanks = topPopupOf<ConfirmationPopup>();
                                KVButton* ok = thanks != nullptr && thanks->GetPopupType() == 21 &&
                                                       thanks->getNumberOfRunningActions() == 0
                                                   ? thanks->GetYesButton()
                                                   : nullptr;
                                return ok != nullptr && RouteDriver::isShown(ok) ? ok : nullptr;
                            }),
        waiving(step("in-app shop, bought",
                     []() -> engine::Node* {
                         InAppsPopup* store = openStore();
                         const Profile* profile = Profile::GetInstance();
                         return store != nullptr && profile != nullptr &&
                                        profile->GetCurrencyAmount(kCurrencyRunes) != runesAtPurchase()
                                    ? firstButtonIn(store)
                                    : nullptr;
                     }),
                "overlap", "the discounted offer strikes its old price through on purpose"),
        villageStep("village after the in-app shop"),
    });
    Step& pack = steps[steps.size() - 4];
    pack.note = runesNote;
    pack.act = [](engine::Node* price) {
        runesAtPurchase() = Profile::GetInstance()->GetCurrencyAmount(kCurrencyRunes);
        RouteDriver::tap(price);
    };
    steps[steps.size() - 2].note = runesNote;
    return steps;
}

// ---- The sorceress's rewarded video ----

constexpr int kRouteSorceress = 170;
constexpr int kRouteAdMarker = 160;

// The sorceress's hut, while the village takes touches.
engine::Node* sorceressHut()
{
    VillageScene* village = idleVillage();
    MapSlotDefinition* slot = village != nullptr ? village->FindSlotWithBuilding(kRouteSorceress) : nullptr;
    engine::Node* hut = slot != nullptr ? slot->mpBuildingGraphic : nullptr;
    return hut != nullptr && RouteDriver::isShown(hut) ? hut : nullptr;
}

// The video as the local ad service plays it over the running scene.
engine::Node* playingVideo()
{
    LocalAdService* ads = LocalAdService::existingInstance();
    engine::Node* video = ads != nullptr ? ads->getPlaceholder() : nullptr;
    return video != nullptr && RouteDriver::isShown(video) ? video : nullptr;
}

std::string videosNote()
{
    const Profile* profile = Profile::GetInstance();
    return profile == nullptr ? std::string("no profile")
                              : "videos " + std::to_string(profile->WatchedRewardAds) + ", runes " +
                                    std::to_string(profile->GetCurrencyAmount(kCurrencyRunes));
}

// The sorceress's hut bought for runes and built; it offers a video once one has loaded; the video
// plays and a tap meanwhile goes to it, not to the hut; its reward comes with the sorceress's
// dialog and drops by the hut.
std::vector<Step> sorceressVideo()
{
    std::vector<Step> steps = {
        step("village, the shop's buildings again",
             [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetBuildingsButton(); }); }),
        waiving(step("shop, the sorceress's hut", [] { return shopCard(kShopModeBuildings, kRouteSorceress); }),
                "contrast", "the level the manor, the first card, still needs is written in the panel's red"),
        step("shop, the hut for runes", [] { return shopCoinButton(kShopModeBuildings, kRouteSorceress); }),
        step("build mode, a spot for the hut", [] { return spotMarker(kVillageModeBuild); }, tapMarkedSpot),
        step("build mode, the hut previewed: build it", [] { return previewedSpot(kVillageModeBuild); }, tapPreviewedSpot),
        step("village, the sorceress offers a video",
             [] {
                 engine::Node* hut = sorceressHut();
                 engine::Node* marker = hut != nullptr ? hut->getChildByTag(kRouteAdMarker) : nullptr;
                 return marker != nullptr && RouteDriver::isShown(marker) ? hut : nullptr;
             }),
        step("the video plays; the hut tapped again",
             [] { return playingVideo(); },
             [](engine::Node*) {
                 auto* village = dynamic_cast<VillageScene*>(RouteDriver::runningScene());
                 MapSlotDefinition* slot = village != nullptr ? village->FindSlotWithBuilding(kRouteSorceress) : nullptr;
                 if (slot != nullptr && slot->mpBuildingGraphic != nullptr)
                     RouteDriver::tap(slot->mpBuildingGraphic);
             }),
        readDialog("the sorceress's reward, read to its end"),
        villageStep("the sorceress's runes, gathered"),
    };
    steps.back().find = []() -> engine::Node* {
        VillageScene* village = idleVillage();
        return village != nullptr && village->msBonusDrops.empty() && playingVideo() == nullptr ? village : nullptr;
    };
    for (Step& made : steps)
        made.note = videosNote;
    return steps;
}

// ---- A second farm visit, left in the middle and resumed after a restart ----

// The board as the player sees it: its moves left and its pieces column by column.
std::string boardNote()
{
    auto* scene = dynamic_cast<BoardScene*>(RouteDriver::runningScene());
    Board* board = scene != nullptr ? scene->GetBoard() : nullptr;
    if (board == nullptr)
        return "no board";
    std::string note = "moves " + std::to_string(scene->GetTimeFlowBar() != nullptr ? scene->GetTimeFlowBar()->GetMovesLeft() : -1) +
                       ", pieces";
    for (int column = 0; column < board->GetColumnsCount(); ++column)
    {
        note += ' ';
        for (int row = 0; row < board->GetRowsCount(); ++row)
        {
            const Puzzle* piece = board->GetPuzzle(column, row);
            note += (row > 0 ? "," : "") + std::to_string(piece != nullptr ? piece->GetPuzzleId() : -1);
        }
    }
    return note;
}

constexpr int kRouteWheat = 1;
constexpr int kRouteBread = 21;

// The active piece of the wheat's group, which the farm board grows.
std::string wheatGroupNote()
{
    const Config* config = Config::GetInstance();
    const PuzzleGroup* group = config != nullptr ? config->GetPuzzleGroupOfPuzzle(kRouteWheat) : nullptr;
    return "wheat's group grows " + std::to_string(group != nullptr ? group->GetActivePuzzleId() : -1);
}

// The farm entry's piece button of the wheat's group, once it opens a choice.
engine::Node* wheatChoiceButton()
{
    auto* entry = topPopupOf<EnterFieldPopup>();
    if (entry == nullptr || entry->getNumberOfRunningActions() != 0)
        return nullptr;
    for (engine::Menu* row : entry->GetRowMenus())
        for (engine::Node* child : row->getChildren())
            if (auto* button = dynamic_cast<engine::MenuItemSprite*>(child);
                button != nullptr && button->getName() == std::to_string(kRouteWheat))
                return button->isEnabled() && row->isEnabled() && RouteDriver::isShown(button) ? button : nullptr;
    return nullptr;
}

// The bread's button in the open piece choice.
engine::Node* breadChoice()
{
    auto* choice = topPopupOf<ChoosePuzzlePopup>();
    if (choice == nullptr || choice->getNumberOfRunningActions() != 0)
        return nullptr;
    const std::vector<PuzzleDefinition*>& pieces = choice->GetPuzzles();
    const std::vector<engine::MenuItemSprite*>& buttons = choice->GetButtons();
    for (std::size_t i = 0; i < pieces.size() && i < buttons.size(); ++i)
        if (pieces[i] != nullptr && pieces[i]->miID == kRouteBread)
            return buttons[i] != nullptr && buttons[i]->isEnabled() && RouteDriver::isShown(buttons[i]) ? buttons[i] : nullptr;
    return nullptr;
}

// The bakery brought bread to the farm: the wheat's button opens the choice, and the bread is taken.
std::vector<Step> farmPieceChoice()
{
    std::vector<Step> steps = {
        step("farm entry again, the wheat's pieces", wheatChoiceButton),
        step("piece choice, the bread", breadChoice),
    };
    for (Step& made : steps)
        made.note = wheatGroupNote;
    return steps;
}

// The farm again: the bread chosen for the wheat, two chains, and there the first start ends.
std::vector<Step> farmLeftMidway()
{
    std::vector<Step> steps = {
        step("farm entrance again", [] { return entranceIcon(77); }),
    };
    append(steps, farmPieceChoice());
    append(steps, {
        step("farm entry again, enter",
                     [] {
                         auto* entry = topPopupOf<EnterFieldPopup>();
                         KVButton* enter = entry != nullptr && entry->getNumberOfRunningActions() == 0 ? entry->GetMoneyButton()
                                                                                                       : nullptr;
                         return enter != nullptr && enter->isEnabled() && RouteDriver::isShown(enter) ? enter : nullptr;
                     }),
        boardOnce("farm board again, a chain"),
        // The chain's gathered pieces fly over the panel's hint on their way to its counter.
        waiving(boardOnce("farm board again, a second chain"), "overlap: VillageInventoryInfoNode",
                "the chain's gathered pieces fly across the panel's hint to their counter"),
    });
    steps[3].note = wheatGroupNote;
    // The board as it stands when the player closes the game.
    Step left = step("farm board again, left here", [] { return waitingBoard(); }, nothing, 1800);
    left.note = boardNote;
    steps.push_back(left);
    return steps;
}

// The second start: the options changed at the menu, then the farm board as it was left, played to its end.
std::vector<Step> farmResumed()
{
    std::vector<Step> steps = {
        step("main menu again, options",
             [] {
                 MainMenuScene* menu = menuScene();
                 engine::Node* start = startItem();
                 engine::MenuItemLabel* options = start != nullptr ? menu->GetOptionsItem() : nullptr;
                 return options != nullptr && options->isEnabled() ? options : nullptr;
             }),
        step("options, the music off",
                     [] {
                         auto* options = topPopupOf<OptionsPopup>();
                         KVButton* music = options != nullptr && options->getNumberOfRunningActions() == 0
                                               ? options->GetMusicButton()
                                               : nullptr;
                         return music != nullptr && RouteDriver::isShown(music) ? music : nullptr;
                     }),
        step("options, closed",
                     [] {
                         // The close button is the first item of the popup's menu.
                         auto* options = topPopupOf<OptionsPopup>();
                         return options != nullptr && options->getNumberOfRunningActions() == 0
                                    ? firstEnabledItem(options->GetPopupMenu())
                                    : nullptr;
                     }),
        step("main menu again, play", [] { return startItem(); }),
    };
    steps[1].note = [] {
        const Settings* settings = Settings::GetInstance();
        return settings != nullptr ? "music " + std::to_string(settings->mfMusicLevel) : std::string("no settings");
    };
    steps[2].note = steps[1].note;
    Step resumed = step("farm board resumed as it was left", [] { return waitingBoard(); }, nothing, 1800);
    resumed.note = boardNote;
    steps.push_back(resumed);
    steps.push_back(boardPlay("farm board resumed, chains until it ends"));
    steps.push_back(step("farm board resumed, finished, back", [] {
        return topPopupOf<BoardFinishedPopup>() ? topPopupOf<BoardFinishedPopup>()->GetSkipButton() : nullptr;
    }));
    return steps;
}

// ---- The road from the first village to the second ----

KingdomScene* kingdomScene()
{
    auto* kingdom = dynamic_cast<KingdomScene*>(RouteDriver::runningScene());
    return kingdom != nullptr && !kingdom->HasOpenPopups() ? kingdom : nullptr;
}

LandLayer* landLayer()
{
    KingdomScene* kingdom = kingdomScene();
    return kingdom != nullptr ? kingdom->GetLandLayer() : nullptr;
}

LandSave* landSave()
{
    LandLayer* map = landLayer();
    return map != nullptr ? map->mpLandSave : nullptr;
}

// The first button under a node, depth first.
KVButton* firstButtonIn(engine::Node* node)
{
    if (node == nullptr)
        return nullptr;
    for (engine::Node* child : node->getChildren())
    {
        if (auto* button = dynamic_cast<KVButton*>(child); button != nullptr && button->isVisible())
            return button;
        if (KVButton* inner = firstButtonIn(child))
            return inner;
    }
    return nullptr;
}

// The first shown node under `node` (or itself) that covers some of the screen.
engine::Node* firstSized(engine::Node* node)
{
    if (node == nullptr || !node->isVisible())
        return nullptr;
    if (node->getContentSize().width > 1.0f && node->getContentSize().height > 1.0f)
        return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* sized = firstSized(child))
            return sized;
    return nullptr;
}

// The dialog banner on the screen, once it has come to rest: its speech bubble.
engine::Node* shownDialog()
{
    PNManager* banners = PNManager::GetInstance();
    auto* dialog = banners != nullptr ? dynamic_cast<DialogNotification*>(banners->GetCurrentNotification()) : nullptr;
    return dialog != nullptr && RouteDriver::isShown(dialog) ? firstSized(dialog) : nullptr;
}

// The map's kingdom scene: its name's ribbon bobs on the screen's lower edge.
Step onMap(Step made)
{
    made.waived["cut: KingdomLabel"] = "the kingdom's name bobs with its ribbon, whose full height is the text's box, "
                                       "a few points past the screen's lower edge";
    return made;
}

// The steps of `made` up to and with the one named `last`.
std::vector<Step> upTo(std::vector<Step> made, const std::string& last)
{
    for (std::size_t i = 0; i < made.size(); ++i)
        if (made[i].name == last)
        {
            made.resize(i + 1);
            return made;
        }
    ADD_FAILURE() << "no step named " << last;
    return made;
}

// ---- The first village's save, as its play-through leaves the player on the kingdom map ----

int experience();
int runes();
std::string experienceNote();

// Where the save's files of the first village's end are kept for the routes that start there.
const char* const kFirstVillageSave = KV2_SOURCE_DIR "/tests/projects/proj.linux/route/first-village-save";

// The folder a start's save is kept in or checked against; the child of a start inherits it.
std::string& firstVillageStage()
{
    static std::string folder;
    return folder;
}

// The save's files in a data folder: the archive, its backups, the cache and the settings.
std::vector<std::string> saveFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* directory = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(directory))
        {
            const std::string name = entry->d_name;
            if (name.find(".mrwsave") != std::string::npos && name.rfind("mrwtmp", 0) != 0)
                names.push_back(name);
        }
        ::closedir(directory);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool copyWhole(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return in.good() && out.good();
}

// What a start from the first village's end relies on, without the profile's fingerprint or
// times: the currencies, the villages, the map's spots and caravan, the quests and the stock.
// The experience is left out too: a start repairs the bar the end of a village drained, and its
// total grows by the level's threshold (the steps' notes show it).
std::string kingdomKept()
{
    std::ostringstream kept;
    Profile* profile = Profile::GetInstance();
    kept << "level " << profile->GetLevel() << ", coins " << profile->GetCurrencyAmount(kCurrencyCoins) << ", runes "
         << profile->GetCurrencyAmount(kCurrencyRunes) << ", influence "
         << profile->GetCurrencyAmount(kCurrencyInfluence) << '\n';
    kept << "villages";
    for (int village = 1; village <= 3; ++village)
        kept << ' ' << village << ':' << profile->GetVillageStatus(village);
    kept << ", current " << profile->CurrentVillage << '\n';
    if (LandSave* land = landSave())
    {
        kept << "land spots";
        for (const auto& [spot, state] : land->mmSpotsStates)
            kept << ' ' << spot << ':' << state;
        kept << ", caravan to " << land->miTravellingToSpot << '\n';
    }
    if (ChallengeManager* challenges = ChallengeManager::GetInstance())
        for (int category = 0; category < 8; ++category)
            for (int village = 1; village <= 2; ++village)
                if (const std::vector<ChallengeDefinition*>* list = challenges->GetChallengeList(category, village);
                    list != nullptr && !list->empty())
                {
                    kept << "quests of kind " << category << " in village " << village << ':';
                    for (const ChallengeDefinition* quest : *list)
                        kept << ' ' << quest->GetId() << '/' << challenges->GetChallengeProgress(quest->GetId());
                    kept << '\n';
                }
    for (int id = 1; id <= 2; ++id)
        if (VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(id))
        {
            kept << "village " << id << " stock";
            for (const auto& [resource, quantity] : village->GetResources())
                kept << ' ' << resource << ':' << quantity;
            kept << '\n';
        }
    return kept.str();
}

// Where a play-through stands still (`find`): the save's files the game wrote on the way are
// kept into the folder `stage` names (`keep`), or what a start from them loaded is written there.
Step savedWhere(std::string name, std::function<engine::Node*()> find, std::string& (*stage)(), bool keep,
                std::string (*kept)())
{
    return step(std::move(name), std::move(find),
                [stage, keep, kept](engine::Node*) {
                    const std::string& folder = stage();
                    if (!keep)
                    {
                        std::ofstream(folder + "/loaded.txt") << kept();
                        return;
                    }
                    CloudSaveManager* saves = CloudSaveManager::GetInstance();
                    saves->finishBackgroundWrites();
                    ::mkdir(folder.c_str(), 0755);
                    for (const std::string& name : saveFilesIn(saves->getDocumentsPath()))
                        copyWhole(saves->getDocumentsPath() + name, folder + "/" + name);
                    std::ofstream(folder + "/kept.txt") << kept();
                    engine::ClockTime now;
                    engine::Clock::now(&now);
                    std::ofstream(folder + "/clock.txt") << now.seconds << '\n';
                },
                1800);
}

// The kingdom map standing idle, with its save kept or loaded as `savedWhere` does.
Step mapWithASave(std::string name, std::string& (*stage)(), bool keep, std::string (*kept)())
{
    return onMap(savedWhere(std::move(name), [] { return static_cast<engine::Node*>(kingdomScene()); }, stage, keep,
                            kept));
}

Step firstVillageOnTheMap(bool keep)
{
    Step made = mapWithASave(keep ? "kingdom after village 1, its save kept" : "kingdom after village 1, from its save",
                             firstVillageStage, keep, kingdomKept);
    made.note = [] { return experienceNote(); };
    return made;
}

// A returning player's start on the save the first village's play-through kept.
std::vector<Step> firstVillageResumed()
{
    return {step("main menu again, play", [] { return startItem(); }), firstVillageOnTheMap(false)};
}

// From the kingdom map after village 1 to the castle built for the caravan's way.
std::vector<Step> kingdomRoad()
{
    std::vector<Step> steps;
    // The kingdom's first lesson greets the player with a dialog, read to its end.
    Step welcome = onMap(step("kingdom, the lesson's dialog, read to its end", [] { return shownDialog(); }, {}, 1800));
    welcome.until = [] { return shownDialog() == nullptr; };
    welcome.maxActions = 10;
    steps.push_back(welcome);
    steps.push_back(onMap(step("kingdom, the spot of village 2",
                               [] {
                                   LandLayer* map = landLayer();
                                   return map != nullptr && map->getSpotState(2) == LandSpotState::Open &&
                                                  map->mSpots.count(2) > 0
                                              ? static_cast<engine::Node*>(map->mSpots.at(2))
                                              : nullptr;
                               },
                               {}, 1800)));
    // The first bubble on the map brings the spot lesson's dialog, read before the bubble's button.
    Step spotLesson = onMap(step("the spot lesson's dialog, read to its end", [] { return shownDialog(); }));
    spotLesson.until = [] { return shownDialog() == nullptr; };
    spotLesson.maxActions = 10;
    steps.push_back(spotLesson);
    steps.push_back(onMap(step("the spot's bubble, send the caravan", [] {
        LandLayer* map = landLayer();
        return map != nullptr && map->mpSpoilerBubble != nullptr ? firstButtonIn(map->mpSpoilerBubble) : nullptr;
    })));
    steps.push_back(onMap(step(
        "the caravan waits at obstacle 2 for a castle",
        [] {
            LandLayer* map = landLayer();
            LandSave* land = landSave();
            return map != nullptr && land != nullptr && map->mpCaravan != nullptr && land->miTravellingToSpot == 2 &&
                           map->mpCaravan->miState == kPathCaravanArrived
                       ? static_cast<engine::Node*>(map->mpCaravan)
                       : nullptr;
        },
        nothing)));
    // The castle lesson opens the bottom bar's castle button and points at it; the shop opens on
    // the castle it suggests.
    Step castleLesson = onMap(step("the castle lesson's dialog, read to its end", [] { return shownDialog(); }));
    castleLesson.until = [] { return shownDialog() == nullptr; };
    castleLesson.maxActions = 10;
    steps.push_back(castleLesson);
    steps.push_back(onMap(step("the bottom bar's castle button", [] {
        BottomMenuBar* bar = kingdomScene() != nullptr ? BottomMenuBar::GetCurrent() : nullptr;
        engine::MenuItem* button = bar != nullptr ? bar->GetCastleButton() : nullptr;
        return button != nullptr && button->isEnabled() && RouteDriver::isShown(button) ? button : nullptr;
    })));
    steps.push_back(onMap(step("the castle shop, buy the castle", [] {
        auto* shop = topPopupOf<ShopPopup>();
        auto* castle = shop != nullptr ? dynamic_cast<CastleEntityDefinition*>(shop->GetSelectedItem()) : nullptr;
        // The castle panel's price button buys it.
        KVButton* buy = castle != nullptr && castle->GetId() == 1 && shop->GetInfoNode() != nullptr
                            ? shop->GetInfoNode()->GetSecondButton()
                            : nullptr;
        return buy != nullptr && buy->isEnabled() && RouteDriver::isShown(buy) ? buy : nullptr;
    })));
    auto castleSpot = [](engine::Node*) {
        LandLayer* map = landLayer();
        const LandDecorSpot* spot = map->mDecorSpots.at(1);
        RouteDriver::tapAt(map->mpMapRoot->convertToWorldSpace(spot->mPosition + engine::Vec2(0, 30)));
    };
    steps.push_back(onMap(step("build mode, the castle's spot",
                               [] {
                                   LandLayer* map = landLayer();
                                   return map != nullptr && map->miTouchMode == 1 && !map->mDecorSpotMarkers.empty()
                                              ? map->mDecorSpotMarkers.begin()->second
                                              : nullptr;
                               },
                               castleSpot)));
    steps.push_back(onMap(step("build mode, the castle previewed: build it",
                               [] {
                                   LandLayer* map = landLayer();
                                   return map != nullptr && map->mpPreviewedDecorSpot != nullptr
                                              ? static_cast<engine::Node*>(map->mpDecorPreview)
                                              : nullptr;
                               },
                               castleSpot)));
    steps.push_back(onMap(step("the castle stands", [] {
        LandLayer* map = landLayer();
        return map != nullptr && map->miTouchMode == 0 && map->mbTouchEnabled && map->findCastleGraphic() != nullptr
                   ? static_cast<engine::Node*>(map->findCastleGraphic())
                   : nullptr;
    }, nothing)));
    return steps;
}

std::vector<Step> roadFirstStart()
{
    std::vector<Step> steps = firstVillageResumed();
    append(steps, kingdomRoad());
    return steps;
}

// The map's picture shared from the bottom bar: the consent, a network, the message that it went.
std::vector<Step> shareFromTheMap()
{
    const auto shareButton = [] {
        BottomMenuBar* bar = kingdomScene() != nullptr ? BottomMenuBar::GetCurrent() : nullptr;
        engine::MenuItem* button = bar != nullptr ? bar->GetShareButton() : nullptr;
        return button != nullptr && button->isEnabled() && RouteDriver::isShown(button) ? button : nullptr;
    };
    return {
        onMap(step("kingdom, the share button", shareButton, {}, 1800)),
        onMap(step("the consent to share, yes",
                           [] {
                               auto* consent = topPopupOf<ConfirmationPopup>();
                               return consent != nullptr && consent->GetPopupType() == 44 ? consent->GetYesButton()
                                                                                          : nullptr;
                           })),
        onMap(step("the share popup, the short-message network",
                           [] {
                               auto* share = topPopupOf<SharePopup>();
                               return share != nullptr && share->GetServiceButtons().size() >= 2
                                          ? share->GetServiceButtons()[1]
                                          : nullptr;
                           })),
        onMap(step("shared, OK",
                           [] {
                               auto* message = topPopupOf<ConfirmationPopup>();
                               return message != nullptr && message->GetPopupType() == 20 ? message->GetYesButton()
                                                                                          : nullptr;
                           })),
        onMap(step("kingdom after the share", [] { return landLayer(); }, nothing)),
    };
}

// The first village closed as the road's start closes it; on the kingdom map the player shares the
// map's picture through the short-message network and is told it went.
std::vector<Step> shareStart()
{
    std::vector<Step> steps = upTo(roadFirstStart(), "kingdom, the lesson's dialog, read to its end");
    append(steps, shareFromTheMap());
    return steps;
}

std::vector<Step> roadSecondStart()
{
    std::vector<Step> steps;
    steps.push_back(step("main menu again, play", [] { return startItem(); }));
    // The castle lets the caravan past: its arrival at the obstacle is played again.
    steps.push_back(onMap(step("kingdom again, the obstacle's dialog", [] { return shownDialog(); })));
    Step dialogs = onMap(step("the dialog, read to its end", [] { return shownDialog(); }));
    dialogs.until = [] { return shownDialog() == nullptr; };
    dialogs.maxActions = 10;
    steps.push_back(dialogs);
    steps.push_back(onMap(step("the caravan's popup, pay to pass",
                               [] {
                                   auto* popup = dynamic_cast<CaravanPopup*>(RouteDriver::topPopup());
                                   return popup != nullptr ? popup->GetSkipButton() : nullptr;
                               })));
    // The challenge done, its banner goes and the caravan walks on to the spot, where it asks
    // for the village's name.
    steps.push_back(onMap(step("village 2's spot reached, its name",
                               [] {
                                   auto* popup = topPopupOf<EnterVillageNamePopup>();
                                   return popup != nullptr ? popup->GetContinueButton() : nullptr;
                               },
                               {}, 3600)));
    // Entered: its welcome and an offer may open over it at once.
    steps.push_back(waiving(villageStep("village 2, entered"), "overlap: SpecialOfferPopup",
                            "the offer strikes its old price through on purpose"));
    steps.back().find = []() -> engine::Node* {
        auto* village = dynamic_cast<VillageScene*>(RouteDriver::runningScene());
        return village != nullptr && village->GetVillageDefinition() != nullptr &&
                       village->GetVillageDefinition()->GetId() == 2
                   ? village
                   : nullptr;
    };
    return steps;
}

// The road in one start: the castle bought in the shop and built, its taxes collected (which asks
// for a rating), and the caravan let past the obstacle on to village 2.
std::vector<Step> castleOnward()
{
    std::vector<Step> steps;
    steps.push_back(onMap(step("the castle's taxes collected, the rating popup closed",
                                       [] {
                                           auto* rating = topPopupOf<RateGamePopup>();
                                           return rating != nullptr ? firstEnabledItem(rating->GetMenu()) : nullptr;
                                       })));
    std::vector<Step> journey = roadSecondStart();
    journey[1].name = "the obstacle's dialog";
    for (std::size_t i = 1; i < journey.size(); ++i)
        steps.push_back(std::move(journey[i]));
    return steps;
}

std::vector<Step> castleStart()
{
    std::vector<Step> steps = roadFirstStart();
    append(steps, castleOnward());
    return steps;
}


// ---- The first village played through as a player plays it, on to the second ----

constexpr int kRouteManor = 68;


// A building bought in the shop for coins and built on the spot the player sees first.
std::vector<Step> buildForCoins(const std::string& what, int entityId)
{
    return {
        step("village, the shop's buildings for the " + what,
             [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetBuildingsButton(); }); }),
        waiving(step("shop, the " + what, [entityId] { return shopCard(kShopModeBuildings, entityId); }),
                "contrast", "the top bar's white experience counter on its light fill; a card's missing level in the "
                            "panel's red"),
        step("shop, the " + what + " for coins", [entityId] { return shopCoinButton(kShopModeBuildings, entityId); }),
        step("build mode, a spot for the " + what, [] { return spotMarker(kVillageModeBuild); }, tapMarkedSpot),
        step("build mode, the " + what + " previewed: build it", [] { return previewedSpot(kVillageModeBuild); },
             tapPreviewedSpot),
    };
}

// The village's story goals as the book keeps them: each one's count of its goal.
std::string storyNote(int villageId = 1)
{
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (challenges == nullptr)
        return "no challenges";
    const std::vector<ChallengeDefinition*>* goals = challenges->GetChallengeList(kChallengeCategoryStory, villageId);
    std::string note = "story";
    for (const ChallengeDefinition* goal : goals != nullptr ? *goals : std::vector<ChallengeDefinition*>())
        note += " " + std::to_string(goal->miId) + ":" + std::to_string(goal->miProgress) + "/" +
                std::to_string(goal->miTargetAmount) + (goal->mbCompleted ? " done" : "");
    return note;
}

// The caravan of the idle village, waiting for the player's tap once the village's story is done.
engine::Node* waitingCaravan()
{
    VillageScene* village = idleVillage();
    return village != nullptr && village->mpCaravan != nullptr && RouteDriver::isShown(village->mpCaravan)
               ? static_cast<engine::Node*>(village->mpCaravan)
               : nullptr;
}

// A button of the end-of-village popup, once its show is over and it takes touches.
engine::Node* endOfVillageButton(KVButton* (EndOfVillagePopup::*button)() const)
{
    auto* popup = topPopupOf<EndOfVillagePopup>();
    KVButton* pressed = popup != nullptr && popup->GetMenu() != nullptr && popup->GetMenu()->isEnabled() &&
                                popup->getNumberOfRunningActions() == 0
                            ? (popup->*button)()
                            : nullptr;
    return pressed != nullptr && pressed->isEnabled() && RouteDriver::isShown(pressed) ? pressed : nullptr;
}

int experience();

// The player's experience, which the state line leaves out: what each board brought.
std::string experienceNote()
{
    return "experience " + std::to_string(experience());
}

// The board-finished popup as the player reads it: a second and a half after it came, once its
// show is over and the last chain's pieces have landed.
bool boardFinishedSettled()
{
    static int since = -1;
    if (topPopupOf<BoardFinishedPopup>() == nullptr)
    {
        since = -1;
        return false;
    }
    if (since < 0)
        since = sRouteFrame;
    return sRouteFrame - since >= 90;
}

Step boardPlayedThrough(std::string name)
{
    Step made = boardPlay(std::move(name));
    made.until = boardFinishedSettled;
    made.note = experienceNote;
    return made;
}

Step boardFinishedBack(std::string name)
{
    return step(std::move(name),
                [] { return topPopupOf<BoardFinishedPopup>() ? topPopupOf<BoardFinishedPopup>()->GetSkipButton() : nullptr; });
}

// What comes over the village after a board or a building: the level-up popup's continue, the
// offers a new level puts on sale, a lesson's dialog line.
engine::Node* overTheVillage()
{
    if (engine::Node* dialog = shownDialog())
        return dialog;
    if (LevelUpPopup* levelUp = topPopupOf<LevelUpPopup>())
        return levelUp->GetMenu() != nullptr && levelUp->GetMenu()->isEnabled() && levelUp->GetContinueButton() != nullptr &&
                       levelUp->GetContinueButton()->isEnabled()
                   ? levelUp->GetContinueButton()
                   : nullptr;
    return idleOfferButton();
}

// The village taking touches again once what came over it is read and closed, with what the
// player has gathered and the story's goals. Which board's experience reaches a level depends
// on the pieces each board drew.
Step idleVillageStep(std::string name, int villageId = 1)
{
    Step made = step(std::move(name),
                     []() -> engine::Node* {
                         if (engine::Node* over = overTheVillage())
                             return over;
                         return idleVillage();
                     },
                     [](engine::Node* node) {
                         if (dynamic_cast<VillageScene*>(node) == nullptr)
                             RouteDriver::tap(node);
                     },
                     3600);
    made.until = [] { return overTheVillage() == nullptr && idleVillage() != nullptr; };
    made.maxActions = 10;
    made.note = [villageId] { return experienceNote() + ", " + storyNote(villageId); };
    made.waived["overlap: SpecialOfferPopup"] = "the offer strikes its old price through on purpose";
    return made;
}

// The farm once more, entered for its price and played to its end.
std::vector<Step> farmOnceMore(const std::string& which)
{
    return {
        step(which + " farm, its entrance", [] { return entranceIcon(77); }),
        step(which + " farm, enter",
             [] {
                 auto* entry = topPopupOf<EnterFieldPopup>();
                 KVButton* enter = entry != nullptr && entry->getNumberOfRunningActions() == 0 ? entry->GetMoneyButton()
                                                                                               : nullptr;
                 return enter != nullptr && enter->isEnabled() && RouteDriver::isShown(enter) ? enter : nullptr;
             }),
        boardPlayedThrough(which + " farm, chains until it ends"),
        boardFinishedBack(which + " farm finished, back"),
    };
}

// The mine once more: its moves bought for coins, played to its end.
std::vector<Step> mineOnceMore(const std::string& which)
{
    return {
        step(which + " mine, its entrance", [] { return entranceIcon(82); }),
        step(which + " mine, moves for coins",
             [] {
                 EnterMinePopup* popup = topPopupOf<EnterMinePopup>();
                 return popup != nullptr && popup->GetMoneyButton() != nullptr && popup->GetMoneyButton()->isEnabled()
                            ? popup->GetMoneyButton()
                            : nullptr;
             }),
        step(which + " mine, go",
             [] {
                 EnterMinePopup* popup = topPopupOf<EnterMinePopup>();
                 return popup != nullptr && popup->GetGoButton() != nullptr && popup->GetGoButton()->isEnabled()
                            ? popup->GetGoButton()
                            : nullptr;
             }),
        boardPlayedThrough(which + " mine, chains until it ends"),
        boardFinishedBack(which + " mine finished, back"),
    };
}

// Where the route stands in the player's time: the frames' clock, with the hours let pass.
void logPlayedTime(const std::string& where)
{
    std::fprintf(stderr, "route: %s after %d frames, %.1f minutes of play\n", where.c_str(), sRouteFrame,
                 sRouteFrame / 3600.0 + clockAhead() / 60.0);
}

// From a fresh start with no developer menu: the first village's lessons and its three boards,
// then the story's goals as the book gives them: the bakery and the cottage bought and built,
// the boards played again for the manor's level, the manor built. The caravan ends the
// village, the kingdom map opens, the castle lets the caravan past and village 2 is named and
// entered.
std::vector<Step> playThrough()
{
    std::vector<Step> steps = upTo(freshStart(), "village after the sea");
    append(steps, buildForCoins("bakery", kRouteBakery));
    // The bakery's goal done, its reward lifts the player a level.
    steps.push_back(idleVillageStep("the bakery stands, its goal's level taken"));
    append(steps, buildForCoins("cottage", kRouteCottage));
    steps.push_back(idleVillageStep("the cottage stands"));
    // The manor asks for a level more: the boards give it.
    const std::vector<std::pair<std::vector<Step> (*)(const std::string&), std::string>> boards = {
        {farmOnceMore, "second farm"}, {mineOnceMore, "second mine"}, {farmOnceMore, "third farm"},
        {mineOnceMore, "third mine"},  {farmOnceMore, "fourth farm"},
    };
    for (const auto& [board, which] : boards)
    {
        append(steps, board(which.substr(0, which.find(' '))));
        steps.push_back(idleVillageStep("the village after the " + which));
    }
    append(steps, buildForCoins("manor", kRouteManor));
    // The manor ends the village's story: its caravan comes.
    Step caravan = step("the manor stands, the caravan tapped", [] { return waitingCaravan(); }, {}, 3600);
    caravan.note = [] { return experienceNote() + ", " + storyNote(); };
    caravan.act = [](engine::Node* node) {
        logPlayedTime("village 1 done");
        RouteDriver::tap(node);
    };
    steps.push_back(caravan);
    steps.push_back(step("the end of the village, yes", [] { return endOfVillageButton(&EndOfVillagePopup::GetYesButton); },
                         {}, 3600));
    steps.push_back(step("the end of the village counted, continue",
                         [] { return endOfVillageButton(&EndOfVillagePopup::GetContinueButton); }, {}, 3600));
    // The caravan rides off to the kingdom map, where the save is kept for the routes that start
    // there, and the road goes on.
    steps.push_back(firstVillageOnTheMap(true));
    append(steps, kingdomRoad());
    append(steps, castleOnward());
    steps.back().act = [](engine::Node*) { logPlayedTime("village 2 entered"); };
    // Its welcome, the day's reward and an offer come over it as the threads' answers land.
    steps.back().popupsVary = true;
    return steps;
}


// ---- The road on: a caravan board played, the castle painted and taxed, an obstacle skipped,
// a barrier passed ----

int runes()
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? profile->GetCurrencyAmount(kCurrencyRunes) : -1;
}

int experience()
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? static_cast<int>(profile->ExpTotal) : -1;
}

// The kingdom map with nothing over it and no banner taking the touches.
LandLayer* idleMap()
{
    LandLayer* map = landLayer();
    const auto& banner = KVScene::GetHooks().isBannerShowing;
    if (map == nullptr || !map->mbTouchEnabled || map->miTouchMode != 0 || (banner && banner()) ||
        shownDialog() != nullptr)
        return nullptr;
    return map;
}

// The caravan popup once its buttons take touches.
CaravanPopup* caravanPopup()
{
    auto* popup = topPopupOf<CaravanPopup>();
    return popup != nullptr && popup->GetButtonsMenu() != nullptr && popup->GetButtonsMenu()->isEnabled() ? popup
                                                                                                          : nullptr;
}

Step onCaravanPopup(Step made)
{
    return onMap(std::move(made));
}

// The caravan parked at the obstacle on its way to the spot, with the obstacle's dialog showing.
Step obstacleReached(std::string name, int spotKey)
{
    Step made = onMap(step(std::move(name), [spotKey]() -> engine::Node* {
        KingdomScene* kingdom = dynamic_cast<KingdomScene*>(RouteDriver::runningScene());
        LandLayer* map = kingdom != nullptr ? kingdom->GetLandLayer() : nullptr;
        if (map == nullptr || map->mpLandSave == nullptr || map->mpCaravan == nullptr ||
            map->mpLandSave->miTravellingToSpot != spotKey || map->mpCaravan->miState != kPathCaravanArrived)
            return nullptr;
        return shownDialog();
    }, {}, 1800));
    made.until = [] { return shownDialog() == nullptr; };
    made.maxActions = 10;
    return made;
}

// What the last skip or payment cost, and the runes on either side of it.
struct Payment
{
    int price = -1;
    int before = -1;
    int after = -1;
};

Payment& lastPayment()
{
    static Payment payment;
    return payment;
}

// A tap that pays: the runes are read before it and again once it has been handled.
void tapAndCount(engine::Node* button, int price)
{
    lastPayment() = {price, runes(), -1};
    RouteDriver::tap(button);
    lastPayment().after = runes();
}

// Found only when the runes fell by the price, no more and no less.
Step paid(std::string name)
{
    return onMap(step(std::move(name), []() -> engine::Node* {
        const Payment& payment = lastPayment();
        return payment.price > 0 && payment.after == payment.before - payment.price
                   ? static_cast<engine::Node*>(RouteDriver::runningScene())
                   : nullptr;
    }, nothing, 60));
}

Step skipObstacle(std::string name)
{
    return onCaravanPopup(step(std::move(name),
                               [] {
                                   CaravanPopup* popup = caravanPopup();
                                   return popup != nullptr ? popup->GetSkipButton() : nullptr;
                               },
                               [](engine::Node* button) { tapAndCount(button, caravanPopup()->GetSkipPrice()); }));
}

// The village reached and named: the naming popup's continue, then the village itself.
std::vector<Step> villageReached(const std::string& name, int villageId)
{
    // An offer may open over the village as it is entered.
    Step entered = waiving(villageStep(name + ", entered"), "overlap: SpecialOfferPopup",
                           "the offer strikes its old price through on purpose");
    entered.find = [villageId]() -> engine::Node* {
        auto* village = dynamic_cast<VillageScene*>(RouteDriver::runningScene());
        return village != nullptr && village->GetVillageDefinition() != nullptr &&
                       village->GetVillageDefinition()->GetId() == villageId
                   ? village
                   : nullptr;
    };
    return {onMap(step(name + "'s spot reached, its name",
                       [] {
                           auto* popup = topPopupOf<EnterVillageNamePopup>();
                           return popup != nullptr ? popup->GetContinueButton() : nullptr;
                       },
                       {}, 3600)),
            entered};
}

// What greets a player at a start or on a new screen, in the order it comes: an offer closed,
// the daily reward claimed, the lesson's question on it closed, a dialog read; null for nothing.
engine::Node* greetingButton()
{
    // An offer shown without its close button goes with the back key.
    if (auto* offer = topPopupOf<SpecialOfferPopup>())
    {
        engine::Node* close = firstEnabledItem(offer->GetMenu());
        return close != nullptr && RouteDriver::isShown(close) ? close : offer;
    }
    if (auto* reward = topPopupOf<DailyRewardPopup>())
    {
        // The claim button, beside the hidden reward button it presses.
        engine::Menu* claim = reward->GetClaimMenu();
        if (claim != nullptr && claim->isEnabled())
            for (engine::Node* child : claim->getChildren())
                if (auto* button = dynamic_cast<KVButton*>(child);
                    button != nullptr && button->isVisible() && button->isEnabled())
                    return button;
        return nullptr;
    }
    if (auto* question = topPopupOf<ConfirmationPopup>(); question != nullptr && question->GetPopupType() == 20)
        return firstEnabledItem(question->GetMenu());
    return RouteDriver::topPopup() == nullptr ? shownDialog() : nullptr;
}

// A greeting's answer: a tap, or the back key for an offer that has no close button; nothing on
// the scene itself.
void answerGreeting(engine::Node* node)
{
    if (dynamic_cast<SpecialOfferPopup*>(node) != nullptr)
    {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        engine::EventKeyboard down(engine::EventKeyboard::KeyCode::KEY_BACK, true);
        dispatcher->dispatchEvent(&down);
        engine::EventKeyboard up(engine::EventKeyboard::KeyCode::KEY_BACK, false);
        dispatcher->dispatchEvent(&up);
    }
    else if (dynamic_cast<VillageScene*>(node) == nullptr && dynamic_cast<LandLayer*>(node) == nullptr)
        RouteDriver::tap(node);
}

// The top bar of the village while the influence lesson's finger points at its counter.
engine::Node* influenceUnderTheFinger()
{
    VillageScene* village = villageScene();
    TopBar* bar = village != nullptr ? village->GetTopBar() : nullptr;
    return bar != nullptr && bar->HasInfluencePointer() && RouteDriver::isShown(bar) ? bar : nullptr;
}

// The taxes' herald that waits for a tap over the village, once it has come in.
engine::Node* taxesHerald()
{
    PNManager* banners = PNManager::GetInstance();
    auto* herald = banners != nullptr ? dynamic_cast<HeroldNotification*>(banners->GetCurrentNotification()) : nullptr;
    return herald != nullptr && herald->IsInteractive() && RouteDriver::isShown(herald) ? firstSized(herald) : nullptr;
}

// The idle village `villageId`, where a taxes' herald may wait in its corner: whether the taxes
// fall due before the village is entered depends on the clock, and the player leaves them for
// the map.
VillageScene* idleLaterVillage(int villageId)
{
    VillageScene* village = villageScene();
    const auto& banner = KVScene::GetHooks().isBannerShowing;
    if (village == nullptr || village->GetVillageDefinition() == nullptr ||
        village->GetVillageDefinition()->GetId() != villageId || (banner && banner() && taxesHerald() == nullptr) ||
        village->meCurrentMode != kVillageModeNormal || !village->mbTouchEnabled || village->IsLeaving() ||
        village->mpBuildingMenu != nullptr)
        return nullptr;
    return village;
}

engine::Node* lessonAsks();

// A step of a later village that follows, first, a lesson coming on its own: its own act counts
// once the lesson leaves the screen to it. Its line comes once `settled` holds after that act.
Step followingLessons(Step made, std::function<bool()> settled = {})
{
    auto fromLesson = std::make_shared<bool>(false);
    auto acted = std::make_shared<bool>(false);
    made.find = [fromLesson, find = std::move(made.find)]() -> engine::Node* {
        if (engine::Node* asked = lessonAsks())
        {
            *fromLesson = true;
            return asked;
        }
        *fromLesson = false;
        return find();
    };
    made.act = [fromLesson, acted, act = std::move(made.act)](engine::Node* node) {
        if (*fromLesson)
        {
            RouteDriver::tap(node);
            return;
        }
        *acted = true;
        if (act)
            act(node);
        else
            RouteDriver::tap(node);
    };
    made.until = [acted, settled = std::move(settled), until = std::move(made.until)] {
        return *acted && (!until || until()) && (!settled || settled());
    };
    made.maxActions += 16;
    return made;
}

// What greets the player in a later village or comes over it after a building, answered as the
// player follows it: an offer, the day's reward and a dialog as at a start, the influence
// lesson's finger followed to the counter, the level-up popup and the offers it brings.
Step laterVillageGreeted(const std::string& name, int villageId)
{
    const auto over = []() -> engine::Node* {
        if (engine::Node* greeting = greetingButton())
            return greeting;
        if (engine::Node* asked = lessonAsks())
            return asked;
        if (engine::Node* bar = influenceUnderTheFinger())
            return bar;
        return overTheVillage();
    };
    Step made = idleVillageStep(name, villageId);
    made.find = [over, villageId]() -> engine::Node* {
        if (engine::Node* node = over())
            return node;
        return idleLaterVillage(villageId);
    };
    made.act = [](engine::Node* node) {
        if (auto* bar = dynamic_cast<TopBar*>(node))
            RouteDriver::tapAt(bar->GetInfluenceIconWorldPosition());
        else
            answerGreeting(node);
    };
    made.until = [over, villageId] { return over() == nullptr && idleLaterVillage(villageId) != nullptr; };
    made.maxActions = 30;
    return made;
}

// A building of a later village bought for coins and built, what comes over the village after it
// answered.
std::vector<Step> builtInLaterVillage(const std::string& name, int villageId, const std::string& building, int entityId)
{
    std::vector<Step> steps;
    std::vector<Step> bought = buildForCoins(building, entityId);
    // An offer that comes on its timer as the player reaches for the shop is closed first.
    bought.front().find = [villageId]() -> engine::Node* {
        if (engine::Node* close = idleOfferButton())
            return close;
        BottomMenuBar* bar = idleLaterVillage(villageId) != nullptr ? BottomMenuBar::GetCurrent() : nullptr;
        engine::MenuItem* button = bar != nullptr ? bar->GetBuildingsButton() : nullptr;
        return button != nullptr && button->isEnabled() && RouteDriver::isShown(button) ? button : nullptr;
    };
    bought.front().until = [] { return openShop(kShopModeBuildings) != nullptr; };
    bought.front().maxActions = 6;
    bought.front().waived["overlap: SpecialOfferPopup"] = "the offer strikes its old price through on purpose";
    bought.front() = followingLessons(std::move(bought.front()));
    for (Step& one : bought)
    {
        one.name = name + ": " + one.name;
        steps.push_back(std::move(one));
    }
    steps.push_back(laterVillageGreeted(name + ": the " + building + " stands", villageId));
    return steps;
}

std::vector<Step> villageLeft(const std::string& name, int villageId);

// A later village played to its end as the first is: what greets the player answered, the
// buildings its story's goals ask for bought for coins and built in their order, the last the
// manor that ends the story; its caravan tapped and the end of the village counted. The caravan
// rides to the kingdom map, where what greets the player is answered too.
std::vector<Step> villagePlayed(const std::string& name, int villageId,
                                const std::vector<std::pair<std::string, int>>& goals)
{
    std::vector<Step> steps = {laterVillageGreeted(name + ", what greets the player", villageId)};
    for (const auto& [building, entityId] : goals)
        append(steps, builtInLaterVillage(name, villageId, building, entityId));
    append(steps, villageLeft(name, villageId));
    return steps;
}

// A later village whose story is done left by its caravan: the end of the village counted and
// what greets the player on the kingdom map answered.
std::vector<Step> villageLeft(const std::string& name, int villageId)
{
    std::vector<Step> steps;
    Step caravan = step(name + ": the caravan tapped", [villageId]() -> engine::Node* {
        VillageScene* village = idleLaterVillage(villageId);
        return village != nullptr && village->mpCaravan != nullptr && RouteDriver::isShown(village->mpCaravan)
                   ? static_cast<engine::Node*>(village->mpCaravan)
                   : nullptr;
    }, {}, 3600);
    caravan.act = [name](engine::Node* node) {
        logPlayedTime(name + " done");
        RouteDriver::tap(node);
    };
    steps.push_back(followingLessons(std::move(caravan), [] {
        return endOfVillageButton(&EndOfVillagePopup::GetYesButton) != nullptr;
    }));
    steps.push_back(step(name + ": the end of the village, yes",
                         [] { return endOfVillageButton(&EndOfVillagePopup::GetYesButton); }, {}, 3600));
    steps.push_back(step(name + ": the end of the village counted, continue",
                         [] { return endOfVillageButton(&EndOfVillagePopup::GetContinueButton); }, {}, 3600));
    // The kingdom greets a grown village with a dialog, and a late daily reward may come here.
    Step kingdom = onMap(step("the kingdom after " + name + ", what greets the player",
                              []() -> engine::Node* {
                                  if (dynamic_cast<KingdomScene*>(RouteDriver::runningScene()) == nullptr)
                                      return nullptr;
                                  if (engine::Node* greeting = greetingButton())
                                      return greeting;
                                  // A lesson here holds every touch until it is followed.
                                  if (engine::Node* asked = lessonAsks())
                                      return asked;
                                  return idleMap();
                              },
                              answerGreeting, 3600));
    kingdom.until = [] { return idleMap() != nullptr && lessonAsks() == nullptr; };
    kingdom.maxActions = 24;
    kingdom.note = [] { return experienceNote(); };
    steps.push_back(kingdom);
    return steps;
}

// An open village spot: its bubble, then the bubble's button that sends the caravan.
std::vector<Step> caravanSent(const std::string& name, int spotKey)
{
    return {onMap(step(name + ", its spot",
                       [spotKey]() -> engine::Node* {
                           LandLayer* map = idleMap();
                           return map != nullptr && map->getSpotState(spotKey) == LandSpotState::Open &&
                                          map->mSpots.count(spotKey) > 0
                                      ? map->mSpots.at(spotKey)
                                      : nullptr;
                       })),
            waiving(onMap(step(name + ", the spot's bubble, send the caravan", [] {
                        LandLayer* map = landLayer();
                        return map != nullptr && map->mpSpoilerBubble != nullptr ? firstButtonIn(map->mpSpoilerBubble)
                                                                                 : nullptr;
                    })),
                    "overlap: LandSpotLabel", "the bubble stands over the map: a neighbouring spot's name under it is "
                                              "the map's, read once the bubble goes")};
}

// The centre of the castle's graphic, where a finger taps it.
void tapCastle(engine::Node* node)
{
    RouteDriver::tapAt(node->convertToWorldSpace(
        engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2)));
}

engine::Color3B& chosenRoof()
{
    static engine::Color3B colour;
    return colour;
}

// A roof swatch of the open paint popup other than the castle's roof now.
engine::Node* otherRoofSwatch()
{
    auto* popup = topPopupOf<PaintPopup>();
    LandSave* land = popup != nullptr ? Config::GetInstance()->GetLandDefinition(1)->GetLandSave() : nullptr;
    engine::extension::TableView* table = popup != nullptr ? popup->GetRoofTable() : nullptr;
    if (land == nullptr || table == nullptr || table->getContainer() == nullptr ||
        popup->getNumberOfRunningActions() > 0)
        return nullptr;
    for (engine::Node* child : table->getContainer()->getChildren())
        if (auto* row = dynamic_cast<ColorTableRow*>(child))
            for (ColorTableCell* cell : row->mvCells)
                if (cell->isVisible() && !cell->ShowsAddButton() && !(cell->getColor() == land->mCastleRoofColor) &&
                    RouteDriver::isShown(cell))
                    return cell;
    return nullptr;
}

// The castle from a tap on it, its countdown's paint icon, a new roof and the paint button; the
// castle takes the colour once the paint's animation has run.
std::vector<Step> castlePainted()
{
    std::vector<Step> steps = {
        onMap(step("the castle tapped, its taxes' countdown", [] {
            LandLayer* map = idleMap();
            return map != nullptr && !map->isCastleMarkerVisible() ? static_cast<engine::Node*>(map->findCastleGraphic())
                                                                   : nullptr;
        }, tapCastle)),
        onMap(step("the countdown's paint icon", [] {
            LandLayer* map = landLayer();
            return map != nullptr && map->mpTaxBubble != nullptr ? firstButtonIn(map->mpTaxBubble) : nullptr;
        })),
        onMap(step("the paint popup, a roof", otherRoofSwatch,
                           [](engine::Node* swatch) {
                               chosenRoof() = swatch->getColor();
                               RouteDriver::tap(swatch);
                           })),
        onMap(step("the paint popup, paint",
                           [] {
                               auto* popup = topPopupOf<PaintPopup>();
                               KVButton* paint = popup != nullptr ? popup->GetPaintButton() : nullptr;
                               return paint != nullptr && RouteDriver::isShown(paint) ? paint : nullptr;
                           })),
        onMap(step("the castle painted", []() -> engine::Node* {
            LandLayer* map = idleMap();
            EntityGraphicalRepresentation* castle = map != nullptr ? map->findCastleGraphic() : nullptr;
            return castle != nullptr && map->mpLandSave->mCastleRoofColor == chosenRoof() &&
                           castle->GetPrimaryColor() == chosenRoof()
                       ? castle
                       : nullptr;
        }, nothing)),
    };
    return steps;
}

// An hour later the castle and village 2 show their taxes; a tap on each brings their runes in.
std::vector<Step> taxesCollected(const std::string& when)
{
    static int before = -1;
    return {
        onMap(step(when + ": an hour passes", [] { return idleMap(); }, [](engine::Node*) { letTimePass(3600); })),
        onMap(step(when + ": the castle's taxes", [] {
            LandLayer* map = idleMap();
            return map != nullptr && map->isCastleMarkerVisible() ? static_cast<engine::Node*>(map->findCastleGraphic())
                                                                  : nullptr;
        }, [](engine::Node* castle) {
            before = runes();
            tapCastle(castle);
        })),
        onMap(step(when + ": village 2's taxes", []() -> engine::Node* {
            LandLayer* map = idleMap();
            LandVillage* village = map != nullptr && map->mVillages.count(2) > 0 ? map->mVillages.at(2) : nullptr;
            return village != nullptr && village->isExclamationVisible() ? village : nullptr;
        })),
        // The castle pays 10 runes an hour, village 2 20 each ten minutes.
        onMap(step(when + ": the taxes counted", []() -> engine::Node* {
            return idleMap() != nullptr && runes() == before + 30 ? static_cast<engine::Node*>(landLayer()) : nullptr;
        }, nothing, 600)),
    };
}

// The obstacle's board entered from the caravan's popup and played until its challenge is done:
// the challenge's summary comes in place of the board's, and its OK.
std::vector<Step> obstacleBoardPlayed(std::string popupStep, std::string boardStep, std::string summaryStep)
{
    std::vector<Step> steps;
    steps.push_back(onCaravanPopup(step(std::move(popupStep), [] {
        CaravanPopup* popup = caravanPopup();
        return popup != nullptr ? popup->GetEnterButton() : nullptr;
    })));
    Step board = boardPlay(std::move(boardStep));
    board.until = [] { return topPopupOf<ChallengeSummaryPopup>() != nullptr; };
    steps.push_back(board);
    steps.push_back(step(std::move(summaryStep), [] {
        auto* summary = topPopupOf<ChallengeSummaryPopup>();
        return summary != nullptr ? firstEnabledItem(summary->GetMenu()) : nullptr;
    }));
    return steps;
}

// The first start: the road's first start up to the castle, the castle's first taxes, and the
// obstacle played on the caravan board until its challenge is done; the caravan walks on to
// village 2, which is named and entered.
std::vector<Step> playedObstacleStart()
{
    std::vector<Step> steps = roadFirstStart();
    steps.push_back(onMap(step("the castle's taxes collected, the rating popup closed",
                                       [] {
                                           auto* rating = topPopupOf<RateGamePopup>();
                                           return rating != nullptr ? firstEnabledItem(rating->GetMenu()) : nullptr;
                                       })));
    steps.push_back(obstacleReached("the obstacle's dialog, read to its end", 2));
    append(steps, obstacleBoardPlayed("the caravan's popup, play the board",
                                      "caravan board, chains until its challenge is done", "the challenge's summary, OK"));
    append(steps, villageReached("village 2", 2));
    return steps;
}

// The second start from the played obstacle: the main menu's play and what greets the player in
// village 2 as a new day begins.
std::vector<Step> secondVillageAgain()
{
    std::vector<Step> steps = {step("main menu again, play", [] { return startItem(); })};
    // A new day's start greets the player with the daily reward and an offer over it.
    Step greeted = step("village 2 again, what greets the player",
                                          []() -> engine::Node* {
                                              engine::Node* greeting = greetingButton();
                                              return greeting != nullptr ? greeting : villageScene();
                                          },
                                          answerGreeting, 3600);
    greeted.until = [] { return RouteDriver::topPopup() == nullptr && shownDialog() == nullptr; };
    greeted.maxActions = 12;
    steps.push_back(greeted);
    return steps;
}

// The second start, in village 2: played to its end as a player plays it.
std::vector<Step> secondVillagePlayedStart()
{
    std::vector<Step> steps = secondVillageAgain();
    append(steps, villagePlayed("village 2", 2, {{"bakery", kRouteBakery}, {"manor", kRouteManor}}));
    return steps;
}

Step lesson(Step made);
bool fingerUnder(const engine::Node* node);
bool lessonPlayed(int type);
bool lessonRunning(int type);
engine::Node* lessonAsks();
engine::Node* coatOfArmsRow();
CoatOfArmsPopup* openCrest();
Almanac* openBook();
std::string lessonsPlayedNote(std::vector<int> lessons);
constexpr int kRouteBadgeLesson = 19;
constexpr int kRouteCoatOfArmsLesson = 45;

constexpr int kRoutePortal = 17;
constexpr int kRoutePortalIcon = 151;
constexpr int kRoutePortalDialog = 126;
constexpr int kRouteHoe = 1003;
constexpr int kRouteStone = 3;
constexpr int kRouteGem = 10;

engine::Node* shownDialogOf(int dialogId);

int villageStock(int resource)
{
    VillageScene* village = villageScene();
    VillageDefinition* definition = village != nullptr ? village->GetVillageDefinition() : nullptr;
    return definition != nullptr ? definition->GetResourceQuantity(resource) : -1;
}

std::string portalGoodsNote()
{
    return "stone " + std::to_string(villageStock(kRouteStone)) + ", gems " + std::to_string(villageStock(kRouteGem));
}

// The portal's popup once its cards take touches.
PortalPopup* portalPopup()
{
    auto* popup = topPopupOf<PortalPopup>();
    return popup != nullptr && popup->getNumberOfRunningActions() == 0 && !popup->GetCardMenus().empty() &&
                   popup->GetCardMenus().front()->isEnabled()
               ? popup
               : nullptr;
}

// The mine boards that bring the portal's goods, the portal bought for them and built; the
// lessons its badge brings followed, a mine played once more and, back from it, the portal's
// lesson: its dialog and fingers followed to the tools booster, bought for the runes the player
// holds.
std::vector<Step> portalAndItsLessons(const std::string& name, int villageId)
{
    std::vector<Step> steps;
    for (const std::string which : {"first", "second"})
    {
        std::vector<Step> mine = mineOnceMore(which);
        mine.front().find = [villageId]() -> engine::Node* {
            return idleLaterVillage(villageId) != nullptr ? entranceIcon(82) : nullptr;
        };
        // The dark mine's lesson speaks over the entry before it takes a tap.
        mine[1] = followingLessons(std::move(mine[1]));
        mine[2] = followingLessons(std::move(mine[2]));
        for (Step& one : mine)
        {
            one.name = name + ": " + one.name;
            steps.push_back(std::move(one));
        }
        Step back = laterVillageGreeted(name + ": the village after the " + which + " mine", villageId);
        back.note = [note = back.note] { return note() + ", " + portalGoodsNote(); };
        steps.push_back(std::move(back));
    }
    std::vector<Step> bought = {
        step("village, the shop's buildings for the portal",
             [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetBuildingsButton(); }); }),
        waiving(step("shop, the portal", [] { return shopCard(kShopModeBuildings, kRoutePortal); }),
                "contrast", "the top bar's white experience counter on its light fill; a card's missing level in the "
                            "panel's red"),
        step("shop, the portal for its goods",
             [] {
                 ShopPopup* shop = openShop(kShopModeBuildings);
                 BaseEntity* chosen = shop != nullptr ? shop->GetSelectedItem() : nullptr;
                 KVButton* build = chosen != nullptr && chosen->GetId() == kRoutePortal && shop->GetInfoNode() != nullptr
                                       ? shop->GetInfoNode()->GetFirstButton()
                                       : nullptr;
                 return build != nullptr && build->isEnabled() && RouteDriver::isShown(build) ? build : nullptr;
             }),
        step("build mode, a spot for the portal", [] { return spotMarker(kVillageModeBuild); }, tapMarkedSpot),
        step("build mode, the portal previewed: build it", [] { return previewedSpot(kVillageModeBuild); },
             tapPreviewedSpot),
    };
    for (Step& one : bought)
    {
        one.name = name + ": " + one.name;
        steps.push_back(std::move(one));
    }
    // The portal's badge brings its lesson first, and the crest's lesson follows it in the book
    // the badge opened: both followed to their ends. The portal's lesson, queued meanwhile, can
    // start only over an idle village, which a board's return brings.
    auto drawn = std::make_shared<bool>(false);
    Step before = step(name + ": the portal stands, the badge's and the crest's lessons followed",
                       [villageId, drawn]() -> engine::Node* {
                           // The drawn crest is kept once the lesson has ended with the draw.
                           if (CoatOfArmsPopup* crest = openCrest(); crest != nullptr && shownDialog() == nullptr)
                           {
                               // One draw, as the lesson asks; then the crest is kept.
                               KVButton* random = !*drawn && fingerUnder(crest) ? crest->GetRandomButton() : nullptr;
                               if (random != nullptr && random->isEnabled() && RouteDriver::isShown(random))
                                   return random;
                               KVButton* done = crest->GetDoneButton();
                               return done != nullptr && done->isEnabled() && RouteDriver::isShown(done) ? done : nullptr;
                           }
                           if (lessonRunning(kRouteCoatOfArmsLesson))
                           {
                               if (engine::Node* dialog = shownDialog())
                                   return dialog;
                               Almanac* book = openBook();
                               if (book != nullptr && book->GetTutorialPointer() != nullptr &&
                                   RouteDriver::isShown(book->GetTutorialPointer()))
                                   return book->GetTabButton(Almanac::kBadgesTab);
                               if (engine::Node* row = coatOfArmsRow())
                                   return row;
                           }
                           if (engine::Node* asked = lessonAsks())
                               return asked;
                           return idleLaterVillage(villageId);
                       },
                       [drawn](engine::Node* node) {
                           CoatOfArmsPopup* crest = openCrest();
                           if (crest != nullptr && node == crest->GetRandomButton())
                               *drawn = true;
                           // The crest is drawn on a frame a loaded machine shifts: from a seed of its own.
                           std::srand(20261230u);
                           if (dynamic_cast<VillageScene*>(node) == nullptr)
                               RouteDriver::tap(node);
                       },
                       1800);
    before.until = [villageId] {
        return lessonPlayed(kRouteBadgeLesson) && lessonPlayed(kRouteCoatOfArmsLesson) && lessonAsks() == nullptr &&
               idleLaterVillage(villageId) != nullptr;
    };
    before.maxActions = 40;
    before.note = [] { return lessonsPlayedNote({kRouteBadgeLesson, kRouteCoatOfArmsLesson}); };
    steps.push_back(std::move(before));
    {
        std::vector<Step> mine = mineOnceMore("third");
        mine.front().find = [villageId]() -> engine::Node* {
            return idleLaterVillage(villageId) != nullptr ? entranceIcon(82) : nullptr;
        };
        for (Step& one : mine)
        {
            one.name = name + ": " + one.name;
            steps.push_back(std::move(one));
        }
    }
    Step dialog = readDialog(name + ": the portal stands, the portal lesson's dialog, read to its end");
    dialog.find = [] { return shownDialogOf(kRoutePortalDialog); };
    steps.push_back(lesson(std::move(dialog)));
    steps.push_back(lesson(step(name + ": the portal lesson's finger on the portal's icon", [villageId]() -> engine::Node* {
        VillageScene* village = idleLaterVillage(villageId);
        engine::Node* icon = village != nullptr && fingerUnder(village->mpMapNode) ? entranceIcon(kRoutePortalIcon) : nullptr;
        return icon != nullptr && RouteDriver::isShown(icon) ? icon : nullptr;
    })));
    static int runesBefore = -1;
    steps.push_back(lesson(step(name + ": the portal's popup, the lesson's finger on the booster's price", [] {
        PortalPopup* popup = portalPopup();
        KVButton* buy = popup != nullptr && popup->GetFingerPointer() != nullptr &&
                                RouteDriver::isShown(popup->GetFingerPointer())
                            ? popup->GetBuyButton()
                            : nullptr;
        return buy != nullptr && buy->isEnabled() && RouteDriver::isShown(buy) ? buy : nullptr;
    }, [](engine::Node* buy) {
        runesBefore = runes();
        RouteDriver::tap(buy);
    })));
    Step crate = step(name + ": the booster bought, its tools collected", []() -> engine::Node* {
        auto* crate = topPopupOf<BoosterBoughtPopup>();
        return crate != nullptr && crate->GetState() == BoosterBoughtPopupState::Dropped ? crate : nullptr;
    }, {}, 1800);
    crate.until = [] { return topPopupOf<BoosterBoughtPopup>() == nullptr; };
    crate.maxActions = 5;
    crate.note = [] {
        const Profile* profile = Profile::GetInstance();
        return "runes paid " + std::to_string(runesBefore - runes()) + ", hoes " +
               std::to_string(profile != nullptr ? profile->GetToolCount(kRouteHoe) : -1) +
               (lessonPlayed(33) ? ", lesson 33 played" : ", lesson 33 not played");
    };
    steps.push_back(std::move(crate));
    steps.push_back(laterVillageGreeted(name + ": the village after the booster", villageId));
    return steps;
}

constexpr int kRouteToolsDescriptionLesson = 30;
constexpr int kRouteToolsDescriptionDialog = 116;

Board* waitingBoard();
engine::Node* dialogOnScreen(int dialogId);
Step boardPlayedThrough(std::string name);

// The first tool the board's column shows, while the board waits for the player.
engine::Node* firstToolCell()
{
    Board* board = waitingBoard();
    BoardScene* scene = board != nullptr ? dynamic_cast<BoardScene*>(board->mpBoardScene) : nullptr;
    BoardInventoryNode* column = scene != nullptr ? scene->GetInventoryNode() : nullptr;
    engine::extension::TableView* table = column != nullptr ? column->GetTableView() : nullptr;
    if (table == nullptr || table->getContainer() == nullptr)
        return nullptr;
    for (engine::Node* row : table->getContainer()->getChildren())
        for (engine::Node* child : row->getChildren())
            if (auto* cell = dynamic_cast<EntityTableCell*>(child);
                cell != nullptr && cell->GetEntity() != nullptr && RouteDriver::isShown(cell))
                return cell;
    return nullptr;
}

// The tool whose description the column's info shows, for the lesson's line.
std::string toolsDescriptionNote()
{
    auto* scene = dynamic_cast<BoardScene*>(RouteDriver::runningScene());
    BoardInventoryNode* column = scene != nullptr ? scene->GetInventoryNode() : nullptr;
    VillageInventoryInfoNode* info = column != nullptr ? column->GetInfoNode() : nullptr;
    const EntityDefinition* shown = info != nullptr ? info->GetShownTool() : nullptr;
    return lessonsPlayedNote({kRouteToolsDescriptionLesson}) + ", description of " +
           (shown != nullptr ? "tool " + std::to_string(shown->GetId()) : std::string("no tool"));
}

// A mine of village 2 once more after the booster: the tools description lesson, which every
// board of a village without a field brings back, read; a tool of the column held until its
// description opens, which ends it; the board played to its end.
std::vector<Step> toolsDescriptionInTheMine(const std::string& name, int villageId)
{
    std::vector<Step> mine = mineOnceMore("fourth");
    mine[0].find = [villageId]() -> engine::Node* {
        return idleLaterVillage(villageId) != nullptr ? entranceIcon(82) : nullptr;
    };
    mine[1] = followingLessons(std::move(mine[1]));
    mine[2] = followingLessons(std::move(mine[2]));
    for (Step& one : mine)
        one.name = name + ": " + one.name;
    std::vector<Step> steps(std::make_move_iterator(mine.begin()), std::make_move_iterator(mine.begin() + 3));
    Step dialog = readDialog(name + " mine: the tools description lesson's dialog, read to its end");
    dialog.find = [] { return dialogOnScreen(kRouteToolsDescriptionDialog); };
    dialog.until = [] { return dialogOnScreen(kRouteToolsDescriptionDialog) == nullptr; };
    steps.push_back(lesson(std::move(dialog)));
    Step held = lesson(step(name + " mine: a tool held until its description opens", []() -> engine::Node* {
        return lessonRunning(kRouteToolsDescriptionLesson) && shownDialog() == nullptr ? firstToolCell() : nullptr;
    }));
    // Past the column's own half second, so that the lift uses nothing.
    held.holdSeconds = BoardInventoryNode::kLongPressSeconds + 0.25f;
    steps.push_back(std::move(held));
    Step open = step(name + " mine: the tool's description open", []() -> engine::Node* {
        return lessonPlayed(kRouteToolsDescriptionLesson) ? waitingBoard() : nullptr;
    }, nothing);
    open.note = toolsDescriptionNote;
    steps.push_back(std::move(open));
    steps.push_back(std::move(mine[3]));
    steps.push_back(std::move(mine[4]));
    steps.push_back(laterVillageGreeted(name + ": the village after the fourth mine", villageId));
    return steps;
}

constexpr int kRouteFirstToolLesson = 11;
constexpr int kRouteFirstToolDialog = 7;

template <typename Popup>
engine::Node* pointedInPopup(KVButton* (Popup::*button)() const);

// The hoe's cell of the board's column once the lesson's finger stands on it.
engine::Node* pointedHoeCell()
{
    Board* board = waitingBoard();
    BoardScene* scene = board != nullptr ? dynamic_cast<BoardScene*>(board->mpBoardScene) : nullptr;
    BoardInventoryNode* column = scene != nullptr ? scene->GetInventoryNode() : nullptr;
    engine::extension::TableView* table = column != nullptr ? column->GetTableView() : nullptr;
    if (table == nullptr || table->getContainer() == nullptr || shownDialog() != nullptr)
        return nullptr;
    for (engine::Node* row : table->getContainer()->getChildren())
        for (engine::Node* child : row->getChildren())
            if (auto* cell = dynamic_cast<EntityTableCell*>(child);
                cell != nullptr && cell->GetEntity() != nullptr && cell->GetEntity()->GetId() == kRouteHoe &&
                fingerUnder(cell) && RouteDriver::isShown(cell))
                return cell;
    return nullptr;
}

// Village 2's farm once the booster has brought the hoe: the first tool's lesson, asked at the
// farm's entry, its dialog read, the hoe its finger points at used on the board, the board
// played to its end.
std::vector<Step> hoeInTheFarm(const std::string& name, int villageId)
{
    std::vector<Step> farm = farmOnceMore("first");
    farm[0].find = [villageId]() -> engine::Node* {
        return idleLaterVillage(villageId) != nullptr ? entranceIcon(77) : nullptr;
    };
    farm[0] = followingLessons(std::move(farm[0]));
    // The extra moves the barn brings come with their lesson's dialog and fingers at the entry.
    Step enter = step("first farm entry, its lessons followed, enter", []() -> engine::Node* {
        if (engine::Node* dialog = shownDialog())
            return dialog;
        if (engine::Node* extra = pointedInPopup<EnterFieldPopup>(&EnterFieldPopup::GetExtraMovesButton))
            return extra;
        if (engine::Node* in = pointedInPopup<EnterFieldPopup>(&EnterFieldPopup::GetMoneyButton))
            return in;
        auto* entry = topPopupOf<EnterFieldPopup>();
        const bool pointed = entry != nullptr && entry->GetFingerPointer() != nullptr &&
                             RouteDriver::isShown(entry->GetFingerPointer());
        KVButton* money = entry != nullptr && !pointed && entry->getNumberOfRunningActions() == 0 ? entry->GetMoneyButton()
                                                                                                   : nullptr;
        return money != nullptr && money->isEnabled() && RouteDriver::isShown(money) ? money : nullptr;
    }, {}, 1800);
    enter.until = [] { return dynamic_cast<BoardScene*>(RouteDriver::runningScene()) != nullptr; };
    enter.maxActions = 8;
    farm[1] = std::move(enter);
    for (Step& one : farm)
        one.name = name + ": " + one.name;
    std::vector<Step> steps;
    // Its fields come with the workshop on their spot, which the barn offers, which the farmhouse offers.
    append(steps, builtInLaterVillage(name, villageId, "farmhouse", 96));
    append(steps, builtInLaterVillage(name, villageId, "barn", 131));
    append(steps, builtInLaterVillage(name, villageId, "workshop", 501));
    steps.push_back(std::move(farm[0]));
    steps.push_back(std::move(farm[1]));
    Step dialog = readDialog(name + " farm: the first tool lesson's dialog, read to its end");
    dialog.find = [] { return dialogOnScreen(kRouteFirstToolDialog); };
    dialog.until = [] { return dialogOnScreen(kRouteFirstToolDialog) == nullptr; };
    dialog.withinFrames = 1800;
    steps.push_back(lesson(std::move(dialog)));
    static int hoesBefore = -1;
    steps.push_back(lesson(step(name + " farm: the lesson's finger on the hoe", pointedHoeCell, [](engine::Node* cell) {
        const Profile* profile = Profile::GetInstance();
        hoesBefore = profile != nullptr ? profile->GetToolCount(kRouteHoe) : -1;
        RouteDriver::tap(cell);
    })));
    Step used = step(name + " farm: the hoe used on the board", []() -> engine::Node* {
        return lessonPlayed(kRouteFirstToolLesson) ? waitingBoard() : nullptr;
    }, nothing, 1800);
    used.note = [] {
        const Profile* profile = Profile::GetInstance();
        return lessonsPlayedNote({kRouteFirstToolLesson}) + ", hoes used " +
               std::to_string(hoesBefore - (profile != nullptr ? profile->GetToolCount(kRouteHoe) : -1));
    };
    steps.push_back(std::move(used));
    steps.push_back(std::move(farm[2]));
    steps.push_back(std::move(farm[3]));
    steps.push_back(laterVillageGreeted(name + ": the village after the farm", villageId));
    return steps;
}

// The second start played to its end with the portal and its lessons on the way, once the
// bakery stands.
std::vector<Step> secondVillageWithThePortalStart()
{
    std::vector<Step> steps = secondVillagePlayedStart();
    const auto bakery = std::find_if(steps.begin(), steps.end(),
                                     [](const Step& one) { return one.name == "village 2: the bakery stands"; });
    if (bakery == steps.end())
    {
        ADD_FAILURE() << "village 2's play has no bakery";
        return steps;
    }
    std::vector<Step> portal = portalAndItsLessons("village 2", 2);
    append(portal, toolsDescriptionInTheMine("village 2", 2));
    append(portal, hoeInTheFarm("village 2", 2));
    steps.insert(bakery + 1, std::make_move_iterator(portal.begin()), std::make_move_iterator(portal.end()));
    return steps;
}

// The swipe lesson's finger, which stands in the middle of the village's screen.
engine::Node* swipeFinger()
{
    VillageScene* village = villageScene();
    if (village == nullptr)
        return nullptr;
    for (engine::Node* child : village->getChildren())
        if (dynamic_cast<FingerPointer*>(child) != nullptr && RouteDriver::isShown(child))
            return child;
    return nullptr;
}

constexpr int kRouteSwipeLesson = 41;
constexpr int kRouteSwipeDialog = 127;

DialogNotification* dialogUnder(engine::Node* node, int dialogId)
{
    if (auto* dialog = dynamic_cast<DialogNotification*>(node);
        dialog != nullptr && dialog->GetDialogDefinition() != nullptr && dialog->GetDialogDefinition()->miId == dialogId)
        return dialog;
    for (engine::Node* child : node->getChildren())
        if (DialogNotification* found = dialogUnder(child, dialogId))
            return found;
    return nullptr;
}

// The dialog's banner wherever it hangs in the running scene, once it is shown.
engine::Node* dialogOnScreen(int dialogId)
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    DialogNotification* dialog = scene != nullptr ? dialogUnder(scene, dialogId) : nullptr;
    engine::Node* bubble = dialog != nullptr ? firstSized(dialog) : nullptr;
    return bubble != nullptr && RouteDriver::isShown(bubble) ? bubble : nullptr;
}

engine::Node* pointedBuilding(int entityId);
engine::Node* buildingMenuButton(KVButton* (VillageBuildingMenu::*button)() const);
PaintPopup* openPaint();
engine::Node* unworn(engine::extension::TableView* (PaintPopup::*table)() const);

// The painting lesson, current once the cottage stands: its finger on the cottage, then on the
// paint of the cottage's menu, a roof chosen and paid for.
std::vector<Step> cottagePainted(const std::string& name)
{
    return {
        lesson(step(name + ": the painting lesson's finger: the cottage",
                    [] { return idleVillage() != nullptr ? pointedBuilding(kRouteCottage) : nullptr; }, {}, 1800)),
        step(name + ": the cottage's menu, the painting lesson's finger on paint",
             [] {
                 VillageScene* village = villageScene();
                 VillageBuildingMenu* menu = village != nullptr ? village->mpBuildingMenu : nullptr;
                 const bool pointed = menu != nullptr && menu->GetFingerPointer() != nullptr &&
                                      RouteDriver::isShown(menu->GetFingerPointer());
                 return pointed ? buildingMenuButton(&VillageBuildingMenu::GetPaintButton) : nullptr;
             }),
        step(name + ": paint, a roof colour for the cottage", [] { return unworn(&PaintPopup::GetRoofTable); }),
        step(name + ": paint, pay for the cottage's roof",
             [] {
                 PaintPopup* paint = openPaint();
                 KVButton* pay = paint != nullptr ? paint->GetPaintButton() : nullptr;
                 return pay != nullptr && pay->isEnabled() && RouteDriver::isShown(pay) ? pay : nullptr;
             }),
        laterVillageGreeted(name + ": the cottage painted", 3),
    };
}

engine::Node* pointedEntrance(int tag);

constexpr int kRouteHarbour = 130;
constexpr int kRouteSeaIcon = 66;
constexpr int kRouteVoyageDialog = 137;
constexpr int kRouteCargoDialog = 138;

// The first slot of the sea entry's row, once the lesson's finger points at it and the popup
// takes touches.
engine::Node* pointedSeaSlot(engine::Menu* (EnterSeaPopup::*row)() const)
{
    auto* popup = topPopupOf<EnterSeaPopup>();
    engine::Menu* menu = popup != nullptr && popup->getNumberOfRunningActions() == 0 ? (popup->*row)() : nullptr;
    if (menu == nullptr || !menu->isEnabled() || menu->getChildren().empty())
        return nullptr;
    engine::Node* first = menu->getChildren().front();
    engine::Node* finger = first->getChildByTag(EnterSeaPopup::kPointerTag);
    return finger != nullptr && RouteDriver::isShown(finger) && RouteDriver::isShown(first) ? first : nullptr;
}

// What the player holds as the ship sails, to tell what the voyage brought.
struct Holdings
{
    int coins = -1;
    int experience = -1;
    std::map<int, int> stock;
};

Holdings& beforeTheVoyage()
{
    static Holdings held;
    return held;
}

Holdings holdings()
{
    Holdings held;
    const Profile* profile = Profile::GetInstance();
    held.coins = profile != nullptr ? profile->GetCurrencyAmount(kCurrencyCoins) : -1;
    held.experience = experience();
    if (const VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(3))
        for (const auto& [id, quantity] : village->GetResources())
            held.stock[id] = quantity;
    return held;
}

// What the voyage brought and took, from what the player held as the ship sailed.
std::string voyageNote()
{
    const Holdings& before = beforeTheVoyage();
    const Holdings now = holdings();
    std::string note = "the voyage: coins " + std::to_string(now.coins - before.coins) + ", experience " +
                       std::to_string(now.experience - before.experience) + ", goods";
    std::map<int, int> change;
    for (const auto& [id, quantity] : now.stock)
        change[id] += quantity;
    for (const auto& [id, quantity] : before.stock)
        change[id] -= quantity;
    bool any = false;
    for (const auto& [id, delta] : change)
        if (delta != 0)
        {
            note += " " + std::to_string(id) + ":" + (delta > 0 ? "+" : "") + std::to_string(delta);
            any = true;
        }
    return any ? note : note + " unchanged";
}

// The harbour's lesson, current once the harbour stands: its finger on the sea entrance; in the
// sea entry its dialog, its finger on a mine slot and the goods loaded there, its second dialog,
// a farm slot loaded the same way, and its finger on the sail, which ends it. The sea board is
// played to its end and the player comes back to the village with what the voyage brought.
std::vector<Step> firstVoyage(const std::string& name)
{
    const auto dialog = [](std::string what, int dialogId) {
        Step made = readDialog(std::move(what));
        made.find = [dialogId] { return dialogOnScreen(dialogId); };
        made.until = [dialogId] { return dialogOnScreen(dialogId) == nullptr; };
        return lesson(std::move(made));
    };
    const auto cargo = [](std::string what) {
        Step made = step(std::move(what), firstCargoTile);
        made.until = [] { return topPopupOf<EnterSeaResourceLoadPopup>() == nullptr; };
        made.maxActions = 3;
        return lesson(std::move(made));
    };
    Step sail = lesson(step(name + ": the first voyage's finger on the sail", [] {
        auto* popup = topPopupOf<EnterSeaPopup>();
        KVButton* sail = popup != nullptr ? popup->GetGoToSeaButton() : nullptr;
        return sail != nullptr && sail->isEnabled() && popup->GetFingerPointer() != nullptr &&
                       popup->GetFingerPointer()->getParent() == sail && RouteDriver::isShown(popup->GetFingerPointer())
                   ? sail
                   : nullptr;
    }));
    sail.act = [](engine::Node* node) {
        beforeTheVoyage() = holdings();
        RouteDriver::tap(node);
    };
    Step back = laterVillageGreeted(name + ": back from the first voyage", 3);
    back.note = voyageNote;
    return {
        lesson(step(name + ": the first voyage's finger on the sea entrance",
                    [] { return pointedEntrance(kRouteSeaIcon); }, {}, 1800)),
        dialog(name + ": sea entry, the first voyage's dialog, read to its end", kRouteVoyageDialog),
        lesson(step(name + ": sea entry, the first voyage's finger on a mine slot",
                    [] { return pointedSeaSlot(&EnterSeaPopup::GetMineSlotsMenu); })),
        cargo(name + ": the cargo popup, the first mine goods"),
        dialog(name + ": sea entry, the cargo's dialog, read to its end", kRouteCargoDialog),
        lesson(step(name + ": sea entry, the first voyage's finger on a farm slot",
                    [] { return pointedSeaSlot(&EnterSeaPopup::GetFarmSlotsMenu); })),
        cargo(name + ": the cargo popup, the first farm goods"),
        sail,
        boardPlayedThrough(name + ": sea board, chains until it ends"),
        boardFinishedBack(name + ": sea board finished, back"),
        back,
    };
}

// Village 3 played to its end; build mode's first start there brings the swipe lesson: its
// dialog, then its finger over the map, which the spot's tap ends. The cottage brings the painting
// lesson, followed to the paint; the harbour brings the first voyage's lesson, followed to sea
// and back.
std::vector<Step> thirdVillagePlayed()
{
    std::vector<Step> steps = villagePlayed("village 3", 3,
                                            {{"cottage", kRouteCottage}, {"harbour", kRouteHarbour}, {"manor", kRouteManor}});
    {
        const auto harbour = std::find_if(steps.begin(), steps.end(),
                                          [](const Step& one) { return one.name == "village 3: the harbour stands"; });
        if (harbour == steps.end())
        {
            ADD_FAILURE() << "village 3's play has no harbour";
            return steps;
        }
        std::vector<Step> voyage = firstVoyage("village 3");
        steps.insert(harbour + 1, std::make_move_iterator(voyage.begin()), std::make_move_iterator(voyage.end()));
    }
    const auto cottage = std::find_if(steps.begin(), steps.end(),
                                      [](const Step& one) { return one.name == "village 3: the cottage stands"; });
    if (cottage == steps.end())
    {
        ADD_FAILURE() << "village 3's play has no cottage";
        return steps;
    }
    {
        std::vector<Step> painted = cottagePainted("village 3");
        steps.insert(cottage + 1, std::make_move_iterator(painted.begin()), std::make_move_iterator(painted.end()));
    }
    const auto spot = std::find_if(steps.begin(), steps.end(), [](const Step& one) {
        return one.name == "village 3: build mode, a spot for the cottage";
    });
    if (spot == steps.end())
    {
        ADD_FAILURE() << "village 3's play has no spot for the cottage";
        return steps;
    }
    spot->name = "village 3: build mode, the swipe lesson's finger, a spot for the cottage";
    spot->find = [find = spot->find]() -> engine::Node* { return swipeFinger() != nullptr ? find() : nullptr; };
    *spot = lesson(std::move(*spot));
    // Looked for on the screen itself, whichever banner the queue counts as its current one.
    Step dialog = readDialog("village 3: build mode, the swipe lesson's dialog, read to its end");
    dialog.find = [] { return dialogOnScreen(kRouteSwipeDialog); };
    dialog.until = [] { return dialogOnScreen(kRouteSwipeDialog) == nullptr; };
    dialog = lesson(std::move(dialog));
    steps.insert(spot, std::move(dialog));
    return steps;
}

// The second start, in village 2: played to its end; the castle painted and its taxes taken; an
// obstacle skipped for its price on the way to village 3, which is named, entered and played to
// its end; the barrier behind it reached past an obstacle skipped too, and passed for its runes.
std::vector<Step> barrierStart()
{
    std::vector<Step> steps = secondVillagePlayedStart();
    append(steps, castlePainted());
    append(steps, taxesCollected("village 2 played"));
    append(steps, caravanSent("village 3", 3));
    steps.push_back(obstacleReached("village 3's obstacle, its dialog read", 3));
    steps.push_back(skipObstacle("village 3's obstacle, the caravan's popup, skip"));
    steps.push_back(paid("village 3's obstacle skipped for its price"));
    append(steps, villageReached("village 3", 3));
    append(steps, thirdVillagePlayed());
    append(steps, taxesCollected("village 3 played"));
    // A barrier spot needs no bubble: its tap sends the caravan.
    steps.push_back(onMap(step("the barrier's spot", []() -> engine::Node* {
        LandLayer* map = idleMap();
        return map != nullptr && map->getSpotState(101) == LandSpotState::Open && map->mSpots.count(101) > 0
                   ? map->mSpots.at(101)
                   : nullptr;
    })));
    steps.push_back(obstacleReached("the barrier's obstacle, its dialog read", 101));
    steps.push_back(skipObstacle("the barrier's obstacle, the caravan's popup, skip"));
    steps.push_back(paid("the barrier's obstacle skipped for its price"));
    Step arrival = onMap(step("the barrier reached, its dialog read", []() -> engine::Node* {
        LandSave* land = Config::GetInstance()->GetLandDefinition(1)->GetLandSave();
        return land != nullptr && land->getSpotState(101) == LandSpotState::CaravanArrived ? shownDialog() : nullptr;
    }, {}, 1800));
    arrival.until = [] { return shownDialog() == nullptr; };
    arrival.maxActions = 10;
    steps.push_back(arrival);
    steps.push_back(onMap(step("the barrier's price, pay",
                                       [] {
                                           auto* confirm = topPopupOf<ConfirmationPopup>();
                                           return confirm != nullptr && confirm->GetPopupType() == 22
                                                      ? confirm->GetYesButton()
                                                      : nullptr;
                                       },
                                       [](engine::Node* button) {
                                           const LandSpotDefinition* barrier =
                                               Config::GetInstance()->GetLandSpotDefinition(101);
                                           tapAndCount(button, barrier != nullptr ? barrier->GetRunePrice() : -1);
                                       })));
    steps.push_back(paid("the barrier paid for"));
    steps.push_back(onMap(step("the barrier passed", []() -> engine::Node* {
        LandLayer* map = idleMap();
        return map != nullptr && map->getSpotState(101) == LandSpotState::Finished ? map->mBarriers.at(101) : nullptr;
    }, nothing)));
    return steps;
}

constexpr int kRouteBeehiveDialog = 49;

template <class Popup>
engine::Node* pointedInPopup(KVButton* (Popup::*button)() const);

// The first farm board of village 4: chains until the beehive's lesson shows its dialog, the
// dialog read to its end as a step of its own, then the board played on to its end.
std::vector<Step> fourthVillageFarm()
{
    Step before = step("village 4 farm, chains until the beehive lesson's dialog",
                       []() -> engine::Node* {
                           if (dialogOnScreen(kRouteBeehiveDialog) != nullptr)
                               return RouteDriver::runningScene();
                           if (engine::Node* other = shownDialog())
                               return other;
                           return waitingBoard();
                       },
                       [](engine::Node* node) {
                           if (dynamic_cast<Board*>(node) != nullptr)
                               drawChain(node);
                           else if (dynamic_cast<KVScene*>(node) == nullptr)
                               RouteDriver::tap(node);
                       },
                       1800);
    before.steadyFrames = 5;
    before.until = [] { return dialogOnScreen(kRouteBeehiveDialog) != nullptr; };
    before.waived["overlap: FarmTimeFlowBar"] = "the calendar's page turns over the day's count as the chain ends";
    before.waived["contrast: FarmTimeFlowBar"] = "the calendar's page turns over the day's count as the chain ends";
    Step dialog = readDialog("village 4 farm, the beehive lesson's dialog, read to its end");
    dialog.find = [] { return dialogOnScreen(kRouteBeehiveDialog); };
    dialog.until = [] { return dialogOnScreen(kRouteBeehiveDialog) == nullptr; };
    dialog = lesson(std::move(dialog));
    // The barn brings the extra moves to the field's entry, and their lesson with them.
    std::vector<Step> steps = {
        step("village 4 farm, its entrance", [] { return entranceIcon(77); }),
        lesson(readDialog("village 4 farm entry, the runes lesson's dialog, read to its end")),
        lesson(step("village 4 farm entry, the lesson's finger on the extra moves",
                    [] { return pointedInPopup<EnterFieldPopup>(&EnterFieldPopup::GetExtraMovesButton); })),
        lesson(step("village 4 farm entry, the lesson's finger on the way in",
                    [] { return pointedInPopup<EnterFieldPopup>(&EnterFieldPopup::GetMoneyButton); })),
        before,
        dialog,
        boardPlayedThrough("village 4 farm, chains until it ends"),
        boardFinishedBack("village 4 farm finished, back"),
    };
    return steps;
}

// Past the barrier, on to village 4: its obstacle skipped for its price, the village named and
// entered; the farmhouse, the barn and the workshop open its fields, whose first board brings the
// beehive's lesson; the manor its story asks for is built and the caravan leaves for the map,
// where village 5's spot is open.
std::vector<Step> fourthVillageStart()
{
    std::vector<Step> steps = caravanSent("village 4", 4);
    steps.push_back(obstacleReached("village 4's obstacle, its dialog read", 4));
    steps.push_back(skipObstacle("village 4's obstacle, the caravan's popup, skip"));
    steps.push_back(paid("village 4's obstacle skipped for its price"));
    append(steps, villageReached("village 4", 4));
    steps.push_back(laterVillageGreeted("village 4, what greets the player", 4));
    // Its fields come with the workshop on their spot, which the barn offers, which the farmhouse
    // offers.
    append(steps, builtInLaterVillage("village 4", 4, "farmhouse", 96));
    append(steps, builtInLaterVillage("village 4", 4, "barn", 131));
    append(steps, builtInLaterVillage("village 4", 4, "workshop", 501));
    append(steps, fourthVillageFarm());
    steps.push_back(laterVillageGreeted("village 4 after the farm", 4));
    append(steps, builtInLaterVillage("village 4", 4, "manor", kRouteManor));
    append(steps, villageLeft("village 4", 4));
    steps.push_back(onMap(step("village 5's spot, open past village 4", []() -> engine::Node* {
        LandLayer* map = idleMap();
        return map != nullptr && map->getSpotState(5) == LandSpotState::Open && map->mSpots.count(5) > 0
                   ? map->mSpots.at(5)
                   : nullptr;
    }, nothing)));
    return steps;
}

// Set in the game's own process, which makes the save container at its start: elsewhere asking
// for the container would make one.
bool sInTheGame = false;

const CloudSaveHooks& cloudSaveHooks()
{
    static const CloudSaveHooks none;
    return sInTheGame ? CloudSaveManager::GetInstance()->getHooks() : none;
}

// Each member of every hooks and services struct of the game (checkedStructs) and whether the
// start-up wiring bound it.
std::vector<std::pair<std::string, bool>> hookStates()
{
    std::vector<std::pair<std::string, bool>> states;
#define HOOK(Class, name) states.emplace_back(#Class "." #name, static_cast<bool>(Class::GetHooks().name))
#define MEMBER(prefix, hooks, name) states.emplace_back(prefix "." #name, static_cast<bool>((hooks).name))
    HOOK(KVScene, isBannerShowing);
    HOOK(KVScene, isBannerQueueIdle);
    HOOK(KVScene, hasQueuedBanners);
    HOOK(KVScene, showNextNotification);
    HOOK(KVScene, handleBannerBackButton);
    HOOK(KVScene, isWhatsNewPending);
    HOOK(KVScene, wasWhatsNewSeen);
    HOOK(KVScene, markWhatsNewSeen);
    HOOK(KVScene, isRateGameDue);
    HOOK(KVScene, getWhatsNewEntries);
    HOOK(KVScene, getInAppDefinition);
    HOOK(KVScene, getSpecialOffers);
    HOOK(KVScene, getOfferMode);
    HOOK(KVScene, getOfferOrder);
    HOOK(KVScene, getSpecialOfferOfPopup);
    HOOK(KVScene, runConfirmationBackButton);
    HOOK(KVScene, setSeaEntryMenuInteractive);
    HOOK(KVScene, getShopMode);
    HOOK(KVScene, wasTutorialPlayed);
    HOOK(KVScene, tryToPlayTutorial);
    HOOK(KVScene, getCurrentTutorial);
    HOOK(TopBar, isTooltipRegistered);
    HOOK(TopBar, registerTooltip);
    HOOK(TopBar, unregisterTooltip);
    HOOK(TopBar, allowsExperience);
    HOOK(TopBar, allowsWorkers);
    HOOK(TopBar, isVillageEditing);
    HOOK(TopBar, saveVillage);
    HOOK(TopBar, advanceExperience);
    HOOK(TopBar, isBoardScene);
    HOOK(TopBar, isVillageScene);
    HOOK(TopBar, isKingdomScene);
    HOOK(TopBar, isPlayerOnCaravan);
    HOOK(TopBar, getRulesetKind);
    HOOK(TopBar, showBoardFinishedPopup);
    HOOK(TopBar, finishBoard);
    HOOK(TopBar, leaveVillage);
    HOOK(TopBar, leaveKingdomToMainMenu);
    HOOK(TopBar, getUnseenSpecialOffers);
    HOOK(TopBar, isEarlyGame);
    HOOK(TopBar, isPortalBuiltInAnyVillage);
    HOOK(TopBar, isSettlementBuiltInSecondVillage);
    HOOK(TopBar, isSocialServiceAvailable);
    HOOK(BottomMenuBar, entityCount);
    HOOK(BottomMenuBar, hasNewEntityOfType);
    HOOK(BottomMenuBar, buildableEntities);
    HOOK(BottomMenuBar, researchablePuzzles);
    HOOK(BottomMenuBar, villageState);
    HOOK(BottomMenuBar, castleShopAvailable);
    HOOK(BottomMenuBar, canAffordAnyDecor);
    HOOK(BottomMenuBar, countAlmanacNews);
    HOOK(BottomMenuBar, isOnKingdomMap);
    HOOK(BottomMenuBar, almanacTabs);
    HOOK(BottomMenuBar, hasAlmanacTab);
    HOOK(BottomMenuBar, almanacTabFlag);
    HOOK(BottomMenuBar, anyAlmanacTabFlag);
    HOOK(BottomMenuBar, setAlmanacTabState);
    HOOK(BottomMenuBar, isMarketAvailable);
    HOOK(BottomMenuBar, closedButtonReason);
    HOOK(BottomMenuBar, showClosedButtonTip);
    HOOK(BottomMenuBar, sharingUnlocked);
    HOOK(BottomMenuBar, inAppsUnlocked);
    HOOK(BottomMenuBar, hasUnseenSpecialOffer);
    HOOK(BottomMenuBar, completedChallengeCount);
    HOOK(BottomMenuBar, entityType);
    HOOK(BottomMenuBar, showConfirmationPopupForShop);
    HOOK(KVPopupFactory, changeShopMode);
    HOOK(KVPopupFactory, isInAppsPopup);
    HOOK(KVPopupFactory, changeInAppTab);
    HOOK(KVPopupFactory, getHorizontalOffset);
    HOOK(KVPopupFactory, placeTriangle);
    HOOK(KVPopupFactory, getBoardNode);
    HOOK(HeroldNotification, isAlmanac);
    HOOK(HeroldNotification, switchAlmanacTab);
    HOOK(HeroldNotification, setRememberedAlmanacTab);
    HOOK(HeroldNotification, getCurrentVillage);
    HOOK(HeroldNotification, markRoyalQuestSeen);
    HOOK(HeroldNotification, saveRoyalQuests);
    HOOK(HeroldNotification, getVillageName);
    HOOK(HeroldNotification, leaveVillage);
    HOOK(HeroldNotification, kingdomZoomOutCreator);
    HOOK(DialogNotification, findSpeakerGraphic);
    HOOK(DialogNotification, getSpeakerVoices);
    HOOK(DialogNotification, createGraphic);
    HOOK(DialogNotification, createSpeechBubble);
    HOOK(DialogNotification, getBubbleBodyCentre);
    HOOK(ChallengeNotification, getGiverWorkerId);
    HOOK(ChallengeNotification, getChallengeProgress);
    HOOK(ChallengeNotification, claimChallenge);
    HOOK(ChallengeNotification, getCompletedChallengeCount);
    HOOK(ChallengeNotification, completeUnlockPuzzleChallenge);
    HOOK(ChallengeNotification, removeNewlyUnlocked);
    HOOK(ChallengeNotification, saveProgress);
    HOOK(ChallengeNotification, isBoardSceneWithoutVillage);
    HOOK(KVRewardButton, giveReward);
    HOOK(KVRewardButton, createBonusDrop);
    HOOK(KVRewardButton, collectBonusDrop);
    HOOK(KVRewardButton, setBonusDropFinished);
    HOOK(KVRewardButton, createFloatingAmount);
    HOOK(KVRewardButton, getAchievementReward);
    HOOK(VillageScreenshotHooks, decorateSceneScreenshot);
    HOOK(WalkerLaborOffice, createShip);
    HOOK(WalkerLaborOffice, setShipJobDone);
    HOOK(WalkerLaborOffice, giveShipJob);
    HOOK(Board, wasTutorialPlayed);
    HOOK(Board, tryToPlayTutorial);
    HOOK(Board, getCurrentTutorial);
    HOOK(Puzzle, getRunningSeason);
    HOOK(Config, profile);
    HOOK(Config, addChallenge);
    HOOK(Config, addAchievement);
    HOOK(Config, indexAchievements);
    HOOK(Config, makeLandSave);
    HOOK(Config, resetLandSave);
    HOOK(Config, countBuiltCastles);
    HOOK(Config, makeEntityGraphics);
    HOOK(Config, makeEntityIcon);
    HOOK(Config, runningSeason);
    HOOK(Rulesets, make);
    HOOK(Rulesets, setSwitch);
    HOOK(Rulesets, setNumber);
    HOOK(Rulesets, setFarmParameters);
    HOOK(Rulesets, setMineParameters);
    HOOK(Rulesets, setSeaParameters);
    HOOK(Rulesets, farmParameters);
    HOOK(Rulesets, seaParameters);
    HOOK(Rulesets, loadPuzzleSets);
    HOOK(Rulesets, resetGroupEntriesFromConfig);
    HOOK(Rulesets, activatePuzzleGroups);
    HOOK(Rulesets, rebuildAvailableEntities);
    HOOK(Rulesets, availableTools);
    HOOK(Rulesets, entityAvailabilityCount);
    HOOK(Rulesets, setEntityAvailabilityCount);
    HOOK(Rulesets, runAction);
    HOOK(Rulesets, boardPuzzleIds);
    HOOK(Rulesets, isPlainSeaPiece);
    HOOK(VillageDefinition, refreshTopBar);
    HOOK(VillageDefinition, runConductorAction);
    HOOK(VillageDefinition, setAchievementScore);
    HOOK(VillageDefinition, recheckAchievements);
    HOOK(LocalisationManager, getUsedVillageNameIds);
    HOOK(LocalisationManager, clearUsedVillageNameIds);
    HOOK(LocalisationManager, addUsedVillageNameId);
    HOOK(InApp, handleTransaction);
    HOOK(InApp, getStoreProducts);
    HOOK(InApp, setCurrentOffer);
    HOOK(ServerQuestData, getRoyalQuestsUserId);
    HOOK(ads, isFirstRewardAd);
    HOOK(ads, countRewardAdWatched);
    HOOK(Profile, refreshTopBar);
    HOOK(Profile, showPieceDiscovery);
    HOOK(Profile, showMoreCurrency);
    HOOK(Profile, hidePopup);
    HOOK(Profile, setPopupInteractive);
    HOOK(Profile, isBoardSceneRunning);
    HOOK(GameRuleset, getEntityAvailability);
    HOOK(GameRuleset, getToolAvailabilityMultiplier);
    HOOK(GameRuleset, isToolUnlocked);
    HOOK(TutorialManager, asVillageScene);
    HOOK(TutorialManager, asBoardScene);
    HOOK(TutorialManager, asKingdomScene);
    HOOK(TutorialManager, hasPortalIcon);
    HOOK(TutorialManager, hasLeaderboardsIcon);
    HOOK(TutorialManager, suggestClickingOnEntity);
    HOOK(TutorialManager, suggestBuyingEntity);
    HOOK(TutorialManager, suggestEnteringFields);
    HOOK(TutorialManager, setCaravanAllowed);
    HOOK(TutorialManager, collectAllBonusDrops);
    HOOK(TutorialManager, saveVillageScene);
    HOOK(TutorialManager, hasBuilding);
    HOOK(TutorialManager, getBoard);
    HOOK(TutorialManager, getBoardKind);
    HOOK(TutorialManager, getMovesLeft);
    HOOK(TutorialManager, getRememberedPieceId);
    HOOK(TutorialManager, suggestUsingTool);
    HOOK(TutorialManager, enableCastlePurchase);
    HOOK(TutorialManager, getMineResourceAmount);
    HOOK(TutorialManager, getShopMode);
    HOOK(TutorialManager, hasBuildableBuilding);
    HOOK(TutorialManager, hasCastle);
    HOOK(TutorialManager, hasMineButton);
    HOOK(TutorialManager, isAlmanac);
    HOOK(TutorialManager, isMinePopup);
    HOOK(TutorialManager, hasMinePopupEntered);
    HOOK(TutorialManager, runCaravanArrival);
    HOOK(TutorialManager, setMineResourceAmount);
    HOOK(TutorialManager, suggestBuyingCastle);
    HOOK(TutorialManager, suggestInAlmanac);
    HOOK(TutorialManager, suggestPainting);
    HOOK(TutorialManager, hasBuildingMenu);
    HOOK(TutorialManager, suggestSwipe);
    HOOK(TutorialManager, suggestUsingMineResources);
    HOOK(TutorialManager, suggestUsingMineRunes);
    HOOK(TutorialManager, suggestSeeingToolsDescription);
    HOOK(TutorialManager, stopSuggesting);
    HOOK(TutorialManager, highlightPuzzle);
    HOOK(TutorialManager, clearHighlight);
    HOOK(TutorialManager, suggestOpeningEnterSeaPopup);
    HOOK(TutorialManager, suggestOpeningPortalPopup);
    HOOK(TutorialManager, suggestOpeningMinePopup);
    HOOK(TutorialManager, suggestOpeningMarket);
    HOOK(TutorialManager, suggestUsingRunes);
    HOOK(TutorialManager, suggestClosingEntry);
    HOOK(TutorialManager, setSeaTutorialMode);
    HOOK(TutorialManager, suggestSeaSlot);
    HOOK(TutorialManager, suggestBuyingBooster);
    HOOK(TutorialManager, hasLandLayer);
    HOOK(TutorialManager, suggestChangingKingdomName);
    HOOK(TutorialManager, suggestClickingOnSpot);
    HOOK(DebugOverlay, attachToScene);
    HOOK(DebugOverlay, getRootNode);
    HOOK(DebugOverlay, isShown);
    HOOK(SceneRoutes, createBoardScene);
    HOOK(SceneRoutes, createKingdomScene);
    HOOK(SceneRoutes, createVillageScene);
    HOOK(SceneRoutes, isVillageScene);
    HOOK(SceneRoutes, leaveVillage);
    HOOK(SceneRoutes, sendOrQueueVillageEvent);
    HOOK(SceneRoutes, boardSceneMade);
    HOOK(SceneRoutes, prepareVillageScene);
    HOOK(SceneRoutes, villageSceneMade);
    HOOK(SceneRoutes, prepareBoardScene);
    HOOK(MainMenuScene, initializeSave);
    HOOK(MainMenuScene, initializeTerms);
    HOOK(MainMenuScene, initializeSocial);
    HOOK(MainMenuScene, holdSignInView);
    HOOK(MainMenuScene, initializeDynamicConfig);
    HOOK(MainMenuScene, initializeNotifications);
    HOOK(MainMenuScene, loadAdditionalAtlases);
    HOOK(MainMenuScene, isAnySocialServiceAvailable);
    HOOK(MainMenuScene, isPlayGamesAvailable);
    HOOK(MainMenuScene, isLoggedInToPlayGames);
    HOOK(MainMenuScene, showLeaderboards);
    HOOK(MainMenuScene, requestAdditionalAtlases);
    HOOK(MainMenuScene, areAdditionalAtlasesReady);
    HOOK(MainMenuScene, createBoardWithRuleset);
    HOOK(MainMenuScene, createBoard);
    HOOK(MainMenuScene, createVillage);
    HOOK(MainMenuScene, createKingdom);
    HOOK(EntityDescriptionTextField, getRunningKingdomTaxInterval);
    HOOK(CastleInfoNode, getRunningKingdomTaxAmount);
    HOOK(BoardFinishedPopup, isBoardScene);
    HOOK(BoardFinishedPopup, getBoard);
    HOOK(BoardFinishedPopup, getBoardKind);
    HOOK(BoardFinishedPopup, getPuzzlesCollected);
    HOOK(BoardFinishedPopup, getExperienceGained);
    HOOK(BoardFinishedPopup, giveBackMoves);
    HOOK(PuzzleToResourceBubble, getRunningBoard);
    HOOK(ShareCommand, isGameSceneRunning);
    HOOK(ShareCommand, prepareSceneScreenshot);
    HOOK(ShareCommand, restoreShareButton);
    HOOK(ShareCommand, showMessage);
    HOOK(Almanac, castlePainter);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), addQuestJoinedToday);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), saveRoyalQuests);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), onQuestStarted);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), onQuestJoined);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), rerollQuestsToBeStarted);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), pruneSeenQuests);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), showNotAvailable);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), showServerUnreachable);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), serverLoggedIn);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), onQuestRewardCollected);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), grantReward);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), markQuestStillListed);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), sendCollectQuestReward);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), onQuestAbandoned);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), sendAbandonQuest);
    MEMBER("RoyalQuestsTab.Calls", RoyalQuestsTab::Calls::Default(), rewardAlreadyTaken);
    MEMBER("BoardStateSave", Board::GetStateSaveHooks(), gatherTimeBar);
    MEMBER("BoardStateSave", Board::GetStateSaveHooks(), gatherSceneCounters);
    MEMBER("BoardStateSave", Board::GetStateSaveHooks(), gatherVillageStock);
    MEMBER("BoardStateSave", Board::GetStateSaveHooks(), restoreTimeBar);
    MEMBER("BoardStateSave", Board::GetStateSaveHooks(), restoreSceneCounters);
    MEMBER("BoardStateSave", Board::GetStateSaveHooks(), restoreVillageStock);
    MEMBER("BoardStateSave", Board::GetStateSaveHooks(), refreshTopBar);
    MEMBER("BoardStateSave", Board::GetStateSaveHooks(), showSpawnIndicator);
    MEMBER("BoardStateSave", Board::GetStateSaveHooks(), postMovesRestored);
    MEMBER("VillageServices", VillageDefinition::sServices, finishVillage);
    MEMBER("VillageServices", VillageDefinition::sServices, applyKingdomBuildings);
    MEMBER("VillageServices", VillageDefinition::sServices, endlessPresetsOf);
    MEMBER("VillageServices", VillageDefinition::sServices, unlockPuzzle);
    MEMBER("VillageServices", VillageDefinition::sServices, tradePortAction);
    MEMBER("VillageServices", VillageDefinition::sServices, setChallengeVillage);
    MEMBER("VillageServices", VillageDefinition::sServices, writeChallenges);
    MEMBER("VillageServices", VillageDefinition::sServices, readChallenges);
    MEMBER("VillageServices", VillageDefinition::sServices, completedChallengeCount);
    MEMBER("VillageServices", VillageDefinition::sServices, requestChallengeList);
    MEMBER("VillageServices", VillageDefinition::sServices, resetAchievementCounters);
    MEMBER("DebugMenu", DebugMenu::GetServices(), deauthenticateServer);
    MEMBER("CloudSaveManager", cloudSaveHooks(), isSaveInitialized);
    MEMBER("CloudSaveManager", cloudSaveHooks(), isStaticConfigInitialized);
    MEMBER("CloudSaveManager", cloudSaveHooks(), getSelectedSaveStorage);
    MEMBER("CloudSaveManager", cloudSaveHooks(), storeSelectedSaveStorage);
    MEMBER("CloudSaveManager", cloudSaveHooks(), pauseDirector);
    MEMBER("CloudSaveManager", cloudSaveHooks(), resumeDirector);
    MEMBER("CloudSaveManager", cloudSaveHooks(), replaceSceneWithClouds);
    MEMBER("CloudSaveManager", cloudSaveHooks(), cleanupAllDynamics);
    MEMBER("CloudSaveManager", cloudSaveHooks(), createMainMenu);
    MEMBER("CloudSaveManager", cloudSaveHooks(), cancelAllNotifications);
    MEMBER("CloudSaveManager", cloudSaveHooks(), saveWriteFailed);
    MEMBER("GameCenter", marrowick::korvalle::social::GameCenterManager::getInstance()->getImplementation()->getHooks(), reportProfileScores);
    HOOK(ServerDataManager, getFacebookFriendIds);
    HOOK(ServerDataManager, getGameCenterFriendIds);
    HOOK(ServerDataManager, getPopupType);
    HOOK(SystemNotificationsManager, createPlatform);
    HOOK(SystemNotificationsManager, askQuestion);
    HOOK(EndOfVillagePopup, isVillageOnKingdomMap);
    HOOK(LevelUpPopup, createCrest);
    MEMBER("AchievementManager", AchievementManager::GetServices(), isSocialServiceAvailable);
    MEMBER("AchievementManager", AchievementManager::GetServices(), reportProgress);
    MEMBER("DailyRewardsManager", DailyRewardsManager::GetServices(), scheduleDailyRewardNotification);
    MEMBER("DailyRewardsManager", DailyRewardsManager::GetServices(), cancelNotification);
    MEMBER("GiftMessengerManager", GiftMessengerManager::GetServices(), userId);
    MEMBER("GiftMessengerManager", GiftMessengerManager::GetServices(), cachedPresents);
    MEMBER("GiftMessengerManager", GiftMessengerManager::GetServices(), refreshPresents);
    MEMBER("GiftMessengerManager", GiftMessengerManager::GetServices(), isServerFriend);
    MEMBER("GiftMessengerManager", GiftMessengerManager::GetServices(), isSocialServiceAvailable);
    MEMBER("GiftMessengerManager", GiftMessengerManager::GetServices(), scheduleRegeneratedNotification);
    MEMBER("GiftMessengerManager", GiftMessengerManager::GetServices(), cancelNotification);
    MEMBER("GiftMessengerManager", GiftMessengerManager::GetServices(), sendPresent);
    MEMBER("GiftMessengerManager", GiftMessengerManager::GetServices(), deletePresent);
    HOOK(SocialTutorials, isAnySocialServiceAvailable);
    HOOK(SocialTutorials, hasCachedLeaderboards);
    HOOK(SocialTutorials, isServerAuthenticated);
    HOOK(SocialTutorials, getRoyalQuestsUserId);
    HOOK(SocialTutorials, isNewVersionStart);
    HOOK(SocialTutorials, canShowLeaderboardsIcon);
    HOOK(SocialTutorials, hasLeaderboardsButton);
    HOOK(SocialTutorials, suggestOpeningLeaderboardsPopup);
    HOOK(SocialTutorials, showChallengeAtLaborOffice);
    HOOK(SocialTutorials, getLeaderboardTab);
    HOOK(SocialTutorials, suggestOpeningFriendsAlmanac);
    HOOK(SocialTutorials, suggestStartingRoyalQuest);
    HOOK(SocialTutorials, removeLeaderboardSuggestions);
    HOOK(SocialTutorials, setRememberedLeaderboardTab);
    HOOK(SocialTutorials, isAlmanac);
    HOOK(SocialTutorials, suggestOpeningBadgesTab);
    HOOK(SocialTutorials, suggestOpeningChallengesTab);
    HOOK(SocialTutorials, removeAlmanacSuggestions);
    HOOK(SocialTutorials, isCoatOfArmsPopup);
    HOOK(SocialTutorials, showCoatOfArmsPointer);
    HOOK(SocialTutorials, hideCoatOfArmsPointer);
    HOOK(AchievementDoneNotification, markAnnounced);
    HOOK(AchievementDoneNotification, hasUncollectedAchievements);
    HOOK(PNManager, findChallenge);
    HOOK(PNManager, findEndlessChallenge);
    HOOK(PNManager, isVillageChallenge);
    HOOK(PNManager, getChallengeState);
    HOOK(PNManager, getCompletedVillageChallengeCount);
    HOOK(PNManager, getAchievementsToAnnounce);
    HOOK(PNManager, findAchievement);
    HOOK(PNManager, canShowLeaderboardsIcon);
    HOOK(PNManager, presentsEnabled);
    HOOK(PNManager, royalQuestsEnabled);
    HOOK(PNManager, serverEnabled);
    HOOK(PNManager, getNewPresentSenders);
    HOOK(PNManager, setAlmanacTabState);
    HOOK(PNManager, saveProfile);
    HOOK(PNManager, getAlmanacLeftTab);
    HOOK(PNManager, buildBanner);
    HOOK(PNManager, buildAchievementBanner);
    HOOK(SocialNotification, describeQuestOwner);
    HOOK(SocialNotification, getQuestId);
    HOOK(SocialNotification, markPresentSeen);
    HOOK(SocialNotification, openLeaderboardPopup);
#undef MEMBER
#undef HOOK
    return states;
}

std::vector<std::string> unsetHooks()
{
    std::vector<std::string> unset;
    for (const auto& [hook, bound] : hookStates())
        if (!bound)
            unset.push_back(hook);
    return unset;
}

// The one list of hooks the running game leaves unset on this platform, each with its reason. Any
// other unset hook fails the route; so does a hook on this list that is bound by now.
const std::map<std::string, std::string>& waitingHooks()
{
    static const std::map<std::string, std::string> waiting = {
        // Unset on purpose: the class does the work itself, and tests stand in here.
        {"MainMenuScene.createKingdom", "nothing: unset, the menu makes the kingdom scene itself"},
        {"MainMenuScene.createBoard", "nothing: unset, the menu makes the board scene itself"},
        {"MainMenuScene.createBoardWithRuleset", "nothing: unset, the menu makes the board scene itself"},
        {"MainMenuScene.createVillage", "nothing: unset, the menu makes the village scene itself"},
        {"CloudSaveManager.pauseDirector", "nothing: unset, the container pauses the engine's director itself"},
        {"CloudSaveManager.resumeDirector", "nothing: unset, the container resumes the engine's director itself"},
        {"GiftMessengerManager.sendPresent", "nothing: unset, the presents go to the game-server client itself"},
        {"GiftMessengerManager.deletePresent", "nothing: unset, the presents go to the game-server client itself"},
        {"PNManager.buildBanner", "nothing: unset, the queue makes the banner classes itself"},
        {"PNManager.buildAchievementBanner", "nothing: unset, the queue makes the achievement banner itself"},
        // A service this platform does not have.
        {"MainMenuScene.showLeaderboards",
         "the other games service's leaderboards: that service is never available on this platform, so the "
         "menu's button never reaches the call"},
    };
    return waiting;
}

// The hooks a start left unset that it may not, and the waiting ones it bound meanwhile.
std::vector<std::string> hookProblems(const std::string& unsetList)
{
    std::vector<std::string> found;
    std::set<std::string> unset;
    std::istringstream lines(unsetList);
    for (std::string hook; std::getline(lines, hook);)
        if (!hook.empty())
            unset.insert(hook);
    for (const std::string& hook : unset)
        if (waitingHooks().count(hook) == 0)
            found.push_back(hook + " is unset in the running game: bind it in the start-up wiring");
    for (const auto& [hook, why] : waitingHooks())
        if (unset.count(hook) == 0)
            found.push_back(hook + " is bound now: take it off the waiting list (it waited for " + why + ")");
    return found;
}

// The source without its comments; string literals are kept as they are.
std::string withoutComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
    {
        if (text.compare(at, 2, "//") == 0)
            at = std::min(text.find('\n', at), text.size());
        else if (text.compare(at, 2, "/*") == 0)
            at = std::min(text.find("*/", at) + 2, text.size());
        else
            out.push_back(text[at++]);
    }
    return out;
}

// Every struct of one source file that holds std::function members, with the members declared at
// its own level (a nested struct's are its own), as the compiler reads them over line breaks.
std::map<std::string, std::set<std::string>> functionStructs(const std::string& source)
{
    std::map<std::string, std::set<std::string>> found;
    const std::string text = withoutComments(source);
    static const std::regex opening(R"(\bstruct\s+(\w+)\s*(final\s*)?(:[^{;]*)?\{)");
    static const std::regex member(R"(^\s*std::function\s*<[\s\S]*>\s*(\w+)\s*(=[\s\S]*)?$)");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), opening); match != std::sregex_iterator(); ++match)
    {
        std::set<std::string> members;
        std::string statement;
        int depth = 1;
        for (std::size_t at = static_cast<std::size_t>(match->position(0) + match->length(0));
             at < text.size() && depth > 0; ++at)
        {
            const char c = text[at];
            if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 1 && statement.find("std::function") == std::string::npos)
                statement.clear(); // a body of its own ends that declaration
            else if (depth == 1 && c == ';')
            {
                std::smatch declared;
                if (std::regex_match(statement, declared, member))
                    members.insert(declared[1]);
                statement.clear();
            }
            else if (depth == 1 && c != '}')
                statement.push_back(c);
        }
        if (!members.empty())
            found[(*match)[1]].insert(members.begin(), members.end());
    }
    return found;
}

// The std::function members of one struct as its header declares them.
std::set<std::string> declaredHooks(const std::string& header, const std::string& structName)
{
    const auto structs = functionStructs(testsupport::readFile(header));
    const auto found = structs.find(structName);
    return found != structs.end() ? found->second : std::set<std::string>();
}

// Every hooks and services struct of the game: the prefix its members carry in hookStates, its
// header and its name. A struct of Game/ with std::function members is here or in notSeams.
const std::vector<std::vector<std::string>>& checkedStructs()
{
    static const std::vector<std::vector<std::string>> structs = {
        {"KVScene", "Game/UI/KVSceneHooks.h", "KVSceneHooks"},
        {"TopBar", "Game/UI/TopBar.h", "TopBarHooks"},
        {"BottomMenuBar", "Game/UI/BottomMenuBar.h", "BottomMenuBarHooks"},
        {"KVPopupFactory", "Game/UI/KVPopupFactory.h", "Hooks"},
        {"HeroldNotification", "Game/UI/HeroldNotification.h", "HeroldNotificationHooks"},
        {"DialogNotification", "Game/UI/DialogNotification.h", "DialogNotificationHooks"},
        {"ChallengeNotification", "Game/UI/ChallengeNotification.h", "ChallengeNotificationHooks"},
        {"KVRewardButton", "Game/UI/KVRewardButton.h", "KVRewardButtonHooks"},
        {"WalkerLaborOffice", "Game/Village/WalkerLaborOffice.h", "WalkerLaborOfficeHooks"},
        {"Board", "Game/Board/Board.h", "TutorialManagerHooks"},
        {"BoardStateSave", "Game/Board/Board.h", "StateSaveHooks"},
        {"Puzzle", "Game/Board/Puzzle.h", "Hooks"},
        {"Config", "Game/Config/ConfigHooks.h", "ConfigHooks"},
        {"Rulesets", "Game/Config/RulesetHooks.h", "RulesetHooks"},
        {"VillageDefinition", "Game/Config/VillageDefinition.h", "VillageDefinitionHooks"},
        {"VillageServices", "Game/Config/VillageDefinition.h", "VillageServices"},
        {"LocalisationManager", "Game/Foundation/LocalisationManager.h", "LocalisationManagerHooks"},
        {"CloudSaveManager", "Game/Foundation/CloudSaveManager.h", "CloudSaveHooks"},
        {"InApp", "Game/Online/InApp.h", "InAppHooks"},
        {"ads", "Game/Online/Ads.h", "AdsHooks"},
        {"ServerQuestData", "Game/Online/ServerQuestData.h", "ServerQuestDataHooks"},
        {"ServerDataManager", "Game/Online/ServerDataManager.h", "ServerDataManagerHooks"},
        {"SystemNotificationsManager", "Game/Online/SystemNotificationsManager.h", "SystemNotificationsHooks"},
        {"GameCenter", "Game/Online/GameCenterImplementationApple.h", "GameCenterHooks"},
        {"ShareCommand", "Game/Online/ShareCommand.h", "ShareCommandHooks"},
        {"Profile", "Game/Progress/Profile.h", "ProfileHooks"},
        {"AchievementManager", "Game/Progress/AchievementManager.h", "AchievementServices"},
        {"DailyRewardsManager", "Game/Progress/DailyRewardsManager.h", "DailyRewardServices"},
        {"GiftMessengerManager", "Game/Progress/GiftMessengerManager.h", "GiftMessengerServices"},
        {"GameRuleset", "Game/Rules/GameRuleset.h", "GameRulesetHooks"},
        {"TutorialManager", "Game/Tutorial/TutorialManager.h", "TutorialManagerHooks"},
        {"SocialTutorials", "Game/Tutorial/SocialTutorials.h", "SocialTutorialHooks"},
        {"DebugOverlay", "Game/UI/DebugOverlay.h", "DebugOverlayHooks"},
        {"SceneRoutes", "Game/UI/SceneRoutes.h", "SceneRoutesHooks"},
        {"PNManager", "Game/UI/PNManager.h", "PNManagerHooks"},
        {"AchievementDoneNotification", "Game/UI/AchievementDoneNotification.h", "AchievementDoneNotificationHooks"},
        {"SocialNotification", "Game/UI/SocialNotification.h", "SocialNotificationHooks"},
        {"EntityDescriptionTextField", "Game/UI/EntityDescriptionTextField.h", "Hooks"},
        {"MainMenuScene", "Game/Kingdom/MainMenuSceneHooks.h", "MainMenuSceneHooks"},
        {"CastleInfoNode", "Game/Village/CastleInfoNode.h", "Hooks"},
        {"BoardFinishedPopup", "Game/Popups/BoardFinishedPopup.h", "Hooks"},
        {"EndOfVillagePopup", "Game/Popups/EndOfVillagePopup.h", "Hooks"},
        {"LevelUpPopup", "Game/Popups/LevelUpPopup.h", "Hooks"},
        {"PuzzleToResourceBubble", "Game/Popups/PuzzleToResourceBubble.h", "Hooks"},
        {"Almanac", "Game/Almanac/Almanac.h", "AlmanacHooks"},
        {"RoyalQuestsTab.Calls", "Game/Almanac/RoyalQuestsTab.h", "Calls"},
        {"DebugMenu", "Game/Debug/DebugMenu.h", "DebugMenuServices"},
    };
    return structs;
}

// Structs of Game/ with std::function members that are no seam: records whose functions come
// with each value, made by their owner for that one use.
const std::map<std::pair<std::string, std::string>, std::string>& notSeams()
{
    static const std::map<std::pair<std::string, std::string>, std::string> records = {
        {{"Game/Debug/DebugMenuItem.h", "DebugMenuItem"}, "one entry of a debug page, its action the page's own"},
        {{"Game/Foundation/MoveSaveHold.cpp", "Waiting"}, "one save a move holds, its write the owner's own save"},
        {{"Game/Tutorial/TooltipsManager.h", "TooltipData"}, "one registered tooltip, its texts given by the screen"},
        {{"Game/Tutorial/TutorialScripts.h", "TutorialRun"}, "one run of a lesson, its ends made by the manager"},
        {{"Game/UI/TopBar.h", "TopBarTooltip"}, "one tooltip as the bar hands it over"},
    };
    return records;
}

// Marks each game scene as it comes to run, and tells, for every change of scene, whether the
// scene left behind was destroyed by the time the next one had run a few frames.
class SceneEnds
{
public:
    void afterFrame()
    {
        KVScene* running = RouteDriver::runningScene();
        // An address can come back for the next scene once the old one is freed: the mark tells.
        if (running != nullptr && (mCurrentGone == nullptr || *mCurrentGone || running != mpCurrent))
        {
            const std::string name = RouteDriver::sceneName(running);
            if (mCurrentGone != nullptr)
                mLeft.push_back({mCurrentName + " -> " + name, mCurrentGone, 0, {}});
            mpCurrent = running;
            mCurrentName = name;
            mCurrentGone = testsupport::EndMark::Attach(running);
        }
        for (Left& left : mLeft)
        {
            if (!left.verdict.empty())
                continue;
            if (*left.gone)
                left.verdict = "destroyed";
            else if (++left.frames > kFrames)
                left.verdict = "alive " + std::to_string(kFrames) + " frames after";
        }
    }

    // One line per change: "A -> B: destroyed" when the old scene went within the frames.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const Left& left : mLeft)
            out.push_back(left.change + ": " +
                          (!left.verdict.empty() ? left.verdict : *left.gone ? "destroyed" : "alive at the end"));
        return out;
    }

private:
    static constexpr int kFrames = 3;
    struct Left
    {
        std::string change;
        std::shared_ptr<bool> gone;
        int frames;
        std::string verdict;
    };
    KVScene* mpCurrent = nullptr;
    std::string mCurrentName;
    std::shared_ptr<bool> mCurrentGone;
    std::vector<Left> mLeft;
};

// The frame the route is on, and the frame the per-frame seeds count from: a step that starts
// what the server's answers would shift (a board after the server's pages) counts them anew.
int sRouteFrame = 0;
int sSeedFromFrame = 0;
std::function<void()> sEachFrame;

// A player the games service already knows: its sign-in view, a desktop stand-in for the
// platform's own, stays off the route's screens.
void knownGamesServicePlayer(const std::string& dataDir)
{
    const std::string gameKit = dataDir + "/GameCenter.json";
    if (!std::ifstream(gameKit).good())
        std::ofstream(gameKit) << R"({"playerID": "G:1001", "alias": "Ada", "signIn": "signedIn"})";
}

// The clock stands at `clockStart` in UTC for this process and the children it starts.
void standClockAt(std::int64_t clockStart)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    engine::Clock::setSource([clockStart](engine::ClockTime* out) {
        out->seconds = clockStart;
        out->microseconds = 0;
        return true;
    });
}

struct AppRun
{
    int status = -1;
    std::string transcript;
};

// One start of the application in a child process of its own, as a player's start is: the
// game's singletons begin fresh, and the window's close ends it.
// `videos`: the local ad service starts as the program's own start starts it, and the
// sorceress's videos load and play on the frames' clock.
AppRun runApplication(const std::string& dataDir, const std::string& pictures, std::vector<Step> steps,
                      bool freshList, bool videos = false, int frames = 20000)
{
    const std::string transcriptPath = dataDir + "/../route-transcript.txt";
    std::remove(transcriptPath.c_str());
    knownGamesServicePlayer(dataDir);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        sInTheGame = true;
        RouteDriver driver(std::move(steps), pictures);
        AppController::Options options;
        options.frames = frames;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = dataDir;
        options.screenshotPath = pictures + "/last-frame.png";
        // Read when the route's last step is done, while the game still runs: its tear-down
        // takes some of the objects that hold hooks with it.
        std::vector<std::string> unsetAtTheEnd;
        bool endSeen = false;
        options.driver = [&driver, &unsetAtTheEnd, &endSeen](int frame) {
            // The game seeds its random numbers from the wall clock at launch, and answers from
            // other threads (the cloud copy, the server, the texture loader) land on frames a
            // loaded machine shifts: each frame starts from a seed of its own, so that what one
            // frame draws never moves the numbers of the next and two runs play the same.
            sRouteFrame = frame;
            if (sEachFrame)
                sEachFrame();
            std::srand(20261227u + static_cast<unsigned>(frame - sSeedFromFrame));
            const bool more = driver.afterFrame(frame);
            if (!endSeen && driver.finished())
            {
                unsetAtTheEnd = unsetHooks();
                endSeen = true;
            }
            return more;
        };
        AppController controller;
        if (videos)
        {
            AppController::Services services;
            services.startAds = [](const std::string& applicationId, const std::string& clientKey,
                                   const AppController::AdPrivacy& privacy) {
                LocalAdService::Privacy flags;
                flags.subjectToGDPR = privacy.subjectToGDPR;
                flags.consentGiven = privacy.consentGiven;
                flags.ageRestrictedUser = privacy.ageRestrictedUser;
                LocalAdService::sharedInstance()->start(applicationId, clientKey, flags);
            };
            controller.setServices(std::move(services));
        }
        const int status = controller.run(options);
        std::ofstream out(transcriptPath);
        for (const std::string& line : driver.transcript())
            out << line << '\n';
        std::ofstream hooks(pictures + "/unset-hooks.txt");
        for (const std::string& hook : endSeen ? unsetAtTheEnd : unsetHooks())
            hooks << hook << '\n';
        hooks.close();
        // The gallery's index shows the route's pictures too; the first start begins the list.
        const std::string folder = pictures.substr(pictures.find_last_of('/') + 1);
        std::ofstream list(pictures + "/../" + folder + ".list", freshList ? std::ios::trunc : std::ios::app);
        for (const std::string& line : driver.galleryLines())
            list << line << '\n';
        list.close();
        for (const std::string& finding : driver.findings())
            out << "FINDING " << finding << '\n';
        if (!driver.failure().empty())
            out << "FAILED " << driver.failure() << '\n';
        out.close();
        ::_exit(status != 0 ? status : (driver.finished() ? 0 : 3));
    }
    AppRun run;
    int raw = 0;
    if (child > 0 && ::waitpid(child, &raw, 0) == child && WIFEXITED(raw))
        run.status = WEXITSTATUS(raw);
    run.transcript = testsupport::readFile(transcriptPath);
    return run;
}

bool fileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// One start whose clock begins at `clockStart`: the child process inherits the clock and the time
// zone, which the test program takes back afterwards.
AppRun runApplicationAt(std::int64_t clockStart, const std::string& dataDir, const std::string& pictures,
                        std::vector<Step> steps, bool freshList, bool videos = false, int frames = 20000)
{
    const char* zone = std::getenv("TZ");
    const std::string oldZone = zone != nullptr ? zone : "";
    standClockAt(clockStart);
    AppRun run = runApplication(dataDir, pictures, std::move(steps), freshList, videos, frames);
    engine::Clock::setSource(nullptr);
    if (zone != nullptr)
        ::setenv("TZ", oldZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    return run;
}

// The first village's play-through starts on a Wednesday's morning, before the days' route.
constexpr std::int64_t kFirstVillageMorning = 1804665600; // Wednesday 08:00

const char* const kRegenerateFirstVillage =
    "KV2_ROUTE_UPDATE=1 tests/test_projects_proj.linux_route "
    "--gtest_filter=RouteTest.TheFirstVillageIsPlayedToItsEndAndTheCaravanTakesThePlayerToTheSecond makes it anew";

// A save a route keeps on the map for the routes that start there: where it is committed, the
// command that makes it anew and where the route stood.
struct KeptSave
{
    const char* folder;
    const char* regenerate;
    const char* where;
};

const KeptSave kFirstVillageKept{kFirstVillageSave, kRegenerateFirstVillage, "after village 1"};

// The save a play-through kept on the map: committed for the routes that start there under
// KV2_ROUTE_UPDATE=1, else held against the committed one on what those routes rely on.
void keepSave(const std::string& stage, const KeptSave& save)
{
    const std::string kept = testsupport::readFile(stage + "/kept.txt");
    ASSERT_FALSE(kept.empty()) << "the play-through never stood on the map " << save.where;
    const std::string committed = save.folder;
    if (std::getenv("KV2_ROUTE_UPDATE") != nullptr)
    {
        ::mkdir(committed.c_str(), 0755);
        for (const std::string& name : saveFilesIn(committed))
            std::remove((committed + "/" + name).c_str());
        std::vector<std::string> names = saveFilesIn(stage);
        names.insert(names.end(), {"kept.txt", "clock.txt"});
        for (const std::string& name : names)
            EXPECT_TRUE(copyWhole(stage + "/" + name, committed + "/" + name)) << name;
        return;
    }
    EXPECT_EQ(testsupport::readFile(committed + "/kept.txt"), kept)
        << "the play-through ends " << save.where << " otherwise than the save committed in " << committed
        << " holds: " << save.regenerate;
}

void keepFirstVillageSave(const std::string& stage)
{
    keepSave(stage, kFirstVillageKept);
}

// The kingdom past village 4, where the barrier route ends with village 5's spot open: kept for
// the route that goes on from there.
const KeptSave kFifthVillageKept{
    KV2_SOURCE_DIR "/tests/projects/proj.linux/route/fifth-village-save",
    "KV2_ROUTE_UPDATE=1 tests/test_projects_proj.linux_route "
    "--gtest_filter=RouteTest.AnObstacleIsPlayedThreeAreSkippedAndTheBarrierIsPaidForOnTheWayToVillageFour makes it anew",
    "with village 5's spot open"};

std::string& fifthVillageStage()
{
    static std::string folder;
    return folder;
}

// What a start past village 4 relies on: the kingdom as after village 1, and the later villages.
// The caravan list is left out: once a caravan has arrived the running game still lists the
// last journey's quests until the next caravan leaves, while the save names no caravan under
// way, so a start lists none. What the player earned is held instead: every caravan quest
// counted, its count and its claim, the same before the restart and after it.
std::string laterKingdomKept()
{
    std::ostringstream kept;
    std::istringstream early(kingdomKept());
    for (std::string line; std::getline(early, line);)
        if (line.rfind("quests of kind 3 ", 0) != 0)
            kept << line << '\n';
    // Every caravan record (kind 3) a journey counted, with its state (3 done, 4 claimed): what a
    // player has of the journeys, whichever list shows it. The table's ids lie well below 400.
    if (ChallengeManager* challenges = ChallengeManager::GetInstance())
    {
        kept << "caravan quests";
        for (int id = 1; id < 400; ++id)
            if (const ChallengeDefinition* quest = challenges->FindChallengeById(id);
                quest != nullptr && quest->miManagerType == 3 && (quest->miProgress != 0 || quest->miState != 0))
                kept << ' ' << id << '/' << quest->miProgress << '/' << quest->miState;
        kept << '\n';
    }
    kept << "later villages";
    Profile* profile = Profile::GetInstance();
    for (int village = 4; village <= 5; ++village)
        kept << ' ' << village << ':' << profile->GetVillageStatus(village);
    kept << '\n';
    return kept.str();
}

// The clock runs from `start` in UTC for this process and the children it starts, as the machine's
// clock runs: a route that lets an hour pass meets the day's end at no hour it is run at.
class ClockRunningFrom
{
public:
    explicit ClockRunningFrom(std::int64_t start)
    {
        const char* zone = std::getenv("TZ");
        mHadZone = zone != nullptr;
        mZone = mHadZone ? zone : "";
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        const std::int64_t offset = start - static_cast<std::int64_t>(std::time(nullptr));
        engine::Clock::setSource([offset](engine::ClockTime* out) {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            out->seconds = static_cast<std::int64_t>(now.tv_sec) + offset;
            out->microseconds = now.tv_nsec / 1000;
            return true;
        });
    }
    ~ClockRunningFrom()
    {
        engine::Clock::setSource(nullptr);
        if (mHadZone)
            ::setenv("TZ", mZone.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ClockRunningFrom(const ClockRunningFrom&) = delete;
    ClockRunningFrom& operator=(const ClockRunningFrom&) = delete;

private:
    bool mHadZone = false;
    std::string mZone;
};

// A start on the save a play-through kept: its files copied into the fresh data folder, as a
// returning player's machine holds them, and the clock a minute past the save's, going on as
// the machine's goes.
class FirstVillageSave
{
public:
    FirstVillageSave(const std::string& data, const std::string& stage, const KeptSave& kept = kFirstVillageKept,
                     std::string& (*stageOf)() = firstVillageStage)
        : mStage(stage), mKept(kept)
    {
        for (const std::string& name : saveFilesIn(mKept.folder))
            copyWhole(std::string(mKept.folder) + "/" + name, data + "/" + name);
        const std::string clock = testsupport::readFile(std::string(mKept.folder) + "/clock.txt");
        mSavedAt = clock.empty() ? 0 : std::stoll(clock);
        ::mkdir(stage.c_str(), 0755);
        std::remove((stage + "/loaded.txt").c_str());
        stageOf() = stage;
        mClock.emplace(resumedAt());
    }
    FirstVillageSave(const FirstVillageSave&) = delete;
    FirstVillageSave& operator=(const FirstVillageSave&) = delete;

    // Where a returning player's clock stands: a minute past the save's.
    std::int64_t resumedAt() const { return mSavedAt + 60; }

    // Empty when the start loaded the save as the play-through kept it; else what went wrong and
    // how the save is made anew.
    std::string loadProblem() const
    {
        const std::string kept = testsupport::readFile(std::string(mKept.folder) + "/kept.txt");
        const std::string loaded = testsupport::readFile(mStage + "/loaded.txt");
        if (!kept.empty() && loaded == kept && mSavedAt > 0)
            return "";
        return std::string("the save in ") + mKept.folder +
               " no longer loads as the play-through kept it (the content or the save changed): " + mKept.regenerate +
               "\nkept:\n" + kept + "loaded:\n" +
               (loaded.empty() ? std::string("nothing: the start never stood on the map ") + mKept.where + "\n" : loaded);
    }

private:
    std::string mStage;
    KeptSave mKept;
    std::int64_t mSavedAt = 0;
    std::optional<ClockRunningFrom> mClock;
};

// Lines the game wrote that are not the route's own state: findings and failures.
std::vector<std::string> problems(const std::string& transcript)
{
    std::vector<std::string> found;
    std::istringstream lines(transcript);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("FINDING ", 0) == 0 || line.rfind("FAILED ", 0) == 0)
            found.push_back(line);
    return found;
}

// What the step's line notes between its brackets; empty without the step or a note.
std::string noteOf(const std::string& transcript, const std::string& stepName)
{
    std::istringstream lines(transcript);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(stepName + " [", 0) == 0)
        {
            const std::size_t end = line.find("] | ");
            return end == std::string::npos ? std::string() : line.substr(stepName.size() + 2, end - stepName.size() - 2);
        }
    return {};
}

// The first line where the two differ, with its number; empty when they are the same.
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected), b(actual);
    std::string left, right;
    for (int number = 1;; ++number)
    {
        const bool moreLeft = static_cast<bool>(std::getline(a, left));
        const bool moreRight = static_cast<bool>(std::getline(b, right));
        if (!moreLeft && !moreRight)
            return {};
        if (!moreLeft || !moreRight || left != right)
            return "line " + std::to_string(number) + ":\n  expected: " + (moreLeft ? left : "(end)") +
                   "\n  played:   " + (moreRight ? right : "(end)");
    }
}

// Where a route writes its pictures: the gallery's folder of that name. The gallery shows the
// pictures of the run it finds there; a second run at the same time writes its own elsewhere.
std::string galleryFolder(const std::string& name)
{
    const char* galleryDir = std::getenv("KV2_ROUTE_GALLERY");
    const std::string gallery = galleryDir != nullptr ? galleryDir : std::string(KV2_BINARY_DIR) + "/gallery";
    const std::string pictures = gallery + "/" + name;
    ::mkdir(gallery.c_str(), 0755);
    ::mkdir(pictures.c_str(), 0755);
    return pictures;
}

TEST(RouteTest, AFreshStartPlaysAFarmBoardAndARestartKeepsWhatItBrought)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string pictures = galleryFolder("route");
    const ClockRunningFrom clock(kFirstVillageMorning);

    const AppRun first = runApplication(data, pictures, freshStart(), true, true);
    EXPECT_EQ(first.status, 0) << first.transcript;
    for (const char* file : {"kv2.mrwsave", "cache.mrwsave", "stgs.mrwsave"})
        EXPECT_TRUE(fileExists(data + "/" + file)) << file << " reached the disk";
    for (const std::string& problem : hookProblems(testsupport::readFile(pictures + "/unset-hooks.txt")))
        ADD_FAILURE() << problem;
    // The message's OK asked for the notifications, which a desktop allows: the play reminders
    // wait on the device, three of them after each start.
    const auto reminders = [&data] {
        const std::string file = testsupport::readFile(data + "/notifications.json");
        int count = 0;
        for (std::size_t at = file.find("\"tag\":666"); at != std::string::npos; at = file.find("\"tag\":666", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(reminders(), 3);
    const AppRun second = runApplication(data, pictures, returningStart(), false, true);
    EXPECT_EQ(second.status, 0) << second.transcript;
    EXPECT_EQ(reminders(), 3);

    const std::string played = first.transcript + "-- restart --\n" + second.transcript;
    for (const std::string& problem : problems(played))
        ADD_FAILURE() << problem;
    // The board left in the middle comes back with its pieces and moves; the pack bought before
    // the restart was granted once.
    EXPECT_EQ(noteOf(second.transcript, "farm board resumed as it was left"), noteOf(first.transcript, "farm board again, left here"));
    EXPECT_FALSE(noteOf(first.transcript, "farm board again, left here").empty()) << first.transcript;
    const int runesBefore = std::stoi("0" + noteOf(first.transcript, "in-app shop, the small runes pack").substr(6));
    const int runesAfter = std::stoi("0" + noteOf(first.transcript, "in-app shop, bought").substr(6));
    EXPECT_EQ(runesAfter, runesBefore + 50) << first.transcript;
    // The video counts once, though the hut was tapped again while it played, and its reward
    // comes once it has been watched.
    const auto videosAndRunes = [&first](const std::string& stepName) {
        std::pair<int, int> read(-1, -1);
        std::sscanf(noteOf(first.transcript, stepName).c_str(), "videos %d, runes %d", &read.first, &read.second);
        return read;
    };
    const std::pair<int, int> offered = videosAndRunes("village, the sorceress offers a video");
    const std::pair<int, int> playing = videosAndRunes("the video plays; the hut tapped again");
    const std::pair<int, int> gathered = videosAndRunes("the sorceress's runes, gathered");
    // After the pack, the hut's price and the video's reward are the only runes of the first start.
    EXPECT_EQ(noteOf(second.transcript, "back in the village"), "runes " + std::to_string(gathered.second))
        << second.transcript;
    EXPECT_EQ(offered.first, 0) << first.transcript;
    EXPECT_EQ(playing, offered) << first.transcript;
    EXPECT_EQ(gathered.first, 1) << first.transcript;
    EXPECT_GT(gathered.second, offered.second) << first.transcript;
    // The bread chosen at the farm entry is what the board grows.
    EXPECT_EQ(noteOf(first.transcript, "farm entry again, enter"), "wheat's group grows 21") << first.transcript;
    std::string board = noteOf(first.transcript, "farm board again, left here");
    board = board.substr(std::min(board.size(), board.find("pieces ") + 7));
    std::replace(board.begin(), board.end(), ' ', ',');
    std::set<std::string> grown;
    std::istringstream pieces(board);
    for (std::string piece; std::getline(pieces, piece, ',');)
        grown.insert(piece);
    EXPECT_EQ(grown.count("21"), 1u) << first.transcript;
    EXPECT_EQ(grown.count("1"), 0u) << "no wheat besides the bread\n" << first.transcript;

    const std::string expectedPath = KV2_SOURCE_DIR "/tests/projects/proj.linux/route/route-transcript.txt";
    if (std::getenv("KV2_ROUTE_UPDATE") != nullptr)
    {
        std::ofstream(expectedPath) << played;
        return;
    }
    const std::string difference = firstDifference(testsupport::readFile(expectedPath), played);
    EXPECT_TRUE(difference.empty()) << "the route played differently from " << expectedPath << " at " << difference
                                    << "\n(KV2_ROUTE_UPDATE=1 rewrites it once the change is meant)\nplayed:\n"
                                    << played;
}

// ---- The window closed in the middle of a change of scene ----

// The running fade while the save's scene change is open, leaving a scene of the kind asked for.
template <class Leaving>
engine::Node* fadingOutOf()
{
    auto* fade = dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
    if (fade == nullptr || dynamic_cast<Leaving*>(fade->getOutScene()) == nullptr ||
        !CloudSaveManager::GetInstance()->isSceneTransitionTransactionInProgress())
        return nullptr;
    return fade;
}

std::string progressNote()
{
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return "no profile";
    return "level " + std::to_string(profile->GetLevel()) + ", experience " + std::to_string(experience()) + ", coins " +
           std::to_string(profile->GetCurrencyAmount(kCurrencyCoins)) + ", runes " + std::to_string(runes());
}

// What an entry's price takes, as the profile and the village hold it (the shown coins may be
// short of what a popup has set aside).
std::string holdingsNote()
{
    const Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    const VillageDefinition* village =
        profile != nullptr && config != nullptr ? config->GetVillageDefinition(profile->CurrentVillage) : nullptr;
    if (village == nullptr)
        return "no village";
    std::string note = "gold " + std::to_string(profile->Gold) + ", runes " + std::to_string(profile->Runes) + ", stock";
    for (const auto& [id, quantity] : village->GetResources())
        note += " " + std::to_string(id) + ":" + std::to_string(quantity);
    return note;
}

// The first start played to `last`, then the window closed on the first frame `closing` finds;
// the next start up to `back`. Each of the three notes what `note` answers. Answers the two
// transcripts. A start past the first village resumes the play-through's save.
std::pair<AppRun, AppRun> closedDuring(std::vector<Step> played, const std::string& last, Step closing,
                                       const std::function<std::string()>& note, Step back,
                                       bool pastTheFirstVillage = false)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    const std::string pictures = root.file("pictures");
    ::mkdir(data.c_str(), 0755);
    ::mkdir(pictures.c_str(), 0755);
    std::optional<ClockRunningFrom> clock;
    std::optional<FirstVillageSave> save;
    if (pastTheFirstVillage)
        save.emplace(data, root.file("first-village-save"));
    else
        clock.emplace(kFirstVillageMorning);
    std::vector<Step> steps = upTo(std::move(played), last);
    steps.back().note = note;
    closing.act = nothing;
    closing.steadyFrames = 1;
    closing.note = note;
    steps.push_back(std::move(closing));
    const AppRun first = runApplication(data, pictures, std::move(steps), true, true);
    back.note = note;
    const AppRun second =
        runApplication(data, pictures, {step("the next start, play", [] { return startItem(); }), back}, false);
    return {first, second};
}

std::pair<AppRun, AppRun> closedAt(const std::string& last, Step closing,
                                   const std::function<std::string()>& note = progressNote)
{
    return closedDuring(freshStart(), last, std::move(closing), note,
                        step("the next start, the village", [] {
                            return static_cast<engine::Node*>(dynamic_cast<VillageScene*>(RouteDriver::runningScene()));
                        }, nothing, 1800));
}

TEST(RouteTest, TheWindowClosedWhileAFinishedBoardFadesOutKeepsWhatTheBoardBrought)
{
    const auto [first, second] =
        closedAt("farm board finished, back", step("the board fades out: the window closes", fadingOutOf<BoardScene>));
    ASSERT_EQ(first.status, 0) << first.transcript;
    EXPECT_EQ(second.status, 0) << second.transcript;
    const std::string atQuit = noteOf(first.transcript, "the board fades out: the window closes");
    ASSERT_FALSE(atQuit.empty()) << first.transcript;
    EXPECT_EQ(noteOf(second.transcript, "the next start, the village"), atQuit)
        << first.transcript << "-- restart --\n" << second.transcript;
}

// The caravan's board played to its challenge: the next start is on the map, where the caravan
// walks on, not on a new board of the obstacle.
TEST(RouteTest, TheWindowClosedWhileAFinishedCaravanBoardFadesOutStartsOnTheMap)
{
    const auto whereNote = [] {
        engine::Scene* running = RouteDriver::runningScene();
        const std::string scene = dynamic_cast<KingdomScene*>(running) != nullptr ? "the map"
                                  : dynamic_cast<BoardScene*>(running) != nullptr ? "a board"
                                                                                   : "another scene";
        const Profile* profile = Profile::GetInstance();
        return scene + (profile != nullptr && profile->PlayerOnCaravan ? ", on the caravan" : "");
    };
    Step back = step("the next start, the map or a board", [] {
        engine::Scene* running = RouteDriver::runningScene();
        return dynamic_cast<KingdomScene*>(running) != nullptr || dynamic_cast<BoardScene*>(running) != nullptr
                   ? static_cast<engine::Node*>(running)
                   : nullptr;
    }, nothing, 1800);
    const auto [first, second] =
        closedDuring(playedObstacleStart(), "the challenge's summary, OK",
                     step("the caravan board fades out: the window closes", fadingOutOf<BoardScene>), whereNote, back,
                     true);
    ASSERT_EQ(first.status, 0) << first.transcript;
    EXPECT_EQ(second.status, 0) << second.transcript;
    ASSERT_FALSE(noteOf(first.transcript, "the caravan board fades out: the window closes").empty()) << first.transcript;
    EXPECT_EQ(noteOf(second.transcript, "the next start, the map or a board"), "the map")
        << first.transcript << "-- restart --\n" << second.transcript;
}

TEST(RouteTest, TheWindowClosedAsTheFadeToAPaidBoardBeginsGivesThePriceBack)
{
    // The mine takes its food as the player goes in.
    const auto [first, second] = closedAt(
        "mine entry, go", step("the village fades out: the window closes", fadingOutOf<VillageScene>), holdingsNote);
    ASSERT_EQ(first.status, 0) << first.transcript;
    EXPECT_EQ(second.status, 0) << second.transcript;
    const std::string beforeEntry = noteOf(first.transcript, "mine entry, go");
    const std::string atQuit = noteOf(first.transcript, "the village fades out: the window closes");
    ASSERT_FALSE(beforeEntry.empty()) << first.transcript;
    EXPECT_NE(atQuit, beforeEntry) << "the entry was paid for\n" << first.transcript;
    EXPECT_EQ(noteOf(second.transcript, "the next start, the village"), beforeEntry)
        << first.transcript << "-- restart --\n" << second.transcript;
}

// The store answers a payment on the frame after it: the window closes on that frame, as the
// pack's runes land.
TEST(RouteTest, TheWindowClosedAsABoughtPackLandsKeepsItsRunes)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    const std::string pictures = root.file("pictures");
    ::mkdir(data.c_str(), 0755);
    ::mkdir(pictures.c_str(), 0755);
    const AppRun first =
        runApplication(data, pictures, upTo(freshStart(), "in-app shop, the small runes pack"), true, true);
    ASSERT_EQ(first.status, 0) << first.transcript;
    const std::string asked = noteOf(first.transcript, "in-app shop, the small runes pack");
    ASSERT_EQ(asked.rfind("runes ", 0), 0u) << first.transcript;
    Step back = step("the next start, the village", [] {
        return static_cast<engine::Node*>(dynamic_cast<VillageScene*>(RouteDriver::runningScene()));
    }, nothing, 1800);
    back.note = runesNote;
    const AppRun second =
        runApplication(data, pictures, {step("the next start, play", [] { return startItem(); }), back}, false);
    EXPECT_EQ(second.status, 0) << second.transcript;
    EXPECT_EQ(noteOf(second.transcript, "the next start, the village"),
              "runes " + std::to_string(std::stoi(asked.substr(6)) + 50))
        << first.transcript << "-- restart --\n" << second.transcript;
}

// ---- The lessons a first village teaches as the player builds: the farmhouse's naming lesson ----

constexpr int kRouteFarmhouse = 96;
constexpr int kRouteSmallSignpost = 169;

// Whether a lesson's finger shows anywhere under the node.
bool fingerUnder(const engine::Node* node)
{
    if (node == nullptr)
        return false;
    if (dynamic_cast<const FingerPointer*>(node) != nullptr && RouteDriver::isShown(node))
        return true;
    for (const engine::Node* child : node->getChildren())
        if (fingerUnder(child))
            return true;
    return false;
}

// A building bought in the shop for coins and built on the spot the build mode marks first.
std::vector<Step> buildingBought(const std::string& name, int entityId)
{
    return {
        step("village, the shop's buildings for the " + name,
             [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetBuildingsButton(); }); }),
        waiving(step("shop, the " + name, [entityId] { return shopCard(kShopModeBuildings, entityId); }),
                "contrast", "the top bar's white experience counter on its light fill; a card's missing level in the "
                            "panel's red"),
        step("shop, the " + name + " for coins", [entityId] { return shopCoinButton(kShopModeBuildings, entityId); }),
        step("build mode, a spot for the " + name, [] { return spotMarker(kVillageModeBuild); }, tapMarkedSpot),
        step("build mode, the " + name + " previewed: build it", [] { return previewedSpot(kVillageModeBuild); },
             tapPreviewedSpot),
    };
}

// The lesson that runs as the step's node first shows, added to its line: a dialog-only lesson
// has ended by the time its line is taken.
Step lesson(Step made)
{
    auto seen = std::make_shared<int>(-1);
    made.find = [seen, find = std::move(made.find)]() -> engine::Node* {
        engine::Node* node = find();
        if (node != nullptr && *seen < 0)
            if (const TutorialManager* lessons = TutorialManager::GetInstance())
                *seen = lessons->GetCurrentTutorial();
        return node;
    };
    made.note = [seen] { return "lesson " + std::to_string(*seen); };
    return made;
}

constexpr int kRouteBarn = 131;
constexpr int kRouteMineIcon = 82;
constexpr int kRouteFarmIcon = 77;

// The steps of `made` from the one named `first` up to and with the one named `last`.
std::vector<Step> between(std::vector<Step> made, const std::string& first, const std::string& last)
{
    made = upTo(std::move(made), last);
    const auto from = std::find_if(made.begin(), made.end(), [&first](const Step& one) { return one.name == first; });
    if (from == made.end())
        ADD_FAILURE() << "no step named " << first;
    made.erase(made.begin(), from);
    return made;
}

// A board entrance of the village while a lesson's finger points at the map.
engine::Node* pointedEntrance(int tag)
{
    VillageScene* village = idleVillage();
    return village != nullptr && fingerUnder(village->mpMapNode) ? entranceIcon(tag) : nullptr;
}

// The button an entry popup's lesson finger points at, once the popup takes touches.
template <class Popup>
engine::Node* pointedInPopup(KVButton* (Popup::*button)() const)
{
    Popup* popup = topPopupOf<Popup>();
    if (popup == nullptr || popup->getNumberOfRunningActions() != 0 || popup->GetFingerPointer() == nullptr ||
        !RouteDriver::isShown(popup->GetFingerPointer()))
        return nullptr;
    KVButton* target = (popup->*button)();
    auto* menu = target != nullptr ? dynamic_cast<engine::Menu*>(target->getParent()) : nullptr;
    return target != nullptr && target->isEnabled() && (menu == nullptr || menu->isEnabled()) && RouteDriver::isShown(target)
               ? target
               : nullptr;
}

// The special offers a new level may put on sale, closed one after another until the village is
// left with no popup.
Step offersClosedIfAny(std::string name)
{
    Step offers = waiving(step(std::move(name),
                               []() -> engine::Node* {
                                   if (engine::Node* close = idleOfferButton())
                                       return close;
                                   return RouteDriver::topPopup() == nullptr ? idleVillage() : nullptr;
                               },
                               [](engine::Node* node) {
                                   if (dynamic_cast<VillageScene*>(node) == nullptr)
                                       RouteDriver::tap(node);
                               },
                               3600),
                          "overlap", "the offer strikes its old price through on purpose");
    offers.until = [] { return RouteDriver::topPopup() == nullptr && idleVillage() != nullptr; };
    offers.maxActions = 4;
    return offers;
}

// The first field after the naming, with its lessons, and the mine after it: their experience
// and a bakery take the player to the level the barn asks for.
std::vector<Step> firstBoardsAndABakery()
{
    std::vector<Step> steps = {
        step("farm entrance", [] { return entranceIcon(kRouteFarmIcon); }),
        step("farm entry, enter",
             [] { return topPopupOf<EnterFieldPopup>() ? topPopupOf<EnterFieldPopup>()->GetMoneyButton() : nullptr; }),
    };
    append(steps, firstFieldLessons());
    append(steps, pieceLessonOnTheFarm(false));
    append(steps, {
        step("farm board finished, back",
             [] { return topPopupOf<BoardFinishedPopup>() ? topPopupOf<BoardFinishedPopup>()->GetSkipButton() : nullptr; }),
        villageStep("village after the farm"),
    });
    append(steps, mineVisit());
    append(steps, buildingBought("bakery", kRouteBakery));
    steps.push_back(levelUpContinue("the bakery stands, level up, continue"));
    return steps;
}

// The barn tells of the mine's deeper tiers, paid in runes: the finger goes to the mine, then to
// its tier button; the lesson ends as the miners go down.
std::vector<Step> mineRunesLesson()
{
    std::vector<Step> steps = buildingBought("barn", kRouteBarn);
    append(steps, {
        // Its dialog comes before the lesson does: its last line asks for it.
        readDialog("the barn stands, the mine lesson's dialog, read to its end"),
        lesson(step("the mine lesson's finger on the mine entrance", [] { return pointedEntrance(kRouteMineIcon); })),
        lesson(step("mine entry, the lesson's finger on the deeper tier",
                    [] { return pointedInPopup<EnterMinePopup>(&EnterMinePopup::GetTierButton); })),
    });
    // Moves for coins, and down from the bought tier.
    std::vector<Step> mine = mineVisit();
    mine.erase(std::remove_if(mine.begin(), mine.end(),
                              [](const Step& one) {
                                  return one.name == "mine entrance" || one.name == "mine entry, food" ||
                                         (one.name.rfind("mine board, ", 0) == 0 && one.name != "mine board, chains until it ends");
                              }),
               mine.end());
    for (Step& one : mine)
        one.name = "again, " + one.name;
    append(steps, std::move(mine));
    return steps;
}

engine::Node* almanacUnderTheBarsFinger(bool ready);


bool lessonRunning(int type)
{
    const TutorialManager* lessons = TutorialManager::GetInstance();
    return lessons != nullptr && lessons->GetCurrentTutorial() == type;
}

// Board play that stops as the badge lesson's dialog comes (the board takes no touches under
// it): the dialog and the fingers are steps of their own.
Step boardPlayUntilTheBadgeLesson(std::string name)
{
    Step made = boardPlay(std::move(name));
    made.find = [chains = std::move(made.find)]() -> engine::Node* {
        return lessonRunning(kRouteBadgeLesson) ? nullptr : chains();
    };
    made.until = [] { return lessonRunning(kRouteBadgeLesson) && shownDialog() != nullptr; };
    made.waived["overlap: FarmTimeFlowBar"] = "the calendar turns its page for the move that earned the badge as the "
                                              "lesson's dialog comes";
    made.waived["contrast: FarmTimeFlowBar"] = "the calendar's turning page under its day, as the lesson's dialog comes";
    return made;
}

// The reward button of the badge the book highlights, once the page takes touches.
engine::Node* highlightedBadgeReward()
{
    Almanac* book = openBook();
    auto* page = book != nullptr ? dynamic_cast<BadgesTab*>(book->GetRightPageNode()) : nullptr;
    if (page == nullptr)
        return nullptr;
    for (engine::Node* row : page->GetRows())
        if (auto* cell = dynamic_cast<BadgesCell*>(row))
            if (AchievementDescriptionTab* record = cell->GetRecord();
                record != nullptr && record->IsHighlighted() && record->GetRewardButton() != nullptr &&
                record->GetRewardButton()->isEnabled())
            {
                collectedAchievement() = record->GetAchievement();
                return record->GetRewardButton();
            }
    return nullptr;
}

// The badge lesson as a player follows it where a badge was earned, each step named after
// `prefix`: its dialog, the bar's almanac under its finger, the book's finger followed to the
// badge it highlights (the tab and the page it points at first, unless the book opens on them)
// and that badge's reward, the book closed.
std::vector<Step> badgeLesson(const std::string& prefix)
{
    Step reward = lesson(step(prefix + "almanac, the badge lesson's finger to its badge, the reward",
                              []() -> engine::Node* {
                                  if (engine::Node* button = highlightedBadgeReward())
                                      return button;
                                  Almanac* book = openBook();
                                  return book != nullptr && book->GetTutorialPointer() != nullptr &&
                                                 RouteDriver::isShown(book->GetTutorialPointer())
                                             ? book->GetPointerTarget()
                                             : nullptr;
                              }));
    // Taken, and its coins landed on the top bar; the achievement taken before is no badge.
    reward.until = [] {
        return collectedAchievement() != nullptr && collectedAchievement()->IsBadge() &&
               collectedAchievement()->IsRewardTaken() && !rewardFlying(RouteDriver::runningScene());
    };
    reward.maxActions = 4;
    return {
        lesson(readDialog(prefix + "the badge lesson's dialog, read to its end")),
        lesson(step(prefix + "the badge lesson's finger on the almanac",
                    [] {
                        KVScene* scene = RouteDriver::runningScene();
                        return almanacUnderTheBarsFinger(scene != nullptr && !scene->HasOpenPopups() &&
                                                         shownDialog() == nullptr);
                    })),
        reward,
        step(prefix + "almanac, closed after the badge",
             [] {
                 Almanac* book = openBook();
                 return book != nullptr && !lessonRunning(kRouteBadgeLesson) ? firstEnabledItem(book->GetMenu()) : nullptr;
             }),
    };
}

// The research lesson, which starts over the book the badge lesson leaves open: once the book
// is closed, its finger takes the player back to the book, to the pieces' tab and to a piece
// still to be researched.
std::vector<Step> researchLessonAfterTheBadge(const std::string& prefix)
{
    return {
        lesson(step(prefix + "the research lesson's finger on the almanac",
                    [] {
                        KVScene* scene = RouteDriver::runningScene();
                        return almanacUnderTheBarsFinger(scene != nullptr && !scene->HasOpenPopups() &&
                                                         shownDialog() == nullptr);
                    })),
        lesson(step(prefix + "almanac, the research lesson's finger on the pieces' tab",
                    [] {
                        Almanac* book = openBook();
                        return book != nullptr && book->GetCurrentLeftTab() != Almanac::kPuzzlesTab &&
                                       book->GetTutorialPointer() != nullptr && RouteDriver::isShown(book->GetTutorialPointer())
                                   ? book->GetTabButton(Almanac::kPuzzlesTab)
                                   : nullptr;
                    })),
        lesson(step(prefix + "almanac, the research lesson's finger on a piece",
                    []() -> engine::Node* {
                        Almanac* book = openBook();
                        auto* pieces = book != nullptr ? dynamic_cast<PuzzlepediaTab*>(book->GetLeftPage()) : nullptr;
                        FingerPointer* finger = pieces != nullptr ? pieces->GetPointer() : nullptr;
                        return finger != nullptr && RouteDriver::isShown(finger) ? finger->getParent() : nullptr;
                    })),
        lesson(readDialog(prefix + "almanac, the research lesson's dialog, read to its end")),
        step(prefix + "almanac, closed after the research lesson",
             [] {
                 Almanac* book = openBook();
                 return book != nullptr ? firstEnabledItem(book->GetMenu()) : nullptr;
             }),
    };
}

// With the barn standing, the field's entry teaches extra moves for runes; a pack of runes from
// the store pays them.
std::vector<Step> fieldRunesLesson()
{
    std::vector<Step> steps = between(villageChores(), "village, the in-app shop", "village after the in-app shop");
    append(steps, {
        step("farm entrance again", [] { return entranceIcon(kRouteFarmIcon); }),
        lesson(readDialog("farm entry, the runes lesson's dialog, read to its end")),
        lesson(step("farm entry, the lesson's finger on the extra moves",
                    [] { return pointedInPopup<EnterFieldPopup>(&EnterFieldPopup::GetExtraMovesButton); })),
        lesson(step("farm entry, the lesson's finger on the way in",
                    [] { return pointedInPopup<EnterFieldPopup>(&EnterFieldPopup::GetMoneyButton); })),
        // The player's fiftieth farm move, on this board, earns the ploughman's badge: its lesson takes
        // the player to the book.
        boardPlayUntilTheBadgeLesson("farm board again, chains until the badge lesson"),
    });
    append(steps, badgeLesson("farm board again, "));
    append(steps, researchLessonAfterTheBadge("farm board again, "));
    append(steps, {
        boardPlay("farm board again, chains until it ends"),
        step("farm board again finished, back",
             [] { return topPopupOf<BoardFinishedPopup>() ? topPopupOf<BoardFinishedPopup>()->GetSkipButton() : nullptr; }),
        levelUpContinue("the second field's experience, level up, continue"),
        offersClosedIfAny("level 4, the special offers, closed"),
    });
    return steps;
}

constexpr int kRouteWorkshop = 501;

// The bar's almanac button while a lesson's finger shows on it, over a village `ready` for it.
engine::Node* almanacUnderTheBarsFinger(bool ready)
{
    BottomMenuBar* bar = ready ? BottomMenuBar::GetCurrent() : nullptr;
    return bar != nullptr && bar->GetFingerPointer() != nullptr && RouteDriver::isShown(bar->GetFingerPointer())
               ? static_cast<engine::Node*>(bar->GetAlmanacButton())
               : nullptr;
}

constexpr int kRouteAchievementLesson = 20;
constexpr int kRouteResearchLesson = 21;
constexpr int kRouteActivePieceLesson = 22;
constexpr int kRouteFriendsIconLesson = 37;
constexpr int kRouteFriendsReminderLesson = 56;
constexpr int kRouteFriendsBookLesson = 38;
constexpr int kRouteFieldsLesson = 4;

engine::Node* pointedLeaderboardsIcon();
engine::Node* quietLeaderboard();
engine::Node* loginPromptClose();
Step leaderboardGreeted(std::string name, bool mayStayQuiet);

// What a lesson that came on its own, at a moment the clock picks, asks of the player next: its
// dialog read, the bar's almanac under its finger, the book's finger followed to the reward or
// piece it points at, the friends' icon under its finger and the book it opens closed; null while
// no lesson asks anything.
engine::Node* lessonAsks()
{
    if (engine::Node* dialog = shownDialog())
        return dialog;
    const TutorialManager* lessons = TutorialManager::GetInstance();
    const bool running = lessons != nullptr && lessons->GetCurrentTutorial() >= 0;
    KVScene* scene = RouteDriver::runningScene();
    if (running && scene != nullptr && !scene->HasOpenPopups())
        if (engine::Node* almanac = almanacUnderTheBarsFinger(true))
            return almanac;
    if (lessonRunning(kRouteFriendsIconLesson) || lessonRunning(kRouteFriendsReminderLesson))
        if (engine::Node* icon = pointedLeaderboardsIcon())
            return icon;
    // The friends' book the lesson opened: the social network's log-in over it closed, then
    // the book.
    if (engine::Node* close = loginPromptClose())
        return close;
    if (engine::Node* close = quietLeaderboard())
        return close;
    Almanac* book = openBook();
    if (book == nullptr)
        return nullptr;
    if (lessonRunning(kRouteBadgeLesson))
        if (engine::Node* reward = highlightedBadgeReward())
            return reward;
    if (lessonRunning(kRouteAchievementLesson))
        if (engine::Node* reward = waitingReward())
            return reward;
    if (auto* pieces = dynamic_cast<PuzzlepediaTab*>(book->GetLeftPage());
        pieces != nullptr && pieces->GetPointer() != nullptr && RouteDriver::isShown(pieces->GetPointer()))
        return pieces->GetPointer()->getParent();
    if (book->GetTutorialPointer() != nullptr && RouteDriver::isShown(book->GetTutorialPointer()))
        return book->GetPointerTarget();
    // The play opens the book only for a lesson: once its lessons are over, the book goes.
    const bool bookLesson = lessonRunning(kRouteBadgeLesson) || lessonRunning(kRouteAchievementLesson) ||
                            lessonRunning(kRouteResearchLesson) || lessonRunning(kRouteActivePieceLesson);
    return bookLesson ? nullptr : firstEnabledItem(book->GetMenu());
}

// A second workshop, on the fields' second spot: the almanac's challenges lesson follows its
// building, and the fields lesson follows the almanac into the field.
std::vector<Step> workshopLessons()
{
    std::vector<Step> steps = buildingBought("workshop", kRouteWorkshop);
    append(steps, {
        lesson(readDialog("the workshop stands, the challenges lesson's dialog, read to its end")),
        lesson(step("the challenges lesson's finger on the almanac",
                    [] { return almanacUnderTheBarsFinger(villageScene() != nullptr); })),
        lesson(step("almanac, the lesson's finger on the challenges tab",
                    [] {
                        Almanac* book = openBook();
                        return book != nullptr && book->GetTutorialPointer() != nullptr &&
                                       RouteDriver::isShown(book->GetTutorialPointer())
                                   ? book->GetTabButton(Almanac::kChallengesTab)
                                   : nullptr;
                    })),
        lesson(readDialog("almanac, the challenges lesson's last dialog, read to its end")),
        step("almanac, closed after the challenges",
             [] {
                 Almanac* book = openBook();
                 return book != nullptr ? firstEnabledItem(book->GetMenu()) : nullptr;
             }),
        lesson(step("the fields lesson's finger on the fields entrance", [] { return pointedEntrance(kRouteFarmIcon); })),
        step("farm entry, in once more",
             [] { return topPopupOf<EnterFieldPopup>() ? topPopupOf<EnterFieldPopup>()->GetMoneyButton() : nullptr; }),
        boardPlay("farm board once more, chains until it ends"),
        step("farm board once more finished, back",
             [] { return topPopupOf<BoardFinishedPopup>() ? topPopupOf<BoardFinishedPopup>()->GetSkipButton() : nullptr; }),
        villageStep("village after the third field"),
    });
    return steps;
}

engine::Node* shopCloseButton();

constexpr int kRouteDynamite = 1002;
constexpr int kRouteUndo = 1039;

// The first village's spots of its start hold a building each by now: a baker and two tools come
// first, then the buildings the village still sells on the spots left, the manor last, whose
// caravan ends the village and takes the player to the kingdom map and its first lesson.
std::vector<Step> theVillageFinished()
{
    const auto workers = [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetWorkersButton(); }); };
    const auto tools = [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetToolsButton(); }); };
    std::vector<Step> steps = {
        step("village, the shop's workers for the baker", workers),
        step("shop, the baker", [] { return shopCard(kShopModeWorkers, kRouteBaker); }),
        step("shop, the baker for coins", [] { return shopCoinButton(kShopModeWorkers, kRouteBaker); }),
        villageStep("the baker hired"),
        step("village, the shop's tools", tools),
        step("shop, the dynamite", [] { return shopCard(kShopModeTools, kRouteDynamite); }),
        step("shop, the dynamite for runes", [] { return shopCoinButton(kShopModeTools, kRouteDynamite); }),
        step("shop, the undo", [] { return shopCard(kShopModeTools, kRouteUndo); }),
        step("shop, the undo for runes", [] { return shopCoinButton(kShopModeTools, kRouteUndo); }),
        step("shop, closed after the tools", [] { return shopCloseButton(); }),
        idleVillageStep("the village after the tools"),
    };
    append(steps, buildForCoins("cottage", kRouteCottage));
    steps.push_back(idleVillageStep("the cottage stands"));
    // The cottage brings the painting lesson: left unfollowed it stays current and holds back every
    // lesson of the village after it.
    std::vector<Step> painted = cottagePainted("village 1");
    painted.back() = idleVillageStep("village 1: the cottage painted");
    append(steps, std::move(painted));
    std::vector<Step> hut = buildForCoins("sorceress's hut", kRouteSorceress);
    hut[2].name = "shop, the sorceress's hut for runes";
    append(steps, std::move(hut));
    steps.push_back(idleVillageStep("the sorceress's hut stands"));
    // The hut brings the friends' icon lesson: left unfollowed it is still current when the manor
    // stands, and the fields lesson that asks for a village with nothing left to build waits past it.
    append(steps, {
        lesson(step("the friends' icon lesson's finger on the icon", pointedLeaderboardsIcon, {}, 1800)),
        // Without the games service the book may open without its log-in and its lesson.
        leaderboardGreeted("leaderboard, any log-in closed, any lesson read", true),
        step("leaderboard, closed", quietLeaderboard),
        idleVillageStep("village 1 after the leaderboard"),
    });
    append(steps, buildForCoins("manor", kRouteManor));
    // With nothing left to build, the fields lesson points at the fields entrance; it is counted
    // once the village is left.
    steps.push_back(lesson(step("the manor stands, the fields lesson's finger on the fields entrance",
                                [] { return pointedEntrance(kRouteFarmIcon); }, {}, 1800)));
    steps.push_back(step("farm entry, closed", fieldEntryCloseButton));
    Step caravan = step("the manor stands, the caravan tapped", [] { return waitingCaravan(); }, {}, 3600);
    caravan.note = [] { return experienceNote() + ", " + storyNote(); };
    steps.push_back(caravan);
    steps.push_back(step("the end of the village, yes", [] { return endOfVillageButton(&EndOfVillagePopup::GetYesButton); },
                         {}, 3600));
    steps.push_back(step("the end of the village counted, continue",
                         [] { return endOfVillageButton(&EndOfVillagePopup::GetContinueButton); }, {}, 3600));
    Step welcome = onMap(step("kingdom, the lesson's dialog, read to its end", [] { return shownDialog(); }, {}, 1800));
    welcome.until = [] { return shownDialog() == nullptr; };
    welcome.maxActions = 10;
    steps.push_back(welcome);
    Step kingdom = onMap(step("the kingdom after village 1", [] { return landLayer(); }, nothing));
    kingdom.note = [] {
        const TutorialManager* lessons = TutorialManager::GetInstance();
        return "fields lesson played " + std::to_string(lessons != nullptr ? lessons->GetPlaysCount(kRouteFieldsLesson) : -1) +
               " times";
    };
    steps.push_back(kingdom);
    return steps;
}

std::vector<Step> lessonsStart()
{
    // The start as the first route plays it, up to its way to the farm.
    std::vector<Step> steps = freshStart();
    steps.erase(std::find_if(steps.begin(), steps.end(), [](const Step& made) { return made.name == "farm entrance"; }),
                steps.end());

    // The farmhouse is the village's first home: the naming lesson follows it.
    append(steps, buildingBought("farmhouse", kRouteFarmhouse));
    steps.push_back(readDialog("the farmhouse stands, the naming lesson's dialog, read to its end"));
    steps.push_back(step("the naming lesson's finger on the shop's buildings", []() -> engine::Node* {
        BottomMenuBar* bar = idleVillage() != nullptr ? BottomMenuBar::GetCurrent() : nullptr;
        engine::MenuItem* button = bar != nullptr ? bar->GetBuildingsButton() : nullptr;
        return button != nullptr && bar->GetSuggestedEntityId() == kRouteSmallSignpost && fingerUnder(bar) &&
                       RouteDriver::isShown(button)
                   ? button
                   : nullptr;
    }));
    std::vector<Step> signpost = buildingBought("small signpost", kRouteSmallSignpost);
    signpost.erase(signpost.begin());
    append(steps, std::move(signpost));
    // A finger taps the sign's board: between its posts there is only the grass behind.
    steps.push_back(step("the naming lesson's finger on the signpost", [] { return pointedBuilding(kRouteSmallSignpost); },
                         [](engine::Node* signpost) {
                             const engine::Size size = signpost->getContentSize();
                             RouteDriver::tapAt(signpost->convertToWorldSpace(engine::Vec2(size.width / 2, size.height * 0.8f)));
                         },
                         1800));
    steps.push_back(step("the village's name, continue", [] {
        auto* popup = topPopupOf<EnterVillageNamePopup>();
        return popup != nullptr && popup->GetMenu() != nullptr && popup->GetMenu()->isEnabled() ? popup->GetContinueButton()
                                                                                                : nullptr;
    }));
    steps.push_back(villageStep("village 1 named"));
    append(steps, firstBoardsAndABakery());
    append(steps, mineRunesLesson());
    append(steps, fieldRunesLesson());
    append(steps, workshopLessons());
    append(steps, theVillageFinished());
    // Each lesson's line names the lesson that runs as its dialog or finger shows.
    const std::set<std::string> lessonSteps = {
        "first village, the well the finger points at",
        "first village, the almanac lesson's dialog, read to its end",
        "the lesson: almanac, the level-up lesson's dialog, read to its end",
        "the naming lesson's finger on the shop's buildings",
        "the naming lesson's finger on the signpost",
        "farm board, a new board's dialog, read to its end",
        "farm board, the first field's message, OK",
        "farm board, the piece lesson's dialog, read to its end",
    };
    for (Step& one : steps)
        if (lessonSteps.count(one.name) != 0)
            one = lesson(std::move(one));
    return steps;
}

// A fresh start played through `steps`, checked against its committed transcript (which
// KV2_ROUTE_UPDATE=1 rewrites), never through the developer menu.
// `clockStart`: where the clock begins (0: the machine's).
void playFromAFreshStart(const char* folder, const std::vector<Step>& steps, const char* transcript, int frames = 20000,
                         std::int64_t clockStart = 0)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string pictures = galleryFolder(folder);
    const AppRun run = clockStart != 0 ? runApplicationAt(clockStart, data, pictures, steps, true, true, frames)
                                       : runApplication(data, pictures, steps, true, true, frames);
    EXPECT_EQ(run.status, 0) << run.transcript;
    for (const std::string& problem : problems(run.transcript))
        ADD_FAILURE() << problem;
    EXPECT_EQ(run.transcript.find("debug menu"), std::string::npos) << run.transcript;

    const std::string expectedPath = std::string(KV2_SOURCE_DIR "/tests/projects/proj.linux/route/") + transcript;
    if (std::getenv("KV2_ROUTE_UPDATE") != nullptr)
    {
        std::ofstream(expectedPath) << run.transcript;
        return;
    }
    const std::string difference = firstDifference(testsupport::readFile(expectedPath), run.transcript);
    EXPECT_TRUE(difference.empty()) << "the route played differently from " << expectedPath << " at " << difference
                                    << "\n(KV2_ROUTE_UPDATE=1 rewrites it once the change is meant)\nplayed:\n"
                                    << run.transcript;
}

// The lessons that come as the first village grows, each dialog and finger a step of its own, and
// the village built on past them to its manor and its caravan.
TEST(RouteTest, TheFirstVillagesBuildingsBringTheirLessons)
{
    playFromAFreshStart("lessons", lessonsStart(), "route-lessons-transcript.txt");
}

// The first village played to its end as a player plays it, and on to the second. Its eight
// boards come near a start's usual bound of frames.
TEST(RouteTest, TheFirstVillageIsPlayedToItsEndAndTheCaravanTakesThePlayerToTheSecond)
{
    testsupport::TempDir stage;
    firstVillageStage() = stage.file("first-village-save");
    playFromAFreshStart("playthrough", playThrough(), "route-playthrough-transcript.txt", 30000, kFirstVillageMorning);
    keepFirstVillageSave(firstVillageStage());
}

// Two starts from the first village's kept save, the second on what the first left, each run
// checked for its status and problems.
std::pair<AppRun, AppRun> twoStartsFromTheFirstVillageSave(const std::string& folder, const std::vector<Step>& firstSteps,
                                                           const std::vector<Step>& secondSteps)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string pictures = galleryFolder(folder);
    const FirstVillageSave save(data, root.file("first-village-save"));
    AppRun first = runApplication(data, pictures, firstSteps, true);
    EXPECT_EQ(first.status, 0) << first.transcript;
    const std::string loadProblem = save.loadProblem();
    EXPECT_TRUE(loadProblem.empty()) << loadProblem;
    AppRun second = runApplication(data, pictures, secondSteps, false);
    EXPECT_EQ(second.status, 0) << second.transcript;
    for (const std::string& problem : problems(first.transcript + second.transcript))
        ADD_FAILURE() << problem;
    return {std::move(first), std::move(second)};
}

// The road: village 1 closed, the caravan sent, the castle built; a restart resumes the
// journey at the obstacle the castle lets the caravan past.
TEST(RouteTest, TheCaravanTravelsFromTheFirstVillageAndARestartResumesTheJourney)
{
    const auto [first, second] = twoStartsFromTheFirstVillageSave("road", roadFirstStart(), roadSecondStart());
    std::printf("%s-- restart --\n%s", first.transcript.c_str(), second.transcript.c_str());
}

// The castle from the kingdom shop: the lesson at the obstacle points at the shop, the castle is
// built on its spot, its taxes come in and the caravan goes on to village 2.
TEST(RouteTest, TheCastleIsBoughtInTheShopBuiltOnTheMapAndLetsTheCaravanPast)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string pictures = galleryFolder("castle");
    const FirstVillageSave save(data, root.file("first-village-save"));
    const AppRun run = runApplication(data, pictures, castleStart(), true);
    EXPECT_EQ(run.status, 0) << run.transcript;
    const std::string loadProblem = save.loadProblem();
    EXPECT_TRUE(loadProblem.empty()) << loadProblem;
    for (const std::string& problem : problems(run.transcript))
        ADD_FAILURE() << problem;
    std::printf("%s", run.transcript.c_str());
}

// The road on past village 2: the caravan board played to its end lets the caravan past its
// obstacle; after a restart village 2 is played to its end, the castle is painted, its taxes come
// in, an obstacle is skipped for its price, village 3 is played to its end with its cottage painted
// and its harbour's first voyage, and the barrier behind it is reached past another skipped
// obstacle and paid for in runes. A third obstacle skipped, village 4 is entered, its fields
// opened and played, and its manor built.
TEST(RouteTest, AnObstacleIsPlayedThreeAreSkippedAndTheBarrierIsPaidForOnTheWayToVillageFour)
{
    std::vector<Step> onward = barrierStart();
    append(onward, fourthVillageStart());
    testsupport::TempDir stage;
    fifthVillageStage() = stage.file("fifth-village-save");
    onward.push_back(mapWithASave("kingdom past village 4, its save kept", fifthVillageStage, true, laterKingdomKept));
    const auto [first, second] = twoStartsFromTheFirstVillageSave("barrier", playedObstacleStart(), onward);
    keepSave(fifthVillageStage(), kFifthVillageKept);
    EXPECT_EQ(second.transcript.find("debug menu"), std::string::npos) << second.transcript;
    // Every goal of village 3's story done once the manor stands, its swipe lesson followed on the way.
    const std::regex storyDone(R"(village 3: the manor stands \(\d+ times\) \[experience \d+, story\] \|)");
    EXPECT_TRUE(std::regex_search(second.transcript, storyDone)) << second.transcript;
    EXPECT_NE(second.transcript.find("the swipe lesson's finger, a spot for the cottage [lesson 41]"), std::string::npos)
        << second.transcript;
    EXPECT_NE(second.transcript.find("village 3: the painting lesson's finger: the cottage [lesson 40]"), std::string::npos)
        << second.transcript;
    EXPECT_NE(second.transcript.find("village 3: paint, pay for the cottage's roof"), std::string::npos) << second.transcript;
    // The harbour's lesson followed from its finger on the sea entrance to its finger on the sail.
    for (const char* followed :
         {"village 3: the first voyage's finger on the sea entrance [lesson 31]",
          "village 3: sea entry, the first voyage's dialog, read to its end (1 times) [lesson 31]",
          "village 3: sea entry, the first voyage's finger on a mine slot [lesson 31]",
          "village 3: the cargo popup, the first mine goods (1 times) [lesson 31]",
          "village 3: sea entry, the cargo's dialog, read to its end (2 times) [lesson 31]",
          "village 3: sea entry, the first voyage's finger on a farm slot [lesson 31]",
          "village 3: the cargo popup, the first farm goods (1 times) [lesson 31]",
          "village 3: the first voyage's finger on the sail [lesson 31]"})
        EXPECT_NE(second.transcript.find(followed), std::string::npos) << followed << '\n' << second.transcript;
    // The voyage brings coins and experience; the lesson's cargo was loaded from an empty store.
    const std::regex voyage(R"(village 3: back from the first voyage \(\d+ times\) \[the voyage: coins [1-9]\d*, )"
                            R"(experience [1-9]\d*, goods unchanged\])");
    EXPECT_TRUE(std::regex_search(second.transcript, voyage)) << second.transcript;
    // Past the barrier, village 4's fields bring the runes lesson to their entry and the beehive's
    // to their board, and its manor ends its story.
    EXPECT_NE(second.transcript.find("village 4 farm entry, the lesson's finger on the extra moves [lesson 10]"),
              std::string::npos)
        << second.transcript;
    const std::regex beehive(R"(village 4 farm, the beehive lesson's dialog, read to its end \(\d+ times\) \[lesson 43\])");
    EXPECT_TRUE(std::regex_search(second.transcript, beehive)) << second.transcript;
    const std::regex fourthDone(R"(village 4: the manor stands \(\d+ times\) \[experience \d+, story\] \|)");
    EXPECT_TRUE(std::regex_search(second.transcript, fourthDone)) << second.transcript;
    std::printf("%s-- restart --\n%s", first.transcript.c_str(), second.transcript.c_str());
}

// The second village played to its end as a player plays it, from where the caravan board left
// the player: its story's goals bought for coins, the portal built for goods the mine brought and
// its lesson's booster bought, the manor's caravan, the end of the village counted and the
// kingdom map.
TEST(RouteTest, TheSecondVillageIsPlayedToItsEndAndTheCaravanTakesThePlayerToTheMap)
{
    const auto [first, second] =
        twoStartsFromTheFirstVillageSave("second-village", playedObstacleStart(), secondVillageWithThePortalStart());
    EXPECT_EQ(second.transcript.find("debug menu"), std::string::npos) << second.transcript;
    // Every goal of village 2's story done once the manor stands.
    const std::regex storyDone(R"(village 2: the manor stands \(\d+ times\) \[experience \d+, story\] \|)");
    EXPECT_TRUE(std::regex_search(second.transcript, storyDone)) << second.transcript;
    // The portal's lesson, each step of it under the lesson.
    const std::regex portalDialog(
        R"(village 2: the portal stands, the portal lesson's dialog, read to its end \(\d+ times\) \[lesson 33\] \|)");
    EXPECT_TRUE(std::regex_search(second.transcript, portalDialog)) << second.transcript;
    for (const char* line :
         {"village 2: the portal lesson's finger on the portal's icon [lesson 33] |",
          "village 2: the portal's popup, the lesson's finger on the booster's price [lesson 33] |"})
        EXPECT_NE(second.transcript.find(line), std::string::npos) << line << "\n" << second.transcript;
    const std::regex booster(R"(the booster bought, its tools collected \(\d+ times\) \[runes paid 20, hoes [1-9]\d*, )"
                             R"(lesson 33 played\] \|)");
    EXPECT_TRUE(std::regex_search(second.transcript, booster)) << second.transcript;
    // The tools description lesson, back on the mine after the booster: its dialog, a tool held and
    // the description that ends it.
    const std::regex described(R"(village 2 mine: the tools description lesson's dialog, read to its end \(\d+ times\) )"
                               R"(\[lesson 30\] \|[^\n]*\n)"
                               R"(village 2 mine: a tool held until its description opens \[lesson 30\] \|[^\n]*\n)"
                               R"(village 2 mine: the tool's description open \[played 30, description of tool \d+\] \|)");
    EXPECT_TRUE(std::regex_search(second.transcript, described)) << second.transcript;
    // The hoe's lesson on the farm after the booster: its dialog, the finger on the hoe and the hoe used.
    const std::regex hoe(R"(village 2 farm: the first tool lesson's dialog, read to its end \(\d+ times\) )"
                         R"(\[lesson 11\] \|[^\n]*\n)"
                         R"(village 2 farm: the lesson's finger on the hoe \[lesson 11\] \|[^\n]*\n)"
                         R"(village 2 farm: the hoe used on the board \[played 11, hoes used 1\] \|)");
    EXPECT_TRUE(std::regex_search(second.transcript, hoe)) << second.transcript;
    EXPECT_NE(second.transcript.find("the kingdom after village 2, what greets the player"), std::string::npos)
        << second.transcript;
    std::printf("%s-- restart --\n%s", first.transcript.c_str(), second.transcript.c_str());
}

TEST(RouteTest, TheKingdomMapsPictureIsSharedFromTheBottomBarAndThePlayerIsToldItWent)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string pictures = root.file("pictures");
    ::mkdir(pictures.c_str(), 0755);
    const FirstVillageSave save(data, root.file("first-village-save"));
    const AppRun run = runApplication(data, pictures, shareStart(), true);
    EXPECT_EQ(run.status, 0) << run.transcript;
    const std::string loadProblem = save.loadProblem();
    EXPECT_TRUE(loadProblem.empty()) << loadProblem;
    for (const std::string& problem : problems(run.transcript))
        ADD_FAILURE() << problem;
    EXPECT_NE(run.transcript.find("shared, OK | scene KingdomScene | popups 42 20 |"), std::string::npos)
        << run.transcript;
    EXPECT_NE(run.transcript.find("kingdom after the share | scene KingdomScene | popups none |"), std::string::npos)
        << "the message's OK closed the share popup too\n" << run.transcript;

    const std::string picture = testsupport::readFile(data + "/kingdomSceneScreenshot.jpg");
    ASSERT_FALSE(picture.empty()) << "the map's picture in the player's data folder";
    EXPECT_EQ(testsupport::readFile(data + "/Shared/kingdomSceneScreenshot.jpg"), picture);
    EXPECT_EQ(testsupport::readFile(data + "/Shared/kingdomSceneScreenshot.jpg.txt"),
              "Look at my kingdom in Korvalle 2!");
    std::printf("%s", run.transcript.c_str());
}


// Every source file of Game/, as a path from the source root.
std::vector<std::string> gameSources()
{
    std::vector<std::string> files;
    std::vector<std::string> folders = {"Game"};
    while (!folders.empty())
    {
        const std::string folder = folders.back();
        folders.pop_back();
        DIR* directory = ::opendir((std::string(KV2_SOURCE_DIR "/") + folder).c_str());
        if (directory == nullptr)
            continue;
        while (const dirent* entry = ::readdir(directory))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "/" + name;
            struct stat info;
            if (::stat((std::string(KV2_SOURCE_DIR "/") + path).c_str(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode))
                folders.push_back(path);
            else if (name.size() > 2 && (name.compare(name.size() - 2, 2, ".h") == 0 ||
                                         (name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0)))
                files.push_back(path);
        }
        ::closedir(directory);
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(RouteTest, EveryMemberOfTheCheckedHooksIsChecked)
{
    // A member added to one of these structs and not to the table would pass unseen.
    for (const std::vector<std::string>& entry : checkedStructs())
    {
        const std::set<std::string> declared = declaredHooks(std::string(KV2_SOURCE_DIR "/") + entry[1], entry[2]);
        std::set<std::string> checked;
        for (const auto& [hook, bound] : hookStates())
            if (hook.rfind(entry[0] + ".", 0) == 0)
                checked.insert(hook.substr(entry[0].size() + 1));
        EXPECT_FALSE(declared.empty()) << entry[1] << " declares no " << entry[2];
        EXPECT_EQ(declared, checked) << entry[0] << ": the route's table and " << entry[1] << " differ";
    }
    // So would a struct added to the game: every one with std::function members is checked or
    // named as no seam.
    std::set<std::pair<std::string, std::string>> listed;
    for (const std::vector<std::string>& entry : checkedStructs())
        listed.insert({entry[1], entry[2]});
    std::set<std::pair<std::string, std::string>> seen;
    for (const std::string& file : gameSources())
        for (const auto& [name, members] : functionStructs(testsupport::readFile(std::string(KV2_SOURCE_DIR "/") + file)))
        {
            seen.insert({file, name});
            EXPECT_TRUE(listed.count({file, name}) == 1 || notSeams().count({file, name}) == 1)
                << file << " declares struct " << name << " with " << members.size()
                << " std::function members: add it to checkedStructs and its members to hookStates, or to notSeams";
        }
    EXPECT_GT(seen.size(), 40u) << "the scan found the game's sources";
    for (const auto& [where, why] : notSeams())
        EXPECT_EQ(seen.count(where), 1u) << where.first << " no longer declares " << where.second;
    for (const auto& [hook, why] : waitingHooks())
    {
        bool known = false;
        for (const auto& [checked, bound] : hookStates())
            known = known || checked == hook;
        EXPECT_TRUE(known) << hook << " is waiting but not checked";
    }
}


// ---- The player's next days: the book, the daily reward, a quit and the next morning ----

// The virtual clock's first reading at each start, fixed in UTC, so that the windows, reminders
// and timers the save holds are the same every run. The first day goes on from the first
// village's save a minute after it was kept, before village 1's taxes fall due.
constexpr std::int64_t kNextNoon = 1804766400; // Thursday 12:00, past the reminder's 11:00


// The open daily reward book's claim, once it takes touches.
engine::Node* dailyRewardClaim()
{
    auto* book = topPopupOf<DailyRewardPopup>();
    engine::Menu* menu = book != nullptr && !book->IsClaimed() ? book->GetClaimMenu() : nullptr;
    if (menu == nullptr || !menu->isEnabled())
        return nullptr;
    // The reward's own button lies hidden in the same menu; the claim is the shown one.
    for (engine::Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<engine::MenuItem*>(child); item != nullptr && item->isEnabled() && item->isVisible())
            return item;
    return nullptr;
}

// What a quit must keep: the profile, the villages, the land map, the quests and the stock.
std::string keptState()
{
    std::ostringstream kept;
    Profile* profile = Profile::GetInstance();
    // FNV-1a, as the route's lines hash the profile. A start marks the old versions' one-time
    // repairs as applied to the profile it loads: those marks are not the player's.
    static const std::regex repairs(R"("HasAppliedFixVersion\w*":\s*(true|false),?)");
    unsigned long long hash = 14695981039346656037ull;
    for (unsigned char c : std::regex_replace(profile->BuildSaveText(), repairs, ""))
        hash = (hash ^ c) * 1099511628211ull;
    char hashText[17];
    std::snprintf(hashText, sizeof hashText, "%016llx", hash);
    kept << "profile " << hashText << '\n';
    kept << kingdomKept();
    return kept.str();
}

// The book from the village's bottom bar: every tab and page, an achievement's reward, closed.
std::vector<Step> everyAlmanacTab()
{
    const auto bookStep = [](std::string name, std::function<engine::Node*()> find) {
        return step(std::move(name), std::move(find));
    };
    const auto tab = [](int index) {
        return [index]() -> engine::Node* {
            Almanac* book = openBook();
            return book != nullptr && book->GetCurrentLeftTab() != index ? book->GetTabButton(index) : nullptr;
        };
    };
    std::vector<Step> steps = almanacVisit("", {});
    // Its first step opens the book, here on the challenges the village's close left it at; the
    // tabs the visit does not switch come before the badges.
    steps.insert(steps.begin() + 1, bookStep("almanac, the puzzles tab", tab(Almanac::kPuzzlesTab)));
    steps.insert(steps.begin() + 2, bookStep("almanac, the challenges tab", tab(Almanac::kChallengesTab)));
    return steps;
}

// Village 1 from the map, once the map takes touches.
engine::Node* firstVillageOnMap()
{
    LandLayer* map = landLayer();
    if (map == nullptr || !map->mbTouchEnabled)
        return nullptr;
    const auto village = map->mVillages.find(1);
    return village != map->mVillages.end() ? static_cast<engine::Node*>(village->second) : nullptr;
}

// Writes what the quit must keep and the map's timers to `file`.
void writeKept(const std::string& file)
{
    std::ofstream(file) << keptState();
}

// The first day: village 1 closed and entered again from the map, where the first daily reward
// waits, the book; then the platform's terminate notice, with what the quit must keep written to
// `keptFile`.
std::vector<Step> firstDay(const std::string& keptFile)
{
    std::vector<Step> steps = upTo(roadFirstStart(), "kingdom, the lesson's dialog, read to its end");
    steps.push_back(onMap(step("kingdom, village 1", firstVillageOnMap, {}, 1800)));
    // The day's reward waits in the closed village; its special offer comes once the store has
    // answered, before the book or after it: the player passes it by and claims the day.
    static bool claimed = false;
    static bool offerSeen = false;
    Step day = waiving(step("village 1 closed, the special offer passed by and the daily reward's first day "
                                      "claimed",
                                      [] {
                                          if (topPopupOf<SpecialOfferPopup>() != nullptr)
                                              return idleOfferButton();
                                          return claimed ? nullptr : dailyRewardClaim();
                                      },
                                      [](engine::Node* node) {
                                          offerSeen = offerSeen || topPopupOf<SpecialOfferPopup>() != nullptr;
                                          claimed = claimed || node == dailyRewardClaim();
                                          RouteDriver::tap(node);
                                      },
                                      1800),
                                 "cut", "the book's ribbon ends reach past its edges by design");
    day.waived.emplace("overlap: SpecialOfferPopup", "the offer strikes its old price through on purpose");
    day.until = [] { return claimed && offerSeen && topPopupOf<SpecialOfferPopup>() == nullptr; };
    day.maxActions = 6;
    steps.push_back(day);
    // The claim offered to remind the player of the next day's reward.
    steps.push_back(step("the daily reward's reminder offered, yes",
                                           [] {
                                               auto* offer = topPopupOf<ConfirmationPopup>();
                                               const auto& banner = KVScene::GetHooks().isBannerShowing;
                                               return offer != nullptr && offer->GetPopupType() == 20 &&
                                                              !(banner && banner())
                                                          ? offer->GetYesButton()
                                                          : nullptr;
                                           }));
    append(steps, everyAlmanacTab());
    steps.push_back(step(
        "village 1, quit by the platform's terminate notice", [] { return firstGameScene(); },
        [keptFile](engine::Node*) {
            writeKept(keptFile);
            engine::NotificationCenter::defaultCenter()->addObserver(
                &kNextNoon, "UIApplicationWillTerminateNotification", [keptFile](const engine::PlatformNotification&) {
                    std::ofstream(keptFile, std::ios::app) << "-- the terminate notice came --\n";
                });
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }));
    return steps;
}

// The next noon on the same data folder: the reminder that fell due while the game was closed,
// the village as it was left, the taxes that fell due meanwhile, and the second day's reward.
std::vector<Step> nextDay(const std::string& keptFile)
{
    std::vector<Step> steps;
    // The platform shows what fell due as the game starts; the game's own text names it.
    steps.push_back(step("the daily reward's reminder, shown at the start", []() -> engine::Node* {
        LocalisationManager* texts = LocalisationManager::GetInstance();
        for (const engine::MessageBoxRecord& shown : engine::getShownMessageBoxes())
            if (texts != nullptr && shown.hasMessage && shown.message == texts->GetString("mm_notif5_message"))
                return menuScene();
        return nullptr;
    }, nothing));
    steps.push_back(step("main menu again, play", [] { return startItem(); }));
    steps.push_back(step(
        "village 1 again, as it was left", [] { return RouteDriver::runningScene(); },
        [keptFile](engine::Node*) { writeKept(keptFile); }));
    steps.back().find = []() -> engine::Node* { return dynamic_cast<VillageScene*>(RouteDriver::runningScene()); };
    // The taxes' timer ran out while the game was closed: their herald waits for a tap, which
    // takes the player to the map, where the day's reward waits.
    steps.push_back(step("village 1, the taxes' herald, due while closed", [] {
        PNManager* banners = PNManager::GetInstance();
        auto* herald = banners != nullptr ? dynamic_cast<HeroldNotification*>(banners->GetCurrentNotification()) : nullptr;
        return herald != nullptr && herald->IsInteractive() && RouteDriver::isShown(herald) ? firstSized(herald) : nullptr;
    }, {}, 1800));
    steps.push_back(onMap(waiving(step("kingdom, the daily reward's second day, claimed", dailyRewardClaim, {}, 1800),
                                  "cut", "the book's ribbon ends reach past its edges by design")));
    Step lesson = onMap(step("kingdom, the research lesson's dialog, read to its end", [] { return shownDialog(); }));
    lesson.until = [] { return shownDialog() == nullptr; };
    lesson.maxActions = 10;
    steps.push_back(lesson);
    steps.push_back(onMap(step("kingdom after the second day's reward", [] { return landLayer(); }, nothing)));
    append(steps, shareFromTheMap());
    // The bar answers again once the day's book has gone: the almanac opens and closes.
    steps.push_back(onMap(step("kingdom, the almanac", [] {
        BottomMenuBar* bar = kingdomScene() != nullptr ? BottomMenuBar::GetCurrent() : nullptr;
        engine::MenuItem* button = bar != nullptr ? bar->GetAlmanacButton() : nullptr;
        return button != nullptr && button->isEnabled() && RouteDriver::isShown(button) ? button : nullptr;
    })));
    steps.push_back(onMap(step("kingdom, the almanac, closed",
                                       [] {
                                           // The close button is the first item of the book's menu.
                                           Almanac* book = openBook();
                                           return book != nullptr ? firstEnabledItem(book->GetMenu()) : nullptr;
                                       })));
    steps.push_back(onMap(step("kingdom after the almanac", [] { return landLayer(); }, nothing)));
    return steps;
}

TEST(RouteTest, TheNextDayBringsTheDailyRewardAndItsReminderAndAQuitKeepsTheKingdom)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string pictures = galleryFolder("days");
    const std::string keptAtQuit = root.file("kept-at-quit.txt");
    const std::string keptAtStart = root.file("kept-at-start.txt");

    const FirstVillageSave save(data, root.file("first-village-save"));
    const AppRun first = runApplicationAt(save.resumedAt(), data, pictures, firstDay(keptAtQuit), true);
    const std::string loadProblem = save.loadProblem();
    ASSERT_TRUE(loadProblem.empty()) << loadProblem;
    ASSERT_EQ(first.status, 0) << first.transcript;
    const AppRun second = runApplicationAt(kNextNoon, data, pictures, nextDay(keptAtStart), false);
    EXPECT_EQ(second.status, 0) << second.transcript;

    const std::string atQuit = testsupport::readFile(keptAtQuit);
    const std::string atStart = testsupport::readFile(keptAtStart);
    const auto kept = [](const std::string& text) { return text.substr(0, text.find("--")); };
    EXPECT_NE(atQuit.find("-- the terminate notice came --"), std::string::npos) << atQuit;
    EXPECT_FALSE(kept(atQuit).empty());
    EXPECT_EQ(kept(atQuit), kept(atStart)) << "the quit lost some of the kingdom";
    const std::string picture = testsupport::readFile(data + "/kingdomSceneScreenshot.jpg");
    EXPECT_FALSE(picture.empty()) << "the map's picture in the player's data folder";
    EXPECT_EQ(testsupport::readFile(data + "/Shared/kingdomSceneScreenshot.jpg"), picture);

    const std::string played = first.transcript + "-- kept at the quit --\n" + atQuit + "-- next noon --\n" +
                               second.transcript + "-- kept at the start --\n" + atStart;
    for (const std::string& problem : problems(played))
        ADD_FAILURE() << problem;

    const std::string expectedPath = KV2_SOURCE_DIR "/tests/projects/proj.linux/route/route-days-transcript.txt";
    if (std::getenv("KV2_ROUTE_UPDATE") != nullptr)
    {
        std::ofstream(expectedPath) << played;
        return;
    }
    const std::string difference = firstDifference(testsupport::readFile(expectedPath), played);
    EXPECT_TRUE(difference.empty()) << "the days played differently from " << expectedPath << " at " << difference
                                    << "\n(KV2_ROUTE_UPDATE=1 rewrites it once the change is meant)\nplayed:\n"
                                    << played;
}

// The first village to its farm board and back, then to the kingdom map by the one exit its top
// bar and its taxes' herald take, and back into village 1 from the map.
std::vector<Step> everySceneChange()
{
    std::vector<Step> steps = freshStart();
    const auto back = std::find_if(steps.begin(), steps.end(), [](const Step& s) { return s.name == "village after the farm"; });
    steps.erase(back + 1, steps.end());
    steps.push_back(villageStep("village after the farm, left for the map"));
    steps.back().act = [](engine::Node*) {
        if (auto* village = dynamic_cast<VillageScene*>(RouteDriver::runningScene()))
            village->LeaveVillageAndGoToAnotherScene([village] { return village->CreateKingdomTransition(); });
    };
    steps.push_back(onMap(step("kingdom, village 1", firstVillageOnMap, {}, 1800)));
    steps.push_back(step("village 1 from the map",
                         [] { return static_cast<engine::Node*>(dynamic_cast<VillageScene*>(RouteDriver::runningScene())); },
                         nothing, 1800));
    return steps;
}

// One start in a child process, on the clock at `clockStart` (0: the machine's), that plays
// `steps` and answers how each scene left behind fared; a failed step ends the answer.
std::string playWatchingScenes(std::int64_t clockStart, const std::string& dataDir, std::vector<Step> steps)
{
    const std::string outPath = dataDir + "/../scenes.txt";
    std::remove(outPath.c_str());
    knownGamesServicePlayer(dataDir);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (clockStart != 0)
            standClockAt(clockStart);
        RouteDriver driver(std::move(steps), "");
        SceneEnds ends;
        AppController::Options options;
        options.frames = 20000;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = dataDir;
        options.screenshotPath = dataDir + "/../last-frame.png";
        // The last change of scene has its frames too before the run ends.
        int after = 0;
        options.driver = [&](int frame) {
            std::srand(20261227u + static_cast<unsigned>(frame));
            ends.afterFrame();
            return driver.afterFrame(frame) || (driver.failure().empty() && ++after < 10);
        };
        AppController controller;
        const int status = controller.run(options);
        std::ofstream out(outPath);
        for (const std::string& line : ends.lines())
            out << line << '\n';
        if (!driver.failure().empty())
            out << "FAILED " << driver.failure() << '\n';
        if (status != 0)
            out << "STATUS " << status << '\n';
        out.close();
        ::_exit(0);
    }
    int raw = 0;
    if (child <= 0 || ::waitpid(child, &raw, 0) != child || !WIFEXITED(raw))
        return "the start did not end by itself";
    return testsupport::readFile(outPath);
}

TEST(RouteTest, EveryScenePlayedIsDestroyedOnceTheNextOneRuns)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    EXPECT_EQ(playWatchingScenes(0, data, everySceneChange()), "MainMenuScene -> VillageScene: destroyed\n"
                                                              "VillageScene -> BoardScene: destroyed\n"
                                                              "BoardScene -> VillageScene: destroyed\n"
                                                              "VillageScene -> KingdomScene: destroyed\n"
                                                              "KingdomScene -> VillageScene: destroyed\n");
}

// The taxes' herald takes the player from the village to the map while the village's lessons
// still wait for the banners to end.
TEST(RouteTest, TheVillageTheTaxesHeraldLeavesIsDestroyedAsTheMapComesIn)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string pictures = root.file("pictures");
    ::mkdir(pictures.c_str(), 0755);
    const FirstVillageSave save(data, root.file("first-village-save"));
    const AppRun first = runApplicationAt(save.resumedAt(), data, pictures, firstDay(root.file("kept.txt")), true);
    const std::string loadProblem = save.loadProblem();
    ASSERT_TRUE(loadProblem.empty()) << loadProblem;
    ASSERT_EQ(first.status, 0) << first.transcript;
    std::vector<Step> steps = nextDay(root.file("kept.txt"));
    const auto claimed = std::find_if(steps.begin(), steps.end(), [](const Step& s) {
        return s.name == "kingdom, the daily reward's second day, claimed";
    });
    ASSERT_NE(claimed, steps.end());
    steps.erase(claimed + 1, steps.end());
    EXPECT_EQ(playWatchingScenes(kNextNoon, data, std::move(steps)), "MainMenuScene -> VillageScene: destroyed\n"
                                                                     "VillageScene -> KingdomScene: destroyed\n");
}

// ---- The social book: friends of the local game server, a present each way, a royal quest ----

// Two friends of the player on the local game server, each with a kingdom record, as the
// player's games service knows them.
struct ServerFriend
{
    std::string player; // the games service's id
    std::string name;
    int score = 0;
    testsupport::GameServer::Login login;
};

const std::vector<std::string> kServerHeaders = {"kv2version:v. 2.0 (15)", "kv2platform:iOS"};

std::vector<std::string> withSession(const testsupport::GameServer::Login& login)
{
    std::vector<std::string> headers = kServerHeaders;
    headers.push_back(login.header());
    return headers;
}

// Logs the friends in and posts their kingdoms; false when the server refused any of it.
bool addServerFriends(const testsupport::GameServer& server, std::vector<ServerFriend>& friends)
{
    for (ServerFriend& one : friends)
    {
        one.login = server.logIn(one.player);
        if (one.login.userId.empty())
            return false;
        const std::string record = "{\"KingdomData\": {\"UserID\": \"" + one.login.userId + "\", \"Name\": \"" + one.name +
                                   "\", \"IsMale\": false, \"Score\": " + std::to_string(one.score) +
                                   ", \"Level\": 4, \"KingdomLevel\": 1, \"KingdomName\": \"" + one.name +
                                   "'s land\", \"CrestDescription\": [\"#aa3322\", \"crest_01\", \"#2233aa\"]}}";
        if (server.fetch("POST", "/v1/kingdom", record, nullptr, withSession(one.login)) != 200)
            return false;
    }
    return true;
}

// The leaderboard book once its show is over and it takes touches.
LeaderboardPopup* openLeaderboard()
{
    auto* book = topPopupOf<LeaderboardPopup>();
    return book != nullptr && book->getNumberOfRunningActions() == 0 && book->GetTabButton(0) != nullptr &&
                   book->GetTabButton(0)->mbTouchEnabled
               ? book
               : nullptr;
}

LeaderboardTab* friendsPage()
{
    LeaderboardPopup* book = openLeaderboard();
    return book != nullptr ? dynamic_cast<LeaderboardTab*>(book->GetPage()) : nullptr;
}

// The page's friends, without the player's own row.
std::size_t friendRows(const LeaderboardTab* page)
{
    const std::string own = ServerDataManager::GetInstance()->getUserID();
    const std::vector<ServerKingdomData>& records = page->GetRecords();
    return static_cast<std::size_t>(std::count_if(records.begin(), records.end(),
                                                  [&own](const ServerKingdomData& record) { return record.UserID != own; }));
}

// The page's rows as the player reads them, by score: the server's order follows its ids.
std::string leaderboardNote()
{
    LeaderboardTab* page = friendsPage();
    if (page == nullptr)
        return "no page";
    std::vector<std::pair<int, std::string>> rows;
    for (const ServerKingdomData& record : page->GetRecords())
        rows.emplace_back(-record.Score, record.Name + " " + std::to_string(record.Score));
    std::sort(rows.begin(), rows.end());
    std::string note = "rows";
    for (const auto& row : rows)
        note += " " + row.second;
    return note;
}

// The present button of the friend's row, once it offers what is asked.
engine::Node* presentButton(const std::string& friendId, bool receiving)
{
    LeaderboardTab* page = friendsPage();
    KVButton* button = page != nullptr ? page->GetPresentButton(friendId) : nullptr;
    return button != nullptr && button->isEnabled() && page->OffersReceiving(friendId) == receiving &&
                   RouteDriver::isShown(button)
               ? button
               : nullptr;
}

// Every tool the player holds.
int toolStock()
{
    const Profile* profile = Profile::GetInstance();
    int total = 0;
    if (profile != nullptr)
        for (int tool : profile->Tools)
            total += profile->GetToolCount(tool);
    return total;
}

// The server's user ids stand for no one a player sees: each start draws new ones.
std::string withoutServerIds(const std::string& text)
{
    static const std::regex ids("\"[0-9a-f]{24}\"");
    return std::regex_replace(text, ids, "\"<server user>\"");
}

RoyalQuestsTab* royalQuestsPage()
{
    LeaderboardPopup* book = openLeaderboard();
    return book != nullptr ? dynamic_cast<RoyalQuestsTab*>(book->GetPage()) : nullptr;
}

// The player's own quest among those the page lists, or null.
const ServerQuestData* ownQuest()
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const std::vector<ServerQuestData>* quests = challenges != nullptr ? challenges->GetVisibleQuests() : nullptr;
    if (quests == nullptr)
        return nullptr;
    for (const ServerQuestData& quest : *quests)
        if (quest.GetOwnerUserID() == challenges->GetRoyalQuestsUserID())
            return &quest;
    return nullptr;
}

// The book's royal quests tab: the day's start offered, the new quest popup's first quest
// started on the server and paid for, and the quest listed as the player's.
std::vector<Step> royalQuestStarted()
{
    static int runesBefore = -1;
    Step started = step("new royal quest, the content's first started", []() -> engine::Node* {
        auto* choice = topPopupOf<ChooseNewRoyalQuestPopup>();
        if (choice == nullptr || choice->getNumberOfRunningActions() > 0 || choice->GetQuestCells().empty())
            return nullptr;
        // The offered quests come in a shuffled order: the player takes the first of the content's.
        RoyalQuestCellSmall* first = *std::min_element(
            choice->GetQuestCells().begin(), choice->GetQuestCells().end(),
            [](const RoyalQuestCellSmall* a, const RoyalQuestCellSmall* b) { return a->GetQuest()->miId < b->GetQuest()->miId; });
        KVButton* start = first->GetStartButton();
        return start != nullptr && first->GetMenu() != nullptr && first->GetMenu()->isEnabled() && start->isEnabled() &&
                       RouteDriver::isShown(start)
                   ? start
                   : nullptr;
    });
    started.act = [](engine::Node* start) {
        runesBefore = runes();
        RouteDriver::tap(start);
    };
    // The server's yes closes the choice and takes the price.
    Step paid = step("royal quests, the quest started and paid for", []() -> engine::Node* {
        return topPopupOf<ChooseNewRoyalQuestPopup>() == nullptr && runes() < runesBefore ? royalQuestsPage() : nullptr;
    }, nothing, 1800);
    paid.note = [] { return "runes " + std::to_string(runesBefore) + " then " + std::to_string(runes()); };
    // The tab asks the server for the quests each time it opens.
    Step closed = step("royal quests, closed to see the new quest", [] {
        LeaderboardPopup* book = openLeaderboard();
        return book != nullptr ? firstEnabledItem(book->GetMenu()) : nullptr;
    });
    Step again = step("village, the royal quests again", leaderboardsIcon, {}, 1800);
    Step listed = step("royal quests, the player's quest listed", []() -> engine::Node* {
        return ownQuest() != nullptr ? royalQuestsPage() : nullptr;
    }, nothing, 1800);
    listed.note = [] {
        const ServerQuestData* quest = ownQuest();
        return "quest " + std::to_string(quest != nullptr ? quest->QuestDefinitionID : -1) + " state " +
               std::to_string(quest != nullptr ? quest->QuestState : -1);
    };
    return {
        step("leaderboard, the royal quests tab",
             []() -> engine::Node* {
                 LeaderboardPopup* book = openLeaderboard();
                 return book != nullptr && book->GetCurrentTab() == LeaderboardPopup::kLeaderboardsTab
                            ? book->GetTabButton(LeaderboardPopup::kRoyalQuestsTab)
                            : nullptr;
             }),
        step("royal quests, a new quest",
             []() -> engine::Node* {
                 RoyalQuestsTab* page = royalQuestsPage();
                 engine::Node* offer = page != nullptr && page->GetOffer() == RoyalQuestsTab::Offer::kStart
                                           ? page->GetOfferButton()
                                           : nullptr;
                 return offer != nullptr && RouteDriver::isShown(offer) ? offer : nullptr;
             }),
        started,
        paid,
        closed,
        again,
        listed,
    };
}

// A shown, enabled button of the quest's row, as `pick` finds it on the royal quests page.
engine::Node* ownQuestButton(engine::Node* (RoyalQuestsTab::*pick)(const std::string&) const)
{
    RoyalQuestsTab* page = royalQuestsPage();
    const ServerQuestData* quest = ownQuest();
    auto* button = page != nullptr && quest != nullptr ? dynamic_cast<KVButton*>((page->*pick)(quest->QuestID)) : nullptr;
    return button != nullptr && button->isEnabled() && RouteDriver::isShown(button) ? button : nullptr;
}

std::string ownQuestNote()
{
    const ServerQuestData* quest = ownQuest();
    if (quest == nullptr)
        return "no quest";
    std::int32_t goal = -1;
    quest->GetGoal(&goal);
    return "quest " + std::to_string(quest->QuestDefinitionID) + " state " + std::to_string(quest->QuestState) +
           " progress " + std::to_string(quest->GetTotalProgress()) + " of " + std::to_string(goal);
}

// The listed quest played from its row: its board chained to its end, the summary, back in the
// village with the tab opened again, and the reward taken once when the goal was reached.
std::vector<Step> royalQuestPlayed(const testsupport::GameServer* server, const std::vector<ServerFriend>* friends)
{
    Step board = boardPlay("royal quest board, chains until it ends");
    board.until = [] { return topPopupOf<ChallengeSummaryPopup>() != nullptr; };
    // The player's turn is played: the running quest's row offers giving up, no second board.
    Step back = step("royal quests, opened again back in the village", []() -> engine::Node* {
        const ServerQuestData* quest = ownQuest();
        return dynamic_cast<VillageScene*>(RouteDriver::runningScene()) != nullptr && quest != nullptr &&
                       (quest->QuestState != 1 || (ownQuestButton(&RoyalQuestsTab::GetActionButton) != nullptr &&
                                                   ownQuestButton(&RoyalQuestsTab::GetPlayButton) == nullptr))
                   ? royalQuestsPage()
                   : nullptr;
    }, nothing, 3600);
    back.note = ownQuestNote;
    // One board is far from the goal: the first friend joins on the server and plays the rest.
    static long joined = 0;
    static long played = 0;
    Step helped = step("royal quests, " + (*friends)[0].name + " joins and plays the rest on the server",
                       [] { return ownQuest() != nullptr ? royalQuestsPage() : nullptr; },
                       [server, friends](engine::Node*) {
                           const ServerQuestData* quest = ownQuest();
                           std::int32_t goal = 0;
                           quest->GetGoal(&goal);
                           const testsupport::GameServer::Login& helper = (*friends)[0].login;
                           const std::string names =
                               "\"UserID\": \"" + helper.userId + "\", \"QuestID\": \"" + quest->QuestID + "\"";
                           joined = server->fetch("POST", "/v1/quest/join", "{" + names + "}", nullptr, withSession(helper));
                           played = server->fetch("POST", "/v1/quest/update-progress",
                                                  "{" + names + ", \"QuestProgress\": " +
                                                      std::to_string(goal - quest->GetTotalProgress()) + "}",
                                                  nullptr, withSession(helper));
                       });
    Step closed = step("royal quests, closed to see the friend's part", [] {
        LeaderboardPopup* book = openLeaderboard();
        return book != nullptr ? firstEnabledItem(book->GetMenu()) : nullptr;
    });
    // The server's answers to the friend's join and progress.
    closed.note = [] { return "server " + std::to_string(joined) + " " + std::to_string(played); };
    // The tab asks the server again as it opens: the participants' sum reaches the goal.
    Step reached = step("royal quests, the goal reached", []() -> engine::Node* {
        const ServerQuestData* quest = ownQuest();
        return quest != nullptr && quest->QuestState == 2 ? ownQuestButton(&RoyalQuestsTab::GetActionButton) : nullptr;
    }, nothing, 1800);
    reached.note = ownQuestNote;
    static int runesBefore = -1;
    static int experienceBefore = -1;
    static engine::Vec2 pressedAt;
    Step collect = step("royal quests, the reward collected", [] { return ownQuestButton(&RoyalQuestsTab::GetActionButton); },
                        [](engine::Node* button) {
                            runesBefore = runes();
                            experienceBefore = experience();
                            pressedAt = button->convertToWorldSpace(
                                engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
                            RouteDriver::tap(button);
                        });
    Step granted = step("royal quests, the reward granted", []() -> engine::Node* {
        return runes() > runesBefore ? royalQuestsPage() : nullptr;
    }, nothing, 600);
    granted.note = [] {
        return "runes " + std::to_string(runesBefore) + " then " + std::to_string(runes()) + ", experience " +
               std::to_string(experienceBefore) + " then " + std::to_string(experience());
    };
    static int runesAfter = -1;
    // A second tap where the reward's button stood takes nothing more.
    Step again = step("royal quests, tapped again where the reward was", [] { return royalQuestsPage(); },
                      [](engine::Node*) {
                          runesAfter = runes();
                          RouteDriver::tapAt(pressedAt);
                      });
    Step once = step("royal quests, the reward granted once", []() -> engine::Node* {
        const ServerQuestData* quest = ownQuest();
        return runes() == runesAfter && (quest == nullptr || ownQuestButton(&RoyalQuestsTab::GetActionButton) == nullptr)
                   ? royalQuestsPage()
                   : nullptr;
    });
    once.note = [] { return runesNote() + ", " + ownQuestNote(); };
    return {
        step("royal quests, the player's quest played", [] { return ownQuestButton(&RoyalQuestsTab::GetPlayButton); },
             [](engine::Node* play) {
                 // The tab came on the frame the server's answer did: the board's first pieces
                 // are drawn from seeds counted from the tap.
                 sSeedFromFrame = sRouteFrame;
                 RouteDriver::tap(play);
             }),
        board,
        step("royal quest board, the summary, OK", [] {
            auto* summary = topPopupOf<ChallengeSummaryPopup>();
            return summary != nullptr ? firstEnabledItem(summary->GetMenu()) : nullptr;
        }),
        // The tab's lesson waited behind the board's: back in the village, its dialog comes
        // over the book as it opens again.
        waiving(readDialog("royal quests, the tab's lesson dialog, read to its end"), "overlap: DialogNotification",
                "the dialog banner lies over the book by design"),
        back,
        helped,
        closed,
        step("village, the royal quests once more", leaderboardsIcon),
        reached,
        collect,
        granted,
        again,
        once,
    };
}

// The player in village 1 after its first lessons; the cottage built, which brings the friends'
// icon; logged in to the local server through the games service; the leaderboard from the icon,
// listing the friends' scores from the server;
// a present sent to the first friend, who sends one back; the book opened again, the present
// opened and its tool counted once.
std::vector<Step> socialStart(const testsupport::GameServer* server, const std::vector<ServerFriend>* friends)
{
    std::vector<Step> steps = freshStart();
    const auto lessonsDone = std::find_if(steps.begin(), steps.end(), [](const Step& made) {
        return made.name == "the lesson: village after the almanac";
    });
    steps.erase(lessonsDone + 1, steps.end());
    const std::string friendId = (*friends)[0].login.userId;
    // The cottage brings the friends' features: their icon over the town hall.
    append(steps, {
        step("village, the shop's buildings",
             [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetBuildingsButton(); }); }),
        waiving(step("shop, the cottage", [] { return shopCard(kShopModeBuildings, kRouteCottage); }), "contrast",
                "the top bar's white experience counter on its light fill; the first card's missing level in the "
                "panel's red"),
        step("shop, the cottage for coins", [] { return shopCoinButton(kShopModeBuildings, kRouteCottage); }),
        step("build mode, a spot for the cottage", [] { return spotMarker(kVillageModeBuild); }, tapMarkedSpot),
        step("build mode, the cottage previewed: build it", [] { return previewedSpot(kVillageModeBuild); },
             tapPreviewedSpot),
    });
    Step icon = step("village, the friends' icon over the town hall", leaderboardsIcon, nothing, 1800);
    icon.note = [] { return std::string(Profile::GetInstance()->CanShowLeaderboardsIcon() ? "shown" : "hidden"); };
    steps.push_back(icon);
    Step loggedIn = villageStep("village, logged in to the game server");
    loggedIn.find = []() -> engine::Node* {
        ServerManager* client = ServerManager::getInstance();
        return client != nullptr && client->mbAuthenticated && ServerDataManager::HasInstance() &&
                       !ServerDataManager::GetInstance()->getUserID().empty()
                   ? villageScene()
                   : nullptr;
    };
    loggedIn.withinFrames = 1800;
    steps.push_back(loggedIn);
    const auto leaderboardOpened = [](std::string name) {
        return step(std::move(name), leaderboardsIcon, {}, 1800);
    };
    steps.push_back(leaderboardOpened("village, the friends' icon tapped"));
    // Once a run the book offers the social network's log-in, and the friends' records bring
    // the friends' lesson, in whichever order their answers come: the player reads the lesson and
    // stays with the games service.
    Step greeted = step("leaderboard, the friends' lesson read and the social network's log-in closed",
                        []() -> engine::Node* {
                            if (engine::Node* dialog = shownDialog())
                                return dialog;
                            auto* prompt = topPopupOf<LoginToFacebookPopup>();
                            KVButton* close = prompt != nullptr && prompt->getNumberOfRunningActions() == 0 &&
                                                      prompt->GetCloseMenu() != nullptr &&
                                                      prompt->GetCloseMenu()->isEnabled()
                                                  ? prompt->GetCloseButton()
                                                  : nullptr;
                            return close != nullptr && close->isEnabled() && RouteDriver::isShown(close)
                                       ? close
                                       : nullptr;
                        },
                        {}, 1800);
    static bool promptClosed = false;
    greeted.act = [](engine::Node* node) {
        promptClosed = promptClosed || (topPopupOf<LoginToFacebookPopup>() != nullptr && shownDialog() == nullptr);
        RouteDriver::tap(node);
    };
    greeted.until = [] {
        LeaderboardTab* page = friendsPage();
        return promptClosed && shownDialog() == nullptr && page != nullptr && friendRows(page) == 2;
    };
    greeted.maxActions = 12;
    greeted.popupsVary = true;
    steps.push_back(greeted);
    Step rows = step("leaderboard, the friends' scores from the server", []() -> engine::Node* {
        LeaderboardTab* page = friendsPage();
        return page != nullptr && friendRows(page) == 2 && shownDialog() == nullptr ? page : nullptr;
    }, nothing, 1800);
    rows.note = leaderboardNote;
    steps.push_back(rows);
    static int slotsBefore = -1;
    Step send = step("leaderboard, a present sent to " + (*friends)[0].name,
                     [friendId] { return presentButton(friendId, false); },
                     [](engine::Node* button) {
                         slotsBefore = GiftMessengerManager::GetInstance()->GetAvailableSlots();
                         RouteDriver::tap(button);
                     });
    steps.push_back(send);
    // The slot the present took comes back later: the game offers to say when.
    steps.push_back(step("leaderboard, told when presents are ready again, yes", []() -> engine::Node* {
        auto* question = topPopupOf<ConfirmationPopup>();
        return question != nullptr && question->GetPopupType() == 20 && question->getNumberOfRunningActions() == 0
                   ? question->GetYesButton()
                   : nullptr;
    }, {}, 1800));
    // The present is the friend's once the server holds it; the friend answers with one.
    Step sent = step("leaderboard, the present sent; " + (*friends)[0].name + " sends one back",
                     []() -> engine::Node* {
                         GiftMessengerManager* presents = GiftMessengerManager::GetInstance();
                         return presents != nullptr && presents->GetAvailableSlots() == slotsBefore - 1 ? friendsPage()
                                                                                                        : nullptr;
                     },
                     [server, friends](engine::Node*) {
                         const ServerFriend& giver = (*friends)[0];
                         const std::string present = "{\"Present\": {\"SenderUserID\": \"" + giver.login.userId +
                                                     "\", \"TargetUserID\": \"" +
                                                     ServerDataManager::GetInstance()->getUserID() +
                                                     "\", \"AmbassadorReply\": true}}";
                         server->fetch("POST", "/v1/user/sendpresent", present, nullptr, withSession(giver.login));
                     },
                     1800);
    sent.note = [] {
        return "slots " + std::to_string(GiftMessengerManager::GetInstance()->GetAvailableSlots()) + " of " +
               std::to_string(slotsBefore);
    };
    steps.push_back(sent);
    steps.push_back(step("leaderboard, closed", [] {
        LeaderboardPopup* book = openLeaderboard();
        return book != nullptr ? firstEnabledItem(book->GetMenu()) : nullptr;
    }));
    steps.push_back(leaderboardOpened("village, the leaderboard again"));
    // The courier peeks in with news of the present; while he is shown he takes every tap, so the
    // player taps him away before opening it.
    steps.push_back(waiving(step("leaderboard, the courier's present banner tapped away", []() -> engine::Node* {
        PNManager* queue = PNManager::GetInstance();
        auto* banner = queue != nullptr ? dynamic_cast<SocialNotification*>(queue->GetCurrentNotification()) : nullptr;
        return banner != nullptr && banner->GetState() == 0 && RouteDriver::isShown(banner->GetBubble())
                   ? banner->GetBubble()
                   : nullptr;
    }, RouteDriver::tap, 1800), "overlap", "the courier's speech bubble stands over the list's lower rows until it is "
                                          "tapped away, which this step does"));
    static int toolsBefore = -1;
    Step open = step("leaderboard, " + (*friends)[0].name + "'s present opened",
                     [friendId] { return presentButton(friendId, true); },
                     [](engine::Node* button) {
                         toolsBefore = toolStock();
                         // The present's tool is drawn as it is opened, on a frame a loaded
                         // machine shifts: the draw starts from a seed of its own.
                         std::srand(20261229u);
                         RouteDriver::tap(button);
                     },
                     1800);
    steps.push_back(open);
    Step counted = step("leaderboard, the present's tool counted once", []() -> engine::Node* {
        return toolStock() == toolsBefore + 1 ? friendsPage() : nullptr;
    }, nothing, 600);
    counted.note = [] { return "tools " + std::to_string(toolsBefore) + " then " + std::to_string(toolStock()); };
    steps.push_back(counted);
    append(steps, royalQuestStarted());
    append(steps, royalQuestPlayed(server, friends));
    steps.push_back(step("royal quests, closed", [] {
        LeaderboardPopup* book = openLeaderboard();
        return book != nullptr ? firstEnabledItem(book->GetMenu()) : nullptr;
    }));
    Step after = villageStep("village after the social book");
    after.note = [] { return "tools " + std::to_string(toolStock()); };
    steps.push_back(after);
    return steps;
}

TEST(RouteTest, TheLeaderboardListsTheServersFriendsAndAPresentGoesEachWay)
{
    const auto started = std::chrono::steady_clock::now();
    testsupport::GameServer server;
    ASSERT_TRUE(server.isRunning());
    std::vector<ServerFriend> friends = {{"G:2001", "Bea", 420, {}}, {"G:2002", "Cid", 310, {}}};
    ASSERT_TRUE(addServerFriends(server, friends));
    server.pointSettingsAtIt();
    ::setenv("KV2_GAMEKIT_KEY", testsupport::kGameKitKey, 1);
    ::setenv("KV2_GAMECENTER_KEY", testsupport::kGameCenterKey, 1);
    ::setenv("KV2_GAMECENTER_VECTOR", testsupport::kGameCenterVector, 1);

    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    std::ofstream(data + "/GameCenter.json")
        << R"({"playerID": "G:1001", "alias": "Ada", "signIn": "signedIn", "friends": ["G:2001", "G:2002"]})";
    const std::string pictures = galleryFolder("social");
    RouteDriver::setSaveTextFilter(withoutServerIds);
    const AppRun run = runApplication(data, pictures, socialStart(&server, &friends), true);
    RouteDriver::setSaveTextFilter(nullptr);
    for (const char* name : {"KV2_SERVER_URL", "KV2_CA_FILE", "KV2_GAMEKIT_KEY", "KV2_GAMECENTER_KEY", "KV2_GAMECENTER_VECTOR"})
        ::unsetenv(name);
    EXPECT_EQ(run.status, 0) << run.transcript;
    for (const std::string& problem : problems(run.transcript))
        ADD_FAILURE() << problem;

    // The server holds the player's present to the first friend.
    std::string body;
    ASSERT_EQ(server.fetch("POST", "/v1/user/getpresents",
                           "{\"UserData\": {\"UserID\": \"" + friends[0].login.userId + "\"}}", &body,
                           withSession(friends[0].login)),
              200);
    EXPECT_NE(body.find("\"TargetUserID\": \"" + friends[0].login.userId + "\""), std::string::npos) << body;
    // The quest is the player's on the server, and no friend acts for the player there.
    const testsupport::GameServer::Login player = server.logIn("G:1001");
    ASSERT_FALSE(player.userId.empty());
    std::string quest;
    ASSERT_EQ(server.fetch("POST", "/v1/quest/started-by-player", "{\"UserID\": \"" + player.userId + "\"}", &quest,
                           withSession(player)),
              200);
    EXPECT_NE(quest.find("\"QuestDefinitionID\": 101"), std::string::npos) << quest;
    std::string received;
    ASSERT_EQ(server.fetch("POST", "/v1/user/getpresents", "{\"UserData\": {\"UserID\": \"" + player.userId + "\"}}",
                           &received, withSession(player)),
              200);
    EXPECT_NE(received.find("\"Presents\": []"), std::string::npos) << "the friend's present was opened: " << received;
    EXPECT_EQ(server.fetch("POST", "/v1/quest/started-by-player", "{\"UserID\": \"" + player.userId + "\"}", nullptr,
                           withSession(friends[0].login)),
              403);
    EXPECT_EQ(server.fetch("POST", "/v1/user/sendpresent",
                           "{\"Present\": {\"SenderUserID\": \"" + player.userId + "\", \"TargetUserID\": \"" +
                               friends[1].login.userId + "\"}}",
                           nullptr, withSession(friends[0].login)),
              403);

    const std::string expectedPath = KV2_SOURCE_DIR "/tests/projects/proj.linux/route/route-online-transcript.txt";
    if (std::getenv("KV2_ROUTE_UPDATE") != nullptr)
        std::ofstream(expectedPath) << run.transcript;
    else
    {
        const std::string difference = firstDifference(testsupport::readFile(expectedPath), run.transcript);
        EXPECT_TRUE(difference.empty()) << "the social book played differently from " << expectedPath << " at "
                                        << difference << "\n(KV2_ROUTE_UPDATE=1 rewrites it once the change is meant)\nplayed:\n"
                                        << run.transcript;
    }
    std::printf("the social route took %lld s\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::steady_clock::now() - started)
                                           .count()));
}

// ---- Past the first village: the lessons of the kingdom map, the next castle and village 1 again ----

constexpr int kRouteCaravanLesson = 17;
constexpr int kRouteRenamingLesson = 35;
constexpr int kRoutePaintingLesson = 40;
constexpr int kRouteCastleNeedsLesson = 62;
constexpr int kRouteShopCastleLesson = 63;
constexpr int kRouteScriptedPieceLesson = 64;
constexpr int kRouteCloverLesson = 66;
constexpr int kRouteCloverDialog = 249;
constexpr int kRouteResearchDoneLesson = 51;

bool lessonPlayed(int type)
{
    const TutorialManager* lessons = TutorialManager::GetInstance();
    return lessons != nullptr && lessons->WasTutorialPlayed(type);
}

// The dialog banner on the screen while it shows that dialog.
engine::Node* shownDialogOf(int dialogId)
{
    PNManager* banners = PNManager::GetInstance();
    auto* dialog = banners != nullptr ? dynamic_cast<DialogNotification*>(banners->GetCurrentNotification()) : nullptr;
    return dialog != nullptr && dialog->GetDialogDefinition() != nullptr && dialog->GetDialogDefinition()->miId == dialogId
               ? shownDialog()
               : nullptr;
}

// A lesson's dialog read to its end; the line names the lesson that shows it and whether it was
// counted as played once the dialog went.
Step lessonDialog(std::string name, int dialogId, int type)
{
    Step made = readDialog(std::move(name));
    made.find = [dialogId] { return shownDialogOf(dialogId); };
    made = lesson(std::move(made));
    made.note = [seen = made.note, type] { return seen() + (lessonPlayed(type) ? ", played" : ", not played"); };
    return made;
}

// The caravan waiting at its obstacle on the idle map.
engine::Node* parkedCaravan()
{
    LandLayer* map = idleMap();
    return map != nullptr && map->mpCaravan != nullptr && map->mpCaravan->miState != kPathCaravanWalking &&
                   map->isCaravanTappable() && RouteDriver::isShown(map->mpCaravan)
               ? static_cast<engine::Node*>(map->mpCaravan)
               : nullptr;
}

// The top bar's back button of the running board, while the board waits for the player.
engine::Node* boardBackButton()
{
    Board* board = waitingBoard();
    KVScene* scene = board != nullptr ? RouteDriver::runningScene() : nullptr;
    TopBar* bar = scene != nullptr ? scene->GetTopBar() : nullptr;
    engine::Node* back = bar != nullptr ? bar->mpBackButton : nullptr;
    return back != nullptr && RouteDriver::isShown(back) ? back : nullptr;
}

// The bottom bar's castle button on the idle map.
engine::Node* castleButton()
{
    BottomMenuBar* bar = idleMap() != nullptr ? BottomMenuBar::GetCurrent() : nullptr;
    engine::MenuItem* button = bar != nullptr ? bar->GetCastleButton() : nullptr;
    return button != nullptr && button->isEnabled() && RouteDriver::isShown(button) ? button : nullptr;
}

// The open shop's close button, once no dialog covers it.
engine::Node* shopCloseButton()
{
    auto* shop = topPopupOf<ShopPopup>();
    engine::Node* close = shop != nullptr && shop->IsInteractive() && shownDialog() == nullptr ? shop->GetCloseButton()
                                                                                                : nullptr;
    return close != nullptr && RouteDriver::isShown(close) ? close : nullptr;
}

// The kingdom's name on the idle map while the renaming lesson's finger points at it.
engine::Node* pointedKingdomName()
{
    LandLayer* map = idleMap();
    engine::Node* label = map != nullptr ? static_cast<engine::Node*>(map->mpKingdomLabel) : nullptr;
    return label != nullptr && fingerUnder(label) ? label : nullptr;
}

constexpr int kRouteInfluenceLesson = 46;

// The influence lesson's finger on the top bar's counter, followed: the counter's tooltip ends it.
Step influenceLessonFollowed(const std::string& village)
{
    Step made = lesson(step(village + ", the influence lesson's finger on the counter", influenceUnderTheFinger,
                            [](engine::Node* bar) {
                                RouteDriver::tapAt(static_cast<TopBar*>(bar)->GetInfluenceIconWorldPosition());
                            },
                            1800));
    made.until = [] { return lessonPlayed(kRouteInfluenceLesson); };
    made.maxActions = 3;
    return made;
}

// What greets the player on entering a village: the offer passed by, the day's reward claimed,
// its reminder answered; a lesson current meanwhile holds back any lesson's dialog.
Step greetedIn(const std::string& village)
{
    Step greeted = waiving(step(village + ", what greets the player",
                                []() -> engine::Node* {
                                    engine::Node* greeting = greetingButton();
                                    return greeting != nullptr ? greeting : idleVillage();
                                },
                                answerGreeting, 3600),
                           "overlap: SpecialOfferPopup", "the offer strikes its old price through on purpose");
    // The day's reward comes after the village's goals have shown: a quiet moment before it is no end.
    greeted.until = [] { return greetingButton() == nullptr && idleVillage() != nullptr; };
    greeted.maxActions = 20;
    return greeted;
}

// The top bar's back button of the idle village, with no dialog over it.
engine::Node* villageBackButton()
{
    VillageScene* village = idleVillage();
    TopBar* bar = village != nullptr && shownDialog() == nullptr ? village->GetTopBar() : nullptr;
    engine::Node* back = bar != nullptr ? bar->mpBackButton : nullptr;
    return back != nullptr && RouteDriver::isShown(back) ? back : nullptr;
}

// From the play-through's save: the castle built and its taxes taken; the caravan board entered
// at the obstacle and left by the top bar's back; the caravan tapped again, which brings the
// caravan lesson; the castle shop opened again, which tells of the next castle's goods; the
// obstacle paid for and village 2 entered; back on the map the kingdom's name is taken as the
// renaming lesson asks; village 1 entered again, where the painting lesson's finger is followed,
// the castle tab of its shop brings its lesson and a farm board the scripted piece's.
std::vector<Step> kingdomLessonsStart()
{
    std::vector<Step> steps = roadFirstStart();
    steps.push_back(onMap(step("the castle's taxes collected, the rating popup closed",
                               [] {
                                   auto* rating = topPopupOf<RateGamePopup>();
                                   return rating != nullptr ? firstEnabledItem(rating->GetMenu()) : nullptr;
                               })));
    steps.push_back(obstacleReached("the obstacle's dialog, read to its end", 2));
    steps.push_back(onCaravanPopup(step("the caravan's popup, play the board", [] {
        CaravanPopup* popup = caravanPopup();
        return popup != nullptr ? popup->GetEnterButton() : nullptr;
    })));
    steps.push_back(boardOnce("caravan board, one chain"));
    steps.push_back(lesson(readDialog("caravan board, the long chains lesson's dialog, read to its end")));
    steps.push_back(step("caravan board, left by the top bar's back", boardBackButton, {}, 1800));
    steps.push_back(onMap(step("kingdom again, the waiting caravan tapped", parkedCaravan, tapCastle, 1800)));
    steps.push_back(onCaravanPopup(lessonDialog("the caravan lesson's dialog, read to its end", 123, kRouteCaravanLesson)));
    steps.push_back(onCaravanPopup(step("the caravan's popup, closed", [] {
        CaravanPopup* popup = caravanPopup();
        return popup != nullptr && shownDialog() == nullptr ? firstEnabledItem(popup->GetCloseMenu()) : nullptr;
    })));
    steps.push_back(onMap(step("kingdom, the bottom bar's castle button again", castleButton)));
    steps.push_back(onMap(lessonDialog("the castle shop, the next castle's goods lesson, read to its end", 246,
                                       kRouteCastleNeedsLesson)));
    steps.push_back(onMap(step("the castle shop, closed", shopCloseButton)));
    steps.push_back(onMap(step("kingdom, the waiting caravan tapped once more", parkedCaravan, tapCastle)));
    steps.push_back(skipObstacle("the caravan's popup, pay to pass"));
    append(steps, villageReached("village 2", 2));
    steps.push_back(greetedIn("village 2"));
    steps.push_back(influenceLessonFollowed("village 2"));
    steps.push_back(step("village 2, left for the map by the top bar's back", villageBackButton, {}, 1800));
    steps.push_back(onMap(lessonDialog("kingdom, the renaming lesson's dialog, read to its end", 125,
                                       kRouteRenamingLesson)));
    steps.push_back(onMap(lesson(step("kingdom, the renaming lesson's finger on the kingdom's name", pointedKingdomName,
                                      tapCastle))));
    steps.push_back(onMap(step("the kingdom's name, kept: continue", [] {
        auto* popup = topPopupOf<EnterKingdomNamePopup>();
        KVButton* next = popup != nullptr && popup->getNumberOfRunningActions() == 0 ? popup->GetContinueButton() : nullptr;
        return next != nullptr && next->isEnabled() && RouteDriver::isShown(next) ? next : nullptr;
    })));
    Step renamed = onMap(step("kingdom, the renaming lesson played", [] {
        return lessonPlayed(kRouteRenamingLesson) ? static_cast<engine::Node*>(idleMap()) : nullptr;
    }, nothing));
    renamed.note = [] { return "lesson " + std::to_string(TutorialManager::GetInstance()->GetCurrentTutorial()); };
    steps.push_back(renamed);
    steps.push_back(onMap(step("kingdom, village 1", firstVillageOnMap, {}, 1800)));
    steps.push_back(villageStep("village 1 from the map"));
    // The painting lesson, left current at the play-through's end, points at the cottage.
    steps.push_back(lesson(step("village 1, the painting lesson's finger: the cottage",
                                [] { return idleVillage() != nullptr ? pointedBuilding(kRouteCottage) : nullptr; }, {},
                                1800)));
    steps.push_back(step("the cottage's menu, the painting lesson's finger on paint", [] {
        VillageScene* village = villageScene();
        VillageBuildingMenu* menu = village != nullptr ? village->mpBuildingMenu : nullptr;
        const bool pointed = menu != nullptr && menu->GetFingerPointer() != nullptr && RouteDriver::isShown(menu->GetFingerPointer());
        return pointed ? buildingMenuButton(&VillageBuildingMenu::GetPaintButton) : nullptr;
    }));
    steps.back().note = [] { return lessonPlayed(kRoutePaintingLesson) ? "painting lesson played" : "painting lesson not played"; };
    steps.back().until = [] { return topPopupOf<PaintPopup>() != nullptr; };
    steps.back().maxActions = 1;
    steps.push_back(step("paint, a roof colour for the cottage", [] { return unworn(&PaintPopup::GetRoofTable); }));
    steps.push_back(step("paint, pay for the cottage's roof", [] {
        PaintPopup* paint = openPaint();
        KVButton* pay = paint != nullptr ? paint->GetPaintButton() : nullptr;
        return pay != nullptr && pay->isEnabled() && RouteDriver::isShown(pay) ? pay : nullptr;
    }));
    steps.push_back(villageStep("village 1, the cottage painted"));
    // Asked at village 1's entry while the painting lesson was current, it waits for the paint.
    steps.push_back(lessonDialog("village 1, the finished research's lesson once the paint is done, read to its end",
                                 195, kRouteResearchDoneLesson));
    steps.push_back(step("village 1, the bottom bar's market",
                         [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetMarketButton(); }); }));
    steps.push_back(lessonDialog("the market, the castle's goods lesson, read to its end", 247,
                                 kRouteShopCastleLesson));
    steps.back().note = [note = steps.back().note] {
        ShopPopup* shop = topPopupOf<ShopPopup>();
        return note() + ", shop mode " + std::to_string(shop != nullptr ? shop->GetShopMode() : -1);
    };
    steps.push_back(step("the market, closed", shopCloseButton));
    steps.push_back(step("village 1, the farm's entrance", [] {
        return idleVillage() != nullptr && shownDialog() == nullptr ? entranceIcon(kRouteFarmIcon) : nullptr;
    }));
    steps.push_back(step("village 1's farm, enter", [] {
        auto* entry = topPopupOf<EnterFieldPopup>();
        KVButton* enter = entry != nullptr && entry->getNumberOfRunningActions() == 0 ? entry->GetMoneyButton() : nullptr;
        return enter != nullptr && enter->isEnabled() && RouteDriver::isShown(enter) ? enter : nullptr;
    }));
    // The closed village's farm grows the clover, which the first fill turns up.
    steps.push_back(step("village 1's farm, the clover found as it opens, taken", discoveredPiece, {}, 1800));
    // The scripted piece's lesson is over as it starts: what it leaves are waits for the board.
    steps.push_back(step("village 1's farm, the scripted piece's lesson played as it opens",
                         [] { return lessonPlayed(kRouteScriptedPieceLesson) ? static_cast<engine::Node*>(waitingBoard()) : nullptr; },
                         nothing, 1800));
    steps.push_back(boardPlayedThrough("village 1's farm, chains until it ends"));
    steps.push_back(boardFinishedBack("village 1's farm finished, back"));
    // The clover the closed village's farm turned up points at the spot its runes would open.
    steps.push_back(lessonDialog("village 1, the clover lesson's dialog, read to its end", kRouteCloverDialog,
                                 kRouteCloverLesson));
    steps.push_back(idleVillageStep("village 1 after its farm"));
    return steps;
}

TEST(RouteTest, PastTheFirstVillageTheMapTheNextCastleAndVillageOneBringTheirLessons)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string pictures = galleryFolder("kingdom-lessons");
    const FirstVillageSave save(data, root.file("first-village-save"));
    const AppRun run = runApplicationAt(save.resumedAt(), data, pictures, kingdomLessonsStart(), true);
    const std::string loadProblem = save.loadProblem();
    ASSERT_TRUE(loadProblem.empty()) << loadProblem;
    EXPECT_EQ(run.status, 0) << run.transcript;
    for (const std::string& problem : problems(run.transcript))
        ADD_FAILURE() << problem;
    EXPECT_EQ(run.transcript.find("debug menu"), std::string::npos) << run.transcript;

    const std::string expectedPath =
        KV2_SOURCE_DIR "/tests/projects/proj.linux/route/route-kingdom-lessons-transcript.txt";
    if (std::getenv("KV2_ROUTE_UPDATE") != nullptr)
    {
        std::ofstream(expectedPath) << run.transcript;
        return;
    }
    const std::string difference = firstDifference(testsupport::readFile(expectedPath), run.transcript);
    EXPECT_TRUE(difference.empty()) << "the route played differently from " << expectedPath << " at " << difference
                                    << "\n(KV2_ROUTE_UPDATE=1 rewrites it once the change is meant)\nplayed:\n"
                                    << run.transcript;
}


// ---- Village 2's friends' lessons: the friends' icon, the leaderboard, the coat of arms and the reminder ----

// The friends' icon while the lesson's finger points at the village's map.
engine::Node* pointedLeaderboardsIcon()
{
    VillageScene* village = idleVillage();
    return village != nullptr && fingerUnder(village->mpMapNode) ? leaderboardsIcon() : nullptr;
}

KVButton* firstButtonUnder(engine::Node* node)
{
    if (node == nullptr)
        return nullptr;
    if (auto* button = dynamic_cast<KVButton*>(node))
        return button;
    for (engine::Node* child : node->getChildren())
        if (KVButton* found = firstButtonUnder(child))
            return found;
    return nullptr;
}

// The coat of arms row of the badges tab's kingdom page: the page's first button.
engine::Node* coatOfArmsRow()
{
    Almanac* book = openBook();
    auto* page = book != nullptr && book->GetCurrentLeftTab() == Almanac::kBadgesTab
                     ? dynamic_cast<KingdomStatisticsTab*>(book->GetLeftPage())
                     : nullptr;
    if (page == nullptr)
        return nullptr;
    for (engine::Node* row : page->GetRows())
        if (KVButton* button = firstButtonUnder(row))
            return button->isEnabled() && RouteDriver::isShown(button) ? button : nullptr;
    return nullptr;
}

CoatOfArmsPopup* openCrest()
{
    auto* crest = topPopupOf<CoatOfArmsPopup>();
    return crest != nullptr && crest->getNumberOfRunningActions() == 0 ? crest : nullptr;
}

// The leaderboard book over the village, once its show is over, with no dialog over it.
engine::Node* quietLeaderboard()
{
    LeaderboardPopup* book = openLeaderboard();
    return book != nullptr && shownDialog() == nullptr ? firstEnabledItem(book->GetMenu()) : nullptr;
}

// The popups over the scene answered as a player greets them, until none is left.
Step popupsAnswered(std::string name)
{
    Step made = step(std::move(name), []() -> engine::Node* {
        return RouteDriver::topPopup() != nullptr ? greetingButton() : nullptr;
    }, answerGreeting, 1800);
    made.until = [] { return RouteDriver::topPopup() == nullptr; };
    made.maxActions = 6;
    return waiving(made, "overlap: SpecialOfferPopup", "the offer strikes its old price through on purpose");
}

// The close button of the social network's log-in the book offers once a run, once it takes touches.
engine::Node* loginPromptClose()
{
    auto* prompt = topPopupOf<LoginToFacebookPopup>();
    KVButton* close = prompt != nullptr && prompt->getNumberOfRunningActions() == 0 && prompt->GetCloseMenu() != nullptr &&
                              prompt->GetCloseMenu()->isEnabled()
                          ? prompt->GetCloseButton()
                          : nullptr;
    return close != nullptr && close->isEnabled() && RouteDriver::isShown(close) ? close : nullptr;
}

std::string lessonsPlayedNote(std::vector<int> lessons)
{
    const TutorialManager* manager = TutorialManager::GetInstance();
    std::string note = "played";
    for (int lesson : lessons)
        if (manager != nullptr && manager->WasTutorialPlayed(lesson))
            note += " " + std::to_string(lesson);
    return note;
}

// The leaderboard the friends' icon lesson opened, its lesson read and the social network's log-in
// closed, until the book is quiet; `mayStayQuiet`: the book may show neither.
Step leaderboardGreeted(std::string name, bool mayStayQuiet)
{
    Step greeted = step(std::move(name),
                        [mayStayQuiet]() -> engine::Node* {
                            engine::Node* dialog = shownDialog();
                            engine::Node* close = dialog != nullptr ? dialog : loginPromptClose();
                            return close == nullptr && mayStayQuiet ? quietLeaderboard() : close;
                        },
                        [](engine::Node* node) {
                            if (node != quietLeaderboard())
                                RouteDriver::tap(node);
                        },
                        1800);
    greeted.until = [] { return quietLeaderboard() != nullptr; };
    greeted.maxActions = 12;
    greeted.popupsVary = true;
    greeted.note = [] { return lessonsPlayedNote({kRouteFriendsIconLesson, kRouteFriendsBookLesson}); };
    return greeted;
}

// Village 2 reached on the castle's road with the games service and the local server: its first
// building brings the lesson of the friends' icon over its town hall; the leaderboard's lesson
// over the friends' scores; the almanac's coat of arms lesson, its crest drawn at random.
std::vector<Step> secondVillageFriendsFirstStart()
{
    std::vector<Step> steps = castleStart();
    // The save's text holds the server's answers to the log-in and to the friends' list: the menu
    // waits for both, which a quiet machine's first frames would otherwise outrun.
    steps.front().name = "main menu again, logged in to the game server, play";
    steps.front().find = []() -> engine::Node* {
        ServerManager* client = ServerManager::getInstance();
        Profile* profile = Profile::GetInstance();
        return client != nullptr && client->mbAuthenticated && ServerDataManager::HasInstance() &&
                       !ServerDataManager::GetInstance()->getUserID().empty() && profile != nullptr &&
                       !profile->FriendList.empty()
                   ? startItem()
                   : nullptr;
    };
    steps.front().withinFrames = 1800;
    // The day's reward and an offer come over the village with the lessons of a new village: the
    // dialog after the first village's end and the first buildings' offer.
    Step greeted = step("village 2, the day's reward, the offers and the lessons' dialogs answered",
                        []() -> engine::Node* {
                            engine::Node* greeting = greetingButton();
                            return greeting != nullptr ? greeting : idleVillage();
                        },
                        answerGreeting, 1800);
    greeted.until = [] { return greetingButton() == nullptr && idleVillage() != nullptr; };
    greeted.maxActions = 20;
    greeted.note = [] { return lessonsPlayedNote({55, 59}); };
    steps.push_back(waiving(greeted, "overlap: SpecialOfferPopup", "the offer strikes its old price through on purpose"));
    steps.push_back(influenceLessonFollowed("village 2"));
    append(steps, buildForCoins("farmhouse", kRouteFarmhouse));
    append(steps, {
        // The icon's finger waits for the banners of the moment.
        readDialog("the farmhouse stands, the village's dialog, read to its end"),
        lesson(step("the friends' icon lesson's finger on the icon", pointedLeaderboardsIcon, {}, 1800)),
    });
    steps.push_back(leaderboardGreeted("leaderboard, the friends' lesson read and the social network's log-in closed", false));
    append(steps, {
        step("leaderboard, closed", quietLeaderboard),
        step("village, the almanac",
             [] { return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetAlmanacButton(); }); }),
        lesson(step("almanac, the coat of arms lesson's finger on the badges tab",
                    [] {
                        Almanac* book = openBook();
                        return book != nullptr && book->GetTutorialPointer() != nullptr &&
                                       RouteDriver::isShown(book->GetTutorialPointer())
                                   ? book->GetTabButton(Almanac::kBadgesTab)
                                   : nullptr;
                    })),
        step("almanac, the coat of arms", coatOfArmsRow),
        lesson(readDialog("coat of arms, the lesson's dialog, read to its end")),
        lesson(step("coat of arms, the lesson's finger on the random crest",
                    []() -> engine::Node* {
                        CoatOfArmsPopup* crest = openCrest();
                        KVButton* random = crest != nullptr && fingerUnder(crest) ? crest->GetRandomButton() : nullptr;
                        return random != nullptr && random->isEnabled() && RouteDriver::isShown(random) ? random : nullptr;
                    },
                    [](engine::Node* random) {
                        // The crest is drawn on a frame a loaded machine shifts: from a seed of its own.
                        std::srand(20261230u);
                        RouteDriver::tap(random);
                    })),
        [] {
            Step done = step("coat of arms, the drawn crest kept", []() -> engine::Node* {
                CoatOfArmsPopup* crest = openCrest();
                KVButton* done = crest != nullptr ? crest->GetDoneButton() : nullptr;
                return done != nullptr && done->isEnabled() && RouteDriver::isShown(done) ? done : nullptr;
            });
            done.note = [] { return lessonsPlayedNote({45}); };
            return done;
        }(),
        step("almanac, closed after the coat of arms",
             [] {
                 Almanac* book = openBook();
                 return book != nullptr ? firstEnabledItem(book->GetMenu()) : nullptr;
             }),
        villageStep("village 2 after the almanac"),
    });
    return steps;
}

// The game started again in village 2: the friends' reminder and its finger on the icon.
std::vector<Step> secondVillageFriendsSecondStart()
{
    std::vector<Step> steps = {
        step("main menu again, play", [] { return startItem(); }),
        popupsAnswered("village 2 again, the first offer closed"),
        lesson(readDialog("village 2, the friends' reminder's dialog, read to its end")),
        // An offer waits for the banners to go; the finger waits for the popups.
        popupsAnswered("village 2, the offer after the reminder closed"),
        lesson(step("the reminder's finger on the friends' icon", pointedLeaderboardsIcon, {}, 1800)),
    };
    Step opened = step("leaderboard, opened from the reminder, the social network's log-in closed",
                       []() -> engine::Node* {
                           engine::Node* close = loginPromptClose();
                           return close != nullptr ? close : quietLeaderboard();
                       },
                       [](engine::Node* node) {
                           if (node == loginPromptClose())
                               RouteDriver::tap(node);
                       },
                       1800);
    opened.until = [] { return quietLeaderboard() != nullptr; };
    opened.maxActions = 3;
    opened.note = [] { return lessonsPlayedNote({56}); };
    steps.push_back(opened);
    return steps;
}

TEST(RouteTest, VillageTwosFriendsIconLeaderboardCoatOfArmsAndReminderBringTheirLessons)
{
    testsupport::GameServer server;
    ASSERT_TRUE(server.isRunning());
    std::vector<ServerFriend> friends = {{"G:2001", "Bea", 420, {}}, {"G:2002", "Cid", 310, {}}};
    ASSERT_TRUE(addServerFriends(server, friends));
    server.pointSettingsAtIt();
    ::setenv("KV2_GAMEKIT_KEY", testsupport::kGameKitKey, 1);
    ::setenv("KV2_GAMECENTER_KEY", testsupport::kGameCenterKey, 1);
    ::setenv("KV2_GAMECENTER_VECTOR", testsupport::kGameCenterVector, 1);

    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const FirstVillageSave save(data, root.file("first-village-save"));
    std::ofstream(data + "/GameCenter.json")
        << R"({"playerID": "G:1001", "alias": "Ada", "signIn": "signedIn", "friends": ["G:2001", "G:2002"]})";
    const std::string pictures = galleryFolder("friends");
    RouteDriver::setSaveTextFilter(withoutServerIds);
    const AppRun first = runApplication(data, pictures, secondVillageFriendsFirstStart(), true);
    const AppRun second = first.status == 0 ? runApplication(data, pictures, secondVillageFriendsSecondStart(), false)
                                            : AppRun{};
    RouteDriver::setSaveTextFilter(nullptr);
    for (const char* name : {"KV2_SERVER_URL", "KV2_CA_FILE", "KV2_GAMEKIT_KEY", "KV2_GAMECENTER_KEY", "KV2_GAMECENTER_VECTOR"})
        ::unsetenv(name);
    EXPECT_EQ(first.status, 0) << first.transcript;
    EXPECT_EQ(second.status, 0) << second.transcript;
    const std::string loadProblem = save.loadProblem();
    EXPECT_TRUE(loadProblem.empty()) << loadProblem;
    const std::string transcript = first.transcript + "-- restart --\n" + second.transcript;
    for (const std::string& problem : problems(transcript))
        ADD_FAILURE() << problem;

    const std::string expectedPath = KV2_SOURCE_DIR "/tests/projects/proj.linux/route/route-friends-transcript.txt";
    if (std::getenv("KV2_ROUTE_UPDATE") != nullptr)
        std::ofstream(expectedPath) << transcript;
    else
    {
        const std::string difference = firstDifference(testsupport::readFile(expectedPath), transcript);
        EXPECT_TRUE(difference.empty()) << "village 2's friends' lessons played differently from " << expectedPath
                                        << " at " << difference
                                        << "\n(KV2_ROUTE_UPDATE=1 rewrites it once the change is meant)\nplayed:\n"
                                        << transcript;
    }
    std::printf("%s", transcript.c_str());
}


} // namespace


// ---- Village 5: the road past village 4, its trade port, its watchtower and its harbour ----

// Village 5 as its route leaves it, after the second voyage: kept for the route that plays it on.
const KeptSave kFifthVillageEndKept{
    KV2_SOURCE_DIR "/tests/projects/proj.linux/route/fifth-village-end-save",
    "KV2_ROUTE_UPDATE=1 tests/test_projects_proj.linux_route "
    "--gtest_filter=RouteTest.PastVillageFourTheCaravanBoardLeadsToVillageFiveWhoseTradePortAndWatchtowerBringTheirLessons"
    " makes it anew",
    "in village 5 after its second voyage"};

std::string& fifthVillageEndStage()
{
    static std::string folder;
    return folder;
}

// What a start in village 5 relies on: the kingdom as past village 4, and village 5's stock and
// story.
std::string fifthVillageEndKept()
{
    std::ostringstream kept;
    kept << laterKingdomKept();
    if (VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(5))
    {
        kept << "village 5 stock";
        for (const auto& [resource, quantity] : village->GetResources())
            kept << ' ' << resource << ':' << quantity;
        kept << '\n';
    }
    kept << storyNote(5) << '\n';
    return kept.str();
}

// Village 5 running, whatever greets the player over it yet.
engine::Node* fifthVillageRunning()
{
    auto* village = dynamic_cast<VillageScene*>(RouteDriver::runningScene());
    return village != nullptr && village->GetVillageDefinition() != nullptr &&
                   village->GetVillageDefinition()->GetId() == 5
               ? village
               : nullptr;
}

constexpr int kRouteTradePort = 505;
constexpr int kRouteWatchtower = 95;
constexpr int kRouteTradeOffersDialog = 173;
constexpr int kRouteTradeOffersLesson = 49;
constexpr int kRouteWatchtowerDialog = 222;
constexpr int kRouteWatchtowerLesson = 57;

constexpr int kRouteMineEntrance = 135;
constexpr int kRouteGrain = 1;
constexpr int kRouteFruit = 9;

constexpr int kRoutePirateCaptainDialog = 183;
constexpr int kRoutePirateCaptainLesson = 54;
constexpr int kRouteCaptainBeatenDialog = 191;
constexpr int kRouteCaptainBeatenLesson = 48;
constexpr int kRoutePirateLesson = 52;
constexpr int kRouteFifthVillagePiratesLesson = 47;

// Chains on the sea until the lesson's dialog shows; a dialog there already ends it at once.
Step seaChainsUntilDialog(std::string name, int dialogId)
{
    Step made = boardPlay(std::move(name));
    made.find = [dialogId, find = made.find]() -> engine::Node* {
        if (engine::Node* dialog = shownDialogOf(dialogId))
            return dialog;
        return find();
    };
    made.act = [dialogId, act = made.act](engine::Node* node) {
        if (node != shownDialogOf(dialogId))
            act(node);
    };
    made.until = [dialogId] { return shownDialogOf(dialogId) != nullptr; };
    return made;
}

// The sea of village 5, where the pirate captain waits: his lesson as he shows, chains fired at
// him until he is beaten and the lesson of his defeat speaks, then the voyage played to its end.
std::vector<Step> pirateLessonsAtSea(const std::string& name)
{
    Step rest = boardPlayedThrough(name + ", chains until it ends");
    rest.note = [] { return experienceNote() + ", " + lessonsPlayedNote({47, 48, 52, 53, 54}); };
    return {
        seaChainsUntilDialog(name + ", chains until the pirate captain shows", kRoutePirateCaptainDialog),
        lessonDialog(name + ": the pirate captain's lesson, read to its end", kRoutePirateCaptainDialog,
                     kRoutePirateCaptainLesson),
        seaChainsUntilDialog(name + ", chains fired at the captain until he is beaten", kRouteCaptainBeatenDialog),
        lessonDialog(name + ": the captain beaten, the lesson's dialog, read to its end", kRouteCaptainBeatenDialog,
                     kRouteCaptainBeatenLesson),
        rest,
        boardFinishedBack(name + " finished, back"),
    };
}

// The fields entered for their price and played for the ship's grain and fruit.
std::vector<Step> fifthVillageFarm(const std::string& name)
{
    std::vector<Step> steps;
    steps.push_back(step(name + ": the fields' icon", [] { return entranceIcon(villageicons::kFieldsIconTag); }));
    steps.push_back(step(name + ": field entry, in for coins", [] {
        auto* entry = topPopupOf<EnterFieldPopup>();
        KVButton* enter = entry != nullptr && entry->getNumberOfRunningActions() == 0 ? entry->GetMoneyButton() : nullptr;
        return enter != nullptr && enter->isEnabled() && RouteDriver::isShown(enter) ? enter : nullptr;
    }));
    // Chains of the fields' grain and fruit first: the ship's farm slot takes nothing else.
    Step farm = boardPlayedThrough(name + " farm, chains of grain and fruit until it ends");
    farm.act = [act = farm.act](engine::Node* node) {
        if (dynamic_cast<Board*>(node) != nullptr)
            drawChainFor(node, {kRouteGrain, kRouteFruit});
        else
            act(node);
    };
    steps.push_back(farm);
    steps.push_back(boardFinishedBack(name + " farm finished, back"));
    steps.push_back(laterVillageGreeted(name + " after the farm", 5));
    return steps;
}

constexpr int kRouteWood = 8;
constexpr int kRouteMarketDialog = 124;
constexpr int kRouteMarketLesson = 29;
constexpr int kRouteResearchDialog = 194;
constexpr int kRouteLaterResearchLesson = 50;

// The field entry's close button, once the popup takes touches and no dialog covers it.
engine::Node* fieldEntryCloseButton()
{
    auto* entry = topPopupOf<EnterFieldPopup>();
    KVButton* close = entry != nullptr && entry->getNumberOfRunningActions() == 0 && shownDialog() == nullptr
                          ? entry->GetCloseButton()
                          : nullptr;
    return close != nullptr && close->isEnabled() && RouteDriver::isShown(close) ? close : nullptr;
}

// The market's card of that resource.
engine::Node* marketCard(int resourceId)
{
    ShopPopup* shop = openShop(kShopModeResources);
    engine::extension::TableView* table = shop != nullptr && shownDialog() == nullptr ? shop->GetTableView() : nullptr;
    if (table == nullptr || table->getContainer() == nullptr)
        return nullptr;
    for (engine::Node* row : table->getContainer()->getChildren())
        if (auto* cards = dynamic_cast<ShopTableRow*>(row))
            for (engine::Node* card : cards->GetCells())
                if (auto* cell = dynamic_cast<ResourceEntityTableCell*>(card);
                    cell != nullptr && cell->GetResource() != nullptr && cell->GetResource()->GetId() == resourceId)
                    return RouteDriver::isShown(cell) ? cell : nullptr;
    return nullptr;
}

int fifthVillageStock(int resourceId)
{
    const VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(5);
    return village != nullptr ? village->GetResourceQuantity(resourceId) : 0;
}

// The market's sell button while that resource is the one chosen and the village still has some.
engine::Node* marketSellButton(int resourceId)
{
    ShopPopup* shop = openShop(kShopModeResources);
    auto* panel = shop != nullptr ? dynamic_cast<ResourceInfoNode*>(shop->GetInfoNode()) : nullptr;
    KVButton* sell = panel != nullptr && panel->GetResource() != nullptr &&
                             panel->GetResource()->GetId() == resourceId && fifthVillageStock(resourceId) > 0
                         ? panel->GetSellButton()
                         : nullptr;
    return sell != nullptr && sell->isEnabled() && RouteDriver::isShown(sell) ? sell : nullptr;
}

// Village 5's goods of one kind chosen at the open market and sold, one by one, until none is left
// or the market pays nothing more for them.
std::vector<Step> soldAtMarket(const std::string& name, const std::string& what, int resourceId)
{
    Step sold = step(name + ": the market, the " + what + " sold", [resourceId] { return marketSellButton(resourceId); });
    sold.until = [resourceId] {
        const ResourceDefinition* goods = Config::GetInstance()->GetResourceDefinition(resourceId);
        return fifthVillageStock(resourceId) == 0 || goods == nullptr || goods->miCurrentTradePrice < 1;
    };
    sold.maxActions = 20;
    return {step(name + ": the market, the " + what, [resourceId] { return marketCard(resourceId); }), sold};
}

// Short of the fields' price once a cottage and a farmhouse are bought, with goods that would
// sell for it: the field entry asks for the market lesson, whose finger leads out of the entry
// to the market. Still short of coins, the next entry asks for the research lesson; then the
// wood, which no ship's slot takes, is sold at the market.
std::vector<Step> fifthVillageShortOfCoins()
{
    std::vector<Step> steps;
    append(steps, builtInLaterVillage("village 5", 5, "cottage", kRouteCottage));
    append(steps, builtInLaterVillage("village 5", 5, "farmhouse", kRouteFarmhouse));
    steps.push_back(step("village 5, short of coins: the fields' icon", [] { return entranceIcon(villageicons::kFieldsIconTag); }));
    steps.push_back(lessonDialog("village 5: field entry, the market lesson's dialog, read to its end", kRouteMarketDialog,
                                 kRouteMarketLesson));
    steps.push_back(lesson(step("village 5: field entry, closed as the lesson's finger asks", fieldEntryCloseButton)));
    steps.push_back(lesson(step("village 5, the bottom bar's market as the lesson's finger asks", [] {
        return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetMarketButton(); });
    })));
    // The market's opening ends the lesson: the line comes once it has.
    steps.back().until = [] { return lessonPlayed(kRouteMarketLesson); };
    steps.back().note = [note = steps.back().note] {
        return note() + (lessonPlayed(kRouteMarketLesson) ? ", played" : ", not played");
    };
    steps.push_back(lessonDialog("village 5: the market, the castle's goods lesson, read to its end", 247,
                                 kRouteShopCastleLesson));
    steps.push_back(step("village 5: the market, closed", shopCloseButton));
    steps.push_back(laterVillageGreeted("village 5 after the market", 5));
    steps.push_back(step("village 5, still short of coins: the fields' icon",
                         [] { return entranceIcon(villageicons::kFieldsIconTag); }));
    steps.push_back(lessonDialog("village 5: field entry, the research lesson's dialog, read to its end",
                                 kRouteResearchDialog, kRouteLaterResearchLesson));
    steps.push_back(step("village 5: field entry, closed", fieldEntryCloseButton));
    steps.push_back(step("village 5, the bottom bar's market", [] {
        return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetMarketButton(); });
    }));
    append(steps, soldAtMarket("village 5", "wood", kRouteWood));
    steps.push_back(step("village 5: the market, closed again", shopCloseButton));
    steps.push_back(laterVillageGreeted("village 5 after selling the wood", 5));
    return steps;
}

// The ship loaded with farm goods and mine goods, and off to sea.
std::vector<Step> fifthVillageShipLoaded(const std::string& name)
{
    std::vector<Step> steps;
    steps.push_back(step(name + ": sea entrance, with goods", [] { return entranceIcon(kRouteSeaIcon); }));
    steps.push_back(seaSlot(name + ": sea entry, a farm slot", &EnterSeaPopup::GetFarmSlotsMenu));
    steps.push_back(step(name + ": the cargo popup, farm goods", firstCargoTile));
    steps.push_back(seaSlot(name + ": sea entry, a mine slot", &EnterSeaPopup::GetMineSlotsMenu));
    steps.push_back(step(name + ": the cargo popup, mine goods", firstCargoTile));
    steps.push_back(step(name + ": sea entry, set sail", [] {
        auto* popup = topPopupOf<EnterSeaPopup>();
        KVButton* sail = popup != nullptr && popup->getNumberOfRunningActions() == 0 ? popup->GetGoToSeaButton() : nullptr;
        return sail != nullptr && sail->isEnabled() && RouteDriver::isShown(sail) ? sail : nullptr;
    }));
    return steps;
}

// The ship sails with farm goods and mine goods aboard: the fields' workshop and the mine
// entrance bought and built, the mine entered through the cave for coins and the fields for
// their price, each played to its end; then the ship loaded with what they gave, and the sea.
std::vector<Step> fifthVillageSea()
{
    std::vector<Step> steps;
    steps.push_back(step("village 5: sea entry, closed until there are goods", [] {
        auto* popup = topPopupOf<EnterSeaPopup>();
        return popup != nullptr && popup->getNumberOfRunningActions() == 0 ? firstEnabledItem(popup->GetMainMenu())
                                                                           : nullptr;
    }));
    steps.push_back(laterVillageGreeted("village 5 after the sea entry", 5));
    append(steps, builtInLaterVillage("village 5", 5, "workshop", kRouteWorkshop));
    append(steps, builtInLaterVillage("village 5", 5, "mine entrance", kRouteMineEntrance));
    steps.push_back(step("village 5: the mine entrance's icon", [] { return entranceIcon(villageicons::kMineIconTag); }));
    steps.push_back(step("village 5: cave entry, in for coins", [] {
        auto* cave = topPopupOf<EnterCavePopup>();
        KVButton* pay = cave != nullptr && cave->getNumberOfRunningActions() == 0 ? cave->GetMoneyButton() : nullptr;
        return pay != nullptr && pay->isEnabled() && RouteDriver::isShown(pay) ? pay : nullptr;
    }));
    steps.push_back(boardPlayedThrough("village 5 mine, chains until it ends"));
    steps.push_back(boardFinishedBack("village 5 mine finished, back"));
    steps.push_back(laterVillageGreeted("village 5 after the mine", 5));
    append(steps, fifthVillageFarm("village 5"));
    append(steps, fifthVillageShipLoaded("village 5"));
    append(steps, pirateLessonsAtSea("village 5 sea"));
    steps.push_back(laterVillageGreeted("village 5 after the sea", 5));
    // Sailed again with the next field's grain, for the pirates the captain's sea did not bring.
    append(steps, fifthVillageFarm("village 5 again"));
    append(steps, fifthVillageShipLoaded("village 5 again"));
    // The pirate's two lessons come one after the other as it shows; each is read as it speaks.
    Step pirate = boardPlay("village 5 sea again, chains until a pirate shows and its lessons are read");
    pirate.until = [] { return lessonPlayed(kRoutePirateLesson) && lessonPlayed(kRouteFifthVillagePiratesLesson); };
    pirate.note = [] { return lessonsPlayedNote({kRoutePirateLesson, kRouteFifthVillagePiratesLesson}); };
    steps.push_back(pirate);
    Step again = boardPlayedThrough("village 5 sea again, chains until it ends");
    again.note = [] { return experienceNote() + ", " + lessonsPlayedNote({47, 48, 52, 53, 54}); };
    steps.push_back(again);
    steps.push_back(boardFinishedBack("village 5 sea again finished, back"));
    steps.push_back(laterVillageGreeted("village 5 after the second voyage", 5));
    // Only now, with both voyages' pirates met: buying before would change what the boards draw.
    append(steps, fifthVillageShortOfCoins());
    return steps;
}

std::vector<Step> fifthVillageStart()
{
    // The renaming lesson, left running at the save, speaks again as the map comes in; followed
    // to the kingdom's name, it ends and no longer speaks over the next village's naming.
    std::vector<Step> steps = {
        step("main menu again, play", [] { return startItem(); }),
        onMap(lessonDialog("kingdom past village 4, the renaming lesson's dialog, read to its end", 125,
                           kRouteRenamingLesson)),
        onMap(lesson(step("kingdom past village 4, the renaming lesson's finger on the kingdom's name",
                          pointedKingdomName, tapCastle))),
        onMap(step("the kingdom's name, kept: continue", [] {
            auto* popup = topPopupOf<EnterKingdomNamePopup>();
            KVButton* next =
                popup != nullptr && popup->getNumberOfRunningActions() == 0 ? popup->GetContinueButton() : nullptr;
            return next != nullptr && next->isEnabled() && RouteDriver::isShown(next) ? next : nullptr;
        })),
    };
    Step renamed = mapWithASave("kingdom past village 4, from its save", fifthVillageStage, false, laterKingdomKept);
    renamed.find = [] {
        return lessonPlayed(kRouteRenamingLesson) ? static_cast<engine::Node*>(idleMap()) : nullptr;
    };
    steps.push_back(renamed);
    append(steps, caravanSent("village 5", 5));
    steps.push_back(obstacleReached("village 5's obstacle, its dialog read", 5));
    // Its skip costs more runes than the player holds: its board is played.
    append(steps, obstacleBoardPlayed("village 5's obstacle, the caravan's popup, play the board",
                                      "village 5's caravan board, chains until its challenge is done",
                                      "village 5's caravan board, the challenge's summary, OK"));
    append(steps, villageReached("village 5", 5));
    steps.push_back(laterVillageGreeted("village 5, what greets the player", 5));

    // The trade port, and its offers' lesson as the popup first shows.
    append(steps, builtInLaterVillage("village 5", 5, "trade port", kRouteTradePort));
    steps.push_back(step("village 5: the trade port's icon", [] { return entranceIcon(villageicons::kTradePortIconTag); }));
    steps.push_back(lessonDialog("village 5: the trade offers, the lesson's dialog, read to its end",
                                 kRouteTradeOffersDialog, kRouteTradeOffersLesson));
    steps.push_back(step("village 5: the trade offers, close", [] {
        auto* popup = topPopupOf<TradeOffersPopup>();
        return popup != nullptr && popup->getNumberOfRunningActions() == 0 ? firstEnabledItem(popup->GetMenu()) : nullptr;
    }));
    steps.push_back(laterVillageGreeted("village 5 after the trade offers", 5));

    // The watchtower, whose lesson speaks as its build mode ends.
    {
        std::vector<Step> tower = builtInLaterVillage("village 5", 5, "watchtower", kRouteWatchtower);
        tower.insert(tower.end() - 1, lessonDialog("village 5: the watchtower placed, the lesson's dialog, read to its end",
                                                   kRouteWatchtowerDialog, kRouteWatchtowerLesson));
        append(steps, std::move(tower));
    }
    // The harbour, whose ship asks for goods the village has no way to bring yet.
    append(steps, builtInLaterVillage("village 5", 5, "harbour", kRouteHarbour));
    steps.push_back(step("village 5: sea entrance", [] { return entranceIcon(kRouteSeaIcon); }));
    steps.push_back(step("village 5: sea entry, the ship wants goods to sail", [] {
        auto* popup = topPopupOf<EnterSeaPopup>();
        KVButton* sail = popup != nullptr && popup->getNumberOfRunningActions() == 0 ? popup->GetGoToSeaButton() : nullptr;
        return sail != nullptr && !sail->isEnabled() && RouteDriver::isShown(sail) ? static_cast<engine::Node*>(popup)
                                                                                   : nullptr;
    }, nothing));
    append(steps, fifthVillageSea());
    return steps;
}

// Past village 4 the caravan goes on to village 5, whose trade port and watchtower bring their
// lessons; its harbour's ship waits for goods, which its fields and its mine entrance bring, and
// sails twice: to the pirate captain, beaten, and to a pirate, each with their lessons. Then,
// short of the fields' price with goods worth it, the fields' entry brings the market lesson and
// next the research lesson.
TEST(RouteTest, PastVillageFourTheCaravanBoardLeadsToVillageFiveWhoseTradePortAndWatchtowerBringTheirLessons)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string pictures = galleryFolder("fifth-village");
    const FirstVillageSave save(data, root.file("fifth-village-save"), kFifthVillageKept, fifthVillageStage);
    fifthVillageEndStage() = root.file("fifth-village-end-save");
    std::vector<Step> steps = fifthVillageStart();
    steps.push_back(savedWhere("village 5 after the second voyage, its save kept", fifthVillageRunning,
                               fifthVillageEndStage, true, fifthVillageEndKept));
    const AppRun run = runApplicationAt(save.resumedAt(), data, pictures, std::move(steps), true);
    const std::string loadProblem = save.loadProblem();
    ASSERT_TRUE(loadProblem.empty()) << loadProblem;
    keepSave(fifthVillageEndStage(), kFifthVillageEndKept);
    EXPECT_EQ(run.status, 0) << run.transcript;
    for (const std::string& problem : problems(run.transcript))
        ADD_FAILURE() << problem;
    EXPECT_EQ(run.transcript.find("debug menu"), std::string::npos) << run.transcript;
    for (const char* followed : {"the renaming lesson's finger on the kingdom's name [lesson 35]",
                                 "village 5: the trade offers, the lesson's dialog, read to its end (1 times) [lesson 49, played]",
                                 "village 5: the watchtower placed, the lesson's dialog, read to its end (1 times) "
                                 "[lesson 57, played]",
                                 "village 5 sea: the pirate captain's lesson, read to its end (1 times) [lesson 54, played]",
                                 "village 5 sea: the captain beaten, the lesson's dialog, read to its end (1 times) "
                                 "[lesson 48, played]",
                                 "village 5 sea again, chains until a pirate shows and its lessons are read",
                                 "its lessons are read (12 times) [played 52 47]",
                                 "village 5: field entry, the market lesson's dialog, read to its end (1 times) [lesson 29",
                                 "the bottom bar's market as the lesson's finger asks (1 times) [lesson 29, played]",
                                 "village 5: the market, the castle's goods lesson, read to its end (2 times) "
                                 "[lesson 63, played]",
                                 "village 5: field entry, the research lesson's dialog, read to its end (2 times) "
                                 "[lesson 50, played]"})
        EXPECT_NE(run.transcript.find(followed), std::string::npos) << followed << '\n' << run.transcript;

    const std::string expectedPath = KV2_SOURCE_DIR "/tests/projects/proj.linux/route/route-fifth-village-transcript.txt";
    if (std::getenv("KV2_ROUTE_UPDATE") != nullptr)
    {
        std::ofstream(expectedPath) << run.transcript;
        return;
    }
    const std::string difference = firstDifference(testsupport::readFile(expectedPath), run.transcript);
    EXPECT_TRUE(difference.empty()) << "the route played differently from " << expectedPath << " at " << difference
                                    << "\n(KV2_ROUTE_UPDATE=1 rewrites it once the change is meant)\nplayed:\n"
                                    << run.transcript;
}


// ---- Village 5 played to its end, and on toward village 7 ----

constexpr int kRouteVillageSevenSpot = 7;
constexpr int kRouteEndOfTaleLesson = 58;
constexpr int kRouteEndOfTaleDialog = 223;
constexpr int kRouteEndOfTaleLastDialog = 224;

// A dialog banner on the scene that shows that dialog, also where the banners' manager no longer
// names it current: the tale's panel, destroyed after its last line came up, clears the manager's
// current banner, and the line waits on the screen for the player's tap.
engine::Node* dialogOnSceneOf(int dialogId)
{
    KVScene* scene = RouteDriver::runningScene();
    auto* banner =
        scene != nullptr ? dynamic_cast<DialogNotification*>(scene->getChildByTag(PNManager::GetNotificationNodeTag()))
                         : nullptr;
    return banner != nullptr && banner->GetDialogDefinition() != nullptr &&
                   banner->GetDialogDefinition()->miId == dialogId && RouteDriver::isShown(banner)
               ? firstSized(banner)
               : nullptr;
}

// The tale's last line, read to its end: the lesson ends with it.
Step endOfTaleLastLine(std::string name)
{
    Step made = readDialog(std::move(name));
    made.find = [] { return dialogOnSceneOf(kRouteEndOfTaleLastDialog); };
    made.until = [] { return dialogOnSceneOf(kRouteEndOfTaleLastDialog) == nullptr; };
    made = lesson(std::move(made));
    made.note = [seen = made.note] { return seen() + (lessonPlayed(kRouteEndOfTaleLesson) ? ", played" : ", not played"); };
    return made;
}

// The mine entered through the cave for coins and played to its end.
std::vector<Step> fifthVillageMine(const std::string& name)
{
    return {
        step(name + ": the mine entrance's icon", [] { return entranceIcon(villageicons::kMineIconTag); }),
        step(name + ": cave entry, in for coins", [] {
            auto* cave = topPopupOf<EnterCavePopup>();
            KVButton* pay = cave != nullptr && cave->getNumberOfRunningActions() == 0 ? cave->GetMoneyButton() : nullptr;
            return pay != nullptr && pay->isEnabled() && RouteDriver::isShown(pay) ? pay : nullptr;
        }),
        boardPlayedThrough(name + " mine, chains until it ends"),
        boardFinishedBack(name + " mine finished, back"),
        laterVillageGreeted(name + " after the mine", 5),
    };
}

std::vector<Step> crestAfterTheTale();
std::vector<Step> voyagesToTheSecondShip();

// From village 5 after its second voyage: the mine played and its goods sold for the two manors'
// coins, the manor that ends its story built, the caravan to the map and along the road to
// village 7, whose manor ends the last village's story.
std::vector<Step> fifthVillageEnd()
{
    std::vector<Step> steps = {
        step("main menu again, play", [] { return startItem(); }),
        waiving(savedWhere("village 5 from its save", fifthVillageRunning, fifthVillageEndStage, false,
                           fifthVillageEndKept),
                "overlap: SpecialOfferPopup", "the offer strikes its old price through on purpose"),
        laterVillageGreeted("village 5, what greets the player", 5),
    };
    // The manor here and village 7's, whose townhall offers its manor at once, both for the mine's coins.
    for (const char* which :
         {"village 5", "village 5 again", "village 5 a third time", "village 5 a fourth time", "village 5 a fifth time"})
        append(steps, fifthVillageMine(which));
    // What the mine gave sold at the market, for what the two manors cost.
    steps.push_back(step("village 5, the bottom bar's market for the mine's goods", [] {
        return bottomBarButton([](BottomMenuBar* bar) -> engine::MenuItem* { return bar->GetMarketButton(); });
    }));
    append(steps, soldAtMarket("village 5", "gems", kRouteGem));
    append(steps, soldAtMarket("village 5", "stone", kRouteStone));
    append(steps, soldAtMarket("village 5", "fruit", kRouteFruit));
    steps.push_back(step("village 5: the market, closed once the mine's goods are sold", shopCloseButton));
    steps.push_back(laterVillageGreeted("village 5 after the market", 5));
    append(steps, builtInLaterVillage("village 5", 5, "manor", kRouteManor));
    append(steps, villageLeft("village 5", 5));
    append(steps, caravanSent("village 7", kRouteVillageSevenSpot));
    // The caravan parks just under the top bar, and the arrow over it reaches the level's star.
    steps.push_back(waiving(obstacleReached("village 7's obstacle, its dialog read", kRouteVillageSevenSpot),
                            "overlap: TutorialArrow", "the arrow points down at the caravan parked under the top bar "
                                                      "and goes once the caravan moves on"));
    steps.push_back(waiving(skipObstacle("village 7's obstacle, the caravan's popup, skip"), "overlap: TutorialArrow",
                            "the arrow over the parked caravan, as on the obstacle's dialog"));
    steps.push_back(paid("village 7's obstacle skipped for its price"));
    append(steps, villageReached("village 7", 7));
    steps.push_back(laterVillageGreeted("village 7, what greets the player", 7));
    append(steps, builtInLaterVillage("village 7", 7, "manor", kRouteManor));
    // The last village: no spot lies past it, so the village closes and the player stays in it,
    // and leaves for the map by the top bar's back. Every village finished, the kingdom tells the
    // end of the tale as it comes in.
    std::vector<Step> left = villageLeft("village 7", 7);
    left.pop_back();
    left.push_back(laterVillageGreeted("village 7, closed", 7));
    left.push_back(step("village 7, left for the map by the top bar's back", villageBackButton, {}, 1800));
    left.push_back(onMap(lessonDialog("the kingdom after village 7: the end of the tale's lesson, read to its end",
                                      kRouteEndOfTaleDialog, kRouteEndOfTaleLesson)));
    left.push_back(onMap(step("the kingdom after village 7: the tale's panel, continue", [] {
        auto* panel = topPopupOf<StartEndGamePopup>();
        return panel != nullptr && panel->getNumberOfRunningActions() == 0 ? firstEnabledItem(panel->GetMenu()) : nullptr;
    })));
    left.push_back(onMap(endOfTaleLastLine("the kingdom after village 7: the tale's last line, read to its end")));
    append(steps, std::move(left));
    append(steps, crestAfterTheTale());
    append(steps, voyagesToTheSecondShip());
    return steps;
}

// ---- After the tale: the level-up that offers a crest ----

constexpr int kRouteVillageFive = 5;
constexpr int kRouteCrestLesson = 61;
constexpr int kRouteCrestDialog = 243;
// Mine boards village 5 plays after the tale before its experience lifts the player a level: 390
// wanting at the tale's end, and each board brings 30 to 80.
constexpr int kRouteMinesToTheCrest = 8;

// The level-up popup over the village once its show is over, while it offers crests.
LevelUpPopup* crestLevelUp()
{
    auto* popup = topPopupOf<LevelUpPopup>();
    return popup != nullptr && !popup->GetOfferedCrests().empty() && popup->GetMenu() != nullptr &&
                   popup->GetMenu()->isEnabled()
               ? popup
               : nullptr;
}

// The experience still wanting to the next level, which the state line leaves out.
std::string nextLevelNote()
{
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return "no profile";
    const long long wanting = static_cast<long long>(profile->miNextLevelExperience) -
                              static_cast<long long>(profile->ExpCurrent) - static_cast<long long>(profile->ExpPool);
    return experienceNote() + ", " + std::to_string(wanting) + " to level " + std::to_string(profile->GetLevel() + 1) +
           ", crests offered " + std::to_string(profile->GetCrestOffers().size());
}

// Village 5's mine once more after the tale, and what greets the player after it answered.
std::vector<Step> mineAfterTheTale(const std::string& name)
{
    std::vector<Step> steps = fifthVillageMine(name);
    steps.back().note = nextLevelNote;
    return steps;
}

// The crests the level-up offers and the one chosen, which the state line leaves out.
std::string crestNote()
{
    std::string note = "offered";
    auto* popup = topPopupOf<LevelUpPopup>();
    if (popup != nullptr)
        for (const CrestDefinition* crest : popup->GetOfferedCrests())
            note += " " + std::to_string(crest->miId);
    if (popup != nullptr && popup->GetChosenCrest() != nullptr)
        note += ", chosen " + std::to_string(popup->GetChosenCrest()->miId);
    return note;
}

// The level-up that the last mine's experience brings as the village takes it in: with every
// village finished it offers the crests left to unlock, and its lesson tells of them. Continue
// waits for a crest; the one chosen is kept.
std::vector<Step> crestLevelUpPlayed(const std::string& name)
{
    std::vector<Step> steps = fifthVillageMine(name);
    Step& back = steps.back();
    back = step(name + ", the level-up comes in", [] {
        LevelUpPopup* popup = topPopupOf<LevelUpPopup>();
        return popup != nullptr && RouteDriver::isShown(popup) ? static_cast<engine::Node*>(popup) : nullptr;
    }, nothing, 3600);
    back.steadyFrames = 1;
    Step offered = step(name + ", the level-up: its crest offered", [] {
        LevelUpPopup* popup = crestLevelUp();
        return popup != nullptr && popup->GetCrestRow() != nullptr && RouteDriver::isShown(popup->GetCrestRow())
                   ? popup->GetCrestRow()
                   : nullptr;
    }, nothing);
    offered.note = [] {
        const Profile* profile = Profile::GetInstance();
        const TutorialManager* lessons = TutorialManager::GetInstance();
        return crestNote() + ", level " + std::to_string(profile->GetLevel()) + ", lesson " +
               std::to_string(lessons != nullptr ? lessons->GetCurrentTutorial() : -1);
    };
    steps.push_back(offered);
    steps.push_back(lessonDialog(name + ", the level-up: the crest lesson's dialog, read to its end", kRouteCrestDialog,
                                 kRouteCrestLesson));
    Step chosen = step(name + ", the level-up: a crest chosen", []() -> engine::Node* {
        LevelUpPopup* popup = crestLevelUp();
        return popup != nullptr && shownDialog() == nullptr && !popup->GetTiles().empty() &&
                       RouteDriver::isShown(popup->GetTiles().front())
                   ? popup->GetTiles().front()
                   : nullptr;
    });
    chosen.until = [] {
        LevelUpPopup* popup = crestLevelUp();
        return popup != nullptr && popup->GetChosenCrest() != nullptr && popup->GetContinueButton()->isEnabled();
    };
    chosen.maxActions = 2;
    chosen.note = crestNote;
    steps.push_back(chosen);
    Step kept = step(name + ", the level-up: continue", []() -> engine::Node* {
        LevelUpPopup* popup = crestLevelUp();
        KVButton* next = popup != nullptr ? popup->GetContinueButton() : nullptr;
        return next != nullptr && next->isEnabled() && RouteDriver::isShown(next) ? next : nullptr;
    });
    kept.until = [] { return topPopupOf<LevelUpPopup>() == nullptr; };
    kept.maxActions = 1;
    steps.push_back(kept);
    Step after = laterVillageGreeted(name + ", after the level-up", kRouteVillageFive);
    after.note = [] {
        const Profile* profile = Profile::GetInstance();
        std::string unlocked;
        for (int id : profile->UnlockedCrests)
            unlocked += " " + std::to_string(id);
        return nextLevelNote() + ", unlocked" + unlocked;
    };
    steps.push_back(after);
    return steps;
}

// Every village finished and the tale told, the player goes back to village 5, whose mine is
// still open, and plays it until a level-up; with every village finished the level-up offers a
// crest, and its lesson comes with it. The lesson's dialog read, the crest is chosen and kept.
std::vector<Step> crestAfterTheTale()
{
    std::vector<Step> steps = {
        onMap(step("the kingdom after the tale: village 5 on the map", []() -> engine::Node* {
            LandLayer* map = idleMap();
            if (map == nullptr || !map->mbTouchEnabled || map->mVillages.count(kRouteVillageFive) == 0)
                return nullptr;
            return map->mVillages.at(kRouteVillageFive);
        }, {}, 1800)),
    };
    Step greeted = laterVillageGreeted("village 5 after the tale, what greets the player", kRouteVillageFive);
    greeted.note = nextLevelNote;
    steps.push_back(greeted);
    for (int mine = 1; mine < kRouteMinesToTheCrest; ++mine)
        append(steps, mineAfterTheTale("village 5 after the tale, mine " + std::to_string(mine)));
    append(steps, crestLevelUpPlayed("village 5 after the tale, mine " + std::to_string(kRouteMinesToTheCrest)));
    return steps;
}

// ---- After the crest: voyages until the second pirate ship ----

constexpr int kRouteSecondShipDialog = 180;
constexpr int kRouteSecondShipLesson = 53;
// The voyage after the crest whose sea brings the second pirate ship: which pirates a voyage
// draws follows from the play, and the three before it drew the first pirate ship once and no
// pirate twice. A player gives up on it after five voyages; 0 sails all five, to see each one's
// draw again once the play before it moves.
constexpr int kRouteSecondShipVoyage = 4;
constexpr int kRouteVoyagesAfterTheCrest = 5;

// The pirates seen on the sea this voyage, which the state line leaves out.
std::set<int>& piratesSeen()
{
    static std::set<int> seen;
    return seen;
}

void lookForPirates()
{
    auto* scene = dynamic_cast<BoardScene*>(RouteDriver::runningScene());
    Board* board = scene != nullptr ? scene->GetBoard() : nullptr;
    if (board == nullptr)
        return;
    for (int column = 0; column < board->GetColumnsCount(); ++column)
        for (int row = 0; row < board->GetRowsCount(); ++row)
            if (const Puzzle* piece = board->GetPuzzle(column, row);
                piece != nullptr && piece->GetDefinition() != nullptr && piece->GetDefinition()->IsPuzzleIdIn251To253())
                piratesSeen().insert(piece->GetPuzzleId());
}

// Says which pirates showed since the last time it was asked.
std::string piratesNote()
{
    std::string note = "pirates";
    for (int id : piratesSeen())
        note += " " + std::to_string(id);
    piratesSeen().clear();
    return note + ", " + lessonsPlayedNote({kRouteSecondShipLesson});
}

Step watchingPirates(Step made)
{
    made.find = [find = made.find] {
        lookForPirates();
        return find();
    };
    return made;
}

// A voyage from village 5 after the crest: the fields played for the ship's grain, the ship
// loaded with it and with the mine's stones, and the sea played; on the voyage that brings the
// second pirate ship, its lesson's dialog is read as it speaks.
std::vector<Step> voyageAfterTheCrest(int voyage)
{
    const std::string name = "village 5 voyage " + std::to_string(voyage) + " after the crest";
    std::vector<Step> steps = fifthVillageFarm(name);
    append(steps, fifthVillageShipLoaded(name));
    if (voyage == kRouteSecondShipVoyage)
    {
        Step shows = watchingPirates(
            seaChainsUntilDialog(name + " sea, chains until the second pirate ship shows", kRouteSecondShipDialog));
        shows.note = [] {
            lookForPirates();
            return piratesNote();
        };
        steps.push_back(shows);
        steps.push_back(lessonDialog(name + " sea: the second pirate ship's lesson, read to its end",
                                     kRouteSecondShipDialog, kRouteSecondShipLesson));
    }
    Step rest = watchingPirates(boardPlayedThrough(name + " sea, chains until it ends"));
    rest.note = [] { return experienceNote() + ", " + piratesNote(); };
    steps.push_back(rest);
    steps.push_back(boardFinishedBack(name + " sea finished, back"));
    steps.push_back(laterVillageGreeted(name + ", back from the sea", kRouteVillageFive));
    return steps;
}

std::vector<Step> voyagesToTheSecondShip()
{
    const int voyages = kRouteSecondShipVoyage > 0 ? std::min(kRouteSecondShipVoyage, kRouteVoyagesAfterTheCrest)
                                                   : kRouteVoyagesAfterTheCrest;
    std::vector<Step> steps;
    for (int voyage = 1; voyage <= voyages; ++voyage)
        append(steps, voyageAfterTheCrest(voyage));
    return steps;
}

// Village 5's manor, bought with what its mine brought, ends its story; its caravan takes the
// player to the map and on to village 7, whose manor ends the last story. Back on the map with
// every village finished, the kingdom tells the end of the tale: its lesson's dialog and the
// tale's panel, and the last line that ends the lesson. Back in village 5, its mine brings the
// next level, which offers the level's crest with its lesson; its ship sails again until a voyage
// meets the second pirate ship, whose lesson speaks as it shows.
TEST(RouteTest, VillagesFiveAndSevenArePlayedToTheirEndsAndTheKingdomTellsTheEndOfTheTale)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string pictures = galleryFolder("fifth-village-end");
    const FirstVillageSave save(data, root.file("fifth-village-end-save"), kFifthVillageEndKept, fifthVillageEndStage);
    // The voyages after the crest play on past the frames other routes are given.
    const AppRun run = runApplicationAt(save.resumedAt(), data, pictures, fifthVillageEnd(), true, false, 30000);
    const std::string loadProblem = save.loadProblem();
    ASSERT_TRUE(loadProblem.empty()) << loadProblem;
    EXPECT_EQ(run.status, 0) << run.transcript;
    for (const std::string& problem : problems(run.transcript))
        ADD_FAILURE() << problem;
    EXPECT_EQ(run.transcript.find("debug menu"), std::string::npos) << run.transcript;
    for (const char* village : {"5", "7"})
    {
        const std::regex storyDone(std::string("village ") + village +
                                   R"(: the manor stands \(\d+ times\) \[experience \d+, story\] \|)");
        EXPECT_TRUE(std::regex_search(run.transcript, storyDone)) << village << '\n' << run.transcript;
    }
    EXPECT_NE(run.transcript.find("the kingdom after village 7: the end of the tale's lesson, read to its end (1 times) "
                                  "[lesson 58, not played]"),
              std::string::npos)
        << run.transcript;
    EXPECT_NE(run.transcript.find("the kingdom after village 7: the tale's last line, read to its end (2 times) "
                                  "[lesson 58, played]"),
              std::string::npos)
        << run.transcript;
    // With every village finished, the next level offers the level's crest and tells of it.
    for (const char* line : {", the level-up: its crest offered [offered 6, level 6, lesson 61]",
                             ", the level-up: the crest lesson's dialog, read to its end (2 times) [lesson 61, played]",
                             ", the level-up: a crest chosen (1 times) [offered 6, chosen 6]"})
        EXPECT_NE(run.transcript.find(line), std::string::npos) << line << '\n' << run.transcript;
    EXPECT_TRUE(std::regex_search(run.transcript, std::regex(R"(after the level-up \(\d+ times\) \[experience \d+, )"
                                                             R"(\d+ to level 7, crests offered 0, unlocked( \d+)* 6\b)")))
        << run.transcript;
    // Sailing again after the crest, a voyage meets the second pirate ship, whose lesson speaks as it shows.
    EXPECT_TRUE(std::regex_search(
        run.transcript, std::regex(R"(sea, chains until the second pirate ship shows \(\d+ times\) \[pirates[ \d]* 252)")))
        << run.transcript;
    EXPECT_TRUE(std::regex_search(run.transcript, std::regex(R"(sea: the second pirate ship's lesson, read to its end )"
                                                             R"(\(\d+ times\) \[lesson 53, played\])")))
        << run.transcript;

    const std::string expectedPath = KV2_SOURCE_DIR "/tests/projects/proj.linux/route/route-fifth-village-end-transcript.txt";
    if (std::getenv("KV2_ROUTE_UPDATE") != nullptr)
    {
        std::ofstream(expectedPath) << run.transcript;
        return;
    }
    const std::string difference = firstDifference(testsupport::readFile(expectedPath), run.transcript);
    EXPECT_TRUE(difference.empty()) << "the route played differently from " << expectedPath << " at " << difference
                                    << "\n(KV2_ROUTE_UPDATE=1 rewrites it once the change is meant)\nplayed:\n"
                                    << run.transcript;
}
