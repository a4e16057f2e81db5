#pragma once

#include "Config/FarmParameters.h"
#include "Config/MineParameters.h"
#include "Config/SeaParameters.h"

#include <cstdint>
#include <memory>

class ChallengeDefinition;
class GameRuleset;

// A quest that friends play together, with the board its row describes.
class RoyalQuestDefinition
{
public:
    RoyalQuestDefinition();
    virtual ~RoyalQuestDefinition();

    std::int32_t miId = -1;
    std::int32_t miQuestSetId = -1;
    std::int32_t miGroupKey = -1;
    std::int32_t miPriceCurrency = 0;
    std::int32_t miPrice = 0;
    std::int32_t miBoardMode = 0;
    // Never among the quests offered.
    bool mbWithheld = false;
    std::int32_t miLastValue = 0;

    // Made by the ruleset hooks; none without them.
    std::shared_ptr<GameRuleset> mpRuleset;
    // Attached by the royal-quest manager; not owned.
    ChallengeDefinition* mpChallenge = nullptr;
    // Only the record of the board mode is set.
    std::unique_ptr<FarmParameters> mpFarmParameters;
    std::unique_ptr<MineParameters> mpMineParameters;
    std::unique_ptr<SeaParameters> mpSeaParameters;
};
