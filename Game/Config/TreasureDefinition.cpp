/*
 * Pays a treasure's plain amount unless it is experience and a profile exists; then 10 at a bonus
 * of 0.25 gives 10 + ceil(2.5) = 13.
 */
#include "Config/TreasureDefinition.h"

#include "Config/ConfigTableReader.h"
#include "Config/PlayerProfile.h"

#include <cmath>

int TreasureDefinition::GetAmountWithBonus() const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    if (miRewardType != kRewardExperience || profile == nullptr)
        return miRewardAmount;
    const float bonus = profile->GetExperienceBonus(true) * static_cast<float>(miRewardAmount);
    return CheckedInt(miRewardAmount + std::ceil(bonus));
}
