/*
 * Holds one table row of crest cells and refills them when the table reuses the row.
 */
#include "Popups/IconTableRow.h"

#include "Popups/ColorDataSource.h"
#include "Popups/ColorTableCell.h"
#include "Popups/ColorTableRow.h"
#include "Popups/IconTableCell.h"

#include <new>

IconTableRow* IconTableRow::create()
{
    auto* row = new (std::nothrow) IconTableRow();
    if (row == nullptr)
        return nullptr;
    if (!row->initRow())
    {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool IconTableRow::initRow()
{
    return initCells(false);
}

void IconTableRow::SetCrests(const std::vector<const CrestDefinition*>& crests)
{
    // Runs over the cells, not the crests: two crests in a row of four leave the last two cells
    // empty, and crests beyond the cell count are ignored.
    for (std::size_t i = 0; i < mvCells.size(); ++i)
    {
        mvCells[i]->SetCrestDefinition(i < crests.size() ? crests[i] : nullptr);
        mvCells[i]->GetContainer()->setScale(1.0f);
        mvCells[i]->SetSelected(false);
    }
}
