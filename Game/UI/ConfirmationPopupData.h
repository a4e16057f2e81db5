#pragma once

#include "UI/PopupData.h"

#include <functional>
#include <string>
#include <utility>

// A confirmation (types 20, 21). The constructor takes the callbacks before the yes label, as
// the callers write them.
class ConfirmationPopupData : public PopupData
{
public:
    ConfirmationPopupData(std::string header, std::string text, std::function<void()> yesCallback,
                          std::function<void()> noCallback, std::string yesLabel, bool shadow,
                          std::string noLabel)
        : msHeader(std::move(header)),
          msText(std::move(text)),
          msYesLabel(std::move(yesLabel)),
          mYesCallback(std::move(yesCallback)),
          mNoCallback(std::move(noCallback)),
          mbShadow(shadow),
          msNoLabel(std::move(noLabel))
    {
    }

    std::string msHeader;
    std::string msText;
    std::string msYesLabel;
    std::function<void()> mYesCallback;
    std::function<void()> mNoCallback;
    bool mbShadow; // the confirmation darkens the screen
    std::string msNoLabel;
};
