/*
 * Sits between the native field and the edit box implementation. Opening or closing the keyboard
 * goes down to the field, which calls back here for permission and with changes; these callbacks
 * keep the editing flag and inform the edit box's delegate, if there is one. The begin and end
 * callbacks always agree, so only the length limit can refuse anything.
 */
#include "extension/ENEditBoxImplIOS_objc.h"

#include "extension/EditBox.h"
#include "extension/EditBoxDelegate.h"
#include "extension/EditBoxImplIOS.h"

namespace engine::extension {

ENEditBoxImplIOS_objc::ENEditBoxImplIOS_objc(const Rect& frame, EditBoxImplIOS* editBox)
    : _textField(std::make_unique<ENCustomUITextField>(frame)), _editBox(editBox)
{
    _textField->setTextColor(Color3B::WHITE);
    // Set once from the initial height, so 30 gives size 20; setContentSize does not touch the
    // font.
    _textField->setFont("System", frame.size.height * 2.0f / 3.0f);
    _textField->setHidden(true);
    _textField->setReturnKeyType(0);
    _textField->setDelegate(this);
}

ENEditBoxImplIOS_objc::~ENEditBoxImplIOS_objc()
{
    _textField->setInSuperview(false);
    // The field outlives this body, as members are destroyed after it, so the pointer back to this
    // object is cleared first.
    _textField->setDelegate(nullptr);
}

void ENEditBoxImplIOS_objc::setContentSize(const Size& size)
{
    Rect frame = _textField->getFrame();
    frame.size = size;
    _textField->setFrame(frame);
}

void ENEditBoxImplIOS_objc::setPosition(const Vec2& origin)
{
    Rect frame = _textField->getFrame();
    frame.origin = origin;
    _textField->setFrame(frame);
}

void ENEditBoxImplIOS_objc::openKeyboard()
{
    _textField->setInSuperview(true);
    _textField->becomeFirstResponder();
}

void ENEditBoxImplIOS_objc::closeKeyboard()
{
    _textField->resignFirstResponder();
    _textField->setInSuperview(false);
}

bool ENEditBoxImplIOS_objc::textFieldShouldBeginEditing()
{
    _editState = true;
    EditBox* control = _editBox->getEditBox();
    // With the keyboard already up for another box, this one replays the kept notification to make
    // its own adjustment.
    control->replayKeyboardShowIfShown();
    if (EditBoxDelegate* delegate = _editBox->getDelegate())
        delegate->editBoxEditingDidBegin(control);
    return true;
}

bool ENEditBoxImplIOS_objc::textFieldShouldEndEditing()
{
    // The flag drops before the refresh and the delegate calls, so code they run sees editing as
    // over.
    _editState = false;
    _editBox->refreshInactiveText();
    if (EditBoxDelegate* delegate = _editBox->getDelegate())
    {
        delegate->editBoxEditingDidEnd(_editBox->getEditBox());
        delegate->editBoxReturn(_editBox->getEditBox());
    }
    _editBox->onEndEditing();
    return true;
}

bool ENEditBoxImplIOS_objc::textFieldShouldReturn()
{
    // Resigning leads to textFieldShouldEndEditing, and that is where editBoxReturn is sent.
    _textField->resignFirstResponder();
    return false;
}

bool ENEditBoxImplIOS_objc::shouldChangeCharacters(std::size_t, std::size_t length, const std::u16string& replacement)
{
    const int maxLength = _editBox->getMaxLength();
    // A negative limit means no limit.
    if (maxLength < 0)
        return true;
    // Five units with 2 replaced by 3 make 6, which a limit of 6 still accepts. A surrogate pair
    // counts as 2.
    const std::size_t newLength = _textField->getUTF16Text().size() - length + replacement.size();
    return newLength <= static_cast<std::size_t>(maxLength);
}

void ENEditBoxImplIOS_objc::textChanged()
{
    if (EditBoxDelegate* delegate = _editBox->getDelegate())
        delegate->editBoxTextChanged(_editBox->getEditBox(), _editBox->getText());
}

} // namespace engine::extension
