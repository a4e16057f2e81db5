/*
 * Checks the worker banner from creation through arrival, bonus counting and exit, and with it the
 * icon fallback, the notification queue and the tool panel. The fixture loads sheets and
 * configuration and runs a fake scene. Tests of the moving banner pass it to shown() and advance
 * it with runFor, so their figures add up to seconds since Show. The states they read are 2 before
 * showing and after leaving, 0 while it stands and 1 during the exit. A sprite the banner gives up
 * reaches handedOver through its callback.
 */
#include "SceneStage.h"
#include "ScreenBox.h"

#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "UI/KVCounter.h"
#include "UI/KVScaleBar.h"
#include "UI/PNManager.h"
#include "UI/ToolNotification.h"
#include "UI/WorkerBoughtNotifData.h"
#include "UI/WorkerBoughtNotification.h"

#include "director/Director.h"
#include "scene/Sprite.h"
#include "platform/GLView.h"
#include "scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Vec2;

namespace {

constexpr int kFarmer = 2001; // a worker and a piece group of the demo configuration
constexpr int kWheatGroup = 100;

// Looks at direct children only and keeps their order, which the bonus test depends on: index 0 is
// the counter that moves, index 1 the one that stays.
std::vector<KVCounter*> countersOf(engine::Node* contents)
{
    std::vector<KVCounter*> counters;
    for (engine::Node* child : contents->getChildren())
        if (auto* counter = dynamic_cast<KVCounter*>(child))
            counters.push_back(counter);
    return counters;
}

} // namespace

class WorkerBoughtNotificationTest : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/workers.plist", "Atlases/puzzles.plist",
                                  "Atlases/resources.plist", "Atlases/tools.plist"})
            frames->addSpriteFramesWithFile(sheet);
        ConfigWiring::Connect();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        scene = runFakeScene(2);
    }
    void TearDown() override
    {
        // The stage goes down while Config still exists, so nodes released here can still reach
        // the definitions they were built from.
        SceneStage::TearDown();
        Config::Destroy();
    }

    // The callback and touch flag are in place before Show, and the banner is already in the
    // scene, since its actions advance only there. The empty tick runs a frame without using up
    // time, so a runFor(0.55f) that follows counts from Show.
    WorkerBoughtNotification* shown(WorkerBoughtNotification* banner)
    {
        EXPECT_NE(banner, nullptr);
        banner->SetCallback([this](engine::Sprite* sprite) { handedOver.push_back(sprite); });
        banner->SetTouchEnabled(true);
        scene->addChild(banner);
        banner->Show(scene);
        tick(0.0f);
        return banner;
    }

    FakeScene* scene = nullptr;
    // Plain pointers in order of arrival. Nothing here retains them, so they serve for counting
    // and comparing, not for reading through.
    std::vector<engine::Sprite*> handedOver;
};

TEST_F(WorkerBoughtNotificationTest, ComesUpFromTheBottomAtFourFifthsOfTheWidthAndStandsWhole)
{
    WorkerBoughtNotification* banner = WorkerBoughtNotification::createHired(kFarmer);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetNotificationType(), 1000);
    EXPECT_EQ(banner->GetEdge(), 4);
    EXPECT_EQ(banner->GetBubbleSide(), 8);
    EXPECT_EQ(banner->GetState(), 2);
    EXPECT_EQ(banner->GetSlideOffset().x, 0.0f);
    EXPECT_GT(banner->GetSlideOffset().y, 0.0f);
    EXPECT_FALSE(banner->GetBubble()->isVisible());
    EXPECT_FALSE(banner->GetContents()->isVisible());
    // The negative x scale mirrors the bubble. The contents hang from the banner itself, not from
    // the bubble, so they keep a positive scale and are not mirrored with it.
    EXPECT_NEAR(banner->GetBubble()->getScaleX(), -0.1f, 1e-6f);
    EXPECT_NEAR(banner->GetContents()->getScaleX(), 0.1f, 1e-6f);
    EXPECT_EQ(banner->GetContents()->getParent(), banner);
    EXPECT_EQ(banner->GetContents()->getLocalZOrder(), 2);
    scene->addChild(banner); // its tear-down stops the wobble
}

// On a screen of the game's size: nothing of the worker shows before the banner comes in, and
// all of it, at four fifths of the width, while it is in.
TEST_F(WorkerBoughtNotificationTest, TheWorkerIsWhollyOffScreenUntilShownAndWholeOnceIn)
{
    // Set before the banner exists, so whichever step reads the screen size gets this one. The
    // expected centre follows from it: 0.8 * 1136 = 908.8.
    engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1136.0f, 640.0f,
                                                                              engine::ResolutionPolicy::EXACT_FIT);
    WorkerBoughtNotification* banner = WorkerBoughtNotification::createHired(kFarmer);
    ASSERT_NE(banner, nullptr);
    const float height = banner->GetCharacter()->getContentSize().height;
    ASSERT_GT(height, 40.0f);
    const ScreenBox before(banner->GetCharacter());
    EXPECT_TRUE(before.OffScreen()) << before.bottom << " - " << before.top;
    shown(banner);
    runFor(0.6f);
    const ScreenBox in(banner->GetCharacter());
    EXPECT_TRUE(in.OnScreen()) << in.left << ", " << in.bottom << " - " << in.right << ", " << in.top;
    // The tolerances grow with the picture. A character 200 points high may have its lower edge
    // anywhere below 50 and its centre within 20 points of 908.8.
    EXPECT_LT(in.bottom, 0.25f * height) << "by the bottom edge";
    EXPECT_NEAR((in.left + in.right) / 2.0f, 0.8f * 1136.0f, 0.1f * height);
}

TEST_F(WorkerBoughtNotificationTest, TheCounterCountsToTheNewValueAfterTheArrival)
{
    // Every group shows its first kind, and the first resource comes from the wheat.
    Config* config = Config::GetInstance();
    for (const auto& entry : config->GetPuzzleGroups())
        entry.second->miActivePuzzleId = *entry.second->msPuzzlesInThisGroup.begin();
    ResourceDefinition* resource = config->GetResourceDefinition(1);
    ASSERT_NE(resource, nullptr);
    resource->miPuzzleGroupId = kWheatGroup;
    // The last two numbers are the value to start from and the gain: counter 0 begins at 4 and
    // ends at 4 + 2 = 6, while counter 1 stays at 1.
    WorkerBoughtNotification* banner = WorkerBoughtNotification::createWithResourceBonus(kFarmer, 1, 4, 2);
    ASSERT_NE(banner, nullptr);
    const std::vector<KVCounter*> counters = countersOf(banner->GetContents());
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0]->GetValue(), 4);
    EXPECT_EQ(counters[1]->GetValue(), 1);
    runFor(1.0f); // not yet in the scene: nothing counts
    EXPECT_EQ(counters[0]->GetValue(), 4);

    shown(banner);
    // Brackets the change: still 4 at 0.65 s after Show, already 6 at 0.75 s. A longer arrival or
    // count delay has to move both figures.
    runFor(0.65f);
    EXPECT_EQ(counters[0]->GetValue(), 4);
    runFor(0.1f);
    EXPECT_EQ(counters[0]->GetValue(), 6);
    EXPECT_EQ(counters[1]->GetValue(), 1);

    WorkerBoughtNotification* pieces = WorkerBoughtNotification::createWithPieceBonus(kFarmer, kWheatGroup, 3, 1);
    ASSERT_NE(pieces, nullptr);
    // Added without being shown, so that the scene's tear-down ends this banner too.
    scene->addChild(pieces);
    EXPECT_EQ(countersOf(pieces->GetContents()).size(), 2u);
}

TEST_F(WorkerBoughtNotificationTest, AMissingGroupIconFallsBackToThePicture)
{
    // This points at Config's own definition, so the invented group id is seen by every reader of
    // it until the old one is put back.
    PuzzleDefinition* known = Config::GetInstance()->GetPuzzleDefinition(1);
    ASSERT_NE(known, nullptr);
    const int group = known->miGroupId;
    EXPECT_EQ(WorkerBoughtNotification::GetGroupIcon(known), "puzzle_group_" + std::to_string(group) + "_2.png");
    known->miGroupId = 987654;
    // No sheet has a frame for group 987654, so the definition's own image name is returned.
    EXPECT_EQ(WorkerBoughtNotification::GetGroupIcon(known), known->GetImageName());
    known->miGroupId = group;
}

TEST_F(WorkerBoughtNotificationTest, HandsTheWorkerOverAndLeavesByItself)
{
    WorkerBoughtNotification* banner = shown(WorkerBoughtNotification::createHired(kFarmer));
    // Leaving takes the banner out of the scene, which gives up its reference. This one keeps the
    // object alive for the state checks after that, and the release at the end pairs with it.
    banner->retain();
    EXPECT_FALSE(banner->onTouchBegan(nullptr, nullptr));
    runFor(0.55f);
    EXPECT_EQ(banner->GetState(), 0);
    EXPECT_FALSE(banner->IsBusy());
    EXPECT_FALSE(banner->onTouchBegan(nullptr, nullptr)) << "with auto-hide on, touches reach the scene";
    ASSERT_NE(banner->getActionByTag(WorkerBoughtNotification::kAutoHideActionTag), nullptr);

    // Looked up now, because the hand-over takes the sprite off the character node and the tag
    // then finds nothing.
    engine::Node* worker = banner->GetCharacter()->getChildByTag(Notification::kCharacterSpriteTag);
    // Counted from Show: standing by 0.55 s, leaving by 3.15 s, the worker handed over between
    // 3.15 s and 3.3 s, the banner out of the scene between 3.55 s and 3.65 s.
    runFor(2.5f + 0.1f);
    EXPECT_EQ(banner->GetState(), 1);
    EXPECT_TRUE(handedOver.empty());
    runFor(0.15f);
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(handedOver[0], worker);
    EXPECT_EQ(banner->GetCharacter()->getChildByTag(Notification::kCharacterSpriteTag), nullptr);
    banner->HideAndJumpWorker(); // a second exit changes nothing
    runFor(0.25f);
    EXPECT_NE(banner->getParent(), nullptr);
    runFor(0.1f);
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_EQ(banner->GetState(), 2);
    EXPECT_EQ(handedOver.size(), 1u);
    banner->release();
}

TEST_F(WorkerBoughtNotificationTest, TheQueuesHideOnlyMarksItBusy)
{
    WorkerBoughtNotification* banner = shown(WorkerBoughtNotification::createHired(kFarmer));
    runFor(0.55f);
    // The flag is the whole effect: the state stays 0, and half a second later the banner still
    // has its parent.
    banner->HideIfNotBusy();
    EXPECT_TRUE(banner->IsBusy());
    EXPECT_EQ(banner->GetState(), 0);
    runFor(0.5f);
    EXPECT_NE(banner->getParent(), nullptr);
}

TEST_F(WorkerBoughtNotificationTest, MissingDefinitionsBuildNoBannerAndTheQueueDropsTheEntry)
{
    EXPECT_EQ(WorkerBoughtNotification::createHired(999999), nullptr);
    EXPECT_EQ(WorkerBoughtNotification::createWithResourceBonus(kFarmer, 999999, 1, 1), nullptr);
    EXPECT_EQ(WorkerBoughtNotification::createWithPieceBonus(kFarmer, 999999, 1, 1), nullptr);

    PNManager::SetHooks({});
    PNManager::Create();
    PNManager* queue = PNManager::GetInstance();
    queue->ChangeScene(scene);
    // The queue tries an entry as soon as it is added. The id 999999 has no definition, so no
    // banner comes of it and the entry is not kept, which leaves the way free for the next one.
    // Both data objects are handed over; the test holds no pointer to them.
    queue->AddNotification(PNManager::kNotificationWorkerBought, new WorkerBoughtNotifData(0, kFarmer, 999999, 1, 1, nullptr));
    EXPECT_EQ(queue->GetCurrentNotification(), nullptr);
    EXPECT_FALSE(queue->HasQueuedNotifications());
    // Kind 2 needs no bonus, so zeros in the remaining fields still give a banner.
    queue->AddNotification(PNManager::kNotificationWorkerBought, new WorkerBoughtNotifData(2, kFarmer, 0, 0, 0, nullptr));
    auto* banner = dynamic_cast<WorkerBoughtNotification*>(queue->GetCurrentNotification());
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsTouchEnabled());
    PNManager::Destroy();
}

TEST_F(WorkerBoughtNotificationTest, ToolPanelIsTurnedAndKeepsOneIcon)
{
    ToolNotification* panel = ToolNotification::create();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getChildrenCount(), 1u);
    auto* bar = static_cast<KVScaleBar*>(panel->getChildren().at(0));
    EXPECT_EQ(bar->getRotation(), 90.0f);
    // A quarter turn swaps the sides: the bar's width of 113 becomes the panel's height.
    EXPECT_TRUE(panel->getContentSize().equals(engine::Size(bar->getContentSize().height, bar->getContentSize().width)));
    EXPECT_FLOAT_EQ(bar->getContentSize().width, 113.0f);

    panel->SetIcon("tool_dynamite.png");
    panel->SetIcon("tool_hoe.png");
    // The bar and one icon. Had the second SetIcon added instead of replaced, there would be 3.
    EXPECT_EQ(panel->getChildrenCount(), 2u);
    ASSERT_NE(panel->GetIcon(), nullptr);
    EXPECT_EQ(panel->GetIcon()->getScale(), 0.7f);
    EXPECT_TRUE(panel->GetIcon()->getPosition().equals(Vec2(8.0f, 8.0f)));
    EXPECT_TRUE(static_cast<engine::Sprite*>(panel->GetIcon())
                    ->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("tool_hoe.png")));
}
