#pragma once

#include "events/IMEDelegate.h"
#include "text/Color3B.h"
#include "text/Color4B.h"
#include "text/Label.h"

#include <string>

namespace engine {

class TextFieldDelegate;

// An editable label: typed text goes in while it has the keyboard; a line break ends the input.
// It shows its placeholder, in the placeholder colour, whenever the input is empty.
class TextFieldTTF : public Label, public IMEDelegate
{
public:
    static TextFieldTTF* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    ~TextFieldTTF() override;

    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize);

    // Opens the soft keyboard on success.
    bool attachWithIME() override;
    // Closes the soft keyboard on success.
    bool detachWithIME() override;

    virtual Color3B getColorSpaceHolder() const { return Color3B(_colorSpaceHolder); }
    // Shown from the next text change on.
    virtual void setColorSpaceHolder(const Color3B& color);
    virtual void setColorSpaceHolder(const Color4B& color);
    virtual void setPlaceHolder(const std::string& text);
    virtual const std::string& getPlaceHolder() const { return _placeHolder; }
    // Shows one bullet per character of the input.
    virtual void setSecureTextEntry(bool secure);
    virtual bool isSecureTextEntry() const { return _secureTextEntry; }

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    // Stops at the first line break, which then detaches the field.
    void insertText(const char* text, std::size_t length) override;
    // Removes the last character, however many bytes it has.
    void deleteBackward() override;
    const std::string& getContentText() override { return _inputText; }

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _inputText; }
    void setTextColor(const Color4B& color) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Label::visit;

    TextFieldDelegate* getDelegate() const { return _delegate; }
    // Not retained.
    void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
    int getCharCount() const { return _charCount; }

protected:
    TextFieldTTF() = default;

    void showPlaceHolder();

    TextFieldDelegate* _delegate = nullptr;
    int _charCount = 0;
    std::string _inputText;
    std::string _placeHolder;
    Color4B _colorSpaceHolder = Color4B(127, 127, 127, 255);
    Color4B _colorText = Color4B::WHITE;
    bool _secureTextEntry = false;
};

} // namespace engine
