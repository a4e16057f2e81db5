/*
 * Builds a swatch row in two steps and hands back an autoreleased row, or null when allocation or
 * cell creation fails.
 */
#include "Popups/ColorTableRow.h"

#include "Popups/ColorDataSource.h"
#include "Popups/ColorTableCell.h"

#include <new>

ColorTableRow* ColorTableRow::create()
{
    auto* row = new (std::nothrow) ColorTableRow();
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

bool ColorTableRow::initRow()
{
    return initCells(true);
}
