#include "WidgetStage.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventFocus.h"
#include "events/EventListener.h"
#include "events/EventListenerFocus.h"
#include "scene/LayerColor.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"
#include "ui/LinearLayoutParameter.h"
#include "ui/RelativeLayoutParameter.h"
#include "ui/Widget.h"

#include <string>
#include <vector>

using namespace engine;
using engine::ui::LayoutParameter;
using engine::ui::Margin;
using engine::ui::RelativeLayoutParameter;
using engine::ui::Widget;

namespace {

void expectSize(const Size& actual, float width, float height)
{
    EXPECT_FLOAT_EQ(actual.width, width);
    EXPECT_FLOAT_EQ(actual.height, height);
}

void expectVec(const Vec2& actual, float x, float y)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}

// A widget whose size is not ignored, with a renderer size of choice.
class SizedWidget : public Widget
{
public:
    static SizedWidget* create(float width = 0, float height = 0)
    {
        SizedWidget* widget = initAndAutorelease(new SizedWidget());
        widget->setIgnoreSize(false);
        widget->setSize(Size(width, height));
        return widget;
    }
    const Size& getRendererSize() const override { return rendererSize; }
    Size rendererSize = Size(30, 40);
    int refreshes = 0;

protected:
    void refreshRenderers() override { ++refreshes; }
};

using WidgetTest = WidgetStage;

TEST_F(WidgetTest, PercentSizeFollowsTheParentWidget)
{
    SizedWidget* parent = SizedWidget::create(200, 100);
    _scene->addChild(parent);
    SizedWidget* child = SizedWidget::create();
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.25f));
    expectSize(child->getSize(), 0, 0); // not running: nothing to take a share of

    parent->addChild(child);
    expectSize(child->getSize(), 100, 25);
    expectSize(child->getContentSize(), 100, 25);

    parent->setSize(Size(400, 100));
    expectSize(child->getSize(), 200, 25);
    expectSize(child->getCustomSize(), 200, 25);
}

TEST_F(WidgetTest, AbsoluteSizesAndPositionsKeepTheirPercentUpToDate)
{
    SizedWidget* outside = SizedWidget::create();
    outside->setSizePercent(Vec2(0.3f, 0.3f));
    outside->setSize(Size(10, 10));
    expectVec(outside->getSizePercent(), 0.3f, 0.3f);

    SizedWidget* parent = SizedWidget::create(200, 100);
    _scene->addChild(parent);
    parent->addChild(outside);
    expectVec(outside->getSizePercent(), 0.05f, 0.1f);
    outside->setPosition(Vec2(50, 50));
    expectVec(outside->getPositionPercent(), 0.25f, 0.5f);
    outside->setSize(Size(100, 50));
    expectVec(outside->getSizePercent(), 0.5f, 0.5f);

    // A percent position is placed from the parent's size.
    SizedWidget* placed = SizedWidget::create(10, 10);
    placed->setPositionType(Widget::PositionType::PERCENT);
    placed->setPositionPercent(Vec2(0.5f, 0.25f));
    parent->addChild(placed);
    expectVec(placed->getPosition(), 100, 25);
    placed->setPositionPercent(Vec2(1, 1));
    expectVec(placed->getPosition(), 200, 100);
}

TEST_F(WidgetTest, AParentWithoutWidthGivesZeroPercents)
{
    SizedWidget* parent = SizedWidget::create(0, 100);
    _scene->addChild(parent);
    SizedWidget* child = SizedWidget::create(20, 20);
    child->setPosition(Vec2(30, 40));
    parent->addChild(child);
    expectVec(child->getPositionPercent(), 0, 0);
    expectVec(child->getSizePercent(), 0, 0.2f);
    child->setPosition(Vec2(5, 5));
    expectVec(child->getPositionPercent(), 0, 0);
}

TEST_F(WidgetTest, APlainNodeParentOffersItsContentSize)
{
    Node* plain = Node::create();
    plain->setContentSize(Size(300, 200));
    _scene->addChild(plain);
    SizedWidget* child = SizedWidget::create();
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.5f));
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.1f, 0.1f));
    plain->addChild(child);
    expectSize(child->getSize(), 150, 100);
    expectVec(child->getPosition(), 30, 20);
}

TEST_F(WidgetTest, IgnoredSizeFollowsTheRenderer)
{
    SizedWidget* widget = SizedWidget::create(100, 100);
    expectSize(widget->getSize(), 100, 100);
    widget->setIgnoreSize(true);
    expectSize(widget->getSize(), 30, 40);
    expectSize(widget->getContentSize(), 30, 40);
    widget->setSize(Size(70, 70));
    expectSize(widget->getSize(), 30, 40);
    widget->rendererSize = Size(5, 6);
    widget->updateSizeFromRenderer(widget->rendererSize);
    expectSize(widget->getSize(), 5, 6);
    widget->setIgnoreSize(false);
    expectSize(widget->getSize(), 70, 70);
}

TEST_F(WidgetTest, BoundariesComeFromPositionAnchorAndSize)
{
    SizedWidget* widget = SizedWidget::create(40, 20);
    widget->setPosition(Vec2(100, 50));
    widget->setAnchorPoint(Vec2(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(widget->getLeftBoundary(), 90);
    EXPECT_FLOAT_EQ(widget->getRightBoundary(), 130);
    EXPECT_FLOAT_EQ(widget->getBottomBoundary(), 40);
    EXPECT_FLOAT_EQ(widget->getTopBoundary(), 60);
}

TEST_F(WidgetTest, ColourAndOpacityStayInTheWidget)
{
    Widget* widget = Widget::create();
    widget->setColor(Color3B(255, 0, 0));
    widget->setOpacity(100);
    EXPECT_EQ(widget->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(widget->getOpacity(), 100);
    EXPECT_EQ(widget->Node::getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(widget->Node::getOpacity(), 255);
    EXPECT_EQ(widget->getDisplayedOpacity(), 255);

    Node* renderer = Node::create();
    widget->colorAndOpacityTo(renderer);
    EXPECT_EQ(renderer->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(renderer->getOpacity(), 100);
}

TEST_F(WidgetTest, VisitRefreshesTheRenderersAndDrawsTheProtectedChildren)
{
    // Full-screen green protected renderer under a small red ordinary child.
    SizedWidget* widget = SizedWidget::create(WIDTH, HEIGHT);
    widget->setAnchorPoint(Vec2::ZERO);
    LayerColor* back = LayerColor::create(Color4B(0, 255, 0, 255), WIDTH, HEIGHT);
    widget->addProtectedChild(back, -1, -1);
    LayerColor* front = LayerColor::create(Color4B(255, 0, 0, 255), 20, 20);
    widget->addChild(front);
    _scene->addChild(widget);

    EXPECT_EQ(drawAndRead(100, 100).g, 255);
    EXPECT_EQ(drawAndRead(10, 10).r, 255);
    EXPECT_EQ(drawAndRead(10, 10).g, 0);
    EXPECT_GE(widget->refreshes, 3);

    const int before = widget->refreshes;
    widget->setVisible(false);
    EXPECT_EQ(drawAndRead(100, 100).g, 0);
    EXPECT_EQ(widget->refreshes, before);
    EXPECT_EQ(widget->getChildren().size(), 1u); // the renderer is no ordinary child
}

// Counts its size updates.
class CountingWidget : public SizedWidget
{
public:
    static CountingWidget* create()
    {
        CountingWidget* widget = initAndAutorelease(new CountingWidget());
        widget->setIgnoreSize(false);
        return widget;
    }
    int sizeChanges = 0;

protected:
    void onSizeChanged() override { ++sizeChanges, SizedWidget::onSizeChanged(); }
};

TEST_F(WidgetTest, ADeepTreeEnteringTheSceneUpdatesEachWidgetOnce)
{
    // Each level takes half its parent's width: the sizes show every level was updated after
    // its parent, the counts that no level was updated once for each of its ancestors.
    SizedWidget* root = SizedWidget::create(1 << 20, 100);
    std::vector<CountingWidget*> chain;
    Widget* parent = root;
    for (int level = 0; level < 40; ++level)
    {
        CountingWidget* child = CountingWidget::create();
        child->setSizeType(Widget::SizeType::PERCENT);
        child->setSizePercent(Vec2(0.5f, 1.0f));
        parent->addChild(child);
        chain.push_back(child);
        parent = child;
    }
    for (CountingWidget* widget : chain)
        widget->sizeChanges = 0;

    _scene->addChild(root);
    float width = 1 << 20;
    for (std::size_t level = 0; level < chain.size(); ++level)
    {
        width /= 2.0f;
        EXPECT_FLOAT_EQ(chain[level]->getSize().width, width) << level;
        EXPECT_EQ(chain[level]->sizeChanges, 1) << level;
    }
}

// Logs the calls that copying properties makes on it.
class LoggingWidget : public Widget
{
public:
    static LoggingWidget* create() { return initAndAutorelease(new LoggingWidget()); }
    std::vector<std::string> log;

    void setEnabled(bool enabled) override { log.push_back("enabled"), Widget::setEnabled(enabled); }
    void setVisible(bool visible) override { log.push_back("visible"), Widget::setVisible(visible); }
    void setTouchEnabled(bool enabled) override { log.push_back("touch"), Widget::setTouchEnabled(enabled); }
    void setLocalZOrder(std::int32_t z) override { log.push_back("z"), Widget::setLocalZOrder(z); }
    void setTag(std::int32_t tag) override { log.push_back("tag"), Widget::setTag(tag); }
    void setPosition(const Vec2& p) override { log.push_back("position"), Widget::setPosition(p); }
    using Widget::setPosition;
    void setAnchorPoint(const Vec2& a) override { log.push_back("anchor"), Widget::setAnchorPoint(a); }
    using Widget::setAnchorPoint;
    void setScaleX(float s) override { log.push_back("scaleX"), Widget::setScaleX(s); }
    void setScaleY(float s) override { log.push_back("scaleY"), Widget::setScaleY(s); }
    void setRotation(float r) override { log.push_back("rotation"), Widget::setRotation(r); }
    void setRotationSkewX(float r) override { log.push_back("skewX"), Widget::setRotationSkewX(r); }
    void setRotationSkewY(float r) override { log.push_back("skewY"), Widget::setRotationSkewY(r); }
    void setFlippedX(bool f) override { log.push_back("flipX"), Widget::setFlippedX(f); }
    void setFlippedY(bool f) override { log.push_back("flipY"), Widget::setFlippedY(f); }
    void setColor(const Color3B& c) override { log.push_back("color"), Widget::setColor(c); }
    void setOpacity(std::uint8_t o) override { log.push_back("opacity"), Widget::setOpacity(o); }

protected:
    void showNormalState() override { log.push_back("normal"); }
    void showDisabledState() override { log.push_back("disabled"); }
    void onSizeChanged() override { log.push_back("sizeChanged"), Widget::onSizeChanged(); }
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget*) override { log.push_back("special"); }
};

TEST_F(WidgetTest, CloneCopiesPropertiesInOrderAndWidgetChildrenOnly)
{
    LoggingWidget* model = LoggingWidget::create();
    model->setIgnoreSize(false);
    model->setSize(Size(60, 30));
    model->setSizeType(Widget::SizeType::PERCENT);
    model->setPositionType(Widget::PositionType::PERCENT);
    model->setPositionPercent(Vec2(0.2f, 0.4f));
    model->setPosition(Vec2(7, 8));
    model->setWidgetName("model");
    model->setActionTag(42);
    model->setTag(9);
    model->setBright(false);
    model->setFlippedY(true);
    model->setColor(Color3B(1, 2, 3));
    model->setOpacity(77);
    model->setRotationSkewX(15);
    model->setFocusEnabled(false);
    int calls = 0;
    model->addTouchEventListener([&calls](Ref*, Widget::TouchEventType) { ++calls; });
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setMargin(Margin(1, 2, 3, 4));
    relative->_placed = true;
    model->setLayoutParameter(relative);

    Widget* first = Widget::create();
    first->setWidgetName("first");
    Widget* second = Widget::create();
    second->setWidgetName("second");
    model->addChild(first);
    model->addChild(Node::create());
    model->addChild(second);

    auto* copy = dynamic_cast<LoggingWidget*>(model->clone());
    ASSERT_NE(copy, nullptr);

    // The copy's log starts with its own init; the copying follows the last "normal" of init.
    std::vector<std::string> copying(copy->log.begin() + 3, copy->log.end());
    const std::vector<std::string> expected = {
        "enabled", "visible", "disabled", "touch",  "z",     "tag",   "position", "anchor",
        "scaleX",  "scaleY",  "rotation", "skewX",  "skewY", "flipX", "flipY",    "color",
        "opacity", "special", "sizeChanged",
    };
    EXPECT_EQ(copying, expected);

    EXPECT_EQ(copy->getWidgetName(), "model");
    EXPECT_EQ(copy->getActionTag(), 42);
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_FALSE(copy->isBright());
    EXPECT_FALSE(copy->isIgnoreContentAdaptWithSize());
    expectSize(copy->getSize(), 60, 30);
    expectSize(copy->getContentSize(), 60, 30);
    EXPECT_EQ(copy->getSizeType(), Widget::SizeType::PERCENT);
    EXPECT_EQ(copy->getPositionType(), Widget::PositionType::PERCENT);
    expectVec(copy->getPositionPercent(), 0.2f, 0.4f);
    expectVec(copy->getPosition(), 7, 8);
    EXPECT_TRUE(copy->isFlippedY());
    EXPECT_EQ(copy->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(copy->getOpacity(), 77);
    EXPECT_FLOAT_EQ(copy->getRotationSkewX(), 15);
    EXPECT_FALSE(copy->isFocusEnabled());

    auto* copiedParameter =
        dynamic_cast<RelativeLayoutParameter*>(copy->getLayoutParameter(LayoutParameter::Type::RELATIVE));
    ASSERT_NE(copiedParameter, nullptr);
    EXPECT_NE(copiedParameter, relative);
    EXPECT_EQ(copiedParameter->getMargin(), Margin(1, 2, 3, 4));
    EXPECT_FALSE(copiedParameter->_placed);

    ASSERT_EQ(copy->getChildren().size(), 2u);
    auto* copiedFirst = dynamic_cast<Widget*>(copy->getChildren().at(0));
    auto* copiedSecond = dynamic_cast<Widget*>(copy->getChildren().at(1));
    ASSERT_NE(copiedFirst, nullptr);
    ASSERT_NE(copiedSecond, nullptr);
    EXPECT_NE(copiedFirst, first);
    EXPECT_EQ(copiedFirst->getWidgetName(), "first");
    EXPECT_EQ(copiedSecond->getWidgetName(), "second");

    // The touch callback was copied with the rest.
    copy->setSizeType(Widget::SizeType::ABSOLUTE);
    copy->setPositionType(Widget::PositionType::ABSOLUTE);
    copy->setPosition(Vec2(100, 80));
    _scene->addChild(copy);
    touchBegan(100, 80);
    EXPECT_EQ(calls, 1);
}

TEST_F(WidgetTest, ChildrenAreFoundByNameAmongDirectWidgetsAndByActionTagDepthFirst)
{
    Widget* root = Widget::create();
    Widget* a = Widget::create();
    a->setWidgetName("a");
    a->setActionTag(5);
    Widget* grandchild = Widget::create();
    grandchild->setWidgetName("b");
    grandchild->setActionTag(7);
    Widget* later = Widget::create();
    later->setActionTag(7);
    Node* plain = Node::create();
    plain->setName("c");
    Widget* underPlain = Widget::create();
    underPlain->setActionTag(9);
    underPlain->setWidgetName("d");
    root->addChild(a);
    a->addChild(grandchild);
    root->addChild(plain);
    plain->addChild(underPlain);
    root->addChild(later);

    EXPECT_EQ(root->findChildByName("a"), a);
    EXPECT_EQ(root->findChildByName("b"), nullptr);
    EXPECT_EQ(root->findChildByName("c"), nullptr);
    EXPECT_EQ(root->findChildByName("d"), nullptr);
    EXPECT_EQ(root->findChildByName("A"), nullptr);

    EXPECT_EQ(Widget::findWidgetByActionTag(root, 0), root);
    EXPECT_EQ(Widget::findWidgetByActionTag(root, 7), grandchild);
    EXPECT_EQ(Widget::findWidgetByActionTag(root, 9), nullptr);
    EXPECT_EQ(Widget::findWidgetByActionTag(nullptr, 0), nullptr);
}

// Hears the focus events of the director's dispatcher.
class FocusListener : public EventListener
{
public:
    static FocusListener* create(std::vector<std::string>* log)
    {
        auto* listener = new FocusListener();
        listener->init(Type::CUSTOM, EventListenerFocus::LISTENER_ID, [log](Event* event) {
            auto* focus = static_cast<EventFocus*>(event);
            log->push_back(std::string("event ") + (focus->getWidgetLoseFocus() ? "L" : "-") +
                           (focus->getWidgetGetFocus() ? "G" : "-"));
        });
        listener->autorelease();
        return listener;
    }
    EventListener* clone() override { return nullptr; }
};

TEST_F(WidgetTest, FocusEventsReachBothWidgetsThenTheDispatcher)
{
    std::vector<std::string> log;
    Director::getInstance()->getEventDispatcher()->addListenerWithFixedPriority(FocusListener::create(&log), 1);

    Widget* losing = Widget::create();
    Widget* gaining = Widget::create();
    losing->retain();
    auto logged = [&log](Widget* widget, const char* name) {
        widget->onFocusChanged = [widget, name, &log](Widget* l, Widget* g) {
            log.push_back(name);
            widget->onFocusChange(l, g);
        };
    };
    logged(losing, "losing");
    logged(gaining, "gaining");

    losing->dispatchFocusEvent(nullptr, losing);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(false), losing);
    log.clear();

    // A null losing widget stands for the focused one.
    gaining->dispatchFocusEvent(nullptr, gaining);
    EXPECT_EQ(log, (std::vector<std::string>{"gaining", "losing", "event LG"}));
    EXPECT_FALSE(losing->isFocused());
    EXPECT_TRUE(gaining->isFocused());
    EXPECT_EQ(Widget::getCurrentFocusedWidget(false), gaining);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(true), gaining);

    log.clear();
    gaining->dispatchFocusEvent(gaining, gaining);
    EXPECT_TRUE(log.empty());

    // The user's choice of the next widget is taken and focused.
    gaining->onNextFocusedWidget = [losing](Widget::FocusDirection direction) {
        return direction == Widget::FocusDirection::LEFT ? losing : nullptr;
    };
    EXPECT_EQ(gaining->findNextFocusedWidget(Widget::FocusDirection::LEFT, gaining), losing);
    EXPECT_TRUE(losing->isFocused());
    EXPECT_EQ(gaining->findNextFocusedWidget(Widget::FocusDirection::UP, gaining), gaining);

    losing->release();
    support::drainAutoreleasePool();
    EXPECT_EQ(Widget::getCurrentFocusedWidget(false), nullptr);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(true), nullptr);
}

TEST_F(WidgetTest, CreateDeletesAWidgetWhoseInitFails)
{
    static int destroyed = 0;
    struct Failing : Widget
    {
        static Failing* create() { return initAndAutorelease(new Failing()); }
        bool init() override { return false; }
        ~Failing() override { ++destroyed; }
    };
    EXPECT_EQ(Failing::create(), nullptr);
    EXPECT_EQ(destroyed, 1);
}

} // namespace
