#pragma once

#include "extension/ENCustomUITextField.h"
#include "math/Rect.h"
#include "math/Size.h"

#include <memory>

namespace engine::extension {

class EditBoxImplIOS;

// The platform side of an edit box: owns the native field and answers its questions for the
// edit box implementation.
class ENEditBoxImplIOS_objc : public ENCustomUITextFieldDelegate
{
public:
    // The field starts hidden, detached, white, with the system font at two thirds of the height.
    ENEditBoxImplIOS_objc(const Rect& frame, EditBoxImplIOS* editBox);
    ~ENEditBoxImplIOS_objc() override;

    ENCustomUITextField* getTextField() const { return _textField.get(); }
    EditBoxImplIOS* getEditBox() const { return _editBox; }
    bool isEditState() const { return _editState; }

    // Keeps the field's origin.
    void setContentSize(const Size& size);
    void setPosition(const Vec2& origin);
    void openKeyboard();
    void closeKeyboard();

    bool textFieldShouldBeginEditing() override;
    bool textFieldShouldEndEditing() override;
    bool textFieldShouldReturn() override;
    bool shouldChangeCharacters(std::size_t location, std::size_t length, const std::u16string& replacement) override;
    void textChanged() override;

private:
    std::unique_ptr<ENCustomUITextField> _textField;
    EditBoxImplIOS* _editBox; // not owned
    bool _editState = false;
};

} // namespace engine::extension
