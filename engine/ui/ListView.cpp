#include "ui/ListView.h"

#include "editor/ObjectFactory.h"
#include "ui/LinearLayoutParameter.h"

#include <new>

namespace engine {
namespace ui {

namespace {

using LinearGravity = LinearLayoutParameter::LinearGravity;

engine::Ref* createListView()
{
    return ListView::create();
}

const editor::ObjectFactory::TypeInfo listViewRegistration("ListView", createListView);

// The item gravity a list gravity gives in a direction; false when it belongs to the other.
bool linearGravityFor(ListView::Gravity gravity, ScrollView::Direction direction, LinearGravity* out)
{
    using G = ListView::Gravity;
    if (direction == ScrollView::Direction::VERTICAL)
    {
        switch (gravity)
        {
        case G::LEFT: *out = LinearGravity::LEFT; return true;
        case G::RIGHT: *out = LinearGravity::RIGHT; return true;
        case G::CENTER_HORIZONTAL: *out = LinearGravity::CENTER_HORIZONTAL; return true;
        default: return false;
        }
    }
    if (direction == ScrollView::Direction::HORIZONTAL)
    {
        switch (gravity)
        {
        case G::TOP: *out = LinearGravity::TOP; return true;
        case G::BOTTOM: *out = LinearGravity::BOTTOM; return true;
        case G::CENTER_VERTICAL: *out = LinearGravity::CENTER_VERTICAL; return true;
        default: return false;
        }
    }
    return false;
}

} // namespace

ListView* ListView::create()
{
    return initAndAutorelease(new (std::nothrow) ListView());
}

ListView::~ListView()
{
    _selectionListener = nullptr;
    _selectionSelector = nullptr;
    safeRelease(_model);
}

bool ListView::init()
{
    if (!ScrollView::init())
        return false;
    setLayoutType(Type::VERTICAL);
    return true;
}

std::string ListView::getDescription() const
{
    return "ListView";
}

void ListView::setItemModel(Widget* model)
{
    if (model == nullptr)
        return;
    model->retain(); // first: it may be the model already kept
    safeRelease(_model);
    _model = model;
}

Widget* ListView::getItem(std::size_t index) const
{
    return index < _items.size() ? _items.at(index) : nullptr;
}

void ListView::pushBackItem(Widget* item)
{
    // A widget has one place in the line and one parent.
    if (item == nullptr || _items.contains(item))
        return;
    _items.pushBack(item);
    applyItemLayoutParameter(item);
    addChild(item);
    _refreshViewDirty = true;
}

void ListView::setGravity(Gravity gravity)
{
    if (gravity == _gravity)
        return;
    _gravity = gravity;
    _refreshViewDirty = true;
}

void ListView::setItemMargin(float margin)
{
    if (margin == _itemsMargin)
        return;
    _itemsMargin = margin;
    _refreshViewDirty = true;
}

void ListView::setDirection(Direction direction)
{
    switch (direction)
    {
    case Direction::HORIZONTAL:
        setLayoutType(Type::HORIZONTAL);
        break;
    case Direction::VERTICAL:
        setLayoutType(Type::VERTICAL);
        break;
    default:
        return;
    }
    ScrollView::setDirection(direction);
}

void ListView::applyItemLayoutParameter(Widget* item)
{
    applyItemLayoutParameter(item, _items.getIndex(item));
}

void ListView::applyItemLayoutParameter(Widget* item, std::ptrdiff_t index)
{
    if (_direction != Direction::VERTICAL && _direction != Direction::HORIZONTAL)
        return;
    auto* parameter =
        dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter(LayoutParameter::Type::LINEAR));
    const bool fresh = parameter == nullptr;
    if (fresh)
    {
        parameter = LinearLayoutParameter::create();
        if (parameter == nullptr)
            return;
    }
    LinearGravity gravity = LinearGravity::NONE;
    const bool gravityApplies = linearGravityFor(_gravity, _direction, &gravity);
    if (fresh && gravityApplies)
        parameter->setGravity(gravity);

    Margin margin;
    if (index != 0)
    {
        if (_direction == Direction::VERTICAL)
            margin.top = _itemsMargin;
        else
            margin.left = _itemsMargin;
    }
    parameter->setMargin(margin);

    if (fresh)
        item->setLayoutParameter(parameter);
    else if (gravityApplies)
        parameter->setGravity(gravity);
}

void ListView::refreshView()
{
    for (std::size_t i = 0; i < _items.size(); ++i)
    {
        Widget* item = _items.at(i);
        item->setLocalZOrder(static_cast<std::int32_t>(i));
        applyItemLayoutParameter(item, static_cast<std::ptrdiff_t>(i));
    }
    updateContainerSize();
}

void ListView::updateContainerSize()
{
    const float gaps = _items.empty() ? 0.0f : _itemsMargin * static_cast<float>(_items.size() - 1);
    switch (_direction)
    {
    case Direction::VERTICAL:
    {
        float length = gaps;
        for (Widget* item : _items)
            length += item->getSize().height;
        setInnerContainerSize(Size(_size.width, length));
        break;
    }
    case Direction::HORIZONTAL:
    {
        float length = gaps;
        for (Widget* item : _items)
            length += item->getSize().width;
        setInnerContainerSize(Size(length, _size.height));
        break;
    }
    default:
        break;
    }
}

void ListView::sortAllChildren()
{
    ScrollView::sortAllChildren();
    if (_refreshViewDirty)
    {
        refreshView();
        _refreshViewDirty = false;
    }
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    _refreshViewDirty = true;
}

// Selection

void ListView::addSelectionListener(Ref* listener, SelectionSelector selector)
{
    _selectionListener = listener;
    _selectionSelector = selector;
}

void ListView::interceptChildTouch(TouchEventType type, Widget* sender, const Vec2& point)
{
    ScrollView::interceptChildTouch(type, sender, point);
    if (type == TouchEventType::MOVED)
        return;
    for (Widget* widget = sender; widget != nullptr;)
    {
        Node* parent = widget->getParent();
        if (parent == nullptr)
            break;
        if (parent == _innerContainer)
        {
            _curSelectedIndex = _items.getIndex(widget);
            break;
        }
        widget = dynamic_cast<Widget*>(parent);
    }
    dispatchSelectionEvent(type == TouchEventType::BEGAN ? EventType::SELECTION_START
                                                         : EventType::SELECTION_END);
}

void ListView::dispatchSelectionEvent(EventType type)
{
    if (_selectionListener != nullptr && _selectionSelector != nullptr)
        (_selectionListener->*_selectionSelector)(this, type);
    if (_selectionCallback)
        _selectionCallback(this, type);
}

// Cloning

Widget* ListView::createCloneInstance()
{
    return ListView::create();
}

void ListView::copyClonedWidgetChildren(Widget* widget)
{
    auto* model = dynamic_cast<ListView*>(widget);
    if (model == nullptr)
        return;
    for (Widget* item : model->_items)
    {
        if (Widget* copy = item->clone())
            pushBackItem(copy);
    }
}

void ListView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ListView*>(widget);
    if (model == nullptr)
        return;
    ScrollView::copySpecialProperties(widget);
    setItemModel(model->_model);
    setItemMargin(model->_itemsMargin);
    setGravity(model->_gravity);
    _selectionListener = model->_selectionListener;
    _selectionSelector = model->_selectionSelector;
    _selectionCallback = model->_selectionCallback;
}

} // namespace ui
} // namespace engine
