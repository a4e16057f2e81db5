#pragma once

#include "math/Vec2.h"

#include <algorithm>
#include <array>
#include <vector>

class Puzzle;

// The light a piece of the mine gives; owned by that piece, pointed at by the pieces it lights.
// It knows those pieces, so that it leaves them when it goes, whether they stand in the grid or
// are still on their way out of it.
struct MineLight
{
    MineLight() = default;
    // A copy lights nothing yet.
    MineLight(const MineLight& other) : mColour(other.mColour), mPosition(other.mPosition), mfIntensity(other.mfIntensity) {}
    MineLight& operator=(const MineLight& other);
    ~MineLight();

    std::array<float, 4> mColour{{1.0f, 1.0f, 1.0f, 1.0f}};
    engine::Vec2 mPosition;

    float GetIntensity() const { return mfIntensity; }
    void SetIntensity(float intensity) { mfIntensity = std::min(std::max(intensity, 0.0f), 1.5f); }

    // Kept by `Puzzle::AddLight`, `RemoveLight` and `ClearLights`.
    void Lights(Puzzle* piece);
    void StopsLighting(Puzzle* piece);

private:
    float mfIntensity = 1.0f;
    std::vector<Puzzle*> mvLitPieces;
};
