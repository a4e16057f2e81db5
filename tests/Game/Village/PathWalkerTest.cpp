/*
 * Checks walkers that carry a body, hands and legs along a map path, together with the quest
 * bubble that follows them and the cheering pose that interrupts them. The fixture registers plain
 * coloured frames for the sprites and steps a running scene by hand. The leg and hand cycles are
 * shared between walkers in static storage, so they are released before and after each test.
 * Scripted random numbers are consumed in order, the size when a walker is created and the pace
 * when it gets a job, so a script must list them in that order.
 */
#include "VillageFixture.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Foundation/TimeFlowSequence.h"
#include "Village/MapPath.h"
#include "Village/PathWalker.h"

#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

#include "support/RunningScene.h"
#include "support/ScriptedRand.h"
#include "support/board/StraightEdge.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using engine::Color4B;
using engine::Vec2;
using support::ScriptedRand;

using support::straightEdge;

class PathWalkerTest : public VillageFixture
{
protected:
    void SetUp() override
    {
        VillageFixture::SetUp();
        // The shared cycles outlive a single test. Releasing them here makes the next walker build
        // them from the frames added below.
        PathWalker::ReleaseSharedFrames();
        char name[32];
        // The frame names count from 1 to kCycleFrames and are padded to four digits, from
        // legs_0001.png to legs_0024.png.
        for (int i = 1; i <= PathWalker::kCycleFrames; ++i)
        {
            std::snprintf(name, sizeof name, "legs_%04d.png", i);
            AddSolidFrame(name, 10, 6, Color4B(80, 60, 50, 255));
            std::snprintf(name, sizeof name, "hands_%04d.png", i);
            AddSolidFrame(name, 12, 7, Color4B(240, 200, 160, 255));
        }
        AddSolidFrame("worker_base_small.png", 10, 14, Color4B(200, 170, 120, 255));
        AddSolidFrame("worker_baker_small.png", 10, 14, Color4B(200, 100, 120, 255));
        AddSolidFrame("worker_baker_skirt.png", 10, 8, Color4B(90, 40, 120, 255));
        AddSolidFrame("hat.png", 8, 8, Color4B(200, 0, 0, 255));
        AddSolidFrame("text_bubble_tail_04.png", 16, 20, Color4B(255, 255, 255, 255));
        for (const char* border : {"tile_border_33.png", "tile_border_34.png", "tile_border_35.png"})
            AddSolidFrame(border, 8, 8, Color4B(255, 255, 255, 255));
        AddSolidFrame("menu_ico_market_01.png", 120, 100, Color4B(0, 200, 0, 255));
        mpScene = support::runNewScene();
    }

    void TearDown() override
    {
        // The shared frames go first, while the base fixture is still set up.
        PathWalker::ReleaseSharedFrames();
        VillageFixture::TearDown();
    }

    static void run(float seconds)
    {
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
            support::stepFrame(1.0f / 60.0f);
    }

    engine::Scene* mpScene = nullptr;
};

// Each create takes one number, and the size factor is 0.9 + 0.2 * draw: 0 gives 0.9, 0.5 gives
// 1.0, and 0.99999 gives just under 1.1.
TEST_F(PathWalkerTest, WalkersShareOneCycleAndDrawTheirSizeFromRand)
{
    ScriptedRand rand(ScriptedRand::valuesFor({0.0f, 0.5f, 0.99999f}));
    PathWalker* small = PathWalker::create("worker_base", false);
    // The cycles are copied after the first walker exists and compared again after two more, so
    // equal pointers prove that the later walkers did not rebuild them.
    const std::vector<engine::SpriteFrame*> legs = PathWalker::GetLegsCycle();
    const std::vector<engine::SpriteFrame*> hands = PathWalker::GetHandsCycle();
    PathWalker* middle = PathWalker::create("worker_base", false);
    PathWalker* large = PathWalker::create("worker_baker", true);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);

    ASSERT_EQ(legs.size(), 24u);
    ASSERT_EQ(hands.size(), 24u);
    EXPECT_EQ(PathWalker::GetLegsCycle(), legs) << "built once, shared by every walker";
    EXPECT_EQ(PathWalker::GetHandsCycle(), hands);

    EXPECT_NEAR(small->GetSizeFactor(), 0.9f, 1e-5f);
    EXPECT_NEAR(middle->GetSizeFactor(), 1.0f, 1e-5f);
    // The largest draw stays slightly below 1, hence the wider tolerance here.
    EXPECT_NEAR(large->GetSizeFactor(), 1.1f, 1e-4f);
    EXPECT_FLOAT_EQ(small->GetBody()->getScaleX(), small->GetSizeFactor());
    EXPECT_TRUE(small->IsGeneric());
    EXPECT_FALSE(large->IsGeneric());
    EXPECT_FALSE(small->isVisible()) << "hidden until its first job";
    EXPECT_TRUE(small->GetBodySprite()->getChildren().empty()) << "no hat without winter";

    // The theme has to be switched on before the walker is created, as the hat is looked for right
    // after creation.
    Config::GetInstance()->mbWinterTheme = true;
    PathWalker* winter = PathWalker::create("worker_base", false);
    ASSERT_EQ(winter->GetBodySprite()->getChildren().size(), 1u);
    const engine::Node* hat = winter->GetBodySprite()->getChildren().at(0);
    // The body frame is 10 wide, so the hat sits at x = 5 + 2 = 7, slightly right of the middle.
    EXPECT_EQ(hat->getPosition(), Vec2(10 * 0.5f + 2, 23));
    EXPECT_FLOAT_EQ(hat->getScaleX(), 0.7f);
}

// The pace is 15 + 15 * draw points a second and every edge is 30 points long. The last edge alone
// takes 30 / 15 = 2 s or 30 / 30 = 1 s, and all three take 90 / 15 = 6 s.
TEST_F(PathWalkerTest, AJobWalksFromItsEdgeToTheEndAtTheDrawnPace)
{
    MapPath path(1, false);
    path.mvEdges = {straightEdge({0, 0}, {30, 0}), straightEdge({30, 0}, {30, 30}), straightEdge({30, 30}, {60, 30})};
    struct Case
    {
        const char* name;
        int startEdge;
        float pace; // draw for the speed: 0 is 15 points a second, almost 1 is 30
        float seconds;
    };
    const Case cases[] = {
        {"last edge, slowest", 2, 0.0f, 2.0f},
        {"last edge, fastest", 2, 0.99999f, 1.0f},
        {"from the start", 0, 0.0f, 6.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first number fixes the size at 1.0 during create, the second is the pace drawn by
        // giveJob. Swapping them would change the walking time.
        ScriptedRand rand(ScriptedRand::valuesFor({0.5f, c.pace}));
        PathWalker* walker = PathWalker::create("worker_base", false);
        mpScene->addChild(walker);
        int done = 0;
        walker->setJobDoneCallback([&done] { ++done; });
        walker->giveJob(&path, c.startEdge);
        EXPECT_TRUE(walker->isVisible());
        EXPECT_EQ(walker->getPosition(), path.mvEdges[static_cast<std::size_t>(c.startEdge)].mStart);
        // The end must fall within the six frames around the expected time, so a walker that is a
        // little too fast fails as well as one that is too slow.
        run(c.seconds - 0.05f);
        EXPECT_EQ(done, 0);
        EXPECT_GT(walker->GetWalkProgress(), 0.9f);
        run(0.1f);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(walker->isVisible());
        // A finished job leaves no walk sequence behind, so code that asks for it after the end
        // has to expect null.
        EXPECT_EQ(walker->GetWalkSequence(), nullptr);
        EXPECT_NEAR(walker->getPosition().x, 60.0f, 0.01f);
        EXPECT_EQ(walker->GetLegsSprite()->getNumberOfRunningActions(), 0u);
        run(1.0f);
        EXPECT_EQ(done, 1) << "one end per job";
        walker->removeFromParent();
    }
}

// Unlike the surfer, which reports the end at once when it gets a null path, the walker stays
// visible, keeps its legs moving and does not call back.
TEST_F(PathWalkerTest, WithoutAUsablePathItWalksOnTheSpotAndNeverEnds)
{
    MapPath empty(1, false);
    // The casts give both list entries the same type; a bare nullptr next to a pointer would leave
    // the loop's list without a deducible element type.
    for (const MapPath* path : {static_cast<const MapPath*>(nullptr), static_cast<const MapPath*>(&empty)})
    {
        PathWalker* walker = PathWalker::create("worker_baker", true);
        mpScene->addChild(walker);
        walker->setPosition(Vec2(5, 5));
        int done = 0;
        walker->setJobDoneCallback([&done] { ++done; });
        walker->giveJob(path, 0);
        EXPECT_TRUE(walker->isVisible());
        // The walker created with true as second argument wears a skirt in place of legs, and the
        // leg sprite itself is what swings.
        EXPECT_FLOAT_EQ(walker->GetLegsSprite()->getRotation(), 3.0f) << "the skirt swings from 3 degrees";
        run(3.0f);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(walker->getPosition(), Vec2(5, 5));
        EXPECT_GT(walker->GetLegsSprite()->getNumberOfRunningActions(), 0u);
        walker->removeFromParent();
    }
}

TEST_F(PathWalkerTest, FacingAndDepthFollowTheMove)
{
    PathWalker* walker = PathWalker::create("worker_base", false);
    struct Move
    {
        Vec2 to;
        bool right;
        int z;
    };
    // Each move is judged against the position before it, so the order matters. The walker faces
    // right only when x grows, and the depth is 2 - y with the fraction dropped: y = 10 gives -8.
    const Move moves[] = {
        {{10, 10}, true, -8},   // right and up
        {{10, 40}, false, -38}, // straight up faces left
        {{10, 40}, false, -38}, // standing still too
        {{4, -0.5f}, false, 2}, // left; 2.5 truncates to 2
        {{9, -0.5f}, true, 2},
    };
    for (const Move& m : moves)
    {
        walker->setPosition(m.to);
        SCOPED_TRACE(std::to_string(m.to.x) + "," + std::to_string(m.to.y));
        EXPECT_EQ(walker->IsFacingRight(), m.right);
        EXPECT_EQ(walker->getLocalZOrder(), m.z);
        // The pictures face left, so facing right means mirroring. The body does it with a
        // negative scale, which also mirrors its children such as the hat, while hands and legs
        // flip only their own picture.
        EXPECT_FLOAT_EQ(walker->GetBodySprite()->getScaleX(), m.right ? -1.0f : 1.0f);
        EXPECT_EQ(walker->GetHandsSprite()->isFlippedX(), m.right);
        EXPECT_EQ(walker->GetLegsSprite()->isFlippedX(), m.right);
    }
}

TEST_F(PathWalkerTest, TheBubbleHangsBelowWhileBlockedAndComesBackWhenFree)
{
    // The view is 256 points high. A strip on the right blocks the bubble there.
    PathWalker* walker = PathWalker::create("worker_base", false);
    mpScene->addChild(walker);
    walker->setPosition(Vec2(50, 50)); // facing right
    ChallengeDefinition challenge(7);
    challenge.miType = 5;
    int taps = 0;
    // The rectangle covers x from 200 to 256 over the full height of the view, and the bubble has
    // to stay out of it.
    walker->showQuestBubble(mpScene, &challenge, [&taps] { ++taps; }, {engine::Rect(200, 0, 56, 256)});
    ASSERT_TRUE(walker->HasQuestBubble());
    EXPECT_EQ(walker->GetBubbleFlipNode()->getParent(), mpScene) << "the bubble lives beside the walker";
    EXPECT_FLOAT_EQ(walker->GetBubbleFlipNode()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(walker->GetQuestMenu()->getScale(), 0.5f) << "120 wide into a 60 box";
    EXPECT_FALSE(walker->IsQuestBubbleBelow());
    // Tail 16 wide: the frame's centre is 48 right of the bubble's origin.
    EXPECT_EQ(walker->GetQuestMenu()->getPosition(), Vec2(8 + 48, 27 + 40));

    struct Step
    {
        const char* name;
        Vec2 at;
        bool below;
    };
    // The steps build on each other. At x = 150 the bubble's centre, 56 to the right, is at 206
    // and inside the strip. At y = 200 the centre, 67 higher, would be at 267 and above the view,
    // while from y = 120 it is at 187 and fits.
    const Step steps[] = {
        {"into the strip", {150, 50}, true},
        {"still in it", {140, 60}, true},
        {"out again", {20, 50}, false},
        {"under the top of the view", {20, 200}, true},
        {"down again", {20, 120}, false},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        walker->setPosition(s.at);
        EXPECT_EQ(walker->IsQuestBubbleBelow(), s.below);
        // The bubble and the icon holder are not children of the walker, so every move has to
        // carry them along.
        EXPECT_EQ(walker->GetBubbleFlipNode()->getPosition(), s.at);
        EXPECT_EQ(walker->GetQuestIconHolder()->getPosition(), s.at);
        EXPECT_EQ(walker->GetQuestMenu()->getPositionY() < 0.0f, s.below);
        EXPECT_FLOAT_EQ(walker->GetBubbleBody()->getPositionY(), s.below ? -27.0f : 27.0f);
    }

    walker->setQuestBubbleVisible(false);
    EXPECT_FALSE(walker->GetBubbleFlipNode()->isVisible());
    EXPECT_TRUE(walker->GetQuestIconHolder()->isVisible()) << "the icon keeps its visibility";
    walker->setQuestBubbleVisible(true);

    // Both nodes are fetched before hiding, because the walker gives up its bubble at once while
    // the nodes stay in the scene for the shrinking.
    engine::Node* flip = walker->GetBubbleFlipNode();
    engine::Node* holder = walker->GetQuestIconHolder();
    walker->hideQuestBubble();
    EXPECT_FALSE(walker->HasQuestBubble());
    EXPECT_EQ(flip->getParent(), mpScene) << "it shrinks first";
    run(0.3f);
    // The one child left is the walker itself. The pointer to the bubble is not used after this
    // run, since its node has been removed by then.
    EXPECT_EQ(mpScene->getChildren().size(), 1u) << "then both are gone";
    (void)holder;
    EXPECT_EQ(taps, 0);
}

// Cheering and pausing both stop the walk by setting the time factor of its sequence to 0, and
// continuing sets it back to 1. At 15 points a second the 100-point edge lasts about 6.7 s, and
// the test walks for only 2 s of that, so the job does not end underneath it.
TEST_F(PathWalkerTest, CheeringAndPausingStopTheWalkAndStartItAgain)
{
    MapPath path(1, false);
    path.mvEdges = {straightEdge({0, 0}, {100, 0})};
    ScriptedRand rand(ScriptedRand::valuesFor({0.5f, 0.0f}));
    PathWalker* walker = PathWalker::create("worker_base", false);
    mpScene->addChild(walker);
    walker->giveJob(&path, 0);
    walker->setJobDoneCallback([] {});
    run(1.0f);
    const float x = walker->getPosition().x;

    walker->startCheering();
    ASSERT_NE(walker->GetCheerNode(), nullptr);
    EXPECT_EQ(walker->GetCheerNode()->getParent(), walker);
    EXPECT_FLOAT_EQ(walker->GetWalkSequence()->GetTimeFactor(), 0.0f);
    EXPECT_FALSE(walker->GetBodySprite()->isVisible());
    EXPECT_FALSE(walker->GetLegsSprite()->isVisible());
    walker->startCheering();
    // The two children are the walker's body and the cheering pose; a second pose would make
    // three.
    EXPECT_EQ(walker->getChildren().size(), 2u) << "one pose at a time";
    run(1.0f);
    EXPECT_FLOAT_EQ(walker->getPosition().x, x) << "it stands while it cheers";
    walker->stopCheering();
    EXPECT_EQ(walker->GetCheerNode(), nullptr);
    EXPECT_FLOAT_EQ(walker->GetWalkSequence()->GetTimeFactor(), 1.0f);
    EXPECT_TRUE(walker->GetBodySprite()->isVisible());
    run(0.5f);
    // Growing x shows that the walk continues from where it stopped, with the same sequence.
    EXPECT_GT(walker->getPosition().x, x);

    walker->pauseWalking();
    EXPECT_FLOAT_EQ(walker->GetWalkSequence()->GetTimeFactor(), 0.0f);
    const float paused = walker->getPosition().x;
    run(0.5f);
    EXPECT_FLOAT_EQ(walker->getPosition().x, paused);
    walker->resumeWalking();
    EXPECT_FLOAT_EQ(walker->GetWalkSequence()->GetTimeFactor(), 1.0f);
    run(0.5f);
    EXPECT_GT(walker->getPosition().x, paused);
}
