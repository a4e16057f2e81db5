/*
 * Checks how a reward button lays out its row of amounts and icons, builds its list from different
 * sources, and delivers the rewards on a press. The fixture's hooks record grants, flying drops
 * and floating amounts instead of carrying them out, so the effect of a press can be read from the
 * recorded lists. The bars of the running scene decide whether a reward flies to a target or is
 * granted at once. shown puts the button into the scene that stage has set, so stage has to come
 * first; tests that skip it work with a button that has no parent.
 */
#include "SceneStage.h"

#include "App/ConfigWiring.h"
#include "Config/AchievementDefinition.h"
#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Progress/Profile.h"
#include "UI/KVRewardButton.h"
#include "UI/KVScaleBar.h"
#include "UI/TopBar.h"
#include "support/BareSave.h"
#include "support/RunningScene.h"

#include "director/Director.h"
#include "platform/MessageBox.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using engine::Vec2;

namespace {

// One call of the createBonusDrop hook and the node returned for it. The node is not retained
// here; it lives on as a child of the scene.
struct Drop
{
    BonusDropInfo info;
    bool unlimited;
    engine::Node* node;
};

constexpr int kTool = 1002; // a tool of the demo configuration
// Rewards of type 6 carry this in their amount, while a tool's number goes into the id.
constexpr int kCrest = 1;

} // namespace

class KVRewardButtonTest : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/tools.plist", "Atlases/coatOfArms.plist"})
            frames->addSpriteFramesWithFile(sheet);
        // The save comes before the profile and the configuration, and TearDown drops them in the
        // reverse order.
        _save = std::make_unique<testsupport::BareSave>();
        Profile::Create();
        ConfigWiring::Connect();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        SoundPlayHook::Set([this](int id, bool, float, float) { sounds.push_back(id); });

        KVRewardButtonHooks hooks;
        hooks.giveReward = [this](const RewardInfo& reward) { granted.push_back(reward); };
        hooks.createBonusDrop = [this](const BonusDropInfo& info, bool unlimited) {
            engine::Node* node = engine::Node::create();
            drops.push_back({info, unlimited, node});
            return node;
        };
        hooks.collectBonusDrop = [this](engine::Node* drop) { collecting.push_back(drop); };
        // The finished callback is kept and not called, so that a test decides when the last drop
        // lands.
        hooks.setBonusDropFinished = [this](engine::Node* drop, std::function<void(engine::Ref*)> finished) {
            finishedDrop = drop;
            dropFinished = std::move(finished);
        };
        hooks.createFloatingAmount = [this](std::int32_t amount, std::int32_t kind) {
            floating.push_back({amount, kind});
            return engine::Node::create();
        };
        KVRewardButton::SetHooks(hooks);
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they are cleared before its parts go.
        KVRewardButton::SetHooks({});
        SoundPlayHook::Set(nullptr);
        SceneStage::TearDown();
        Config::Destroy();
        Profile::Destroy();
        _save.reset();
    }

    // Runs a scene of the kind with a village top bar when asked.
    FakeScene* stage(bool topBar, int sceneType = 2, int barMode = 1)
    {
        scene = runFakeScene(sceneType);
        if (topBar)
            scene->CreateTopBar(barMode, &village);
        return scene;
    }
    // Each entry of list is type, id, amount and unlimited, in that order. The button gets heap
    // copies that are not deleted here. With a scene it becomes a child at (60, 40); without one
    // it stays loose.
    KVRewardButton* shown(std::vector<RewardInfo> list, float multiplier = 1.0f, bool showZero = false,
                          bool dark = false)
    {
        std::vector<RewardInfo*> rewards;
        for (const RewardInfo& reward : list)
            rewards.push_back(new RewardInfo(reward));
        KVRewardButton* button = KVRewardButton::create(2, std::move(rewards), nullptr, dark, showZero, 0.0f, multiplier);
        EXPECT_NE(button, nullptr);
        if (button != nullptr && scene != nullptr)
        {
            scene->addChild(button);
            button->setPosition(60.0f, 40.0f);
        }
        return button;
    }
    static engine::Node* row(KVRewardButton* button)
    {
        return button->GetNormalContainer()->getChildByTag(KVButton::kContentTag);
    }
    static std::vector<engine::Label*> labels(engine::Node* node)
    {
        std::vector<engine::Label*> result;
        for (engine::Node* child : node->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                result.push_back(label);
        return result;
    }
    static std::vector<std::string> texts(engine::Node* node)
    {
        std::vector<std::string> result;
        for (engine::Label* label : labels(node))
            result.push_back(label->getString());
        return result;
    }
    // An icon's position is in its parent's space while drops are placed in the scene's, so the
    // point goes through world space. Without this the button's offset of (60, 40) would be lost.
    Vec2 scenePositionOf(engine::Node* icon) const
    {
        return scene->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition()));
    }
    static bool logContains(const std::string& text)
    {
        for (const std::string& line : logged())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<int> grantedTypes() const
    {
        std::vector<int> types;
        for (const RewardInfo& reward : granted)
            types.push_back(reward.type);
        return types;
    }

    std::unique_ptr<testsupport::BareSave> _save;
    // Both kinds of bar are given its address, so it has to stay in place for the whole test.
    VillageDefinition village{2};
    FakeScene* scene = nullptr;
    std::vector<int> sounds;
    std::vector<RewardInfo> granted;
    std::vector<Drop> drops;
    std::vector<engine::Node*> collecting;
    std::vector<std::pair<int, int>> floating;
    engine::Node* finishedDrop = nullptr;
    std::function<void(engine::Ref*)> dropFinished;
};

TEST_F(KVRewardButtonTest, RowShowsAmountsThenIconsSideBySide)
{
    stage(false);
    KVRewardButton* button = shown({{1, -1, 25, 0}, {0, -1, 7, 0}});
    engine::Node* content = row(button);
    ASSERT_EQ(texts(content), (std::vector<std::string>{"+25", "+7"}));
    const std::vector<engine::Label*> amounts = labels(content);
    engine::Node* coins = button->GetIcon(1);
    engine::Node* star = button->GetIcon(0);
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(star, nullptr);
    EXPECT_FLOAT_EQ(amounts[0]->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(amounts[0]->getPositionY(), 23.0f);
    // Gaps of 4 separate the parts. A label 30 wide puts its icon at 34; if that icon is 40 wide
    // once scaled, the next label starts at 78.
    EXPECT_FLOAT_EQ(coins->getPositionX(), amounts[0]->getContentSize().width + 4.0f);
    const float afterCoins = coins->getPositionX() + coins->getContentSize().width * coins->getScaleX() + 4.0f;
    EXPECT_FLOAT_EQ(amounts[1]->getPositionX(), afterCoins);
    const float end = star->getPositionX() + star->getContentSize().width * star->getScaleX() + 4.0f;
    // The gap after the last icon is not part of the row's width.
    EXPECT_FLOAT_EQ(content->getContentSize().width, end - 4.0f);
    EXPECT_FLOAT_EQ(content->getContentSize().height, 46.0f);
    // The user data links an icon back to its reward in the button's list.
    EXPECT_EQ(coins->getUserData(), button->GetRewards()[0]);

    // White with the green shadow, or dark brown without any effect.
    EXPECT_EQ(amounts[0]->getColor(), engine::Color3B::WHITE);
    const engine::Color4B shadow = amounts[0]->getShadowColor();
    EXPECT_EQ((std::vector<int>{shadow.r, shadow.g, shadow.b, shadow.a}), (std::vector<int>{131, 145, 9, 255}));
    EXPECT_TRUE(amounts[0]->getShadowOffset().equals(engine::Size(2, -2)));
    KVRewardButton* dark = shown({{1, -1, 25, 0}}, 1.0f, false, true);
    EXPECT_EQ(labels(row(dark))[0]->getColor(), engine::Color3B(97, 62, 34));
}

TEST_F(KVRewardButtonTest, PackagesShowOneZerosOnlyWhenAskedAndToolsSitAtFixedPlaces)
{
    stage(false);
    // Type 3 shows +1 although its amount is 5; the zero of type 2 is left out here and shown as
    // +0 below.
    EXPECT_EQ(texts(row(shown({{3, -1, 5, 0}, {2, -1, 0, 0}}))), (std::vector<std::string>{"+1"}));
    EXPECT_EQ(texts(row(shown({{3, -1, 5, 0}, {2, -1, 0, 0}}, 1.0f, true))), (std::vector<std::string>{"+1", "+0"}));

    KVRewardButton* tool = shown({{5, kTool, 1, 0}});
    engine::Node* icon = tool->GetIcon(5);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->getPosition().equals(Vec2(80.0f, 23.0f)));
    const std::vector<engine::Label*> plus = labels(row(tool));
    ASSERT_EQ(plus.size(), 1u);
    EXPECT_EQ(plus[0]->getString(), "+1");
    EXPECT_TRUE(plus[0]->getPosition().equals(Vec2(30.0f, 23.0f)));
    EXPECT_FLOAT_EQ(row(tool)->getContentSize().width, 106.0f);

    // Without a definition the reward has no picture: left out and never granted.
    KVRewardButton* missing = shown({{5, 999999, 1, 0}, {6, -1, 999999, 0}, {1, -1, 3, 0}});
    EXPECT_EQ(texts(row(missing)), (std::vector<std::string>{"+3"}));
    EXPECT_TRUE(logContains("KVRewardButton::CreateRewardsNode no picture for reward type 5"));
    // Without a top bar the remaining reward is granted through the hook at the press, so the two
    // that were left out would appear in the same list.
    activateMenuItem(missing);
    EXPECT_EQ(grantedTypes(), std::vector<int>{1});
}

TEST_F(KVRewardButtonTest, LargeIconsAreScaledDownTo95)
{
    stage(false);
    KVRewardButton* button = shown({{6, -1, kCrest, 0}});
    engine::Node* crest = button->GetIcon(6);
    ASSERT_NE(crest, nullptr);
    const float height = crest->getContentSize().height;
    // An icon 190 high would be scaled by 0.5 to 95, while one 60 high keeps its size, hence the
    // minimum.
    EXPECT_FLOAT_EQ(crest->getContentSize().height * crest->getScaleY(), std::min(height, 95.0f));
}

TEST_F(KVRewardButtonTest, EmptyListShowsTheCaravanAndDeliversAtOnce)
{
    stage(true);
    KVRewardButton* button = shown({});
    engine::Node* content = row(button);
    ASSERT_EQ(content->getChildrenCount(), 2u);
    const float w1 = content->getChildren().at(0)->getContentSize().width;
    const float w2 = content->getChildren().at(1)->getContentSize().width;
    // The two pictures overlap by 5.
    EXPECT_FLOAT_EQ(content->getContentSize().width, w1 + w2 - 5.0f);

    std::vector<engine::Ref*> senders;
    button->mRewardsDeliveredCallback = [&senders](engine::Ref* sender) { senders.push_back(sender); };
    activateMenuItem(button);
    EXPECT_TRUE(granted.empty());
    EXPECT_TRUE(drops.empty());
    // With no drop to wait for, the callback comes at once and its sender is null.
    EXPECT_EQ(senders, std::vector<engine::Ref*>{nullptr});
}

TEST_F(KVRewardButtonTest, MoreThanTwoRewardsAreAnnouncedAndAllKept)
{
    stage(false);
    KVRewardButton* button = shown({{1, -1, 1, 0}, {2, -1, 2, 0}, {4, -1, 3, 0}});
    const auto& boxes = engine::getShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Reward button can support up to 2 rewards! That's what design said!");
    EXPECT_EQ(boxes[0].title, "Elo elo");
    EXPECT_EQ(button->GetRewards().size(), 3u);
    EXPECT_EQ(texts(row(button)).size(), 3u);
}

TEST_F(KVRewardButtonTest, FactoriesTranslateTheirSources)
{
    stage(false);
    // Pairs of currency and reward type: 1, 2 and 3 have their own types, and the values tried
    // outside that range give 7.
    const std::vector<std::pair<int, int>> currencies = {{1, 1}, {2, 2}, {3, 4}, {0, 7}, {4, 7}, {-1, 7}};
    for (const auto& [currency, type] : currencies)
        EXPECT_EQ(KVRewardButton::GetRewardTypeForCurrency(currency), type) << currency;

    Profile::GetInstance()->AddBonusExperience(0.25);
    // The bonus is read back, not assumed. If it is 0.25, an amount of 10 gains ceil(2.5) = 3 and
    // becomes 13. Type 0 is raised in this way, while type 1 keeps its 10.
    const double bonus = Profile::GetInstance()->GetExperienceBonus(true);
    KVRewardButton* list = KVRewardButton::createWithRewardList(2, {{0, 10}, {1, 10}}, nullptr, false, 0.0f, 1.0f);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRewards()[0]->amount, 10 + static_cast<int>(std::ceil(10 * bonus)));
    EXPECT_EQ(list->GetRewards()[1]->amount, 10);
    EXPECT_EQ(list->GetRewards()[0]->id, -1);

    AchievementDefinition achievement;
    // The first number picks the kind. With 5 the second number becomes the amount of a type 6
    // reward. With 1 the second is a currency, translated as in the table above, so 3 gives type
    // 4, and the third is the amount, 40. With 3 the list stays empty, yet a button is still made.
    achievement.maiTriple = {5, kCrest, 0};
    KVRewardButton* crest = KVRewardButton::createWithAchievement(2, &achievement, nullptr, false, 0.0f, 1.0f);
    ASSERT_EQ(crest->GetRewards().size(), 1u);
    EXPECT_EQ(crest->GetRewards()[0]->type, 6);
    EXPECT_EQ(crest->GetRewards()[0]->amount, kCrest);
    achievement.maiTriple = {1, 3, 40};
    KVRewardButton* influence = KVRewardButton::createWithAchievement(2, &achievement, nullptr, false, 0.0f, 1.0f);
    ASSERT_EQ(influence->GetRewards().size(), 1u);
    EXPECT_EQ(influence->GetRewards()[0]->type, 4);
    EXPECT_EQ(influence->GetRewards()[0]->amount, 40);
    achievement.maiTriple = {3, 1, 40};
    EXPECT_TRUE(KVRewardButton::createWithAchievement(2, &achievement, nullptr, false, 0.0f, 1.0f)->GetRewards().empty());

    KVRewardButton* tool =
        KVRewardButton::createWithEntityDefinition(2, Config::GetInstance()->GetEntityDefinition(kTool), nullptr, true, 0.0f);
    ASSERT_EQ(tool->GetRewards().size(), 1u);
    EXPECT_EQ(tool->GetRewards()[0]->type, 5);
    EXPECT_EQ(tool->GetRewards()[0]->id, kTool);
    EXPECT_EQ(tool->GetRewards()[0]->unlimited, 1);
}

TEST_F(KVRewardButtonTest, EntityThatIsNotAToolStopsTheProgram)
{
    const EntityDefinition* worker = Config::GetInstance()->GetEntityDefinition(2012);
    // EXPECT_DEATH runs the call in a child process. This check first makes sure that the id
    // exists, so that the death cannot be due to a null definition.
    ASSERT_NE(worker, nullptr);
    EXPECT_DEATH(KVRewardButton::createWithEntityDefinition(2, worker, nullptr, false, 0.0f),
                 "Currently only fully supported for tools");
}

TEST_F(KVRewardButtonTest, WithATopBarRewardsFlyInTypeOrderFromTheirIcons)
{
    stage(true);
    TopBar* bar = scene->GetTopBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->GetInfluenceIconWorldPosition() == Vec2::ZERO);
    // The list runs 4, 2, 1, 0, so the ascending order of the drops below must come from sorting
    // by type.
    KVRewardButton* button = shown({{4, -1, 6, 0}, {2, -1, 5, 0}, {1, -1, 4, 0}, {0, -1, 3, 0}});
    std::vector<engine::Ref*> delivered;
    button->mRewardsDeliveredCallback = [&delivered](engine::Ref* sender) { delivered.push_back(sender); };
    activateMenuItem(button);

    ASSERT_EQ(drops.size(), 4u);
    // Drop type and count in spawning order: reward types 0, 1, 2 and 4 become drop types 4, 2, 3
    // and 5.
    const std::vector<std::pair<int, int>> expected = {{4, 3}, {2, 4}, {3, 5}, {5, 6}};
    for (std::size_t i = 0; i < drops.size(); ++i)
    {
        EXPECT_EQ(drops[i].info.miDropType, expected[i].first) << i;
        EXPECT_EQ(drops[i].info.miCount, expected[i].second) << i;
        EXPECT_EQ(drops[i].node->getParent(), scene);
        // The largest int as order keeps the drops above the scene's other children.
        EXPECT_EQ(drops[i].node->getLocalZOrder(), 2147483647);
        EXPECT_TRUE(drops[i].node->getAnchorPoint().equals(Vec2(0.5f, 0.0f)));
    }
    EXPECT_TRUE(drops[0].node->getPosition().equals(scenePositionOf(button->GetIcon(0))));
    EXPECT_TRUE(drops[3].node->getPosition().equals(scenePositionOf(button->GetIcon(4))));
    EXPECT_EQ(collecting.size(), 4u);
    EXPECT_TRUE(granted.empty()); // the drops grant on arrival
    EXPECT_TRUE(floating.empty());
    EXPECT_EQ(sounds, std::vector<int>{89});

    // The delivered callback waits for the last drop.
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(finishedDrop, drops.back().node);
    // Calling the stored callback plays the landing of the last drop, which is passed on as the
    // sender.
    dropFinished(finishedDrop);
    EXPECT_EQ(delivered, std::vector<engine::Ref*>{finishedDrop});
}

TEST_F(KVRewardButtonTest, WithoutATargetAmountsFloatAndAreGrantedAtOnce)
{
    stage(true, 3, 2); // the board's bar has no influence icon
    ASSERT_TRUE(TopBar::GetCurrent()->GetInfluenceIconWorldPosition() == Vec2::ZERO);
    KVRewardButton* button = shown({{4, -1, 6, 0}, {3, -1, 9, 0}, {6, -1, kCrest, 0}});
    activateMenuItem(button);
    EXPECT_TRUE(drops.empty());
    // Amount and kind: type 4 floats as kind 2 and type 6 as kind 0, while type 3 shows no
    // floating amount.
    EXPECT_EQ(floating, (std::vector<std::pair<int, int>>{{6, 2}, {kCrest, 0}}));
    EXPECT_EQ(grantedTypes(), (std::vector<int>{3, 4, 6}));
    // The full amount of 9 is granted, although the row shows such a package as +1.
    EXPECT_EQ(granted[0].amount, 9);
}

TEST_F(KVRewardButtonTest, ExperienceAlwaysPlaysItsSoundAndToolsFlyOnlyToABottomBar)
{
    stage(false);
    KVRewardButton* button = shown({{0, -1, 3, 0}, {5, kTool, 1, 1}});
    activateMenuItem(button);
    // The button is not used up by a press: both times it grants the whole list again.
    activateMenuItem(button);
    EXPECT_EQ(sounds, (std::vector<int>{89, 89}));
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(grantedTypes(), (std::vector<int>{0, 5, 0, 5}));
    EXPECT_EQ(granted[1].id, kTool);
    EXPECT_EQ(granted[1].unlimited, 1);

    granted.clear();
    // The bottom bar gives the tool a target, so it now flies and its grant is left to the drop.
    // Type 0 still goes through the hook, as there is no top bar.
    scene->CreateBottomMenuBar(1, &village, nullptr);
    activateMenuItem(button);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].info.miDropType, 1);
    EXPECT_EQ(drops[0].info.miParameter, kTool);
    EXPECT_TRUE(drops[0].unlimited);
    EXPECT_EQ(grantedTypes(), std::vector<int>{0});
}

TEST_F(KVRewardButtonTest, OutsideAGameSceneEverythingIsGrantedAtOnce)
{
    // This is not a game scene, and the member scene stays null, so shown does not attach the
    // button. SpawnRewards is called directly, without a press.
    support::runNewScene();
    KVRewardButton* button = shown({{1, -1, 4, 0}, {0, -1, 2, 0}});
    std::vector<engine::Ref*> delivered;
    button->mRewardsDeliveredCallback = [&delivered](engine::Ref* sender) { delivered.push_back(sender); };
    button->SpawnRewards();
    EXPECT_EQ(grantedTypes(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(delivered, std::vector<engine::Ref*>{nullptr});
}

TEST_F(KVRewardButtonTest, TheScaledAmountIsShownFlownAndGranted)
{
    stage(true);
    KVRewardButton* flying = shown({{1, -1, 25, 0}}, 0.5f);
    // 25 x 0.5 = 12.5, which is rounded to 13 and then used for the label, the drop and the grant
    // alike.
    EXPECT_EQ(texts(row(flying)), std::vector<std::string>{"+13"});
    activateMenuItem(flying);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].info.miCount, 13);

    // A stage without a bar sends the same reward down the other path, where it floats and is
    // granted.
    stage(false);
    activateMenuItem(shown({{1, -1, 25, 0}}, 0.5f));
    ASSERT_EQ(granted.size(), 1u);
    EXPECT_EQ(granted[0].amount, 13);
    EXPECT_EQ(floating, (std::vector<std::pair<int, int>>{{13, 0}}));
}

TEST(KVRewardButtonAmountTest, ScaledAmountsAreHeldToTheIntRange)
{
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    // INT_MAX turned into a float is 2147483648, one more than an int can hold, so even a
    // multiplier of 1 needs the limit. 2000000000 x 1.5 is 3000000000 and ends at the top, its
    // negative at the bottom. Not-a-number has no nearest value and gives 0.
    const struct
    {
        std::int32_t amount;
        float multiplier;
        std::int32_t expected;
    } cases[] = {
        {25, 0.5f, 13},         {top, 1.0f, top},       {top, 2.0f, top},
        {2000000000, 1.5f, top}, {-2000000000, 1.5f, bottom}, {5, std::numeric_limits<float>::infinity(), top},
        {5, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KVRewardButton::ScaledAmount(c.amount, c.multiplier), c.expected) << c.amount << " x " << c.multiplier;
}

TEST_F(KVRewardButtonTest, TwoRewardsOfOneTypeAreBothGranted)
{
    stage(false);
    KVRewardButton* button = shown({{1, -1, 4, 0}, {1, -1, 6, 0}});
    EXPECT_EQ(button->GetIcon(1)->getUserData(), button->GetRewards()[0]);
    activateMenuItem(button);
    ASSERT_EQ(granted.size(), 2u);
    // The sum is compared because the test leaves open which of two equal types comes first.
    EXPECT_EQ(granted[0].amount + granted[1].amount, 10);
}

TEST_F(KVRewardButtonTest, DisabledButtonShowsOnlyItsRow)
{
    stage(false);
    KVRewardButton* button = shown({{1, -1, 4, 0}});
    button->SetButtonEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->GetNormalBackground()->isVisible());
    EXPECT_FALSE(button->GetPressedBackground()->isVisible());
    activateMenuItem(button);
    EXPECT_TRUE(granted.empty());
    button->SetButtonEnabled(true);
    EXPECT_TRUE(button->GetNormalBackground()->isVisible());
}

TEST_F(KVRewardButtonTest, DrawsItsRowOnTheBackgroundAndOnlyTheRowWhenDisabled)
{
    KVRewardButton* button = KVRewardButton::create(2, {new RewardInfo{1, -1, 5, 0}}, nullptr, false, false, 0.0f, 1.0f);
    ASSERT_NE(button, nullptr);
    button->setPosition(64.0f, 64.0f);
    engine::Node* coins = button->GetIcon(1);
    // The icon is placed by its left edge, so half the scaled width leads to its middle; the
    // result is in world space, where the pixels are read.
    const Vec2 icon = coins->getParent()->convertToWorldSpace(
        coins->getPosition() + Vec2(coins->getContentSize().width * coins->getScaleX() / 2, 0.0f));
    // A point 4 in from the button's left edge, where the background shows but the row does not
    // reach.
    const float left = 64.0f - button->getContentSize().width / 2 + 4.0f;
    const auto lit = [](const testsupport::Pixel& p) { return p.r + p.g + p.b > 60; };

    // Commands queued earlier would be drawn along with the button.
    engine::Director::getInstance()->getRenderer()->clean();
    draw(button);
    EXPECT_TRUE(lit(pixel(static_cast<int>(left), 64)));
    EXPECT_TRUE(lit(pixel(static_cast<int>(icon.x), static_cast<int>(icon.y))));

    button->SetButtonEnabled(false);
    draw(button);
    EXPECT_FALSE(lit(pixel(static_cast<int>(left), 64)));
    EXPECT_TRUE(lit(pixel(static_cast<int>(icon.x), static_cast<int>(icon.y))));
}

TEST_F(KVRewardButtonTest, ThePressClicksBeforeTheRewardsSpawn)
{
    // IsSoundPlaying needs a manager that knows the click sound, so this test creates one and
    // takes it down at the end.
    AudioManager::Create();
    AudioManager::GetInstance()->AddSound(KVButton::kClickSound, "ui_click", 90.0f);
    stage(false);
    KVRewardButton* button = shown({{0, -1, 3, 0}});
    std::vector<bool> clickHeard;
    // Replaces the fixture's hook and captures a local by reference; TearDown takes it out again.
    // At the moment the experience sound is requested it asks whether the click is already
    // playing, which proves the order.
    SoundPlayHook::Set([&clickHeard](int id, bool, float, float) {
        if (id == KVRewardButton::kExperienceSound)
            clickHeard.push_back(AudioManager::GetInstance()->IsSoundPlaying(KVButton::kClickSound));
    });
    activateMenuItem(button);
    EXPECT_EQ(clickHeard, std::vector<bool>{true});
    AudioManager::GetInstance()->StopAllSounds();
    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
}
