/*
 * Implements a text field that limits its length in UTF-8 characters, can show symbols in place of
 * its input, and notes keyboard activity in flags. Input is trimmed in insertText() before the
 * base class gets it, and the field, as its own delegate, records the action. In password mode the
 * shown symbols are rebuilt after the input changes, while the real text stays in _inputText.
 */
#include "ui/UIENTextField.h"

#include <algorithm>
#include <new>

namespace engine {
namespace ui {

namespace {

bool isContinuationByte(char byte)
{
    // Continuation bytes have the form 10xxxxxx. In "é", encoded as C3 A9, the byte A9 matches and
    // C3 does not, so the pair counts as one character.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

UIENTextField* UIENTextField::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    auto* field = new (std::nothrow) UIENTextField();
    if (field == nullptr)
        return nullptr;
    if (!field->initWithPlaceHolder("", fontName, fontSize))
    {
        delete field;
        return nullptr;
    }
    field->autorelease();
    // Its own delegate from the start, so the length rule holds before the field first enters.
    field->setDelegate(field);
    if (!placeholder.empty())
        field->setPlaceHolder(placeholder);
    return field;
}

int UIENTextField::countCharacters(const std::string& text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char b) { return !isContinuationByte(b); }));
}

std::string UIENTextField::firstCharacters(const std::string& text, int count)
{
    int started = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (isContinuationByte(text[i]))
            continue;
        // Cuts only where a new character starts. For "aéb" (61 C3 A9 62) and a count of 2, the
        // loop reaches index 3 with two characters started and returns the first three bytes,
        // "aé". A negative count never matches, so the whole text comes back.
        if (started == count)
            return text.substr(0, i);
        ++started;
    }
    return text;
}

void UIENTextField::onEnter()
{
    TextFieldTTF::onEnter();
    setDelegate(this);
}

void UIENTextField::insertText(const char* text, std::size_t length)
{
    std::string inserted(text, length);
    if (inserted != "\n" && _maxLengthEnabled)
    {
        // Only the text before a line break counts against the limit; the break itself passes.
        const std::size_t newline = inserted.find('\n');
        std::string typed = inserted.substr(0, newline);
        const int current = getCharCount();
        // With a limit of 5 and 3 characters present, room is 2, so "abcd" becomes "ab".
        // "abcd\nxy" becomes "ab\n", since text after the first break is dropped.
        const int room = _maxLength - current;
        if (room <= 0)
        {
            if (_passwordEnabled)
                setPasswordText(_inputText);
            typed.clear();
        }
        else if (current + countCharacters(typed) > _maxLength)
        {
            typed = firstCharacters(typed, room);
        }
        inserted = newline == std::string::npos ? typed : typed + "\n";
        // Nothing fits and no break was given, so the base class is not called.
        if (inserted.empty())
            return;
    }

    TextFieldTTF::insertText(inserted.data(), inserted.size());
    // The symbols are rebuilt only after the base class has taken the text, because they are
    // counted from _inputText.
    if (_passwordEnabled && getCharCount() >= 1)
        setPasswordText(_inputText);
}

void UIENTextField::deleteBackward()
{
    TextFieldTTF::deleteBackward();
    // With no characters left the symbols are not rebuilt, so the display stays as the base class
    // set it.
    if (_passwordEnabled && getCharCount() > 0)
        setPasswordText(_inputText);
}

bool UIENTextField::onTextFieldAttachWithIME(TextFieldTTF* sender)
{
    _attached = true;
    return false;
}

bool UIENTextField::onTextFieldDetachWithIME(TextFieldTTF* sender)
{
    _detached = true;
    return false;
}

bool UIENTextField::onTextFieldInsertText(TextFieldTTF* sender, const char* text, std::size_t length)
{
    if (length == 1 && text[0] == '\n')
        return false;
    _inserted = true;
    return _maxLengthEnabled && getCharCount() >= _maxLength;
}

bool UIENTextField::onTextFieldDeleteBackward(TextFieldTTF* sender, const char* deleted, std::size_t length)
{
    _deleted = true;
    return false;
}

void UIENTextField::setPasswordText(const std::string& text)
{
    int symbols = countCharacters(text);
    if (_maxLengthEnabled)
        symbols = std::min(symbols, std::max(_maxLength, 0));
    std::string shown;
    for (int i = 0; i < symbols; ++i)
        shown += _passwordStyleText;
    // The qualified call changes just the label's displayed string and bypasses the field's own
    // setString(), which would replace the input.
    Label::setString(shown);
}

void UIENTextField::setPasswordStyleText(const std::string& text)
{
    // The size is in bytes, so an empty string and a multi-byte character such as "é" are both
    // ignored, and the previous symbol stays.
    if (text.size() != 1)
        return;
    const auto code = static_cast<unsigned char>(text[0]);
    if (code < 33 || code > 126)
        return;
    _passwordStyleText = text;
}

} // namespace ui
} // namespace engine
