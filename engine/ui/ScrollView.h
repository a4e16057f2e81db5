#pragma once

#include "ui/Layout.h"
#include "ui/UIScrollInterface.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
namespace ui {

// A clipping container that shows part of a larger inner container, dragged along its
// direction, with inertia after a release and, when bounce is on, overscroll by a third of the
// view that springs back in 0.2 s. Children added to the view go into the inner container.
class ScrollView : public Layout, public UIScrollInterface
{
public:
    enum class Direction : std::int32_t
    {
        NONE = 0,
        VERTICAL = 1,
        HORIZONTAL = 2,
        BOTH = 3,
    };
    enum class EventType : std::int32_t
    {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8,
    };

    using EventSelector = void (Ref::*)(Ref* sender, EventType type);
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static ScrollView* create();

    ~ScrollView() override;

    std::string getDescription() const override;
    void addChild(Node* child, std::int32_t localZOrder, std::int32_t tag) override;
    using Layout::addChild;
    Node* getChildByTag(std::int32_t tag) const override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    std::size_t getChildrenCount() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;
    void update(float dt) override;
    bool init() override;
    Widget* findChildByName(const std::string& name) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& point) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    // The inner container places its own children.
    void doLayout() override;

    virtual void setDirection(Direction direction) { _direction = direction; }
    // False when the step was stopped at a limit.
    virtual bool scrollInnerContainer(float dx, float dy);
    virtual void startScrollAfterRelease();
    void handlePress(const Vec2& point) override;
    void handleMove(const Vec2& point) override;
    void handleRelease(const Vec2& point) override;
    void interceptChildTouch(TouchEventType type, Widget* sender, const Vec2& point) override;

    Direction getDirection() const { return _direction; }
    // Grown to at least the view's size; the content's top stays where it was.
    virtual void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Layout* getInnerContainer() const { return _innerContainer; }
    void moveInnerContainer(float dx, float dy);
    virtual void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    bool isAutoScrolling() const { return _autoScroll; }
    bool isBouncing() const { return _bouncing; }
    float getAutoScrollStartSpeed() const { return _autoScrollOriginalSpeed; }
    const Vec2& getAutoScrollDirection() const { return _autoScrollDir; }

    // The selector runs first, then the callback; the listener is not retained.
    void addEventListener(Ref* listener, EventSelector selector);
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

protected:
    ScrollView();

    void onSizeChanged() override;
    void initRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void updateAutoScroll(float dt);
    void updateBounce(float dt);
    bool startBounceIfNeeded();
    // False when an edge of the view was reached.
    bool bounceInnerContainer(float dx, float dy);
    void checkBounceEdges();
    void dispatchScrollEvent(EventType type);

    Layout* _innerContainer = nullptr; // a child of this view
    Direction _direction = Direction::VERTICAL;
    Vec2 _touchBeganPoint;
    Vec2 _touchMovingPoint;
    Vec2 _touchEndedPoint;
    Vec2 _touchMovedPoint;
    Vec2 _autoScrollDir;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    float _bounceTopBoundary = 0.0f;
    float _bounceBottomBoundary = 0.0f;
    float _bounceLeftBoundary = 0.0f;
    float _bounceRightBoundary = 0.0f;
    bool _autoScroll = false;
    float _autoScrollAddUpTime = 0.0f;
    float _autoScrollOriginalSpeed = 0.0f;
    float _autoScrollAcceleration = -1000.0f;
    bool _bePressed = false;
    float _slidTime = 0.0f;
    Vec2 _moveChildPoint;
    float _childFocusCancelOffset = 5.0f;
    bool _leftBounceNeeded = false;
    bool _topBounceNeeded = false;
    bool _rightBounceNeeded = false;
    bool _bottomBounceNeeded = false;
    bool _bounceEnabled = false;
    bool _bouncing = false;
    Vec2 _bounceDir;
    float _bounceOriginalSpeed = 0.0f;
    bool _inertiaScrollEnabled = true;
    Ref* _eventListener = nullptr; // not retained
    EventSelector _eventSelector = nullptr;
    EventCallback _eventCallback;

private:
    void stopAutoScroll();
    void stopBounce();
};

} // namespace ui
} // namespace engine
