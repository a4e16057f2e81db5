/*
 * Builds the board's tool panel and turns touches on its list into tool use. The tools come from
 * the ruleset, filtered by board mode, into mvTools; the table view asks for rows of two cells,
 * which are made anew whenever a row is shown. A touch first selects a cell in tableCellHighlight,
 * then tableCellTouched uses the selected tool unless update has meanwhile declared the touch a
 * long press. The selection is kept twice, as an index that survives reloads and as a pointer to
 * the cell now showing it. Events about purchases, usability and flying pieces reload the list or
 * reset that index.
 */
#include "BoardScene/BoardInventoryNode.h"

#include "Board/Board.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/VillageInventoryInfoNode.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CurrencyType.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/PuzzlesCollectedData.h"
#include "UI/FingerPointer.h"
#include "UI/KVScale9Node.h"

#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "extension/TableView.h"
#include "extension/TableViewCell.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// While the board's meState has this value, a touch on the list cancels the tool in use or is
// refused; it does not start another tool.
constexpr int kWaitingForTarget = 3;
constexpr int kSoundRefused = 87;
constexpr int kDynamiteTool = 1002;
constexpr int kUndoTool = 1039;
constexpr int kShipFireTool = 1080;
constexpr float kListGap = 6.0f; // between the list's foot and what it keeps clear of

// Takes over the event: with a manager it is sent, without one it is deleted here, so callers can
// pass a fresh object and forget it.
void post(MRWEvent* event)
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(event);
    else
        delete event;
}

void playRefused()
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(kSoundRefused, false, 0.0f, 1.0f);
}

KVScale9Node* frameOf(const char* corner, const char* edge, const char* centre, const engine::Size& size)
{
    return KVScale9Node::create(corner, edge, centre, size);
}

} // namespace

BoardInventoryNode* BoardInventoryNode::create(BoardScene* scene, const engine::Size& size, GameRuleset* ruleset)
{
    auto* node = new BoardInventoryNode();
    if (!node->init(scene, size, ruleset, nullptr))
    {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// A null village still gives a panel: the ruleset is then null too and the tool list stays empty.
BoardInventoryNode* BoardInventoryNode::createWithVillage(BoardScene* scene, const engine::Size& size,
                                                          VillageDefinition* village)
{
    auto* node = new BoardInventoryNode();
    if (!node->init(scene, size, village != nullptr ? village->GetGameRuleset() : nullptr, village))
    {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

BoardInventoryNode::~BoardInventoryNode()
{
    // The cells report their end to this node; those that outlive it must not.
    for (EntityTableCell* cell : mCells)
        cell->SetListener(nullptr);
    mCells.clear();
    mpSelectedCell = nullptr;
    // The table view is detached before the children go, so that it cannot call back into this
    // node if something else keeps it alive.
    if (mpTableView != nullptr)
    {
        mpTableView->setDataSource(nullptr);
        mpTableView->setDelegate(nullptr);
    }
    removeAllChildren();
    mpTableView = nullptr;
    mpInfoNode = nullptr;
    // The pointer is still valid after its cell has gone because Suggest retained it; the release
    // here pairs with that retain.
    if (mpFingerPointer != nullptr)
    {
        mpFingerPointer->removeFromParentAndCleanup(true);
        mpFingerPointer->release();
        mpFingerPointer = nullptr;
    }
}

bool BoardInventoryNode::init(BoardScene* scene, const engine::Size& size, GameRuleset* ruleset,
                              VillageDefinition* village)
{
    if (!engine::Node::init())
        return false;
    mpBoardScene = scene;
    mpGameRuleset = ruleset;
    mpVillageDefinition = village;

    mpFrame = frameOf("popup_01.png", "popup_02.png", "popup_03.png", size);
    setContentSize(size);
    if (mpFrame != nullptr)
        addChild(mpFrame);
    // Without a frame picture this node itself serves as the parent, and without a background the
    // frame does, so the list has a place to hang in either case.
    engine::Node* frame = mpFrame != nullptr ? static_cast<engine::Node*>(mpFrame) : this;

    // The 150 units taken off the height leave room for the info panel. With a height of 600 the
    // background spans 10 to 460, and the info panel, placed at 600 - 10 - 128 = 462, starts just
    // above it.
    const engine::Size backgroundSize(size.width - 20.0f, size.height - 150.0f);
    mpBackground = frameOf("popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png", backgroundSize);
    engine::Node* background = frame;
    if (mpBackground != nullptr)
    {
        mpBackground->setPosition(10.0f, 10.0f);
        frame->addChild(mpBackground, 2);
        background = mpBackground;
        if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("watermark.png") != nullptr)
        {
            engine::Sprite* watermark = engine::Sprite::createWithSpriteFrameName("watermark.png");
            // Scaled evenly to a width of 219, so a picture 438 wide gets a scale of 0.5. A width
            // of zero is left unscaled, as it would divide by zero.
            const float width = watermark->getContentSize().width;
            if (width > 0.0f)
                watermark->setScale(219.0f / width);
            watermark->setPosition(backgroundSize.width / 2, backgroundSize.height / 2);
            mpBackground->addChild(watermark, 1);
        }
        // The pack's inner-rim pictures are bars of their own, not a rim: drawn over the list
        // they would hide half of each tool, so the background goes without them.
    }

    mpInfoNode = VillageInventoryInfoNode::create(this, village, ruleset,
                                                  engine::Size(backgroundSize.width, kInfoPanelHeight));
    if (mpInfoNode != nullptr)
    {
        mpInfoNode->setPosition(10.0f, size.height - 10.0f - kInfoPanelHeight);
        frame->addChild(mpInfoNode, 3);
    }

    // Filled before the table view exists, since the table view takes its row count from mvTools
    // through this node.
    RebuildToolList();

    // The 26 units are a margin of 13 on each side. A panel 312 wide has a background of 292 and a
    // list of 266, which is exactly kCellWidth.
    mpTableView = engine::extension::TableView::create(this, engine::Size(backgroundSize.width - 26.0f,
                                                                          backgroundSize.height));
    mpTableView->setDelegate(this);
    mpTableView->setVerticalFillOrder(engine::extension::TableView::VerticalFillOrder::TOP_DOWN);
    mpTableView->setPosition(13.0f, 0.0f);
    background->addChild(mpTableView, 2);

    if (mpInfoNode != nullptr)
    {
        if (mpVillageDefinition != nullptr)
            post(new MRWEventChangeInventoryNodeToBackpack("Change inventory node to backpack",
                                                           kMRWEventChangeInventoryNodeToBackpack));
        else
            post(new MRWEventChangeInventoryNodeToActiveChallenges("Change inventory node to active challenges",
                                                                   kMRWEventChangeInventoryNodeToActiveChallenges));
    }

    ReloadTools();
    // Events are registered only once the children exist and the list is loaded, so a handler
    // finds a complete panel.
    RegisterEvents();
    scheduleUpdate();
    SetInteractive(true);
    return true;
}

// Copies the ruleset's tools that suit this board into mvTools. Mode 0 on a tool means it fits
// every board; without a board scene the mode is taken as 0, so only those tools remain. Row and
// selection indices refer to this vector, so the table view must be reloaded after a change.
void BoardInventoryNode::RebuildToolList()
{
    mvTools.clear();
    if (mpGameRuleset == nullptr)
        return;
    const int boardMode = mpBoardScene != nullptr ? mpBoardScene->GetBoardMode() : 0;
    for (EntityDefinition* tool : mpGameRuleset->GetAvailableTools())
        if (tool != nullptr && (tool->miToolBoardMode == 0 || tool->miToolBoardMode == boardMode))
            mvTools.push_back(tool);
}

// Makes the rows again from the current state, which refreshes locks, badges, highlight and finger
// pointer, since tableCellAtIndex decides all of them.
void BoardInventoryNode::ReloadTools()
{
    ++miToolReloads;
    if (mpTableView == nullptr)
        return;
    // Only the counts are compared, so an exchange of one tool for another goes unnoticed here.
    // Because mvTools leaves out tools of other board modes, the counts can also differ with
    // nothing changed; the rebuild then gives the same list.
    if (mpGameRuleset != nullptr && mpGameRuleset->GetAvailableTools().size() != mvTools.size())
        RebuildToolList();
    // The scroll offset is saved and put back around the reload, so that the player's place in the
    // list is kept.
    const engine::Vec2 offset = mpTableView->getContentOffset();
    engine::log("Refreshing list");
    // The old cell may not survive the reload. miSelectedIndex is kept, and tableCellAtIndex uses
    // it to find and highlight the new cell.
    mpSelectedCell = nullptr;
    mpTableView->reloadData();
    if (!mvTools.empty())
        mpTableView->setContentOffset(offset);
}

void BoardInventoryNode::KeepListClearOf(const engine::Rect& area)
{
    engine::Node* parent = mpTableView != nullptr ? mpTableView->getParent() : nullptr;
    if (parent == nullptr || area.size.width <= 0.0f || area.size.height <= 0.0f)
        return;
    // Both corners are brought from the screen into the space of the table view's parent, where
    // the list's own position is measured.
    const engine::Vec2 low = parent->convertToNodeSpace(area.origin);
    const engine::Vec2 high = parent->convertToNodeSpace(engine::Vec2(area.getMaxX(), area.getMaxY()));
    const engine::Vec2 at = mpTableView->getPosition();
    const engine::Rect list(at.x, at.y, mpTableView->getViewSize().width, mpTableView->getViewSize().height);
    // Rectangles that only touch along an edge count as clear. A repeated call with the same area
    // therefore changes nothing once the list has moved up.
    if (high.x <= list.getMinX() || low.x >= list.getMaxX() || high.y <= list.getMinY() || low.y >= list.getMaxY())
        return;
    // Raises the foot and shortens the view by the same amount. For a list from 0 to 450 and an
    // area whose top is at 80, the foot goes to 86 and the height becomes 364. The cap at the
    // list's top keeps the height from turning negative when the area reaches higher.
    const float bottom = std::min(list.getMaxY(), high.y + kListGap);
    mpTableView->setPosition(list.getMinX(), bottom);
    mpTableView->setViewSize(engine::Size(list.size.width, list.getMaxY() - bottom));
    mpTableView->reloadData();
}

void BoardInventoryNode::SetInteractive(bool interactive)
{
    mbInteractive = interactive;
    if (mpTableView != nullptr)
        mpTableView->setTouchEnabled(interactive);
    if (mpInfoNode != nullptr)
        mpInfoNode->SetTouchEnabled(interactive);
}

engine::Vec2 BoardInventoryNode::GetResourceCounterWorldPosition(std::int32_t resourceId) const
{
    return mpInfoNode != nullptr ? mpInfoNode->GetResourceIconWorldPosition(resourceId) : engine::Vec2::ZERO;
}

// INT_MIN matches no tool index, so rows made after this highlight nothing.
void BoardInventoryNode::ClearSelection()
{
    if (mpSelectedCell != nullptr)
        mpSelectedCell->SetHighlighted(false);
    mpSelectedCell = nullptr;
    miSelectedIndex = INT_MIN;
}

std::ptrdiff_t BoardInventoryNode::tableCellCount(engine::extension::TableView*)
{
    // Rounds up so that an odd last tool gets a row of its own: five tools give three rows, none
    // give zero.
    return static_cast<std::ptrdiff_t>((mvTools.size() + 1) / 2);
}

engine::Size BoardInventoryNode::tableCellSize(engine::extension::TableView*)
{
    return engine::Size(kCellWidth, kCellHeight);
}

// Reuses a row from the table view where there is one but always fills it with new cells, so
// nothing from the row's former index can remain. Anything that changes how a tool looks has to be
// decided here or it is lost at the next reload.
engine::extension::TableViewCell* BoardInventoryNode::tableCellAtIndex(engine::extension::TableView* table,
                                                                      std::ptrdiff_t idx)
{
    engine::extension::TableViewCell* row = table != nullptr ? table->dequeueCell() : nullptr;
    if (row != nullptr)
    {
        // The pointer rides on a cell; it outlives the cell it stood on.
        if (mpFingerPointer != nullptr && mpFingerPointer->getParent() != nullptr &&
            mpFingerPointer->getParent()->getParent() == row)
            mpFingerPointer->removeFromParentAndCleanup(false);
        // Cells destroyed here report to OnEntityTableCellDestroyed, which drops them from mCells
        // and clears mpSelectedCell if it pointed to one of them.
        row->removeAllChildren();
    }
    else
        row = engine::extension::TableViewCell::create();
    row->setIdx(idx);

    const int boardRow = static_cast<int>(idx);
    for (int column = 0; column < 2; ++column)
    {
        // Row 2, column 1 is tool 5. With five tools that index is past the end, so the last row
        // keeps only its left cell.
        const std::size_t index = static_cast<std::size_t>(2 * boardRow + column);
        if (index >= mvTools.size())
            break;
        EntityDefinition* tool = mvTools[index];
        EntityTableCell* cell = EntityTableCell::create(mpGameRuleset, engine::Size(127, 127), this);
        if (cell == nullptr)
            continue;
        // Recorded as soon as it exists, so that the destructor can unhook every cell that still
        // names this node as its listener.
        mCells.insert(cell);
        cell->Setup(tool);
        // Gives 3 for the left cell and 127 + 9 = 136 for the right one, which ends at 263: a
        // margin of 3 at the sides and 6 between the cells, filling the 266 of the row.
        cell->setPosition(127.0f * column + 3.0f * (2 * column + 1), 3.0f);
        // The falling z order, here by column and below by row, draws a cell above its right
        // neighbour and the rows beneath, so a pointer reaching out of its cell is not covered by
        // them.
        row->addChild(cell, -column, kCellTag + column);

        if (mpFingerPointer != nullptr && tool->GetId() == miSuggestedToolID)
        {
            // A node can have only one parent, so the pointer leaves its former cell first.
            // Passing false keeps its fade-in running through the move.
            if (mpFingerPointer->getParent() != nullptr)
                mpFingerPointer->removeFromParentAndCleanup(false);
            mpFingerPointer->setPosition(63.5f, 63.5f);
            cell->addChild(mpFingerPointer, INT_MAX);
        }
        const bool usable = mpBoardScene != nullptr && mpBoardScene->CanUseTool(tool, false);
        if (tool->GetId() == kDynamiteTool)
            engine::log(usable ? "Can use dynamite" : "Cannot use dynamite");
        if (!usable)
        {
            cell->ShowLocked();
            // A locked tool keeps its count badge only if the player owns at least one; no profile
            // counts as owning none.
            const Profile* profile = Profile::GetInstance();
            if (profile == nullptr || profile->GetToolCount(tool->GetId()) < 1)
                cell->removeChildByTag(EntityTableCell::kCountBadgeTag);
        }
        if (static_cast<int>(index) == miSelectedIndex)
        {
            cell->SetHighlighted(true);
            mpSelectedCell = cell;
        }
    }
    row->setLocalZOrder(-boardRow);
    return row;
}

// Finds the cell by its tag, each column being 133 wide, the same number as the row's height: a
// touch at 140 lies in column 1. Returns null for an empty place.
EntityTableCell* BoardInventoryNode::ToolCellAt(engine::extension::TableViewCell* row, float touchX) const
{
    if (row == nullptr || touchX < 0.0f || touchX > kCellWidth)
        return nullptr;
    const int column = static_cast<int>(touchX / kCellHeight);
    return dynamic_cast<EntityTableCell*>(row->getChildByTag(kCellTag + column));
}

// Sets the index and asks for the tool's description, but leaves highlighting to the caller. On an
// index outside the list it changes nothing and returns false.
bool BoardInventoryNode::SelectTool(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mvTools.size())
        return false;
    miSelectedIndex = index;
    if (mpInfoNode != nullptr)
        post(new MRWEventChangeInventoryNodeToToolDescription(
            "Change inventory node to tool description", kMRWEventChangeInventoryNodeToToolDescription,
            new MRWEventData<std::pair<EntityDefinition*, float>>({mvTools[static_cast<std::size_t>(index)], 0.2f})));
    return true;
}

void BoardInventoryNode::tableCellHighlight(engine::extension::TableView*, engine::extension::TableViewCell* row,
                                            const engine::Vec2& point)
{
    // While a target is awaited the selection stays on the earlier tool, so UseSelectedTool has to
    // look up the touched cell itself.
    const Board* board = mpBoardScene != nullptr ? mpBoardScene->GetBoard() : nullptr;
    if (board != nullptr && board->meState == kWaitingForTarget)
        return;
    if (row == nullptr || point.x < 0.0f || point.x > kCellWidth)
        return;
    const int column = static_cast<int>(point.x / kCellHeight);
    // A touch at 140 in row 3 gives column 1 and index 7.
    const int index = column + 2 * static_cast<int>(row->getIdx());
    if (mpSelectedCell != nullptr)
        mpSelectedCell->SetHighlighted(false);
    // Reached by a touch on the empty half of an odd last row. Clearing the selection makes the
    // following tableCellTouched do nothing, instead of using the tool selected before.
    if (!SelectTool(index))
    {
        mpSelectedCell = nullptr;
        miSelectedIndex = INT_MIN;
        return;
    }
    mpSelectedCell = dynamic_cast<EntityTableCell*>(row->getChildByTag(kCellTag + column));
    if (mpSelectedCell != nullptr)
        mpSelectedCell->SetHighlighted(true);
    // Timing starts only after a tool was really selected; update adds up the frames from here.
    mfHoldTime = 0.0f;
    mbHoldTimerRunning = true;
}

// Turns a touch held for kLongPressSeconds into a long press. The flag then stops further counting
// until tableTouchEnded resets it.
void BoardInventoryNode::update(float delta)
{
    if (!mbHoldTimerRunning || mbLongPress)
        return;
    mfHoldTime += delta;
    if (mfHoldTime >= kLongPressSeconds)
    {
        mfHoldTime = 0.0f;
        mbLongPress = true;
    }
}

void BoardInventoryNode::tableTouchEnded()
{
    mfHoldTime = 0.0f;
    mbLongPress = false;
    mbHoldTimerRunning = false;
}

// A long press has shown the description already, so it must not use the tool as well. This relies
// on being called before tableTouchEnded, which clears the flag.
void BoardInventoryNode::tableCellTouched(engine::extension::TableView*, engine::extension::TableViewCell* row,
                                          const engine::Vec2& point)
{
    if (mpSelectedCell == nullptr || mpSelectedCell->GetEntity() == nullptr || mbLongPress)
        return;
    UseSelectedTool(row, point);
}

// Has three outcomes: the tool is used, bought first if need be, when the board waits for input;
// the tool in use is cancelled when touched again while a target is awaited; anything else plays
// the refusal sound. The caller guarantees a selected cell with an entity.
void BoardInventoryNode::UseSelectedTool(engine::extension::TableViewCell* row, const engine::Vec2& point)
{
    EntityDefinition* tool = mpSelectedCell->GetEntity();
    if (mpBoardScene == nullptr)
    {
        playRefused();
        return;
    }
    Board* board = mpBoardScene->GetBoard();
    if (board != nullptr && mpBoardScene->CanUseTool(tool, true) && board->meState == kBoardStateWaitingForInput)
    {
        Profile* profile = Profile::GetInstance();
        bool bought = false;
        // A price currency of -1 means the tool needs no buying. Without a profile any other tool
        // counts as not owned, and the purchase below then fails too.
        const bool owned = tool->miPriceCurrency == -1 || (profile != nullptr && profile->GetToolCount(tool->GetId()) > 0);
        if (!owned)
        {
            const Config* config = Config::GetInstance();
            const float factor = config != nullptr ? config->mfToolRefundRatio : 1.0f;
            // Rounded up to whole units: a factor of 0.5 on a price of 25 asks for 13. Without a
            // configuration the full price applies.
            const int price = static_cast<int>(std::ceil(factor * static_cast<float>(tool->GetPrice())));
            // Payment comes first, and a failed one leaves before the tool is added or used.
            if (profile == nullptr || !profile->SpendCurrencyFor(tool, price))
            {
                mpBoardScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(tool->miPriceCurrency));
                return;
            }
            post(new MRWEventToolBoughtInstant("MRWEventType::kMRWEventToolBoughtGold", kMRWEventToolBoughtGold,
                                               new MRWEventData<std::pair<EntityDefinition*, bool>>({tool, true})));
            profile->AddTools(tool->GetId(), 1);
            bought = true;
        }
        // The board is told of an undo tool only when it was bought by this very touch; the ship
        // fire effect plays for owned and bought tools alike.
        if (bought && tool->GetId() == kUndoTool)
            board->mbUndoToolBought = true;
        else if (tool->GetId() == kShipFireTool)
        {
            engine::Director* director = engine::Director::getInstance();
            engine::Scene* running = director != nullptr ? director->getRunningScene() : nullptr;
            if (running != nullptr && row != nullptr)
                if (SamAnim::SamAnimNode* fire = SamAnim::SamAnimNode::Create("Animations/ship_fire.sam"))
                {
                    fire->setPosition(running->convertToNodeSpace(row->convertToWorldSpace(point)));
                    fire->setScale(2.0f);
                    running->addChild(fire, 111);
                    fire->PlaySectionOnceAndRemove("01");
                }
        }
        const engine::Vec2 world = row != nullptr ? row->convertToWorldSpace(point) : engine::Vec2::ZERO;
        mpBoardScene->UseTool(tool, world);
        if (miSuggestedToolID != -1 && mSuggestionCallback)
        {
            // Run from a copy: the lesson's callback ends the suggestion, which empties the member.
            const std::function<void(bool)> suggestion = mSuggestionCallback;
            suggestion(true);
        }
        // Comes last because it recycles the rows, and the touched row was still needed for the
        // world position.
        if (bought)
            ReloadTools();
        return;
    }
    if (board == nullptr || board->meState != kWaitingForTarget)
    {
        playRefused();
        return;
    }
    // The touched cell is looked up here because it may differ from mpSelectedCell, which
    // tableCellHighlight leaves alone in this state.
    EntityTableCell* touched = ToolCellAt(row, point.x);
    if (touched == nullptr)
        return;
    if (touched->GetEntity() == mpBoardScene->GetToolInUse())
        board->CancelToolAction();
    else
        playRefused();
    if (mpInfoNode != nullptr)
        post(new MRWEventChangeInventoryNodeToToolDescription(
            "Change inventory node to tool description", kMRWEventChangeInventoryNodeToToolDescription,
            new MRWEventData<std::pair<EntityDefinition*, float>>({tool, 0.0f})));
}

// The pointer serves only as a key and for comparison, as the cell is already on its way out.
void BoardInventoryNode::OnEntityTableCellDestroyed(EntityTableCell* cell)
{
    mCells.erase(cell);
    if (cell == mpSelectedCell)
        mpSelectedCell = nullptr;
}

void BoardInventoryNode::RegisterEvents()
{
    for (MRWEventType type : {kMRWEventPuzzlesCollected, kMRWEventPuzzleDestroyed, kMRWEventInAppBought,
                              kMRWEventRefreshToolsUsability})
        registerForEvent(this, type);
}

bool BoardInventoryNode::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventPuzzlesCollected:
        mbPiecesFlying = true;
        if (const auto* collected = dynamic_cast<const PuzzlesCollectedData*>(event.GetData()))
            miFlyingPieces = collected->mbSecondFlag ? 0 : static_cast<int>(collected->mvPuzzles.size());
        break;
    case kMRWEventPuzzleDestroyed:
        if (mbPiecesFlying)
        {
            // Counts the pieces down and acts on the last. With three pieces the values before are
            // 3, 2 and 1, so the third event ends the flight; a count of 0 ends it at the first
            // event. Destroyed pieces outside a flight are ignored.
            const int before = miFlyingPieces--;
            if (before <= 1)
            {
                miSelectedIndex = INT_MIN;
                if (mpInfoNode != nullptr)
                    post(new MRWEventAllFlyingPuzzlesDestroyed("all flying puzzles destroyed",
                                                               kMRWEventAllFlyingPuzzlesDestroyed));
                mbPiecesFlying = false;
                miFlyingPieces = 0;
            }
        }
        break;
    case kMRWEventInAppBought:
        // The ruleset has to refresh first, as the list is copied from it. The explicit rebuild is
        // needed because ReloadTools alone would miss a change that keeps the count.
        if (mpGameRuleset != nullptr)
            mpGameRuleset->RebuildAvailableEntities();
        RebuildToolList();
        ReloadTools();
        break;
    case kMRWEventRefreshToolsUsability: ReloadTools(); break;
    default: break;
    }
    return false;
}

// The id and the pointer are set before the reload at the end, since tableCellAtIndex uses both to
// put the pointer on the right cell. If no pointer can be made, the id and the callback still
// stand.
void BoardInventoryNode::Suggest(int toolId, int pointerKind, std::function<void(bool)> callback)
{
    // A second suggestion while one is shown is a programming error of the tutorial.
    ENGINE_ASSERT(mpFingerPointer == nullptr);
    miSuggestedToolID = toolId;
    mSuggestionCallback = std::move(callback);
    mpFingerPointer = FingerPointer::create(pointerKind, -50.0f);
    if (mpFingerPointer == nullptr)
        return;
    // Held by this node because the pointer is taken off its cell and put on another as rows are
    // recycled, and would otherwise die while it has no parent.
    mpFingerPointer->retain();
    mpFingerPointer->setOpacity(0);
    mpFingerPointer->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(0.3f)));
    ReloadTools();
}

void BoardInventoryNode::SuggestUsingTool(int toolId, std::function<void(bool)> callback)
{
    Suggest(toolId, kFingerPointerTap, std::move(callback));
}

void BoardInventoryNode::SuggestSeeingToolsDescription(int toolId, std::function<void(bool)> callback)
{
    Suggest(toolId, kFingerPointerTouchAndHold, std::move(callback));
}

void BoardInventoryNode::RemoveToolSuggestion()
{
    // An id of -1 means that no suggestion is active, so repeated calls do no harm.
    if (miSuggestedToolID == -1)
        return;
    miSuggestedToolID = -1;
    mSuggestionCallback = nullptr;
    if (mpFingerPointer != nullptr)
    {
        mpFingerPointer->removeFromParentAndCleanup(true);
        mpFingerPointer->release();
        mpFingerPointer = nullptr;
    }
}
