#pragma once

#include "Config/FarmParameters.h"
#include "Config/MineParameters.h"
#include "Config/SeaParameters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameRuleset;

// One caravan journey and the board it is played on.
class CaravanDefinition
{
public:
    CaravanDefinition();
    ~CaravanDefinition();

    std::int32_t miId = -1;
    std::int32_t miBoardMode = -1;
    // Made by the ruleset hooks; none without them.
    std::shared_ptr<GameRuleset> mpRuleset;
    std::vector<std::int32_t> mvValues;
    std::string msText;
    std::int32_t miColumn24Value = -1;
    // The challenges of this tier become current while the caravan is active.
    std::int32_t miChallengeTier = -1;
    std::int32_t miColumn19Value = -1;

    // Runes that clear the obstacle at once (column 19); never below 0.
    std::int32_t GetSkipPrice() const { return miColumn19Value > 0 ? miColumn19Value : 0; }
    // The dialog shown when the caravan reaches the obstacle (column 24).
    std::int32_t GetDialogId() const { return miColumn24Value; }
    std::unique_ptr<FarmParameters> mpFarmParameters;
    std::unique_ptr<MineParameters> mpMineParameters;
    std::unique_ptr<SeaParameters> mpSeaParameters;
};
