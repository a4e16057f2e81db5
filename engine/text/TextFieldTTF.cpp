/*
 * Holds the typed UTF-8 text in _inputText and gives Label what is to be seen: that text, a row of
 * bullets or the placeholder. Keyboard input comes in through insertText and deleteBackward, which
 * ask the delegate before they change anything. Both then go through setString, which brings the
 * shown text, its colour and _charCount in line with the input; only deleting the last remaining
 * character does this by itself.
 */
#include "text/TextFieldTTF.h"

#include "director/Director.h"
#include "platform/GLView.h"
#include "text/TextFieldDelegate.h"

namespace engine {
namespace {

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Counts code points, so a letter followed by a combining accent counts as two.
int countCharacters(const std::string& text)
{
    int count = 0;
    for (char byte : text)
        if (!isContinuationByte(byte))
            ++count;
    return count;
}

// Without a director or a view this does nothing, and attachWithIME still reports success.
void setKeyboardOpen(bool open)
{
    Director* director = Director::getInstance();
    if (director != nullptr && director->getOpenGLView() != nullptr)
        director->getOpenGLView()->setIMEKeyboardState(open);
}

const char* const kBullet = "\xE2\x80\xA2";

} // namespace

TextFieldTTF* TextFieldTTF::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    auto* field = new TextFieldTTF();
    field->initWithPlaceHolder(placeholder, fontName, fontSize);
    field->autorelease();
    return field;
}

TextFieldTTF::~TextFieldTTF() = default;

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    _placeHolder = placeholder;
    setSystemFontName(fontName);
    setSystemFontSize(fontSize);
    showPlaceHolder();
    return true;
}

void TextFieldTTF::showPlaceHolder()
{
    // The Label:: calls matter: this class's own setters would store the placeholder as typed text
    // and its colour as the text colour.
    Label::setTextColor(_colorSpaceHolder);
    Label::setString(_placeHolder);
}

bool TextFieldTTF::attachWithIME()
{
    if (!IMEDelegate::attachWithIME())
        return false;
    setKeyboardOpen(true);
    return true;
}

bool TextFieldTTF::detachWithIME()
{
    if (!IMEDelegate::detachWithIME())
        return false;
    setKeyboardOpen(false);
    return true;
}

bool TextFieldTTF::canAttachWithIME()
{
    return _delegate == nullptr || !_delegate->onTextFieldAttachWithIME(this);
}

bool TextFieldTTF::canDetachWithIME()
{
    return _delegate == nullptr || !_delegate->onTextFieldDetachWithIME(this);
}

void TextFieldTTF::setColorSpaceHolder(const Color3B& color)
{
    _colorSpaceHolder = Color4B(color.r, color.g, color.b, 255);
}

void TextFieldTTF::setColorSpaceHolder(const Color4B& color)
{
    _colorSpaceHolder = color;
}

void TextFieldTTF::setPlaceHolder(const std::string& text)
{
    _placeHolder = text;
    if (_inputText.empty())
        showPlaceHolder();
}

void TextFieldTTF::setSecureTextEntry(bool secure)
{
    if (secure == _secureTextEntry)
        return;
    _secureTextEntry = secure;
    // Passes _inputText to a function that assigns to _inputText; std::string keeps its value on
    // self-assignment, and only the shown text is rebuilt.
    setString(_inputText);
}

void TextFieldTTF::setTextColor(const Color4B& color)
{
    _colorText = color;
    Label::setTextColor(_colorText);
}

void TextFieldTTF::insertText(const char* text, std::size_t length)
{
    std::string inserted(text, length);
    const std::size_t newline = inserted.find('\n');
    if (newline != std::string::npos)
        inserted.resize(newline);

    if (!inserted.empty())
    {
        // A refusal also drops a line break that followed, so the field stays attached. For
        // "ab\ncd" the delegate is asked about "ab", then about the break; "cd" is lost.
        if (_delegate != nullptr && _delegate->onTextFieldInsertText(this, inserted.data(), inserted.size()))
            return;
        setString(_inputText + inserted);
    }
    if (newline == std::string::npos)
        return;
    // The line break ends the input.
    if (_delegate != nullptr && _delegate->onTextFieldInsertText(this, "\n", 1))
        return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward()
{
    if (_inputText.empty())
        return;
    // Walks back to the lead byte: with the bytes 61 E2 82 AC, start goes from 3 to 1 and three
    // bytes are deleted.
    std::size_t start = _inputText.size() - 1;
    while (start > 0 && isContinuationByte(_inputText[start]))
        --start;
    const std::size_t deletedLength = _inputText.size() - start;
    // The delegate gets a pointer into _inputText, valid only until the text changes.
    if (_delegate != nullptr && _delegate->onTextFieldDeleteBackward(this, _inputText.data() + start, deletedLength))
        return;
    if (deletedLength == _inputText.size())
    {
        _inputText.clear();
        _charCount = 0;
        showPlaceHolder();
        return;
    }
    setString(_inputText.substr(0, start));
}

void TextFieldTTF::setString(const std::string& text)
{
    _inputText = text;
    if (_inputText.empty())
        showPlaceHolder();
    else
    {
        std::string displayed;
        if (_secureTextEntry)
            for (int i = countCharacters(_inputText); i > 0; --i)
                displayed += kBullet;
        else
            displayed = _inputText;
        Label::setTextColor(_colorText);
        Label::setString(displayed);
    }
    _charCount = countCharacters(_inputText);
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (_delegate != nullptr && _delegate->onDraw(this))
        return;
    Label::visit(renderer, parentTransform, parentTransformUpdated);
}

} // namespace engine
