#pragma once

#include "UI/PopupData.h"

// The trade offers popup (type 47): two pointers into the village's state.
class TradeOffersPopupData : public PopupData
{
public:
    TradeOffersPopupData(void* firstState, void* secondState)
        : mpFirstState(firstState), mpSecondState(secondState)
    {
    }

    void* mpFirstState;
    void* mpSecondState;
};
