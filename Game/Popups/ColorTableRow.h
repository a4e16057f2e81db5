#pragma once

#include "extension/TableViewCell.h"

#include <vector>

class ColorTableCell;

// A row of colour swatches, as many as the tables lay out per row when it is made.
class ColorTableRow : public engine::extension::TableViewCell
{
public:
    static constexpr float kLeftMargin = 15.0f;
    static constexpr float kBottomMargin = 2.5f;

    static ColorTableRow* create();

    void HideSelectionBorders();
    // The cell under a point of the row's own space; null between cells or on a hidden cell.
    ColorTableCell* CellAt(const engine::Vec2& point) const;

    std::vector<ColorTableCell*> mvCells; // children of the row
    bool mbHasAddButton = false;

private:
    ColorTableRow() = default;
    bool initRow();
};
