/*
 * Checks which cells a table keeps for its offset, how it reuses them and which delegate calls a
 * touch causes. Rows plays the data source and Recorder the delegate, and both keep what the table
 * asked or told them for the tests to compare. A reload or a new offset makes the table work out
 * the visible range, free the cells that left it and ask the data source for those that came in;
 * that one tries dequeueCell before it creates a cell. A separate suite covers a data source that
 * returns no cell.
 */
#include "extension/TableView.h"

#include "ExtensionStage.h"
#include "extension/TableViewCell.h"
#include "extension/TableViewDataSource.h"
#include "extension/TableViewDelegate.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::Size;
using engine::Vec2;
using engine::extension::TableView;
using engine::extension::TableViewCell;
using FillOrder = TableView::VerticalFillOrder;

namespace {

// Cells of one height; records every size query and every new cell.
struct Rows : engine::extension::TableViewDataSource
{
    Size tableCellSizeAtIndex(TableView*, std::ptrdiff_t) override
    {
        ++sizeQueries;
        return Size(100, height);
    }
    // Follows the order the table expects: a free cell first, a new one only when there is none.
    // So created equals the greatest number of cells needed so far, not the number of rows shown.
    TableViewCell* tableCellAtIndex(TableView* table, std::ptrdiff_t) override
    {
        TableViewCell* cell = table->dequeueCell();
        if (!cell)
        {
            cell = TableViewCell::create();
            ++created;
        }
        return cell;
    }
    std::ptrdiff_t tableCellCount(TableView*) override { return count; }

    std::ptrdiff_t count = 10;
    float height = 50;
    int sizeQueries = 0;
    int created = 0;
};

struct Recorder : engine::extension::TableViewDelegate
{
    void tableCellTouched(TableView*, TableViewCell* cell, const Vec2&) override { add("touched", cell); }
    void tableCellHighlight(TableView*, TableViewCell* cell, const Vec2&) override { add("highlight", cell); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell, const Vec2&) override { add("unhighlight", cell); }
    // Kept apart from the log, so that recycling can't disturb the exact call sequences the touch
    // tests compare.
    void tableCellWillRecycle(TableView*, TableViewCell* cell) override { recycled.push_back(cell); }
    void tableTouchEnded() override { log.push_back("ended"); }
    // Reads the index at the time of the call, since a cell's index changes when it is freed or
    // reused.
    void add(const std::string& what, TableViewCell* cell) { log.push_back(what + std::to_string(cell->getIdx())); }

    std::vector<std::string> log;
    std::vector<TableViewCell*> recycled;
};

// Indices of the cells in use, ascending, with their y positions.
std::vector<std::ptrdiff_t> usedIndices(const TableView* table)
{
    std::vector<std::ptrdiff_t> indices;
    for (TableViewCell* cell : table->getCellsUsed())
        indices.push_back(cell->getIdx());
    // Sorted so that the expectations don't depend on the order in which the table holds its
    // cells.
    std::sort(indices.begin(), indices.end());
    return indices;
}

float cellY(TableView* table, std::ptrdiff_t idx)
{
    // Only for cells in use: cellAtIndex gives null for an index that is out of sight.
    return table->cellAtIndex(idx)->getPositionY();
}

class TableViewTest : public ExtensionStage
{
protected:
    // A 100 x 120 table at (20, 20), index 0 at the top.
    TableView* makeTable(FillOrder order = FillOrder::TOP_DOWN)
    {
        TableView* table = TableView::create(&rows, Size(100, 120));
        table->setDelegate(&recorder);
        table->setVerticalFillOrder(order);
        table->reloadData();
        table->setPosition(Vec2(20, 20));
        _scene->addChild(table);
        // Setting up may already have recycled cells, so the list starts empty and a test counts
        // only its own.
        recorder.recycled.clear();
        return table;
    }

    // Members and not locals of makeTable, since the table is given the addresses of both and uses
    // them after the function returns.
    Rows rows;
    Recorder recorder;
};

TEST_F(TableViewTest, TopDownStartsAtTheTopWithTheFirstCells)
{
    TableView* table = makeTable();
    EXPECT_FLOAT_EQ(500.0f, table->getContainer()->getContentSize().height);
    // Ten cells make 500 points, and 120 - 500 = -380 puts their top at the view's top.
    EXPECT_TRUE(table->getContentOffset().equals(Vec2(0, -380)));
    EXPECT_EQ((std::vector<std::ptrdiff_t>{0, 1, 2}), usedIndices(table));
    // The view shows the heights 380 to 500 of the container. Cell 0 starts at 500 - 50 = 450, and
    // cell 2, from 350 to 400, is only partly in sight.
    EXPECT_FLOAT_EQ(450.0f, cellY(table, 0));
    EXPECT_FLOAT_EQ(400.0f, cellY(table, 1));
    EXPECT_FLOAT_EQ(350.0f, cellY(table, 2));
}

TEST_F(TableViewTest, BottomUpPutsTheFirstCellAtTheBottomOutOfSight)
{
    TableView* table = makeTable(FillOrder::BOTTOM_UP);
    // The order changes where an index lies and not where the table starts: the top is still
    // shown, and that is now where the last cells are.
    EXPECT_EQ((std::vector<std::ptrdiff_t>{7, 8, 9}), usedIndices(table));
    EXPECT_FLOAT_EQ(350.0f, cellY(table, 7));
    EXPECT_EQ(nullptr, table->cellAtIndex(0));
}

TEST_F(TableViewTest, AnEmptyTableHasNoSizeAndNoCells)
{
    rows.count = 0;
    TableView* table = makeTable();
    EXPECT_TRUE(table->getContainer()->getContentSize().equals(Size(0, 0)));
    // Neither 0 nor -1 is a valid index in an empty table, and updating them must not ask for a
    // cell.
    table->updateCellAtIndex(0);
    table->updateCellAtIndex(-1);
    EXPECT_TRUE(table->getCellsUsed().empty());
    EXPECT_EQ(0, rows.created);
}

TEST_F(TableViewTest, ScrollingRecyclesCellsOldestFirstAndReusesThem)
{
    TableView* table = makeTable();
    const int created = rows.created;
    table->setContentOffset(Vec2(0, -380 + 110)); // cells 0 and 1 go out of sight
    // Offset -270 shows the heights 270 to 390: cell 2 from 350, cell 3 from 300 and cell 4 from
    // 250.
    EXPECT_EQ((std::vector<std::ptrdiff_t>{2, 3, 4}), usedIndices(table));
    ASSERT_EQ(2u, recorder.recycled.size());
    // 3 and 4 came from the free list, so nothing new was made.
    EXPECT_EQ(created, rows.created);

    // Past either end the range stops at the last or first cell.
    table->setContentOffset(Vec2(0, 200));
    // Nothing lies in the view at this offset, yet the range is held to a valid index and so one
    // cell stays in use.
    EXPECT_EQ((std::vector<std::ptrdiff_t>{9}), usedIndices(table));
    table->setContentOffset(Vec2(0, -900));
    EXPECT_EQ((std::vector<std::ptrdiff_t>{0}), usedIndices(table));
}

TEST_F(TableViewTest, DequeueHandsOutTheOldestFreeCell)
{
    TableView* table = makeTable();
    TableViewCell* first = table->cellAtIndex(0);
    TableViewCell* second = table->cellAtIndex(1);
    rows.count = 0; // a reload with nothing to show frees every cell and takes none back
    table->reloadData();
    EXPECT_EQ(first, table->dequeueCell());
    EXPECT_EQ(second, table->dequeueCell());
    // A freed cell loses its index, so it can't be mistaken for the row it showed before.
    EXPECT_EQ(-1, second->getIdx());
    // Takes the third and last of the cells that filled the view, which leaves the free list
    // empty.
    table->dequeueCell();
    EXPECT_EQ(nullptr, table->dequeueCell());
}

TEST_F(TableViewTest, ATapHighlightsUnhighlightsTouchesThenEnds)
{
    makeTable();
    touchBegan(70, 120); // 20 points below the view's top: cell 0
    touchEnded(70, 120);
    // The highlight is taken back before the touch is reported, and the general end call comes
    // after both.
    EXPECT_EQ((std::vector<std::string>{"highlight0", "unhighlight0", "touched0", "ended"}), recorder.log);
}

TEST_F(TableViewTest, ADragPastTheThresholdUnhighlightsAndDoesNotTouch)
{
    makeTable();
    touchBegan(70, 80); // 60 points below the view's top: cell 1
    // Ten points are enough to turn the touch into a drag, which takes the highlight back once;
    // the longer second move adds no further call.
    touchMoved(70, 90);
    touchMoved(70, 110);
    touchEnded(70, 110);
    EXPECT_EQ((std::vector<std::string>{"highlight1", "unhighlight1", "ended"}), recorder.log);
}

TEST_F(TableViewTest, ACancelledTapUnhighlightsWithoutAnEnd)
{
    makeTable();
    touchBegan(70, 120);
    touchCancelled(70, 120);
    // Neither a touch nor an end is reported, so a delegate can't rely on the end call to follow
    // each highlight.
    EXPECT_EQ((std::vector<std::string>{"highlight0", "unhighlight0"}), recorder.log);
}

TEST_F(TableViewTest, FrameByFrameScrollingKeepsFewCellsAndAsksSizesOncePerIndex)
{
    rows.count = 1000;
    TableView* table = makeTable();
    // Taken after the reload, which asks for the size of every row, so that only queries made
    // while scrolling count.
    const int sizeQueries = rows.sizeQueries;
    // 120 / 50 + 1 = 3 cells. A view that cuts a cell at both ends shows 4, for instance 5 + 50 +
    // 50 + 15, and the 2 added below leave room for that.
    const int visible = 120 / 50 + 1;
    Vec2 offset = table->getContentOffset();
    for (int frame = 0; frame < 600; ++frame)
    {
        offset.y += 7.0f;
        table->setContentOffset(offset);
        ASSERT_LE(table->getCellsUsed().size(), static_cast<std::size_t>(visible + 2));
        // The container must hold the cells in use and no others, so freed cells have to leave it.
        ASSERT_EQ(table->getCellsUsed().size(), table->getContainer()->getChildrenCount());
    }
    // Only the placement of each new cell asks again.
    EXPECT_LE(rows.sizeQueries - sizeQueries, 600 * 7 / 50 + visible + 2);
    EXPECT_LE(rows.created, visible + 2);
}

} // namespace

namespace {

// Has no cell for one index.
struct Holes : Rows
{
    TableViewCell* tableCellAtIndex(TableView* table, std::ptrdiff_t idx) override
    {
        return idx == hole ? nullptr : Rows::tableCellAtIndex(table, idx);
    }
    // The first three rows fill the view, so index 2 is asked for as soon as the table loads.
    std::ptrdiff_t hole = 2;
};

} // namespace

using TableViewDeathTest = TableViewTest;

// The alias reuses the fixture under a suite name ending in DeathTest, and GoogleTest runs such
// suites before the others.
TEST_F(TableViewDeathTest, ADataSourceWithoutACellStopsNamingItAndTheIndex)
{
    // In this style the child process starts the test binary anew and runs this test from its
    // beginning, instead of going on from a bare fork of a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Holes holes;
    EXPECT_DEATH(
        {
            TableView* table = TableView::create(&holes, Size(100, 120));
            table->setVerticalFillOrder(FillOrder::TOP_DOWN);
            table->reloadData();
        },
        "data source .*Holes \\(0x[0-9a-f]+\\) returned no cell for index 2");
}
