#pragma once

#include "Config/IdText.h"

#include <cstdint>
#include <string>

// One of the random rewards of a rewarded video.
struct AdRewardDefinition
{
    AdRewardDefinition(std::int32_t id, std::int32_t rewardCurrency, std::int32_t rewardAmount, float weight)
        : miId(id), msIdText(ZeroPaddedIdText(id)), miRewardCurrency(rewardCurrency), miRewardAmount(rewardAmount),
          mfWeight(weight)
    {
    }

    std::int32_t miId;
    std::string msIdText;
    // A `CurrencyType` from 1 to 4.
    std::int32_t miRewardCurrency;
    std::int32_t miRewardAmount;
    float mfWeight;
};
