#pragma once

#include "Popups/CellRow.h"
#include "Popups/IconTableCell.h"

#include <vector>

struct CrestDefinition;

// A row of crests, laid out like a colour row.
class IconTableRow : public CellRow<IconTableCell>
{
public:
    static IconTableRow* create();
    // Each cell takes the crest at its position or none, unpressed and without border.
    void SetCrests(const std::vector<const CrestDefinition*>& crests);

private:
    IconTableRow() = default;
    bool initRow();
};
