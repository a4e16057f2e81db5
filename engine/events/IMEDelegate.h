#pragma once

#include "math/Rect.h"

#include <cstddef>
#include <string>

namespace engine {

// Keyboard frames in GL coordinates, as the platform layer reports them.
struct IMEKeyboardNotificationInfo
{
    Rect begin;
    Rect end;
    float duration = 0.0f; // seconds
};

// Something that can take typed text. It is registered with the dispatcher for its whole life;
// at most one receiver has the keyboard at a time.
class IMEDelegate
{
public:
    virtual ~IMEDelegate();

    IMEDelegate(const IMEDelegate&) = delete;
    IMEDelegate& operator=(const IMEDelegate&) = delete;

    virtual bool attachWithIME();
    virtual bool detachWithIME();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    // `text` holds `length` bytes of UTF-8, not terminated.
    virtual void insertText(const char* text, std::size_t length) {}
    virtual void deleteBackward() {}
    virtual const std::string& getContentText();
    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info) {}

protected:
    IMEDelegate();
};

} // namespace engine
