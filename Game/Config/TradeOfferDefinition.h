#pragma once

#include "Config/IdText.h"

#include <cstdint>
#include <string>

// An offer of the village's trade port: an item asked for one given.
struct TradeOfferDefinition
{
    struct Item
    {
        // 2: a resource, the only kind the offer cell shows as asked.
        std::int32_t miKind = 4;
        std::int32_t miId = 0;
        std::int32_t miAmount = 0;
    };

    TradeOfferDefinition(std::int32_t id, std::int32_t offerGroup, std::int32_t duration, std::int32_t weight,
                         const Item& asked, const Item& given)
        : miId(id), msIdText(ZeroPaddedIdText(id)), miOfferGroup(offerGroup), miDuration(duration), miWeight(weight),
          miAskedId(asked.miId), miAskedAmount(asked.miAmount), miAskedKind(asked.miKind), miGivenId(given.miId),
          miGivenAmount(given.miAmount), miGivenKind(given.miKind)
    {
    }

    std::int32_t miId;
    std::string msIdText;
    // The trade port takes new offers only from the groups it has enabled.
    std::int32_t miOfferGroup;
    // Seconds a taken-up offer stays.
    std::int32_t miDuration;
    // 0 or less: never taken up.
    std::int32_t miWeight;
    std::int32_t miAskedId;
    std::int32_t miAskedAmount;
    std::int32_t miAskedKind;
    std::int32_t miGivenId;
    std::int32_t miGivenAmount;
    std::int32_t miGivenKind;
};
