#pragma once

#include "UI/PopupData.h"

#include <functional>
#include <utility>

// The social log-in prompt (type 34): told whether the player is logged in after a log-in, or
// that the prompt was dismissed.
class LoginToFacebookPopupData : public PopupData
{
public:
    LoginToFacebookPopupData(std::function<void(bool)> loggedInCallback, std::function<void()> closedCallback)
        : mLoggedInCallback(std::move(loggedInCallback)), mClosedCallback(std::move(closedCallback))
    {
    }

    std::function<void(bool)> mLoggedInCallback;
    std::function<void()> mClosedCallback;
};
