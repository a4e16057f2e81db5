/*
 * Ties each receiver's registration to its lifetime and passes attach and detach requests to the
 * shared dispatcher, whose answer comes back unchanged; the default content text is one shared
 * empty string.
 */
#include "events/IMEDelegate.h"

#include "events/IMEDispatcher.h"

namespace engine {

IMEDelegate::IMEDelegate()
{
    IMEDispatcher::sharedDispatcher()->addDelegate(this);
}

IMEDelegate::~IMEDelegate()
{
    IMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool IMEDelegate::attachWithIME()
{
    return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool IMEDelegate::detachWithIME()
{
    return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

const std::string& IMEDelegate::getContentText()
{
    static const std::string empty;
    return empty;
}

} // namespace engine
