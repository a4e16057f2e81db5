#pragma once

#include "scene/ProtectedNode.h"
#include "ui/LayoutParameter.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <unordered_map>

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace ui {

// The base of the widget library: a node with its own size and position types, touch tracking
// that widget ancestors may watch, a press look, directional focus and property-wise cloning.
// Renderers are protected children; the widget's colour and opacity are handed to them and
// never set on the node itself.
class Widget : public ProtectedNode
{
public:
    enum class TouchEventType : std::int32_t
    {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELED = 3,
    };
    enum class FocusDirection : std::int32_t
    {
        LEFT = 0,
        RIGHT = 1,
        UP = 2,
        DOWN = 3,
    };
    enum class SizeType : std::int32_t
    {
        ABSOLUTE = 0,
        PERCENT = 1,
    };
    enum class PositionType : std::int32_t
    {
        ABSOLUTE = 0,
        PERCENT = 1,
    };
    enum class BrightStyle : std::int32_t
    {
        NONE = -1,
        NORMAL = 0,
        HIGHLIGHT = 1,
    };

    using TouchEventSelector = void (Ref::*)(Ref* sender, TouchEventType type);
    using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();

    ~Widget() override;

    std::string getDescription() const override;
    void setPosition(const Vec2& position) override;
    using Node::setPosition;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;
    std::uint8_t getOpacity() const override { return _opacity; }
    void setOpacity(std::uint8_t opacity) override;
    const Color3B& getColor() const override { return _color; }
    void setColor(const Color3B& color) override;
    bool init() override;

    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual void setTouchEnabled(bool enabled);
    // Direct children only, compared by widget name.
    virtual Widget* findChildByName(const std::string& name);
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }
    // Lets a widget watch the touches of its descendants; the base hands the call up.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& point);
    virtual void setSize(const Size& size);
    virtual void setSizePercent(const Vec2& percent);
    // The size this widget offers its children as their parent's size.
    virtual const Size& getLayoutSize() const { return _size; }
    // Edges of the content rectangle count as inside.
    virtual bool hitTest(const Vec2& worldPoint) const;
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void setIgnoreSize(bool ignore);
    virtual Node* getRenderer() { return this; }
    virtual const Size& getRendererSize() const { return getContentSize(); }
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);

    void setBright(bool bright);
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return _enabled; }
    bool isBright() const { return _bright; }
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isHighlighted() const { return _highlighted; }

    // The callback runs first, then the selector on the listener (which is not retained).
    void addTouchEventListener(const TouchEventCallback& callback) { _touchEventCallback = callback; }
    void addTouchEventListener(Ref* listener, TouchEventSelector selector);

    const Size& getSize() const { return _size; }
    const Size& getCustomSize() const { return _customSize; }
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setSizeType(SizeType type) { _sizeType = type; }
    SizeType getSizeType() const { return _sizeType; }
    const Vec2& getSizePercent() const { return _sizePercent; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return _positionPercent; }
    void setWidgetName(const std::string& name) { _widgetName = name; }
    const std::string& getWidgetName() const { return _widgetName; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;

    Widget* getWidgetParent();
    // Depth first through widget children; the root itself counts.
    static Widget* findWidgetByActionTag(Widget* root, int tag);

    // Null is ignored; one parameter is kept per layout type.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(LayoutParameter::Type type) const;

    // For subclasses whose renderer has just changed its natural size.
    void updateSizeFromRenderer(const Size& rendererSize);
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);

    void colorTo(Node* renderer) const;
    void opacityTo(Node* renderer) const;
    void colorAndOpacityTo(Node* renderer) const;

    Widget* clone();
    void copyProperties(Widget* model);

    bool isFocused() const { return _focused; }
    void setFocused(bool focused) { _focused = focused; }
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enabled) { _focusEnabled = enabled; }
    // The last widget to gain focus; with `nonLayout`, the last one that is no layout.
    static Widget* getCurrentFocusedWidget(bool nonLayout);
    void dispatchFocusEvent(Widget* losing, Widget* gaining);
    void onFocusChange(Widget* losing, Widget* gaining);

    // Called on both widgets of a focus change; bound to `onFocusChange` at construction.
    std::function<void(Widget* losing, Widget* gaining)> onFocusChanged;
    // Lets the user pick the next widget for a direction; null leaves the choice to the widget.
    std::function<Widget*(FocusDirection direction)> onNextFocusedWidget;

protected:
    Widget();

    // Every widget class's `create`: initialises and autoreleases, or deletes on a failed init.
    template <class T>
    static T* initAndAutorelease(T* widget)
    {
        if (widget != nullptr && widget->init())
        {
            widget->autorelease();
            return widget;
        }
        delete widget;
        return nullptr;
    }

    virtual void onSizeChanged();
    virtual void initRenderer() {}
    virtual void showNormalState() {}
    virtual void showPressedState() {}
    virtual void showDisabledState() {}
    virtual void applyColorToRenderer() {}
    virtual void applyOpacityToRenderer() {}
    virtual void applyColorAndOpacityToRenderer() {}
    virtual void applyFlippedX() {}
    virtual void applyFlippedY() {}
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model) {}
    virtual void copyClonedWidgetChildren(Widget* model);
    // Runs before every visit so renderers re-fit after an image or text change.
    virtual void refreshRenderers() {}

    // The layout container answers these; this base cannot name it.
    virtual bool isLayoutWidget() const { return false; }
    virtual bool isClippingChildren() const { return false; }

    void dispatchTouchEvent(TouchEventType type);
    bool isInsideClippingAncestors(const Vec2& worldPoint) const;
    // The nearest ancestor that is a widget, passing over plain nodes.
    static Widget* findWidgetAncestor(Node* node);
    Size getParentSize() const;

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlighted = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    Ref* _touchEventListener = nullptr; // not retained
    TouchEventSelector _touchEventSelector = nullptr;
    TouchEventCallback _touchEventCallback;
    std::string _widgetName = "default";
    int _actionTag = 0;
    Size _size;
    Size _customSize;
    bool _ignoreSize = false;
    bool _enteringScene = false; // while onEnter updates this widget alone
    SizeType _sizeType = SizeType::ABSOLUTE;
    Vec2 _sizePercent;
    PositionType _positionType = PositionType::ABSOLUTE;
    Vec2 _positionPercent;
    bool _hitted = false;
    EventListenerTouchOneByOne* _touchListener = nullptr; // retained
    Color3B _color = Color3B(255, 255, 255);
    std::uint8_t _opacity = 255;
    bool _flippedX = false;
    bool _flippedY = false;
    std::unordered_map<int, LayoutParameter*> _layoutParameters; // retained values
    bool _focused = false;
    bool _focusEnabled = true;

    static Widget* _focusedWidget;
    static Widget* _realFocusedWidget;
};

} // namespace ui
} // namespace engine
