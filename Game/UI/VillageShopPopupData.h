#pragma once

#include "UI/PopupData.h"

#include <cstdint>

// The shop (type 1): the department to show and the entity it points at (-1 for none).
class VillageShopPopupData : public PopupData
{
public:
    VillageShopPopupData(std::int32_t shopMode, std::int32_t suggestedEntityId)
        : miShopMode(shopMode), miSuggestedEntityId(suggestedEntityId)
    {
    }

    std::int32_t miShopMode;
    std::int32_t miSuggestedEntityId;
};
