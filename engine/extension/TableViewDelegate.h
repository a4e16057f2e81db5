#pragma once

#include "extension/ScrollViewDelegate.h"
#include "math/Vec2.h"

namespace engine::extension {

class TableView;
class TableViewCell;

// Hears taps, highlights and recycling; points are in the cell's own space.
class TableViewDelegate : public ScrollViewDelegate
{
public:
    virtual void tableCellTouched(TableView*, TableViewCell*, const Vec2&) {}
    virtual void tableCellHighlight(TableView*, TableViewCell*, const Vec2&) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*, const Vec2&) {}
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
    // At the end of every touch that reaches the table's ended handling, after any tap.
    virtual void tableTouchEnded() {}
};

} // namespace engine::extension
