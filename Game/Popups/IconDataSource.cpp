/*
 * Feeds a table view with rows of crests. The constructor collects and sorts pointers to Config's
 * crests; the table then asks for the row count and for single rows, which are cut from that list
 * by the cells-per-row number shared with the colour table. Selection is not kept in the rows but
 * reapplied from mpSelectedCrest whenever a row is filled.
 */
#include "Popups/IconDataSource.h"

#include "Popups/ColorDataSource.h"
#include "Popups/ColorTableCell.h"
#include "Popups/ColorTableRow.h"
#include "Popups/IconTableCell.h"
#include "Popups/IconTableRow.h"

#include "Config/Config.h"
#include "Config/CrestDefinition.h"

#include "extension/TableView.h"

#include <algorithm>

IconDataSource::IconDataSource()
{
    if (const Config* config = Config::GetInstance())
        for (const auto& entry : config->GetCrestDefinitions())
            mvCrests.push_back(&entry.second);
    // Crests with the same miValue1 keep the config's order.
    std::stable_sort(mvCrests.begin(), mvCrests.end(),
                     [](const CrestDefinition* a, const CrestDefinition* b) { return a->miValue1 < b->miValue1; });
}

engine::Size IconDataSource::tableCellSize(engine::extension::TableView*)
{
    if (!mbCellSizeKnown)
    {
        mCellSize = ColorTableRow::RowSize();
        mbCellSizeKnown = true;
    }
    return mCellSize;
}

std::ptrdiff_t IconDataSource::tableCellCount(engine::extension::TableView*)
{
    // At least 1, so the division below cannot be by zero.
    const std::ptrdiff_t perRow = std::max(1, ColorDataSource::miCellsPerRow);
    // Rounds up: 10 crests at 4 per row make (10 + 3) / 4 = 3 rows, and no crests make 0.
    return (static_cast<std::ptrdiff_t>(mvCrests.size()) + perRow - 1) / perRow;
}

engine::extension::TableViewCell* IconDataSource::tableCellAtIndex(engine::extension::TableView* table, std::ptrdiff_t index)
{
    const std::ptrdiff_t perRow = std::max(1, ColorDataSource::miCellsPerRow);
    const auto count = static_cast<std::ptrdiff_t>(mvCrests.size());
    // Both ends are clamped to the list. With 10 crests at 4 per row, row 2 covers 8 to 10 and so
    // holds two crests; an index past the end gives an empty row.
    const std::ptrdiff_t first = std::min(count, index * perRow);
    const std::ptrdiff_t end = std::min(count, first + perRow);
    auto* row = dynamic_cast<IconTableRow*>(table != nullptr ? table->dequeueCell() : nullptr);
    if (row == nullptr)
        row = IconTableRow::create();
    if (row == nullptr)
        return engine::extension::TableViewCell::create();
    row->setIdx(index);
    row->SetCrests(std::vector<const CrestDefinition*>(mvCrests.begin() + first, mvCrests.begin() + end));
    // Must follow SetCrests, which clears the borders of a reused row. The match goes by image
    // name, not by pointer.
    if (mpSelectedCrest != nullptr)
        for (IconTableCell* cell : row->mvCells)
            if (cell->GetCrest() != nullptr && cell->GetCrest()->msImageName == mpSelectedCrest->msImageName)
                cell->SetSelected(true);
    return row;
}
