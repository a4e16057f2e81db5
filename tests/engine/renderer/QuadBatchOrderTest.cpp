/*
 * Checks how commands are gathered into runs of one material, and when a command may move past
 * others to join an earlier run. The tests feed quads through OrderOfBoxes, which keeps them in
 * one array that the order refers to by index, and compare the resulting runs, mostly as text
 * written by describe. The rule behind the expected runs is that a command never moves past
 * another that it overlaps.
 */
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
        // A run is a linked list: first is its head and nextInRun gives -1 after the last entry.
        // The text follows the links, so a wrong order within a run fails too.
        for (int entry = run.first; entry != -1; entry = order.nextInRun(entry))
            text += std::to_string(entry) + (order.nextInRun(entry) != -1 ? "," : "");
    }
    return text;
}

// A unit square with its lower left corner at (x, y). Only the left edge takes z, so any z but 0
// tilts the quad out of the plane.
TexturedQuad quadAt(float x, float y, float z)
{
    TexturedQuad quad{};
    quad.tl.position = {x, y + 1, z};
    quad.bl.position = {x, y, z};
    quad.tr.position = {x + 1, y + 1, 0};
    quad.br.position = {x + 1, y, 0};
    return quad;
}

TexturedQuad quadOver(const QuadBatchOrder::Box& b)
{
    TexturedQuad quad{};
    quad.tl.position = {b.minX, b.maxY, 0};
    quad.bl.position = {b.minX, b.minY, 0};
    quad.tr.position = {b.maxX, b.maxY, 0};
    quad.br.position = {b.maxX, b.minY, 0};
    return quad;
}

// An order over quads of the given boxes, one entry a quad as they are added.
struct OrderOfBoxes
{
    // Sized once and never grown, because order is given the address of the first quad. It must
    // stay declared above order, whose initialiser calls quads.data(). The largest test here adds
    // 64 * 2 = 128 quads.
    std::vector<TexturedQuad> quads = std::vector<TexturedQuad>(256);
    QuadBatchOrder order{quads.data()};
    int added = 0;

    void add(std::uint32_t material, const QuadBatchOrder::Box& bounds)
    {
        quads[static_cast<std::size_t>(added)] = quadOver(bounds);
        order.add(material, added++, 1);
    }
    void add(std::uint32_t material, const TexturedQuad& quad)
    {
        quads[static_cast<std::size_t>(added)] = quad;
        order.add(material, added++, 1);
    }
};

} // namespace

TEST(QuadBatchOrderTest, CommandsJoinTheirMaterialsRunOnlyPastWhatTheyDoNotOverlap)
{
    struct Entry
    {
        std::uint32_t material;
        TexturedQuad quad;
    };
    // Hides the box function above, because the table needs quads rather than boxes.
    auto box = [](float x, float y, float w, float h) { return quadOver(QuadBatchOrder::Box{x, y, x + w, y + h}); };
    // Raised off the plane: its bounds are the whole plane.
    const TexturedQuad everywhere = quadAt(5, 5, 0.5f);
    struct Case
    {
        const char* name;
        std::vector<Entry> entries;
        const char* runs;
        bool reordered;
    };
    // In the first case entry 2 does not overlap entry 1, so it moves past it into run 1:0; entry
    // 3 lies over entry 2, but that now sits in the run before 2:1, so joining 2:1 keeps their
    // order. In the case of the run that grew, entry 4 brings (40, 40) into run 3:2, so entry 5 at
    // the same place cannot pass it and opens a run of its own.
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
        {"a run that grew after it was bounded", {{1, box(0, 0, 1, 1)}, {2, box(10, 10, 1, 1)}, {3, box(20, 20, 1, 1)},
                                                 {1, box(30, 30, 1, 1)}, {3, box(40, 40, 1, 1)}, {2, box(40, 40, 1, 1)}},
         "1:0,3 2:1 3:2,4 2:5", true},
        {"the latest run of the material", {{1, box(0, 0, 10, 10)}, {2, box(0, 0, 10, 10)}, {1, box(0, 0, 10, 10)},
                                            {2, box(20, 20, 1, 1)}},
         "1:0 2:1,3 1:2", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrderOfBoxes boxes;
        for (const Entry& entry : c.entries)
            boxes.add(entry.material, entry.quad);
        EXPECT_EQ(describe(boxes.order), c.runs);
        EXPECT_EQ(boxes.order.reordered(), c.reordered);
        boxes.order.clear();
        EXPECT_TRUE(boxes.order.runs().empty());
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
    // NaN fails every ordered comparison, so a plain minimum and maximum could lose it and give
    // bounds that are too small.
    const TexturedQuad broken = quadAt(std::numeric_limits<float>::quiet_NaN(), 2, 0);
    for (const TexturedQuad* quad : {&raised, &broken})
    {
        const QuadBatchOrder::Box plane = QuadBatchOrder::boundsOf(quad, 1);
        EXPECT_EQ(plane.minX, -kInf);
        EXPECT_EQ(plane.maxY, kInf);
    }

    // No quad: a box that overlaps nothing, so it never holds a run back.
    OrderOfBoxes boxes;
    boxes.add(1, box(0, 0, 5, 5));
    // This add leaves `added` at 1, so the next one uses quad 1. The text numbers the calls to
    // add, not the quads, which is why the last entry is 2.
    boxes.order.add(2, boxes.added, 0);
    boxes.add(1, box(0, 0, 5, 5));
    EXPECT_EQ(describe(boxes.order), "1:0,2 2:1");
}

// A board's labels each have a texture of their own: the pieces' run stays open behind them.
TEST(QuadBatchOrderTest, APieceJoinsItsRunBehindTheLabelsOfEveryCellBeforeIt)
{
    OrderOfBoxes boxes;
    constexpr int kCells = 64;
    for (int cell = 0; cell < kCells; ++cell)
    {
        const float x = static_cast<float>(cell % 8) * 10, y = static_cast<float>(cell / 8) * 10;
        boxes.add(1, box(x, y, 10, 10));
        // The label spans 2 to 6 inside its 10 wide cell, so it overlaps no other cell's piece.
        // The materials 100 to 163 differ from each other and from the pieces' 1, which gives 1 +
        // 64 runs.
        boxes.add(static_cast<std::uint32_t>(100 + cell), box(x + 2, y + 2, 4, 4));
    }
    ASSERT_EQ(boxes.order.runs().size(), 1u + kCells);
    EXPECT_EQ(boxes.order.runs()[0].quadCount, kCells);
}
