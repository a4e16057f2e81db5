/*
 * Lays out a village's resources for one board kind as rows of icons with stock counters. Init
 * gathers and sorts the resources, builds an item for each and records it in mmItems under the
 * resource's active piece. The later lookups, hit tests and updates go through that map, and reach
 * an item's picture and counter by their child tags. The rows are built once: later changes in
 * stock appear only when AnimateItemQuantity is called, and unlocking only through RevealItem.
 */
#include "BoardScene/InfoNodePseudoBackpack.h"

#include "BoardScene/SidePanelParts.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/KVCounter.h"

#include "math/Rect.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Items are about half of a 100-point icon: the pack's 64-pixel icons grow to it, so that the
// quantity does not hide the picture.
constexpr float kItemSide = 52.0f;
constexpr float kCounterScale = 0.75f;
constexpr float kItemGap = 13.0f;
// Out of 255, for the black shape shown in place of a locked item's picture.
constexpr std::uint8_t kSilhouetteOpacity = 70;
constexpr float kMarkShare = 0.5f;

// The castle's mark is drawn larger than an item: it keeps to the item's top-left corner, at
// most half the item's height and clear of the stock counter below (hidden or not: a revealed
// item shows it), which must stay readable.
float shortfallMarkScale(const engine::Sprite* mark, engine::Node* item)
{
    const float height = mark->getContentSize().height;
    if (height <= 0.0f)
        return 1.0f;
    // For an item 52 high the limit is 26. If the counter's top is at 30, just 22 remain above it,
    // so a mark 64 high is scaled to 22/64, about 0.34.
    float side = item->getContentSize().height * kMarkShare;
    const engine::Node* counter = item->getChildByTag(VillageInventoryInfoNode::PseudoBackpack::kCounterTag);
    if (counter != nullptr)
        side = std::min(side, item->getContentSize().height - counter->getBoundingBox().getMaxY());
    // A counter as tall as the item leaves no room; the floor of 0 keeps the scale from turning
    // negative and flipping the mark.
    return std::max(side, 0.0f) / height;
}

// A resource without an active piece counts as kind 0. It can therefore be gathered for that
// board, but init skips it when building the items.
int boardKindOf(const Config* config, const ResourceDefinition* resource)
{
    const PuzzleDefinition* active = config->GetPuzzleDefinition(resource->GetActivePuzzleId());
    return active != nullptr ? active->GetBoardMode() : 0;
}

} // namespace

VillageInventoryInfoNode::PseudoBackpack* VillageInventoryInfoNode::PseudoBackpack::create(VillageDefinition* village,
                                                                                         int boardKind)
{
    auto* backpack = new PseudoBackpack();
    if (!backpack->init(village, boardKind))
    {
        delete backpack;
        return nullptr;
    }
    backpack->autorelease();
    return backpack;
}

bool VillageInventoryInfoNode::PseudoBackpack::init(VillageDefinition* village, int boardKind)
{
    if (!engine::Node::init())
        return false;
    mpVillage = village;
    miBoardKind = boardKind;
    const Config* config = Config::GetInstance();
    // Without a config or village the node is valid but empty, so create still returns it.
    if (config == nullptr || village == nullptr)
        return true;

    std::vector<ResourceDefinition*> resources;
    // Several pieces can yield the same resource, and the stock may list it again, so duplicates
    // are dropped here to give each resource one item.
    auto addResource = [&resources](ResourceDefinition* resource) {
        if (resource != nullptr && std::find(resources.begin(), resources.end(), resource) == resources.end())
            resources.push_back(resource);
    };
    if (const GameRuleset* ruleset = village->GetGameRuleset())
        for (const auto& [id, piece] : ruleset->GetPuzzleDefinitionsForMode(boardKind))
            if (piece != nullptr)
                addResource(config->GetResourceDefinition(piece->miResourceId));
    // Adds stocked resources that the ruleset's pieces did not bring in, provided that their
    // active piece belongs to this board.
    for (const auto& [resourceId, quantity] : village->GetResources())
        if (ResourceDefinition* resource = config->GetResourceDefinition(resourceId))
            if (boardKindOf(config, resource) == boardKind)
                addResource(resource);
    std::sort(resources.begin(), resources.end(), ResourceDefinition::CompareResources);

    const Profile* profile = Profile::GetInstance();
    engine::Node* row = nullptr;
    float rowX = 0.0f;
    float rowHeight = 0.0f;
    float width = 0.0f;
    int inRow = 0;
    // Fixes the size of the row being filled and marks that none is open. It does nothing without
    // an open row, so the call after the loop is harmless when the last row was exactly full.
    auto finishRow = [&]() {
        if (row == nullptr)
            return;
        row->setContentSize(engine::Size(rowX, rowHeight));
        row->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        row = nullptr;
    };
    for (ResourceDefinition* resource : resources)
    {
        // Tested before a row is opened, so a skipped resource can neither take a slot nor leave
        // an empty row behind.
        PuzzleDefinition* active = config->GetPuzzleDefinition(resource->GetActivePuzzleId());
        if (active == nullptr)
            continue;
        if (row == nullptr)
        {
            row = engine::Node::create();
            addChild(row, 2);
            mvRows.push_back(row);
            rowX = 0.0f;
            rowHeight = 0.0f;
            inRow = 0;
        }
        // Without a profile everything is shown as unlocked.
        const bool unlocked = profile == nullptr || profile->IsResourceUnlocked(resource->GetId());
        engine::Node* item = BuildItem(resource->GetId(), resource->msIconImage, unlocked);
        const engine::Size size = item->getContentSize();
        rowHeight = std::max(rowHeight, size.height);
        // Items take the even z-orders and their marks the odd ones just above: the third item in
        // a row is at 4 and its mark at 5.
        row->addChild(item, 2 * inRow);
        mmItems[active] = item;
        item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // BuildItem scales icons to one common height, so the row height is already settled when
        // its first item is placed.
        item->setPosition(rowX + size.width / 2.0f, rowHeight / 2.0f);
        if (profile != nullptr && profile->GetResourceShortfall(resource->GetId()) > 0)
        {
            // Added to the row and not to the item, so the item's tinting does not touch it. Its
            // top-left corner is set on the item's.
            engine::Sprite* mark = sidepanel::MakeSprite("gui_castle_icon_01.png");
            mark->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
            mark->setScale(shortfallMarkScale(mark, item));
            mark->setPosition(rowX, rowHeight / 2.0f + size.height / 2.0f);
            row->addChild(mark, 2 * inRow + 1);
        }
        ++inRow;
        rowX += size.width;
        // The item that fills a row adds no gap after it. With items 52 wide, the second starts at
        // 65 and the third at 130.
        if (inRow < kItemsPerRow)
            rowX += kItemGap;
        width = std::max(width, rowX);
        if (inRow == kItemsPerRow)
            finishRow();
    }
    finishRow();

    float height = 0.0f;
    for (engine::Node* each : mvRows)
        height += each->getContentSize().height;
    setContentSize(engine::Size(width, height));
    // Rows are stacked downwards with the first on top. Two rows 52 high make a height of 104 and
    // sit at 52 and 0.
    float top = height;
    for (engine::Node* each : mvRows)
    {
        top -= each->getContentSize().height;
        each->setPosition(0.0f, top);
    }
    return true;
}

// The item's content size is the scaled picture size, so the layout in init can use it directly. A
// 64 by 64 icon gets scale 0.8125 and becomes 52 by 52; an icon without height keeps scale 1 to
// avoid dividing by zero.
engine::Node* VillageInventoryInfoNode::PseudoBackpack::BuildItem(int resourceId, const std::string& icon,
                                                                   bool unlocked) const
{
    engine::Node* item = engine::Node::create();
    engine::Sprite* picture = sidepanel::MakeSprite(icon);
    const engine::Size iconSize = picture->getContentSize();
    const float scale = iconSize.height > 0.0f ? kItemSide / iconSize.height : 1.0f;
    picture->setScale(scale);
    const engine::Size size(iconSize.width * scale, iconSize.height * scale);
    item->setContentSize(size);
    picture->setPosition(size.width / 2.0f, size.height / 2.0f);
    item->addChild(picture, 0, kIconTag);
    const int quantity = mpVillage != nullptr ? mpVillage->GetResourceQuantity(resourceId) : 0;
    if (KVCounter* counter = KVCounter::create(quantity, KVCounter::kBackgroundPlain, 2))
    {
        counter->setScale(kCounterScale);
        counter->setPosition(size.width - counter->getContentSize().width * kCounterScale - 3.0f, 0.0f);
        item->addChild(counter, 1, kCounterTag);
        // A locked item still gets its counter, merely hidden, so RevealItem has something to
        // switch on and the mark's scale can allow for it.
        counter->setVisible(unlocked);
    }
    if (!unlocked)
    {
        picture->setColor(engine::Color3B(0, 0, 0));
        picture->setOpacity(kSilhouetteOpacity);
    }
    return item;
}

// Matches the piece itself or another one with the same resource, so different pieces of one
// resource lead to the same item. Null means no piece was given or the resource has no item.
engine::Node* VillageInventoryInfoNode::PseudoBackpack::GetItem(const PuzzleDefinition* puzzle) const
{
    if (puzzle == nullptr)
        return nullptr;
    for (const auto& [piece, item] : mmItems)
        if (piece == puzzle || piece->miResourceId == puzzle->miResourceId)
            return item;
    return nullptr;
}

PuzzleDefinition* VillageInventoryInfoNode::PseudoBackpack::FindPuzzleAtWorldPoint(const engine::Vec2& point) const
{
    for (const auto& [piece, item] : mmItems)
    {
        // The box is in the row's coordinates, so its origin is moved to world space before the
        // world point is tested.
        engine::Rect box = item->getBoundingBox();
        if (item->getParent() != nullptr)
            box.origin = item->getParent()->convertToWorldSpace(box.origin);
        if (box.containsPoint(point))
            return piece;
    }
    return nullptr;
}

// Gives the centre of the item, taken in its own coordinates. Vec2::ZERO means that no item holds
// the resource.
engine::Vec2 VillageInventoryInfoNode::PseudoBackpack::GetItemWorldPosition(std::int32_t resourceId) const
{
    for (const auto& [piece, item] : mmItems)
        if (piece->miResourceId == resourceId)
        {
            const engine::Size size = item->getContentSize();
            return item->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
        }
    return engine::Vec2::ZERO;
}

// Undoes the dark look that BuildItem gives a locked item. Calling it for an item already
// revealed, or for a piece without one, changes nothing.
void VillageInventoryInfoNode::PseudoBackpack::RevealItem(const PuzzleDefinition* puzzle)
{
    engine::Node* item = GetItem(puzzle);
    if (item == nullptr)
        return;
    if (engine::Node* picture = item->getChildByTag(kIconTag))
    {
        picture->setColor(engine::Color3B(255, 255, 255));
        picture->setOpacity(255);
    }
    if (engine::Node* counter = item->getChildByTag(kCounterTag))
        counter->setVisible(true);
}

// Reads the value held by the counter, not the village's stock. A result of 0 can also mean that
// there is no item or no counter.
int VillageInventoryInfoNode::PseudoBackpack::GetItemQuantity(const PuzzleDefinition* puzzle) const
{
    engine::Node* item = GetItem(puzzle);
    const auto* counter = item != nullptr ? dynamic_cast<KVCounter*>(item->getChildByTag(kCounterTag)) : nullptr;
    return counter != nullptr ? counter->GetValue() : 0;
}

// Changes the display only: the village's own quantity is neither read nor written here.
void VillageInventoryInfoNode::PseudoBackpack::AnimateItemQuantity(const PuzzleDefinition* puzzle, int quantity)
{
    engine::Node* item = GetItem(puzzle);
    if (auto* counter = item != nullptr ? dynamic_cast<KVCounter*>(item->getChildByTag(kCounterTag)) : nullptr)
        counter->SetValueAnimated(quantity, 1, KVCounter::kBackgroundPlain);
}
