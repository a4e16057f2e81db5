#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Tools that villages offer together for a price.
class BoosterDefinition
{
public:
    // Sorts the village list; the current weight starts at the base weight.
    BoosterDefinition(std::int32_t id, std::map<int, int> tools, std::int32_t priceCurrency, std::int32_t price,
                      float baseWeight, std::vector<int> villageIds);

    bool IsOfferedInVillage(int villageId) const;

    std::int32_t miId;
    std::string msIdText;
    std::int32_t miPriceCurrency;
    std::int32_t miPrice;
    // Weight in a village's random choice of the booster it offers.
    float mfBaseWeight;
    float mfWeight;
    // Tool id to amount.
    std::map<int, int> mmTools;
    // Sorted ascending.
    std::vector<int> mvVillageIds;
};
