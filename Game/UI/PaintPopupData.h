#pragma once

#include "UI/PopupData.h"
#include "text/Color3B.h"

// The paint popup (type 12): what is painted and its two colours.
class PaintPopupData : public PopupData
{
public:
    PaintPopupData(void* object, engine::Color3B firstColor, engine::Color3B secondColor)
        : mpObject(object), mFirstColor(firstColor), mSecondColor(secondColor)
    {
    }

    void* mpObject;
    engine::Color3B mFirstColor;
    engine::Color3B mSecondColor;
};
