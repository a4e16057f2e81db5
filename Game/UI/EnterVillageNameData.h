/*
 * Hands a popup one number and a callback, which is moved in and may be empty.
 */
#pragma once

#include "UI/PopupData.h"

#include <cstdint>
#include <functional>
#include <utility>

// The village-name popup (type 14).
class EnterVillageNameData : public PopupData
{
public:
    EnterVillageNameData(std::int32_t value, std::function<void()> callback)
        : miValue(value), mCallback(std::move(callback))
    {
    }

    std::int32_t miValue;
    std::function<void()> mCallback;
};
