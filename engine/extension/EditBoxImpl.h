/*
 * Separates an edit box from the text entry of the platform it runs on. EditBox owns one
 * implementation through a unique_ptr and the implementation points back at the box with a raw
 * pointer, so it must not be used once the box is gone. Text, style and geometry go down through
 * the virtual calls, while the delegate pointer is kept here for the platform side to report to.
 */
#pragma once

#include "math/Size.h"
#include "math/Vec2.h"
#include "text/Color3B.h"

#include <string>

namespace engine::extension {

class EditBox;
class EditBoxDelegate;

// The platform work of an edit box.
class EditBoxImpl
{
public:
    explicit EditBoxImpl(EditBox* editBox) : _editBox(editBox) {}
    virtual ~EditBoxImpl() = default;

    virtual bool initWithSize(const Size& size) = 0;
    virtual void setFont(const std::string& name, int size) = 0;
    virtual void setFontColor(const Color3B& color) = 0;
    virtual void setPlaceholderFont(const std::string& name, int size) = 0;
    virtual void setPlaceholderFontColor(const Color3B& color) = 0;
    // The iOS implementation switches on the numeric values of EditBoxInputMode, so the two must
    // stay in step; the flag and return type work alike.
    virtual void setInputMode(int mode) = 0;
    virtual void setInputFlag(int flag) = 0;
    virtual void setMaxLength(int length) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(int type) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const std::string& text) = 0;
    virtual std::string getText() = 0;
    virtual void setPlaceHolder(const std::string& text) = 0;
    // A negative distance means the drawing surface goes back into place.
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const Vec2& position) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const Size& size) = 0;
    virtual void setAnchorPoint(const Vec2& point) = 0;
    virtual void updatePosition() = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;
    virtual void refreshInactiveText() = 0;
    virtual void onEndEditing() = 0;

    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }
    EditBox* getEditBox() const { return _editBox; }

protected:
    EditBoxDelegate* _delegate = nullptr; // not owned
    EditBox* _editBox;                    // not owned
};

} // namespace engine::extension
