/*
 * Tracks one touch over a set of items as a two-state machine. initWithArray adds the items and
 * registers a one-by-one touch listener that forwards to the virtual callbacks. A touch that
 * begins on an item moves the menu from WAITING to TRACKING_TOUCH; moves shift the selection, and
 * an end, a cancel or onExit returns it to WAITING.
 */
#include "scene/Menu.h"

#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "scene/MenuItem.h"

#include <cstdarg>
#include <new>

namespace engine {

Menu* Menu::create()
{
    return create(Vector<MenuItem*>());
}

Menu* Menu::createWithItems(MenuItem* firstItem, ...)
{
    Vector<MenuItem*> items;
    va_list args;
    va_start(args, firstItem);
    // Reads until the null, so leaving it out runs past the arguments. A null first item gives an
    // empty menu.
    for (MenuItem* item = firstItem; item != nullptr; item = va_arg(args, MenuItem*))
        items.pushBack(item);
    va_end(args);
    return create(items);
}

Menu* Menu::create(const Vector<MenuItem*>& items)
{
    auto* menu = new (std::nothrow) Menu();
    if (menu != nullptr && menu->initWithArray(items))
    {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

Menu::~Menu() = default;

std::string Menu::getDescription() const
{
    return formatToString("<Menu | Tag = %d>", _tag);
}

bool Menu::init()
{
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items)
{
    if (!Layer::init())
        return false;
    _enabled = true;

    const Size window = Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(window);
    setPosition(Vec2(window.width / 2.0f, window.height / 2.0f));

    // Rising z orders place later items above earlier ones.
    std::int32_t z = 0;
    for (MenuItem* item : items)
        Node::addChild(item, z++);

    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setConsumesTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) {
        return onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) {
        onTouchCancelled(touch, event);
    };
    _eventDispatcher->addListenerForNode(listener, this);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup)
{
    // The pointer is not retained, so it is cleared before the child can be destroyed. The touch
    // handlers accept a null selection.
    if (child != nullptr && child == _selectedItem)
        _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::onEnter()
{
    Layer::onEnter();
}

void Menu::onExit()
{
    // Left in TRACKING_TOUCH, the menu would refuse every touch after it is entered again.
    if (_state == State::TRACKING_TOUCH)
    {
        if (_selectedItem != nullptr)
        {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _state = State::WAITING;
    }
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(Touch* touch)
{
    const Vec2 location = touch->getLocation();
    // Walks from the back, so the later child wins where items overlap. The decrement inside the
    // condition keeps the unsigned index from wrapping, even with no children.
    for (std::size_t i = _children.size(); i-- > 0;)
    {
        auto* item = dynamic_cast<MenuItem*>(_children.at(i));
        if (item == nullptr || !item->isVisible() || !item->isEnabled())
            continue;
        // The touch is converted to the item's own space, where its content starts at (0, 0),
        // while rect() is in the parent's space. Hence only the size is kept: a 100 by 40 item
        // accepts (50, 20) wherever it is placed.
        const Vec2 local = item->convertToNodeSpace(location);
        Rect bounds = item->rect();
        bounds.origin = Vec2::ZERO;
        if (bounds.containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*)
{
    // Refusing while a touch is tracked makes a second finger ignored.
    if (_state != State::WAITING || !_visible || !_enabled)
        return false;
    // The menu's own flag says nothing of its ancestors, and a hidden one hides the menu too.
    for (const Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->getParent())
    {
        if (!ancestor->isVisible())
            return false;
    }

    _selectedItem = getItemForTouch(touch);
    if (_selectedItem == nullptr)
        return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    MenuItem* current = getItemForTouch(touch);
    // Staying on the same item, or off all items, must not restart the highlight.
    if (current == _selectedItem)
        return;
    if (_selectedItem != nullptr)
        _selectedItem->unselected();
    // Null once the finger leaves the items; sliding back onto one selects it again.
    _selectedItem = current;
    if (_selectedItem != nullptr)
        _selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*)
{
    // The callback may remove the menu, or the item from it.
    retain();
    if (MenuItem* item = _selectedItem)
    {
        // Keeps the item alive through activate even if the callback removes it.
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    // Also reached when the finger lifts off the items, so that the next touch can begin.
    _state = State::WAITING;
    release();
}

void Menu::onTouchCancelled(Touch*, Event*)
{
    retain();
    // Drops the highlight without activating the item.
    if (_selectedItem != nullptr)
        _selectedItem->unselected();
    _state = State::WAITING;
    release();
}

} // namespace engine
