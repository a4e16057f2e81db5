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
    if (!Node::init())
        return false;
    const int count = ColorDataSource::miCellsPerRow;
    for (int i = 0; i < count; ++i)
    {
        ColorTableCell* cell = ColorTableCell::create();
        if (cell == nullptr)
            return false;
        cell->setAnchorPoint(engine::Vec2(0, 0));
        cell->setPosition(kLeftMargin + ColorTableCell::kSize * static_cast<float>(i), kBottomMargin);
        addChild(cell);
        mvCells.push_back(cell);
    }
    setContentSize(engine::Size(kLeftMargin + ColorTableCell::kSize * static_cast<float>(count),
                                ColorTableCell::kSize + 2 * kBottomMargin));
    return true;
}

void ColorTableRow::HideSelectionBorders()
{
    for (ColorTableCell* cell : mvCells)
        cell->SetSelected(false);
}

ColorTableCell* ColorTableRow::CellAt(const engine::Vec2& point) const
{
    for (ColorTableCell* cell : mvCells)
        if (cell->isVisible() && cell->getBoundingBox().containsPoint(point))
            return cell;
    return nullptr;
}
