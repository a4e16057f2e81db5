#pragma once

#include "UI/PopupData.h"

class InAppDefinition;

// A special offer (type 38) or the booster-bought popup of an offer (type 37).
class SpecialOfferPopupData : public PopupData
{
public:
    SpecialOfferPopupData(InAppDefinition* offer, bool flag)
        : mpOffer(offer), mbFlag(flag)
    {
    }

    InAppDefinition* mpOffer;
    bool mbFlag;
};
