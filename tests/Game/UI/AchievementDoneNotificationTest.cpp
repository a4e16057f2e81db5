/*
 * Runs the achievement banner inside a fake scene on a stepped clock and checks its drop, rest,
 * rise, sounds and effects on the profile. The fixture swaps the sound player and the banner's
 * hooks for lambdas that write into its vectors, and a listener collects the almanac tab events.
 * Tests either start a banner through shown() or let PNManager's queue do it, then step time and
 * read positions and vectors. Hooks, profile and sound player are shared by the whole process, so
 * TearDown must undo what SetUp installs.
 */
#include "SceneStage.h"

#include "App/ProgressWiring.h"
#include "Config/AchievementDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"
#include "UI/AchievementDoneNotification.h"
#include "UI/PNManager.h"
#include "support/BareSave.h"

#include "director/Director.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class AchievementDoneNotificationTest : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        // The save stands before the profile is created, and TearDown drops it after the profile
        // is destroyed, so the profile never outlives it.
        _save = std::make_unique<testsupport::BareSave>();
        Profile::Create();
        Profile::GetInstance()->InitAlmanacTabs();
        SoundPlayHook::Set([this](int id, bool, float, float) { sounds.push_back(id); });
        AchievementDoneNotificationHooks hooks;
        hooks.markAnnounced = [this](AchievementDefinition* a) { announced.push_back(a->miId); };
        hooks.hasUncollectedAchievements = [this] { return uncollected; };
        AchievementDoneNotification::SetHooks(hooks);
        listener = new MRWEventListenerFunctional([this](MRWEventListenerFunctional*, const MRWEvent& event) {
            if (auto* pair = dynamic_cast<const MRWEventData<std::pair<std::int32_t, std::int32_t>>*>(event.GetData()))
                tabEvents.push_back(pair->GetValue());
            return false;
        });
        registerForEvent(listener, kMRWEventAlmanacTabStateChanged);

        achievement.miId = 7;
        achievement.msNameKey = "achiev_finished";
        achievement.miTrophyTier = 2;
        badge.miId = 8;
        badge.mbBadge = true;
        badge.msNameKey = "badge_finished";
        badge.miValue = 250;
        scene = runFakeScene(2);
    }
    void TearDown() override
    {
        // Unregistered before it is deleted, so that no event sent during the rest of the teardown
        // can reach a freed listener.
        unregisterFromAllEvents(listener);
        delete listener;
        // The hooks and the sound lambda point at this fixture, which gtest destroys after the
        // test; left in place they would write into freed vectors.
        AchievementDoneNotification::SetHooks({});
        SoundPlayHook::Set(nullptr);
        SceneStage::TearDown();
        Profile::Destroy();
        _save.reset();
    }

    // Placed as the queue places it: its bottom on the window's top edge.
    AchievementDoneNotification* shown(AchievementDefinition* record)
    {
        // With its bottom anchor at the window's height the banner starts wholly out of sight. The
        // zero tick passes one frame without time, so the runFor sums in the tests count from
        // Show.
        AchievementDoneNotification* banner = AchievementDoneNotification::create(record);
        EXPECT_NE(banner, nullptr);
        banner->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        banner->setPosition(64.0f, windowHeight());
        scene->addChild(banner);
        banner->Show(scene);
        tick(0.0f);
        return banner;
    }
    static float windowHeight() { return engine::Director::getInstance()->getWinSize().height; }
    static std::vector<engine::Label*> labels(engine::Node* banner)
    {
        // Looks in the banner's first child, which must exist, and keeps the order of its
        // children; the badge test relies on title, name, value in that order.
        std::vector<engine::Label*> result;
        for (engine::Node* child : banner->getChildren().at(0)->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                result.push_back(label);
        return result;
    }

    std::unique_ptr<testsupport::BareSave> _save;
    AchievementDefinition achievement;
    AchievementDefinition badge;
    FakeScene* scene = nullptr;
    MRWEventListenerFunctional* listener = nullptr;
    bool uncollected = true;
    std::vector<int> sounds;
    std::vector<int> announced;
    std::vector<std::pair<std::int32_t, std::int32_t>> tabEvents;
};

TEST_F(AchievementDoneNotificationTest, UnderATopBarItRestsBelowTheBarAndRisesAway)
{
    scene->CreateTopBar(1, nullptr);
    ASSERT_NE(scene->GetTopBar(), nullptr);
    AchievementDoneNotification* banner = shown(&achievement);
    // The banner leaves its parent when it has risen. This extra reference keeps it alive for the
    // reads afterwards and is given back at the end.
    banner->retain();
    const float height = banner->getContentSize().height;
    runFor(0.4f);
    // The anchor is at the bottom, so position plus height is the banner's top edge. Here it rests
    // kTopBarClearance below the window's top; without a bar it rests right on it.
    EXPECT_NEAR(banner->getPositionY() + height, windowHeight() - AchievementDoneNotification::kTopBarClearance, 0.5f)
        << "the bar's numbers stay in sight";
    runFor(1.6f);
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_NEAR(banner->getPositionY(), windowHeight(), 0.5f);
    banner->release();
}

TEST_F(AchievementDoneNotificationTest, DropsInStaysAndRisesIgnoringTouches)
{
    EXPECT_EQ(AchievementDoneNotification::create(nullptr), nullptr);
    AchievementDoneNotification* banner = shown(&achievement);
    banner->retain();
    const float height = banner->getContentSize().height;
    EXPECT_EQ(banner->GetNotificationType(), 1001);
    EXPECT_EQ(sounds, std::vector<int>{44});
    EXPECT_EQ(announced, std::vector<int>{7});
    EXPECT_FALSE(banner->IsTouchEnabled());
    EXPECT_TRUE(banner->IsBusy());

    // Sampled at 0.4, 1.45, 1.55 and 1.95 s: down and idle, still resting, rising, gone. The drop
    // and the rest together therefore end between 1.45 and 1.55 s.
    runFor(0.4f);
    EXPECT_NEAR(banner->getPositionY(), windowHeight() - height, 0.5f);
    EXPECT_FALSE(banner->IsBusy());
    runFor(1.05f);
    EXPECT_NEAR(banner->getPositionY(), windowHeight() - height, 0.5f);
    runFor(0.1f);
    EXPECT_TRUE(banner->IsBusy()) << "rising after 1.1 s";
    EXPECT_TRUE(tabEvents.empty());
    runFor(0.4f);
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_NEAR(banner->getPositionY(), windowHeight(), 0.5f);
    EXPECT_TRUE(Profile::GetInstance()->GetAlmanacTabFlag(3, 2));
    EXPECT_EQ(tabEvents, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 2}}));
    banner->release();

    // The first run left the flag set, so a false here shows that the end of the banner also
    // clears the flag when no reward waits.
    uncollected = false;
    shown(&achievement);
    runFor(2.0f);
    EXPECT_FALSE(Profile::GetInstance()->GetAlmanacTabFlag(3, 2));
}

TEST_F(AchievementDoneNotificationTest, BadgeShowsItsValueAfterItsName)
{
    AchievementDoneNotification* banner = AchievementDoneNotification::create(&badge);
    ASSERT_NE(banner, nullptr);
    const std::vector<engine::Label*> texts = labels(banner);
    ASSERT_EQ(texts.size(), 3u);
    const LocalisationManager& strings = *LocalisationManager::GetInstance();
    EXPECT_EQ(texts[0]->getString(), strings.GetString("badge_finished"));
    EXPECT_EQ(texts[1]->getString(), strings.GetString("badge_finished") + ":");
    EXPECT_EQ(texts[2]->getString(), "250");
    EXPECT_FLOAT_EQ(texts[2]->getPositionX(), texts[1]->getPositionX() + texts[1]->getContentSize().width + 10.0f);
    EXPECT_FLOAT_EQ(texts[2]->getPositionY(), texts[1]->getPositionY());
    // The title under the name, both inside the plaque's height.
    const float height = banner->getContentSize().height;
    EXPECT_GE(texts[0]->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(texts[1]->getPositionY(), texts[0]->getPositionY() + texts[0]->getContentSize().height);
    EXPECT_LE(texts[1]->getPositionY() + texts[1]->getContentSize().height, height);
    EXPECT_EQ(texts[2]->getColor(), engine::Color3B(105, 120, 12));
    EXPECT_EQ(labels(AchievementDoneNotification::create(&achievement)).size(), 2u);
}

TEST_F(AchievementDoneNotificationTest, TwoAchievementsShowOneAfterTheOther)
{
    PNManager::SetHooks({});
    PNManager::Create();
    PNManager* queue = PNManager::GetInstance();
    queue->ChangeScene(scene);
    queue->QueueAchievementNotification(&achievement);
    queue->QueueAchievementNotification(&badge);
    const auto showing = [this]() -> AchievementDefinition* {
        auto* banner = dynamic_cast<AchievementDoneNotification*>(scene->getChildByTag(PNManager::GetAchievementNodeTag()));
        return banner == nullptr ? nullptr : banner->GetAchievement();
    };
    EXPECT_EQ(showing(), &achievement);
    // The two samples, at 1.85 and 1.95 s, stand on either side of the change from the first
    // banner to the second.
    runFor(1.85f);
    EXPECT_EQ(showing(), &achievement);
    runFor(0.1f);
    EXPECT_EQ(showing(), &badge);
    EXPECT_EQ(announced, (std::vector<int>{7, 8}));
    PNManager::Destroy();
}

TEST_F(AchievementDoneNotificationTest, InTheGameTheBannerMarksTheAchievementsBannerShown)
{
    // The queue's hooks are shared by the whole process, so they are kept before Connect and put
    // back at the end; the fixture's TearDown clears the banner's own.
    const PNManagerHooks queue = PNManager::GetHooks();
    ProgressWiring::Connect();
    AchievementManager::Create();
    // A heap copy, because the manager receives a plain pointer and the fixture's record is a
    // member that nobody may delete.
    auto* owned = new AchievementDefinition(achievement);
    owned->mbDone = true;
    AchievementManager::GetInstance()->AddAchievement(owned);
    AchievementManager::GetInstance()->BuildIndexes();

    AchievementDoneNotification* banner = shown(owned);
    EXPECT_TRUE(owned->mbPopupShown);
    banner->OnHideFinished();
    EXPECT_TRUE(Profile::GetInstance()->GetAlmanacTabFlag(3, 2)) << "its reward still waits to be collected";

    AchievementManager::Destroy();
    PNManager::SetHooks(queue);
}
