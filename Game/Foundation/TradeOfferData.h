#pragma once

#include "Foundation/IMRWEventData.h"

struct TradeOfferDefinition;

// The payload of a trade-port offer event: the port's village and the offer.
class TradeOfferData : public IMRWEventData
{
public:
    TradeOfferData(int villageId, const TradeOfferDefinition* offer) : miVillageId(villageId), mpOffer(offer) {}

    const int miVillageId;
    const TradeOfferDefinition* const mpOffer; // borrowed
};
