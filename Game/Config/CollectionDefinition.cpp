/*
 * Builds a collection record from its table values and works out what its reward pays once the
 * player's experience bonus is counted.
 */
#include "Config/CollectionDefinition.h"

#include "Config/PlayerProfile.h"

#include "base/Macros.h"

#include <cmath>
#include <utility>

CollectionDefinition::CollectionDefinition(std::int32_t id, std::int32_t chestNumber, std::int32_t boardMode,
                                           std::int32_t order, std::string name, std::vector<std::string> items,
                                           std::vector<int> zOrders, std::int32_t rewardType, std::int32_t rewardId,
                                           float rewardAmount, bool flag, std::vector<int> villageIds)
    : miId(id), miChestNumber(chestNumber), miBoardMode(boardMode), miOrder(order), msName(std::move(name)),
      mvItems(std::move(items)), mvZOrders(std::move(zOrders)), miRewardType(rewardType), miRewardId(rewardId),
      mfRewardAmount(rewardAmount), mbFlag(flag), mvVillageIds(std::move(villageIds))
{
    // Checks the members because the parameters were moved from in the initialiser list and are
    // empty by now.
    ENGINE_ASSERT(mvItems.size() == mvZOrders.size());
}

float CollectionDefinition::GetRewardAmountWithBonus() const
{
    const PlayerProfile* profile = PlayerProfile::GetInstance();
    if (miRewardType != 4 || profile == nullptr)
        return mfRewardAmount;
    // Only the bonus is rounded up, not the sum: an amount of 50 with a bonus of 0.25 gives 50 +
    // ceil(12.5) = 63.
    return mfRewardAmount + std::ceil(profile->GetExperienceBonus(true) * mfRewardAmount);
}
