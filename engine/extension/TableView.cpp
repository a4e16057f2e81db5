/*
 * Keeps cell nodes only for the rows or columns that overlap the view and recycles the others.
 * updateCellPositions asks the data source for sizes and stores running start offsets, which the
 * content size and the conversions between offset and index then read. scrollViewDidScroll turns
 * the view's edges into a first and a last index, moves cells outside that range to _cellsFreed
 * and requests the missing ones. _cellsUsed and _indices describe the same cells and have to
 * change together. The touch handlers follow one pending cell until a tap, a drag, another finger
 * or a cancel ends it.
 */
#include "extension/TableView.h"

#include "base/Macros.h"
#include "events/Touch.h"
#include "extension/TableViewCell.h"
#include "extension/TableViewDataSource.h"
#include "extension/TableViewDelegate.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace engine::extension {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size)
{
    return create(dataSource, size, nullptr);
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container)
{
    auto* table = new TableView();
    table->initWithViewSize(size, container);
    table->autorelease();
    table->setDataSource(dataSource);
    // Positions come before the content size, which reads the entry after the last cell as the
    // total length.
    table->updateCellPositions();
    table->updateContentSize();
    return table;
}

TableView::~TableView() = default;

bool TableView::initWithViewSize(const Size& size, Node* container)
{
    if (!ScrollView::initWithViewSize(size, container))
        return false;
    _indices.clear();
    _vordering = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    // The qualified call registers the table itself for scroll callbacks; TableView::setDelegate
    // hides the base method and stores the user's delegate, to which scrollViewDidScroll passes
    // the event on.
    ScrollView::setDelegate(this);
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (_vordering == order)
        return;
    _vordering = order;
    // Without cells in use there is nothing to move, and later placements read the new order
    // anyway.
    if (!_cellsUsed.empty())
        reloadData();
}

void TableView::reloadData()
{
    // Makes updateContentSize see a changed direction and therefore reset the content offset.
    _oldDirection = Direction::NONE;
    for (TableViewCell* cell : _cellsUsed)
    {
        // The delegate is told before reset, while the cell still carries its index.
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellWillRecycle(this, cell);
        _cellsFreed.pushBack(cell);
        cell->reset();
        if (cell->getParent() == _container)
            _container->removeChild(cell, true);
    }
    // Both are cleared after the loop, which walks _cellsUsed and so must not erase from it.
    _indices.clear();
    _cellsUsed.clear();
    updateCellPositions();
    updateContentSize();
    if (_dataSource && _dataSource->tableCellCount(this) > 0)
        scrollViewDidScroll(this);
}

TableViewCell* TableView::dequeueCell()
{
    if (_cellsFreed.empty())
        return nullptr;
    TableViewCell* cell = _cellsFreed.at(0);
    // This reference keeps the cell alive across the erase, and autorelease gives it back later. A
    // caller has to retain the cell or add it to a node before then to keep it.
    cell->retain();
    _cellsFreed.erase(0);
    cell->autorelease();
    return cell;
}

TableViewCell* TableView::cellAtIndex(std::ptrdiff_t idx)
{
    // The set settles a miss without walking the used cells.
    if (_indices.count(idx) == 0)
        return nullptr;
    for (TableViewCell* cell : _cellsUsed)
    {
        if (cell->getIdx() == idx)
            return cell;
    }
    return nullptr;
}

// Replaces the cell shown for idx, if there is one, with what the data source returns now. An
// index of -1, or one at or past the count, is ignored.
void TableView::updateCellAtIndex(std::ptrdiff_t idx)
{
    if (idx == -1 || !_dataSource)
        return;
    const std::ptrdiff_t count = _dataSource->tableCellCount(this);
    if (count == 0 || idx >= count)
        return;
    // The old cell joins the free list before the data source is asked, so dequeueCell can hand
    // this same cell back for refilling.
    if (TableViewCell* old = cellAtIndex(idx))
        moveCellOutOfSight(old);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (cell == nullptr)
    {
        // A data source without a cell is a defect of the caller; say which one before stopping.
        int status = 0;
        // The data source has virtual methods, so typeid on the dereferenced pointer names its
        // concrete class. The demangled text is heap memory to be freed; on failure it is null,
        // which free accepts, and the raw name is printed.
        char* type = abi::__cxa_demangle(typeid(*_dataSource).name(), nullptr, nullptr, &status);
        std::fprintf(stderr, "TableView::updateCellAtIndex: data source %s (%p) returned no cell for index %td\n",
                     status == 0 && type != nullptr ? type : typeid(*_dataSource).name(),
                     static_cast<void*>(_dataSource), idx);
        std::free(type);
    }
    ENGINE_ASSERT(cell != nullptr && "tableCellAtIndex must return a cell");
    // The index must be set first, because addCellIfNecessary records getIdx() in _indices.
    setIndexForCell(idx, cell);
    addCellIfNecessary(cell);
}

// Stores count + 1 entries: the start of each cell and, last, the total length. Heights of 40 and
// 60 give 0, 40, 100, so cell i spans entries i to i + 1. An empty table keeps a single entry.
void TableView::updateCellPositions()
{
    const std::ptrdiff_t count = _dataSource ? _dataSource->tableCellCount(this) : 0;
    _cellsPositions.resize(static_cast<std::size_t>(std::max<std::ptrdiff_t>(count, 0)) + 1, 0.0f);
    if (count <= 0)
        return;
    float position = 0.0f;
    for (std::ptrdiff_t i = 0; i < count; ++i)
    {
        _cellsPositions[static_cast<std::size_t>(i)] = position;
        const Size size = _dataSource->tableCellSizeAtIndex(this, i);
        position += _direction == Direction::HORIZONTAL ? size.width : size.height;
    }
    _cellsPositions[static_cast<std::size_t>(count)] = position;
}

void TableView::updateContentSize()
{
    Size size(0, 0);
    const std::ptrdiff_t count = _dataSource ? _dataSource->tableCellCount(this) : 0;
    if (count > 0)
    {
        const float length = _cellsPositions[static_cast<std::size_t>(count)];
        size = _direction == Direction::HORIZONTAL ? Size(length, _viewSize.height) : Size(_viewSize.width, length);
    }
    setContentSize(size);

    // The offset is reset only when the direction differs from the last call. _oldDirection starts
    // as NONE, so the first call on a vertical or horizontal table resets it.
    if (_oldDirection != _direction)
    {
        if (_direction == Direction::HORIZONTAL)
            setContentOffset(Vec2(0.0f, 0.0f));
        else
            setContentOffset(Vec2(0.0f, minContainerOffset().y));
        _oldDirection = _direction;
    }
}

// Gives the lower left corner of a cell in the container; idx must be below the cell count.
// TOP_DOWN mirrors y: heights of 40 and 60 in a container 100 high put cell 0 at 100 - 0 - 40 = 60
// and cell 1 at 100 - 40 - 60 = 0, while BOTTOM_UP gives 0 and 40.
Vec2 TableView::offsetFromIndex(std::ptrdiff_t idx)
{
    const float start = _cellsPositions[static_cast<std::size_t>(idx)];
    Vec2 offset = _direction == Direction::HORIZONTAL ? Vec2(start, 0.0f) : Vec2(0.0f, start);
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y = _container->getContentSize().height - offset.y - _dataSource->tableCellSizeAtIndex(this, idx).height;
    return offset;
}

// Binary search for the span that holds value. A value before the first cell gives 0, one past the
// last gives -1. On a shared edge the span probed first wins: with entries 0, 40, 80, 120 the
// value 80 gives 1, not 2.
std::ptrdiff_t TableView::searchIndex(float value, std::ptrdiff_t count) const
{
    if (count <= 0)
        return 0;
    std::ptrdiff_t low = 0;
    std::ptrdiff_t high = count - 1;
    while (high >= low)
    {
        const std::ptrdiff_t middle = low + (high - low) / 2;
        const float start = _cellsPositions[static_cast<std::size_t>(middle)];
        const float end = _cellsPositions[static_cast<std::size_t>(middle + 1)];
        if (value >= start && value <= end)
            return middle;
        if (value < start)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return low == 0 ? 0 : -1;
}

// Finds the cell at a container point, or -1 past the last cell. TOP_DOWN flips y first: in a
// container 100 high, y = 70 becomes 30 and falls in a first cell 40 high.
std::ptrdiff_t TableView::indexFromOffset(Vec2 offset)
{
    const std::ptrdiff_t count = _dataSource ? _dataSource->tableCellCount(this) : 0;
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y = _container->getContentSize().height - offset.y;
    std::ptrdiff_t index = searchIndex(_direction == Direction::HORIZONTAL ? offset.x : offset.y, count);
    if (index != -1)
    {
        index = std::max<std::ptrdiff_t>(0, index);
        // searchIndex answers 0 for an empty table, which becomes -1 here.
        if (index >= count)
            index = -1;
    }
    return index;
}

void TableView::setIndexForCell(std::ptrdiff_t idx, TableViewCell* cell)
{
    cell->setAnchorPoint(Vec2(0.0f, 0.0f));
    cell->setPosition(offsetFromIndex(idx));
    cell->setIdx(idx);
}

void TableView::addCellIfNecessary(TableViewCell* cell)
{
    if (cell->getParent() != _container)
        _container->addChild(cell);
    _cellsUsed.pushBack(cell);
    _indices.insert(cell->getIdx());
    // Appending can break the ascending order that the trimming in scrollViewDidScroll relies on,
    // so a sort is due.
    _isUsedCellsDirty = true;
}

// The order of steps matters: the delegate and _indices need the index that reset sets to -1, and
// joining _cellsFreed before leaving _cellsUsed keeps the cell in one of the lists throughout.
void TableView::moveCellOutOfSight(TableViewCell* cell)
{
    if (_tableViewDelegate)
        _tableViewDelegate->tableCellWillRecycle(this, cell);
    _cellsFreed.pushBack(cell);
    _cellsUsed.eraseObject(cell);
    _isUsedCellsDirty = true;
    _indices.erase(cell->getIdx());
    cell->reset();
    if (cell->getParent() == _container)
        _container->removeChild(cell, true);
}

void TableView::scrollViewDidScroll(ScrollView*)
{
    const std::ptrdiff_t count = _dataSource ? _dataSource->tableCellCount(this) : 0;
    if (count == 0)
        return;

    // Ascending indices let the loops below trim from the front and the back and stop at the first
    // cell within range.
    if (_isUsedCellsDirty)
    {
        _isUsedCellsDirty = false;
        std::stable_sort(_cellsUsed.begin(), _cellsUsed.end(),
                         [](TableViewCell* a, TableViewCell* b) { return a->getIdx() < b->getIdx(); });
    }

    if (_tableViewDelegate)
        _tableViewDelegate->scrollViewDidScroll(this);

    // The view size is converted to container units: at scale 2 a view 300 high covers 150.
    const float viewHeight = _viewSize.height / _container->getScaleY();
    const float viewWidth = _viewSize.width / _container->getScaleX();
    const Vec2 contentOffset = getContentOffset();
    Vec2 offset(-contentOffset.x, -contentOffset.y);
    const std::ptrdiff_t maxIdx = std::max<std::ptrdiff_t>(count - 1, 0);

    // TOP_DOWN counts from the top, so the first index is looked up at the view's upper edge and
    // the last at its lower one. With heights 40 and 60, a view 50 high and offset.y at 50, the
    // edges 100 and 50 flip to 0 and 50 and select cells 0 to 1.
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y += viewHeight;
    std::ptrdiff_t startIdx = indexFromOffset(offset);
    if (startIdx == -1)
        startIdx = count - 1;

    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y -= viewHeight;
    else
        offset.y += viewHeight;
    offset.x += viewWidth;
    std::ptrdiff_t endIdx = indexFromOffset(offset);
    // Content shorter than the view leads here, and the last cell closes the range.
    if (endIdx == -1)
        endIdx = count - 1;

    while (!_cellsUsed.empty() && _cellsUsed.front()->getIdx() < startIdx)
        moveCellOutOfSight(_cellsUsed.front());
    while (!_cellsUsed.empty())
    {
        const std::ptrdiff_t idx = _cellsUsed.back()->getIdx();
        if (idx <= maxIdx && idx > endIdx)
            moveCellOutOfSight(_cellsUsed.back());
        else
            break;
    }

    // Indices already in _indices keep their cells, so the data source is asked only for the gaps.
    for (std::ptrdiff_t i = startIdx; i <= endIdx; ++i)
    {
        if (_indices.count(i) == 0)
            updateCellAtIndex(i);
    }
}

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    if (!isVisible())
        return false;
    const bool claimed = ScrollView::onTouchBegan(touch, event);

    // Only a single finger can pick a cell. Any other count drops the pending one, so a gesture
    // with two fingers does not end as a tap.
    if (_touches.size() == 1)
    {
        const std::ptrdiff_t idx = indexFromOffset(_container->convertTouchToNodeSpace(touch));
        _touchedCell = idx == -1 ? nullptr : cellAtIndex(idx);
        if (_touchedCell && _tableViewDelegate)
            _tableViewDelegate->tableCellHighlight(this, _touchedCell, _touchedCell->convertTouchToNodeSpace(touch));
    }
    else if (_touchedCell)
    {
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellUnhighlight(this, _touchedCell, _touchedCell->convertTouchToNodeSpace(touch));
        _touchedCell = nullptr;
    }
    return claimed;
}

void TableView::onTouchMoved(Touch* touch, Event* event)
{
    ScrollView::onTouchMoved(touch, event);
    // Once the touch counts as a drag the cell is given up, and lifting the finger no longer
    // reports a tap.
    if (_touchedCell && isTouchMoved())
    {
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellUnhighlight(this, _touchedCell, _touchedCell->convertTouchToNodeSpace(touch));
        _touchedCell = nullptr;
    }
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    if (!isVisible())
        return;
    if (_touchedCell)
    {
        // The box is in the parent's space and the touch location in world space, so the origin is
        // converted before they are compared.
        Rect box = getBoundingBox();
        if (_parent)
            box.origin = _parent->convertToWorldSpace(box.origin);
        if (box.containsPoint(touch->getLocation()) && _tableViewDelegate)
        {
            const Vec2 point = _touchedCell->convertTouchToNodeSpace(touch);
            _tableViewDelegate->tableCellUnhighlight(this, _touchedCell, point);
            _tableViewDelegate->tableCellTouched(this, _touchedCell, point);
        }
        _touchedCell = nullptr;
    }
    if (_tableViewDelegate)
        _tableViewDelegate->tableTouchEnded();
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    ScrollView::onTouchCancelled(touch, event);
    if (_touchedCell)
    {
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellUnhighlight(this, _touchedCell, _touchedCell->convertTouchToNodeSpace(touch));
        _touchedCell = nullptr;
    }
}

} // namespace engine::extension
