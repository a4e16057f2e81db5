/*
 * Provides the shared behaviour of the widgets: sizing and placing relative to a parent, touch
 * handling, bright and pressed looks, cloning and focus. A size change goes through
 * onSizeChanged(), which sets the content size and has child widgets recompute theirs, so a change
 * travels down the tree. Touches arrive through a listener, are tested against the widget and its
 * clipping ancestors, and go to the parent before the widget's own callbacks. Subclasses supply a
 * renderer and its size, and refreshRenderers() runs on each visit of a visible widget, so they
 * can postpone fitting until then.
 */
#include "ui/Widget.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventFocus.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "math/Rect.h"

namespace engine {
namespace ui {

// Both are plain pointers that own nothing; the destructor clears them when the widget they name
// goes away.
Widget* Widget::_focusedWidget = nullptr;
Widget* Widget::_realFocusedWidget = nullptr;

namespace {

// A share of a parent dimension; an empty parent gives 0 rather than a division by zero.
float fraction(float value, float parentDimension)
{
    // A width of 50 in a parent 200 wide gives 0.25.
    return parentDimension > 0.0f ? value / parentDimension : 0.0f;
}

} // namespace

Widget* Widget::create()
{
    return initAndAutorelease(new (std::nothrow) Widget());
}

Widget::Widget()
{
    // The default handler does the focus bookkeeping in onFocusChange(). Code that replaces this
    // callback takes over that work.
    onFocusChanged = [this](Widget* losing, Widget* gaining) { onFocusChange(losing, gaining); };
    Node::setAnchorPoint(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
}

Widget::~Widget()
{
    // The listener's callbacks hold a bare pointer to this widget, so it must be removed before
    // the widget is gone.
    setTouchEnabled(false);
    if (_focusedWidget == this)
        _focusedWidget = nullptr;
    if (_realFocusedWidget == this)
        _realFocusedWidget = nullptr;
    for (auto& entry : _layoutParameters)
        entry.second->release();
    _layoutParameters.clear();
}

bool Widget::init()
{
    if (!ProtectedNode::init())
        return false;
    // The renderer has to exist first: the calls below may show a state on it or ask for its size.
    initRenderer();
    setBright(true);
    setIgnoreSize(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

std::string Widget::getDescription() const
{
    return "Widget";
}

void Widget::onEnter()
{
    // Each child widget updates itself as it enters, after this one: passing the update down
    // here as well would update every subtree once for each of its ancestors.
    _enteringScene = true;
    updateSizeAndPosition();
    _enteringScene = false;
    ProtectedNode::onEnter();
}

void Widget::onExit()
{
    // Stops any per-frame update a subclass started, such as the one TextField schedules on entry.
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible)
        return;
    // Runs after the visibility test, so a hidden widget does no fitting and its pending changes
    // wait until it is shown.
    refreshRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentTransformUpdated);
}

void Widget::setOpacity(std::uint8_t opacity)
{
    _opacity = opacity;
    applyOpacityToRenderer();
}

void Widget::setColor(const Color3B& color)
{
    _color = color;
    applyColorToRenderer();
}

// Touch

void Widget::setTouchEnabled(bool enabled)
{
    // Without this test a second enabling call would overwrite _touchListener and leave the first
    // listener retained and registered.
    if (enabled == _touchEnabled)
        return;
    _touchEnabled = enabled;
    if (enabled)
    {
        _touchListener = EventListenerTouchOneByOne::create();
        // The widget keeps its own reference, so the pointer is still valid when the listener is
        // removed later.
        safeRetain(_touchListener);
        if (_touchListener == nullptr)
            return;
        _touchListener->setConsumesTouches(true);
        // The calls inside these lambdas are virtual, so a subclass override such as
        // TextField::onTouchBegan() receives the touch.
        _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        // A widget made before the director exists has no dispatcher to register with.
        if (_eventDispatcher != nullptr)
            _eventDispatcher->addListenerForNode(_touchListener, this);
    }
    else
    {
        if (_eventDispatcher != nullptr)
            _eventDispatcher->removeListener(_touchListener);
        safeRelease(_touchListener);
    }
}

void Widget::addTouchEventListener(Ref* listener, TouchEventSelector selector)
{
    // Stored without a retain, so the listener must outlive the widget or be replaced before it is
    // destroyed.
    _touchEventListener = listener;
    _touchEventSelector = selector;
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    // Tested in the widget's own space, so position, scale and rotation are already accounted for.
    // With a content size of 100 x 40, a local point of (120, 10) misses.
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height).containsPoint(local);
}

Widget* Widget::findWidgetAncestor(Node* node)
{
    // Steps over ancestors that are not widgets, whereas getWidgetParent() looks at the direct
    // parent alone.
    for (Node* ancestor = node != nullptr ? node->getParent() : nullptr; ancestor != nullptr;
         ancestor = ancestor->getParent())
    {
        if (auto* widget = dynamic_cast<Widget*>(ancestor))
            return widget;
    }
    return nullptr;
}

bool Widget::isInsideClippingAncestors(const Vec2& worldPoint) const
{
    const Node* from = this;
    for (;;)
    {
        // Each round looks for the nearest clipping layout above the current start, tests the
        // point against it, and goes on from there. A point inside an inner clipper but outside an
        // outer one is therefore refused. The search for a clipper ends at the first ancestor that
        // is not a widget.
        const Widget* clipper = nullptr;
        for (const Node* node = from->getParent(); node != nullptr; node = node->getParent())
        {
            const auto* widget = dynamic_cast<const Widget*>(node);
            if (widget == nullptr)
                break;
            if (widget->isLayoutWidget() && widget->isClippingChildren())
            {
                clipper = widget;
                break;
            }
        }
        if (clipper == nullptr)
            return true;
        if (!clipper->hitTest(worldPoint))
            return false;
        from = clipper;
    }
}

bool Widget::onTouchBegan(Touch* touch, Event* event)
{
    _hitted = false;
    // The widget and each widget above it must be enabled, and every node above it must be
    // visible, including nodes that are not widgets.
    bool accepts = isVisible() && isEnabled();
    for (Widget* ancestor = findWidgetAncestor(this); accepts && ancestor != nullptr;
         ancestor = findWidgetAncestor(ancestor))
        accepts = ancestor->isEnabled();
    for (Node* node = getParent(); accepts && node != nullptr; node = node->getParent())
        accepts = node->isVisible();

    if (accepts)
    {
        _touchBeganPosition = touch->getLocation();
        if (hitTest(_touchBeganPosition) && isInsideClippingAncestors(_touchBeganPosition))
            _hitted = true;
    }
    // Returning false leaves the touch unclaimed, so it can go to another listener.
    if (!_hitted)
        return false;

    setHighlighted(true);
    // The parent hears of the touch before this widget's callbacks, so a container can react
    // first. The same order holds for moves and lifts.
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(TouchEventType::BEGAN, this, _touchBeganPosition);
    dispatchTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event)
{
    _touchMovePosition = touch->getLocation();
    // The pressed look follows the finger: it goes off when the touch slides out and comes back
    // when it returns.
    setHighlighted(hitTest(_touchMovePosition));
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(TouchEventType::MOVED, this, _touchMovePosition);
    dispatchTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event* event)
{
    _touchEndPosition = touch->getLocation();
    // Must be read before the highlight is cleared. It holds the result of the last press or move,
    // and it is also false if other code removed the highlight meanwhile. The widget's own
    // callbacks then get CANCELED, while the parent is told ENDED in both cases.
    const bool liftedInside = _highlighted;
    setHighlighted(false);
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(TouchEventType::ENDED, this, _touchEndPosition);
    dispatchTouchEvent(liftedInside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event* event)
{
    setHighlighted(false);
    dispatchTouchEvent(TouchEventType::CANCELED);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& point)
{
    // By default an event climbs the chain with its original sender until a widget overrides this
    // or a parent is not a widget.
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(event, sender, point);
}

void Widget::dispatchTouchEvent(TouchEventType type)
{
    // A callback that removes its own widget must not leave the selector a freed sender.
    retain();
    if (_touchEventCallback)
        _touchEventCallback(this, type);
    if (_touchEventListener != nullptr && _touchEventSelector != nullptr)
        (_touchEventListener->*_touchEventSelector)(this, type);
    release();
}

// Bright look

void Widget::setBright(bool bright)
{
    _bright = bright;
    if (_bright)
    {
        // Turning the widget bright starts from the normal look, even if a highlight look was set
        // before.
        _brightStyle = BrightStyle::NORMAL;
        showNormalState();
    }
    else
    {
        showDisabledState();
    }
}

void Widget::setHighlighted(bool highlighted)
{
    // Touch moves call this repeatedly, so an unchanged value must not show the state again.
    if (highlighted == _highlighted)
        return;
    _highlighted = highlighted;
    if (!_bright)
    {
        showDisabledState();
    }
    else if (highlighted)
    {
        // The look is tracked apart from the flag, so a state is shown only when the look really
        // changes.
        if (_brightStyle != BrightStyle::HIGHLIGHT)
        {
            _brightStyle = BrightStyle::HIGHLIGHT;
            showPressedState();
        }
    }
    else if (_brightStyle != BrightStyle::NORMAL)
    {
        _brightStyle = BrightStyle::NORMAL;
        showNormalState();
    }
}

void Widget::setFlippedX(bool flippedX)
{
    _flippedX = flippedX;
    applyFlippedX();
}

void Widget::setFlippedY(bool flippedY)
{
    _flippedY = flippedY;
    applyFlippedY();
}

// Size and position

Size Widget::getParentSize() const
{
    const Node* parent = getParent();
    if (parent == nullptr)
        return Size::ZERO;
    // A widget parent gives its layout size, which may differ from the content size used for other
    // nodes.
    if (const auto* widget = dynamic_cast<const Widget*>(parent))
        return widget->getLayoutSize();
    return parent->getContentSize();
}

Widget* Widget::getWidgetParent()
{
    return dynamic_cast<Widget*>(getParent());
}

void Widget::setSize(const Size& size)
{
    // Kept even while the renderer's size is in use, so that setIgnoreSize(false) can bring it
    // back.
    _customSize = size;
    _size = _ignoreSize ? getRendererSize() : size;
    if (_running)
    {
        // A share needs a parent size, so it is worked out only while running; before that
        // updateSizeAndPosition() fills it in. A size of 50 x 20 in a 200 x 100 parent gives
        // (0.25, 0.2).
        const Size parentSize = getParentSize();
        _sizePercent = Vec2(fraction(_customSize.width, parentSize.width),
                            fraction(_customSize.height, parentSize.height));
    }
    onSizeChanged();
}

void Widget::setSizePercent(const Vec2& percent)
{
    _sizePercent = percent;
    Size custom = _customSize;
    // Before the widget runs only the share is stored, and the old custom size stays. While
    // running, (0.5, 0.1) of a 400 x 300 parent gives 200 x 30.
    if (_running)
    {
        const Size parentSize = getParentSize();
        custom = Size(parentSize.width * percent.x, parentSize.height * percent.y);
    }
    _size = _ignoreSize ? getRendererSize() : custom;
    _customSize = custom;
    onSizeChanged();
}

void Widget::setIgnoreSize(bool ignore)
{
    if (ignore == _ignoreSize)
        return;
    _ignoreSize = ignore;
    // The custom size is left untouched, so switching back and forth loses nothing.
    _size = _ignoreSize ? getRendererSize() : _customSize;
    onSizeChanged();
}

void Widget::onSizeChanged()
{
    setContentSize(_size);
    // On entry each child updates itself, so the loop below would only repeat that work.
    if (_enteringScene)
        return;
    for (Node* child : _children)
    {
        // Each child widget ends up in its own onSizeChanged(), which continues downwards. A child
        // that is not a widget ends the update on that branch.
        if (auto* widget = dynamic_cast<Widget*>(child))
            widget->updateSizeAndPosition();
    }
}

void Widget::updateSizeFromRenderer(const Size& rendererSize)
{
    // Lets a subclass report new renderer content. The measurement counts only while the custom
    // size is ignored; otherwise the widget keeps its size and the content is fitted to it.
    _size = _ignoreSize ? rendererSize : _customSize;
    onSizeChanged();
}

void Widget::updateSizeAndPosition()
{
    if (getParent() != nullptr)
        updateSizeAndPosition(getParentSize());
}

void Widget::updateSizeAndPosition(const Size& parentSize)
{
    // The size type decides which value is the source: ABSOLUTE keeps the custom size and derives
    // the share, PERCENT keeps the share and derives the custom size.
    switch (_sizeType)
    {
    case SizeType::ABSOLUTE:
        _size = _ignoreSize ? getRendererSize() : _customSize;
        _sizePercent = Vec2(fraction(_customSize.width, parentSize.width),
                            fraction(_customSize.height, parentSize.height));
        break;
    case SizeType::PERCENT:
        _customSize = Size(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        _size = _ignoreSize ? getRendererSize() : _customSize;
        break;
    }
    // Applied before the position is worked out; the child widgets are laid out against the new
    // size here.
    onSizeChanged();

    Vec2 position = getPosition();
    // The same choice for the position: x = 100 in a parent 400 wide is stored as 0.25, and a
    // stored 0.25 puts the widget at 100.
    switch (_positionType)
    {
    case PositionType::ABSOLUTE:
        if (parentSize.width <= 0.0f || parentSize.height <= 0.0f)
            _positionPercent = Vec2::ZERO;
        else
            _positionPercent = Vec2(position.x / parentSize.width, position.y / parentSize.height);
        break;
    case PositionType::PERCENT:
        position = Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
        break;
    }
    setPosition(position);
}

void Widget::setPosition(const Vec2& position)
{
    // Keeps the share in step with a direct move. Outside a running widget parent only the point
    // changes.
    if (_running && getWidgetParent() != nullptr)
    {
        const Size parentSize = getParentSize();
        if (parentSize.width <= 0.0f || parentSize.height <= 0.0f)
            _positionPercent = Vec2::ZERO;
        else
            _positionPercent = Vec2(position.x / parentSize.width, position.y / parentSize.height);
    }
    ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent)
{
    // When the widget is not running this is all that happens; a widget of type PERCENT gets its
    // point from the share on entry.
    _positionPercent = percent;
    if (_running && getWidgetParent() != nullptr)
    {
        const Size parentSize = getParentSize();
        setPosition(Vec2(parentSize.width * percent.x, parentSize.height * percent.y));
    }
}

float Widget::getLeftBoundary() const
{
    // In the parent's coordinates and without the widget's scale. At x = 100 with anchor 0.5 and
    // width 40, the left edge is 80 and the right edge 120.
    return getPosition().x - getAnchorPoint().x * _size.width;
}

float Widget::getBottomBoundary() const
{
    return getPosition().y - getAnchorPoint().y * _size.height;
}

float Widget::getRightBoundary() const
{
    return getLeftBoundary() + _size.width;
}

float Widget::getTopBoundary() const
{
    return getBottomBoundary() + _size.height;
}

// Colour and opacity of the renderers

void Widget::colorTo(Node* renderer) const
{
    // A subclass may have no renderer, as TextField does when its field cannot be created.
    if (renderer != nullptr)
        renderer->setColor(_color);
}

void Widget::opacityTo(Node* renderer) const
{
    if (renderer != nullptr)
        renderer->setOpacity(_opacity);
}

void Widget::colorAndOpacityTo(Node* renderer) const
{
    colorTo(renderer);
    opacityTo(renderer);
}

// Children and layout parameters

Widget* Widget::findChildByName(const std::string& name)
{
    // Looks at direct children only and returns the first match.
    for (Node* child : _children)
    {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget != nullptr && widget->_widgetName == name)
            return widget;
    }
    return nullptr;
}

Widget* Widget::findWidgetByActionTag(Widget* root, int tag)
{
    if (root == nullptr)
        return nullptr;
    // The root is tested before its children, and each branch is finished before the next. A child
    // that is not a widget becomes null in the cast and ends that branch.
    if (root->getActionTag() == tag)
        return root;
    for (Node* child : root->getChildren())
    {
        if (Widget* found = findWidgetByActionTag(dynamic_cast<Widget*>(child), tag))
            return found;
    }
    return nullptr;
}

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (parameter == nullptr)
        return;
    // Retain first: the parameter may be the one already stored.
    parameter->retain();
    // There is one slot for each layout type, so a new parameter replaces the earlier one of its
    // type. A type not seen before gets a new slot holding null.
    LayoutParameter*& slot = _layoutParameters[static_cast<int>(parameter->getLayoutType())];
    safeRelease(slot);
    slot = parameter;
}

LayoutParameter* Widget::getLayoutParameter(LayoutParameter::Type type) const
{
    // Uses find() rather than the index operator, which would add an empty entry and is not
    // available on a const map.
    const auto it = _layoutParameters.find(static_cast<int>(type));
    return it != _layoutParameters.end() ? it->second : nullptr;
}

// Cloning

Widget* Widget::createCloneInstance()
{
    return Widget::create();
}

Widget* Widget::clone()
{
    // The virtual call makes an instance of the subclass, so the copy has the right renderer
    // before properties are applied.
    Widget* copy = createCloneInstance();
    if (copy == nullptr)
        return nullptr;
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

void Widget::copyClonedWidgetChildren(Widget* model)
{
    for (Node* child : model->getChildren())
    {
        // Children that are not widgets are not cloned, and a child whose clone fails is skipped.
        if (auto* widget = dynamic_cast<Widget*>(child))
        {
            if (Widget* copy = widget->clone())
                addChild(copy);
        }
    }
}

void Widget::copyProperties(Widget* model)
{
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    _bright = model->_bright;
    if (_bright)
    {
        _brightStyle = BrightStyle::NORMAL;
        showNormalState();
    }
    else
    {
        showDisabledState();
    }
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());

    _widgetName = model->_widgetName;
    _actionTag = model->_actionTag;
    // These are assigned directly because the setters would recompute the sizes from a parent the
    // copy does not have yet.
    _ignoreSize = model->_ignoreSize;
    _size = model->_size;
    _customSize = model->_customSize;
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;

    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());

    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());

    _touchEventCallback = model->_touchEventCallback;
    _touchEventListener = model->_touchEventListener;
    _touchEventSelector = model->_touchEventSelector;
    _focused = model->_focused;
    _focusEnabled = model->_focusEnabled;

    // Runs after the size fields and colours are in place, since a subclass that sets text here
    // resizes itself through _ignoreSize and _customSize.
    copySpecialProperties(model);

    for (const auto& entry : model->_layoutParameters)
        setLayoutParameter(entry.second->clone());

    // Applies the directly assigned size to the content size and to any child widgets.
    onSizeChanged();
}

// Focus

Widget* Widget::getCurrentFocusedWidget(bool nonLayout)
{
    return nonLayout ? _realFocusedWidget : _focusedWidget;
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    // A callback set on this widget decides first, and a widget it returns gets the focus events
    // at once. If it returns null, the normal search goes on.
    if (onNextFocusedWidget)
    {
        if (Widget* chosen = onNextFocusedWidget(direction))
        {
            dispatchFocusEvent(this, chosen);
            return chosen;
        }
    }
    if (!_focused && current != nullptr && current->isFocusEnabled())
        return current;
    // The search climbs only through direct layout parents, which can choose among their children.
    Widget* parent = getWidgetParent();
    if (parent != nullptr && parent->isLayoutWidget())
        return parent->findNextFocusedWidget(direction, current);
    if (current != nullptr && current->isLayoutWidget())
        return current->findNextFocusedWidget(direction, current);
    return current;
}

void Widget::dispatchFocusEvent(Widget* losing, Widget* gaining)
{
    // A missing or unfocused loser is replaced by the widget that holds the focus now.
    if (losing == nullptr || !losing->isFocused())
        losing = _focusedWidget;
    // Also ends the call when both are null, so no event is sent without a change.
    if (losing == gaining)
        return;
    // Both widgets' callbacks run, the gaining one first. With the default handler on both,
    // onFocusChange() runs twice and leaves the same result.
    if (gaining != nullptr && gaining->onFocusChanged)
        gaining->onFocusChanged(losing, gaining);
    if (losing != nullptr && losing->onFocusChanged)
        losing->onFocusChanged(losing, gaining);

    Director* director = Director::getInstance();
    if (director != nullptr && director->getEventDispatcher() != nullptr)
    {
        // The event lives on the stack, so a listener must not keep its address after the
        // dispatch.
        EventFocus event(losing, gaining);
        director->getEventDispatcher()->dispatchEvent(&event);
    }
}

void Widget::onFocusChange(Widget* losing, Widget* gaining)
{
    // The loser is cleared before the winner is set, so a widget passed as both ends up focused.
    if (losing != nullptr)
        losing->setFocused(false);
    if (gaining == nullptr)
        return;
    gaining->setFocused(true);
    _focusedWidget = gaining;
    // A layout taking the focus does not replace the last focused widget that is not a layout.
    if (!gaining->isLayoutWidget())
        _realFocusedWidget = gaining;
}

} // namespace ui
} // namespace engine
