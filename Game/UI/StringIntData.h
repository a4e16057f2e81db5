#pragma once

#include "UI/PopupData.h"

#include <cstdint>
#include <string>
#include <utility>

// A text and a number: a royal-quest id and an int for the leaderboard popup.
class StringIntData : public PopupData
{
public:
    StringIntData(std::string text, std::int32_t value)
        : msText(std::move(text)), miValue(value)
    {
    }

    std::string msText;
    std::int32_t miValue;
};
