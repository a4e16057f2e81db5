#pragma once

#include "Config/ObjectDescriptionItem.h"

#include "math/Size.h"
#include "math/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

// A piece or building drawn from layers, read from its XML file; kept by Config for the run.
struct ObjectDescription
{
    // Piece descriptions only: the key of the description.
    std::int32_t miPuzzleId = -1;
    std::string msName;
    engine::Vec2 mAnchor;
    float mfGroundAnchor = 0.0f;
    // The content size of the drawn node.
    engine::Size mSize;
    // Some layer shows a group's active piece.
    bool mbHasGroupLayers = false;
    std::vector<ObjectDescriptionItem> mvItems; // in file order
};
