#pragma once

#include "UI/PopupData.h"

#include <cstdint>

// The share popup (type 42): 1 shares the kingdom map, 2 anything else.
class SharePopupData : public PopupData
{
public:
    explicit SharePopupData(std::int32_t shareType)
        : meShareType(shareType)
    {
    }

    std::int32_t meShareType;
};
