#include "Foundation/MRWEventListenerFunctional.h"

#include "base/Macros.h"

#include <utility>

MRWEventListenerFunctional::MRWEventListenerFunctional(Callback callback) : mCallback(std::move(callback))
{
}

MRWEventListenerFunctional::~MRWEventListenerFunctional()
{
    mCallback = nullptr;
}

bool MRWEventListenerFunctional::HandleEvent(const MRWEvent& event)
{
    ENGINE_ASSERT(mCallback && "a functional listener needs a callback");
    // Nothing of this object may be touched after the call: the callback may delete it.
    return mCallback(this, event);
}
