#pragma once

#include "UI/PopupData.h"

#include <cstdint>

// The in-app shop (type 10): the tab to show.
class InAppPopupData : public PopupData
{
public:
    explicit InAppPopupData(std::int32_t tab)
        : miTab(tab)
    {
    }

    std::int32_t miTab;
};
