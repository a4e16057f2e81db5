#pragma once

#include "UI/PopupData.h"

#include <functional>
#include <utility>

// The social log-in prompt (type 34).
class LoginToFacebookPopupData : public PopupData
{
public:
    LoginToFacebookPopupData(std::function<void()> firstCallback,
                             std::function<void()> secondCallback)
        : mFirstCallback(std::move(firstCallback)), mSecondCallback(std::move(secondCallback))
    {
    }

    std::function<void()> mFirstCallback;
    std::function<void()> mSecondCallback;
};
