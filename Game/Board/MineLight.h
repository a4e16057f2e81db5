#pragma once

#include "math/Vec2.h"

#include <algorithm>
#include <array>

// The light a piece of the mine gives; owned by that piece, pointed at by the pieces it lights.
struct MineLight
{
    std::array<float, 4> mColour{{1.0f, 1.0f, 1.0f, 1.0f}};
    engine::Vec2 mPosition;

    float GetIntensity() const { return mfIntensity; }
    void SetIntensity(float intensity) { mfIntensity = std::min(std::max(intensity, 0.0f), 1.5f); }

private:
    float mfIntensity = 1.0f;
};
