/*
 * Sends taps to the tooltip manager on an offscreen view and checks which bubble opens, where it
 * sits, when it goes and whether the tap still reaches the game. The fixture brings up the engine,
 * the event hub and a running scene, then adds a touch listener of its own whose counter shows if
 * a tap was claimed. A typical test registers areas, taps with tapReachesGame, steps frames with
 * run and reads the manager's current bubble or the ids collected from the shown event. A derived
 * fixture adds a profile and the interface wiring, so that real top bars register and remove
 * tooltips. All of this rests on singletons, so the order in SetUp and TearDown matters.
 */
#include "Tutorial/TooltipNode.h"
#include "Tutorial/TooltipsManager.h"

#include "App/InterfaceWiring.h"
#include "App/SceneWiring.h"
#include "Debug/DebugMenu.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"
#include "UI/KVScale9Node.h"
#include "UI/TopBar.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include "support/BareSave.h"
#include "support/BareScene.h"
#include "support/DemoPackView.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using engine::Rect;
using engine::Vec2;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;
// One step of the simulated clock. run() turns seconds into whole steps of this length: 0.3 s is
// 18 frames, 0.2 s is 12, and 0.1 s plus one frame is 7.
constexpr float kFrame = 1.0f / 60.0f;

// Wraps a fixed text as the callback that AddTooltip takes. The lambda holds its own copy, so a
// temporary such as a joined title may be passed in.
std::function<std::string()> says(const std::string& text)
{
    return [text] { return text; };
}

// A node of a given size that stands for a screen's extra row.
engine::Node* block(float width, float height)
{
    // create() hands back an autoreleased node. It outlives the next pool drain only if something
    // has retained it or taken it as a child by then.
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(width, height));
    return node;
}

// Labels come in the order of the background's children, which the tests read as title, first
// text, second text. Other children, such as an extra node, fail the cast and do not shift the
// indices.
std::vector<engine::Label*> labelsOf(const TooltipsManager::TooltipNode* bubble)
{
    std::vector<engine::Label*> labels;
    for (engine::Node* child : bubble->GetBackground()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            labels.push_back(label);
    return labels;
}

// The demo pack's sheets and texts on a real offscreen view of 480 x 320, a running game scene,
// the event hub, and a listener behind the manager's that counts the touches left to the game.
class TooltipsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        // The state cache skips GL calls it takes for redundant. Bindings remembered from an
        // earlier test's view would be wrong for the new one, so they are forgotten before it
        // opens.
        engine::GL::invalidateStateCache();
        _view = support::openDirectorView(kWidth, kHeight);
        // A fatal assertion here skips the rest of SetUp and the test body, but TearDown still
        // runs. That is why TearDown tests _view for null before releasing it.
        ASSERT_NE(_view, nullptr);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        MRWEventManager::Create();
        Settings::Create();
        LocalisationManager::Create();
        SceneWiring::Connect();
        engine::Director::getInstance()->getRenderer()->clean();
        _scene = testsupport::BareScene::create();
        support::runScene(_scene);
        _game = engine::EventListenerTouchOneByOne::create();
        _game->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++_gameTouches;
            return true;
        };
        // Served after the manager: what a claimed touch no longer reaches.
        engine::Director::getInstance()->getEventDispatcher()->addListenerWithFixedPriority(_game, 2);
        // Keeps the ids in the order their bubbles were shown. Returning false leaves the listener
        // in place, which tests that open several bubbles rely on.
        _shown = runOnEvent(kMRWEventTooltipShowed, [this](const MRWEvent& event) {
            if (const auto* id = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
                _shownIds.push_back(id->GetValue());
            return false;
        });
    }

    void TearDown() override
    {
        // The listener belongs to the fixture and captures it, so it goes first, while the event
        // hub it was registered with still exists.
        delete _shown;
        DebugMenu::Destroy();
        LocalisationManager::Destroy();
        // Nodes the test left in the pool are released while the caches and the director are still
        // there. The pool is cleared once more after the director is purged, for whatever the
        // purge itself put there.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        // After the scenes: a bar going with its scene takes its tooltips back.
        TooltipsManager::Destroy();
        engine::GL::invalidateStateCache();
        if (_view != nullptr)
            _view->release();
        Settings::Destroy();
        MRWEventManager::Destroy();
        engine::FileUtils::destroyInstance();
    }

    static TooltipsManager& tooltips() { return *TooltipsManager::GetInstance(); }

    // Began and ended at a point of the world; whether the game's own listener saw it.
    bool tapReachesGame(const Vec2& world)
    {
        // Comparing the counter around a single tap makes the answer independent of earlier taps
        // in the same test.
        const int before = _gameTouches;
        testsupport::tapAt(world);
        return _gameTouches != before;
    }

    static void run(float seconds)
    {
        // Rounded because a float quotient can land just under the whole number: 0.3 s could give
        // 17.99, and a bare cast would then run 17 frames instead of 18.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
            support::stepFrame(kFrame);
    }

    // Looks at direct children of the current scene, so a bubble that is still shrinking away is
    // counted until it removes itself.
    std::vector<TooltipsManager::TooltipNode*> bubblesInScene() const
    {
        std::vector<TooltipsManager::TooltipNode*> found;
        for (engine::Node* child : _scene->getChildren())
            if (auto* bubble = dynamic_cast<TooltipsManager::TooltipNode*>(child))
                found.push_back(bubble);
        return found;
    }

    // The directions are sides in order of preference. As the placement test shows, 0 is above the
    // touched point, 1 right of it, 2 below and 3 left, so this default tries below, left, right
    // and then above.
    void addArea(int id, const Rect& area, std::vector<int> directions = {2, 3, 1, 0})
    {
        tooltips().AddTooltip(id, says("Title " + std::to_string(id)), says("A line of text"), says("Another"), area,
                              std::move(directions));
    }

    engine::ENEAGLView* _view = nullptr;
    // Not owned: the director keeps the scene alive while it runs. A test that changes scenes must
    // point this at the new one, or bubblesInScene would read a scene that is gone.
    testsupport::BareScene* _scene = nullptr;
    engine::EventListenerTouchOneByOne* _game = nullptr;
    int _gameTouches = 0;
    MRWEventListenerFunctional* _shown = nullptr;
    std::vector<int> _shownIds;
};

TEST_F(TooltipsManagerTest, TheFirstRegistrationOfAnIdStaysAndRemovingIsSafeTwice)
{
    EXPECT_FALSE(tooltips().HasTooltip(4));
    // Both calls use id 4, but their areas are far apart. The tap at (30, 30) lies in the first
    // one (10..60 each way), so a hit there shows that the second call did not replace it.
    tooltips().AddTooltip(4, says("First"), nullptr, nullptr, Rect(10, 10, 50, 50), {0});
    tooltips().AddTooltip(4, says("Second"), nullptr, nullptr, Rect(300, 200, 50, 50), {0});
    EXPECT_TRUE(tooltips().HasTooltip(4));

    EXPECT_FALSE(tapReachesGame(Vec2(30, 30))) << "the first area holds";
    TooltipsManager::TooltipNode* bubble = tooltips().GetCurrentTooltip();
    ASSERT_NE(bubble, nullptr);
    std::vector<std::string> texts;
    for (engine::Label* label : labelsOf(bubble))
        texts.push_back(label->getString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "First"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Second"), texts.end());

    tooltips().RemoveTooltip(4);
    tooltips().RemoveTooltip(4);
    EXPECT_FALSE(tooltips().HasTooltip(4));
    EXPECT_EQ(tooltips().GetCurrentTooltip(), bubble) << "an open bubble stays until the next touch";
    // With its area removed the same point hits nothing, so the tap closes the bubble and goes on
    // to the game. The manager lets go of the bubble at once, while the node stays in the scene to
    // play its hide; no frame has run yet, so the pointer can still be read.
    EXPECT_TRUE(tapReachesGame(Vec2(30, 30)));
    EXPECT_EQ(tooltips().GetCurrentTooltip(), nullptr);
    EXPECT_TRUE(bubble->IsHiding());
}

// Opened without a touch in its area (a greyed button's own tap), a bubble closes at the next touch.
TEST_F(TooltipsManagerTest, AnOpenedBubbleIsCurrentAndTheNextTouchClosesIt)
{
    tooltips().OpenTooltip(9, Vec2(50, 50));
    EXPECT_EQ(tooltips().GetCurrentTooltip(), nullptr) << "an id never added opens nothing";
    // This area lies outside the view, so no tap in the test can hit it and the bubble has to come
    // from OpenTooltip.
    tooltips().AddTooltip(9, says("Closed"), nullptr, nullptr, Rect(-1, -1, 0, 0), {0});
    tooltips().OpenTooltip(9, Vec2(50, 50));
    TooltipsManager::TooltipNode* bubble = tooltips().GetCurrentTooltip();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getParent(), _scene);
    // The bubble is open while its id is already gone, and the next tap must still find and close
    // it.
    tooltips().RemoveTooltip(9);
    EXPECT_TRUE(tapReachesGame(Vec2(300, 300)));
    EXPECT_EQ(tooltips().GetCurrentTooltip(), nullptr);
    EXPECT_TRUE(bubble->IsHiding());
}

TEST_F(TooltipsManagerTest, TouchesOpenSwitchAndCloseBubblesAndOnlyAHitIsClaimed)
{
    // Id 2 is added before id 1, so the hit at (160, 140), which lies in both areas, shows that
    // the order of ids decides and not the order of registration.
    addArea(2, Rect(100, 100, 80, 60));
    addArea(1, Rect(150, 130, 80, 60)); // overlaps id 2 at (150..180, 130..160)
    addArea(3, Rect(300, 50, 60, 40));

    EXPECT_TRUE(tapReachesGame(Vec2(20, 20))) << "nothing open, nothing hit";
    EXPECT_EQ(tooltips().GetCurrentTooltip(), nullptr);

    EXPECT_FALSE(tapReachesGame(Vec2(160, 140)));
    TooltipsManager::TooltipNode* first = tooltips().GetCurrentTooltip();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 1) << "the lower id wins where areas overlap";
    EXPECT_EQ(first->getParent(), _scene);
    // The highest value an int can hold, so no other child of the scene can be given a higher
    // order and cover the bubble.
    EXPECT_EQ(first->getLocalZOrder(), INT_MAX);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->IsShowing());
    // 18 frames cover the pop-in of 0.2 s (12 frames) and the extra frames its actions need to
    // start and end.
    run(0.3f);
    EXPECT_FALSE(first->IsShowing());
    EXPECT_FLOAT_EQ(first->getScale(), 1.0f);

    // Another area switches: the old one shrinks away, the new one opens.
    EXPECT_FALSE(tapReachesGame(Vec2(320, 60)));
    TooltipsManager::TooltipNode* second = tooltips().GetCurrentTooltip();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetId(), 3);
    EXPECT_TRUE(first->IsHiding());
    // Long enough for the first bubble to finish its 0.1 s shrink and remove itself, which leaves
    // just the second one in the scene.
    run(0.2f);
    EXPECT_EQ(bubblesInScene(), std::vector<TooltipsManager::TooltipNode*>{second});

    // The open tooltip's own area closes it, and the touch is still claimed.
    EXPECT_FALSE(tapReachesGame(Vec2(310, 55)));
    EXPECT_EQ(tooltips().GetCurrentTooltip(), nullptr);
    EXPECT_TRUE(second->IsHiding());
    run(0.2f);
    EXPECT_TRUE(bubblesInScene().empty());

    // Open again, then a touch elsewhere closes it and goes on to the game.
    EXPECT_FALSE(tapReachesGame(Vec2(105, 105)));
    ASSERT_NE(tooltips().GetCurrentTooltip(), nullptr);
    EXPECT_EQ(tooltips().GetCurrentTooltip()->GetId(), 2);
    EXPECT_TRUE(tapReachesGame(Vec2(20, 300)));
    EXPECT_EQ(tooltips().GetCurrentTooltip(), nullptr);
    // One entry for each opening. Neither the switch nor the closing taps add an id of their own.
    EXPECT_EQ(_shownIds, (std::vector<int>{1, 3, 2}));
}

TEST_F(TooltipsManagerTest, AClaimedTouchNeverReachesTheSceneGraph)
{
    int sceneTouches = 0;
    // This listener claims its touches but does not swallow them, since swallowing is off unless
    // asked for. The fixture's listener behind it therefore still counts the second tap.
    auto* sceneListener = engine::EventListenerTouchOneByOne::create();
    sceneListener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++sceneTouches;
        return true;
    };
    // Scene graph listeners are served before those with a positive fixed priority. A claimed tap
    // that misses both counters was therefore taken ahead of the scene.
    engine::Director::getInstance()->getEventDispatcher()->addListenerForNode(sceneListener, _scene);
    addArea(1, Rect(100, 100, 80, 60));

    EXPECT_FALSE(tapReachesGame(Vec2(120, 120)));
    EXPECT_EQ(sceneTouches, 0) << "the scene's own listener never hears the touch that opened the bubble";
    EXPECT_TRUE(tapReachesGame(Vec2(20, 20)));
    EXPECT_EQ(sceneTouches, 1) << "the touch that only closes it goes on";
}

TEST_F(TooltipsManagerTest, ABubbleLeftInAGoneSceneIsDroppedAtTheNextTouch)
{
    addArea(1, Rect(100, 100, 80, 60));
    ASSERT_FALSE(tapReachesGame(Vec2(120, 120)));
    ASSERT_NE(tooltips().GetCurrentTooltip(), nullptr);

    // The scene is swapped while the bubble is open and with no touch in between, so the manager
    // has had no touch at which to close it.
    testsupport::BareScene* next = testsupport::BareScene::create();
    support::runScene(next);
    _scene = next;
    support::drainAutoreleasePool(); // the first scene and its children are gone

    // The same area in the new scene opens a new bubble rather than closing the lost one.
    EXPECT_FALSE(tapReachesGame(Vec2(120, 120)));
    TooltipsManager::TooltipNode* bubble = tooltips().GetCurrentTooltip();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getParent(), next);
    // Two openings of id 1. Had the second tap been taken as closing the lost bubble, the list
    // would hold a single 1.
    EXPECT_EQ(_shownIds, (std::vector<int>{1, 1}));
    EXPECT_TRUE(tapReachesGame(Vec2(20, 20)));
    EXPECT_EQ(tooltips().GetCurrentTooltip(), nullptr);
}

TEST_F(TooltipsManagerTest, TheBubbleTakesTheFirstSideThatFitsOrTheSmallestShift)
{
    // The box size depends on the font, so it is measured on a probe with the same texts as the
    // cases. The expected centres below are worked out from it. The probe's empty second text
    // stands for the null one the cases register.
    const engine::Size size = [] {
        TooltipsManager::TooltipNode* probe = TooltipsManager::TooltipNode::create(0, "Title", "A line of text", "", nullptr);
        return probe->getContentSize();
    }();
    // The gap between the touched point and the nearest edge of the box. With a height of 60 and a
    // point at y 200, a bubble below has its centre at 200 - 38 - 30 = 132 and its top edge at
    // 162.
    const float K = 38.0f;
    // In each case the first direction that keeps the whole box in the view wins. At y 20 there is
    // no room below, so {2, 0} falls through to above. At y 320 with just {0} nothing fits, and
    // the box is moved down until its top edge is at 320. At x 10 the left side fails and the
    // right is taken; x 470 mirrors that. With an empty list the box is centred on the point
    // itself.
    const struct
    {
        const char* what;
        Vec2 point;
        std::vector<int> directions;
        Vec2 centre;
        int tail; // -1: none expected
    } cases[] = {
        {"below fits", {240, 200}, {2, 0}, {240, 200 - K - size.height / 2}, 2},
        {"near the bottom: above", {240, 20}, {2, 0}, {240, 20 + K + size.height / 2}, 0},
        {"at the top: above, shifted down", {240, 320}, {0}, {240, kHeight - size.height / 2}, 0},
        {"at the left: right of it", {10, 160}, {3, 1}, {10 + K + size.width / 2, 160}, 1},
        {"at the right: left of it", {470, 160}, {1, 3}, {470 - K - size.width / 2, 160}, 3},
        {"no preference: on the point", {240, 160}, {}, {240, 160}, -1},
    };
    int id = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case has an id of its own, because a second registration of the same id would be
        // ignored and leave the previous directions in force. No tap is sent; the point goes
        // straight to ShowTooltip.
        tooltips().AddTooltip(id, says("Title"), says("A line of text"), nullptr, Rect(0, 0, kWidth, kHeight),
                              c.directions);
        TooltipsManager::TooltipNode* bubble = tooltips().ShowTooltip(id, c.point);
        ASSERT_NE(bubble, nullptr);
        EXPECT_NEAR(bubble->getPositionX(), c.centre.x, 0.01f);
        EXPECT_NEAR(bubble->getPositionY(), c.centre.y, 0.01f);
        ASSERT_NE(bubble->GetTail(), nullptr);
        const Vec2 tail = bubble->GetTail()->getPosition();
        const auto* sprite = static_cast<engine::Sprite*>(bubble->GetTail());
        // The tail sits on the side that faces the point, 4 units outside the box and at the
        // middle of that edge, in the box's own coordinates. A bubble below the point thus has it
        // on top, flipped; one to the right has it on the left edge, turned by 90 degrees.
        switch (c.tail)
        {
        case 0: EXPECT_TRUE(tail.equals(Vec2(size.width / 2, -4))); break;
        case 1:
            EXPECT_TRUE(tail.equals(Vec2(-4, size.height / 2)));
            EXPECT_FLOAT_EQ(sprite->getRotation(), 90.0f);
            break;
        case 2:
            EXPECT_TRUE(tail.equals(Vec2(size.width / 2, size.height + 4)));
            EXPECT_TRUE(sprite->isFlippedY());
            break;
        case 3:
            EXPECT_TRUE(tail.equals(Vec2(size.width + 4, size.height / 2)));
            EXPECT_FLOAT_EQ(sprite->getRotation(), -90.0f);
            break;
        default: EXPECT_TRUE(tail.equals(Vec2(size.width / 2, -4))) << "no preference counts as above"; break;
        }
        // Taken out directly rather than by a hide, so the next case starts without this bubble in
        // the scene.
        bubble->removeFromParent();
        tooltips().RemoveTooltip(id++);
    }
}

TEST_F(TooltipsManagerTest, TheBoxFitsItsTextsUpToAWidthAndStacksThemUnderTheTitle)
{
    using TooltipNode = TooltipsManager::TooltipNode;
    TooltipNode* plain = TooltipNode::create(1, "A rather long title that is wider", "Short", "Shorter", nullptr);
    ASSERT_NE(plain, nullptr);
    std::vector<engine::Label*> labels = labelsOf(plain);
    ASSERT_EQ(labels.size(), 3u);
    engine::Label* title = labels[0];
    engine::Label* text = labels[1];
    engine::Label* text2 = labels[2];
    // The wider of the two texts sets the width, with a margin of 12 on each side making the 24.
    // In the height, 40 is the two margins of 12 plus two gaps of 8 between three labels.
    const float width = std::max(text->getContentSize().width, text2->getContentSize().width);
    EXPECT_NEAR(plain->getContentSize().width, width + 24, 1.0f) << "the title does not widen the box";
    EXPECT_NEAR(plain->getContentSize().height,
                title->getContentSize().height + text->getContentSize().height + text2->getContentSize().height + 40,
                0.01f);
    EXPECT_TRUE(plain->getContentSize().equals(plain->GetBackground()->getContentSize()));
    // Label positions are bottom edges measured up from the bottom of the box, so adding a label's
    // height gives its top. The title's top is 12 under the box's top, and each following top is 8
    // under the bottom of the one before.
    EXPECT_NEAR(title->getPositionY() + title->getContentSize().height, plain->getContentSize().height - 12, 0.01f);
    EXPECT_NEAR(text->getPositionY() + text->getContentSize().height, title->getPositionY() - 8, 0.01f);
    EXPECT_NEAR(text2->getPositionY() + text2->getContentSize().height, text->getPositionY() - 8, 0.01f);
    // Creating a bubble does not show it; it stays invisible until it is shown.
    EXPECT_FALSE(plain->isVisible());

    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "many words ";
    engine::Node* extra = block(200, 30);
    TooltipNode* withNode = TooltipNode::create(2, "Title", longText, "", extra);
    ASSERT_NE(withNode, nullptr);
    // The text hits its limit of 470 and so outweighs the extra node's 200, which gives 470 + 24 =
    // 494.
    EXPECT_FLOAT_EQ(withNode->getContentSize().width, 470 + 24) << "long text wraps at 470";
    labels = labelsOf(withNode);
    // The empty second text still makes a label, and its height and gap count in the total below.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_LE(labels[1]->getContentSize().width, 470.0f);
    EXPECT_GT(labels[1]->getContentSize().height, 2 * labels[0]->getContentSize().height);
    // The extra node goes between the title and the first text, with the same gap of 8 on both
    // sides. That fourth row adds a gap, so the fixed part of the height grows from 40 to 48.
    EXPECT_EQ(extra->getParent(), withNode->GetBackground());
    EXPECT_NEAR(extra->getPositionY() + 30, labels[0]->getPositionY() - 8, 0.01f);
    EXPECT_NEAR(labels[1]->getPositionY() + labels[1]->getContentSize().height, extra->getPositionY() - 8, 0.01f);
    EXPECT_NEAR(withNode->getContentSize().height,
                labels[0]->getContentSize().height + labels[1]->getContentSize().height +
                    labels[2]->getContentSize().height + 30 + 48,
                0.01f);
}

TEST_F(TooltipsManagerTest, ABubblePopsInOverAFifthOfASecondAndShrinksAwayInATenth)
{
    addArea(1, Rect(100, 100, 80, 60));
    ASSERT_FALSE(tapReachesGame(Vec2(120, 120)));
    TooltipsManager::TooltipNode* bubble = tooltips().GetCurrentTooltip();
    ASSERT_NE(bubble, nullptr);
    // No frame has run since the tap, so this is the starting scale. It overshoots to 1.05 in the
    // first 0.1 s and settles at 1 in the second.
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.5f);
    run(0.1f + kFrame); // an action's first frame only starts it
    EXPECT_NEAR(bubble->getScale(), 1.05f, 0.01f);
    bubble->Show(); // running: not started over
    EXPECT_NEAR(bubble->getScale(), 1.05f, 0.01f);
    run(0.1f);
    EXPECT_NEAR(bubble->getScale(), 1.0f, 0.01f);
    // The scale has arrived, but the sequence needs one more frame to reach its end and clear the
    // showing state.
    run(kFrame);
    EXPECT_FALSE(bubble->IsShowing());

    // Hiding ends with the bubble leaving its parent, which could free it. The extra reference
    // keeps it readable for the checks that follow.
    bubble->retain();
    bubble->Hide();
    // A second Hide must not start the shrink again, or add another: seven frames after the first
    // call the scale is still expected to be down to 0.5.
    bubble->Hide();
    run(0.1f + kFrame);
    EXPECT_NEAR(bubble->getScale(), 0.5f, 0.01f);
    run(kFrame);
    EXPECT_EQ(bubble->getParent(), nullptr);
    bubble->release();
}

TEST_F(TooltipsManagerTest, HideRequestsCloseAnOpenBubbleAndNothingElse)
{
    // Sent while nothing is open: the request must pass without effect.
    sendEvent(new MRWEvent("test", kMRWEventHideTopBarTooltips));
    addArea(1, Rect(100, 100, 80, 60));
    ASSERT_FALSE(tapReachesGame(Vec2(120, 120)));
    TooltipsManager::TooltipNode* bubble = tooltips().GetCurrentTooltip();
    ASSERT_NE(bubble, nullptr);
    bubble->retain();
    sendEvent(new MRWEvent("test", kMRWEventHideTopBarTooltips));
    EXPECT_EQ(tooltips().GetCurrentTooltip(), nullptr);
    EXPECT_TRUE(bubble->IsHiding());
    run(0.2f);
    EXPECT_EQ(bubble->getParent(), nullptr) << "the bubble removed itself";
    bubble->release();
    EXPECT_TRUE(tapReachesGame(Vec2(20, 20)));
}

TEST_F(TooltipsManagerTest, NoBubbleOutsideAGameSceneOrOverTheDebugMenu)
{
    // The area covers the whole view, so a tap that opens nothing was held back by the debug menu
    // or the kind of scene and did not simply miss.
    addArea(1, Rect(0, 0, kWidth, kHeight));
    engine::Node* debugRoot = DebugMenu::GetInstance()->GetRootNode();
    debugRoot->setPosition(Vec2(380, 260));
    debugRoot->setContentSize(engine::Size(100, 60));
    // The menu's box spans 380..480 by 260..320, so (400, 300) lies inside it.
    EXPECT_TRUE(tapReachesGame(Vec2(400, 300))) << "the debug menu's box is left to it";
    EXPECT_EQ(tooltips().GetCurrentTooltip(), nullptr);
    debugRoot->setContentSize(engine::Size(0, 0));

    // A scene that is not a game scene: the touch is claimed, nothing opens.
    engine::Scene* plain = engine::Scene::create();
    support::runScene(plain);
    engine::Touch* point = new engine::Touch();
    // Touch coordinates count y down from the top of the view: 320 - 50 = 270 from the top is y 50
    // in the world.
    point->setTouchInfo(0, 50, kHeight - 50);
    engine::EventTouch event;
    event.setEventCode(engine::EventTouch::EventCode::BEGAN);
    event.setTouches({point});
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    // The touch was made with new and is not in the pool, so the test gives up its own reference
    // once the dispatch is over.
    point->release();
    EXPECT_EQ(tooltips().GetCurrentTooltip(), nullptr);
    EXPECT_TRUE(_shownIds.empty());
}

TEST_F(TooltipsManagerTest, AnOpenBubbleIsDrawnOverTheScene)
{
    addArea(1, Rect(0, 0, 100, 100), {0});
    ASSERT_FALSE(tapReachesGame(Vec2(50, 50)));
    TooltipsManager::TooltipNode* bubble = tooltips().GetCurrentTooltip();
    ASSERT_NE(bubble, nullptr);
    // The pop-in has to end first: while the bubble is still scaling, its bounding box does not
    // have its final size.
    run(0.3f);
    support::drawIntoView(_view, _scene);
    // The bubble opens above the touch (direction 0), so its tail hangs under the lower edge. One
    // sample is taken 10 above that edge, inside the box, and one 6 below it, on the tail.
    const Rect box = bubble->getBoundingBox();
    // The parchment inside the frame, and the tail under it pointing at the touch.
    const testsupport::Pixel inside = support::viewPixel(_view, static_cast<int>(box.getMidX()),
                                                         static_cast<int>(box.getMinY() + 10));
    EXPECT_GT(inside.r, 100);
    EXPECT_GT(inside.a, 200);
    const testsupport::Pixel tail =
        support::viewPixel(_view, static_cast<int>(box.getMidX()), static_cast<int>(box.getMinY() - 6));
    EXPECT_GT(tail.r + tail.g + tail.b, 60) << "the tail is drawn below the box";
    const testsupport::Pixel outside = support::viewPixel(_view, 20, 300);
    EXPECT_LT(outside.r + outside.g + outside.b, 30) << "the scene stays black beside it";
}

// The top bar's tooltips as the running game binds them: a touch on the bar opens its bubble.
class TopBarTooltipsTest : public TooltipsManagerTest
{
protected:
    void SetUp() override
    {
        TooltipsManagerTest::SetUp();
        // The hooks are static and outlive the fixture. They are kept before InterfaceWiring runs
        // and put back in TearDown, so that later tests find them as they were.
        _savedHooks = TopBar::GetHooks();
        // The save is made before the profile and reset after the profile is destroyed, so it is
        // there for the profile's whole life.
        _save = std::make_unique<testsupport::BareSave>();
        Profile::Create();
        Profile::GetInstance()->InfluenceUnlocked = true;
        InterfaceWiring::Connect();
    }
    void TearDown() override
    {
        // The base goes first because it ends the scenes, and a bar that goes with its scene still
        // unregisters its tooltips. The profile and the hooks must last until then.
        TooltipsManagerTest::TearDown();
        Profile::Destroy();
        _save.reset();
        TopBar::SetHooks(_savedHooks);
        KVScene::ResetHooks();
    }

    TopBarHooks _savedHooks;
    std::unique_ptr<testsupport::BareSave> _save;
};

TEST_F(TopBarTooltipsTest, TouchingTheInfluenceBarOpensItsTooltipAndTheBarRemovesItsIds)
{
    _scene->CreateTopBar(0, nullptr);
    TopBar* bar = _scene->GetTopBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->mpInfluenceBar, nullptr);
    bar->RefreshAll(false);
    bar->PrepareTooltips();
    EXPECT_TRUE(tooltips().HasTooltip(1));
    EXPECT_TRUE(tooltips().HasTooltip(3));

    // The point comes from the bar itself, so the test follows the bar's layout instead of
    // repeating coordinates.
    const Vec2 influence = bar->GetInfluenceIconWorldPosition();
    EXPECT_FALSE(tapReachesGame(influence + Vec2(6, 0)));
    TooltipsManager::TooltipNode* bubble = tooltips().GetCurrentTooltip();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetId(), 1);
    const std::vector<engine::Label*> labels = labelsOf(bubble);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0]->getString(), LocalisationManager::Localised("tooltip_influence_h"));
    EXPECT_LT(bubble->getPositionY(), influence.y) << "the bar's tooltips open below it";

    // Hiding the bar is enough to take its ids back; it does not have to be destroyed.
    bar->setVisible(false);
    EXPECT_FALSE(tooltips().HasTooltip(1));
    EXPECT_FALSE(tooltips().HasTooltip(3));
}

TEST_F(TopBarTooltipsTest, TheNextScenesBarKeepsTheIdsWhenThePreviousSceneGoes)
{
    testsupport::BareScene* first = _scene;
    // Keeps the first scene, and with it the first bar, alive past the scene change, so that its
    // end comes at the release below, after the second bar has registered.
    first->retain();
    first->CreateTopBar(0, nullptr);
    first->GetTopBar()->RefreshAll(false);
    first->GetTopBar()->PrepareTooltips();
    ASSERT_TRUE(tooltips().HasTooltip(1));

    // The next scene and its bar are made while the first one still runs, as a scene change does.
    testsupport::BareScene* next = testsupport::BareScene::create();
    next->CreateTopBar(0, nullptr);
    TopBar* bar = next->GetTopBar();
    bar->RefreshAll(false);
    // Both bars use the same ids, and the first still has them registered at this point. The
    // second bar must become their holder, or they would vanish with the first scene.
    bar->PrepareTooltips();
    support::runScene(next);
    _scene = next;
    first->release();
    support::drainAutoreleasePool();

    EXPECT_TRUE(tooltips().HasTooltip(1));
    EXPECT_TRUE(tooltips().HasTooltip(3));
    EXPECT_FALSE(tapReachesGame(bar->GetInfluenceIconWorldPosition() + Vec2(6, 0)));
    ASSERT_NE(tooltips().GetCurrentTooltip(), nullptr);
    EXPECT_EQ(tooltips().GetCurrentTooltip()->getParent(), next);

    bar->setVisible(false);
    EXPECT_FALSE(tooltips().HasTooltip(1)) << "the bar that holds them takes them back";
}

TEST_F(TopBarTooltipsTest, AnExtraNodeOutlivesItsFrameAndMovesFromBubbleToBubble)
{
    const TopBarHooks& hooks = TopBar::GetHooks();
    ASSERT_TRUE(hooks.registerTooltip && hooks.isTooltipRegistered && hooks.unregisterTooltip);
    TopBarTooltip tooltip;
    tooltip.id = 3;
    tooltip.x = 100;
    tooltip.y = 100;
    tooltip.width = 50;
    tooltip.height = 50;
    tooltip.directions = {2};
    tooltip.header = says("Experience");
    // The node has no parent and sits in the pool, so the registration has to hold it through the
    // drain below. Otherwise the bubble would be given a node that is gone.
    engine::Node* timer = block(120, 20);
    tooltip.extraNode = timer;
    hooks.registerTooltip(tooltip);
    hooks.registerTooltip(tooltip); // twice: the first stays
    EXPECT_TRUE(hooks.isTooltipRegistered(3));
    support::drainAutoreleasePool(); // the frame that made the node ends

    // The second round opens a new bubble with the same node. A node can have one parent at a
    // time, so it must have left the first bubble's background by then.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_FALSE(tapReachesGame(Vec2(120, 120)));
        TooltipsManager::TooltipNode* bubble = tooltips().GetCurrentTooltip();
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(timer->getParent(), bubble->GetBackground());
        // The node's width of 120 sets the box, plus 12 on each side; the header does not count
        // towards it.
        EXPECT_FLOAT_EQ(bubble->getContentSize().width, 120 + 24);
        ASSERT_FALSE(tapReachesGame(Vec2(120, 120))); // closes it
        // Lets the closed bubble finish shrinking and leave the scene before the next round
        // starts.
        run(0.2f);
    }
    hooks.unregisterTooltip(3);
    hooks.unregisterTooltip(3);
    EXPECT_FALSE(hooks.isTooltipRegistered(3));
}

} // namespace
