// A long table scrolled frame by frame, as the shop and almanac lists are.
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "extension/TableView.h"
#include "extension/TableViewCell.h"
#include "extension/TableViewDataSource.h"

#include <benchmark/benchmark.h>

using namespace engine;
using engine::extension::TableView;
using engine::extension::TableViewCell;

namespace {

// Ten thousand rows of one size that carry no content, so the figures show the table's own work.
// At 48 points a row and 6 points a step, the scroll moves on by one whole row every eight frames.
struct Rows : engine::extension::TableViewDataSource
{
    Size tableCellSizeAtIndex(TableView*, std::ptrdiff_t) override
    {
        ++sizeQueries;
        return Size(300, 48);
    }
    TableViewCell* tableCellAtIndex(TableView* table, std::ptrdiff_t) override
    {
        TableViewCell* cell = table->dequeueCell();
        return cell ? cell : TableViewCell::create();
    }
    std::ptrdiff_t tableCellCount(TableView*) override { return 10000; }

    long sizeQueries = 0;
};

// One iteration is one frame's scroll step of 6 points; it wraps around at the end.
void scrollFrameByFrame(benchmark::State& state)
{
    Director::createInstance();
    Rows rows;
    TableView* table = TableView::create(&rows, Size(300, 400));
    // The pool is cleared in every iteration below, so the table needs a reference of its own
    // until the release at the end.
    table->retain();
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    const float top = table->minContainerOffset().y;
    Vec2 offset(0.0f, top);
    // Laying out the table asks for sizes too; taking this count off leaves just the queries that
    // scrolling makes.
    const long queriesAfterLayout = rows.sizeQueries;

    for (auto _ : state)
    {
        offset.y += 6.0f;
        if (offset.y > 0.0f)
            offset.y = top;
        table->setContentOffset(offset);
        // Stands in for the end of a frame, and is timed, so the cost of freeing objects counts
        // towards the frame.
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    state.counters["size queries per frame"] =
        static_cast<double>(rows.sizeQueries - queriesAfterLayout) / static_cast<double>(state.iterations());
    state.counters["cells in use"] = static_cast<double>(table->getCellsUsed().size());
    table->release();
}

BENCHMARK(scrollFrameByFrame);

} // namespace
