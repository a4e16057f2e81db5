/*
 * Holds a booster's data and answers whether a village offers it, by binary search in a list
 * sorted at construction.
 */
#include "Config/BoosterDefinition.h"

#include "Config/IdText.h"

#include <algorithm>
#include <utility>

BoosterDefinition::BoosterDefinition(std::int32_t id, std::map<int, int> tools, std::int32_t priceCurrency,
                                     std::int32_t price, float baseWeight, std::vector<int> villageIds)
    : miId(id), msIdText(ZeroPaddedIdText(id)), miPriceCurrency(priceCurrency), miPrice(price), mfBaseWeight(baseWeight),
      mfWeight(baseWeight), mmTools(std::move(tools)), mvVillageIds(std::move(villageIds))
{
    // The lookup below relies on this order, so code that later changes the public list must keep
    // it ascending. An empty list matches no village.
    std::sort(mvVillageIds.begin(), mvVillageIds.end());
}

bool BoosterDefinition::IsOfferedInVillage(int villageId) const
{
    return std::binary_search(mvVillageIds.begin(), mvVillageIds.end(), villageId);
}
