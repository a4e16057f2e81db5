/*
 * Draws a toggle with five sprites and moves between its looks by switching their visibility, so a
 * change of state loads no image. The sprites made in initRenderer have to exist before a
 * selection is set or an image is loaded. A load records the name and type for later cloning,
 * shows the image and raises that sprite's dirty flag, while a size change raises all five.
 * refreshRenderers then fits just the flagged sprites. A touch that ends on the highlighted box
 * flips the state first and sends the select event afterwards.
 */
#include "ui/CheckBox.h"

#include "editor/ObjectFactory.h"
#include "events/Touch.h"
#include "scene/Sprite.h"
#include "ui/WidgetImage.h"

#include <new>

namespace engine {
namespace ui {

namespace {

constexpr std::int32_t RENDERER_Z = -1;
// All five sprites share this tag, so a lookup by tag cannot tell them apart; the member pointers
// do that.
constexpr std::int32_t RENDERER_TAG = -1;

engine::Ref* createCheckBox()
{
    return CheckBox::create();
}

// Being a namespace-scope object, it is constructed during static initialisation, which ties the
// name to the creator without any call from the class.
const editor::ObjectFactory::TypeInfo checkBoxRegistration("CheckBox", createCheckBox);

} // namespace

CheckBox* CheckBox::create()
{
    return initAndAutorelease(new (std::nothrow) CheckBox());
}

CheckBox* CheckBox::create(const std::string& box, const std::string& pressedBox, const std::string& cross,
                           const std::string& disabledBox, const std::string& disabledCross, TextureResType type)
{
    auto* widget = new (std::nothrow) CheckBox();
    if (widget != nullptr && widget->init(box, pressedBox, cross, disabledBox, disabledCross, type))
    {
        widget->autorelease();
        return widget;
    }
    // Reached with null when the allocation failed, where delete does nothing, and with a real
    // object when init failed.
    delete widget;
    return nullptr;
}

CheckBox::~CheckBox() = default;

std::string CheckBox::getDescription() const
{
    return "CheckBox";
}

bool CheckBox::init()
{
    if (!Widget::init())
        return false;
    // The field starts as true, so this call gets past the equality check in setSelectedState and
    // really hides the cross. Were it to start as false, the call would return early and leave the
    // cross's visibility untouched. It follows Widget::init because it dereferences the cross
    // sprite.
    setSelectedState(false);
    setTouchEnabled(true);
    return true;
}

bool CheckBox::init(const std::string& box, const std::string& pressedBox, const std::string& cross,
                    const std::string& disabledBox, const std::string& disabledCross, TextureResType type)
{
    if (!Widget::init())
        return false;
    setSelectedState(false);
    loadTextures(box, pressedBox, cross, disabledBox, disabledCross, type);
    return true;
}

void CheckBox::initRenderer()
{
    _boxRenderer = Sprite::create();
    _pressedBoxRenderer = Sprite::create();
    _crossRenderer = Sprite::create();
    _disabledBoxRenderer = Sprite::create();
    _disabledCrossRenderer = Sprite::create();
    // With one shared z, the order of adding is all that this code gives to place each cross after
    // its box.
    for (Sprite* sprite :
         {_boxRenderer, _pressedBoxRenderer, _crossRenderer, _disabledBoxRenderer, _disabledCrossRenderer})
        addProtectedChild(sprite, RENDERER_Z, RENDERER_TAG);
}

Node* CheckBox::getRenderer()
{
    return _boxRenderer;
}

const Size& CheckBox::getRendererSize() const
{
    // Taken from the box sprite alone, so the pressed, cross and disabled images have no say in
    // it.
    return _boxRenderer->getContentSize();
}

void CheckBox::loadTextures(const std::string& box, const std::string& pressedBox, const std::string& cross,
                            const std::string& disabledBox, const std::string& disabledCross, TextureResType type)
{
    loadBoxTexture(box, type);
    loadPressedBoxTexture(pressedBox, type);
    loadCrossTexture(cross, type);
    loadDisabledBoxTexture(disabledBox, type);
    loadDisabledCrossTexture(disabledCross, type);
}

void CheckBox::loadInto(Sprite* sprite, const std::string& fileName, TextureResType type)
{
    WidgetImage::load(sprite, fileName, type);
    // The flip hooks work on the whole set, so all five sprites get the current flips again, while
    // colour and opacity below go just to the sprite that was loaded.
    applyFlippedX();
    applyFlippedY();
    colorAndOpacityTo(sprite);
}

void CheckBox::loadBoxTexture(const std::string& fileName, TextureResType type)
{
    // An empty name keeps the earlier image, name and type, so a call cannot be used to clear an
    // image.
    if (fileName.empty())
        return;
    _boxFileName = fileName;
    _boxTexType = type;
    loadInto(_boxRenderer, fileName, type);
    // Has to follow loadInto, since the size read here is that of the new image.
    updateSizeFromRenderer(_boxRenderer->getContentSize());
    // Raised here as well as in onSizeChanged, because a new image needs a new fit even where the
    // widget's own size stays the same.
    _boxRendererAdaptDirty = true;
}

void CheckBox::loadPressedBoxTexture(const std::string& fileName, TextureResType type)
{
    if (fileName.empty())
        return;
    _pressedBoxFileName = fileName;
    _pressedBoxTexType = type;
    loadInto(_pressedBoxRenderer, fileName, type);
    _pressedBoxRendererAdaptDirty = true;
}

void CheckBox::loadCrossTexture(const std::string& fileName, TextureResType type)
{
    if (fileName.empty())
        return;
    _crossFileName = fileName;
    _crossTexType = type;
    loadInto(_crossRenderer, fileName, type);
    _crossRendererAdaptDirty = true;
}

void CheckBox::loadDisabledBoxTexture(const std::string& fileName, TextureResType type)
{
    if (fileName.empty())
        return;
    _disabledBoxFileName = fileName;
    _disabledBoxTexType = type;
    loadInto(_disabledBoxRenderer, fileName, type);
    _disabledBoxRendererAdaptDirty = true;
}

void CheckBox::loadDisabledCrossTexture(const std::string& fileName, TextureResType type)
{
    if (fileName.empty())
        return;
    _disabledCrossFileName = fileName;
    _disabledCrossTexType = type;
    loadInto(_disabledCrossRenderer, fileName, type);
    _disabledCrossRendererAdaptDirty = true;
}

void CheckBox::setSelectedState(bool selected)
{
    if (selected == _isSelected)
        return;
    _isSelected = selected;
    _crossRenderer->setVisible(selected);
}

void CheckBox::addEventListener(Ref* listener, EventSelector selector)
{
    _checkBoxEventListener = listener;
    _checkBoxEventSelector = selector;
}

void CheckBox::dispatchSelectEvent(EventType type)
{
    // A handler that removes the box must not leave the selector a freed sender.
    retain();
    if (_checkBoxEventCallback)
        _checkBoxEventCallback(this, type);
    // Both parts are needed: calling through a null object or a null member pointer is undefined.
    if (_checkBoxEventListener != nullptr && _checkBoxEventSelector != nullptr)
        (_checkBoxEventListener->*_checkBoxEventSelector)(this, type);
    release();
}

void CheckBox::onTouchEnded(Touch* touch, Event* event)
{
    // Spans the whole method, because the retain inside dispatchSelectEvent has ended by the time
    // the highlight and the parent are handled.
    retain();
    _touchEndPosition = touch->getLocation();
    if (_highlighted)
    {
        // Sent before the flip, so a touch handler that reads getSelectedState here still gets the
        // old state.
        dispatchTouchEvent(TouchEventType::ENDED);
        if (_isSelected)
        {
            setSelectedState(false);
            dispatchSelectEvent(EventType::UNSELECTED);
        }
        else
        {
            // The state changes before the event, so a handler sees both agree: tapping an
            // unselected box sets true, shows the cross and then sends SELECTED.
            setSelectedState(true);
            dispatchSelectEvent(EventType::SELECTED);
        }
    }
    // Also runs when the box was not highlighted and no event was sent, as does the report to the
    // parent below.
    setHighlighted(false);
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(TouchEventType::ENDED, this, _touchEndPosition);
    release();
}

void CheckBox::onSizeChanged()
{
    Widget::onSizeChanged();
    // Only marks the sprites; the fitting itself waits for refreshRenderers, so several size
    // changes before it cost one fit per sprite.
    _boxRendererAdaptDirty = true;
    _pressedBoxRendererAdaptDirty = true;
    _crossRendererAdaptDirty = true;
    _disabledBoxRendererAdaptDirty = true;
    _disabledCrossRendererAdaptDirty = true;
}

void CheckBox::showNormalState()
{
    _boxRenderer->setVisible(true);
    _pressedBoxRenderer->setVisible(false);
    _disabledBoxRenderer->setVisible(false);
    _disabledCrossRenderer->setVisible(false);
}

void CheckBox::showPressedState()
{
    // The cross is not touched here, so pressing leaves the selection mark as it was.
    _boxRenderer->setVisible(false);
    _pressedBoxRenderer->setVisible(true);
    _disabledBoxRenderer->setVisible(false);
    _disabledCrossRenderer->setVisible(false);
}

void CheckBox::showDisabledState()
{
    _boxRenderer->setVisible(false);
    _pressedBoxRenderer->setVisible(false);
    _crossRenderer->setVisible(false);
    _disabledBoxRenderer->setVisible(true);
    // Reads the selection at the moment of the call, so the disabled cross takes over from the
    // plain one just when the box is selected.
    _disabledCrossRenderer->setVisible(_isSelected);
}

void CheckBox::applyColorToRenderer()
{
    // Hidden sprites are coloured too, so whichever one a later state change shows already has the
    // right colour.
    for (Sprite* sprite :
         {_boxRenderer, _pressedBoxRenderer, _crossRenderer, _disabledBoxRenderer, _disabledCrossRenderer})
        colorTo(sprite);
}

void CheckBox::applyOpacityToRenderer()
{
    for (Sprite* sprite :
         {_boxRenderer, _pressedBoxRenderer, _crossRenderer, _disabledBoxRenderer, _disabledCrossRenderer})
        opacityTo(sprite);
}

void CheckBox::applyColorAndOpacityToRenderer()
{
    for (Sprite* sprite :
         {_boxRenderer, _pressedBoxRenderer, _crossRenderer, _disabledBoxRenderer, _disabledCrossRenderer})
        colorAndOpacityTo(sprite);
}

void CheckBox::applyFlippedX()
{
    for (Sprite* sprite :
         {_boxRenderer, _pressedBoxRenderer, _crossRenderer, _disabledBoxRenderer, _disabledCrossRenderer})
        sprite->setFlippedX(_flippedX);
}

void CheckBox::applyFlippedY()
{
    for (Sprite* sprite :
         {_boxRenderer, _pressedBoxRenderer, _crossRenderer, _disabledBoxRenderer, _disabledCrossRenderer})
        sprite->setFlippedY(_flippedY);
}

Widget* CheckBox::createCloneInstance()
{
    // The clone starts unselected, touchable and without images; copySpecialProperties supplies
    // the rest.
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(Widget* model)
{
    auto* box = dynamic_cast<CheckBox*>(model);
    if (box == nullptr)
        return;
    // Goes through the loaders so that names, types, sprites and flags stay in step. An image the
    // model never had has an empty name, and its loader returns at once.
    loadBoxTexture(box->_boxFileName, box->_boxTexType);
    loadPressedBoxTexture(box->_pressedBoxFileName, box->_pressedBoxTexType);
    loadCrossTexture(box->_crossFileName, box->_crossTexType);
    loadDisabledBoxTexture(box->_disabledBoxFileName, box->_disabledBoxTexType);
    loadDisabledCrossTexture(box->_disabledCrossFileName, box->_disabledCrossTexType);
    setSelectedState(box->_isSelected);
    // The disabled look was shown before the state was known; show it again for this state.
    if (!_bright)
        showDisabledState();
    // The pointer is shared, not retained, so the listener has to outlive the clone as well as the
    // model.
    _checkBoxEventListener = box->_checkBoxEventListener;
    _checkBoxEventSelector = box->_checkBoxEventSelector;
    _checkBoxEventCallback = box->_checkBoxEventCallback;
}

void CheckBox::refreshRenderers()
{
    // Pairs each sprite with the address of its flag, so that the loop clears the member itself
    // and not a copy.
    const struct
    {
        Sprite* sprite;
        bool* dirty;
    } sprites[] = {{_boxRenderer, &_boxRendererAdaptDirty},
                   {_pressedBoxRenderer, &_pressedBoxRendererAdaptDirty},
                   {_crossRenderer, &_crossRendererAdaptDirty},
                   {_disabledBoxRenderer, &_disabledBoxRendererAdaptDirty},
                   {_disabledCrossRenderer, &_disabledCrossRendererAdaptDirty}};
    for (const auto& entry : sprites)
    {
        if (!*entry.dirty)
            continue;
        *entry.dirty = false;
        WidgetImage::fitByScale(entry.sprite, _ignoreSize, _contentSize);
    }
}

} // namespace ui
} // namespace engine
