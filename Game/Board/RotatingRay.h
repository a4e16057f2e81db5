#pragma once

#include "scene/Sprite.h"

// Light rays that turn for ever, once every 16 seconds.
class RotatingRay : public engine::Sprite
{
public:
    // Null when the ray picture cannot be shown.
    static RotatingRay* create();

    ~RotatingRay() override = default;

    bool init() override;

private:
    RotatingRay() = default;
};
