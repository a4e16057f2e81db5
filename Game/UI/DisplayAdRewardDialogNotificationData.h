#pragma once

#include "UI/PopupData.h"

#include <cstdint>
#include <functional>
#include <utility>

// The dialog banner that announces an ad reward, copied from the event that asked for it.
class DisplayAdRewardDialogNotificationData : public PopupData
{
public:
    DisplayAdRewardDialogNotificationData(std::int32_t currencyType,
                                          std::int32_t amount,
                                          std::int32_t dialogSlot,
                                          std::function<void()> callback)
        : miCurrencyType(currencyType),
          miAmount(amount),
          miDialogSlot(dialogSlot),
          mCallback(std::move(callback))
    {
    }

    std::int32_t miCurrencyType;
    std::int32_t miAmount;
    std::int32_t miDialogSlot;
    std::function<void()> mCallback;
};
