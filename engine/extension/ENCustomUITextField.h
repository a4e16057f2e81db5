#pragma once

#include "events/IMEDelegate.h"
#include "math/Rect.h"
#include "text/Color3B.h"

#include <cstddef>
#include <string>

namespace engine::extension {

// What a native text field asks of its delegate; ranges are in UTF-16 units.
class ENCustomUITextFieldDelegate
{
public:
    virtual ~ENCustomUITextFieldDelegate() = default;

    virtual bool textFieldShouldBeginEditing() = 0;
    virtual bool textFieldShouldEndEditing() = 0;
    virtual bool textFieldShouldReturn() = 0;
    virtual bool shouldChangeCharacters(std::size_t location, std::size_t length, const std::u16string& replacement) = 0;
    virtual void textChanged() = 0;
};

// The single-line native text field, modelled: while it is first responder it holds the
// keyboard, so typed text (SDL text input through the IME dispatcher) edits it. Main thread.
class ENCustomUITextField : public IMEDelegate
{
public:
    explicit ENCustomUITextField(const Rect& frame) : _frame(frame) {}

    void setDelegate(ENCustomUITextFieldDelegate* delegate) { _delegate = delegate; }

    void setText(const std::string& utf8);
    // As typed, U+FFFC included.
    std::string getText() const;
    const std::u16string& getUTF16Text() const { return _text; }
    void setPlaceholder(const std::string& placeholder) { _placeholder = placeholder; }
    const std::string& getPlaceholder() const { return _placeholder; }

    // Selection in UTF-16 units, clamped to the text; typing replaces it.
    void setSelectedRange(std::size_t location, std::size_t length);
    // Replaces the selection with `utf8` when the delegate agrees, as typing or pasting does.
    void replaceSelection(const std::string& utf8);

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return _firstResponder; }

    // The frame in view points (origin top left).
    const Rect& getFrame() const { return _frame; }
    void setFrame(const Rect& frame) { _frame = frame; }
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden) { _hidden = hidden; }
    bool isInSuperview() const { return _inSuperview; }
    void setInSuperview(bool inSuperview) { _inSuperview = inSuperview; }
    bool isSecureTextEntry() const { return _secureTextEntry; }
    void setSecureTextEntry(bool secure) { _secureTextEntry = secure; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }
    void setFont(const std::string& name, float size)
    {
        _fontName = name;
        _fontSize = size;
    }
    const Color3B& getTextColor() const { return _textColor; }
    void setTextColor(const Color3B& color) { _textColor = color; }
    int getKeyboardType() const { return _keyboardType; }
    void setKeyboardType(int type) { _keyboardType = type; }
    int getReturnKeyType() const { return _returnKeyType; }
    void setReturnKeyType(int type) { _returnKeyType = type; }
    int getAutocapitalizationType() const { return _autocapitalizationType; }
    void setAutocapitalizationType(int type) { _autocapitalizationType = type; }
    bool isAutocorrectionOff() const { return _autocorrectionOff; }
    void setAutocorrectionOff(bool off) { _autocorrectionOff = off; }

    // The keyboard's side.
    bool canAttachWithIME() override { return _firstResponder; }
    bool canDetachWithIME() override { return true; }
    // Another field took the keyboard: this one stops editing.
    void didDetachWithIME() override;
    // A line feed is the return key.
    void insertText(const char* text, std::size_t length) override;
    void deleteBackward() override;
    const std::string& getContentText() override;

private:
    void replaceRange(std::size_t location, std::size_t length, const std::u16string& replacement);

    ENCustomUITextFieldDelegate* _delegate = nullptr; // not owned
    std::u16string _text;
    std::string _contentText;
    std::string _placeholder;
    std::size_t _selectionLocation = 0;
    std::size_t _selectionLength = 0;
    Rect _frame;
    bool _firstResponder = false;
    bool _hidden = false;
    bool _inSuperview = false;
    bool _secureTextEntry = false;
    std::string _fontName = "System";
    float _fontSize = 0.0f;
    Color3B _textColor = Color3B::WHITE;
    int _keyboardType = 0;
    int _returnKeyType = 0;
    int _autocapitalizationType = 0;
    bool _autocorrectionOff = false;
};

} // namespace engine::extension
