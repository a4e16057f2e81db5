/*
 * Reduces the three endings of a share dialog to one true or false for the registered block. The
 * block stays registered after answering, so a further ending calls it again.
 */
#include "Online/FacebookDelegateIOS.h"

#include <utility>

FacebookDelegateIOS* FacebookDelegateIOS::getInstance()
{
    static FacebookDelegateIOS instance;
    return &instance;
}

void FacebookDelegateIOS::registerShareCompletionCallback(std::function<void(bool)> callback)
{
    _shareCompletionCallback = std::move(callback);
}

void FacebookDelegateIOS::sharerDidComplete()
{
    answer(true);
}

// The error text is dropped; the block cannot tell a failure from a cancel.
void FacebookDelegateIOS::sharerDidFail(const std::string&)
{
    answer(false);
}

void FacebookDelegateIOS::sharerDidCancel()
{
    answer(false);
}

void FacebookDelegateIOS::answer(bool result)
{
    if (!_shareCompletionCallback)
        return;
    // A copy: the block may register the next share's.
    std::function<void(bool)> callback = _shareCompletionCallback;
    callback(result);
}
