#pragma once

#include "Foundation/IMRWEventData.h"

#include <functional>
#include <string>
#include <utility>

class InAppDefinition;

// What a finished purchase asks the running scene to confirm to the player. The callback runs
// when that confirmation closes; the offer may be null.
class InAppConfirmationData : public IMRWEventData
{
public:
    InAppConfirmationData(bool success, bool oneButton, std::string header, std::string body, std::string button,
                          std::function<void()> closeCallback, InAppDefinition* offer)
        : mbSuccess(success),
          mbOneButton(oneButton),
          msHeader(std::move(header)),
          msBody(std::move(body)),
          msButton(std::move(button)),
          mCloseCallback(std::move(closeCallback)),
          mpOffer(offer)
    {
    }

    bool mbSuccess;
    bool mbOneButton;
    std::string msHeader;
    std::string msBody;
    std::string msButton;
    std::function<void()> mCloseCallback;
    InAppDefinition* mpOffer;
};
