#pragma once

#include "UI/PopupData.h"

#include <functional>
#include <utility>

// The game-service log-in prompt (type 35).
class LoginToPlayGamesPopupData : public PopupData
{
public:
    LoginToPlayGamesPopupData(std::function<void()> firstCallback,
                              std::function<void()> secondCallback)
        : mFirstCallback(std::move(firstCallback)), mSecondCallback(std::move(secondCallback))
    {
    }

    std::function<void()> mFirstCallback;
    std::function<void()> mSecondCallback;
};
