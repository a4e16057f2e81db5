#pragma once

#include "Foundation/Settings.h"
#include "UI/PopupData.h"

#include <functional>
#include <utility>

// The terms popup's payload: the handler of the player's answer ("t_yes" answers 1, "t_no" 2).
class TermsPopupData : public PopupData
{
public:
    using Handler = std::function<void(marrowick::korvalle::settings::CoppaMode)>;

    explicit TermsPopupData(Handler handler) : mHandler(std::move(handler)) {}

    Handler mHandler;
};
