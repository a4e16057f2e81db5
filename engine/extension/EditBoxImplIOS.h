#pragma once

#include "extension/EditBoxImpl.h"

#include <memory>

namespace engine {
class Label;
}

namespace engine::extension {

class ENEditBoxImplIOS_objc;

// Labels drawn by the scene while idle; the native field laid exactly over the control while
// editing, in view points.
class EditBoxImplIOS : public EditBoxImpl
{
public:
    explicit EditBoxImplIOS(EditBox* editBox);
    ~EditBoxImplIOS() override;

    bool initWithSize(const Size& size) override;
    void setFont(const std::string& name, int size) override;
    void setFontColor(const Color3B& color) override;
    void setPlaceholderFont(const std::string&, int) override {}
    void setPlaceholderFontColor(const Color3B& color) override;
    void setInputMode(int mode) override;
    void setInputFlag(int flag) override;
    void setMaxLength(int length) override { _maxTextLength = length; }
    int getMaxLength() override { return _maxTextLength; }
    void setReturnType(int type) override;
    bool isEditing() override;
    void setText(const std::string& text) override;
    // Without U+FFFC.
    std::string getText() override;
    void setPlaceHolder(const std::string& text) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const Vec2& position) override;
    void setVisible(bool) override {}
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& point) override;
    void updatePosition() override;
    void visit() override {}
    void onEnter() override;
    void refreshInactiveText() override;
    void onEndEditing() override;

    ENEditBoxImplIOS_objc* getPlatformObject() const { return _systemControl.get(); }
    Label* getTextLabel() const { return _label; }
    Label* getPlaceholderLabel() const { return _labelPlaceHolder; }
    // How far the drawing surface was last asked to move up for the keyboard, in design points
    // (0 means back in place).
    float getKeyboardShift() const { return _keyboardShift; }
    // Design size to view points.
    Size nativeSize(const Size& size) const;

private:
    void initInactiveLabels(const Size& size);
    void placeInactiveLabels();
    void setInactiveText(const std::string& text);
    void adjustTextFieldPosition();

    Label* _label = nullptr;            // a child of the control
    Label* _labelPlaceHolder = nullptr; // a child of the control
    Size _contentSize;
    Vec2 _position;
    Vec2 _anchorPoint = Vec2(0.5f, 0.5f);
    std::unique_ptr<ENEditBoxImplIOS_objc> _systemControl;
    int _maxTextLength = -1;
    bool _inRetinaMode = false;
    float _keyboardShift = 0.0f;
};

} // namespace engine::extension
