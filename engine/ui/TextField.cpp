/*
 * Wraps a UIENTextField as a widget and turns its keyboard activity into events. A touch that hits
 * the widget attaches the keyboard, the inner field records what happens in flags, and update()
 * clears each flag and calls the listeners. Setters go straight to the inner field, and those that
 * alter text or font then call rendererChanged() to resize the widget and mark the field for
 * fitting before the next visit. The inner field may be missing, so the methods check for null
 * before using it.
 */
#include "ui/TextField.h"

#include "editor/ObjectFactory.h"
#include "events/IMEDispatcher.h"
#include "math/Rect.h"
#include "ui/UIENTextField.h"

#include <algorithm>
#include <new>

namespace engine {
namespace ui {

namespace {

constexpr std::int32_t RENDERER_Z = -1;
constexpr std::int32_t RENDERER_TAG = -1;

engine::Ref* createTextField()
{
    return TextField::create();
}

const editor::ObjectFactory::TypeInfo textFieldRegistration("TextField", createTextField);

} // namespace

TextField* TextField::create()
{
    return initAndAutorelease(new (std::nothrow) TextField());
}

bool TextField::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

std::string TextField::getDescription() const
{
    return "TextField";
}

Widget* TextField::createCloneInstance()
{
    return TextField::create();
}

void TextField::initRenderer()
{
    // Creation can fail and leave null; getRendererSize() then reports zero and the setters do
    // nothing.
    _renderer = UIENTextField::create("input words here", "Thonburi", 20);
    if (_renderer != nullptr)
        addProtectedChild(_renderer, RENDERER_Z, RENDERER_TAG);
}

void TextField::onEnter()
{
    Widget::onEnter();
    // The events depend on update() running each frame. Widget::onExit() takes the schedule away
    // again, so it is renewed on every entry.
    scheduleUpdate();
}

Node* TextField::getRenderer()
{
    return _renderer;
}

const Size& TextField::getRendererSize() const
{
    return _renderer != nullptr ? _renderer->getContentSize() : Size::ZERO;
}

void TextField::rendererChanged()
{
    // The size is updated at once, but the fitting waits for refreshRenderers(), so several
    // changes in one frame cost one fit.
    _rendererAdaptDirty = true;
    updateSizeFromRenderer(getRendererSize());
}

// Text and font

void TextField::setText(const std::string& text)
{
    if (_renderer == nullptr)
        return;
    // A copy is needed because the argument may be the field's own string, as when setMaxLength()
    // calls here; emptying the field below would otherwise empty the text too.
    std::string kept = text;
    // The limit is raised to at least 0 because firstCharacters() returns the whole text for a
    // negative count.
    if (_renderer->isMaxLengthEnabled())
        kept = UIENTextField::firstCharacters(text, std::max(_renderer->getMaxLength(), 0));

    if (_renderer->isPasswordEnabled())
    {
        _renderer->setPasswordText(kept);
        // Emptied first, so the insertion does not append to the old text or count it against the
        // limit.
        _renderer->setString("");
        // Inserted rather than set, so the symbols are drawn and the insertion is reported.
        _renderer->insertText(kept.data(), kept.size());
    }
    else
    {
        _renderer->setString(kept);
    }
    rendererChanged();
}

const std::string& TextField::getText() const
{
    // The method returns a reference, so the fallback must outlive the call; the same holds for
    // the other string getters.
    static const std::string none;
    return _renderer != nullptr ? _renderer->getString() : none;
}

void TextField::setPlaceHolder(const std::string& text)
{
    if (_renderer == nullptr)
        return;
    _renderer->setPlaceHolder(text);
    rendererChanged();
}

const std::string& TextField::getPlaceHolder() const
{
    static const std::string none;
    return _renderer != nullptr ? _renderer->getPlaceHolder() : none;
}

void TextField::setFontName(const std::string& name)
{
    if (_renderer == nullptr)
        return;
    _renderer->setSystemFontName(name);
    rendererChanged();
}

const std::string& TextField::getFontName() const
{
    static const std::string none;
    return _renderer != nullptr ? _renderer->getSystemFontName() : none;
}

void TextField::setFontSize(int size)
{
    if (_renderer == nullptr)
        return;
    _renderer->setSystemFontSize(static_cast<float>(size));
    rendererChanged();
}

int TextField::getFontSize() const
{
    return _renderer != nullptr ? static_cast<int>(_renderer->getSystemFontSize()) : 0;
}

// Length and password

void TextField::setMaxLengthEnabled(bool enabled)
{
    if (_renderer != nullptr)
        _renderer->setMaxLengthEnabled(enabled);
}

bool TextField::isMaxLengthEnabled() const
{
    return _renderer != nullptr && _renderer->isMaxLengthEnabled();
}

void TextField::setMaxLength(int length)
{
    if (_renderer == nullptr)
        return;
    _renderer->setMaxLength(length);
    // Passing the text through setText() again applies the new limit, but it cuts only while the
    // limit is enabled. With limit 3 enabled, "hello" becomes "hel"; disabled, it stays.
    setText(_renderer->getString());
}

int TextField::getMaxLength() const
{
    return _renderer != nullptr ? _renderer->getMaxLength() : 0;
}

void TextField::setPasswordEnabled(bool enabled)
{
    // Only the mode changes here. Text already shown is not redrawn until the next setText(),
    // insertion or deletion.
    if (_renderer != nullptr)
        _renderer->setPasswordEnabled(enabled);
}

bool TextField::isPasswordEnabled() const
{
    return _renderer != nullptr && _renderer->isPasswordEnabled();
}

void TextField::setPasswordStyleText(const std::string& text)
{
    if (_renderer == nullptr)
        return;
    _renderer->setPasswordStyleText(text);
    _passwordStyleText = text;
    // Setting the same text again redraws it with the new symbol when password mode is on.
    setText(_renderer->getString());
}

// Touch and keyboard

void TextField::setTouchSize(const Size& size)
{
    _touchWidth = size.width;
    _touchHeight = size.height;
}

bool TextField::hitTest(const Vec2& worldPoint) const
{
    if (!_useTouchArea)
        return Widget::hitTest(worldPoint);
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Vec2& anchor = getAnchorPoint();
    return Rect(-anchor.x * _touchWidth, -anchor.y * _touchHeight, _touchWidth, _touchHeight).containsPoint(local);
}

bool TextField::onTouchBegan(Touch* touch, Event* event)
{
    // The base call decides _hitted, which is read below, so it has to run first.
    const bool claimed = Widget::onTouchBegan(touch, event);
    // Taking the keyboard again would report a detach and an attach while it never went away.
    if (_hitted && _renderer != nullptr && IMEDispatcher::sharedDispatcher()->getDelegateWithIME() != _renderer)
        _renderer->attachWithIME();
    return claimed;
}

void TextField::detachKeyboard()
{
    if (_renderer != nullptr)
        _renderer->detachWithIME();
}

void TextField::addEventListener(Ref* listener, EventSelector selector)
{
    _eventListener = listener;
    _eventSelector = selector;
}

void TextField::dispatchTextFieldEvent(EventType type)
{
    // A handler that removes the field must not leave the other one a freed sender.
    retain();
    if (_eventListener != nullptr && _eventSelector != nullptr)
        (_eventListener->*_eventSelector)(this, type);
    if (_eventCallback)
        _eventCallback(this, type);
    release();
}

void TextField::update(float dt)
{
    if (_renderer == nullptr)
        return;
    // Kept alive through the handlers, which may remove the field.
    retain();
    // Each flag is cleared before its handlers run, so activity they cause is not lost. An insert
    // handler that calls setText() in password mode raises the flag again, and that insertion is
    // reported on the next frame. The order is fixed as attach, detach, insert, delete, whatever
    // order the keyboard actions came in.
    if (_renderer->getAttachedFlag())
    {
        _renderer->setAttachedFlag(false);
        dispatchTextFieldEvent(EventType::ATTACH_WITH_IME);
    }
    if (_renderer->getDetachedFlag())
    {
        _renderer->setDetachedFlag(false);
        dispatchTextFieldEvent(EventType::DETACH_WITH_IME);
    }
    if (_renderer->getInsertedFlag())
    {
        _renderer->setInsertedFlag(false);
        dispatchTextFieldEvent(EventType::INSERT_TEXT);
        // Follows the handlers, so the widget's size takes in changes they made to the text as
        // well.
        rendererChanged();
    }
    if (_renderer->getDeletedFlag())
    {
        _renderer->setDeletedFlag(false);
        dispatchTextFieldEvent(EventType::DELETE_BACKWARD);
        rendererChanged();
    }
    release();
}

// Size and fitting

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    _rendererAdaptDirty = true;
}

void TextField::refreshRenderers()
{
    if (!_rendererAdaptDirty)
        return;
    fitRendererToSize();
    _rendererAdaptDirty = false;
}

void TextField::fitRendererToSize()
{
    if (_renderer == nullptr)
        return;
    const Size size = _contentSize;
    if (_ignoreSize)
    {
        _renderer->setDimensions(0, 0);
        _renderer->setScale(1.0f);
    }
    else
    {
        // Clamped before the cast, since converting a negative float to an unsigned integer is
        // undefined in C++.
        _renderer->setDimensions(static_cast<unsigned int>(std::max(size.width, 0.0f)),
                                 static_cast<unsigned int>(std::max(size.height, 0.0f)));
        // Keeps a zero width or height out of the divisions below; the position is left as it was.
        if (size.width <= 0.0f || size.height <= 0.0f)
        {
            _renderer->setScale(1.0f);
            return;
        }
        _renderer->setScaleX(size.width / _contentSize.width);
        _renderer->setScaleY(size.height / _contentSize.height);
    }
    // Half the size is the middle of the widget: a 200 x 50 widget puts the field at (100, 25).
    _renderer->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
}

// Looks

void TextField::applyColorToRenderer()
{
    colorTo(_renderer);
}

void TextField::applyOpacityToRenderer()
{
    opacityTo(_renderer);
}

void TextField::applyColorAndOpacityToRenderer()
{
    colorAndOpacityTo(_renderer);
}

// Cloning

void TextField::copySpecialProperties(Widget* model)
{
    auto* field = dynamic_cast<TextField*>(model);
    if (field == nullptr || field->_renderer == nullptr || _renderer == nullptr)
        return;
    UIENTextField* source = field->_renderer;
    setText(source->getString());
    setPlaceHolder(source->getString());
    setFontSize(static_cast<int>(source->getSystemFontSize()));
    setFontName(source->getSystemFontName());
    // The limit is enabled before its value is set, because setMaxLength() cuts the text only
    // while the limit is on.
    setMaxLengthEnabled(source->isMaxLengthEnabled());
    setMaxLength(source->getMaxLength());
    setPasswordEnabled(source->isPasswordEnabled());
    // Comes after the password mode is copied, since the setText() inside it then draws the
    // symbols rather than the plain text.
    setPasswordStyleText(field->_passwordStyleText);
    // The flags are copied last: the setText() calls above can raise the inserted flag, and the
    // copy must end with the model's flags.
    _renderer->setAttachedFlag(source->getAttachedFlag());
    _renderer->setDetachedFlag(source->getDetachedFlag());
    _renderer->setInsertedFlag(source->getInsertedFlag());
    _renderer->setDeletedFlag(source->getDeletedFlag());
}

} // namespace ui
} // namespace engine
