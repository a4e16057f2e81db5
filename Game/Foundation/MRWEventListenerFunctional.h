#pragma once

#include "Foundation/MRWEventListener.h"

#include <functional>

// A listener made of one callback. It registers for nothing by itself: whoever creates it
// registers it (runOnEvent does).
class MRWEventListenerFunctional : public MRWEventListener
{
public:
    // The callback may unregister and delete the listener it is given, as one-shot waits do.
    using Callback = std::function<bool(MRWEventListenerFunctional* listener, const MRWEvent& event)>;

    explicit MRWEventListenerFunctional(Callback callback);
    ~MRWEventListenerFunctional() override;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override {}

private:
    Callback mCallback;
};
