/*
 * Checks which widget a directional focus search in nested layouts ends on and which focus events
 * it sends. A test builds rows of widgets, makes one the current focus through focus(), runs a
 * search and compares the returned widget with the events the listener recorded. The current focus
 * is state shared by all widgets, not kept per layout, so tests set their starting point before
 * searching. focus() also empties the record, which leaves in it just the events caused by the
 * search.
 */
#include "WidgetStage.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventFocus.h"
#include "events/EventListener.h"
#include "events/EventListenerFocus.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Layout.h"

#include <cfloat>
#include <utility>
#include <vector>

using namespace engine;
using namespace engine::ui;
using Direction = Widget::FocusDirection;

namespace {

// Records each focus event as (losing, gaining).
class FocusRecorder : public EventListener
{
public:
    // The listener keeps the pointer, so the vector must stay alive for as long as events can
    // reach it.
    static FocusRecorder* create(std::vector<std::pair<Node*, Node*>>* events)
    {
        auto* listener = new FocusRecorder();
        // Registering under the focus listener's ID is what makes the dispatcher deliver focus
        // events here, and the cast to EventFocus relies on it.
        listener->init(Type::CUSTOM, EventListenerFocus::LISTENER_ID, [events](Event* event) {
            auto* focus = static_cast<EventFocus*>(event);
            events->emplace_back(focus->getWidgetLoseFocus(), focus->getWidgetGetFocus());
        });
        listener->autorelease();
        return listener;
    }
    EventListener* clone() override { return nullptr; }
};

class LayoutFocusTest : public WidgetStage
{
protected:
    void SetUp() override
    {
        WidgetStage::SetUp();
        // A fixed priority ties the listener to no node, so it keeps listening whatever nodes a
        // test adds.
        Director::getInstance()->getEventDispatcher()->addListenerWithFixedPriority(FocusRecorder::create(&_events),
                                                                                    1);
    }

    // A layout at the origin of `parent` with `count` point-sized widget children 40 apart.
    Layout* row(Node* parent, Layout::Type type, int count)
    {
        Layout* layout = Layout::create();
        layout->setLayoutType(type);
        parent->addChild(layout);
        for (int i = 0; i < count; ++i)
            widgetAt(layout, 10.0f + 40.0f * static_cast<float>(i), 0);
        return layout;
    }

    static Widget* widgetAt(Node* parent, float x, float y)
    {
        Widget* widget = Widget::create();
        widget->setPosition(Vec2(x, y));
        parent->addChild(widget);
        return widget;
    }

    // The cast is unchecked: the index must belong to a widget, not to one of the plain nodes that
    // some tests add.
    static Widget* child(Layout* layout, int index)
    {
        return static_cast<Widget*>(layout->getChildren().at(static_cast<std::size_t>(index)));
    }

    // Dispatching from nobody to the widget makes it the current focus; the event this causes is
    // dropped.
    void focus(Widget* widget)
    {
        widget->dispatchFocusEvent(nullptr, widget);
        _events.clear();
    }

    std::vector<std::pair<Node*, Node*>> _events;
};

// From the last child, RIGHT wraps to index 0, or to index 1 when the first child refuses focus.
// The skipped child leaves no trace: there is one event, straight from the old widget to the new
// one.
TEST_F(LayoutFocusTest, LoopFocusWrapsToTheFirstFocusEnabledChildWithOneEvent)
{
    for (bool firstEnabled : {true, false})
    {
        SCOPED_TRACE(firstEnabled);
        Layout* layout = row(_scene, Layout::Type::HORIZONTAL, 3);
        layout->setLoopFocus(true);
        child(layout, 0)->setFocusEnabled(firstEnabled);
        Widget* last = child(layout, 2);
        focus(last);

        Widget* expected = child(layout, firstEnabled ? 0 : 1);
        EXPECT_EQ(last->findNextFocusedWidget(Direction::RIGHT, last), expected);
        EXPECT_EQ(_events, (std::vector<std::pair<Node*, Node*>>{{last, expected}}));
        EXPECT_TRUE(expected->isFocused());
        EXPECT_FALSE(last->isFocused());
    }
}

TEST_F(LayoutFocusTest, TheEndOfALayoutWithoutLayoutParentEndsTheSearch)
{
    Layout* layout = row(_scene, Layout::Type::HORIZONTAL, 3);
    Widget* last = child(layout, 2);
    focus(last);
    // Without looping, the search at the end of the row hands back the widget it started from and
    // sends nothing.
    EXPECT_EQ(last->findNextFocusedWidget(Direction::RIGHT, last), Widget::getCurrentFocusedWidget(false));
    EXPECT_EQ(Widget::getCurrentFocusedWidget(false), last);
    EXPECT_TRUE(_events.empty());

    // A layout as the last child is itself the answer.
    Layout* inner = Layout::create();
    layout->addChild(inner);
    EXPECT_EQ(layout->getNextFocusedWidget(Direction::RIGHT, inner), inner);
    EXPECT_TRUE(_events.empty());
}

// LEFT and RIGHT run across a vertical layout's flow, so the column can't answer them itself. With
// no layout around it to ask, the focus stays.
TEST_F(LayoutFocusTest, AcrossTheFlowWithoutAnEnclosingLayoutKeepsTheCurrentWidget)
{
    Layout* column = row(_scene, Layout::Type::VERTICAL, 2);
    Widget* current = child(column, 1);
    focus(current);
    for (Direction direction : {Direction::LEFT, Direction::RIGHT})
        EXPECT_EQ(current->findNextFocusedWidget(direction, current), current);
    EXPECT_TRUE(_events.empty());
    EXPECT_TRUE(current->isFocused());
}

// These two types have no flow to follow, so all four directions return the current child, even
// though it has a sibling.
TEST_F(LayoutFocusTest, AbsoluteAndRelativeLayoutsKeepTheCurrentWidget)
{
    for (Layout::Type type : {Layout::Type::ABSOLUTE, Layout::Type::RELATIVE})
    {
        Layout* layout = row(_scene, type, 2);
        Widget* current = child(layout, 0);
        focus(current);
        for (Direction direction : {Direction::LEFT, Direction::RIGHT, Direction::UP, Direction::DOWN})
        {
            SCOPED_TRACE(static_cast<int>(direction));
            EXPECT_EQ(layout->findNextFocusedWidget(direction, current), current);
        }
        EXPECT_TRUE(_events.empty());
    }
}

TEST_F(LayoutFocusTest, AFocusedLayoutWithoutFocusEnabledChildrenAnswersForItself)
{
    Layout* alone = row(_scene, Layout::Type::HORIZONTAL, 2);
    child(alone, 0)->setFocusEnabled(false);
    child(alone, 1)->setFocusEnabled(false);
    focus(alone);
    // Neither child can take the focus, so there is nothing to pass it into and the layout itself
    // is the answer.
    EXPECT_EQ(alone->findNextFocusedWidget(Direction::DOWN, alone), alone);

    // Inside a vertical layout, the parent moves on from it.
    Layout* column = row(_scene, Layout::Type::VERTICAL, 0);
    Layout* empty = Layout::create();
    column->addChild(empty);
    Widget* below = widgetAt(column, 0, 0);
    // The empty layout holds the focus inside the column. The search can't go into it, so it
    // continues with the column's next child and sends a single event.
    focus(empty);
    EXPECT_EQ(empty->findNextFocusedWidget(Direction::DOWN, empty), below);
    EXPECT_EQ(_events, (std::vector<std::pair<Node*, Node*>>{{empty, below}}));
}

TEST_F(LayoutFocusTest, WithoutAnyFocusYetTheFirstFocusEnabledChildIsChosen)
{
    // Guards the premise: the focus record is shared, so a widget focused earlier and not reset
    // would change which child gets chosen.
    ASSERT_EQ(Widget::getCurrentFocusedWidget(true), nullptr);
    Layout* layout = row(_scene, Layout::Type::HORIZONTAL, 3);
    child(layout, 0)->setFocusEnabled(false);
    int picks = 0;
    // Replaces the layout's way of choosing a child with one that counts its calls and then asks
    // for the nearest as usual.
    layout->onPassFocusToChild = [layout, &picks](Direction direction, Widget* base) {
        ++picks;
        return layout->nearestChildIndex(direction, base);
    };
    focus(layout);

    EXPECT_EQ(layout->findNextFocusedWidget(Direction::RIGHT, layout), child(layout, 1));
    EXPECT_EQ(picks, 1);
    // Called by hand with no base widget. The count rises again, which shows that the search
    // didn't swap the callback for one of its own.
    layout->onPassFocusToChild(Direction::RIGHT, nullptr);
    EXPECT_EQ(picks, 2); // still the caller's binding
}

TEST_F(LayoutFocusTest, PassingInChoosesNearestOrFarthestByWhereTheFocusCameFrom)
{
    // The previous widget sits right of the children at x 10, 50, 90.
    const struct
    {
        Direction direction;
        int expected;
    } cases[] = {{Direction::LEFT, 2}, {Direction::RIGHT, 0}, {Direction::UP, 0}, {Direction::DOWN, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.direction));
        Layout* layout = row(_scene, Layout::Type::HORIZONTAL, 3);
        Widget* previous = widgetAt(_scene, 200, 0);
        focus(previous);
        // The layout takes the focus from `previous`, but with `true` the query below still
        // reports `previous`. That widget is the base from which the distances are measured.
        previous->dispatchFocusEvent(previous, layout);
        ASSERT_EQ(Widget::getCurrentFocusedWidget(true), previous);

        EXPECT_EQ(layout->findNextFocusedWidget(c.direction, layout), child(layout, c.expected));
        EXPECT_TRUE(child(layout, c.expected)->isFocused());
    }
}

// Both widgets are 50 away from the base, and the first one found wins for nearest and farthest
// alike. Indices count the plain spacer too, hence 1 and not 0. A direction outside the known
// values gives 0 without looking at the children.
TEST_F(LayoutFocusTest, EqualDistancesGoToTheEarlierChild)
{
    Layout* layout = row(_scene, Layout::Type::HORIZONTAL, 0);
    Node* spacer = Node::create();
    layout->addChild(spacer);
    widgetAt(layout, 50, 0);
    widgetAt(layout, 150, 0);
    Widget* base = widgetAt(_scene, 100, 0);
    EXPECT_EQ(layout->nearestChildIndex(Direction::LEFT, base), 1);
    EXPECT_EQ(layout->farthestChildIndex(Direction::LEFT, base), 1);
    EXPECT_EQ(layout->nearestChildIndex(static_cast<Direction>(7), base), 0);
}

// A distance loses its fraction (3.75 becomes 3) and is capped at the largest 32-bit integer (1e12
// becomes 2147483647). A layout without descendants answers FLT_MAX for nearest and -FLT_MAX for
// farthest, so it loses either comparison, and `empty` is chosen in neither of the last two
// checks.
TEST_F(LayoutFocusTest, DescendantDistancesAreWholeNumbersWithinThe32BitRange)
{
    Layout* layout = row(_scene, Layout::Type::HORIZONTAL, 0);
    Widget* base = widgetAt(_scene, 0, 0);
    Layout* near = row(layout, Layout::Type::ABSOLUTE, 0);
    widgetAt(near, 3.75f, 0);
    Layout* far = row(layout, Layout::Type::ABSOLUTE, 0);
    widgetAt(far, 1e12f, 0);
    widgetAt(far, -1e12f, 0);
    Layout* empty = row(layout, Layout::Type::ABSOLUTE, 0);

    EXPECT_FLOAT_EQ(near->nearestDescendantDistance(base), 3);
    EXPECT_FLOAT_EQ(far->nearestDescendantDistance(base), 2147483647.0f);
    EXPECT_FLOAT_EQ(far->farthestDescendantDistance(base), 2147483647.0f);
    EXPECT_FLOAT_EQ(empty->nearestDescendantDistance(base), FLT_MAX);
    EXPECT_FLOAT_EQ(empty->farthestDescendantDistance(base), -FLT_MAX);
    EXPECT_EQ(layout->nearestChildIndex(Direction::RIGHT, base), 0);
    EXPECT_EQ(layout->farthestChildIndex(Direction::RIGHT, base), 1);
}

// A widget that isn't a child still gets an answer. Going backwards it is treated like child 0,
// whose predecessor wraps to child 2, as the second search confirms. Going forwards the search
// begins at child 0 itself, not at the one after it.
TEST_F(LayoutFocusTest, AStrangerSearchesAsTheFirstChildBackwardsAndFromTheStartForwards)
{
    Layout* layout = row(_scene, Layout::Type::HORIZONTAL, 3);
    layout->setLoopFocus(true);
    Widget* stranger = widgetAt(_scene, 300, 0);
    focus(stranger);
    EXPECT_EQ(layout->getPreviousFocusedWidget(Direction::LEFT, stranger), child(layout, 2));
    focus(child(layout, 0));
    EXPECT_EQ(layout->getPreviousFocusedWidget(Direction::LEFT, child(layout, 0)), child(layout, 2));
    focus(stranger);
    EXPECT_EQ(layout->getNextFocusedWidget(Direction::RIGHT, stranger), child(layout, 0));
}

// The plain node at index 1 isn't skipped: the backward search stops there and returns the current
// widget, although a focusable one waits at index 0.
TEST_F(LayoutFocusTest, APlainNodeBeforeTheCurrentWidgetLeavesTheFocusWhereItIs)
{
    Layout* layout = row(_scene, Layout::Type::HORIZONTAL, 1);
    layout->addChild(Node::create());
    Widget* current = widgetAt(layout, 90, 0);
    focus(current);
    EXPECT_EQ(layout->getPreviousFocusedWidget(Direction::LEFT, current), current);
    EXPECT_TRUE(_events.empty());
}

// The start widget is disabled and its only sibling is a plain node, so no child can end the
// search by accepting the focus. It has to stop by itself and return the widget it was given. The
// second half lists the node first so that going backwards meets it too.
TEST_F(LayoutFocusTest, SearchesWithoutAFocusEnabledWidgetEndAfterOneRound)
{
    Layout* forward = row(_scene, Layout::Type::HORIZONTAL, 1);
    forward->addChild(Node::create());
    Widget* stuck = child(forward, 0);
    stuck->setFocusEnabled(false);
    EXPECT_EQ(forward->getNextFocusedWidget(Direction::RIGHT, stuck), stuck);

    Layout* backward = row(_scene, Layout::Type::HORIZONTAL, 0);
    backward->addChild(Node::create());
    Widget* last = widgetAt(backward, 50, 0);
    last->setFocusEnabled(false);
    EXPECT_EQ(backward->getPreviousFocusedWidget(Direction::LEFT, last), last);
    EXPECT_TRUE(_events.empty());
}

TEST_F(LayoutFocusTest, SummedSizesAverageAcrossTheFlowAndStayFiniteWithoutPlainWidgets)
{
    Layout* column = row(_scene, Layout::Type::VERTICAL, 0);
    Widget* a = Widget::create();
    a->setIgnoreSize(false);
    a->setSize(Size(20, 10));
    column->addChild(a);
    Widget* b = Widget::create();
    b->setIgnoreSize(false);
    b->setSize(Size(40, 30));
    column->addChild(b);
    // Margins enter by half: b counts as 40 + (4 + 0) / 2 = 42 wide and 30 + (2 + 6) / 2 = 34
    // high. Heights add up along the flow, 10 + 34 = 44.
    b->getLayoutParameter(LayoutParameter::Type::LINEAR)->setMargin(Margin(4, 2, 0, 6));
    EXPECT_EQ(column->getSummedChildSize(), Size(31, 44)); // widths averaged: (20 + 42) / 2

    // The only child is a layout, which leaves no plain widget to average over. The height must
    // come out as the inner 6, not as a division by zero; the childless layout below checks the
    // same for 0, 0.
    Layout* onlyLayouts = row(_scene, Layout::Type::HORIZONTAL, 0);
    Layout* inner = row(onlyLayouts, Layout::Type::ABSOLUTE, 0);
    Widget* plain = Widget::create();
    plain->setIgnoreSize(false);
    plain->setSize(Size(8, 6));
    inner->addChild(plain);
    EXPECT_EQ(onlyLayouts->getSummedChildSize(), Size(8, 6));
    EXPECT_EQ(row(_scene, Layout::Type::VERTICAL, 0)->getSummedChildSize(), Size(0, 0));
}

} // namespace
