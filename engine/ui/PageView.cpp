#include "ui/PageView.h"

#include "editor/ObjectFactory.h"
#include "events/Touch.h"

#include <cmath>
#include <new>

namespace engine {
namespace ui {

namespace {

constexpr float PAGE_SLIDE_SECONDS = 0.2f;

engine::Ref* createPageView()
{
    return PageView::create();
}

const editor::ObjectFactory::TypeInfo pageViewRegistration("PageView", createPageView);

} // namespace

PageView* PageView::create()
{
    return initAndAutorelease(new (std::nothrow) PageView());
}

PageView::~PageView()
{
    _eventListener = nullptr;
    _eventSelector = nullptr;
}

bool PageView::init()
{
    if (!Layout::init())
        return false;
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

std::string PageView::getDescription() const
{
    return "PageView";
}

void PageView::onEnter()
{
    Layout::onEnter();
    scheduleUpdate();
}

void PageView::doLayout()
{
    // Without a layout type of its own this only clears the dirty flag.
    Layout::doLayout();
}

// Pages

void PageView::addPage(Layout* page)
{
    if (page == nullptr || _pages.contains(page))
        return;
    if (page->getSize() != _size)
        page->setSize(_size);
    const float x = static_cast<float>(static_cast<std::int64_t>(_pages.size()) - _curPageIdx) * _size.width;
    page->setPosition(Vec2(x, 0.0f));
    _pages.pushBack(page);
    addChild(page);
    updateBoundaryPages();
}

void PageView::updateBoundaryPages()
{
    _leftBoundaryChild = _pages.front();
    _rightBoundaryChild = _pages.back();
}

void PageView::removeChild(Node* child, bool cleanup)
{
    auto* page = dynamic_cast<Layout*>(child);
    if (page != nullptr && _pages.contains(page))
        _pages.eraseObject(page);
    Layout::removeChild(child, cleanup);
    // The ends of the row are derived again, so no drag reaches a page that has left.
    updateBoundaryPages();
}

void PageView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void PageView::removeAllChildrenWithCleanup(bool cleanup)
{
    _pages.clear();
    updateBoundaryPages();
    Layout::removeAllChildrenWithCleanup(cleanup);
}

void PageView::onSizeChanged()
{
    Layout::onSizeChanged();
    _rightBoundary = _size.width;
    for (Layout* page : _pages)
        page->setSize(_size);
    updateAllPagesPosition();
}

void PageView::updateAllPagesPosition()
{
    const std::int64_t count = static_cast<std::int64_t>(_pages.size());
    if (count == 0)
    {
        _curPageIdx = 0;
        return;
    }
    if (_curPageIdx >= count)
        _curPageIdx = count - 1;
    for (std::int64_t i = 0; i < count; ++i)
        _pages.at(static_cast<std::size_t>(i))
            ->setPosition(Vec2(static_cast<float>(i - _curPageIdx) * _size.width, 0.0f));
}

void PageView::movePages(float offset)
{
    for (Layout* page : _pages)
    {
        _movePagePoint = Vec2(page->getPosition().x + offset, page->getPosition().y);
        page->setPosition(_movePagePoint);
    }
}

bool PageView::scrollPages(float offset)
{
    if (_pages.empty() || _leftBoundaryChild == nullptr || _rightBoundaryChild == nullptr)
        return false;
    switch (_touchMoveDir)
    {
    case TouchDirection::LEFT:
        if (_rightBoundaryChild->getRightBoundary() + offset <= _rightBoundary)
        {
            movePages(_rightBoundary - _rightBoundaryChild->getRightBoundary());
            return false;
        }
        break;
    case TouchDirection::RIGHT:
        if (_leftBoundaryChild->getLeftBoundary() + offset >= _leftBoundary)
        {
            movePages(_leftBoundary - _leftBoundaryChild->getLeftBoundary());
            return false;
        }
        break;
    }
    movePages(offset);
    return true;
}

void PageView::scrollToPage(std::int64_t index)
{
    if (index < 0 || index >= static_cast<std::int64_t>(_pages.size()))
        return;
    _curPageIdx = index;
    const float x = _pages.at(static_cast<std::size_t>(index))->getPosition().x;
    _autoScrollDistance = -x;
    _autoScrollSpeed = std::fabs(x) / PAGE_SLIDE_SECONDS;
    _autoScrollDir = x < 0.0f ? 1 : 0;
    _isAutoScrolling = true;
}

void PageView::update(float dt)
{
    if (!_isAutoScrolling)
        return;
    float step = _autoScrollSpeed * dt;
    switch (_autoScrollDir)
    {
    case 0:
        if (_autoScrollDistance + step >= 0.0f)
        {
            step = -_autoScrollDistance;
            _autoScrollDistance = 0.0f;
            _isAutoScrolling = false;
        }
        else
        {
            _autoScrollDistance += step;
        }
        scrollPages(-step);
        break;
    case 1:
        if (_autoScrollDistance - step <= 0.0f)
        {
            step = _autoScrollDistance;
            _autoScrollDistance = 0.0f;
            _isAutoScrolling = false;
        }
        else
        {
            _autoScrollDistance -= step;
        }
        scrollPages(step);
        break;
    default:
        return;
    }
    if (!_isAutoScrolling)
        dispatchTurningEvent();
}

// Touches

bool PageView::onTouchBegan(Touch* touch, Event* event)
{
    const bool claimed = Layout::onTouchBegan(touch, event);
    if (_hitted)
        handlePress(touch->getLocation());
    return claimed;
}

void PageView::onTouchMoved(Touch* touch, Event* event)
{
    _touchMovePosition = touch->getLocation();
    handleMove(_touchMovePosition);
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(TouchEventType::MOVED, this, _touchMovePosition);
    dispatchTouchEvent(TouchEventType::MOVED);
}

void PageView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    handleRelease(_touchEndPosition);
}

void PageView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    handleRelease(touch->getLocation());
}

void PageView::interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& point)
{
    interceptChildTouch(event, sender, point);
}

void PageView::handlePress(const Vec2& point)
{
    _touchStartLocation = convertToNodeSpace(point).x;
    _touchMoveStartLocation = _touchStartLocation;
}

void PageView::handleMove(const Vec2& point)
{
    const float x = convertToNodeSpace(point).x;
    const float offset = x - _touchMoveStartLocation;
    _touchMoveStartLocation = x;
    if (offset < 0.0f)
        _touchMoveDir = TouchDirection::LEFT;
    else if (offset > 0.0f)
        _touchMoveDir = TouchDirection::RIGHT;
    scrollPages(offset);
}

void PageView::handleRelease(const Vec2& point)
{
    const std::int64_t count = static_cast<std::int64_t>(_pages.size());
    if (count == 0 || _curPageIdx < 0 || _curPageIdx >= count)
        return;
    const float x = _pages.at(static_cast<std::size_t>(_curPageIdx))->getPosition().x;
    const float w = _size.width;
    if (x <= -w / 2.0f)
    {
        if (_curPageIdx + 1 < count)
            scrollToPage(_curPageIdx + 1);
        else
            scrollPages(-x);
    }
    else if (x >= w / 2.0f)
    {
        if (_curPageIdx > 0)
            scrollToPage(_curPageIdx - 1);
        else
            scrollPages(-x);
    }
    else
    {
        scrollToPage(_curPageIdx);
    }
}

void PageView::interceptChildTouch(TouchEventType type, Widget* sender, const Vec2& point)
{
    switch (type)
    {
    case TouchEventType::BEGAN:
        handlePress(point);
        break;
    case TouchEventType::MOVED:
        // Only sideways travel takes the touch from the child.
        if (sender != nullptr && std::fabs(sender->getTouchBeganPosition().x - point.x) > _childFocusCancelOffset)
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

// Events

void PageView::addEventListener(Ref* listener, EventSelector selector)
{
    _eventListener = listener;
    _eventSelector = selector;
}

void PageView::dispatchTurningEvent()
{
    if (_eventListener != nullptr && _eventSelector != nullptr)
        (_eventListener->*_eventSelector)(this, EventType::TURNING);
    if (_eventCallback)
        _eventCallback(this, EventType::TURNING);
}

// Cloning

Widget* PageView::createCloneInstance()
{
    return PageView::create();
}

void PageView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<PageView*>(widget);
    if (model == nullptr)
        return;
    Layout::copySpecialProperties(widget);
    _eventCallback = model->_eventCallback;
    _eventListener = model->_eventListener;
    _eventSelector = model->_eventSelector;
}

void PageView::copyClonedWidgetChildren(Widget* widget)
{
    auto* model = dynamic_cast<PageView*>(widget);
    if (model == nullptr)
        return;
    for (Layout* page : model->_pages)
    {
        if (auto* copy = dynamic_cast<Layout*>(page->clone()))
            addPage(copy);
    }
}

} // namespace ui
} // namespace engine
