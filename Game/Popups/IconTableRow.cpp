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
    if (!Node::init())
        return false;
    const int count = ColorDataSource::miCellsPerRow;
    for (int i = 0; i < count; ++i)
    {
        IconTableCell* cell = IconTableCell::create();
        if (cell == nullptr)
            return false;
        cell->setPosition(ColorTableRow::kLeftMargin + ColorTableCell::kSize * static_cast<float>(i), ColorTableRow::kBottomMargin);
        addChild(cell);
        mvCells.push_back(cell);
    }
    setContentSize(engine::Size(ColorTableRow::kLeftMargin + ColorTableCell::kSize * static_cast<float>(count),
                                ColorTableCell::kSize + 2 * ColorTableRow::kBottomMargin));
    return true;
}

void IconTableRow::SetCrests(const std::vector<const CrestDefinition*>& crests)
{
    for (std::size_t i = 0; i < mvCells.size(); ++i)
    {
        mvCells[i]->SetCrestDefinition(i < crests.size() ? crests[i] : nullptr);
        mvCells[i]->GetContainer()->setScale(1.0f);
        mvCells[i]->SetSelected(false);
    }
}

void IconTableRow::HideSelectionBorders()
{
    for (IconTableCell* cell : mvCells)
        cell->SetSelected(false);
}

IconTableCell* IconTableRow::CellAt(const engine::Vec2& point) const
{
    for (IconTableCell* cell : mvCells)
        if (cell->getBoundingBox().containsPoint(point))
            return cell;
    return nullptr;
}
