/*
 * Shows a window onto an inner container that is at least as large as the view, and scrolls by
 * moving that container. Child and layout calls are forwarded to the container. Touches, direct or
 * passed on from a child widget, go through handlePress, handleMove and handleRelease; a release
 * starts either a bounce back to the edge or a slowing inertia scroll, and update advances both.
 * Movement goes through scrollInnerContainer, which stops at the limits, or bounceInnerContainer,
 * which stops at the view's edges, and both report to the listener and callback. The y axis points
 * up, so the content's start is at the container's top.
 */
#include "ui/ScrollView.h"

#include "editor/ObjectFactory.h"
#include "events/Touch.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {
namespace ui {

namespace {

constexpr float AUTO_SCROLL_MAX_SPEED = 1000.0f;
constexpr float AUTO_SCROLL_ACCELERATION = -1000.0f;
constexpr float BOUNCE_SECONDS = 0.2f;
// A press no longer than about one frame is a tap, not a flick.
constexpr float MIN_FLICK_SECONDS = 0.016f;
constexpr std::int32_t INNER_CONTAINER_Z = 1;
constexpr std::int32_t INNER_CONTAINER_TAG = 1;

const Vec2 SCROLLDIR_UP(0.0f, 1.0f);
const Vec2 SCROLLDIR_DOWN(0.0f, -1.0f);
const Vec2 SCROLLDIR_LEFT(-1.0f, 0.0f);
const Vec2 SCROLLDIR_RIGHT(1.0f, 0.0f);

engine::Ref* createScrollView()
{
    return ScrollView::create();
}

// Constructed during static initialisation, so the name and the creator function are handed over
// without an explicit call.
const editor::ObjectFactory::TypeInfo scrollViewRegistration("ScrollView", createScrollView);

} // namespace

ScrollView* ScrollView::create()
{
    return initAndAutorelease(new (std::nothrow) ScrollView());
}

ScrollView::ScrollView() = default;

ScrollView::~ScrollView()
{
    _eventListener = nullptr;
    _eventSelector = nullptr;
}

bool ScrollView::init()
{
    // The container is made in initRenderer and its creation can fail, so it is checked here
    // before the calls that use it.
    if (!Layout::init() || _innerContainer == nullptr)
        return false;
    setClippingEnabled(true);
    _innerContainer->setTouchEnabled(false);
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    _innerContainer = Layout::create();
    // The qualified call makes the container a child of the view itself; this class's own addChild
    // would try to add the container to itself.
    if (_innerContainer != nullptr)
        Layout::addChild(_innerContainer, INNER_CONTAINER_Z, INNER_CONTAINER_TAG);
}

std::string ScrollView::getDescription() const
{
    return "ScrollView";
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    scheduleUpdate();
}

void ScrollView::update(float dt)
{
    // Inertia runs before the bounce, so a scroll that ends outside the edges in this frame starts
    // its bounce in the same frame.
    if (_autoScroll)
        updateAutoScroll(dt);
    if (_bouncing)
        updateBounce(dt);
    // Measures how long the finger has been down; the release divides the travel by this time to
    // get the flick speed.
    if (_bePressed)
        _slidTime += dt;
}

// Children live in the inner container.

void ScrollView::addChild(Node* child, std::int32_t localZOrder, std::int32_t tag)
{
    // Needs the container to exist. The z order and tag apply among the container's children, not
    // among the view's own.
    _innerContainer->addChild(child, localZOrder, tag);
}

Node* ScrollView::getChildByTag(std::int32_t tag) const
{
    return _innerContainer->getChildByTag(tag);
}

Vector<Node*>& ScrollView::getChildren()
{
    // Before `initRenderer` there is no container yet.
    return _innerContainer != nullptr ? _innerContainer->getChildren() : Layout::getChildren();
}

const Vector<Node*>& ScrollView::getChildren() const
{
    return _innerContainer != nullptr ? static_cast<const Layout*>(_innerContainer)->getChildren()
                                      : Layout::getChildren();
}

std::size_t ScrollView::getChildrenCount() const
{
    return _innerContainer->getChildrenCount();
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    _innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

Widget* ScrollView::findChildByName(const std::string& name)
{
    return _innerContainer->findChildByName(name);
}

void ScrollView::setLayoutType(Type type)
{
    _innerContainer->setLayoutType(type);
}

Layout::Type ScrollView::getLayoutType() const
{
    return _innerContainer->getLayoutType();
}

void ScrollView::doLayout()
{
    // The view's own layout type stays absolute, so this only clears the dirty flag.
    Layout::doLayout();
}

// Sizes

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    const float w = _size.width;
    const float h = _size.height;
    _topBoundary = h;
    _rightBoundary = w;
    // The bounce limits lie a third of the view inside its edges. For h 300 the container's top
    // may be dragged down to 200 and its bottom up to 100 before it is held.
    _bounceTopBoundary = h - h / 3.0f;
    _bounceBottomBoundary = h / 3.0f;
    _bounceLeftBoundary = w / 3.0f;
    _bounceRightBoundary = w - w / 3.0f;
    if (_innerContainer == nullptr)
        return;
    const Size inner = _innerContainer->getSize();
    // The container grows with the view but does not shrink with it, so it covers the view on both
    // axes. It then goes back to the start of the content: with h 300, an inner height of 900 and
    // the anchor at the origin, y is -600 and the top edge is at 300.
    _innerContainer->setSize(Size(std::max(inner.width, w), std::max(inner.height, h)));
    _innerContainer->setPosition(Vec2(0.0f, h - _innerContainer->getSize().height));
}

const Size& ScrollView::getInnerContainerSize() const
{
    return _innerContainer->getSize();
}

// Resizes the container, not below the view's size, while keeping the visible part steady where it
// can, then closes gaps at the edges. The scroll used for this raises SCROLLING, so listeners can
// be called from a resize.
void ScrollView::setInnerContainerSize(const Size& size)
{
    const float w = _size.width;
    const float h = _size.height;
    const Size oldSize = _innerContainer->getSize();
    const Size newSize(std::max(size.width, w), std::max(size.height, h));
    _innerContainer->setSize(newSize);

    switch (_direction)
    {
    case Direction::VERTICAL:
        // Growth goes upwards from the bottom edge, so the container is moved down by the same
        // amount to hold its top. From 600 to 900 the shift is -300.
        scrollInnerContainer(0.0f, oldSize.height - newSize.height);
        break;
    case Direction::BOTH:
    {
        const float dx =
            _innerContainer->getRightBoundary() > w ? 0.0f : oldSize.width - newSize.width;
        scrollInnerContainer(dx, oldSize.height - newSize.height);
        break;
    }
    case Direction::HORIZONTAL:
        // A right edge still beyond the view leaves no gap, so the container stays. If shrinking
        // from 900 to 600 brings the right edge from 300 to 0 in a view 300 wide, the shift of 300
        // puts it back at 300.
        if (_innerContainer->getRightBoundary() <= w)
            scrollInnerContainer(oldSize.width - newSize.width, 0.0f);
        break;
    default:
        break;
    }

    const Vec2 anchor = _innerContainer->getAnchorPoint();
    const Size& inner = _innerContainer->getSize();
    // The scroll above may stop as far in as the bounce limits, so gaps are closed here at once,
    // without a bounce. As the container is at least as wide as the view, moving its right edge to
    // w cannot open a gap on the left.
    if (_innerContainer->getLeftBoundary() > 0.0f)
        _innerContainer->setPosition(Vec2(anchor.x * inner.width, _innerContainer->getPosition().y));
    if (_innerContainer->getRightBoundary() < w)
        _innerContainer->setPosition(
            Vec2(w - (1.0f - anchor.x) * inner.width, _innerContainer->getPosition().y));
    if (_innerContainer->getPosition().y > 0.0f)
        _innerContainer->setPosition(Vec2(_innerContainer->getPosition().x, anchor.y * inner.height));
    if (_innerContainer->getTopBoundary() < h)
        _innerContainer->setPosition(
            Vec2(_innerContainer->getPosition().x, h - (1.0f - anchor.y) * inner.height));
}

// Moving the container

void ScrollView::moveInnerContainer(float dx, float dy)
{
    _moveChildPoint = _innerContainer->getPosition() + Vec2(dx, dy);
    _innerContainer->setPosition(_moveChildPoint);
}

// Moves the container by the given step, cut short at the limits, and returns false when a limit
// was reached. With bounce on, h 300, the bottom edge at -20 and dy 150, the result would be 130,
// past the limit of 100, so the step becomes 120 and SCROLL_TO_BOTTOM is raised.
bool ScrollView::scrollInnerContainer(float dx, float dy)
{
    dispatchScrollEvent(EventType::SCROLLING);
    const float bottomLimit = _bounceEnabled ? _bounceBottomBoundary : _bottomBoundary;
    const float topLimit = _bounceEnabled ? _bounceTopBoundary : _topBoundary;
    const float leftLimit = _bounceEnabled ? _bounceLeftBoundary : _leftBoundary;
    const float rightLimit = _bounceEnabled ? _bounceRightBoundary : _rightBoundary;

    bool free = true;
    float realX = dx;
    float realY = dy;
    switch (_direction)
    {
    case Direction::VERTICAL:
    {
        const float bottom = _innerContainer->getBottomBoundary();
        // Landing exactly on the limit counts as stopped. Both edges are tested whatever the sign
        // of dy, and if both match, the top correction below replaces this one.
        if (bottom + dy >= bottomLimit)
        {
            realY = bottomLimit - bottom;
            dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
            free = false;
        }
        const float top = _innerContainer->getTopBoundary();
        if (top + dy <= topLimit)
        {
            realY = topLimit - top;
            dispatchScrollEvent(EventType::SCROLL_TO_TOP);
            free = false;
        }
        moveInnerContainer(0.0f, realY);
        break;
    }
    case Direction::HORIZONTAL:
    {
        const float right = _innerContainer->getRightBoundary();
        if (right + dx <= rightLimit)
        {
            realX = rightLimit - right;
            dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
            free = false;
        }
        const float left = _innerContainer->getLeftBoundary();
        if (left + dx >= leftLimit)
        {
            realX = leftLimit - left;
            dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
            free = false;
        }
        moveInnerContainer(realX, 0.0f);
        break;
    }
    case Direction::BOTH:
    {
        // On two axes just the edge that the step moves towards the inside is tested, so an axis
        // with a step of 0 raises no edge event and does not stop the scroll.
        if (dx > 0.0f)
        {
            const float left = _innerContainer->getLeftBoundary();
            if (left + dx >= leftLimit)
            {
                realX = leftLimit - left;
                dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
                free = false;
            }
        }
        else if (dx < 0.0f)
        {
            const float right = _innerContainer->getRightBoundary();
            if (right + dx <= rightLimit)
            {
                realX = rightLimit - right;
                dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
                free = false;
            }
        }
        if (dy > 0.0f)
        {
            const float bottom = _innerContainer->getBottomBoundary();
            if (bottom + dy >= bottomLimit)
            {
                realY = bottomLimit - bottom;
                dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
                free = false;
            }
        }
        else if (dy < 0.0f)
        {
            const float top = _innerContainer->getTopBoundary();
            if (top + dy <= topLimit)
            {
                realY = topLimit - top;
                dispatchScrollEvent(EventType::SCROLL_TO_TOP);
                free = false;
            }
        }
        moveInnerContainer(realX, realY);
        break;
    }
    default:
        break;
    }
    return free;
}

// Touches

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    // The base call goes first because _hitted and _touchBeganPosition are read after it. A touch
    // that misses the view leaves a running scroll alone.
    const bool claimed = Layout::onTouchBegan(touch, event);
    if (_hitted)
        handlePress(_touchBeganPosition);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    handleMove(_touchMovePosition);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    handleRelease(_touchEndPosition);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    handleRelease(touch->getLocation());
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& point)
{
    interceptChildTouch(event, sender, point);
}

// Takes hold of the container: a running inertia scroll or bounce is dropped, and the time and
// start point of a possible flick are set anew.
void ScrollView::handlePress(const Vec2& point)
{
    _touchBeganPoint = convertToNodeSpace(point);
    _touchMovedPoint = _touchBeganPoint;
    stopAutoScroll();
    stopBounce();
    _slidTime = 0.0f;
    _bePressed = true;
}

void ScrollView::handleMove(const Vec2& point)
{
    // Points are in the view's own space, which does not shift when the container moves, so the
    // difference between two of them is pure finger travel.
    _touchMovingPoint = convertToNodeSpace(point);
    const Vec2 delta = _touchMovingPoint - _touchMovedPoint;
    _touchMovedPoint = _touchMovingPoint;
    switch (_direction)
    {
    case Direction::VERTICAL:
        scrollInnerContainer(0.0f, delta.y);
        break;
    case Direction::HORIZONTAL:
        scrollInnerContainer(delta.x, 0.0f);
        break;
    case Direction::BOTH:
        scrollInnerContainer(delta.x, delta.y);
        break;
    default:
        break;
    }
}

void ScrollView::handleRelease(const Vec2& point)
{
    _touchEndedPoint = convertToNodeSpace(point);
    // Runs before the press flag is cleared, and uses the time gathered while the finger was down.
    startScrollAfterRelease();
    _bePressed = false;
}

void ScrollView::interceptChildTouch(TouchEventType type, Widget* sender, const Vec2& point)
{
    switch (type)
    {
    case TouchEventType::BEGAN:
        handlePress(point);
        break;
    case TouchEventType::MOVED:
        // The distance is taken from where the press began, so small jitter stays with the child.
        // The skipped moves are not lost: with an offset of 5, a finger at 3 moves nothing, and at
        // 7 the container catches up by the full 7.
        if (sender != nullptr && sender->getTouchBeganPosition().distance(point) > _childFocusCancelOffset)
        {
            sender->setHighlighted(false);
            handleMove(point);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        handleRelease(point);
        break;
    default:
        break;
    }
}

// Inertia

void ScrollView::stopAutoScroll()
{
    _autoScroll = false;
    _autoScrollAddUpTime = 0.0f;
    _autoScrollOriginalSpeed = 0.0f;
}

void ScrollView::startScrollAfterRelease()
{
    // A container left outside its edges goes back first; a flick is considered just when no
    // bounce was started.
    if (startBounceIfNeeded())
        return;
    // This check also keeps the time above zero for the division below.
    if (!_inertiaScrollEnabled || _slidTime <= MIN_FLICK_SECONDS)
        return;

    float distance = 0.0f;
    Vec2 direction;
    switch (_direction)
    {
    case Direction::VERTICAL:
        distance = _touchEndedPoint.y - _touchBeganPoint.y;
        direction = distance < 0.0f ? SCROLLDIR_DOWN : SCROLLDIR_UP;
        break;
    case Direction::HORIZONTAL:
        distance = _touchEndedPoint.x - _touchBeganPoint.x;
        direction = distance < 0.0f ? SCROLLDIR_LEFT : SCROLLDIR_RIGHT;
        break;
    case Direction::BOTH:
    {
        const Vec2 travel = _touchEndedPoint - _touchBeganPoint;
        distance = travel.length();
        // A zero travel stays (0, 0): `normalize` leaves a zero vector alone.
        direction = travel.getNormalized();
        break;
    }
    default:
        break;
    }

    _autoScrollAddUpTime = 0.0f;
    _autoScrollDir = direction;
    // The speed is the mean over the whole press, so holding still before the release lowers it.
    // 100 units in 0.25 s give 400 per second; 300 units in 0.1 s would give 3000 and are held to
    // 1000. At a slowdown of 1000 per second squared, 400 lasts 0.4 s and covers about 80 units.
    _autoScrollOriginalSpeed = std::min(std::fabs(distance) / _slidTime, AUTO_SCROLL_MAX_SPEED);
    _autoScroll = true;
    _autoScrollAcceleration = AUTO_SCROLL_ACCELERATION;
    _slidTime = 0.0f;
}

void ScrollView::updateAutoScroll(float dt)
{
    const float before = _autoScrollAddUpTime;
    _autoScrollAddUpTime += dt;
    const float speed = _autoScrollOriginalSpeed + _autoScrollAcceleration * _autoScrollAddUpTime;
    // The step in which the speed would reach zero is not moved. The container may have come to
    // rest between an edge and its bounce limit, hence the bounce check.
    if (speed <= 0.0f)
    {
        stopAutoScroll();
        startBounceIfNeeded();
        return;
    }
    // The mean speed over the step.
    const float distance =
        (_autoScrollOriginalSpeed + _autoScrollAcceleration * (2.0f * before + dt) * 0.5f) * dt;
    // A limit reached on either axis ends the scroll on both.
    if (!scrollInnerContainer(distance * _autoScrollDir.x, distance * _autoScrollDir.y))
    {
        stopAutoScroll();
        startBounceIfNeeded();
    }
}

// Bounce-back

void ScrollView::stopBounce()
{
    _bouncing = false;
    _bounceOriginalSpeed = 0.0f;
    _leftBounceNeeded = false;
    _topBounceNeeded = false;
    _rightBounceNeeded = false;
    _bottomBounceNeeded = false;
}

// Sets the four flags from the current position and raises an edge event for each gap found;
// startBounceIfNeeded picks its direction from these flags.
void ScrollView::checkBounceEdges()
{
    _bottomBounceNeeded = _innerContainer->getBottomBoundary() > _bottomBoundary;
    if (_bottomBounceNeeded)
        dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
    _topBounceNeeded = _innerContainer->getTopBoundary() < _topBoundary;
    if (_topBounceNeeded)
        dispatchScrollEvent(EventType::SCROLL_TO_TOP);
    _rightBounceNeeded = _innerContainer->getRightBoundary() < _rightBoundary;
    if (_rightBounceNeeded)
        dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
    _leftBounceNeeded = _innerContainer->getLeftBoundary() > _leftBoundary;
    if (_leftBounceNeeded)
        dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
}

// Starts the way back when an edge has left a gap, and returns true if it did. False means that
// bouncing is off or the container covers the view.
bool ScrollView::startBounceIfNeeded()
{
    if (!_bounceEnabled)
        return false;
    checkBounceEdges();
    const float w = _size.width;
    const float h = _size.height;
    const float left = _innerContainer->getLeftBoundary();
    const float right = _innerContainer->getRightBoundary();
    const float bottom = _innerContainer->getBottomBoundary();
    const float top = _innerContainer->getTopBoundary();

    // The vector is the move that closes the gaps. Corners are tested before single edges, as a
    // single edge would correct one axis and leave the other open.
    Vec2 vector;
    if (_topBounceNeeded && _leftBounceNeeded)
        vector = Vec2(-left, h - top);
    else if (_topBounceNeeded && _rightBounceNeeded)
        vector = Vec2(w - right, h - top);
    else if (_topBounceNeeded)
        vector = Vec2(0.0f, h - top);
    else if (_bottomBounceNeeded && _leftBounceNeeded)
        vector = Vec2(-left, -bottom);
    else if (_bottomBounceNeeded && _rightBounceNeeded)
        vector = Vec2(w - right, -bottom);
    else if (_bottomBounceNeeded)
        vector = Vec2(0.0f, -bottom);
    else if (_leftBounceNeeded)
        vector = Vec2(-left, 0.0f);
    else if (_rightBounceNeeded)
        vector = Vec2(w - right, 0.0f);
    else
        return false;

    // The bounce takes the same time whatever the gap. With left at 30, h 300 and top at 260 the
    // vector is (-30, 40), its length 50, the speed 250 and the direction (-0.6, 0.8).
    _bounceOriginalSpeed = vector.length() / BOUNCE_SECONDS;
    _bounceDir = vector.getNormalized();
    _bouncing = true;
    return true;
}

void ScrollView::updateBounce(float dt)
{
    if (_bounceOriginalSpeed <= 0.0f)
    {
        stopBounce();
        return;
    }
    if (!bounceInnerContainer(_bounceDir.x * dt * _bounceOriginalSpeed,
                              _bounceDir.y * dt * _bounceOriginalSpeed))
        stopBounce();
}

// Moves one bounce step and returns false once an edge has met the view's edge. The last step is
// shortened to land exactly: with w 300, the right edge at 290 and dx 15, dx becomes 10.
bool ScrollView::bounceInnerContainer(float dx, float dy)
{
    const float w = _size.width;
    const float h = _size.height;
    bool free = true;
    // The sign tells which gap is closing: a move to the right closes the one at the right edge, a
    // move to the left the one at the left edge.
    if (dx > 0.0f)
    {
        const float right = _innerContainer->getRightBoundary();
        if (right + dx >= w)
        {
            dx = w - right;
            dispatchScrollEvent(EventType::BOUNCE_RIGHT);
            free = false;
        }
    }
    else if (dx < 0.0f)
    {
        const float left = _innerContainer->getLeftBoundary();
        if (left + dx <= 0.0f)
        {
            dx = -left;
            dispatchScrollEvent(EventType::BOUNCE_LEFT);
            free = false;
        }
    }
    if (dy > 0.0f)
    {
        const float top = _innerContainer->getTopBoundary();
        if (top + dy >= h)
        {
            dy = h - top;
            dispatchScrollEvent(EventType::BOUNCE_TOP);
            free = false;
        }
    }
    else if (dy < 0.0f)
    {
        const float bottom = _innerContainer->getBottomBoundary();
        if (bottom + dy <= 0.0f)
        {
            dy = -bottom;
            dispatchScrollEvent(EventType::BOUNCE_BOTTOM);
            free = false;
        }
    }
    moveInnerContainer(dx, dy);
    return free;
}

// Events

void ScrollView::addEventListener(Ref* listener, EventSelector selector)
{
    _eventListener = listener;
    _eventSelector = selector;
}

// Both routes may be set and then both are called, the selector first. Calls are made directly, in
// the middle of a move, and often before the container has its new position.
void ScrollView::dispatchScrollEvent(EventType type)
{
    if (_eventListener != nullptr && _eventSelector != nullptr)
        (_eventListener->*_eventSelector)(this, type);
    if (_eventCallback)
        _eventCallback(this, type);
}

// Cloning

Widget* ScrollView::createCloneInstance()
{
    return ScrollView::create();
}

void ScrollView::copyClonedWidgetChildren(Widget* model)
{
    Layout::copyClonedWidgetChildren(model);
}

// A model that is not a ScrollView copies nothing. The scroll position and a running scroll or
// bounce are not copied.
void ScrollView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ScrollView*>(widget);
    if (model == nullptr)
        return;
    Layout::copySpecialProperties(widget);
    // The layout copy reads the model's own type, which never changes: the container's counts.
    setLayoutType(model->getLayoutType());
    // The size is raised to this view's own size if the model's container is smaller.
    setInnerContainerSize(model->getInnerContainerSize());
    setDirection(model->_direction);
    _bounceEnabled = model->_bounceEnabled;
    _inertiaScrollEnabled = model->_inertiaScrollEnabled;
    _eventListener = model->_eventListener;
    _eventSelector = model->_eventSelector;
    _eventCallback = model->_eventCallback;
}

} // namespace ui
} // namespace engine
