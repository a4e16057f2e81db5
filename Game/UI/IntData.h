#pragma once

#include "UI/PopupData.h"

#include <cstdint>

// One number; the notification or popup type says what it is (a puzzle id, a village key, a tool id).
class IntData : public PopupData
{
public:
    explicit IntData(std::int32_t value)
        : miValue(value)
    {
    }

    std::int32_t miValue;
};
