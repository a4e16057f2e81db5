#pragma once

#include "math/Size.h"
#include "math/Vec2.h"
#include "text/Color4B.h"

#include <cstdint>
#include <string>

// One layer of a piece or building drawn from several pictures.
struct ObjectDescriptionItem
{
    // A sprite frame name, or for an animated layer the animation under "Animations/".
    std::string msImage;
    bool mbAnimated = false;
    // -1: the layer's own image; otherwise the small image of that group's active piece.
    std::int32_t miPuzzleGroupId = -1;
    // Loops of the idle section before the extra idle section plays; -1 when not given.
    std::int32_t miIdleMin = -1;
    std::int32_t miIdleMax = -1;
    engine::Vec2 mPosition;
    engine::Vec2 mAnchor;
    engine::Size mSize;
    float mfScaleX = 1.0f;
    float mfScaleY = 1.0f;
    float mfRotation = 0.0f; // degrees
    std::int32_t miDepth = 0;
    engine::Color4B mColor{255, 255, 255, 255};
};
