#pragma once

#include "UI/PopupData.h"

#include <cstdint>
#include <functional>
#include <utility>

// The message from the developers (type 54); the callback moves into the popup.
class MessageFromDevsData : public PopupData
{
public:
    MessageFromDevsData(std::function<void()> callback,
                        std::int32_t firstValue,
                        std::int32_t secondValue)
        : mCallback(std::move(callback)), miFirstValue(firstValue), miSecondValue(secondValue)
    {
    }

    std::function<void()> mCallback;
    std::int32_t miFirstValue;
    std::int32_t miSecondValue;
};
