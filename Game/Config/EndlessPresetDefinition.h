#pragma once

#include "Config/EndlessTierInfo.h"
#include "Config/FarmParameters.h"
#include "Config/MineParameters.h"
#include "Config/SeaParameters.h"

#include <cstdint>

// Board rules a finished village takes in endless mode.
struct EndlessPresetDefinition
{
    std::int32_t miId = -1;
    std::int32_t miVillageId = -1;
    bool mbFlag = false;
    EndlessTierInfo mTierInfo;
    FarmParameters mFarm;
    MineParameters mMine;
    SeaParameters mSea;
};
