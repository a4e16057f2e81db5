#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A museum collection: items found in chests of one chest number and board mode, and the
// reward for finding them all.
class CollectionDefinition
{
public:
    // Every item needs its drawing order: a table that breaks this stops the program.
    CollectionDefinition(std::int32_t id, std::int32_t chestNumber, std::int32_t boardMode, std::int32_t order,
                         std::string name, std::vector<std::string> items, std::vector<int> zOrders,
                         std::int32_t rewardType, std::int32_t rewardId, float rewardAmount, bool flag,
                         std::vector<int> villageIds);

    // Experience (type 4) gains the profile's bonus, rounded up.
    float GetRewardAmountWithBonus() const;

    std::int32_t GetId() const { return miId; }
    std::int32_t GetChestNumber() const { return miChestNumber; }
    std::int32_t GetBoardMode() const { return miBoardMode; }
    std::int32_t GetOrder() const { return miOrder; }
    const std::string& GetName() const { return msName; }
    const std::vector<std::string>& GetItems() const { return mvItems; }
    const std::vector<int>& GetZOrders() const { return mvZOrders; }
    std::int32_t GetRewardType() const { return miRewardType; }
    std::int32_t GetRewardId() const { return miRewardId; }
    float GetRewardAmount() const { return mfRewardAmount; }
    bool GetFlag() const { return mbFlag; }
    const std::vector<int>& GetVillageIds() const { return mvVillageIds; }

    std::int32_t miId;
    std::int32_t miChestNumber;
    std::int32_t miBoardMode;
    // Position in the list of all collections.
    std::int32_t miOrder;
    std::string msName;
    std::vector<std::string> mvItems;
    std::vector<int> mvZOrders;
    // 1 currency, 4 experience, 6 experience bonus (a fraction), 7 a piece unlocked.
    std::int32_t miRewardType;
    // The `CurrencyType` (type 1) or the piece id (type 7).
    std::int32_t miRewardId;
    float mfRewardAmount;
    bool mbFlag;
    // A chest offers the collection only in these villages.
    std::vector<int> mvVillageIds;
};
