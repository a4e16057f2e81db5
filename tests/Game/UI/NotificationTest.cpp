/*
 * Covers the banner base class and the dialog banner built on it: busy state, touch handling,
 * placement by slot, slide, voice and the event posted on hiding. The dialog banner gets its
 * speakers, voices and pictures through hooks, which the fixture replaces by small local
 * functions, and sounds are recorded instead of played. A banner is added to a scene, shown,
 * stepped through its slide and then dismissed by a tap. Its callback runs before the hidden
 * event, which is posted once it has left the scene.
 */
#include "SceneStage.h"

#include "Config/DialogDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "UI/DialogNotification.h"
#include "UI/Notification.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/RunningScene.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A banner that counts hides and touches and passes both on to the base class, so the base
// behaviour stays under test.
class PlainBanner : public Notification
{
public:
    static PlainBanner* create()
    {
        // Made in two steps, construction and then init, and returned autoreleased: a caller that
        // adds it to no scene has to retain it to keep it.
        auto* banner = new PlainBanner();
        banner->init();
        banner->autorelease();
        return banner;
    }
    int hides = 0;
    int touches = 0;
    void Hide() override
    {
        Notification::Hide();
        ++hides;
    }
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override
    {
        ++touches;
        // The base class decides whether the touch is taken, which settles whether listeners below
        // see it.
        return Notification::onTouchBegan(touch, event);
    }

private:
    PlainBanner() : Notification(1002) {}
};

// Sends a begin and an end for one touch at the same point. Dispatching finishes before it
// returns, so the events can live on the stack and the touch can be released at the end.
void tap(float x = 10, float y = 10)
{
    engine::Touch* point = new engine::Touch();
    point->setTouchInfo(0, x, y);
    engine::EventTouch began;
    began.setEventCode(engine::EventTouch::EventCode::BEGAN);
    began.setTouches({point});
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&began);
    engine::EventTouch ended;
    ended.setEventCode(engine::EventTouch::EventCode::ENDED);
    ended.setTouches({point});
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&ended);
    point->release();
}

class NotificationTest : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        // Message boxes and the voice index outlive a single test, so both are reset to make the
        // tests independent of their order.
        engine::clearShownMessageBoxes();
        DialogNotification::ResetSpeakerVoiceIndex();
        DialogNotificationHooks hooks;
        // Writes a name for any id but accepts just three speakers; an id such as 99 stands for
        // someone who is not a worker.
        hooks.findSpeakerGraphic = [](std::int32_t id, std::string& graphic) {
            graphic = "worker_" + std::to_string(id);
            return id == 2116 || id == 7 || id == 2261;
        };
        hooks.getSpeakerVoices = [] { return std::vector<std::int32_t>{501, 502, 503}; };
        // Knows one picture, 40 x 20. Any other name gives null.
        hooks.createGraphic = [](const std::string& name) -> engine::Node* {
            if (name != "picture")
                return nullptr;
            engine::Node* node = engine::Node::create();
            node->setContentSize(engine::Size(40, 20));
            return node;
        };
        DialogNotification::SetHooks(hooks);
        // Keeps the sound ids in the order they are played. The function captures the fixture, so
        // TearDown has to remove it before the fixture is gone.
        SoundPlayHook::Set([this](int id, bool, float, float) { sounds.push_back(id); });
    }
    void TearDown() override
    {
        SoundPlayHook::Set(nullptr);
        DialogNotification::SetHooks({});
        SceneStage::TearDown();
    }
    // Builds one line of a dialog and shows it in the current scene, which the test must have
    // started before. A line that cannot be built gives null, and nothing is added.
    DialogNotification* showLine(DialogDefinition& dialog, std::int32_t index, std::function<void()> callback = nullptr)
    {
        DialogNotification* banner = DialogNotification::create(&dialog, index, std::move(callback));
        if (banner != nullptr)
        {
            scene->addChild(banner);
            banner->Show(scene);
        }
        return banner;
    }

    FakeScene* scene = nullptr;
    std::vector<int> sounds;
};

TEST_F(NotificationTest, BusyProtectsTheAnimations)
{
    scene = runFakeScene();
    PlainBanner* banner = PlainBanner::create();
    scene->addChild(banner);
    EXPECT_EQ(banner->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    banner->Show(scene);
    EXPECT_EQ(banner->getLocalZOrder(), 200);
    // Show() leaves the banner busy until OnShowFinish(), so this request is dropped, not kept for
    // later.
    banner->HideIfNotBusy();
    EXPECT_EQ(banner->hides, 0);
    banner->OnShowFinish();
    banner->HideIfNotBusy();
    EXPECT_EQ(banner->hides, 1);
    // Hiding makes the banner busy again, which keeps a second request from starting another hide.
    EXPECT_TRUE(banner->IsBusy());
}

TEST_F(NotificationTest, TouchInputIsOneSwallowingListener)
{
    scene = runFakeScene();
    PlainBanner* banner = PlainBanner::create();
    banner->setContentSize(engine::Size(128, 128));
    scene->addChild(banner);
    banner->SetTouchEnabled(false); // none yet: nothing happens
    banner->SetTouchEnabled(true);
    // Enabling twice must not register twice: a second listener would survive the one disabling
    // call below and still take the tap.
    banner->SetTouchEnabled(true);

    int under = 0;
    auto* below = engine::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++under;
        return true;
    };
    engine::Node* floor = engine::Node::create();
    // Below the banner in drawing order, so the banner is asked first and can swallow the touch.
    scene->addChild(floor, -1);
    engine::Director::getInstance()->getEventDispatcher()->addListenerForNode(below, floor);
    tick(0.0f); // a visit orders the node-bound listeners

    tap();
    EXPECT_EQ(banner->touches, 1);
    EXPECT_EQ(under, 0);
    // With the banner's listener gone the same tap reaches the floor.
    banner->SetTouchEnabled(false);
    tap();
    EXPECT_EQ(banner->touches, 1);
    EXPECT_EQ(under, 1);
}

TEST_F(NotificationTest, HidingPostsOneEventAfterLeavingTheScene)
{
    scene = runFakeScene();
    PlainBanner* banner = PlainBanner::create();
    scene->addChild(banner);
    std::vector<Notification*> seen;
    std::vector<bool> stillChild;
    auto* listener = new MRWEventListenerFunctional([&](MRWEventListenerFunctional*, const MRWEvent& event) {
        auto* data = dynamic_cast<const MRWEventData<Notification*>*>(event.GetData());
        // Data of another type is recorded as null, so a wrong payload fails the comparison below
        // instead of being dereferenced.
        seen.push_back(data == nullptr ? nullptr : data->GetValue());
        stillChild.push_back(banner->getParent() != nullptr);
        EXPECT_EQ(event.GetName(), "Notification hidden");
        return false;
    });
    registerForEvent(listener, kMRWEventNotificationHidden);
    banner->Show(scene);
    banner->OnShowFinish();
    // Called directly in place of the slide out. It takes the banner from its parent, posts the
    // event and clears the busy state, in an order where the listener already finds no parent.
    banner->OnHideFinished();
    EXPECT_EQ(seen, std::vector<Notification*>{banner});
    EXPECT_EQ(stillChild, std::vector<bool>{false});
    EXPECT_FALSE(banner->IsBusy());
    // The manager holds a plain pointer to the listener, so it is unregistered before it is
    // deleted.
    unregisterFromAllEvents(listener);
    delete listener;
}

TEST_F(NotificationTest, PeekingCharacterTurnsByEdgeAndWobbles)
{
    scene = runFakeScene();
    // Edges combine as flags, 1 for the top, 2 right, 4 bottom and 8 left: 3 is the top right
    // corner and 9 the top left. The bottom edge, its corner 6 and no edge at all leave the
    // character upright.
    const std::vector<std::pair<BannerEdge, float>> rotations = {
        {1, 180.0f}, {2, -30.0f}, {3, 210.0f}, {8, 30.0f}, {9, 150.0f}, {4, 0.0f}, {6, 0.0f}, {0, 0.0f}};
    for (const auto& [edge, degrees] : rotations)
    {
        engine::Node* holder = Notification::CreatePeekingCharacter("missing.png", edge);
        EXPECT_FLOAT_EQ(holder->getRotation(), degrees) << edge;
        EXPECT_EQ(holder->getAnchorPoint(), engine::Vec2(0.5f, 0.75f));
        EXPECT_EQ(holder->getParent(), nullptr);
        ASSERT_NE(holder->getChildByTag(1010), nullptr);
        holder->cleanup(); // stops the wobble, which holds the picture
    }

    engine::Node* holder = Notification::CreatePeekingCharacter("missing.png", 4);
    scene->addChild(holder);
    engine::Node* picture = holder->getChildByTag(1010);
    EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    // The wobble starts at one end of its swing, not upright.
    EXPECT_FLOAT_EQ(picture->getRotation(), 5.0f);
    float low = 5.0f, high = 5.0f;
    // A frame without time starts the action, so that the counting below begins at 0.
    tick(0.0f);
    // One full swing is 0.7 s there and 0.7 s back; 168 frames at 60 a second are 2.8 s. Frame 41
    // is the 42nd, and 42 / 60 is 0.7 s.
    for (int frame = 0; frame < 168; ++frame) // two full swings
    {
        tick(1.0f / 60.0f);
        low = std::min(low, picture->getRotation());
        high = std::max(high, picture->getRotation());
        if (frame == 41)
        {
            EXPECT_NEAR(picture->getRotation(), -5.0f, 0.3f); // the end of the first 0.7 s swing
        }
    }
    // The swing reaches both ends and does not go past them.
    EXPECT_NEAR(low, -5.0f, 0.01f);
    EXPECT_NEAR(high, 5.0f, 0.01f);
}

TEST_F(NotificationTest, DialogSlotsPlaceTheCharacter)
{
    struct Slot
    {
        std::int32_t slot;
        engine::Vec2 position;
        BannerEdge edge;
        std::int32_t side;
    };
    // Positions are fractions of the screen, and the bubble goes to the side facing the middle.
    // Slot 1 at x = 0 touches the left edge, 8, and its bubble goes right, 2; slot 3 at x = 0.8
    // stands on the bottom edge, 4, with its bubble on the left, 8.
    const Slot slots[] = {{1, {0.0f, 0.3f}, 8, 2}, {2, {0.2f, 0.0f}, 4, 2}, {3, {0.8f, 0.0f}, 4, 8},
                          {4, {1.0f, 0.3f}, 2, 8}};
    for (const Slot& s : slots)
    {
        EXPECT_EQ(DialogNotification::GetDialogSlotPosition(s.slot), s.position) << s.slot;
        BannerEdge edge = 0;
        std::int32_t side = 0;
        DialogNotification::GetEdgeFromPosition(s.position, edge, side);
        EXPECT_EQ(edge, s.edge) << s.slot;
        EXPECT_EQ(side, s.side) << s.slot;
    }
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    // An unknown slot falls back to the origin and reports the error in one message box.
    EXPECT_EQ(DialogNotification::GetDialogSlotPosition(5), engine::Vec2(0.0f, 0.0f));
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Unrecognized dialog slot");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Error!");

    // Exact comparisons at the edges, and the top corners.
    const std::vector<std::pair<engine::Vec2, BannerEdge>> edges = {
        {{0.0f, 1.0f}, 9}, {{1.0f, 1.0f}, 3}, {{0.5f, 1.0f}, 1}, {{0.0f, 0.5f}, 8},
        {{1.0f, 0.5f}, 2}, {{0.999f, 0.5f}, 4}, {{0.5f, 0.999f}, 4}};
    // Just 0 and 1 themselves count as the side and top edges. A position of 0.999 is already
    // inside and falls to the bottom edge, 4.
    for (const auto& [position, expected] : edges)
    {
        BannerEdge edge = 0;
        std::int32_t side = 0;
        DialogNotification::GetEdgeFromPosition(position, edge, side);
        EXPECT_EQ(edge, expected) << position.x << "," << position.y;
        // The middle itself, x = 0.5, belongs to the right half.
        EXPECT_EQ(side, position.x < 0.5f ? 2 : 8);
    }
}

TEST_F(NotificationTest, DialogLinesThatCannotBeBuilt)
{
    DialogDefinition dialog{12, {DialogLine(99, 1, "key", "", 1.0f, false, false)}};
    EXPECT_EQ(DialogNotification::create(&dialog, 0, nullptr), nullptr); // not a worker
    EXPECT_EQ(DialogNotification::create(&dialog, 1, nullptr), nullptr); // past the lines
    // Running past the end is an ordinary null result, but a negative index is a programming error
    // and stops the program.
    EXPECT_DEATH(DialogNotification::create(&dialog, -1, nullptr), "initWithDialogDefinition");
}

TEST_F(NotificationTest, DialogContentsLeaveAGapOnlyUnderAPicture)
{
    scene = runFakeScene();
    engine::Node* plain = DialogNotification::CreateDialogContents("Hello", "", 1, 1.0f, 270);
    engine::Node* pictured = DialogNotification::CreateDialogContents("Hello", "picture", 2, 2.0f, 270);
    const auto* plainLabel = dynamic_cast<engine::Label*>(plain->getChildren().at(0));
    const auto* light = dynamic_cast<engine::Label*>(pictured->getChildren().at(0));
    ASSERT_NE(plainLabel, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(plain->getContentSize().height, plainLabel->getContentSize().height);
    EXPECT_FLOAT_EQ(plainLabel->getPositionY(), 0.0f);
    // From the bottom up: the picture, 20 high at a scale of 2, makes 40, then a gap of 10, then
    // the text. The label therefore starts at 50, and the width has to hold at least the picture's
    // 2 x 40 = 80.
    EXPECT_FLOAT_EQ(pictured->getContentSize().height, light->getContentSize().height + 10.0f + 40.0f);
    EXPECT_FLOAT_EQ(light->getPositionY(), 50.0f);
    EXPECT_GE(pictured->getContentSize().width, 80.0f);
    // The text colour follows the bubble style: light for style 2, brown for style 1.
    EXPECT_EQ(light->getColor(), engine::Color3B(222, 213, 207));
    EXPECT_EQ(plainLabel->getColor(), engine::Color3B(113, 92, 38));
}

TEST_F(NotificationTest, ALineSlidesInTakesTapsAndRunsItsCallbackBeforeTheEvent)
{
    scene = runFakeScene();
    // Speaker 7 in slot 4, which is the right edge at 0.3 of the height.
    DialogDefinition dialog{12, {DialogLine(7, 4, "key", "", 1.0f, false, true)}};
    std::vector<std::string> order;
    auto* listener = new MRWEventListenerFunctional([&](MRWEventListenerFunctional*, const MRWEvent&) {
        order.push_back("hidden");
        return false;
    });
    registerForEvent(listener, kMRWEventNotificationHidden);
    DialogNotification* banner = showLine(dialog, 0, [&] { order.push_back("callback"); });
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetEdge(), 2);
    EXPECT_EQ(banner->GetBubbleSide(), 8);
    EXPECT_EQ(banner->GetBubbleStyle(), 2);
    EXPECT_FLOAT_EQ(banner->GetBubble()->getPositionX(), -20.0f);
    // This speaker plays one fixed sound, not a voice from the hook's list.
    EXPECT_EQ(sounds, std::vector<int>{104});
    const float h = banner->GetCharacter()->getContentSize().height;
    // A speaker on the right edge is turned by -30 degrees; this is that angle in radians.
    const float r = -30.0f * 0.017453292519943295f;
    // Along the speaker's own up, at least as far as a peek; how much further the screen decides.
    const engine::Vec2 slide = banner->GetSlideOffset();
    // Up, turned by r, is (sin r, cos r), so atan2 takes x before y here to give the angle back.
    EXPECT_NEAR(std::atan2(slide.x, slide.y), r, 1e-3f);
    EXPECT_GE(slide.length(), 1.2f * h - 1e-3f);
    // Taken before the first frame, since the slide moves the banner itself.
    const engine::Vec2 start = banner->getPosition();

    tap(); // during the slide: taken, nothing happens
    // State 1 holds while the banner is moving, 0 while it stands and waits for a tap.
    EXPECT_EQ(banner->GetState(), 1);
    tick(0.0f);
    runFor(0.6f);
    EXPECT_EQ(banner->GetState(), 0);
    EXPECT_TRUE(banner->GetBubble()->isVisible());
    EXPECT_NEAR(banner->getPositionX(), start.x + banner->GetSlideOffset().x, 0.5f);

    // Hiding takes the banner off the scene, and its parent and state are read after that.
    banner->retain();
    tap();
    EXPECT_TRUE(banner->IsBusy());
    runFor(0.5f);
    // The callback comes first, so what it changes is already in place for those who listen to the
    // event.
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "hidden"}));
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_EQ(banner->GetState(), 1);
    banner->release();
    unregisterFromAllEvents(listener);
    delete listener;
}

// A speaker of each slot comes in until the whole of it shows, and starts wholly off screen.
TEST_F(NotificationTest, EverySlotsSpeakerShowsWholeOnceInAndStartsOffScreen)
{
    scene = runFakeScene();
    // A picture small enough for the stage's screen, whatever slot it stands in.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    // Starts from the fixture's hooks and replaces one of them, so that the others stay in force.
    // TearDown clears the whole set.
    DialogNotificationHooks hooks = DialogNotification::GetHooks();
    hooks.findSpeakerGraphic = [](std::int32_t, std::string& graphic) {
        graphic = "helm_icon";
        return true;
    };
    DialogNotification::SetHooks(hooks);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // The holder's corners on screen, the picture's sway left out.
    const auto box = [](const engine::Node* character) {
        // The holder is turned at some edges, so its bounds on screen need all four corners. The
        // result is left, bottom, right, top; the far-off starting values make the first corner
        // set all four.
        const engine::Size size = character->getContentSize();
        float b[4] = {1e9f, 1e9f, -1e9f, -1e9f};
        for (const engine::Vec2& corner : {engine::Vec2(0, 0), engine::Vec2(size.width, 0), engine::Vec2(0, size.height),
                                           engine::Vec2(size.width, size.height)})
        {
            const engine::Vec2 world = character->convertToWorldSpace(corner);
            b[0] = std::min(b[0], world.x);
            b[1] = std::min(b[1], world.y);
            b[2] = std::max(b[2], world.x);
            b[3] = std::max(b[3], world.y);
        }
        return std::vector<float>(b, b + 4);
    };
    for (int slot = 1; slot <= 4; ++slot)
    {
        SCOPED_TRACE("slot " + std::to_string(slot));
        DialogDefinition dialog{12, {DialogLine(7, slot, "key", "", 1.0f, false, false)}};
        DialogNotification* banner = showLine(dialog, 0);
        ASSERT_NE(banner, nullptr);
        const engine::Node* character = banner->GetCharacter();
        // Makes sure that a real picture was found, since the position checks below would mean
        // little for a tiny one.
        ASSERT_GT(character->getContentSize().height, 40.0f);
        const std::vector<float> before = box(character);
        // Off screen means lying wholly beyond one of the four sides; merely touching the border
        // is accepted.
        EXPECT_TRUE(before[2] <= origin.x || before[0] >= origin.x + visible.width || before[3] <= origin.y ||
                    before[1] >= origin.y + visible.height)
            << before[0] << ", " << before[1] << " - " << before[2] << ", " << before[3];
        tick(0.0f);
        runFor(0.6f);
        ASSERT_EQ(banner->GetState(), 0);
        const std::vector<float> after = box(character);
        EXPECT_GE(after[0], origin.x);
        EXPECT_GE(after[1], origin.y);
        EXPECT_LE(after[2], origin.x + visible.width);
        EXPECT_LE(after[3], origin.y + visible.height);
        // Still at its edge: the speaker stands by the slot, not in the middle of the screen.
        const engine::Vec2 at = DialogNotification::GetDialogSlotPosition(slot);
        // The gap to the edge the slot belongs to: the bottom where y is 0, the left where x is 0,
        // otherwise the right. It has to stay under a quarter of the speaker's height.
        const float fromEdge = at.y == 0.0f ? after[1] - origin.y
                                            : at.x == 0.0f ? after[0] - origin.x : origin.x + visible.width - after[2];
        EXPECT_LT(fromEdge, 0.25f * character->getContentSize().height);
        // Clears the scene for the next slot.
        banner->removeFromParent();
    }
}

TEST_F(NotificationTest, TheVoicedSpeakerTakesVoicesFromTheList)
{
    scene = runFakeScene();
    DialogDefinition dialog{12, {DialogLine(2116, 1, "key", "", 1.0f, false, false)}};
    std::srand(7);
    // The index starts at 0 after the reset in SetUp, so the first voice is 501 whatever the seed.
    std::vector<int> expected = {501};
    int index = 0;
    std::srand(7);
    for (int i = 0; i < 3; ++i)
    {
        // A line plays the voice at the current index and then draws the next one. Three lines
        // make three draws, but the third would first be heard in a fourth line, so it is not
        // added.
        index = std::rand() % 3;
        if (i < 2)
            expected.push_back(501 + index);
    }
    // The same seed again, so that the banners draw the numbers just worked out. This holds as
    // long as showing a line makes no other use of rand().
    std::srand(7);
    for (int i = 0; i < 3; ++i)
        showLine(dialog, 0)->removeFromParent();
    EXPECT_EQ(sounds, expected);
}

TEST_F(NotificationTest, TheAdRewardLineShowsTheAmountBesideTheIcon)
{
    scene = runFakeScene();
    DialogNotification* banner = DialogNotification::createForAdReward(2, 3, 25, nullptr);
    ASSERT_NE(banner, nullptr);
    scene->addChild(banner); // leaves with the scene, wobble and all
    EXPECT_EQ(banner->GetNotificationType(), 1011);
    // An edge of 4 with the bubble on side 8 is what slot 3 gives in the table above.
    EXPECT_EQ(banner->GetEdge(), 4);
    EXPECT_EQ(banner->GetBubbleSide(), 8);
    engine::Node* contents = banner->GetContents();
    // The text comes first, then a row that begins with the amount.
    ASSERT_EQ(contents->getChildrenCount(), 2u);
    engine::Node* row = contents->getChildren().at(1);
    const auto* amount = dynamic_cast<engine::Label*>(row->getChildren().at(0));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "25");
    // Anchored at its right end, so a longer number grows to the left, away from the icon.
    EXPECT_EQ(amount->getAnchorPoint(), engine::Vec2(1.0f, 0.5f));
}

} // namespace
