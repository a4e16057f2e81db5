/*
 * Lets reward buttons create, collect and watch bonus drops without knowing the drop's class: they
 * handle plain nodes, which are cast back here.
 */
#include "App/RewardDropWiring.h"

#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Progress/Profile.h"
#include "UI/BonusDrop.h"
#include "UI/KVRewardButton.h"

#include <utility>

void RewardDropWiring::Connect()
{
    KVRewardButtonHooks rewards = KVRewardButton::GetHooks();
    // The drop belongs to the player's current village, as drops lying in it do.
    rewards.createBonusDrop = [](const BonusDropInfo& info, bool unlimited) -> engine::Node* {
        const Config* config = Config::GetInstance();
        const Profile* profile = Profile::GetInstance();
        VillageDefinition* owner =
            config != nullptr && profile != nullptr ? config->GetVillageDefinition(profile->CurrentVillage) : nullptr;
        // Works on a heap copy, so setting `mbFull` leaves the caller's info unchanged. The owner
        // may be null here, when the config or the profile is missing.
        auto* record = new BonusDropInfo(info);
        record->mbFull = unlimited;
        return BonusDrop::create(owner, record, 1);
    };
    rewards.collectBonusDrop = [](engine::Node* node) {
        if (auto* drop = dynamic_cast<BonusDrop*>(node); drop != nullptr && drop->getParent() != nullptr)
            drop->SetState(BonusDropState::Collect);
    };
    rewards.setBonusDropFinished = [](engine::Node* node, std::function<void(engine::Ref*)> finished) {
        auto* drop = dynamic_cast<BonusDrop*>(node);
        if (drop == nullptr)
        {
            // A null node or one of another class will never arrive, so the callback runs at once
            // with null instead of leaving its caller waiting.
            if (finished)
                finished(nullptr);
            return;
        }
        // Chains rather than replaces: after setting A and then B, an arrival runs A first, then
        // B. Empty functions are skipped, since calling one would throw.
        drop->mCollectedCallback = [earlier = std::move(drop->mCollectedCallback),
                                    finished = std::move(finished)](BonusDrop* arrived) {
            if (earlier)
                earlier(arrived);
            if (finished)
                finished(arrived);
        };
    };
    KVRewardButton::SetHooks(std::move(rewards));
}
