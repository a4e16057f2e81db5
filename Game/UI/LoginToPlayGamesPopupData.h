#pragma once

#include "UI/PopupData.h"

#include <functional>
#include <utility>

// The game-service log-in prompt (type 35): told whether the player is signed in after a
// sign-in, or that the prompt was dismissed.
class LoginToPlayGamesPopupData : public PopupData
{
public:
    LoginToPlayGamesPopupData(std::function<void(bool)> loggedInCallback, std::function<void()> closedCallback)
        : mLoggedInCallback(std::move(loggedInCallback)), mClosedCallback(std::move(closedCallback))
    {
    }

    std::function<void(bool)> mLoggedInCallback;
    std::function<void()> mClosedCallback;
};
