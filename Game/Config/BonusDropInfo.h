#pragma once

#include "math/Vec2.h"

#include <cstdint>

// The record of a bonus lying on a map until the player collects it, as saves keep it.
struct BonusDropInfo
{
    enum Type : std::int32_t
    {
        kResource = 0,
        kTool = 1,
        kCoins = 2,
        kRunes = 3,
        kExperience = 4,
        kInfluence = 5,
        kPackage = 6,
    };

    BonusDropInfo() = default;
    BonusDropInfo(std::int32_t type, std::int32_t amount, const engine::Vec2& position, std::int32_t parameter, bool full)
        : miDropType(type), miCount(amount), miParameter(parameter), mfX(position.x), mfY(position.y), mbFull(full)
    {
    }

    engine::Vec2 GetPosition() const { return engine::Vec2(mfX, mfY); }
    void SetPosition(const engine::Vec2& position) { mfX = position.x, mfY = position.y; }
    // Leaves the full flag as it was.
    void clear()
    {
        miDropType = 0;
        miCount = 0;
        miParameter = -1;
        mfX = 0.0f;
        mfY = 0.0f;
    }

    std::int32_t miDropType = 0;
    std::int32_t miCount = 0;
    // The resource or tool id; -1 when none.
    std::int32_t miParameter = -1;
    float mfX = 0.0f;
    float mfY = 0.0f;
    // A tool drop grants its whole amount whatever the village allows.
    bool mbFull = false;
};
