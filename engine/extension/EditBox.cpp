/*
 * Combines a button with a platform text field: the button draws the background and takes the tap,
 * and the implementation object does the editing. Setters update the button or a stored copy and
 * then forward to the implementation, which exists only once the background init has succeeded,
 * hence the null checks. While the box is in a scene, a timer keeps asking the implementation to
 * update its position. Keyboard notifications are turned into a vertical shift, so the box is not
 * covered while editing.
 */
#include "extension/EditBox.h"

#include "extension/EditBoxImplIOS.h"
#include "extension/Scale9Sprite.h"
#include "math/AffineTransform.h"

namespace engine::extension {

// Defaulted in this file because the unique_ptr to the implementation needs the complete type to
// delete it.
EditBox::EditBox() = default;

EditBox::~EditBox() = default;

EditBox* EditBox::create(const Size& size, const std::string& fontName, Scale9Sprite* normalBackground,
                         Scale9Sprite* pressedBackground, Scale9Sprite* disabledBackground)
{
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, fontName, normalBackground))
    {
        // Deleted directly, since the box has not been handed to autorelease yet.
        delete box;
        return nullptr;
    }
    if (pressedBackground)
        box->setBackgroundSpriteForState(pressedBackground, HIGHLIGHTED);
    if (disabledBackground)
        box->setBackgroundSpriteForState(disabledBackground, DISABLED);
    box->autorelease();
    return box;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string&, Scale9Sprite* background)
{
    if (!initWithBackgroundSprite(background))
        return false;
    // Created before the position is set below, so that setPosition already reaches it.
    _editBoxImpl = std::make_unique<EditBoxImplIOS>(this);
    _editBoxImpl->initWithSize(size);
    _editBoxImpl->setInputMode(0);
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(Vec2(0.0f, 0.0f));
    // Despite the handler's name it runs on TOUCH_UP_INSIDE, so the keyboard opens when the finger
    // lifts inside the box, not when it lands.
    addTargetWithActionForControlEvents(this, static_cast<Control::Handler>(&EditBox::touchDownAction),
                                        TOUCH_UP_INSIDE);
    return true;
}

void EditBox::touchDownAction(Ref*, Control::EventType)
{
    // Needs no null check: the handler is registered only after the implementation exists.
    _editBoxImpl->openKeyboard();
}

void EditBox::setDelegate(EditBoxDelegate* delegate)
{
    _delegate = delegate;
    if (_editBoxImpl)
        _editBoxImpl->setDelegate(delegate);
}

void EditBox::setText(const char* text)
{
    // Null is ignored and keeps the current text; an empty string is what clears it.
    if (!text)
        return;
    _text = text;
    if (_editBoxImpl)
        _editBoxImpl->setText(_text);
}

std::string EditBox::getText() const
{
    // Reads from the implementation and not from the stored copy, which does not follow what the
    // user types.
    return _editBoxImpl ? _editBoxImpl->getText() : std::string();
}

void EditBox::setFontSize(int size)
{
    _fontSize = size;
    // Without a font name the size is only remembered.
    if (_editBoxImpl && !_fontName.empty())
        _editBoxImpl->setFont(_fontName, _fontSize);
}

void EditBox::setFontColor(const Color3B& color)
{
    _colText = color;
    if (_editBoxImpl)
        _editBoxImpl->setFontColor(color);
}

void EditBox::setPlaceholderFontColor(const Color3B& color)
{
    _colPlaceHolder = color;
    if (_editBoxImpl)
        _editBoxImpl->setPlaceholderFontColor(color);
}

void EditBox::setPlaceHolder(const char* text)
{
    if (!text)
        return;
    _placeHolder = text;
    if (_editBoxImpl)
        _editBoxImpl->setPlaceHolder(_placeHolder);
}

void EditBox::setMaxLength(int length)
{
    _maxLength = length;
    if (_editBoxImpl)
        _editBoxImpl->setMaxLength(length);
}

void EditBox::setReturnType(EditBoxReturnType type)
{
    if (_editBoxImpl)
        _editBoxImpl->setReturnType(static_cast<int>(type));
}

void EditBox::setPosition(const Vec2& position)
{
    ControlButton::setPosition(position);
    if (_editBoxImpl)
        _editBoxImpl->setPosition(position);
}

void EditBox::setVisible(bool visible)
{
    ControlButton::setVisible(visible);
    if (_editBoxImpl)
        _editBoxImpl->setVisible(visible);
}

void EditBox::setContentSize(const Size& size)
{
    ControlButton::setContentSize(size);
    if (_editBoxImpl)
        _editBoxImpl->setContentSize(size);
}

void EditBox::setAnchorPoint(const Vec2& point)
{
    ControlButton::setAnchorPoint(point);
    if (_editBoxImpl)
        _editBoxImpl->setAnchorPoint(point);
}

void EditBox::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // The button is visited first, then the implementation gets its turn in the same frame.
    ControlButton::visit(renderer, parentTransform, parentTransformUpdated);
    if (_editBoxImpl)
        _editBoxImpl->visit();
}

void EditBox::onEnter()
{
    ControlButton::onEnter();
    if (_editBoxImpl)
        _editBoxImpl->onEnter();
    // Runs ten times a second, because a moving ancestor shifts the box on screen without any call
    // to setPosition here.
    schedule(static_cast<ScheduleSelector>(&EditBox::updatePosition), 0.1f);
}

void EditBox::onExit()
{
    ControlButton::onExit();
    // A box leaving the scene during editing must not keep the keyboard.
    if (_editBoxImpl)
        _editBoxImpl->closeKeyboard();
}

void EditBox::updatePosition(float)
{
    if (_editBoxImpl)
        _editBoxImpl->updatePosition();
}

void EditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    _keyboardShown = true;
    // Kept before the early returns below, so that a later replay has the data even if this box
    // did not need to move.
    _keptKeyboardInfo = info;
    if (!_editBoxImpl)
        return;
    const Size size = getContentSize();
    // The keyboard's rectangle is compared in world space, so the box's own rectangle is
    // transformed first.
    Rect rect = applyTransformToRect(Rect(0, 0, size.width, size.height), getNodeToWorldTransform());
    // Lowers the tested rectangle by 4 units, which leaves that gap between keyboard and box after
    // the shift.
    rect.origin.y -= 4.0f;
    if (!rect.intersectsRect(info.end))
        return;
    // The distance from the box's lowered bottom to the keyboard's top edge: a bottom at 120
    // becomes 116, and with the keyboard reaching up to 300 the shift is 184.
    _adjustHeight = info.end.getMaxY() - rect.getMinY();
    _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, _adjustHeight);
}

void EditBox::keyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    _keyboardShown = false;
    // The same distance with its sign turned, so the movement runs the other way.
    if (_editBoxImpl)
        _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, -_adjustHeight);
}

void EditBox::keyboardDidHide(IMEKeyboardNotificationInfo&)
{
    _keyboardShown = false;
}

void EditBox::replayKeyboardShowIfShown()
{
    if (_keyboardShown)
    {
        // A copy is passed because keyboardWillShow takes a mutable reference and writes to the
        // kept member itself.
        IMEKeyboardNotificationInfo info = _keptKeyboardInfo;
        keyboardWillShow(info);
    }
}

} // namespace engine::extension
