#pragma once

#include "math/Size.h"

#include <cstddef>

namespace engine::extension {

class TableView;
class TableViewCell;

// Tells a table how many cells it has, how large each is and which node shows an index.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;

    virtual Size tableCellSizeAtIndex(TableView* table, std::ptrdiff_t) { return tableCellSize(table); }
    virtual Size tableCellSize(TableView*) { return Size(0, 0); }
    // Never null: typically a dequeued cell, refilled, or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, std::ptrdiff_t idx) = 0;
    virtual std::ptrdiff_t tableCellCount(TableView* table) = 0;
};

} // namespace engine::extension
