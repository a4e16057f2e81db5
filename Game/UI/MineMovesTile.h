#pragma once

#include "scene/Node.h"

namespace engine {
class ProgressTimer;
class Sprite;
}

// One tile of the mine moves bar: 10 moves, shown as a fill from the left.
class MineMovesTile : public engine::Node
{
public:
    static constexpr float kMovesPerTile = 10.0f;

    static MineMovesTile* create();

    // Percent; 100 is a full tile.
    float GetFill() const;
    engine::ProgressTimer* GetTimer() const { return mpTimer; }

private:
    MineMovesTile() = default;
    bool init() override;

    engine::Sprite* mpBackground = nullptr; // children, owned by the tree
    engine::ProgressTimer* mpTimer = nullptr;
};
