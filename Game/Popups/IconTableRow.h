#pragma once

#include "extension/TableViewCell.h"

#include <vector>

class IconTableCell;
struct CrestDefinition;

// A row of crests, laid out like a colour row.
class IconTableRow : public engine::extension::TableViewCell
{
public:
    static IconTableRow* create();

    // Each cell takes the crest at its position or none, unpressed and without border.
    void SetCrests(const std::vector<const CrestDefinition*>& crests);
    void HideSelectionBorders();
    IconTableCell* CellAt(const engine::Vec2& point) const;

    std::vector<IconTableCell*> mvCells; // children of the row

private:
    IconTableRow() = default;
    bool initRow();
};
