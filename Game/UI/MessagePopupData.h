#pragma once

#include "UI/PopupData.h"

#include <functional>
#include <utility>

// The message popups call the function when their button is pressed, then close.
class MessagePopupData : public PopupData
{
public:
    explicit MessagePopupData(std::function<void()> callback) : mCallback(std::move(callback)) {}

    std::function<void()> mCallback;
};
