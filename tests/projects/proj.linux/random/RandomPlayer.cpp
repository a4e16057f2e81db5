#include "RandomPlayer.h"

#include "projects/proj.linux/route/RouteDriver.h"

#include "Almanac/AchievementDescriptionTab.h"
#include "Almanac/AchievementsTab.h"
#include "Almanac/Almanac.h"
#include "Almanac/EntityTableCell.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CurrencyType.h"
#include "Kingdom/MainMenuScene.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/CaravanPopup.h"
#include "Popups/ChooseSexPopup.h"
#include "Popups/EndOfVillagePopup.h"
#include "Popups/EnterFieldPopup.h"
#include "Popups/EnterMinePopup.h"
#include "Popups/EnterSeaPopup.h"
#include "Popups/EnterSeaResourceLoadPopup.h"
#include "Popups/EnterVillageNamePopup.h"
#include "Popups/LevelUpPopup.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/Profile.h"
#include "Shop/MessageFromDevsPopup.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "Shop/TermsPopups.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/DialogNotification.h"
#include "UI/FingerPointer.h"
#include "UI/InfoNode.h"
#include "UI/KVButton.h"
#include "UI/KVScale9Node.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/MineMovesBar.h"
#include "UI/PNManager.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageIconTags.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventKeyboard.h"
#include "extension/TableView.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/MenuItemLabel.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "ui/Widget.h"

#include <cxxabi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace route {

namespace {

constexpr std::int64_t kFrameMicros = 1000000 / 60;
// The village's state once its story's goals are all done.
constexpr int kStoryDone = 2;

std::string typeName(const engine::Node* node)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(*node).name());
}

bool onScreen(const engine::Node* node)
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Size size = node->getContentSize();
    const engine::Vec2 centre = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    return centre.x >= 0 && centre.y >= 0 && centre.x <= window.width && centre.y <= window.height;
}

// A menu's items take touches only while the menu and the item are enabled.
bool pressable(const engine::Node* node)
{
    if (const auto* item = dynamic_cast<const engine::MenuItem*>(node))
    {
        const auto* menu = dynamic_cast<const engine::Menu*>(item->getParent());
        return item->isEnabled() && menu != nullptr && menu->isEnabled();
    }
    if (const auto* widget = dynamic_cast<const engine::ui::Widget*>(node))
        return widget->isEnabled() && widget->isTouchEnabled();
    // Buildings, map spots and pieces: the layers under them take the touches.
    return dynamic_cast<const engine::Sprite*>(node) != nullptr && node->getContentSize().width >= 16 &&
           node->getContentSize().height >= 16;
}

// Covered by the top popup: the hand is neither inside it nor the popup's own.
bool underTopPopup(const engine::Node* pointer)
{
    const KVPopup* top = RouteDriver::topPopup();
    if (top == nullptr || !RouteDriver::isShown(top))
        return false;
    for (const engine::Node* at = pointer; at != nullptr; at = at->getParent())
        if (at == top)
            return false;
    return true;
}

// A lesson's pointing hand on the screen, or null. A hand faded out while a popup covers what it
// points at is not seen, nor one under the top popup.
FingerPointer* shownPointer(engine::Node* node)
{
    if (node == nullptr || !node->isVisible())
        return nullptr;
    if (auto* pointer = dynamic_cast<FingerPointer*>(node);
        pointer != nullptr && RouteDriver::isShown(pointer) && pointer->getOpacity() > 0 && !underTopPopup(pointer))
        return pointer;
    for (engine::Node* child : node->getChildren())
        if (FingerPointer* found = shownPointer(child))
            return found;
    return nullptr;
}

void collect(engine::Node* node, std::vector<engine::Node*>& out)
{
    if (!node->isVisible())
        return;
    if (pressable(node) && onScreen(node))
        out.push_back(node);
    for (engine::Node* child : node->getChildren())
        collect(child, out);
}

// A panel the platform lays over the whole scene, as the games service's sign-in: it takes
// every touch, popups' too. Null when none shows.
engine::Node* platformPanel()
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    if (scene == nullptr)
        return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (child->getLocalZOrder() == INT_MAX && child->isVisible())
            return child;
    return nullptr;
}

// Shown, on the screen, and taking touches as its menu or itself allows.
bool ready(engine::Node* node)
{
    if (node == nullptr || !RouteDriver::isShown(node) || !onScreen(node))
        return false;
    if (dynamic_cast<engine::MenuItem*>(node) != nullptr || dynamic_cast<engine::ui::Widget*>(node) != nullptr)
        return pressable(node);
    return true;
}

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

// A lesson's dialog banner at rest on the screen: its speech bubble, or null.
engine::Node* shownDialog()
{
    PNManager* banners = PNManager::GetInstance();
    auto* dialog = banners != nullptr ? dynamic_cast<DialogNotification*>(banners->GetCurrentNotification()) : nullptr;
    return dialog != nullptr && RouteDriver::isShown(dialog) ? firstSized(dialog) : nullptr;
}

bool lessonRunning()
{
    const TutorialManager* lessons = TutorialManager::GetInstance();
    return lessons != nullptr && lessons->GetCurrentTutorial() >= 0;
}

// A board in the middle of a move: the chain's pieces are collected, new ones fall.
bool boardBusy()
{
    constexpr BoardState kFirstStepAfterChain = 7;
    auto* scene = dynamic_cast<BoardScene*>(RouteDriver::runningScene());
    Board* board = scene != nullptr && !scene->HasOpenPopups() ? scene->GetBoard() : nullptr;
    return board != nullptr && RouteDriver::isShown(board) &&
           (board->meState >= kFirstStepAfterChain || board->getActionByTag(Board::kTagDelayedState) != nullptr);
}

template <typename Popup>
Popup* topPopupOf()
{
    auto* popup = dynamic_cast<Popup*>(RouteDriver::topPopup());
    return popup != nullptr && RouteDriver::isShown(popup) && popup->getNumberOfRunningActions() == 0 ? popup
                                                                                                      : nullptr;
}

engine::Node* firstEnabledItem(engine::Menu* menu)
{
    if (menu == nullptr || !menu->isEnabled())
        return nullptr;
    for (engine::Node* child : menu->getChildren())
        if (ready(child))
            return child;
    return nullptr;
}

// Done, or with its count reached: the count can stand before the goal is marked done.
bool reached(const ChallengeDefinition* goal)
{
    return goal->mbCompleted || goal->miState >= kChallengeStateCompleted ||
           (goal->miTargetAmount > 0 && goal->miProgress >= goal->miTargetAmount);
}

// The village's first story goal not reached yet, or null.
const ChallengeDefinition* nextStoryGoal(const VillageDefinition* village)
{
    const ChallengeManager* manager = ChallengeManager::GetInstance();
    const std::vector<ChallengeDefinition*>* goals =
        manager != nullptr && village != nullptr ? manager->GetChallengeList(kChallengeCategoryStory, village->GetId())
                                                 : nullptr;
    if (goals == nullptr)
        return nullptr;
    for (const ChallengeDefinition* goal : *goals)
        if (goal != nullptr && !reached(goal))
            return goal;
    return nullptr;
}

// The building a goal asks for, when it asks for one.
EntityDefinition* goalBuilding(const ChallengeDefinition* goal)
{
    constexpr int kBuildGoal = 13;
    const Config* config = Config::GetInstance();
    return goal != nullptr && goal->miType == kBuildGoal && config != nullptr
               ? config->GetBuildingDefinition(goal->miTargetId)
               : nullptr;
}

// The village's building icon of the board whose pieces give the resource; 0 for none.
int boardIconFor(int resourceId)
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return 0;
    for (const auto& [id, puzzle] : config->GetPuzzleDefinitions())
        if (puzzle != nullptr && puzzle->miResourceId == resourceId)
            switch (puzzle->GetBoardMode())
            {
            case 1:
                return villageicons::kFieldsIconTag;
            case 2:
                return villageicons::kMineIconTag;
            case 3:
                return villageicons::kSeaIconTag;
            default:
                break;
            }
    return 0;
}

// What the building still lacks before the shop sells it, for its resources or for its coins:
// "" when nothing, else the first want ("level", or "resource N" with the resource given).
std::string wantOf(const VillageDefinition* village, const EntityDefinition* building, int* resourceId)
{
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr || village == nullptr)
        return "profile";
    if (village->GetEntityLevelRequirement(building) > profile->GetLevel())
        return "level";
    if ((!building->mmCost.empty() && village->CanAffordEntity(building)) ||
        (building->GetPrice() >= 1 && building->GetPrice() <= profile->GetCurrencyAmount(kCurrencyCoins)))
        return "";
    for (const auto& [resource, amount] : building->mmCost)
        if (village->GetEntityCost(resource, building) > village->GetResourceQuantity(resource))
        {
            *resourceId = resource;
            return "resource " + std::to_string(resource);
        }
    return "coins";
}

// The shop's card of the entity, shown or scrolled out of sight; null when the shop has none.
engine::Node* shopCard(ShopPopup* shop, int entityId)
{
    engine::extension::TableView* table = shop->GetTableView();
    if (table == nullptr || table->getContainer() == nullptr)
        return nullptr;
    for (engine::Node* row : table->getContainer()->getChildren())
        if (auto* cards = dynamic_cast<ShopTableRow*>(row))
            for (engine::Node* card : cards->GetCells())
                if (auto* cell = dynamic_cast<EntityTableCell*>(card);
                    cell != nullptr && cell->GetEntity() != nullptr && cell->GetEntity()->GetId() == entityId)
                    return cell;
    return nullptr;
}

// A swipe across the shop's list toward the card, or on through the list while the card lies
// out of it, as a player looks for it.
void scrollToward(ShopPopup* shop, engine::Node* card)
{
    engine::extension::TableView* table = shop->GetTableView();
    const engine::Size size = table->getViewSize();
    const engine::Vec2 from = table->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    const bool across = table->getDirection() != engine::extension::ScrollView::Direction::VERTICAL;
    float sign = 0.0f;
    if (card != nullptr)
    {
        const engine::Size cardSize = card->getContentSize();
        const engine::Vec2 at = card->convertToWorldSpace(engine::Vec2(cardSize.width / 2, cardSize.height / 2));
        sign = across ? (at.x > from.x ? -1.0f : 1.0f) : (at.y < from.y ? 1.0f : -1.0f);
    }
    else
    {
        // On toward the list's end, and back from there.
        const engine::Vec2 offset = table->getContentOffset();
        const bool atEnd = across ? offset.x <= table->minContainerOffset().x + 1.0f
                                  : offset.y >= table->maxContainerOffset().y - 1.0f;
        sign = (across ? -1.0f : 1.0f) * (atEnd ? -1.0f : 1.0f);
    }
    const engine::Vec2 step = across ? engine::Vec2(sign * size.width * 0.6f, 0.0f)
                                     : engine::Vec2(0.0f, sign * size.height * 0.6f);
    RouteDriver::drag({from, from + step * 0.5f, from + step});
}

// Where a finger touches a spot of the map: inside its tap rectangle, above its foot.
engine::Vec2 spotPoint(VillageScene* village, const MapSlotDefinition* slot)
{
    return village->mpMapNode->convertToWorldSpace(slot->mPosition + engine::Vec2(0.0f, 30.0f));
}

// The marked spot nearest the middle of the screen, as a player picks one; null for none.
MapSlotDefinition* markedSpot(VillageScene* village)
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 middle(window.width / 2, window.height / 2);
    MapSlotDefinition* nearest = nullptr;
    float best = 0.0f;
    for (const auto& [id, slot] : village->mmSlots)
    {
        if (slot == village->mpSlotToSwap || village->mmSpotMarkers.count(slot) == 0)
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

// The buildings standing in the village, by id.
std::string standing(VillageScene* village)
{
    std::vector<int> ids;
    for (const auto& [id, slot] : village->mmSlots)
        if (slot != nullptr && slot->HasBuilding())
            ids.push_back(slot->GetLastBuildingId());
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (const int id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text.empty() ? "none" : text;
}

} // namespace

RandomPlayer::RandomPlayer(std::uint32_t seed, double seconds, std::function<void(const std::string&)> onStep,
                           std::function<void()> onActed)
    : _random(seed), _budgetMicros(static_cast<std::int64_t>(seconds * 1e6)), _onStep(std::move(onStep)),
      _onActed(std::move(onActed))
{
}

void RandomPlayer::acted()
{
    if (_actedTold)
        return;
    _actedTold = true;
    if (_onActed)
        _onActed();
}

std::vector<engine::Node*> RandomPlayer::touchableNodes()
{
    std::vector<engine::Node*> found;
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    if (scene == nullptr || RouteDriver::runningScene() == nullptr)
        return found;
    // Over an open popup only the popup takes touches; what lies under it would be a waste.
    if (engine::Node* panel = platformPanel())
        collect(panel, found);
    else if (KVPopup* popup = RouteDriver::topPopup(); popup != nullptr && RouteDriver::isShown(popup))
        collect(popup, found);
    else
        collect(scene, found);
    return found;
}

bool RandomPlayer::afterFrame(int)
{
    // The clock is the player's from the first frame on, so that a step can let time pass at once.
    if (!_clockTaken)
    {
        engine::Clock::now(&_clockStart);
        engine::Clock::setSource([this](engine::ClockTime* out) {
            const std::int64_t micros = _clockStart.microseconds + _elapsedMicros;
            out->seconds = _clockStart.seconds + micros / 1000000;
            out->microseconds = micros % 1000000;
            return true;
        });
        _clockTaken = true;
    }
    _elapsedMicros += kFrameMicros;
    account(kFrameMicros);
    if (_elapsedMicros >= _budgetMicros)
        return false;
    if (_wait > 0)
    {
        --_wait;
        return true;
    }
    _actedTold = false;
    act();
    acted();
    // Most steps come quick as a player's taps do; a few wait for something to finish.
    _wait = std::uniform_int_distribution<int>(3, 40)(_random);
    // Now and then the player looks away for a few seconds, which the start's time counts too.
    if (std::uniform_int_distribution<int>(0, 9)(_random) == 0)
    {
        const std::int64_t away = std::uniform_int_distribution<std::int64_t>(1, 5)(_random) * 1000000;
        _elapsedMicros += away;
        account(away);
    }
    return true;
}

void RandomPlayer::act()
{
    ++_steps;
    noteVillage();
    // The age question is answered as a player old enough answers it: a "no" ends the game's
    // offer before it begins.
    if (auto* terms = dynamic_cast<marrowick::korvalle::popups::TermsPopups*>(RouteDriver::topPopup()))
    {
        if (engine::Node* yes = terms->GetYesFrame(); yes != nullptr && RouteDriver::isShown(yes))
        {
            _onStep("step " + std::to_string(_steps) + ": the age question, yes");
            RouteDriver::tap(yes);
        }
        return;
    }
    // A player who has set out for the goal mostly goes on with it for a few steps.
    const int steering = _momentum > 0 ? kFollowThroughPercent : kSteeredPercent;
    _momentum = std::max(0, _momentum - 1);
    if (std::uniform_int_distribution<int>(0, 99)(_random) < steering && steer())
    {
        _momentum = 3;
        return;
    }
    const int roll = std::uniform_int_distribution<int>(0, 99)(_random);
    // Now and then the player does what the lesson's hand shows, as a new player mostly does.
    if (roll >= 80 && tapPointer())
        return;
    if (roll < 5)
        pressBack();
    else if (roll < 25 && dragOnBoard())
        return;
    else
        tapSomething();
}

bool RandomPlayer::press(engine::Node* node, const std::string& what)
{
    if (!ready(node))
        return false;
    _onStep("step " + std::to_string(_steps) + ": toward the goal, " + what + " in " + RouteDriver::stateLine());
    RouteDriver::tap(node);
    return steered(what);
}

bool RandomPlayer::steered(const std::string& what)
{
    acted();
    ++_steered;
    const std::string now = what + " in " + RouteDriver::stateLine();
    _sameSteers = now == _lastSteer ? _sameSteers + 1 : 0;
    _lastSteer = now;
    if (_sameSteers >= 3)
    {
        _sameSteers = 0;
        _steerPaused = 25;
    }
    return true;
}

bool RandomPlayer::steer()
{
    // A way to the goal that changed nothing the last few times is given up for a while, as a
    // player gives up on a button that does not answer.
    if (_steerPaused > 0)
    {
        --_steerPaused;
        return false;
    }
    // The games service asks the player to sign in: either answer lets the game go on.
    if (engine::Node* panel = platformPanel())
    {
        std::vector<engine::Node*> answers;
        collect(panel, answers);
        answers.erase(std::remove_if(answers.begin(), answers.end(),
                                     [](engine::Node* node) { return dynamic_cast<engine::MenuItem*>(node) == nullptr; }),
                      answers.end());
        return !answers.empty() &&
               press(answers[std::uniform_int_distribution<std::size_t>(0, answers.size() - 1)(_random)],
                     "the games service's sign-in answered");
    }
    if (tapPointer())
        return steered("the lesson's pointer");
    // A lesson's dialog is read to its end; its lines leave the screen's state as it was, so
    // they are not given up as a way that changes nothing.
    if (engine::Node* dialog = shownDialog())
    {
        _onStep("step " + std::to_string(_steps) + ": toward the goal, the lesson's dialog read in " +
                RouteDriver::stateLine());
        RouteDriver::tap(dialog);
        ++_steered;
        return true;
    }
    if (KVPopup* popup = RouteDriver::topPopup(); popup != nullptr && RouteDriver::isShown(popup))
    {
        if (steerPopup())
            return true;
        // A lesson over the popup goes on by itself: closing the popup would begin it again.
        if (lessonRunning())
            return false;
        // What does not lead to the goal is closed, once it has opened whole.
        auto* shop = dynamic_cast<ShopPopup*>(popup);
        if (popup->getNumberOfRunningActions() != 0 || (shop != nullptr && !shop->IsInteractive()))
            return false;
        pressBack();
        return steered("the back key");
    }
    if (auto* village = dynamic_cast<VillageScene*>(RouteDriver::runningScene()))
        return steerVillage(village);
    if (auto* menu = dynamic_cast<MainMenuScene*>(RouteDriver::runningScene()))
        return menu->GetMainMenu() != nullptr && menu->GetMainMenu()->isEnabled() &&
               press(menu->GetStartItem(), "the main menu, play");
    // While the move's pieces are collected and fall, a player who came for the board watches.
    if (boardBusy())
    {
        _onStep("step " + std::to_string(_steps) + ": toward the goal, the move watched to its end");
        ++_steered;
        return true;
    }
    return drawLongestChain();
}

bool RandomPlayer::steerPopup()
{
    if (auto* book = topPopupOf<Almanac>())
    {
        // The lesson's finger in the book stands beside what it shows: the book names it.
        if (book->GetTutorialPointer() != nullptr && RouteDriver::isShown(book->GetTutorialPointer()) &&
            press(book->GetPointerTarget(), "the book, what its lesson shows"))
            return true;
        if (auto* page = dynamic_cast<AchievementsTab*>(book->GetRightPageNode()))
            for (engine::Node* row : page->GetRows())
                if (auto* record = dynamic_cast<AchievementDescriptionTab*>(row);
                    record != nullptr && record->IsRewardWaiting() &&
                    press(record->GetRewardButton(), "the book, an achievement's reward"))
                    return true;
        return !lessonRunning() && press(firstEnabledItem(book->GetMenu()), "the book, closed");
    }
    // The gender question leads into the game: closing it would stay in the menu.
    if (auto* gender = topPopupOf<ChooseSexPopup>())
        return std::uniform_int_distribution<int>(0, 1)(_random) == 0 ? press(gender->GetFemaleFrame(), "the gender question, lady")
                                                                      : press(gender->GetMaleFrame(), "the gender question, man");
    if (auto* message = topPopupOf<marrowick::korvalle::popups::MessageFromDevsPopup>())
        return press(firstEnabledItem(message->GetMenu()), "the message from us, OK");
    if (auto* end = topPopupOf<EndOfVillagePopup>())
        return (end->GetMenu() == nullptr || end->GetMenu()->isEnabled()) &&
               (press(end->GetYesButton(), "the end of the village, yes") ||
                press(end->GetContinueButton(), "the end of the village, continue"));
    if (auto* level = topPopupOf<LevelUpPopup>())
        return press(level->GetContinueButton(), "level up, continue");
    if (auto* finished = topPopupOf<BoardFinishedPopup>())
        return press(finished->GetSkipButton(), "the board finished, back");
    if (auto* name = topPopupOf<EnterVillageNamePopup>())
        return press(name->GetContinueButton(), "the village's name, continue");
    if (auto* caravan = topPopupOf<CaravanPopup>())
        return press(caravan->GetEnterButton(), "the caravan, on");
    if (auto* field = topPopupOf<EnterFieldPopup>())
        return press(field->GetMoneyButton(), "the farm, enter");
    if (auto* mine = topPopupOf<EnterMinePopup>())
    {
        // Its "go" takes taps while greyed, to say what is missing: it goes only with the moves.
        if (mine->GetMovesBar() != nullptr && mine->GetMovesBar()->GetMoves() >= EnterMinePopup::kMovesToEnter &&
            press(mine->GetGoButton(), "the mine, go"))
            return true;
        if (mine->GetMovesBar() != nullptr && press(mine->GetMoneyButton(), "the mine, moves for coins"))
            return true;
        if (mine->GetFoodMenu() != nullptr && mine->GetFoodMenu()->isEnabled())
            for (engine::MenuItemSprite* food : mine->GetFoodButtons())
                if (food != nullptr && mine->GetFoodQuantity(food->getTag()) > 0 && press(food, "the mine, food"))
                    return true;
        return false;
    }
    if (auto* cargo = topPopupOf<EnterSeaResourceLoadPopup>())
    {
        if (cargo->GetTileMenu() != nullptr && cargo->GetTileMenu()->isEnabled())
            for (engine::MenuItemSprite* tile : cargo->GetResourceTiles())
                if (press(tile, "the ship's cargo"))
                    return true;
        return false;
    }
    if (auto* sea = topPopupOf<EnterSeaPopup>())
    {
        if (press(sea->GetGoToSeaButton(), "the sea, set sail"))
            return true;
        engine::Menu* rows[] = {sea->GetFarmSlotsMenu(), sea->GetMineSlotsMenu()};
        return press(firstEnabledItem(rows[std::uniform_int_distribution<int>(0, 1)(_random)]), "the ship's slot");
    }
    if (auto* shop = topPopupOf<ShopPopup>(); shop != nullptr && shop->IsInteractive())
    {
        auto* village = dynamic_cast<VillageScene*>(RouteDriver::runningScene());
        const EntityDefinition* building =
            village != nullptr ? goalBuilding(nextStoryGoal(village->GetVillageDefinition())) : nullptr;
        if (building == nullptr || shop->GetShopMode() != kShopModeBuildings)
            return false;
        const BaseEntity* chosen = shop->GetSelectedItem();
        if (chosen != nullptr && chosen->GetId() == building->GetId() && shop->GetInfoNode() != nullptr)
            return press(shop->GetInfoNode()->GetFirstButton(), "the shop, the goal's building for its resources") ||
                   press(shop->GetInfoNode()->GetSecondButton(), "the shop, the goal's building for coins");
        engine::Node* card = shopCard(shop, building->GetId());
        if (ready(card))
            return press(card, "the shop, the goal's building");
        if (shop->GetTableView() == nullptr)
            return false;
        const engine::Vec2 offset = shop->GetTableView()->getContentOffset();
        const std::string what = "the shop's list swiped from " + std::to_string(static_cast<int>(offset.x)) + "," +
                                 std::to_string(static_cast<int>(offset.y)) + " toward the goal's building";
        _onStep("step " + std::to_string(_steps) + ": toward the goal, " + what);
        scrollToward(shop, card);
        return steered(what);
    }
    return false;
}

bool RandomPlayer::steerVillage(VillageScene* village)
{
    if (!village->mbTouchEnabled || village->IsLeaving() || village->mpMapNode == nullptr)
        return false;
    if (village->meCurrentMode == kVillageModeBuild)
    {
        if (village->mpBuildConfirmSlot != nullptr && village->mpBuildConfirmSprite != nullptr)
        {
            _onStep("step " + std::to_string(_steps) + ": toward the goal, the building previewed: build it in " +
                    RouteDriver::stateLine());
            RouteDriver::tapAt(spotPoint(village, village->mpBuildConfirmSlot));
            return steered("the building previewed");
        }
        if (MapSlotDefinition* spot = markedSpot(village))
        {
            _onStep("step " + std::to_string(_steps) + ": toward the goal, a spot for the building in " +
                    RouteDriver::stateLine());
            RouteDriver::tapAt(spotPoint(village, spot));
            return steered("a spot for the building");
        }
        return false;
    }
    if (village->meCurrentMode != kVillageModeNormal || village->mpBuildingMenu != nullptr)
        return false;
    VillageDefinition* definition = village->GetVillageDefinition();
    const ChallengeDefinition* goal = nextStoryGoal(definition);
    // Until the boards' first lessons have begun the story there are no goals to go after; once
    // they are all claimed the list is empty too.
    const ChallengeManager* manager = ChallengeManager::GetInstance();
    const std::vector<ChallengeDefinition*>* goals =
        manager != nullptr && definition != nullptr ? manager->GetChallengeList(kChallengeCategoryStory, definition->GetId())
                                                    : nullptr;
    if (definition == nullptr)
        return false;
    // The story is done: the caravan ends the village.
    if (goal == nullptr && ((goals != nullptr && !goals->empty()) || definition->meVillageState >= kStoryDone))
        return village->mpCaravan != nullptr && press(village->mpCaravan, "the caravan");
    // Before the story begins the village's boards are the way on, as its first lessons show.
    const EntityDefinition* building = goalBuilding(goal);
    int resource = 0;
    const std::string want = goal == nullptr       ? "first visit"
                             : building != nullptr ? wantOf(definition, building, &resource)
                                                   : "a board";
    if (want.empty())
    {
        BottomMenuBar* bar = BottomMenuBar::GetCurrent();
        return bar != nullptr && press(bar->GetBuildingsButton(), "the shop's buildings");
    }
    // What the building lacks comes from a board: the one whose pieces give the resource, else
    // any, for the coins and the experience every board gives.
    const int boards[] = {villageicons::kFieldsIconTag, villageicons::kMineIconTag, villageicons::kSeaIconTag};
    _wantedResource = resource;
    int icon = resource != 0 ? boardIconFor(resource) : 0;
    if (icon == 0)
        icon = boards[std::uniform_int_distribution<int>(0, 2)(_random)];
    engine::Node* entrance =
        village->mpBuildingIconsMenu != nullptr && village->mpBuildingIconsMenu->isEnabled()
            ? village->mpBuildingIconsMenu->getChildByTag(icon)
            : nullptr;
    return press(entrance, "a board for the goal's " + want);
}

bool RandomPlayer::drawLongestChain()
{
    auto* scene = dynamic_cast<BoardScene*>(RouteDriver::runningScene());
    Board* board = scene != nullptr && !scene->HasOpenPopups() ? scene->GetBoard() : nullptr;
    // Only a board waiting for the finger takes a chain: one drawn while pieces fall is lost.
    if (board == nullptr || !RouteDriver::isShown(board) || board->meState != kBoardStateWaitingForInput ||
        board->mpTouchListener == nullptr || board->getActionByTag(Board::kTagDelayedState) != nullptr)
        return false;
    const std::vector<std::vector<Puzzle*>> chains = board->FindCandidateChains();
    if (chains.empty())
        return false;
    // The goal's missing resource first, as a player who came to the board for it chains it.
    const auto gives = [this](const std::vector<Puzzle*>& chain) {
        const PuzzleDefinition* kind = chain.empty() ? nullptr : chain.front()->GetDefinition();
        return _wantedResource != 0 && kind != nullptr && kind->miResourceId == _wantedResource;
    };
    const std::vector<Puzzle*>* longest = &chains.front();
    for (const std::vector<Puzzle*>& chain : chains)
        if (gives(chain) != gives(*longest) ? gives(chain) : chain.size() > longest->size())
            longest = &chain;
    std::vector<engine::Vec2> points;
    std::string path;
    for (const Puzzle* piece : *longest)
    {
        points.push_back(board->convertToWorldSpace(board->GetCellPosition(piece->miColumn, piece->miRow) +
                                                    engine::Vec2(0.0f, 50.0f)));
        path += " " + std::to_string(piece->miColumn) + "," + std::to_string(piece->miRow);
    }
    _onStep("step " + std::to_string(_steps) + ": toward the goal, the longest chain through" + path);
    RouteDriver::drag(points);
    return steered("the longest chain through" + path);
}

void RandomPlayer::account(std::int64_t micros)
{
    engine::Director* director = engine::Director::getInstance();
    std::string where = RouteDriver::sceneName(director != nullptr ? director->getRunningScene() : nullptr);
    if (KVPopup* popup = RouteDriver::runningScene() != nullptr ? RouteDriver::topPopup() : nullptr)
        where += " popup " + std::to_string(static_cast<int>(popup->GetPopupType()));
    _timeIn[where] += micros;
    if (_kingdomAt < 0 && where.rfind("KingdomScene", 0) == 0)
        _kingdomAt = static_cast<double>(_elapsedMicros) / 1e6;
}

void RandomPlayer::noteVillage()
{
    auto* village = dynamic_cast<VillageScene*>(RouteDriver::runningScene());
    VillageDefinition* definition = village != nullptr ? village->GetVillageDefinition() : nullptr;
    const ChallengeManager* manager = ChallengeManager::GetInstance();
    const std::vector<ChallengeDefinition*>* goals =
        manager != nullptr && definition != nullptr
            ? manager->GetChallengeList(kChallengeCategoryStory, definition->GetId())
            : nullptr;
    if (definition == nullptr)
        return;
    if ((goals == nullptr || goals->empty()) && definition->meVillageState < kStoryDone)
    {
        _villageLine = "village " + std::to_string(definition->GetId()) + " story not begun, buildings " +
                       standing(village);
        return;
    }
    if (goals == nullptr)
        return;
    // A claimed goal leaves the list: what is left in it is what the story still asks.
    int left = 0;
    for (const ChallengeDefinition* goal : *goals)
        left += goal != nullptr && !reached(goal) ? 1 : 0;
    std::string text = "village " + std::to_string(definition->GetId()) + " story goals left " +
                       std::to_string(left) + ", buildings " + standing(village);
    int resource = 0;
    if (const EntityDefinition* building = goalBuilding(nextStoryGoal(definition)))
    {
        const std::string want = wantOf(definition, building, &resource);
        text += ", next " + std::to_string(building->GetId()) + (want.empty() ? " affordable" : " wants " + want);
    }
    _villageLine = text;
}

std::string RandomPlayer::report() const
{
    const Profile* profile = Profile::GetInstance();
    std::string text = "level " + std::to_string(profile != nullptr ? profile->GetLevel() : 0) + ", " +
                       (_villageLine.empty() ? "no village" : _villageLine);
    text += _kingdomAt >= 0 ? ", kingdom map at " + std::to_string(static_cast<int>(_kingdomAt)) + " s"
                            : ", no kingdom map";
    text += ", steered " + std::to_string(_steered) + " of " + std::to_string(_steps) + " steps; time";
    std::vector<std::pair<std::int64_t, std::string>> spent;
    std::int64_t total = 0;
    for (const auto& [where, micros] : _timeIn)
    {
        spent.emplace_back(micros, where);
        total += micros;
    }
    std::sort(spent.rbegin(), spent.rend());
    for (std::size_t i = 0; i < spent.size() && i < 5; ++i)
        text += " " + spent[i].second + " " +
                std::to_string(total > 0 ? static_cast<int>(100 * spent[i].first / total) : 0) + "%";
    return text;
}

void RandomPlayer::tapSomething()
{
    const std::vector<engine::Node*> nodes = touchableNodes();
    if (nodes.empty())
    {
        _onStep("step " + std::to_string(_steps) + ": nothing to tap");
        return;
    }
    // Buttons are few beside the sprites: most taps go to them, as a player's do.
    std::vector<engine::Node*> buttons;
    for (engine::Node* node : nodes)
        if (dynamic_cast<engine::MenuItem*>(node) != nullptr || dynamic_cast<engine::ui::Widget*>(node) != nullptr)
            buttons.push_back(node);
    const std::vector<engine::Node*>& from =
        !buttons.empty() && std::uniform_int_distribution<int>(0, 2)(_random) != 0 ? buttons : nodes;
    engine::Node* node = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(_random)];
    _onStep("step " + std::to_string(_steps) + ": tap " + describe(node));
    RouteDriver::tap(node);
}

bool RandomPlayer::tapPointer()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    FingerPointer* pointer = RouteDriver::runningScene() != nullptr ? shownPointer(scene) : nullptr;
    if (pointer == nullptr)
        return false;
    // The hand stands on the point it asks to be touched.
    const engine::Vec2 target = pointer->convertToWorldSpace(engine::Vec2::ZERO);
    _onStep("step " + std::to_string(_steps) + ": the lesson's pointer at " + std::to_string(static_cast<int>(target.x)) +
            "," + std::to_string(static_cast<int>(target.y)) + " in " + RouteDriver::stateLine());
    RouteDriver::tapAt(target);
    return true;
}

bool RandomPlayer::dragOnBoard()
{
    auto* scene = dynamic_cast<BoardScene*>(RouteDriver::runningScene());
    Board* board = scene != nullptr && !scene->HasOpenPopups() ? scene->GetBoard() : nullptr;
    if (board == nullptr || !RouteDriver::isShown(board))
        return false;
    // Half the time the player sees a chain the board offers and draws it, as a player learns to.
    if (std::uniform_int_distribution<int>(0, 1)(_random) == 0)
    {
        const std::vector<std::vector<Puzzle*>> chains = board->FindCandidateChains();
        if (!chains.empty())
        {
            const std::vector<Puzzle*>& chain =
                chains[std::uniform_int_distribution<std::size_t>(0, chains.size() - 1)(_random)];
            std::vector<engine::Vec2> points;
            std::string path;
            for (const Puzzle* piece : chain)
            {
                points.push_back(board->convertToWorldSpace(board->GetCellPosition(piece->miColumn, piece->miRow) +
                                                            engine::Vec2(0.0f, 50.0f)));
                path += " " + std::to_string(piece->miColumn) + "," + std::to_string(piece->miRow);
            }
            _onStep("step " + std::to_string(_steps) + ": a chain the board offers through" + path);
            RouteDriver::drag(points);
            return true;
        }
    }
    const int columns = board->GetColumnsCount();
    const int rows = board->GetRowsCount();
    int column = std::uniform_int_distribution<int>(0, columns - 1)(_random);
    int row = std::uniform_int_distribution<int>(0, rows - 1)(_random);
    const int length = std::uniform_int_distribution<int>(2, 7)(_random);
    std::vector<engine::Vec2> points;
    std::string path;
    for (int i = 0; i < length; ++i)
    {
        points.push_back(board->convertToWorldSpace(board->GetCellPosition(column, row) + engine::Vec2(0.0f, 50.0f)));
        path += " " + std::to_string(column) + "," + std::to_string(row);
        // A neighbour, diagonals too, kept on the board.
        column = std::max(0, std::min(columns - 1, column + std::uniform_int_distribution<int>(-1, 1)(_random)));
        row = std::max(0, std::min(rows - 1, row + std::uniform_int_distribution<int>(-1, 1)(_random)));
    }
    _onStep("step " + std::to_string(_steps) + ": drag across the board through" + path);
    RouteDriver::drag(points);
    return true;
}

void RandomPlayer::pressBack()
{
    _onStep("step " + std::to_string(_steps) + ": the back key");
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    engine::EventKeyboard down(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchEvent(&down);
    engine::EventKeyboard up(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher->dispatchEvent(&up);
}

std::string RandomPlayer::describe(const engine::Node* node) const
{
    const engine::Size size = node->getContentSize();
    const engine::Vec2 centre = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    return typeName(node) + " (tag " + std::to_string(node->getTag()) + ") at " +
           std::to_string(static_cast<int>(centre.x)) + "," + std::to_string(static_cast<int>(centre.y)) + " in " +
           RouteDriver::stateLine();
}

} // namespace route
