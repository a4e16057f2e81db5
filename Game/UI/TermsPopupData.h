#pragma once

#include "Foundation/Settings.h"
#include "UI/PopupData.h"

#include <functional>
#include <utility>

// The terms popup (type 53); the function moves into the popup and hears the player's answer.
class TermsPopupData : public PopupData
{
public:
    explicit TermsPopupData(std::function<void(marrowick::korvalle::settings::CoppaMode)> callback)
        : mCallback(std::move(callback))
    {
    }

    std::function<void(marrowick::korvalle::settings::CoppaMode)> mCallback;
};
