#pragma once

#include "math/Vec2.h"

#include <cstdint>

struct ChestDefinition;

// The hint bubble over a chain. Stands in until the board HUD is built: it keeps what it shows.
class NextCollectibleBubble
{
public:
    // 0 piece count, 1 rest tooltip, 2 map chain, 3 map start, 4 sea count, 5 morpher count,
    // 6 morpher done, 7 sea blocked, 8 chain length.
    explicit NextCollectibleBubble(int kind) : miKind(kind) {}

    int miKind;
    std::int32_t miPuzzleId = 0;
    std::int32_t miMorpherId = 0;
    const ChestDefinition* mpTreasure = nullptr;
    int miCount = 0;
    bool mbChestReached = false;
    bool mbComplete = false;
    engine::Vec2 mPosition;
};
