/*
 * Models a single-line field as UTF-16 text with a selection, where a selection of length zero is
 * the caret. Typing, pasting and deleting all end in replaceRange, which asks the delegate first
 * and tells it afterwards; setText goes round both calls. The first-responder flag gates keyboard
 * input and is changed in step with attaching to and detaching from the IME.
 */
#include "extension/ENCustomUITextField.h"

#include "director/Director.h"
#include "events/IMEDispatcher.h"
#include "platform/GLView.h"
#include "text/TextEncoding.h"

#include <algorithm>

namespace engine::extension {

namespace {

void setKeyboardOpen(bool open)
{
    Director* director = Director::getInstance();
    // Without a director or a view there is no keyboard to switch, and the call does nothing.
    if (director && director->getOpenGLView())
        director->getOpenGLView()->setIMEKeyboardState(open);
}

} // namespace

void ENCustomUITextField::setText(const std::string& utf8)
{
    // Converts into a local first, so input that fails to convert leaves text and selection as
    // they were.
    std::u16string text;
    if (!UTF8ToUTF16(utf8, text))
        return;
    _text = text;
    _selectionLocation = _text.size();
    _selectionLength = 0;
}

std::string ENCustomUITextField::getText() const
{
    std::string utf8;
    UTF16ToUTF8(_text, utf8);
    return utf8;
}

void ENCustomUITextField::setSelectedRange(std::size_t location, std::size_t length)
{
    // The location is clamped first so that the subtraction below cannot wrap: on five units, a
    // request for 3 and 10 becomes 3 and 2.
    _selectionLocation = std::min(location, _text.size());
    _selectionLength = std::min(length, _text.size() - _selectionLocation);
}

void ENCustomUITextField::replaceSelection(const std::string& utf8)
{
    std::u16string replacement;
    if (!UTF8ToUTF16(utf8, replacement))
        return;
    replaceRange(_selectionLocation, _selectionLength, replacement);
}

void ENCustomUITextField::replaceRange(std::size_t location, std::size_t length, const std::u16string& replacement)
{
    // Asked while the old text is still in place, because the delegate works out the new length
    // from it.
    if (_delegate && !_delegate->shouldChangeCharacters(location, length, replacement))
        return;
    // The location must not exceed the text size, or replace throws. On "abcd", replacing 2 units
    // at 1 with "X" gives "aXd" and puts the caret at 2.
    _text.replace(location, length, replacement);
    _selectionLocation = location + replacement.size();
    _selectionLength = 0;
    if (_delegate)
        _delegate->textChanged();
}

bool ENCustomUITextField::becomeFirstResponder()
{
    if (_firstResponder)
        return true;
    if (_delegate && !_delegate->textFieldShouldBeginEditing())
        return false;
    // Set before attaching, since canAttachWithIME answers with this flag.
    _firstResponder = true;
    _selectionLocation = _text.size();
    _selectionLength = 0;
    attachWithIME();
    setKeyboardOpen(true);
    return true;
}

bool ENCustomUITextField::resignFirstResponder()
{
    if (!_firstResponder)
        return true;
    if (_delegate && !_delegate->textFieldShouldEndEditing())
        return false;
    // Cleared before detaching, so that a didDetachWithIME call made on the way returns at once
    // and the delegate is not asked to end twice.
    _firstResponder = false;
    if (detachWithIME())
        setKeyboardOpen(false);
    return true;
}

void ENCustomUITextField::didDetachWithIME()
{
    if (!_firstResponder)
        return;
    if (_delegate && !_delegate->textFieldShouldEndEditing())
        return;
    // The keyboard is left open here, because another field may now be using it.
    _firstResponder = false;
}

void ENCustomUITextField::insertText(const char* text, std::size_t length)
{
    if (!_firstResponder || text == nullptr)
        return;
    std::string typed(text, length);
    // Text after the first line feed is dropped: "ab\ncd" types "ab" and then acts as return.
    const std::size_t lineFeed = typed.find('\n');
    if (lineFeed != std::string::npos)
        typed.resize(lineFeed);
    // A lone return key must not reach replaceSelection, where an empty replacement would delete
    // the selected text.
    if (!typed.empty())
        replaceSelection(typed);
    // Single line: the return key ends editing instead of breaking the line.
    if (lineFeed != std::string::npos && _delegate)
        _delegate->textFieldShouldReturn();
}

void ENCustomUITextField::deleteBackward()
{
    if (!_firstResponder)
        return;
    if (_selectionLength > 0)
    {
        replaceRange(_selectionLocation, _selectionLength, u"");
        return;
    }
    if (_selectionLocation == 0)
        return;
    // Counted in UTF-16 units: after one letter and an emoji the caret is at 3, and 2 units are
    // removed.
    std::size_t length = 1;
    // A surrogate pair goes as one character.
    if (_selectionLocation >= 2 && _text[_selectionLocation - 1] >= 0xDC00 && _text[_selectionLocation - 1] <= 0xDFFF &&
        _text[_selectionLocation - 2] >= 0xD800 && _text[_selectionLocation - 2] <= 0xDBFF)
        length = 2;
    replaceRange(_selectionLocation - length, length, u"");
}

const std::string& ENCustomUITextField::getContentText()
{
    // Refreshes a member so that a reference can be returned; its content changes with the next
    // call.
    _contentText = getText();
    return _contentText;
}

} // namespace engine::extension
