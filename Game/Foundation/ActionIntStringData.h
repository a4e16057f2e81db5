#pragma once

#include "Foundation/IMRWEventData.h"

#include <string>
#include <utility>

// A number and a text; each event kind says what they mean (for example an offer id and the
// place that asked for it).
class ActionIntStringData : public IMRWEventData
{
public:
    ActionIntStringData(int value, std::string text) : miValue(value), msText(std::move(text)) {}

    const int miValue;
    const std::string msText;
};
