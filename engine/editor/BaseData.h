#pragma once

#include "base/Ref.h"
#include "text/Color4B.h"

namespace editor {

// A bone's or key frame's transform and colour. Angles in radians, channels 0 to 255.
class BaseData : public engine::Ref
{
public:
    BaseData() = default;
    ~BaseData() override = default;

    virtual void copy(const BaseData* node);
    // Writes `to` minus `from` into this record; a tween scales it by its progress and adds it to
    // `from`. With `limit` the skews take the short way round.
    virtual void subtract(const BaseData* from, const BaseData* to, bool limit);
    virtual void setColor(const engine::Color4B& color);
    virtual engine::Color4B getColor() const;

    float x = 0.0f;
    float y = 0.0f;
    int zOrder = 0;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Whole turns added when tweening towards this frame.
    float extraTurns = 0.0f;
    bool isUseColorInfo = false;
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

} // namespace editor
