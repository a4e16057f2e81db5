#pragma once

#include "UI/PopupData.h"

#include <functional>
#include <utility>

// A message popup's payload: the function its button runs.
class MessagePopupData : public PopupData
{
public:
    explicit MessagePopupData(std::function<void()> function) : mFunction(std::move(function)) {}

    std::function<void()> mFunction;
};
