#pragma once

#include "ui/Layout.h"
#include "ui/UIScrollInterface.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
namespace ui {

// One full-size page at a time out of a row of pages. A drag moves the row; a release turns to
// the neighbour once the current page has gone more than half a width, else slides back, both in
// 0.2 s, and reports the end of the slide.
class PageView : public Layout, public UIScrollInterface
{
public:
    // The way the finger last moved.
    enum class TouchDirection : std::int32_t
    {
        LEFT = 0,
        RIGHT = 1,
    };
    enum class EventType : std::int32_t
    {
        TURNING = 0,
    };

    using EventSelector = void (Ref::*)(Ref* sender, EventType type);
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static PageView* create();

    ~PageView() override;

    std::string getDescription() const override;
    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    // A page leaving the children leaves the pages too.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Pages are placed by the view alone.
    void setLayoutType(Type type) override {}
    Type getLayoutType() const override { return Type::ABSOLUTE; }
    void doLayout() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& point) override;

    void handlePress(const Vec2& point) override;
    void handleMove(const Vec2& point) override;
    void handleRelease(const Vec2& point) override;
    void interceptChildTouch(TouchEventType type, Widget* sender, const Vec2& point) override;
    // False when the row was stopped at its first or last page.
    virtual bool scrollPages(float offset);

    // Null, or a page already added, is ignored; the page takes the view's size.
    void addPage(Layout* page);
    // Slides to the page; an index out of range is ignored.
    void scrollToPage(std::int64_t index);
    void movePages(float offset);
    const Vector<Layout*>& getPages() const { return _pages; }
    std::int64_t getCurPageIndex() const { return _curPageIdx; }
    bool isAutoScrolling() const { return _isAutoScrolling; }
    float getAutoScrollSpeed() const { return _autoScrollSpeed; }

    // The selector runs first, then the callback; the listener is not retained.
    void addEventListener(Ref* listener, EventSelector selector);
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

protected:
    PageView() = default;

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void updateAllPagesPosition();
    void updateBoundaryPages();
    void dispatchTurningEvent();

    std::int64_t _curPageIdx = 0;
    Vector<Layout*> _pages;
    TouchDirection _touchMoveDir = TouchDirection::LEFT;
    float _touchStartLocation = 0.0f;
    float _touchMoveStartLocation = 0.0f;
    Vec2 _movePagePoint;
    Layout* _leftBoundaryChild = nullptr;  // the first page; not retained
    Layout* _rightBoundaryChild = nullptr; // the last page; not retained
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    bool _isAutoScrolling = false;
    float _autoScrollDistance = 0.0f;
    float _autoScrollSpeed = 0.0f;
    std::int32_t _autoScrollDir = 0; // 0 the pages move left, 1 right
    float _childFocusCancelOffset = 5.0f;
    Ref* _eventListener = nullptr; // not retained
    EventSelector _eventSelector = nullptr;
    EventCallback _eventCallback;
};

} // namespace ui
} // namespace engine
