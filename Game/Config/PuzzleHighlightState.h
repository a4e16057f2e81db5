#pragma once

#include "math/Vec2.h"

#include <algorithm>

// How strongly a board piece is lit up; held by the piece, not by Config.
struct PuzzleHighlightState
{
    float mafColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec2 mOffset;
    float mfIntensity = 0.0f;

    void SetIntensity(float intensity) { mfIntensity = std::clamp(intensity, 0.0f, 1.5f); }
};
