/*
 * Builds the puzzle board and runs what its kinds share: the grid and its geometry, the frame,
 * touch input, the two move saves and the answers to game events. Create makes the subclass for
 * the mode and Init sets it up; from then on HandleEvent turns popups, purchases and picks into
 * state changes and save updates. The grid holds a reference to each piece, while the factory, the
 * awaiting action and the saves are plain heap objects of the board. TearDown gives all of these
 * back once, whether called early or by the destructor.
 */
#include "Board/Board.h"

#include "Board/AwaitingAction.h"
#include "Board/BoardSave.h"
#include "Board/BoardSceneInterface.h"
#include "Board/ChalkLine.h"
#include "Board/FarmBoard.h"
#include "Board/MineBoard.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/SeaBoard.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MoveSaveHold.h"
#include "Foundation/PurchaseRecord.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/KVPopup.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A plain pointer that keeps nothing alive. Create sets it, and a failed set-up or the TearDown of
// that same board clears it, so it is null between boards.
Board* gCurrentBoard = nullptr;
// Tells which piece kind a discovery popup is about. It may be unset, and calling an empty
// std::function throws, so HandleEvent tests it first.
Board::DiscoveryPopupReader gDiscoveryPopupReader;

constexpr float kArea = Board::kCellSize * Board::kAreaCells;

// A uniform draw in [0, 1).
float UnitDraw()
{
    return static_cast<float>(static_cast<double>(std::rand()) / 2147483648.0);
}

// Has no picture of its own. It takes the area's size so that its children can be placed in the
// board's own coordinates, from 0 to kArea.
engine::Sprite* EmptyAreaSprite()
{
    engine::Sprite* node = engine::Sprite::create();
    node->setContentSize(engine::Size(kArea, kArea));
    node->setPosition(kArea / 2.0f, kArea / 2.0f);
    return node;
}

// Four copies of one border picture round the area, rotated a quarter turn each.
void AddFourBorders(engine::Node* node, const char* frameName, const engine::Vec2 (&positions)[4])
{
    for (int side = 0; side < 4; ++side)
    {
        // The positions must come in the order left, top, right, bottom, because the picture turns
        // by 0, 90, 180 and 270 degrees in step with the index. A missing picture only leaves its
        // side bare.
        engine::Sprite* border = engine::Sprite::createWithSpriteFrameName(frameName);
        if (border == nullptr)
            continue;
        border->setRotation(90.0f * static_cast<float>(side));
        // The left middle is both the point placed and the pivot, so each position marks the outer
        // edge of its side, whatever the turn.
        border->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        border->setPosition(positions[side]);
        node->addChild(border);
    }
}

// Null when the event carries no data or data of another type. T must be the exact type sent. The
// pointer leads into the event's data, so use it only while the event lives.
template <typename T>
const T* Payload(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const MRWEventData<T>*>(event.GetData());
    return data != nullptr ? &data->GetValue() : nullptr;
}

} // namespace

Board* Board::Create(BoardSceneInterface* scene, int boardMode, GameRuleset* ruleset)
{
    Board* board = nullptr;
    switch (boardMode)
    {
    case 3:
        board = new SeaBoard();
        break;
    case 2:
        board = new MineBoard();
        break;
    case 1:
        board = new FarmBoard();
        break;
    // Leaves before the current board is touched, so an earlier board stays current.
    default:
        engine::showMessageBox("trying to create board with an unknown mode!", "Error");
        return nullptr;
    }
    // Set ahead of Init, so code that Init runs can already reach the board through
    // GetCurrentBoard.
    gCurrentBoard = board;
    // The pool holds the only reference from here on: the caller must retain the board or add it
    // to a parent before the pool drains.
    board->autorelease();
    if (!board->Init(scene, boardMode, ruleset))
    {
        // Nothing was set up: the board goes with the pool without a tear-down.
        engine::log("Board::Create set-up of a board of mode %d failed", boardMode);
        board->mbCleanedUp = true;
        gCurrentBoard = nullptr;
        return nullptr;
    }
    return board;
}

Board* Board::GetCurrentBoard()
{
    return gCurrentBoard;
}

// Joins two questions in one answer: null means either no scene or a scene without the bar, so
// callers need a single test.
BoardSceneInterface* Board::GetTimeBarScene() const
{
    return mpBoardScene != nullptr && mpBoardScene->HasTimeFlowBar() ? mpBoardScene : nullptr;
}

void Board::SetDiscoveryPopupReader(DiscoveryPopupReader reader)
{
    gDiscoveryPopupReader = std::move(reader);
}

bool Board::Init(BoardSceneInterface* scene, int boardMode, GameRuleset* ruleset)
{
    // The only failure of this set-up, and it comes before anything is made, which is why Create
    // can skip the tear-down.
    if (!engine::Layer::init())
        return false;
    mpBoardScene = scene;
    meBoardMode = boardMode;
    // Captures the bare board, so this callable must not be run after the board is gone.
    mFindGasGroups = [this]() { FindGasGroups(); };
    mpGameRuleset = ruleset;
    meSpecialRemoveAnimation = boardMode == 3 ? Puzzle::kRemoveFlatten : Puzzle::kRemoveShrink;
    // Runs before the grid is sized and the factory set up, so both see the config as the ruleset
    // leaves it.
    if (mpGameRuleset != nullptr)
        mpGameRuleset->ApplyToConfig();

    setTouchMode(engine::Layer::TouchMode::ONE_BY_ONE);
    // The longer side decides: 5 columns by 6 rows pass 6. The scale belongs to the piece class,
    // not to this board's pieces alone.
    Puzzle::SetGlobalScaleForBoardSize(std::max(GetRowsCount(), GetColumnsCount()));

    mpChalkLine = ChalkLine::create(this);
    mbInputEnabled = true;

    mpPuzzleFactory = new PuzzleFactory();
    mpPuzzleFactory->Init(boardMode, ruleset);
    mpPuzzleFactory->SetBoard(this);

    // One empty list per column. Until cells are filled, GetPuzzle answers null for them.
    mGrid.assign(static_cast<std::size_t>(GetColumnsCount()), std::vector<Puzzle*>());
    addChild(mpChalkLine, 100);

    switch (boardMode)
    {
    case 1:
        BuildFarmBackground();
        break;
    case 2:
        BuildMineBackground();
        break;
    case 3:
        BuildSeaBackground();
        break;
    default:
        break;
    }
    // At 64 the overlay draws over the farm's border (55) but under the chalk line (100) and the
    // mine's frame (110).
    mpOverlay = engine::Node::create();
    mpOverlay->setPosition(0.0f, 0.0f);
    addChild(mpOverlay, 64);

    // Only kinds with a board value other than 0 get an entry, so a look-up in this map must allow
    // for a missing id.
    for (const auto& entry : mpPuzzleFactory->mmPuzzleDefinitions)
    {
        if (entry.second->miBoardValue != 0)
            mmPuzzlesFreeMoves.emplace(entry.first, entry.second->miBoardValue);
    }

    // The mine's background is exactly the area; for the others it is the picture's unscaled size.
    // Without a picture the layer keeps the size it had.
    if (mpBackground != nullptr)
        setContentSize(mpBackground->getContentSize());
    SetTouchEnabled(true);
    RegisterEvents();
    // The callback holds the bare board and is filed under its address; TearDown's Forget has to
    // end it before the board dies.
    PurchaseRecord::Listen(this, [board = this](int offerId) { board->RecordPurchase(offerId); });

    // Both saves are made for the same quest state and differ only in the first flag, true for the
    // previous move's. They are then loaded from what was stored.
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    const bool royalQuest = challenges != nullptr && challenges->GetActiveRoyalQuestDefinition() != nullptr;
    mpPreviousMoveSave = new BoardSave(true, royalQuest);
    mpCurrentMoveSave = new BoardSave(false, royalQuest);
    mpPreviousMoveSave->Load();
    mpCurrentMoveSave->Load();
    return true;
}

namespace {

// The drawn nodes under node, a sprite with content counting by its four corners.
void lowestDrawnPoint(const engine::Node* node, const engine::Node* space, float& lowest)
{
    // A hidden node hides its children too, so the whole branch is left out.
    if (!node->isVisible())
        return;
    const engine::Size size = node->getContentSize();
    if (dynamic_cast<const engine::Sprite*>(node) != nullptr && size.width > 0.0f && size.height > 0.0f)
    {
        // All four corners are needed because the parts are turned: on a border turned by 180
        // degrees the corners of its upper edge are the lowest.
        for (const engine::Vec2& corner : {engine::Vec2(0.0f, 0.0f), engine::Vec2(size.width, 0.0f),
                                           engine::Vec2(0.0f, size.height), engine::Vec2(size.width, size.height)})
            lowest = std::min(lowest, space->convertToNodeSpace(node->convertToWorldSpace(corner)).y);
    }
    for (const engine::Node* child : node->getChildren())
        lowestDrawnPoint(child, space, lowest);
}

} // namespace

float Board::GetFrameBottom() const
{
    // Starting at 0 means the answer is never above the board's own origin. With its pictures
    // present the farm answers about -88 or lower, where the outer edge of its bottom border lies.
    float lowest = 0.0f;
    for (const engine::Node* part : {mpBackground, mpBorder})
    {
        if (part != nullptr)
            lowestDrawnPoint(part, this, lowest);
    }
    return lowest;
}

void Board::BuildFarmBackground()
{
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("farm_default_bg.png");
    if (background != nullptr)
    {
        background->setPosition(kArea / 2.0f, kArea / 2.0f);
        background->setScale(1.15f);
        addChild(background, -5);
    }
    mpBackground = background;

    // Built by a function because a grid other than the full area's needs a second frame inside
    // the first.
    auto buildBorder = [] {
        engine::Sprite* node = EmptyAreaSprite();
        const engine::Vec2 positions[4] = {{-88.0f, kArea / 2.0f},
                                           {kArea / 2.0f, kArea + 88.0f},
                                           {kArea + 90.0f, kArea / 2.0f},
                                           {kArea / 2.0f, -88.0f}};
        AddFourBorders(node, "farm_border.png", positions);
        return node;
    };
    engine::Sprite* border = buildBorder();
    addChild(border, 55);
    mpBorder = border;

    const int columns = GetColumnsCount();
    const int rows = GetRowsCount();
    if (columns != kAreaCells || rows != kAreaCells)
    {
        // A smaller grid gets a mirrored inner border close round it. A side closed up to fill
        // the whole area keeps the outer border's reach: a closer one would hide its end rows.
        const float pitch = GetCellPitch();
        // With 5 columns and 6 rows the frame shrinks to 0.88 across and stays at 1 upwards. The
        // one point of slack is for rounding: 7 cells of a seventh of the area may add up to
        // slightly less than the area and must still count as full.
        const auto reach = [pitch](int cells) {
            return static_cast<float>(cells) * pitch < kArea - 1.0f ? 0.88f : 1.0f;
        };
        engine::Sprite* inner = buildBorder();
        inner->setPosition(kArea / 2.0f, kArea / 2.0f);
        inner->setScaleX(reach(columns));
        inner->setScaleY(-reach(rows));
        // At -1 the inner frame lies under the four pictures of the outer one. As its child, it
        // also moves and hides with it.
        border->addChild(inner, -1);
    }
}

void Board::BuildMineBackground()
{
    engine::Sprite* node = EmptyAreaSprite();
    const engine::Vec2 positions[4] = {{-87.0f, kArea / 2.0f},
                                       {kArea / 2.0f, kArea + 87.0f},
                                       {kArea + 87.0f, kArea / 2.0f},
                                       {kArea / 2.0f, -87.0f}};
    AddFourBorders(node, "mine_border.png", positions);
    addChild(node, 110);
    // The mine has no separate border: the frame itself stands in as the background, from which
    // Init takes the board's size.
    mpBackground = node;

    // Stones are added to the border and not to the node, so the list being walked does not
    // change.
    for (engine::Node* border : node->getChildren())
    {
        const engine::Size size = border->getContentSize();
        const int stones = 1 + static_cast<int>(std::floor(5.0f * UnitDraw()));
        for (int i = 0; i < stones; ++i)
        {
            char name[48];
            std::snprintf(name, sizeof name, "mine_border_stone_0%i.png", 1 + static_cast<int>(std::floor(8.0f * UnitDraw())));
            engine::Sprite* stone = engine::Sprite::createWithSpriteFrameName(name);
            // The draws come before the null test, so a missing picture uses up as many as a found
            // one and the later stones fall the same.
            const float rotation = (2.0f * UnitDraw() - 1.0f) * 90.0f;
            // Keeps the stone's middle between 0.3 and 0.6 of the border's width, and below
            // between 0.1 and 0.9 of its height: on a border 200 wide, x runs from 60 to 120.
            const float x = 0.6f * size.width - 0.3f * size.width * UnitDraw();
            const float y = 0.1f * size.height + 0.8f * size.height * UnitDraw();
            if (stone == nullptr)
                continue;
            stone->setRotation(rotation);
            stone->setPosition(x, y);
            border->addChild(stone);
        }
    }
}

void Board::BuildSeaBackground()
{
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("sea_puzzle_bg_01.png");
    if (background != nullptr)
    {
        background->setPosition(kArea / 2.0f, kArea / 2.0f);
        background->setScale(1.05f);
        addChild(background, -5);
    }
    mpBackground = background;

    engine::Node* border = engine::Node::create();
    for (int half = 0; half < 2; ++half)
    {
        engine::Sprite* side = engine::Sprite::createWithSpriteFrameName("sea_border.png");
        if (side == nullptr)
            continue;
        // Anchored at its right edge and placed in the centre, the picture covers the left half.
        // The flip by -1 turns about that same edge, so the second copy covers the right half
        // without being moved.
        side->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        side->setPosition(kArea / 2.0f, kArea / 2.0f);
        // The second half mirrors the first about the centre.
        if (half == 1)
            side->setScaleX(-1.0f);
        border->addChild(side, 0, kSeaBorderTag);
    }
    addChild(border, 0);
    mpBorder = border;
}

void Board::SetTouchEnabled(bool enabled)
{
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    if (enabled)
    {
        // A second call to enable does nothing; a second listener would answer each touch twice.
        if (mpTouchListener != nullptr || dispatcher == nullptr)
            return;
        mpTouchListener = engine::EventListenerTouchOneByOne::create();
        mpTouchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
        mpTouchListener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
        mpTouchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
        mpTouchListener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
            onTouchCancelled(touch, event);
        };
        // Bound to the node, so touches are offered by drawing order and the listener goes when
        // the node does.
        dispatcher->addListenerForNode(mpTouchListener, this);
    }
    else if (mpTouchListener != nullptr)
    {
        if (dispatcher != nullptr)
            dispatcher->removeListener(mpTouchListener);
        // Cleared even without a dispatcher, so that a later enable makes a new listener instead
        // of returning early.
        mpTouchListener = nullptr;
    }
}

float Board::GetCellPitch() const
{
    // A grid larger than the drawing area closes up its cells to stay inside its frame, as its
    // pieces shrink (6 of 7 for a side of 7); a smaller one is centred at the full cell size.
    const int larger = std::max(GetColumnsCount(), GetRowsCount());
    // Both directions share this pitch, so cells stay square: 7 columns by 5 rows use a seventh of
    // the area for rows as well.
    return larger > kAreaCells ? kArea / static_cast<float>(larger) : kCellSize;
}

engine::Vec2 Board::GetCellPosition(int column, int row) const
{
    const float pitch = GetCellPitch();
    // Half of the unused width on either side. With 5 columns at full size that is half a cell, so
    // column 0 has its middle one whole cell from the area's left edge.
    const float offsetX = (kArea - static_cast<float>(GetColumnsCount()) * pitch) / 2.0f;
    // A piece is drawn about the middle of its full-size box, whatever its scale: a closed-up
    // cell puts that middle on its own, or the rows creep up by half the difference each and the
    // top row passes under the frame.
    const float offsetY = (kArea - static_cast<float>(GetRowsCount()) * pitch) / 2.0f + (pitch - kCellSize) / 2.0f;
    // The x is the middle of the cell, while the y has no half pitch added, since a piece is
    // placed by the foot of its box. With 7 rows the last term of offsetY lowers every row by a
    // fourteenth of a full cell.
    return engine::Vec2(pitch / 2.0f + pitch * static_cast<float>(column) + offsetX,
                        pitch * static_cast<float>(row) + offsetY);
}

Puzzle* Board::GetPuzzle(int column, int row) const
{
    // The signs are tested before the casts, which would turn -1 into a huge index. After TearDown
    // the grid is empty, so every cell answers null.
    if (column < 0 || row < 0 || column >= static_cast<int>(mGrid.size()) || row >= GetRowsCount())
        return nullptr;
    const std::vector<Puzzle*>& cells = mGrid[static_cast<std::size_t>(column)];
    // A column's list may be shorter than the row count; the cells above its end count as empty.
    return static_cast<std::size_t>(row) < cells.size() ? cells[static_cast<std::size_t>(row)] : nullptr;
}

// This base version knows no background pieces: the list is empty whatever the id, and the query
// below it answers false to match.
std::vector<Puzzle*> Board::GetBackgroundPuzzlesOfId(int) const
{
    return {};
}

bool Board::HasBackgroundPuzzleOfId(int) const
{
    return false;
}

void Board::ForceSpawnChest()
{
    ENGINE_ASSERT(false && "Unsupported BoardMode for forced chest spawn");
}

void Board::OnPuzzleSelected(Puzzle* piece)
{
    Profile* profile = Profile::GetInstance();
    // The piece comes out of an event and may be null or without a definition; either leaves the
    // profile as it was.
    if (piece != nullptr && piece->GetDefinition() != nullptr && profile != nullptr)
        profile->UnlockPuzzle(piece->GetPuzzleId(), true);
}

std::vector<Puzzle*> Board::CreatePuzzlesForColumns(const std::map<int, int>& counts, int forcedPuzzleId,
                                                    bool resultOfLongChain)
{
    // Needs the factory, so this and CreatePuzzles may be called only between Init and TearDown.
    return mpPuzzleFactory->CreatePuzzlesForColumns(counts, forcedPuzzleId, resultOfLongChain);
}

std::vector<Puzzle*> Board::CreatePuzzles(int count, int forcedPuzzleId, bool resultOfLongChain)
{
    return mpPuzzleFactory->CreatePuzzles(count, forcedPuzzleId, resultOfLongChain);
}

void Board::RegisterEvents()
{
    for (MRWEventType type : {kMRWEventPopupDestroyed, kMRWEventPuzzleSelected236, kMRWEventResearchStatusChanged,
                              kMRWEventInAppBought, kMRWEventPuzzleSelected146})
        registerForEvent(this, type);
}

// Redraws only what the chest's reward could have changed, chosen by reward type. Without a
// treasure, or with a type not listed, nothing is redrawn.
void Board::RefreshTopBarForChestReward()
{
    const TreasureDefinition* reward = mpChestTreasure;
    if (reward == nullptr)
        return;
    switch (reward->miRewardType)
    {
    case 1:
        if (reward->miRewardId == 2)
            TopBar::RefreshCurrent(0x20, true);
        else if (reward->miRewardId == 1)
            TopBar::RefreshCurrent(0x01, true);
        break;
    case 2:
        // Skipped when the ruleset sends resources to the village; a board without a ruleset
        // counts as one that does not.
        if (mpGameRuleset == nullptr || !mpGameRuleset->AreResourcesToVillage())
            TopBar::RefreshCurrent(0x01, true);
        break;
    case 3:
        // The entities are rebuilt first, so the tools are redrawn from a list that already has
        // the reward.
        if (mpGameRuleset != nullptr)
            mpGameRuleset->RebuildAvailableEntities();
        if (mpBoardScene != nullptr)
            mpBoardScene->RefreshInventoryTools();
        break;
    case 4:
        TopBar::RefreshCurrent(mpGameRuleset != nullptr && mpGameRuleset->IsExperienceEnabled() ? 0x06 : 0x01, true);
        break;
    default:
        break;
    }
}

// Answers false for every event, handled or not.
bool Board::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventPopupDestroyed:
    {
        // The payload is itself a pointer, so two nulls are possible: no payload, or a payload
        // holding null. Both end as type 0.
        const auto* popupValue = Payload<KVPopup*>(event);
        const KVPopup* popup = popupValue != nullptr ? *popupValue : nullptr;
        const KVPopupType type = popup != nullptr ? popup->GetPopupType() : 0;
        if (type == KVPopupTypeChestOpened)
            RefreshTopBarForChestReward();
        if ((meState == kBoardStateStarted || meState == kBoardStateDiscoveringNewPuzzles) &&
            type == KVPopupTypePuzzleDiscovery)
        {
            const PuzzleDefinition* discovered = gDiscoveryPopupReader ? gDiscoveryPopupReader(popup) : nullptr;
            if (discovered != nullptr)
            {
                // Every piece of the discovered kind is uncovered, not only the one that brought
                // up the popup.
                for (const auto& column : mGrid)
                    for (Puzzle* piece : column)
                        if (piece != nullptr && piece->GetPuzzleId() == discovered->miID)
                            piece->UncoverFromBushes();
            }
            // Passes the state the board is already in, so a closed discovery popup asks for no
            // move to another state.
            ChangeState(meState);
        }
        else if (meState == kBoardStateOpeningChest ||
                 (meState == kBoardStateOpeningPresent && type == KVPopupTypePuzzleDiscovery))
        {
            // While a chest is opening, the end of any popup leads on to the morphers; while a
            // present is opening, only that of a discovery popup does.
            ChangeState(kBoardStateUpdatingMorphers);
        }
        break;
    }
    case kMRWEventToolCollectedFromBonus:
        if (mpGameRuleset != nullptr)
            mpGameRuleset->RebuildAvailableEntities();
        if (mpBoardScene != nullptr)
            mpBoardScene->RefreshInventoryTools();
        break;
    case kMRWEventPuzzleSelected146:
    {
        const int* puzzleId = Payload<int>(event);
        const Config* config = Config::GetInstance();
        const PuzzleDefinition* definition =
            puzzleId != nullptr && config != nullptr ? config->GetPuzzleDefinition(*puzzleId) : nullptr;
        // The definition is also null for an id the config does not know, and then the save stays
        // untouched.
        if (mpPreviousMoveSave == nullptr || definition == nullptr)
            break;
        // The undo keeps the bonus.
        const int bonus = definition->GetBonusValue();
        if (definition->GetBonusType() == 1)
        {
            // Moves the bonus from one field to the other, so their sum stays the same: 100 gold
            // and 20 spent become 95 and 25 for a bonus of 5. The runes below follow the same
            // rule.
            mpPreviousMoveSave->miGold -= bonus;
            mpPreviousMoveSave->miCoinsSpentOnTools += bonus;
        }
        else if (definition->GetBonusType() == 2)
        {
            mpPreviousMoveSave->miRunes -= bonus;
            mpPreviousMoveSave->miRunesSpentOnTools += bonus;
        }
        break;
    }
    case kMRWEventPuzzleSelected236:
        if (const auto* piece = Payload<Puzzle*>(event))
            OnPuzzleSelected(*piece);
        break;
    case kMRWEventResearchStatusChanged:
        // Set before the snapshot, so the flag already stands when TakeSnapshot runs.
        mbClearPreviousMove = true;
        TakeSnapshot();
        break;
    case kMRWEventInAppBought:
        if (const int* inAppId = Payload<int>(event); inAppId != nullptr && mpCurrentMoveSave != nullptr)
        {
            // Already recorded when it was granted.
            const auto early = std::find(mvPurchasesRecorded.begin(), mvPurchasesRecorded.end(), *inAppId);
            if (early != mvPurchasesRecorded.end())
            {
                // Takes out one entry only, so each early record cancels one event: with 7 noted
                // twice, the first event for 7 leaves one note for the second.
                mvPurchasesRecorded.erase(early);
                break;
            }
            mpCurrentMoveSave->AddInAppDefinition(*inAppId);
            // Written at once, so the purchase is stored without waiting for the move to end.
            mpCurrentMoveSave->Save();
        }
        break;
    default:
        break;
    }
    return false;
}

bool Board::DefinitionById::operator()(const PuzzleDefinition* a, const PuzzleDefinition* b) const
{
    // Ordering by id keeps the order the same from run to run. The address decides only between
    // equal ids, so two records sharing an id stay separate keys. Neither pointer may be null.
    return a->miID != b->miID ? a->miID < b->miID : a < b;
}

Board::~Board()
{
    // The overlay is a child of the board, and the base class lets its children go only after this
    // body, so it can still be emptied here.
    if (mpOverlay != nullptr)
        mpOverlay->removeAllChildren();
    TearDown();
}

void Board::TearDown()
{
    // Lets the board be torn down early and then destroyed: the second call must not release the
    // pieces again.
    if (mbCleanedUp)
        return;
    mbCleanedUp = true;
    PurchaseRecord::Forget(this);
    // Gone in the middle of a move by no way out of the board (the game's reload, a developer
    // jump): the next saves of what the move held write it, and nothing is written here into a
    // save that may no longer be theirs.
    if (mbMoveHoldsSaves)
    {
        mbMoveHoldsSaves = false;
        MoveSaveHold::End(false);
    }

    // The event manager may already be gone when the game shuts down. Validation is sent ahead of
    // the reset, so the year's challenges are judged before they are cleared.
    if (MRWEventManager::GetInstance() != nullptr)
    {
        sendEvent(new MRWEventValidateEndYearChallenges("ValidateEndYearChallenges", kMRWEventValidateEndYearChallenges));
        sendEvent(new MRWEventResetOneYearChallenges("ResetOneYearChallenges", kMRWEventResetOneYearChallenges));
    }

    AudioManager* audio = AudioManager::GetInstance();
    for (auto& column : mGrid)
    {
        for (Puzzle*& piece : column)
        {
            if (piece == nullptr)
                continue;
            // The sound is looked up and stopped before the release, which may free the piece.
            // Left running, a loop would outlast the piece that started it.
            const PuzzleDefinition* definition = piece->GetDefinition();
            const int sound = definition != nullptr ? definition->GetLoopingSoundId() : 0;
            if (sound != 0 && audio != nullptr)
                audio->StopSound(sound);
            piece->release();
            piece = nullptr;
        }
    }
    mGrid.clear();

    // The pointers are nulled after each delete, so a later test finds null and not a dead object.
    delete mpPuzzleFactory;
    mpPuzzleFactory = nullptr;
    delete mpAwaitingAction;
    mpAwaitingAction = nullptr;
    delete mpCurrentMoveSave;
    mpCurrentMoveSave = nullptr;
    delete mpPreviousMoveSave;
    mpPreviousMoveSave = nullptr;
    // A new board may have become current before this one was torn down; its entry must stay.
    if (gCurrentBoard == this)
        gCurrentBoard = nullptr;

    // Pieces still flying away go with the board too, or nothing would free them.
    for (Puzzle* piece : mvPuzzlesToRemove)
        piece->release();
    // The releases may have freed these pieces, so no pointer to them is kept.
    mvPuzzlesToRemove.clear();
}
