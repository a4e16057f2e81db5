#pragma once

#include "events/IMEDelegate.h"
#include "extension/ControlButton.h"

#include <memory>
#include <string>

namespace engine::extension {

class EditBoxDelegate;
class EditBoxImpl;
class Scale9Sprite;

// Keyboard of the native field.
enum class EditBoxInputMode : int
{
    ANY = 0,
    EMAIL_ADDRESS = 1,
    NUMERIC = 2,
    PHONE_NUMBER = 3,
    URL = 4,
    DECIMAL = 5,
    SINGLE_LINE = 6,
};

enum class EditBoxInputFlag : int
{
    PASSWORD = 0,
    SENSITIVE = 1,
    INITIAL_CAPS_WORD = 2,
    INITIAL_CAPS_SENTENCE = 3,
    INTIAL_CAPS_ALL_CHARACTERS = 4,
};

// Label of the return key.
enum class EditBoxReturnType : int
{
    DEFAULT = 0,
    DONE = 1,
    SEND = 2,
    SEARCH = 3,
    GO = 4,
};

// A single-line text entry: a button over a nine-slice background that shows its text (or a
// grey placeholder) as labels, and opens a native field over itself when tapped. While the
// keyboard is up the drawing surface moves up so the box stays in sight.
class EditBox : public ControlButton, public IMEDelegate
{
public:
    // The font name is not used. Null when the normal background cannot make a button.
    static EditBox* create(const Size& size, const std::string& fontName, Scale9Sprite* normalBackground,
                           Scale9Sprite* pressedBackground = nullptr, Scale9Sprite* disabledBackground = nullptr);

    ~EditBox() override;

    bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& fontName, Scale9Sprite* background);

    // Not retained.
    void setDelegate(EditBoxDelegate* delegate);
    EditBoxDelegate* getDelegate() const { return _delegate; }
    // Null is ignored.
    void setText(const char* text);
    // Never null; "" without an implementation.
    std::string getText() const;
    void setFontSize(int size);
    void setFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceHolder(const char* text);
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }
    void setReturnType(EditBoxReturnType type);

    using ControlButton::setPosition;
    void setPosition(const Vec2& position) override;
    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    using ControlButton::setAnchorPoint;
    void setAnchorPoint(const Vec2& point) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using ControlButton::visit;
    void onEnter() override;
    void onExit() override;

    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(IMEKeyboardNotificationInfo&) override {}
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override;

    // A tap that ends inside opens the keyboard.
    void touchDownAction(Ref* sender, Control::EventType event);
    void updatePosition(float delta);
    // Replays the last will-show for this box when the keyboard is already up, as the surface
    // does for a second box taking the focus.
    void replayKeyboardShowIfShown();

    EditBoxImpl* getImpl() const { return _editBoxImpl.get(); }
    float getAdjustHeight() const { return _adjustHeight; }

protected:
    EditBox();

    std::unique_ptr<EditBoxImpl> _editBoxImpl;
    EditBoxDelegate* _delegate = nullptr; // not owned
    EditBoxInputMode _editBoxInputMode = EditBoxInputMode::SINGLE_LINE;
    EditBoxInputFlag _editBoxInputFlag = EditBoxInputFlag::INTIAL_CAPS_ALL_CHARACTERS;
    EditBoxReturnType _keyboardReturnType = EditBoxReturnType::DEFAULT;
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    std::string _placeholderFontName;
    int _fontSize = -1;
    int _placeholderFontSize = -1;
    Color3B _colText = Color3B(255, 255, 255);
    Color3B _colPlaceHolder = Color3B(166, 166, 166);
    int _maxLength = 0;
    float _adjustHeight = 0.0f;
    bool _keyboardShown = false;
    IMEKeyboardNotificationInfo _keptKeyboardInfo;
};

} // namespace engine::extension
