/*
 * Maps a flat list of shop items onto table rows and keeps track of the highlighted card. Row idx
 * shows the items from idx * perRow on, where perRow depends on the mode. The setters copy a list
 * and switch the mode through Refilled; the table has to be reloaded by the caller afterwards. The
 * highlight is kept both as an item index, which survives scrolling, and as a pointer to the card
 * now showing it, which the destruction callbacks clear.
 */
#include "Shop/ShopDataSource.h"

#include "Shop/ShopTableRow.h"

#include "extension/TableView.h"

#include <algorithm>

namespace {

constexpr int kResourceMode = 4;
constexpr int kCastleMode = 5;

// Cuts out one row's items and never reads past the end: of 7 items, from 6 with count 4 gives one
// item, and from 8 gives none.
template <typename Item>
std::vector<Item*> slice(const std::vector<Item*>& items, std::size_t from, std::size_t count)
{
    if (from >= items.size())
        return {};
    const std::size_t to = std::min(items.size(), from + count);
    return std::vector<Item*>(items.begin() + static_cast<std::ptrdiff_t>(from),
                              items.begin() + static_cast<std::ptrdiff_t>(to));
}

} // namespace

engine::Size ShopDataSource::tableCellSizeAtIndex(engine::extension::TableView*, std::ptrdiff_t idx)
{
    return ShopTableRow::GetRowSize(meMode, static_cast<long>(idx));
}

std::size_t ShopDataSource::GetItemCount() const
{
    switch (meMode)
    {
    case 0: return 0;
    case kResourceMode: return mvResources.size();
    case kCastleMode: return mvCastleItems.size();
    default: return mvEntities.size();
    }
}

std::ptrdiff_t ShopDataSource::tableCellCount(engine::extension::TableView*)
{
    const auto perRow = static_cast<std::size_t>(ShopTableRow::getMaxCellsCount(meMode));
    // Rounds up so that a partly filled last row counts: 7 items at 3 per row give 9 / 3 = 3 rows,
    // and no items give 2 / 3 = 0. It needs perRow to be at least 1.
    return static_cast<std::ptrdiff_t>((GetItemCount() + perRow - 1) / perRow);
}

engine::extension::TableViewCell* ShopDataSource::tableCellAtIndex(engine::extension::TableView* table,
                                                                  std::ptrdiff_t idx)
{
    if (meMode == 0)
        return nullptr;
    // Null when the table has no spare row or it is of another class; then a new row is made.
    auto* row = table != nullptr ? dynamic_cast<ShopTableRow*>(table->dequeueCell()) : nullptr;
    if (row != nullptr)
        row->setIdx(idx);
    else
        row = ShopTableRow::create(static_cast<long>(idx), mpVillageDefinition, mpLand, this);
    if (row == nullptr)
        return nullptr;
    // Earlier rows are drawn over later ones.
    row->setLocalZOrder(static_cast<int>(-idx));
    const int perRow = ShopTableRow::getMaxCellsCount(meMode);
    const std::size_t first = static_cast<std::size_t>(idx) * static_cast<std::size_t>(perRow);
    if (meMode == kCastleMode)
        row->SetCastleData(slice(mvCastleItems, first, static_cast<std::size_t>(perRow)));
    else if (meMode == kResourceMode)
    {
        row->SetResourceData(slice(mvResources, first, static_cast<std::size_t>(perRow)));
        row->SetTouchEnabled(true);
    }
    else
        row->setEntityData(slice(mvEntities, first, static_cast<std::size_t>(perRow)));
    // Row 0 is taller than the others: a recycled row takes the height of its new place.
    row->setContentSize(ShopTableRow::GetRowSize(meMode, static_cast<long>(idx)));

    const std::int64_t start = static_cast<std::int64_t>(first);
    // With 3 per row, row 2 starts at item 6, so a highlighted item 7 is its column 1.
    if (miHighlightedIndex != -1 && miHighlightedIndex >= start && miHighlightedIndex < start + perRow)
    {
        const auto column = static_cast<std::size_t>(miHighlightedIndex - start);
        engine::Node* cell = column < row->GetCells().size() ? row->GetCells()[column] : nullptr;
        if (cell != nullptr)
        {
            ShopTableRow::SetCellHighlighted(cell, true);
            // The comparison keeps a card that is already highlighted from being switched off
            // again.
            if (mpHighlightedCell != nullptr && mpHighlightedCell != cell)
                ShopTableRow::SetCellHighlighted(mpHighlightedCell, false);
            mpHighlightedCell = cell;
        }
    }
    return row;
}

// Keeps the pointer from outliving its card; the index stays, so the highlight returns when the
// item's row is filled again.
void ShopDataSource::OnTableCellRemoved(engine::Node* cell)
{
    if (mpHighlightedCell == cell)
        mpHighlightedCell = nullptr;
}

void ShopDataSource::OnTableCellDestroyed(TableCell* cell)
{
    OnTableCellRemoved(cell);
}

void ShopDataSource::OnEntityTableCellDestroyed(EntityTableCell* cell)
{
    OnTableCellRemoved(cell);
}

void ShopDataSource::SetHighlighted(long index, engine::Node* cell)
{
    // Stored even when no visible card is given: tableCellAtIndex applies it once the row appears.
    if (index != miHighlightedIndex)
        miHighlightedIndex = index;
    if (cell == nullptr || !cell->isVisible())
        return;
    ShopTableRow::SetCellHighlighted(cell, true);
    if (mpHighlightedCell != nullptr && mpHighlightedCell != cell)
        ShopTableRow::SetCellHighlighted(mpHighlightedCell, false);
    mpHighlightedCell = cell;
}

// Each refill starts with the first item highlighted. The old card is only forgotten, since it
// belongs to rows of the former list.
void ShopDataSource::Refilled(int mode)
{
    meMode = mode;
    miHighlightedIndex = 0;
    mpHighlightedCell = nullptr;
}

void ShopDataSource::SetEntities(int mode, const std::vector<EntityDefinition*>& entities)
{
    mvEntities = entities;
    Refilled(mode);
}

void ShopDataSource::SetResources(const std::vector<ResourceDefinition*>& resources)
{
    mvResources = resources;
    Refilled(kResourceMode);
}

void ShopDataSource::SetCastleItems(const std::vector<CastleEntityDefinition*>& castleItems)
{
    mvCastleItems = castleItems;
    Refilled(kCastleMode);
}
