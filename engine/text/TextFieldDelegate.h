#pragma once

#include <cstddef>

namespace engine {

class TextFieldTTF;

// How a text field's owner takes part: each answer of true refuses what is asked.
class TextFieldDelegate
{
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool onTextFieldAttachWithIME(TextFieldTTF* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* sender) { return false; }
    // `text` holds `length` bytes, not terminated.
    virtual bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, std::size_t length) { return false; }
    // `deleted` points at the last character's `length` bytes.
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* deleted, std::size_t length)
    {
        return false;
    }
    virtual bool onDraw(TextFieldTTF* sender) { return false; }
};

} // namespace engine
