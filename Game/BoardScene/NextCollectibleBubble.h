#pragma once

#include "math/Vec2.h"

#include <cstdint>

class BoardScene;
struct ChestDefinition;

// The hint bubble over a chain. Stands in until the board HUD is built: it keeps what it shows.
class NextCollectibleBubble
{
public:
    // 0 piece count, 1 rest tooltip, 2 map chain, 3 map start, 4 sea count, 5 morpher count,
    // 6 morpher done, 7 sea blocked, 8 chain length.
    explicit NextCollectibleBubble(int kind) : miKind(kind) {}
    // A bubble of the style for the piece kind, not shown yet; null without a scene.
    static NextCollectibleBubble* Create(BoardScene* scene, std::int32_t puzzleId, int style)
    {
        if (scene == nullptr)
            return nullptr;
        auto* bubble = new NextCollectibleBubble(style);
        bubble->miPuzzleId = puzzleId;
        return bubble;
    }
    // False once the bubble has faded out while the scene still holds it.
    bool IsVisible() const { return mbVisible; }
    void SetVisible(bool visible) { mbVisible = visible; }

    int miKind;
    std::int32_t miPuzzleId = 0;
    std::int32_t miMorpherId = 0;
    const ChestDefinition* mpTreasure = nullptr;
    int miCount = 0;
    bool mbChestReached = false;
    bool mbComplete = false;
    engine::Vec2 mPosition;
    bool mbVisible = true;
};
