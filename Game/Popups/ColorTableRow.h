#pragma once

#include "Popups/CellRow.h"

// A row of colour swatches, as many as the tables lay out per row when it is made.
class ColorTableRow : public CellRow<ColorTableCell>
{
public:
    static ColorTableRow* create();

    bool mbHasAddButton = false;

private:
    ColorTableRow() = default;
    bool initRow();
};
