#pragma once

#include "UI/ConfirmationPopupData.h"

class InAppDefinition;

// The confirmation of an in-app purchase (type 21): yes runs the purchase callback; there is no
// second button.
class InAppConfirmationPopupData : public ConfirmationPopupData
{
public:
    InAppConfirmationPopupData(std::string header, std::string text, bool flag, InAppDefinition* offer,
                               std::function<void()> purchaseCallback, std::string yesLabel, bool shadow)
        : ConfirmationPopupData(std::move(header), std::move(text), std::move(purchaseCallback), nullptr,
                                std::move(yesLabel), shadow, ""),
          mbFlag(flag),
          mpOffer(offer)
    {
    }

    bool mbFlag;
    InAppDefinition* mpOffer;
};
