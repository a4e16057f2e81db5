/*
 * Checks the social banner from its slide onto the screen to what a tap on it sets off. The
 * fixture routes the banner's hooks, its sounds and the royal quest event into vectors and a
 * counter, which the tests read after moving the scheduler on. A banner passes through a show, a
 * resting state and a hide, and the effect of a tap depends on which of these it is in, so the
 * order and length of the waits matter.
 */
#include "SceneStage.h"
#include "ScreenBox.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "UI/IntData.h"
#include "UI/SocialNotification.h"

#include "director/Director.h"
#include "platform/GLView.h"
#include "scene/SpriteFrameCache.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The hooks and the listener capture this fixture, so TearDown detaches them before the base stage
// is taken down. A test must set `scene` before it calls shown().
class SocialNotificationTest : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        SocialNotificationHooks hooks;
        // The argument is ignored on purpose: shown() passes a pointer that does not lead to a
        // real quest.
        hooks.getQuestId = [](ServerQuestData*) { return std::string("quest-7"); };
        hooks.markPresentSeen = [this](const std::string& id) { seen.push_back(id); };
        hooks.openLeaderboardPopup = [this](KVScene*) { ++leaderboards; };
        SocialNotification::SetHooks(hooks);
        SoundPlayHook::Set([this](int id, bool, float, float) { sounds.push_back(id); });
        listener = new MRWEventListenerFunctional([this](MRWEventListenerFunctional*, const MRWEvent& event) {
            // Events whose data is of another type fail the cast and are not recorded.
            if (auto* data = dynamic_cast<const MRWEventData<std::pair<std::string, std::int32_t>>*>(event.GetData()))
                royalQuests.push_back(data->GetValue());
            return false;
        });
        registerForEvent(listener, kMRWEventOpenRoyalQuests);
    }
    void TearDown() override
    {
        // The listener has to leave the event hub before it is deleted, or the hub would keep a
        // dangling pointer.
        unregisterFromAllEvents(listener);
        delete listener;
        SoundPlayHook::Set(nullptr);
        SocialNotification::SetHooks({});
        SceneStage::TearDown();
    }
    // Creates a banner, adds it to the scene and starts its show. The closing tick of zero seconds
    // starts the clocks of the new actions, so that a following runFor(0.6f) counts in full.
    SocialNotification* shown(std::int32_t kind, std::vector<std::string> senders = {})
    {
        // Kind 0 has no quest. For the others the fixture's own address serves as a non-null quest
        // pointer, which must not be read through.
        SocialNotification* banner =
            SocialNotification::create(kind, kind == 0 ? nullptr : reinterpret_cast<ServerQuestData*>(this), std::move(senders));
        scene->addChild(banner);
        banner->Show(scene);
        tick(0.0f);
        return banner;
    }
    static engine::Vec2 bubbleCentre(SocialNotification* banner)
    {
        // The bounding box is in the coordinates of the bubble's parent, so it is the banner that
        // converts its centre to world space, where tapAt expects it.
        const engine::Rect box = banner->GetBubble()->getBoundingBox();
        return banner->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    }

    FakeScene* scene = nullptr;
    MRWEventListenerFunctional* listener = nullptr;
    std::vector<std::string> seen;
    std::vector<int> sounds;
    std::vector<std::pair<std::string, std::int32_t>> royalQuests;
    int leaderboards = 0;
};

TEST_F(SocialNotificationTest, TextKeysByKind)
{
    const std::vector<std::pair<std::int32_t, std::string>> keys = {
        {0, "gift_received"}, {1, "sq_notif_almostdone"}, {2, "sq_notif_lastplace"}, {3, "sq_notif_newquest"}, {4, ""}, {-1, ""}};
    for (const auto& [kind, key] : keys)
        EXPECT_EQ(SocialNotification::GetTextKey(kind), key) << kind;
}

TEST_F(SocialNotificationTest, SlidesInFromTheLeftAndTakesTapsOnlyOnceShown)
{
    scene = runFakeScene(2);
    SocialNotification* banner = SocialNotification::create(0, nullptr, {"b", "a"});
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetNotificationType(), 1009);
    // Along its turn of 30 degrees, from the left edge.
    const float r = 30.0f * 0.017453292519943295f;
    const engine::Vec2 slide = banner->GetSlideOffset();
    EXPECT_GT(slide.x, 0.0f);
    // The offset runs along (sin r, cos r): at 30 degrees that is (0.5, 0.866), and 0.5 * 0.866
    // equals 0.866 * 0.5.
    EXPECT_NEAR(slide.x * std::cos(r), slide.y * std::sin(r), 1e-2f);
    EXPECT_FALSE(banner->GetBubble()->isVisible());

    scene->addChild(banner);
    banner->Show(scene);
    EXPECT_EQ(sounds, std::vector<int>{104});
    tick(0.0f);
    tapAt(bubbleCentre(banner)); // during the show: taken, nothing else
    // State 1 is the show under way and 0 the banner at rest; the same tap opens the leaderboard
    // once the state is 0.
    EXPECT_EQ(banner->GetState(), 1);
    EXPECT_EQ(leaderboards, 0);
    runFor(0.6f);
    EXPECT_EQ(banner->GetState(), 0);
    EXPECT_TRUE(banner->GetBubble()->isVisible());

    // The banner leaves its parent when its hide ends. The extra reference keeps it alive for the
    // getParent() check and is given back afterwards.
    banner->retain();
    tapAt(bubbleCentre(banner));
    EXPECT_EQ(leaderboards, 1);
    EXPECT_TRUE(seen.empty()); // not at the tap
    runFor(0.5f);
    // The senders are marked once the banner has gone, in the order they were given to create().
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(banner->getParent(), nullptr);
    banner->release();
}

// On a screen of the game's size: nothing of the courier shows before the banner comes in or
// once it has gone, and all of it while it is in.
TEST_F(SocialNotificationTest, TheCourierIsWhollyOffScreenUntilShownAndWholeOnceIn)
{
    // The size is set before the scene and the banner are made, so that their layout is worked out
    // for it.
    engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1136.0f, 640.0f,
                                                                              engine::ResolutionPolicy::EXACT_FIT);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/workers.plist");
    scene = runFakeScene(2);
    SocialNotification* banner = SocialNotification::create(0, nullptr, {"a"});
    ASSERT_NE(banner, nullptr);
    const engine::Node* courier = banner->getChildren().at(0);
    const float height = courier->getContentSize().height;
    // A courier without its picture would have an empty box and could pass the off-screen checks
    // for nothing, so its size is asserted first.
    ASSERT_GT(height, 40.0f);
    const ScreenBox before(courier);
    EXPECT_TRUE(before.OffScreen()) << before.left << ", " << before.bottom << " - " << before.right << ", " << before.top;
    scene->addChild(banner);
    banner->Show(scene);
    tick(0.0f);
    runFor(0.6f);
    ASSERT_EQ(banner->GetState(), 0);
    const ScreenBox in(courier);
    EXPECT_TRUE(in.OnScreen()) << in.left << ", " << in.bottom << " - " << in.right << ", " << in.top;
    EXPECT_LT(in.left, 0.25f * height) << "by the left edge";
    // Needed because the courier is measured once more after the banner has left the scene.
    banner->retain();
    banner->Hide();
    runFor(0.5f);
    ASSERT_EQ(banner->getParent(), nullptr) << "gone";
    const ScreenBox left(courier);
    EXPECT_TRUE(left.OffScreen()) << left.left << ", " << left.bottom << " - " << left.right << ", " << left.top;
    banner->release();
}

TEST_F(SocialNotificationTest, WhatATapOpens)
{
    scene = runFakeScene(2);
    // A quest banner: the royal quests at the quest.
    SocialNotification* quest = shown(2);
    runFor(0.6f);
    tapAt(bubbleCentre(quest));
    // The id comes from the getQuestId hook, which shows that the tap asked for the quest instead
    // of sending a fixed name.
    EXPECT_EQ(royalQuests, (std::vector<std::pair<std::string, std::int32_t>>{{"quest-7", 1}}));
    runFor(0.5f);

    // Outside the bubble: only hides.
    SocialNotification* presents = shown(0);
    runFor(0.6f);
    tapAt(engine::Vec2(1, 127));
    EXPECT_EQ(leaderboards, 0);
    // Busy here means that the hide has begun, although the tap missed the bubble.
    EXPECT_TRUE(presents->IsBusy());
    runFor(0.5f);

    // The social book already queued: only hides.
    scene->veto = [](KVPopupType type) { return type == 31; };
    addFakeRow(31);
    // The veto refuses type 31, so the popup waits in the queue. The banner has to notice it
    // there, not among the open popups.
    scene->TryToAddPopup(31, new IntData(0), true);
    ASSERT_TRUE(scene->IsPopupQueued(31));
    SocialNotification* again = shown(0);
    runFor(0.6f);
    tapAt(bubbleCentre(again));
    EXPECT_EQ(leaderboards, 0);
    runFor(0.5f);
}

TEST_F(SocialNotificationTest, NarrowingStopsBeforeASecondExtraLine)
{
    scene = runFakeScene(2);
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* narrow = strings->CreateLabel("Short", 2, engine::TextHAlignment::LEFT, 0);
    const float natural = narrow->getContentSize().width;
    SocialNotification::FitLabelWidth(narrow, natural + 5.0f);
    // The text already fits with 5 units to spare, so its width is left as it was.
    EXPECT_FLOAT_EQ(narrow->getContentSize().width, natural);

    engine::Label* wide = strings->CreateLabel("one two three four five six seven eight nine ten", 2,
                                               engine::TextHAlignment::LEFT, 0);
    const float oneLine = wide->getContentSize().height;
    SocialNotification::FitLabelWidth(wide, 20.0f);
    // Stopped at the last width with at most one extra line.
    EXPECT_LE(wide->getContentSize().height, oneLine * 2.0f + 1.0f);
    EXPECT_GT(wide->getDimensions().width, 20.0f);
}

} // namespace
