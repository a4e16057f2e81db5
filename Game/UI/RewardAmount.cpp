#include "UI/RewardAmount.h"

#include "Config/TreasureDefinition.h"
#include "Progress/Profile.h"

#include <cmath>

int GetRewardAmountWithExperienceBonus(const TreasureDefinition& treasure)
{
    const int amount = treasure.miAmount;
    const Profile* profile = Profile::GetInstance();
    if (treasure.miRewardType != TreasureDefinition::kRewardExperience || profile == nullptr)
        return amount;
    const double bonus = static_cast<double>(amount) * profile->GetExperienceBonus(true);
    return amount + static_cast<int>(std::ceil(static_cast<float>(bonus)));
}
