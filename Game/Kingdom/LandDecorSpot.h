#pragma once

#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Vec2.h"

// A place of the kingdom map where a castle decoration can stand. A plain record, not drawn;
// owned by the land layer.
class LandDecorSpot : public engine::Ref
{
public:
    static constexpr float kTouchWidth = 100.0f;
    static constexpr float kTouchHeight = 60.0f;

    LandDecorSpot(int id, int type, int depth, const engine::Vec2& position)
        : miId(id), miType(type), miDepth(depth), mPosition(position)
    {
    }

    // 100 x 60 points standing on the spot, centred on it in x.
    engine::Rect getTouchRect() const
    {
        return engine::Rect(mPosition.x - kTouchWidth / 2, mPosition.y, kTouchWidth, kTouchHeight);
    }

    int miId;
    int miType;  // 1 is the castle
    int miDepth; // local z order of a decoration placed here
    engine::Vec2 mPosition;
};
