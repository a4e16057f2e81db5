/*
 * Leaves the whole calculation, bonus included, to the treasure itself.
 */
#include "UI/RewardAmount.h"

#include "Config/TreasureDefinition.h"

int GetRewardAmountWithExperienceBonus(const TreasureDefinition& treasure)
{
    return treasure.GetAmountWithBonus();
}
