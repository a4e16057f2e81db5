#pragma once

#include "base/Vector.h"
#include "extension/ScrollView.h"
#include "extension/ScrollViewDelegate.h"

#include <cstddef>
#include <set>
#include <vector>

namespace engine::extension {

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

// A scroll view over a long list that creates only the visible cells, recycles those that
// leave the view and hands them back through dequeueCell. Data source and delegate are not
// retained.
class TableView : public ScrollView, public ScrollViewDelegate
{
public:
    enum class VerticalFillOrder : int
    {
        TOP_DOWN = 0,
        BOTTOM_UP = 1,
    };

    // Always answers a table; creating it already asks for the visible cells.
    static TableView* create(TableViewDataSource* dataSource, const Size& size);
    static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container);

    ~TableView() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView*) override {}

    bool initWithViewSize(const Size& size, Node* container) override;

    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _vordering; }
    // Scrolls back to the start.
    void reloadData();
    // The oldest recycled cell, autoreleased; null when none.
    TableViewCell* dequeueCell();
    TableViewCell* cellAtIndex(std::ptrdiff_t idx);
    void updateCellAtIndex(std::ptrdiff_t idx);

    TableViewDataSource* getDataSource() const { return _dataSource; }
    void setDataSource(TableViewDataSource* dataSource) { _dataSource = dataSource; }
    TableViewDelegate* getDelegate() const { return _tableViewDelegate; }
    void setDelegate(TableViewDelegate* delegate) { _tableViewDelegate = delegate; }

    // Cells in the container, in no particular order.
    const Vector<TableViewCell*>& getCellsUsed() const { return _cellsUsed; }

protected:
    TableView() = default;

    void updateCellPositions();
    void updateContentSize();
    Vec2 offsetFromIndex(std::ptrdiff_t idx);
    std::ptrdiff_t indexFromOffset(Vec2 offset);
    std::ptrdiff_t searchIndex(float value, std::ptrdiff_t count) const;
    void setIndexForCell(std::ptrdiff_t idx, TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    void moveCellOutOfSight(TableViewCell* cell);

    TableViewCell* _touchedCell = nullptr; // not owned
    VerticalFillOrder _vordering = VerticalFillOrder::BOTTOM_UP;
    std::set<std::ptrdiff_t> _indices;
    std::vector<float> _cellsPositions;
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    TableViewDataSource* _dataSource = nullptr;       // not owned
    TableViewDelegate* _tableViewDelegate = nullptr;  // not owned
    Direction _oldDirection = Direction::NONE;
    bool _isUsedCellsDirty = false;
};

} // namespace engine::extension
