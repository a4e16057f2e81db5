/*
 * Takes one finished challenge through creation, entrance and hiding, and reads the outcome from
 * the profile instead of from recorded calls. GameServicesWiring::Connect supplies the hooks, so
 * SetUp copies those of three classes first and TearDown puts them back. The test needs its order:
 * the mark is added before the banner exists, and the banner is hidden only once its entrance is
 * over.
 */
#include "ChallengeBannerStage.h"

#include "App/GameServicesWiring.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/HeroldNotification.h"
#include "UI/PNManager.h"
#include "UI/ParticleTemplateCache.h"
#include "support/BareSave.h"

#include "scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <memory>

// A real challenge banner, with the start-up wiring in place of test hooks, settles its
// challenge in the profile.
class ChallengeBannerWiringTest : public ChallengeBannerStage
{
protected:
    void SetUp() override
    {
        ChallengeBannerStage::SetUp();
        // These copies must be taken before Connect runs, or TearDown would put the wired hooks
        // back instead of the earlier ones.
        _bar = BottomMenuBar::GetHooks();
        _queue = PNManager::GetHooks();
        _herold = HeroldNotification::GetHooks();
        GameServicesWiring::Connect();
        scene = runFakeScene(2);
    }
    void TearDown() override
    {
        // No copy of these hooks was kept, so they go back to empty ones.
        ChallengeNotification::SetHooks({});
        BottomMenuBar::SetHooks(_bar);
        PNManager::SetHooks(_queue);
        HeroldNotification::SetHooks(_herold);
        KVScene::ClearPopupCreators();
        ChallengeBannerStage::TearDown();
    }

    BottomMenuBarHooks _bar;
    PNManagerHooks _queue;
    HeroldNotificationHooks _herold;
    FakeScene* scene = nullptr;
};

TEST_F(ChallengeBannerWiringTest, CollectingCompletesTheUnlockGoalAndClearsTheNewMark)
{
    Profile& profile = *Profile::GetInstance();
    profile.CurrentVillage = 1;
    ChallengeDefinition challenge{42};
    challenge.miType = 4;
    // The profile is asked about this amount at the end, 10, and not about the id 42.
    challenge.miTargetAmount = 10;
    challenge.miManagerType = 2;
    challenge.msText = "ch_reward";
    challenge.mvRewards = {{1, 20}};
    challenge.mbCompleted = true;
    profile.AddNewlyUnlocked(2, 42, false, -1);
    ASSERT_TRUE(profile.IsNewlyUnlocked(2, 42, -1));

    ChallengeNotification* banner = ChallengeNotification::create(1, &challenge, 2);
    ASSERT_NE(banner, nullptr);
    // Creating the banner is enough to clear the mark; it is not yet in the scene.
    EXPECT_FALSE(profile.IsNewlyUnlocked(2, 42, -1));

    banner->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    scene->addChild(banner, Notification::kZOrder);
    banner->Show(scene);
    // Half a second outlasts the entrance but not the wait before mode 2 collects by itself, so
    // the goal is still open on the next line.
    runFor(0.5f);
    EXPECT_FALSE(profile.IsUnlockPuzzleChallengeCompleted(10));
    banner->HideIfNotBusy();
    EXPECT_TRUE(profile.IsUnlockPuzzleChallengeCompleted(10));
}
