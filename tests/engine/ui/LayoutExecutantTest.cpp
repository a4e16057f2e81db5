/*
 * Checks the positions that a layout pass gives to child widgets, with no drawing involved. A test
 * creates a layout of one type, adds boxes of fixed size, sets gravity, alignment or margins on
 * their layout parameters, runs doLayout() and compares numbers. A box has no parameter until it
 * joins a layout or gets one by hand, so the parameters are set after addChild(). Expected
 * positions are those of the child's anchor point, measured from the layout's lower-left corner
 * with y upwards. Margins are given as left, top, right, bottom.
 */
#include "ui/Layout.h"
#include "ui/LinearLayoutParameter.h"
#include "ui/LinearVerticalLayoutExecutant.h"
#include "ui/RelativeLayoutParameter.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "scene/Node.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace engine::ui;
using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

namespace {

// With the default anchor the position is the box's centre, so a box touching an edge sits half
// its size away from it. Passing Vec2::ZERO makes the position its lower-left corner.
Widget* box(float width, float height, Vec2 anchor = Vec2(0.5f, 0.5f))
{
    Widget* widget = Widget::create();
    // Turned off so that the size set next is the one in force.
    widget->setIgnoreSize(false);
    widget->setSize(Size(width, height));
    widget->setAnchorPoint(anchor);
    return widget;
}

// The cast relies on the lookup by kind. A widget without a linear parameter gives null, so call
// this after the widget joined a linear layout or was handed such a parameter.
LinearLayoutParameter* linearOf(Widget* widget)
{
    return static_cast<LinearLayoutParameter*>(widget->getLayoutParameter(LayoutParameter::Type::LINEAR));
}

// Same condition as linearOf(), for children of relative layouts. Tests also use it after the pass
// to read the `_placed` flag.
RelativeLayoutParameter* relativeOf(Widget* widget)
{
    return static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter(LayoutParameter::Type::RELATIVE));
}

class LayoutExecutantTest : public ::testing::Test
{
protected:
    // Objects from create() are held by the autorelease pool. Clearing it here keeps the raw
    // pointers usable through the whole test and frees the objects before the next one.
    void TearDown() override { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

    Layout* layoutOf(Layout::Type type, float width, float height)
    {
        Layout* layout = Layout::create();
        // Set before any child joins, since the tests go on to fetch from each child the parameter
        // that belongs to this type.
        layout->setLayoutType(type);
        layout->setSize(Size(width, height));
        return layout;
    }

    // A child of the relative layout with its alignment, target and own relative name.
    Widget* relativeChild(Layout* layout, Align align, const std::string& target = "",
                          const std::string& name = "", Size size = Size(10, 6))
    {
        // The order of calls is the order of the children, which decides the outcome where names
        // are duplicated or a target is listed late.
        Widget* widget = box(size.width, size.height);
        layout->addChild(widget);
        relativeOf(widget)->setAlign(align);
        relativeOf(widget)->setRelativeToWidgetName(target);
        relativeOf(widget)->setRelativeName(name);
        return widget;
    }
};

// A macro, so that a failure is reported at the line of the test. The do/while makes it a single
// statement. The widget expression is evaluated twice and should have no side effects.
#define EXPECT_AT(widget, ex, ey)                   \
    do                                              \
    {                                               \
        EXPECT_FLOAT_EQ((widget)->getPosition().x, ex); \
        EXPECT_FLOAT_EQ((widget)->getPosition().y, ey); \
    } while (0)

// In a width of 200, a box 100 wide has its centre at 50, 100 or 150. BOTTOM says nothing about
// the horizontal axis and falls back to the left. Going down from 300, the centres are at 275, 225
// and 175.
TEST_F(LayoutExecutantTest, VerticalStacksFromTheTopWithGravityAcross)
{
    const struct
    {
        Gravity gravity;
        float x;
    } cases[] = {{Gravity::NONE, 50}, {Gravity::LEFT, 50}, {Gravity::CENTER_HORIZONTAL, 100}, {Gravity::RIGHT, 150},
                 {Gravity::BOTTOM, 50}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.gravity));
        Layout* layout = layoutOf(Layout::Type::VERTICAL, 200, 300);
        Widget* children[3] = {box(100, 50), box(100, 50), box(100, 50)};
        for (Widget* child : children)
        {
            layout->addChild(child);
            linearOf(child)->setGravity(c.gravity);
        }
        layout->doLayout();
        EXPECT_AT(children[0], c.x, 275);
        EXPECT_AT(children[1], c.x, 225);
        EXPECT_AT(children[2], c.x, 175);
        EXPECT_EQ(children[2]->getSize(), Size(100, 50));
    }
}

TEST_F(LayoutExecutantTest, VerticalMarginsMoveTheChildAndSpaceTheNext)
{
    Layout* layout = layoutOf(Layout::Type::VERTICAL, 200, 300);
    Widget* first = box(100, 50);
    Widget* second = box(100, 50);
    layout->addChild(first);
    layout->addChild(second);
    linearOf(first)->setMargin(Margin(4, 10, 0, 5));
    linearOf(first)->setGravity(Gravity::RIGHT); // the left margin counts whatever the gravity
    layout->doLayout();

    // x is the right-aligned 150 plus the left margin 4. y is 300 less the top margin 10 and half
    // the height 25.
    EXPECT_AT(first, 154, 265);
    EXPECT_AT(second, 50, 210); // 5 below the first one's bottom edge at 240
}

// The anchors are at the lower-left corner here, so the positions are corners: each box starts 30
// + 5 after the one before, the right margin included.
TEST_F(LayoutExecutantTest, HorizontalLinesUpFromTheLeft)
{
    for (Gravity gravity : {Gravity::NONE, Gravity::BOTTOM, Gravity::CENTER_VERTICAL})
    {
        SCOPED_TRACE(static_cast<int>(gravity));
        Layout* layout = layoutOf(Layout::Type::HORIZONTAL, 300, 100);
        Widget* children[3] = {box(30, 20, Vec2::ZERO), box(30, 20, Vec2::ZERO), box(30, 20, Vec2::ZERO)};
        for (Widget* child : children)
        {
            layout->addChild(child);
            linearOf(child)->setMargin(Margin(0, 0, 5, 0));
            linearOf(child)->setGravity(gravity);
        }
        layout->doLayout();
        // Without gravity a box hangs from the top: 100 - 20 = 80. Centred, it starts at (100 -
        // 20) / 2 = 40.
        const float y = gravity == Gravity::BOTTOM ? 0 : gravity == Gravity::NONE ? 80 : 40;
        EXPECT_AT(children[0], 0, y);
        EXPECT_AT(children[1], 35, y);
        EXPECT_AT(children[2], 70, y);
    }
}

TEST_F(LayoutExecutantTest, ChildrenWithoutALinearParameterAndPlainNodesStayPut)
{
    // The executant is called directly because joining a layout would give `bare` a linear
    // parameter, and its absence is what this test needs.
    LinearVerticalLayoutExecutant* executant = LinearVerticalLayoutExecutant::create();
    Widget* bare = box(100, 50);
    bare->setPosition(Vec2(7, 8));
    Node* node = Node::create();
    node->setPosition(Vec2(9, 10));
    Widget* placed = box(100, 50);
    placed->setLayoutParameter(LinearLayoutParameter::create());

    Vector<Node*> children;
    children.pushBack(bare);
    children.pushBack(node);
    children.pushBack(placed);
    executant->doLayout(Size(200, 300), children);

    EXPECT_AT(bare, 7, 8);
    EXPECT_AT(node, 9, 10);
    EXPECT_AT(placed, 50, 275); // takes the top: the others take no space
}

// Layout 200 x 100; target A (40 x 20, centred) spans x 80..120, y 40..60. The placed child is
// 10 x 6 with anchor (0.5, 0.5) and margin left 1, top 2, right 3, bottom 4.
TEST_F(LayoutExecutantTest, RelativeAlignmentsAgainstTheLayoutAndTheTarget)
{
    const struct
    {
        int align;
        float x, y;
    } cases[] = {
        {0, 6, 95},    {1, 6, 95},    {2, 100, 95},  {3, 192, 95},  {4, 6, 50},    {5, 100, 50},
        {6, 192, 50},  {7, 6, 7},     {8, 100, 7},   {9, 192, 7},   {10, 86, 67},  {11, 100, 67},
        {12, 112, 67}, {13, 72, 55},  {14, 72, 50},  {15, 72, 47},  {16, 126, 55}, {17, 126, 50},
        {18, 126, 47}, {19, 86, 35},  {20, 100, 35}, {21, 112, 35}, {22, 0, 0},    {40, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.align);
        Layout* layout = layoutOf(Layout::Type::RELATIVE, 200, 100);
        Widget* child = relativeChild(layout, static_cast<Align>(c.align), "A");
        relativeOf(child)->setMargin(Margin(1, 2, 3, 4));
        Widget* target = relativeChild(layout, Align::PARENT_CENTER, "", "A", Size(40, 20));
        // Moves the target's reported position to its corner, 80, 40, and shows that its edges are
        // worked out from its anchor: the child's numbers rest on 80..120 and 40..60 all the same.
        target->setAnchorPoint(Vec2::ZERO);
        layout->doLayout();

        EXPECT_AT(target, 80, 40);
        EXPECT_AT(child, c.x, c.y);
        EXPECT_EQ(child->getSize(), Size(10, 6));
        EXPECT_TRUE(relativeOf(child)->_placed);
    }
}

// With no target found, the position is the bare margin of the sides involved: neither box size
// nor anchor enters. LEFT_OF_TOP gives minus right and minus top, -3, -2; a centred axis gives 0.
// The parent alignment doesn't need the target and is unaffected by the unknown name.
TEST_F(LayoutExecutantTest, RelativeWithoutTheNamedTargetGivesTheMarginAlone)
{
    const struct
    {
        Align align;
        float x, y;
    } cases[] = {{Align::ABOVE_LEFT, 1, 4}, {Align::ABOVE_CENTER, 0, 4}, {Align::LEFT_OF_TOP, -3, -2},
                 {Align::RIGHT_OF_CENTER, 1, 0}, {Align::BELOW_CENTER, 0, -2}, {Align::PARENT_TOP_LEFT, 6, 95}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.align));
        Layout* layout = layoutOf(Layout::Type::RELATIVE, 200, 100);
        Widget* child = relativeChild(layout, c.align, "nobody");
        relativeOf(child)->setMargin(Margin(1, 2, 3, 4));
        layout->doLayout();
        EXPECT_AT(child, c.x, c.y);
    }
}

TEST_F(LayoutExecutantTest, RelativeWaitsForATargetListedLater)
{
    Layout* layout = layoutOf(Layout::Type::RELATIVE, 200, 100);
    // Listed before A, so a single pass in child order would place it against a target that has no
    // position yet.
    Widget* below = relativeChild(layout, Align::BELOW_CENTER, "A");
    Widget* target = relativeChild(layout, Align::PARENT_CENTER, "", "A", Size(40, 20));
    layout->doLayout();

    EXPECT_AT(target, 100, 50);
    EXPECT_AT(below, 100, 37); // centred under A's bottom edge at 40
}

TEST_F(LayoutExecutantTest, RelativeTakesTheFirstSiblingOfADuplicatedName)
{
    Layout* layout = layoutOf(Layout::Type::RELATIVE, 200, 100);
    relativeChild(layout, Align::PARENT_TOP_LEFT, "", "A", Size(40, 20));
    relativeChild(layout, Align::PARENT_BOTTOM_RIGHT, "", "A", Size(40, 20));
    // The second A spans x 160..200 and y 0..20; choosing it would put the child at 165, -3.
    Widget* child = relativeChild(layout, Align::BELOW_LEFT, "A");
    layout->doLayout();

    EXPECT_AT(child, 5, 77); // under the top-left A, whose bottom edge is at 80
}

// `a` and `b` wait for each other and `self` waits for itself, so no order can satisfy them. The
// pass has to stop and give them the bare margins, as for an unknown name, while `free`, listed
// last, is placed normally. All four end up flagged as placed.
TEST_F(LayoutExecutantTest, RelativeTargetCyclesEndWithTheRestPlacedWithoutTarget)
{
    Layout* layout = layoutOf(Layout::Type::RELATIVE, 200, 100);
    Widget* a = relativeChild(layout, Align::BELOW_CENTER, "B", "A");
    Widget* b = relativeChild(layout, Align::ABOVE_LEFT, "A", "B");
    Widget* self = relativeChild(layout, Align::RIGHT_OF_CENTER, "C", "C");
    Widget* free = relativeChild(layout, Align::PARENT_CENTER);
    relativeOf(a)->setMargin(Margin(1, 2, 3, 4));
    relativeOf(b)->setMargin(Margin(1, 2, 3, 4));
    relativeOf(self)->setMargin(Margin(1, 2, 3, 4));
    layout->doLayout();

    EXPECT_AT(free, 100, 50);
    EXPECT_AT(a, 0, -2);
    EXPECT_AT(b, 1, 4);
    EXPECT_AT(self, 1, 0);
    for (Widget* widget : {a, b, self, free})
        EXPECT_TRUE(relativeOf(widget)->_placed);
}

TEST_F(LayoutExecutantTest, LayoutTypesWithoutAnExecutantPlaceNothing)
{
    for (int type : {0, 4, -1})
    {
        SCOPED_TRACE(type);
        Layout* layout = layoutOf(static_cast<Layout::Type>(type), 200, 300);
        Widget* child = box(100, 50);
        // Given by hand, so the child can't be staying put merely for want of a parameter.
        child->setLayoutParameter(LinearLayoutParameter::create());
        child->setPosition(Vec2(3, 4));
        layout->addChild(child);
        layout->doLayout();
        EXPECT_AT(child, 3, 4);
    }
}

} // namespace
