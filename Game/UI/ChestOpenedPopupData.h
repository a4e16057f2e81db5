/*
 * Carries two untyped pointers and two integers to the chest popup, stored just as passed. Neither
 * pointer is freed here, and readers must cast back themselves.
 */
#pragma once

#include "UI/PopupData.h"

#include <cstdint>

// The chest popup (type 19); the chest is required.
class ChestOpenedPopupData : public PopupData
{
public:
    ChestOpenedPopupData(void* chest,
                         void* object,
                         std::int32_t firstValue,
                         std::int32_t secondValue)
        : mpChest(chest), mpObject(object), miFirstValue(firstValue), miSecondValue(secondValue)
    {
    }

    void* mpChest;
    void* mpObject;
    std::int32_t miFirstValue;
    std::int32_t miSecondValue;
};
