#pragma once

#include <cstdint>

// What a chest may hold. The board picks one of a chest's treasures by their current weights.
class TreasureDefinition
{
public:
    static constexpr std::int32_t kRewardExperience = 4;

    // The amount paid: experience gains the profile's bonus, rounded up.
    int GetAmountWithBonus() const;

    std::int32_t miId = 0;
    std::int32_t miChestNumber = 0;
    std::int32_t miBoardMode = 0;
    // 1 currency, 2 resource, 3 tool, 4 experience, 5 collection item.
    std::int32_t miRewardType = 0;
    // The `CurrencyType`, resource id or tool entity id, by type.
    std::int32_t miRewardId = 0;
    std::int32_t miRewardAmount = 0;
    float mfBaseCount = 0.0f;
    // Share of the summed weights, written by the board when it chooses.
    float mfChance = 0.0f;
    // The current weight.
    float mfCount = 0.0f;
};
