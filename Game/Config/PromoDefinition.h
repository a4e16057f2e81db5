#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Offer ids grouped under two keys; first key -1 is the default promotion of its second key.
struct PromoDefinition
{
    PromoDefinition(std::int32_t firstKey, std::int32_t secondKey, std::vector<int> firstIds, std::vector<int> secondIds)
        : miFirstKey(firstKey), miSecondKey(secondKey), mvFirstIds(std::move(firstIds)), mvSecondIds(std::move(secondIds))
    {
    }

    std::int32_t miFirstKey;
    std::int32_t miSecondKey;
    std::vector<int> mvFirstIds;
    std::vector<int> mvSecondIds;
};

// Whether two promotions hold the same ids, in any order within each list; a list whose first
// id is -1 holds none. False when either is missing.
bool ArePromoListsEqual(const PromoDefinition* first, const PromoDefinition* second);
