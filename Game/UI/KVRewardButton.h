#pragma once

#include "UI/KVButton.h"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {
class Ref;
}

class EntityDefinition;
struct AchievementDefinition;
struct BonusDropInfo;

// What a reward button can grant.
enum ButtonRewardType : std::int32_t
{
    kButtonRewardExperience = 0,
    kButtonRewardCoins = 1,
    kButtonRewardRunes = 2,
    kButtonRewardPackage = 3,
    kButtonRewardInfluence = 4,
    kButtonRewardTool = 5,
    kButtonRewardCrest = 6,
    kButtonRewardTypeCount = 7,
};

// One reward of a button. For a crest `amount` holds the crest id; `id` is a tool's entity id.
struct RewardInfo
{
    std::int32_t type = 0;
    std::int32_t id = -1;
    std::int32_t amount = 0;
    std::int32_t unlimited = 0;
};

// What the button asks of the profile, the bonus drops and the floating amounts built
// elsewhere; those connect here. Unset: grants through the profile's reward records, no
// drops (every reward is granted at once) and no floating amounts.
struct KVRewardButtonHooks
{
    std::function<void(const RewardInfo& reward)> giveReward;
    // An autoreleased drop flying from where it is placed to its counter, or null.
    std::function<engine::Node*(const BonusDropInfo& info, bool unlimited)> createBonusDrop;
    // Switches the drop to its collect state; it grants the reward when it arrives.
    std::function<void(engine::Node* drop)> collectBonusDrop;
    // Runs `finished` with the drop once it has arrived.
    std::function<void(engine::Node* drop, std::function<void(engine::Ref*)> finished)> setBonusDropFinished;
    // Kind 0 text only, 1 with the experience star, 2 with the influence icon; autoreleased or null.
    std::function<engine::Node*(std::int32_t amount, std::int32_t kind)> createFloatingAmount;
    // (reward kind, currency or crest id, amount) of an achievement.
    std::function<std::array<std::int32_t, 3>(const AchievementDefinition* achievement)> getAchievementReward;
};

// The collect button: a row of "+amount" and icon per reward. Pressing it grants the rewards,
// lets them fly to their counters on the bars, and then calls back.
class KVRewardButton : public KVButton
{
public:
    static constexpr std::int32_t kExperienceSound = 89;
    static constexpr std::int32_t kDropZOrder = 2147483647;

    // Takes the records over.
    static KVRewardButton* create(int style, std::vector<RewardInfo*> rewards, const Callback& callback, bool darkText,
                                  bool showZeroAmounts, float width, float multiplier);
    // Runs once the last reward has reached the player (at once when none flies).
    void SetRewardsDeliveredCallback(Callback callback) { mRewardsDeliveredCallback = std::move(callback); }
    static KVRewardButton* createWithAchievement(int style, const AchievementDefinition* achievement,
                                                 const Callback& callback, bool darkText, float width, float multiplier);
    static KVRewardButton* createWithRewardList(int style, const std::vector<std::pair<std::int32_t, std::int32_t>>& rewards,
                                                const Callback& callback, bool darkText, float width, float multiplier);
    // Stops the program for an entity that is not a tool.
    static KVRewardButton* createWithEntityDefinition(int style, const EntityDefinition* entity,
                                                      const Callback& callback, bool unlimited, float width);

    static void SetHooks(KVRewardButtonHooks hooks);
    static const KVRewardButtonHooks& GetHooks();
    // 7 (no reward) for anything but coins, runes and influence.
    static std::int32_t GetRewardTypeForCurrency(std::int32_t currency);
    // The number shown and granted for `amount`.
    static std::int32_t ScaledAmount(std::int32_t amount, float multiplier);

    ~KVRewardButton() override;

    void SetButtonEnabled(bool enabled);
    // Grants and flies the rewards as a press does, without the click sound and the callback.
    void SpawnRewards();
    Callback CallbackWrapper(const Callback& callback);

    const std::vector<RewardInfo*>& GetRewards() const { return mvRewards; }
    // The first icon of a type (for tools the last); null where the type is absent.
    engine::Node* GetIcon(std::int32_t type) const;
    float GetMultiplier() const { return mfMultiplier; }

    // Called once the rewards have arrived: by the last flying drop, else at once with null.
    Callback mRewardsDeliveredCallback;

private:
    struct ShownReward
    {
        engine::Node* icon; // a child of the normal row
        RewardInfo* reward;
    };

    KVRewardButton() = default;
    bool initWithRewards(int style, std::vector<RewardInfo*> rewards, const Callback& callback, bool darkText,
                         bool showZeroAmounts, float width, float multiplier);
    bool InitializeWithEntityDefinition(int style, const EntityDefinition* entity, const Callback& callback,
                                        bool unlimited, float width);
    // Fills the icons and the shown list only when `record` is set (the normal row).
    engine::Node* CreateRewardsNode(bool darkText, bool showZeroAmounts, float multiplier, bool record);
    static engine::Node* CreateRewardIcon(const RewardInfo& reward);
    static void Grant(const RewardInfo& reward, std::int32_t amount);

    float mfMultiplier = 1.0f;
    std::vector<RewardInfo*> mvRewards; // owned
    std::array<engine::Node*, kButtonRewardTypeCount> mapIcons{};
    std::vector<ShownReward> mvShown;
};

// Runs a menu item's callback as if it were pressed.
void activateMenuItem(engine::MenuItem* item);
