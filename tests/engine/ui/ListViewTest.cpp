/*
 * Checks how ListView turns items into a scrolling line: container size, item margins and gravity,
 * selection by touch, and cloning. Each test pushes items, then usually steps a frame, because the
 * list sizes its container and lays out its items when it is next sorted, and positions read
 * earlier would be stale. The fixture adds a frame driver to WidgetStage for that purpose, and a
 * recorder that listens for selection events. Touches are aimed at world points worked out from
 * the widgets after layout.
 */
#include "ViewEventRecorder.h"
#include "WidgetStage.h"

#include "editor/ObjectFactory.h"
#include "scene/Scene.h"
#include "support/FrameDriver.h"
#include "ui/LinearLayoutParameter.h"
#include "ui/ListView.h"

#include <memory>
#include <vector>

using namespace engine;
using namespace engine::ui;
using Direction = ScrollView::Direction;
using Gravity = ListView::Gravity;
using LinearGravity = LinearLayoutParameter::LinearGravity;
using Sel = ListView::EventType;

namespace {

Widget* box(float width, float height)
{
    Widget* widget = Widget::create();
    widget->setIgnoreSize(false);
    widget->setSize(Size(width, height));
    widget->setAnchorPoint(Vec2::ZERO);
    return widget;
}

// Gives null for a widget that has no linear parameter. The tests use the result unchecked, so the
// widget must have been pushed into a list, or given a parameter, beforehand.
LinearLayoutParameter* linear(Widget* widget)
{
    return dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter(LayoutParameter::Type::LINEAR));
}

// Views are 100 x 120 points with their lower left corner at (20, 20) of the window.
class ListViewTest : public WidgetStage
{
protected:
    void SetUp() override
    {
        WidgetStage::SetUp();
        _driver = std::make_unique<testsupport::FrameDriver>();
        _driver->step(); // the first frame on a new clock has no delta time
    }
    // Goes in the reverse order of SetUp: the driver is released while the stage it was made on
    // still exists.
    void TearDown() override
    {
        _driver.reset();
        WidgetStage::TearDown();
    }

    // Adding the list to the running scene is what lets frames() and the touch helpers reach it.
    // The scene owns it, and a test that builds several in turn removes each one itself.
    ListView* makeList(float height = 120)
    {
        ListView* list = ListView::create();
        list->setSize(Size(100, height));
        list->setPosition(Vec2(20, 20));
        _scene->addChild(list);
        return list;
    }
    void frames(int count) { _driver->step(count); }
    // A point just inside the widget's lower left corner, in the window.
    static Vec2 on(Widget* widget) { return widget->convertToWorldSpace(Vec2(5, 5)); }

    std::unique_ptr<testsupport::FrameDriver> _driver;
    ViewEventRecorder _recorder;
};

TEST_F(ListViewTest, TheFactoryMakesVerticalListViews)
{
    Widget* widget = editor::ObjectFactory::getInstance()->createWidget("ListView");
    auto* list = dynamic_cast<ListView*>(widget);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getDescription(), "ListView");
    EXPECT_EQ(list->getDirection(), Direction::VERTICAL);
    EXPECT_EQ(list->getLayoutType(), Layout::Type::VERTICAL);
    EXPECT_EQ(list->getGravity(), Gravity::CENTER_VERTICAL);
}

// The items and the gaps between them need 40 + 60 + 40 + 2 * 10 = 160. That exceeds a view of
// 120, so the container becomes 160; a view of 200 is larger, so the container takes the view's
// 200. The cross size is the view's width in both cases.
TEST_F(ListViewTest, TheContainerHoldsTheItemsAndTheirMarginsOrTheView)
{
    struct Case
    {
        float viewHeight;
        float containerHeight;
    };
    for (const Case c : {Case{120, 160}, Case{200, 200}})
    {
        SCOPED_TRACE(c.viewHeight);
        ListView* list = makeList(c.viewHeight);
        list->setItemMargin(10);
        Widget* items[] = {box(100, 40), box(100, 60), box(100, 40)};
        for (Widget* item : items)
            list->pushBackItem(item);
        frames(1);
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, c.containerHeight);
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, 100);
        // A margin is the gap before an item, so the first item has none and the later ones carry
        // it at the top.
        EXPECT_EQ(linear(items[0])->getMargin(), Margin());
        EXPECT_EQ(linear(items[1])->getMargin(), Margin(0, 10, 0, 0));
        EXPECT_EQ(linear(items[2])->getMargin(), Margin(0, 10, 0, 0));
        // Laid out from the container's top, one margin apart.
        EXPECT_FLOAT_EQ(items[0]->getTopBoundary(), c.containerHeight);
        // The first item and one gap take 40 + 10 = 50; the second item and its gap add 60 + 10,
        // which makes 120 for the third.
        EXPECT_FLOAT_EQ(items[1]->getTopBoundary(), c.containerHeight - 50);
        EXPECT_FLOAT_EQ(items[2]->getTopBoundary(), c.containerHeight - 120);
        // The container's top is lined up with the view's top, so a container of 160 in a view of
        // 120 hangs 40 below it and the list opens at its first item.
        EXPECT_FLOAT_EQ(list->getInnerContainer()->getTopBoundary(), c.viewHeight);
        list->removeFromParent();
    }

    // Without items there are no gaps to count, and the container falls back to the size of the
    // view.
    ListView* empty = makeList();
    empty->setItemMargin(10);
    frames(1);
    EXPECT_FLOAT_EQ(empty->getInnerContainerSize().width, 100);
    EXPECT_FLOAT_EQ(empty->getInnerContainerSize().height, 120);
}

TEST_F(ListViewTest, AHorizontalListSumsWidthsAndUsesLeftMargins)
{
    ListView* list = makeList();
    list->setDirection(Direction::HORIZONTAL);
    list->setItemMargin(5);
    Widget* first = box(70, 30);
    Widget* second = box(80, 30);
    list->pushBackItem(first);
    list->pushBackItem(second);
    frames(1);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, 155);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 120);
    EXPECT_EQ(linear(first)->getMargin(), Margin());
    EXPECT_EQ(linear(second)->getMargin(), Margin(5, 0, 0, 0));
    EXPECT_FLOAT_EQ(second->getLeftBoundary(), 75);
}

// Items can be aligned just across the line: left, right or centre in a vertical list, top, bottom
// or centre in a horizontal one. A gravity along the line passes nothing on, and since a new
// parameter starts at NONE, the item still shows NONE.
TEST_F(ListViewTest, TheListGravityGivesItemsTheGravityOfTheirDirectionOnly)
{
    struct Case
    {
        Direction direction;
        Gravity gravity;
        LinearGravity expected; // NONE: the item's gravity is left as it was
    };
    const Case cases[] = {
        {Direction::VERTICAL, Gravity::LEFT, LinearGravity::LEFT},
        {Direction::VERTICAL, Gravity::RIGHT, LinearGravity::RIGHT},
        {Direction::VERTICAL, Gravity::CENTER_HORIZONTAL, LinearGravity::CENTER_HORIZONTAL},
        {Direction::VERTICAL, Gravity::TOP, LinearGravity::NONE},
        {Direction::VERTICAL, Gravity::BOTTOM, LinearGravity::NONE},
        {Direction::VERTICAL, Gravity::CENTER_VERTICAL, LinearGravity::NONE},
        {Direction::HORIZONTAL, Gravity::TOP, LinearGravity::TOP},
        {Direction::HORIZONTAL, Gravity::BOTTOM, LinearGravity::BOTTOM},
        {Direction::HORIZONTAL, Gravity::CENTER_VERTICAL, LinearGravity::CENTER_VERTICAL},
        {Direction::HORIZONTAL, Gravity::LEFT, LinearGravity::NONE},
        {Direction::HORIZONTAL, Gravity::RIGHT, LinearGravity::NONE},
        {Direction::HORIZONTAL, Gravity::CENTER_HORIZONTAL, LinearGravity::NONE},
    };
    for (const Case& c : cases)
    {
        // The trace number has the direction in its tens and the gravity in its units.
        SCOPED_TRACE(static_cast<int>(c.direction) * 10 + static_cast<int>(c.gravity));
        ListView* list = ListView::create();
        list->setDirection(c.direction);
        list->setGravity(c.gravity);
        // One item arrives bare and one brings its own parameter; both must end up alike. No frame
        // is stepped, so the gravity has to be given during the push.
        Widget* fresh = box(10, 10);
        Widget* withParameter = box(10, 10);
        withParameter->setLayoutParameter(LinearLayoutParameter::create());
        list->pushBackItem(fresh);
        list->pushBackItem(withParameter);
        EXPECT_EQ(linear(fresh)->getGravity(), c.expected);
        EXPECT_EQ(linear(withParameter)->getGravity(), c.expected);
    }
}

TEST_F(ListViewTest, OnlyAChangedGravityOrMarginRefreshesAndOnlyAtTheNextSort)
{
    ListView* list = makeList();
    list->setItemMargin(10);
    list->setGravity(Gravity::LEFT);
    Widget* first = box(100, 40);
    Widget* second = box(100, 40);
    list->pushBackItem(first);
    list->pushBackItem(second);
    frames(1);
    // A mark left on the item shows whether a refresh ran over it.
    linear(second)->setMargin(Margin(0, 99, 0, 0));
    linear(second)->setGravity(LinearGravity::NONE);

    // Both calls repeat the current values, so they must not request a refresh, and the mark of 99
    // outlives the frame.
    list->setItemMargin(10);
    list->setGravity(Gravity::LEFT);
    frames(1);
    EXPECT_FLOAT_EQ(linear(second)->getMargin().top, 99);

    // A new value does request a refresh, but the items keep the old margin until the frame runs.
    // Then 40 + 20 + 40 = 100 still fits in the view, so the container stays at 120 and the item's
    // margin is what shows the refresh.
    list->setItemMargin(20);
    EXPECT_FLOAT_EQ(linear(second)->getMargin().top, 99);
    frames(1);
    EXPECT_FLOAT_EQ(linear(second)->getMargin().top, 20);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 120);

    // The mark is put back because a refresh has run over the item since it was first set.
    linear(second)->setGravity(LinearGravity::NONE);
    list->setGravity(Gravity::RIGHT);
    EXPECT_EQ(linear(second)->getGravity(), LinearGravity::NONE);
    frames(1);
    EXPECT_EQ(linear(second)->getGravity(), LinearGravity::RIGHT);
}

// BOTH and NONE describe no line to lay items along, so they are ignored and the list keeps its
// starting direction, VERTICAL. The layout type must follow the direction, or items would be
// stacked one way and scrolled another.
TEST_F(ListViewTest, OnlyTheTwoLineDirectionsAreTaken)
{
    struct Case
    {
        Direction set;
        Direction direction;
        Layout::Type layoutType;
    };
    const Case cases[] = {
        {Direction::BOTH, Direction::VERTICAL, Layout::Type::VERTICAL},
        {Direction::NONE, Direction::VERTICAL, Layout::Type::VERTICAL},
        {Direction::HORIZONTAL, Direction::HORIZONTAL, Layout::Type::HORIZONTAL},
        {Direction::VERTICAL, Direction::VERTICAL, Layout::Type::VERTICAL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.set));
        ListView* list = ListView::create();
        list->setDirection(c.set);
        EXPECT_EQ(list->getDirection(), c.direction);
        EXPECT_EQ(list->getLayoutType(), c.layoutType);
    }
}

TEST_F(ListViewTest, TouchingAWidgetInsideAnItemSelectsThatItem)
{
    // Three items of 40 fill the view of 120 exactly. The touch lands on a button nested in an
    // item, so the list has to climb from the touched widget to the item that holds it.
    ListView* list = makeList();
    _recorder.listenSelection(list);
    Widget* buttons[3];
    for (Widget*& button : buttons)
    {
        Layout* item = Layout::create();
        item->setSize(Size(100, 40));
        button = box(40, 30);
        button->setPosition(Vec2(10, 5));
        item->addChild(button);
        list->pushBackItem(item);
    }
    // The frame moves the items into place, so the touch point may be worked out only after it.
    frames(1);

    const Vec2 p = on(buttons[2]);
    touchBegan(p.x, p.y);
    EXPECT_EQ(list->getCurSelectedIndex(), 2);
    EXPECT_EQ(_recorder.types<Sel>(), std::vector<Sel>{Sel::SELECTION_START});
    // The touch starts 5 above the button's lower edge. The moves bring it to 25 and then 35, and
    // the button is 30 high, so the finger ends outside it. Moving adds no selection event, yet
    // the release still reports SELECTION_END.
    touchMoved(p.x, p.y + 20);
    touchMoved(p.x, p.y + 30);
    EXPECT_FALSE(buttons[2]->isHighlighted());
    EXPECT_EQ(_recorder.types<Sel>().size(), 1u);
    touchEnded(p.x, p.y + 30);
    EXPECT_EQ(_recorder.types<Sel>(), (std::vector<Sel>{Sel::SELECTION_START, Sel::SELECTION_END}));
    // The recorder keeps entries under two tags, and both must show the same events in the same
    // order.
    EXPECT_EQ(_recorder.types<Sel>('C'), _recorder.types<Sel>('L'));
    EXPECT_EQ(_recorder.entries.front().sender, list);
}

TEST_F(ListViewTest, AWidgetInTheContainerThatIsNoItemSelectsNone)
{
    ListView* list = makeList();
    _recorder.listenSelection(list);
    list->pushBackItem(box(100, 40));
    Widget* stray = box(100, 30);
    // addChild puts the widget into the inner container without entering it in the list of items.
    // Touching it still reports a start and an end, but the index is -1, so a handler must check
    // the index before using it.
    list->addChild(stray);
    frames(1);
    ASSERT_EQ(stray->getParent(), list->getInnerContainer());
    ASSERT_EQ(list->getItems().size(), 1u);

    const Vec2 p = on(stray);
    touchBegan(p.x, p.y);
    EXPECT_EQ(list->getCurSelectedIndex(), -1);
    touchEnded(p.x, p.y);
    EXPECT_EQ(_recorder.types<Sel>(), (std::vector<Sel>{Sel::SELECTION_START, Sel::SELECTION_END}));
}

TEST_F(ListViewTest, ACloneCopiesTheItemsAndTheLineSettings)
{
    ListView* list = makeList();
    list->setDirection(Direction::HORIZONTAL);
    list->setGravity(Gravity::BOTTOM);
    list->setItemMargin(7);
    // The model is a template, not an item: it does not count among the three items, and the copy
    // refers to the same model object instead of a clone of it.
    Widget* model = box(10, 10);
    list->setItemModel(model);
    _recorder.listenSelection(list);
    for (float width : {30.0f, 40.0f, 50.0f})
        list->pushBackItem(box(width, 20));

    auto* copy = dynamic_cast<ListView*>(list->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDirection(), Direction::HORIZONTAL);
    EXPECT_EQ(copy->getLayoutType(), Layout::Type::HORIZONTAL);
    EXPECT_EQ(copy->getGravity(), Gravity::BOTTOM);
    EXPECT_FLOAT_EQ(copy->getItemMargin(), 7);
    EXPECT_EQ(copy->getItemModel(), model);
    ASSERT_EQ(copy->getItems().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(copy->getItem(i), list->getItem(i));
        EXPECT_EQ(copy->getItem(i)->getParent(), copy->getInnerContainer());
        EXPECT_FLOAT_EQ(copy->getItem(i)->getSize().width, list->getItem(i)->getSize().width);
    }
    // No frame has run, so the copy's items must get margin and gravity as they are pushed. The
    // margin of 7 is on the left because the list is horizontal.
    EXPECT_EQ(linear(copy->getItem(1))->getMargin(), Margin(7, 0, 0, 0));
    EXPECT_EQ(linear(copy->getItem(1))->getGravity(), LinearGravity::BOTTOM);
    EXPECT_EQ(copy->getItem(3), nullptr);

    // The copy is not in the scene, so touches cannot reach it and the call is made directly. One
    // selection start leaves two entries, one per tag, which shows that both listeners were copied
    // and name the copy as sender.
    copy->interceptChildTouch(Widget::TouchEventType::BEGAN, copy->getItem(1), Vec2::ZERO);
    EXPECT_EQ(copy->getCurSelectedIndex(), 1);
    ASSERT_EQ(_recorder.entries.size(), 2u);
    EXPECT_EQ(_recorder.entries[0].sender, copy);
}

TEST_F(ListViewTest, AnEmptyListTakesDragsAndAnItemIsPushedOnce)
{
    ListView* list = makeList();
    _recorder.listenSelection(list);
    // With no items there is nothing to select, so the drag must leave no events, and after the
    // release the container has to be back at the bottom of the view.
    touchBegan(60, 60);
    frames(1);
    touchMoved(60, 90);
    touchEnded(60, 90);
    frames(3);
    EXPECT_TRUE(_recorder.entries.empty());
    EXPECT_FLOAT_EQ(list->getInnerContainer()->getBottomBoundary(), 0);

    Widget* item = box(100, 40);
    list->pushBackItem(item);
    // A widget already in the list and a null pointer are both ignored. The item list and the
    // container's children are checked separately, because they are two records that have to
    // agree.
    list->pushBackItem(item);
    list->pushBackItem(nullptr);
    EXPECT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 1u);
}

} // namespace
