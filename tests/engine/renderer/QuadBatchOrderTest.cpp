#include "renderer/QuadBatchOrder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using engine::QuadBatchOrder;
using engine::TexturedQuad;

namespace {

QuadBatchOrder::Box box(float x, float y, float w, float h)
{
    return QuadBatchOrder::Box{x, y, x + w, y + h};
}

// The runs as "material:entry,entry ..." separated by spaces.
std::string describe(const QuadBatchOrder& order)
{
    std::string text;
    for (const QuadBatchOrder::Run& run : order.runs())
    {
        if (!text.empty())
            text += ' ';
        text += std::to_string(run.materialID) + ':';
        for (int entry = run.first; entry != -1; entry = order.nextInRun(entry))
            text += std::to_string(entry) + (order.nextInRun(entry) != -1 ? "," : "");
    }
    return text;
}

TexturedQuad quadAt(float x, float y, float z)
{
    TexturedQuad quad{};
    quad.tl.position = {x, y + 1, z};
    quad.bl.position = {x, y, z};
    quad.tr.position = {x + 1, y + 1, 0};
    quad.br.position = {x + 1, y, 0};
    return quad;
}

} // namespace

TEST(QuadBatchOrderTest, CommandsJoinTheirMaterialsRunOnlyPastWhatTheyDoNotOverlap)
{
    struct Entry
    {
        std::uint32_t material;
        QuadBatchOrder::Box bounds;
    };
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const QuadBatchOrder::Box everywhere{-kInf, -kInf, kInf, kInf};
    struct Case
    {
        const char* name;
        std::vector<Entry> entries;
        const char* runs;
        bool reordered;
    };
    const Case cases[] = {
        {"cells side by side", {{1, box(0, 0, 10, 10)}, {2, box(2, 2, 4, 4)}, {1, box(10, 0, 10, 10)},
                                {2, box(12, 2, 4, 4)}},
         "1:0,2 2:1,3", true},
        {"a mark over the next cell", {{1, box(0, 0, 10, 10)}, {2, box(5, 5, 10, 10)}, {1, box(10, 10, 5, 5)}},
         "1:0 2:1 1:2", false},
        {"one material in a row", {{1, box(0, 0, 5, 5)}, {1, box(0, 0, 5, 5)}}, "1:0,1", false},
        {"own uniforms never join", {{0, box(0, 0, 1, 1)}, {2, box(5, 5, 1, 1)}, {0, box(10, 10, 1, 1)}},
         "0:0 2:1 0:2", false},
        {"past a command of its own uniforms", {{1, box(0, 0, 1, 1)}, {0, box(5, 5, 1, 1)}, {1, box(10, 10, 1, 1)}},
         "1:0,2 0:1", true},
        {"boxes that only touch", {{1, box(0, 0, 10, 10)}, {2, box(10, 0, 10, 10)}, {1, box(20, 0, 10, 10)}},
         "1:0,2 2:1", true},
        {"nothing joins past the whole plane", {{1, box(0, 0, 1, 1)}, {2, everywhere}, {1, box(9, 9, 1, 1)}},
         "1:0 2:1 1:2", false},
        {"the latest run of the material", {{1, box(0, 0, 10, 10)}, {2, box(0, 0, 10, 10)}, {1, box(0, 0, 10, 10)},
                                            {2, box(20, 20, 1, 1)}},
         "1:0 2:1,3 1:2", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuadBatchOrder order;
        for (const Entry& entry : c.entries)
            order.add(entry.material, entry.bounds, 1);
        EXPECT_EQ(describe(order), c.runs);
        EXPECT_EQ(order.reordered(), c.reordered);
        order.clear();
        EXPECT_TRUE(order.runs().empty());
    }
}

TEST(QuadBatchOrderTest, BoundsCoverTheQuadsAndAQuadOffThePlaneCoversEverything)
{
    const TexturedQuad flat[2] = {quadAt(1, 2, 0), quadAt(-3, 5, 0)};
    const QuadBatchOrder::Box bounds = QuadBatchOrder::boundsOf(flat, 2);
    EXPECT_FLOAT_EQ(bounds.minX, -3);
    EXPECT_FLOAT_EQ(bounds.minY, 2);
    EXPECT_FLOAT_EQ(bounds.maxX, 2);
    EXPECT_FLOAT_EQ(bounds.maxY, 6);

    constexpr float kInf = std::numeric_limits<float>::infinity();
    const TexturedQuad raised = quadAt(1, 2, 0.5f);
    const TexturedQuad broken = quadAt(std::numeric_limits<float>::quiet_NaN(), 2, 0);
    for (const TexturedQuad* quad : {&raised, &broken})
    {
        const QuadBatchOrder::Box plane = QuadBatchOrder::boundsOf(quad, 1);
        EXPECT_EQ(plane.minX, -kInf);
        EXPECT_EQ(plane.maxY, kInf);
    }

    // No quad: a box that overlaps nothing, so it never holds a run back.
    QuadBatchOrder order;
    order.add(1, box(0, 0, 5, 5), 1);
    order.add(2, QuadBatchOrder::boundsOf(nullptr, 0), 0);
    order.add(1, box(0, 0, 5, 5), 1);
    EXPECT_EQ(describe(order), "1:0,2 2:1");
}

// A board's labels each have a texture of their own: the pieces' run stays open behind them.
TEST(QuadBatchOrderTest, APieceJoinsItsRunBehindTheLabelsOfEveryCellBeforeIt)
{
    QuadBatchOrder order;
    constexpr int kCells = 64;
    for (int cell = 0; cell < kCells; ++cell)
    {
        const float x = static_cast<float>(cell % 8) * 10, y = static_cast<float>(cell / 8) * 10;
        order.add(1, box(x, y, 10, 10), 1);
        order.add(static_cast<std::uint32_t>(100 + cell), box(x + 2, y + 2, 4, 4), 1);
    }
    ASSERT_EQ(order.runs().size(), 1u + kCells);
    EXPECT_EQ(order.runs()[0].quadCount, kCells);
}
