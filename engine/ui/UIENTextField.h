#pragma once

#include "text/TextFieldDelegate.h"
#include "text/TextFieldTTF.h"

#include <cstdint>
#include <string>

namespace engine {
namespace ui {

// The text field of the text-field widget: a length limit counted in UTF-8 characters, a
// password mode showing one symbol per character, and flags that record keyboard activity for
// the widget to turn into events on its next frame. It is its own delegate.
class UIENTextField : public TextFieldTTF, public TextFieldDelegate
{
public:
    // Null when the font cannot be set up.
    static UIENTextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    // Characters begin at every byte that is not a continuation byte.
    static int countCharacters(const std::string& text);
    // The first `count` whole characters of `text`.
    static std::string firstCharacters(const std::string& text, int count);

    void onEnter() override;

    // A line break is never cut by the length limit; it ends the input.
    void insertText(const char* text, std::size_t length) override;
    void deleteBackward() override;

    bool onTextFieldAttachWithIME(TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(TextFieldTTF* sender) override;
    // Refuses text once the limit is reached; a line break is always let through.
    bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, std::size_t length) override;
    bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* deleted, std::size_t length) override;

    // Shows one symbol per character of `text` (no more than the limit), leaving the input as it is.
    void setPasswordText(const std::string& text);
    // Only one printable character other than the space is taken; anything else is ignored.
    void setPasswordStyleText(const std::string& text);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }

    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enabled) { _passwordEnabled = enabled; }
    bool isPasswordEnabled() const { return _passwordEnabled; }

    void setAttachedFlag(bool set) { _attached = set; }
    bool getAttachedFlag() const { return _attached; }
    void setDetachedFlag(bool set) { _detached = set; }
    bool getDetachedFlag() const { return _detached; }
    void setInsertedFlag(bool set) { _inserted = set; }
    bool getInsertedFlag() const { return _inserted; }
    void setDeletedFlag(bool set) { _deleted = set; }
    bool getDeletedFlag() const { return _deleted; }

protected:
    UIENTextField() = default;

private:
    bool _maxLengthEnabled = false;
    std::int32_t _maxLength = 0;
    bool _passwordEnabled = false;
    std::string _passwordStyleText = "*";
    bool _attached = false;
    bool _detached = false;
    bool _inserted = false;
    bool _deleted = false;
};

} // namespace ui
} // namespace engine
