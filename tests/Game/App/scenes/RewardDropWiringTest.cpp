/*
 * Follows a reward through the three hooks the wiring gives the reward button: one creates the
 * drop, one sends it off to be collected, one reports its arrival. The fixture connects the wiring
 * over the kept hooks, and the test calls the hooks directly, without a button.
 */
#include "Game/Kingdom/LandStage.h"

#include "App/RewardDropWiring.h"
#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Progress/Profile.h"
#include "UI/BonusDrop.h"
#include "UI/KVRewardButton.h"

#include "director/Director.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RewardDropWiringTest : public LandStage
{
protected:
    void SetUp() override
    {
        LandStage::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/resources.plist");
        _rewards = KVRewardButton::GetHooks();
        RewardDropWiring::Connect();
    }
    void TearDown() override
    {
        KVRewardButton::SetHooks(_rewards);
        LandStage::TearDown();
    }

private:
    KVRewardButtonHooks _rewards;
};

TEST_F(RewardDropWiringTest, AButtonsRewardFliesAsABonusDropAndTellsTheButtonWhenItArrived)
{
    const KVRewardButtonHooks& rewards = KVRewardButton::GetHooks();
    ASSERT_TRUE(rewards.createBonusDrop && rewards.collectBonusDrop && rewards.setBonusDropFinished);
    Profile* profile = Profile::GetInstance();
    profile->CurrentVillage = 1;
    // Read before the drop exists, so the check at the end measures only what the drop brought.
    const int gold = profile->GetCurrencyAmount(1);

    BonusDropInfo info(BonusDropInfo::kCoins, 30, engine::Vec2(10, 20), -1, false);
    auto* drop = dynamic_cast<BonusDrop*>(rewards.createBonusDrop(info, true));
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetOwnerVillage(), Config::GetInstance()->GetVillageDefinition(1));
    EXPECT_TRUE(drop->GetInfo()->mbFull) << "an unlimited reward keeps its whole amount";
    EXPECT_EQ(drop->GetInfo()->miCount, 30);

    drop->setPosition(400, 300);
    engine::Director::getInstance()->getRunningScene()->addChild(drop, 5);
    rewards.collectBonusDrop(drop);
    EXPECT_EQ(drop->GetState(), BonusDropState::Collect);
    std::vector<engine::Ref*> arrived;
    rewards.setBonusDropFinished(drop, [&arrived](engine::Ref* sender) { arrived.push_back(sender); });
    // The drop's address is compared after the run, when the scene may have let go of it. The
    // extra reference keeps the object alive until the release below.
    drop->retain();
    runFor(3.0f);
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 30);
    EXPECT_EQ(arrived, std::vector<engine::Ref*>{drop});
    drop->release();

    // Kinds without a picture make no drop; a node that is no drop is finished at once.
    EXPECT_EQ(rewards.createBonusDrop(BonusDropInfo(7, 1, engine::Vec2::ZERO, -1, false), false), nullptr);
    engine::Node* other = engine::Node::create();
    rewards.collectBonusDrop(other);
    rewards.setBonusDropFinished(other, [&arrived](engine::Ref* sender) { arrived.push_back(sender); });
    // No frame has run since the call, so the callback came at once, with null as its sender. The
    // list now holds the drop and then null, and back() looks at the newer one.
    EXPECT_EQ(arrived.back(), nullptr);
}

} // namespace
