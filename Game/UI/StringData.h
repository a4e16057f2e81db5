#pragma once

#include "UI/PopupData.h"

#include <string>
#include <utility>

// One text; a royal-quest id for the finished-quest banner.
class StringData : public PopupData
{
public:
    explicit StringData(std::string text)
        : msText(std::move(text))
    {
    }

    std::string msText;
};
