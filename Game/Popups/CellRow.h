#pragma once

#include "Popups/ColorDataSource.h"
#include "Popups/ColorTableCell.h"

#include "extension/TableViewCell.h"

#include <vector>

// A table row of equal square cells side by side, as many as the colour tables lay out per
// row when it is made: the colour swatches and the crests share it.
template <typename Cell>
class CellRow : public engine::extension::TableViewCell
{
public:
    static constexpr float kLeftMargin = 15.0f;
    static constexpr float kBottomMargin = 2.5f;

    // The size every such row takes.
    static engine::Size RowSize()
    {
        return engine::Size(kLeftMargin + ColorTableCell::kSize * static_cast<float>(ColorDataSource::miCellsPerRow),
                            ColorTableCell::kSize + 2 * kBottomMargin);
    }

    void HideSelectionBorders()
    {
        for (Cell* cell : mvCells)
            cell->SetSelected(false);
    }

    // The cell under a point of the row's own space; null between cells or on a hidden cell.
    Cell* CellAt(const engine::Vec2& point) const
    {
        for (Cell* cell : mvCells)
            if (cell->isVisible() && cell->getBoundingBox().containsPoint(point))
                return cell;
        return nullptr;
    }

    std::vector<Cell*> mvCells; // children of the row

protected:
    // `cornerAnchored`: the cells are placed by their lower left corner, else by their own anchor.
    bool initCells(bool cornerAnchored)
    {
        if (!Node::init())
            return false;
        for (int i = 0; i < ColorDataSource::miCellsPerRow; ++i)
        {
            Cell* cell = Cell::create();
            if (cell == nullptr)
                return false;
            if (cornerAnchored)
                cell->setAnchorPoint(engine::Vec2(0, 0));
            cell->setPosition(kLeftMargin + ColorTableCell::kSize * static_cast<float>(i), kBottomMargin);
            addChild(cell);
            mvCells.push_back(cell);
        }
        setContentSize(RowSize());
        return true;
    }
};
