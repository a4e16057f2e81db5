/*
 * Copies transform and colour records, computes the step from one key frame to the next, and
 * converts the integer channels to and from an engine colour.
 */
#include "editor/BaseData.h"

#include <cmath>
#include <cstdint>

namespace editor {

namespace {

constexpr float TWO_PI = 6.2831855f;

} // namespace

void BaseData::copy(const BaseData* node)
{
    x = node->x;
    y = node->y;
    zOrder = node->zOrder;
    skewX = node->skewX;
    skewY = node->skewY;
    scaleX = node->scaleX;
    scaleY = node->scaleY;
    extraTurns = node->extraTurns;
    isUseColorInfo = node->isUseColorInfo;
    a = node->a;
    r = node->r;
    g = node->g;
    b = node->b;
}

void BaseData::subtract(const BaseData* from, const BaseData* to, bool limit)
{
    x = to->x - from->x;
    y = to->y - from->y;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;

    // This record's own flag counts too, so once set it survives later subtractions until copy
    // overwrites it.
    if (isUseColorInfo || from->isUseColorInfo || to->isUseColorInfo)
    {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        isUseColorInfo = true;
    }
    else
    {
        a = r = g = b = 0;
        isUseColorInfo = false;
    }

    if (limit)
    {
        // Against the float pi, so a difference of exactly (float) pi is left as it is.
        const float pi = static_cast<float>(M_PI);
        // From 3.0 to -3.0 the difference is -6.0, which becomes 0.283. One correction is enough
        // while the difference stays within three pi.
        if (skewX > pi)
            skewX -= TWO_PI;
        if (skewX < -pi)
            skewX += TWO_PI;
        if (skewY > pi)
            skewY -= TWO_PI;
        if (skewY < -pi)
            skewY += TWO_PI;
    }

    // Added after the limit, which would otherwise cut the turns away. The signs are opposite
    // because a plain rotation has skewX = -skewY.
    if (to->extraTurns != 0.0f)
    {
        const double turns = static_cast<double>(to->extraTurns) * 2.0 * M_PI;
        skewX = static_cast<float>(skewX + turns);
        skewY = static_cast<float>(skewY - turns);
    }
}

void BaseData::setColor(const engine::Color4B& color)
{
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

engine::Color4B BaseData::getColor() const
{
    // The casts keep the low eight bits, so the channels must already lie within 0 to 255.
    return engine::Color4B(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                           static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a));
}

} // namespace editor
