/*
 * Holds two callbacks, moved in by the constructor and left public; either may be empty, and
 * calling an empty std::function throws.
 */
#pragma once

#include "UI/PopupData.h"

#include <functional>
#include <utility>

// The cloud log-out warning (type 51).
class GPGCloudWarningPopupData : public PopupData
{
public:
    GPGCloudWarningPopupData(std::function<void()> firstCallback,
                             std::function<void()> secondCallback)
        : mFirstCallback(std::move(firstCallback)), mSecondCallback(std::move(secondCallback))
    {
    }

    std::function<void()> mFirstCallback;
    std::function<void()> mSecondCallback;
};
