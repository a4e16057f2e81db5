/*
 * Carries two numbers, a flag and a raw object pointer for the popup, all fixed at construction
 * and open to read.
 */
#pragma once

#include "UI/PopupData.h"

#include <cstdint>

// The caravan popup (type 25).
class CaravanPopupData : public PopupData
{
public:
    CaravanPopupData(std::int32_t firstValue, std::int32_t secondValue, bool flag, void* object)
        : miFirstValue(firstValue), miSecondValue(secondValue), mbFlag(flag), mpObject(object)
    {
    }

    std::int32_t miFirstValue;
    std::int32_t miSecondValue;
    bool mbFlag;
    void* mpObject;
};
