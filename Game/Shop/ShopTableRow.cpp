/*
 * Builds one row of the shop's table, a strip of three or five tiles that is filled by whichever
 * data setter matches the list shown. Each setter rebuilds the tiles through SetMode only when the
 * row is in another mode, and otherwise refills the existing ones, so a row can be reused while
 * scrolling. Tiles keep a pointer to the owner's listener, which must be cut before either side
 * goes away. Resource rows can also take touches and show a puzzle bubble over a tile; it hangs on
 * the running scene, not on the row, so the row has to remove it itself.
 */
#include "Shop/ShopTableRow.h"

#include "Almanac/CastleEntityTableCell.h"
#include "Almanac/EntityTableCell.h"
#include "Almanac/ResourceEntityTableCell.h"
#include "Config/Config.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Popups/PuzzleToResourceBubble.h"
#include "Shop/ShopDataSource.h"
#include "UI/TableCell.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "scene/Scene.h"

#include <cmath>

namespace {

// Equal to kShopModeBuildings, kShopModeResources and kShopModeCastle. The tile and size choices
// below treat any value other than the last two as entity rows.
constexpr int kEntityRows = 1;
constexpr int kResourceRows = 4;
constexpr int kCastleRows = 5;

// The rect of a node in world space, from its two corners.
engine::Rect worldBox(const engine::Node* node)
{
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    if (parent == nullptr)
        return box;
    // Both corners are converted because ancestors may be scaled. Taking the minimum and the
    // absolute difference keeps the size positive even if an ancestor is mirrored.
    const engine::Vec2 low = parent->convertToWorldSpace(box.origin);
    const engine::Vec2 high = parent->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
    return engine::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                        std::fabs(high.y - low.y));
}

} // namespace

// Returns an autoreleased row, so the caller must retain it or add it to a parent. The index is
// stored before any setter can run, since SetMode sizes the row by it.
ShopTableRow* ShopTableRow::create(long idx, VillageDefinition* village, LandDefinition* land,
                                   ITableCellDestructionListener* cellListener)
{
    auto* row = new ShopTableRow();
    if (!row->init())
    {
        delete row;
        return nullptr;
    }
    row->setIdx(idx);
    row->mpVillageDefinition = village;
    row->mpLand = land;
    row->mpCellListener = cellListener;
    row->autorelease();
    return row;
}

// Runs before the base node lets go of its children, so the pointers in mvCells can still be used
// here.
ShopTableRow::~ShopTableRow()
{
    SetTouchEnabled(false);
    RemoveBubble();
    DetachCells(true);
}

// For an owner that is going away: the tiles are unhooked without calling it, and with the pointer
// cleared neither a later SetMode nor the destructor can reach it.
void ShopTableRow::ForgetOwner()
{
    DetachCells(false);
    mpCellListener = nullptr;
}

void ShopTableRow::DetachCells(bool tellOwner)
{
    // Only a ShopDataSource is told about removed tiles; for another kind of listener the cast
    // gives null and the tiles are merely unhooked.
    auto* owner = tellOwner ? dynamic_cast<ShopDataSource*>(mpCellListener) : nullptr;
    for (engine::Node* cell : mvCells)
    {
        if (owner != nullptr)
            owner->OnTableCellRemoved(cell);
        if (auto* entity = dynamic_cast<EntityTableCell*>(cell))
            entity->SetListener(nullptr);
        else if (auto* table = dynamic_cast<TableCell*>(cell))
            table->SetDestructionListener(nullptr);
    }
}

int ShopTableRow::getMaxCellsCount(int mode)
{
    return mode == kResourceRows ? 5 : 3;
}

engine::Size ShopTableRow::GetRowSize(int mode, long idx)
{
    // The first row leaves room under the list's frame, which would cover its tiles' tops.
    if (mode == kResourceRows)
        return engine::Size(527, idx == 0 ? 112 : 100);
    return engine::Size(398, idx == 0 ? 137 : 133);
}

engine::Size ShopTableRow::GetCellSize(int mode)
{
    return mode == kResourceRows ? engine::Size(95, 95) : engine::Size(127, 127);
}

// A plain node standing in for a tile matches neither cast and is left alone.
void ShopTableRow::SetCellHighlighted(engine::Node* cell, bool highlighted)
{
    if (auto* entity = dynamic_cast<EntityTableCell*>(cell))
        entity->SetHighlighted(highlighted);
    else if (auto* table = dynamic_cast<TableCell*>(cell))
        table->SetSelected(highlighted);
}

void ShopTableRow::SetMode(int mode)
{
    // Must come before the children are removed: mvCells holds plain pointers, and the tiles may
    // be destroyed by that removal.
    DetachCells(true);
    RemoveBubble();
    meMode = mode;
    removeAllChildrenWithCleanup(true);
    mvCells.clear();
    const engine::Size rowSize = GetRowSize(mode, getIdx());
    setContentSize(rowSize);
    const int count = getMaxCellsCount(mode);
    const engine::Size cellSize = GetCellSize(mode);
    // Tiles are centred in equal slots. An entity row gives 398 / 3, about 132.7 a slot, so a 127
    // wide tile leaves a gap of nearly 6; a resource row gives 527 / 5 = 105.4 for 95 wide tiles.
    const float width = rowSize.width / static_cast<float>(count);
    for (int i = 0; i < count; ++i)
    {
        engine::Node* cell = nullptr;
        if (mode == kCastleRows)
            cell = CastleEntityTableCell::create(mpLand, cellSize, mpCellListener);
        else if (mode == kResourceRows)
            cell = ResourceEntityTableCell::create(mpVillageDefinition, cellSize, true, mpCellListener);
        else
            cell = EntityTableCell::create(mpVillageDefinition, cellSize,
                                           dynamic_cast<EntityTableCellListener*>(mpCellListener));
        // A tile that could not be created still takes its slot, so the count and the tags stay in
        // step with the index. The setters' casts then give null and skip its Setup.
        if (cell == nullptr)
            cell = engine::Node::create();
        cell->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Resource tiles sit at the row's foot, the first row's extra height above them.
        const float y = mode == kResourceRows ? GetRowSize(mode, 1).height * 0.5f : rowSize.height * 0.5f;
        cell->setPosition(width * 0.5f + width * static_cast<float>(i), y);
        addChild(cell, 0, kFirstCellTag + i);
        mvCells.push_back(cell);
    }
}

// Items past the third are ignored. With two items the third tile is given null and hidden, so
// nothing from the row's former use remains.
void ShopTableRow::setEntityData(const std::vector<EntityDefinition*>& items)
{
    if (meMode != kEntityRows)
        SetMode(kEntityRows);
    ENGINE_ASSERT(getMaxCellsCount(meMode) == static_cast<int>(mvCells.size()));
    for (std::size_t i = 0; i < mvCells.size(); ++i)
    {
        auto* cell = dynamic_cast<EntityTableCell*>(mvCells[i]);
        const bool shown = i < items.size() && items[i] != nullptr;
        if (cell != nullptr)
            cell->Setup(shown ? items[i] : nullptr);
        mvCells[i]->setVisible(shown);
        // A reused row may still carry the highlight of the item it showed before.
        SetCellHighlighted(mvCells[i], false);
    }
}

void ShopTableRow::SetResourceData(const std::vector<ResourceDefinition*>& items)
{
    if (meMode != kResourceRows)
        SetMode(kResourceRows);
    for (std::size_t i = 0; i < mvCells.size(); ++i)
    {
        auto* cell = dynamic_cast<ResourceEntityTableCell*>(mvCells[i]);
        const bool shown = i < items.size() && items[i] != nullptr;
        if (cell != nullptr)
            cell->Setup(shown ? items[i] : nullptr);
        mvCells[i]->setVisible(shown);
        SetCellHighlighted(mvCells[i], false);
    }
}

void ShopTableRow::SetCastleData(const std::vector<CastleEntityDefinition*>& items)
{
    if (meMode != kCastleRows)
        SetMode(kCastleRows);
    for (std::size_t i = 0; i < mvCells.size(); ++i)
    {
        auto* cell = dynamic_cast<CastleEntityTableCell*>(mvCells[i]);
        const bool shown = i < items.size() && items[i] != nullptr;
        if (cell != nullptr)
            cell->Setup(shown ? items[i] : nullptr);
        mvCells[i]->setVisible(shown);
        SetCellHighlighted(mvCells[i], false);
    }
}

// Enabling works only once the row is in resource mode, so fill it first; a repeated call changes
// nothing. Disabling works in any mode and also takes down an open bubble.
void ShopTableRow::SetTouchEnabled(bool enabled)
{
    engine::EventDispatcher* events = getEventDispatcher();
    if (enabled)
    {
        if (meMode != kResourceRows || mpTouchListener != nullptr || events == nullptr)
            return;
        mpTouchListener = engine::EventListenerTouchOneByOne::create();
        mpTouchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
            return OnTouchBegan(touch, event);
        };
        mpTouchListener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { OnTouchMoved(touch, event); };
        mpTouchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { OnTouchEnded(touch, event); };
        events->addListenerForNode(mpTouchListener, this);
    }
    else if (mpTouchListener != nullptr)
    {
        if (events != nullptr)
            events->removeListener(mpTouchListener);
        mpTouchListener = nullptr;
        RemoveBubble();
    }
}

bool ShopTableRow::OnTouchBegan(engine::Touch* touch, engine::Event*)
{
    if (touch == nullptr || !isVisible())
        return false;
    // World coordinates, which is why the tiles are compared through worldBox.
    const engine::Vec2 point = touch->getLocation();
    ResourceEntityTableCell* touched = nullptr;
    for (engine::Node* cell : mvCells)
    {
        if (cell->isVisible() && worldBox(cell).containsPoint(point))
        {
            touched = dynamic_cast<ResourceEntityTableCell*>(cell);
            break;
        }
    }
    const ResourceDefinition* resource = touched != nullptr ? touched->GetResource() : nullptr;
    const Config* config = Config::GetInstance();
    // Zero means no active puzzle; the touch is then refused and no bubble appears.
    const int puzzleId = resource != nullptr ? resource->GetActivePuzzleId() : 0;
    const PuzzleDefinition* puzzle = config != nullptr && puzzleId != 0 ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    if (puzzle == nullptr || scene == nullptr)
        return false;
    RemoveBubble();
    mpBubble = PuzzleToResourceBubble::create(puzzle);
    if (mpBubble == nullptr)
        return false;
    mpBubble->setAnchorPoint(engine::Vec2(0.5f, 0));
    mpBubble->SetProgress(mpVillageDefinition != nullptr ? mpVillageDefinition->GetCollectibleQuantity(puzzleId) : 0);
    engine::Vec2 at(point.x, point.y + Config::GetInfoBubbleOffsetY());
    const float half = mpBubble->getContentSize().width / 2;
    const float window = director->getWinSize().width;
    // Keeps the bubble inside the right edge and hands the arrow the distance moved. With a window
    // of 1000, a half width of 100 and a touch at 950, the shift is 50 and the bubble is centred
    // at 900.
    if (at.x + half > window)
    {
        const float shift = at.x + half - window;
        at.x = window - half;
        mpBubble->PlaceArrow(shift);
    }
    mpBubble->setPosition(at);
    scene->addChild(mpBubble, kBubbleZOrder);
    mfDragDistance = 0.0f;
    // Claiming the touch is what makes the moved and ended callbacks arrive.
    return true;
}

void ShopTableRow::OnTouchMoved(engine::Touch* touch, engine::Event*)
{
    if (mpBubble == nullptr || touch == nullptr)
        return;
    // Adds up path length, not net offset: 10 up and 10 down count as 20. Sideways movement is not
    // counted.
    mfDragDistance += std::fabs(touch->getDelta().y);
    // The player is scrolling the table, not reading the card.
    if (mfDragDistance > kBubbleDragLimit)
        RemoveBubble();
}

void ShopTableRow::OnTouchEnded(engine::Touch*, engine::Event*)
{
    RemoveBubble();
}

void ShopTableRow::RemoveBubble()
{
    if (mpBubble == nullptr)
        return;
    mpBubble->removeFromParentAndCleanup(true);
    mpBubble = nullptr;
}
