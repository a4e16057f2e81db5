/*
 * Runs the scene transitions frame by frame and checks when each builds its new scene, plays its
 * sound, blocks touches and hands over. The fixture shows a white old scene and gives each
 * transition a creator that builds a red one, so that pixels tell the two apart. The sound hook
 * and the creator write into one shared Story, which keeps their order. Tests call replaceScene,
 * step the driver until the creator has run or the new scene is the running one, and look at
 * positions, pixels or vertex counts on the way.
 */
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TransitionClouds.h"
#include "Foundation/TransitionCloudsZoomIn.h"
#include "Foundation/TransitionCloudsZoomOut.h"
#include "Foundation/TransitionDefferedFade.h"
#include "Foundation/TransitionDissolveClouds.h"

#include "SamAnimFixture.h"
#include "support/FrameDriver.h"
#include "support/RunningScene.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "platform/FileUtilsApple.h"
#include "platform/GLView.h"
#include "platform/MessageBox.h"
#include "renderer/Renderer.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using engine::Director;
using engine::Scene;
using testsupport::Pixel;

namespace {

// What happened during one transition, in order.
struct Story
{
    // Sounds and scene builds share one list, so comparing it checks their order as well as their
    // number.
    std::vector<std::string> events;
    int creatorCalls = 0;
};

// The single opaque layer makes a pixel tell which scene is drawn, and its four vertices are what
// the draw count test below looks for.
engine::Scene* SceneOfColour(const engine::Color4B& colour)
{
    Scene* scene = Scene::create();
    scene->addChild(engine::LayerColor::create(colour));
    return scene;
}

} // namespace

class TransitionTest : public SamAnimFixture
{
protected:
    void SetUp() override
    {
        SamAnimFixture::SetUp();
        engine::FileUtilsApple::getInstance()->setBundlePath(std::string(KV2_SOURCE_DIR) + "/Resources");
        SoundPlayHook::Set([this](int id, bool, float, float) {
            mStory.events.push_back("sound " + std::to_string(id));
        });
        mpOld = SceneOfColour(engine::Color4B(255, 255, 255, 255));
        support::runScene(mpOld);
        // The director lets go of this scene once it is replaced, while the tests still ask for
        // its state, so the fixture holds a reference of its own.
        mpOld->retain();
        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++mTouches;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addListenerWithFixedPriority(touches, 1);
        // After runScene, whose own driver hands the clock back when it ends.
        mpDriver = std::make_unique<testsupport::FrameDriver>();
        // Its clock starts behind the director's last frame, and a frame without time is skipped.
        mpDriver->advance(1.0f);
        mpDriver->step();
    }

    void TearDown() override
    {
        // The hook captures this fixture, so it is cleared before anything it writes to goes away.
        SoundPlayHook::Set(nullptr);
        mpDriver.reset();
        engine::safeRelease(mpOld);
        engine::safeRelease(mpNew);
        SamAnimFixture::TearDown();
        engine::FileUtilsApple::getInstance()->setBundlePath({});
    }

    // Builds the red new scene and notes what the old one had been through.
    TransitionDeferredLoad::SceneCreator Creator(std::function<void()> whileBuilding = nullptr)
    {
        return [this, whileBuilding] {
            ++mStory.creatorCalls;
            // The text differs while the old scene still runs, so a build that comes too early
            // fails the comparison of events.
            mStory.events.push_back(mpOld->isRunning() ? "create (old running)" : "create");
            if (whileBuilding)
                whileBuilding();
            mpNew = SceneOfColour(engine::Color4B(255, 0, 0, 255));
            // Keeps the scene alive for the fixture's checks; TearDown, or the test's next round,
            // gives this reference back.
            mpNew->retain();
            return mpNew;
        };
    }

    // Sends a touch through the view, so it takes the usual way through the dispatcher and can be
    // blocked there. Begin and end come together, which leaves no touch open for the next tap.
    void Tap()
    {
        std::intptr_t id = 1;
        float x = 10, y = 10;
        Director::getInstance()->getOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
        Director::getInstance()->getOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
    }

    // Steps frames until the new scene runs on its own; false after `limit` frames.
    bool RunUntilSwitched(int limit = 300)
    {
        for (int frame = 0; frame < limit; ++frame)
        {
            mpDriver->step();
            // Until the hand-over the running scene is the transition itself, even when the new
            // scene has long been built and is visible inside it.
            if (mpNew != nullptr && Director::getInstance()->getRunningScene() == mpNew)
                return true;
        }
        return false;
    }

    std::unique_ptr<testsupport::FrameDriver> mpDriver;
    Story mStory;
    Scene* mpOld = nullptr; // retained
    Scene* mpNew = nullptr; // retained
    // Counts the touches that reached the listener; it stands still while a transition blocks
    // them.
    int mTouches = 0;
};

using TransitionDeathTest = TransitionTest;

TEST_F(TransitionTest, CloudsBuildTheSceneOnceWhileCoveredAndBlockTouchesMeanwhile)
{
    Tap();
    ASSERT_EQ(mTouches, 1);
    TransitionClouds* transition = TransitionClouds::create(Creator());
    ASSERT_NE(transition, nullptr);
    // The test still reads the transition after the director has moved on, so it keeps a reference
    // and releases it at the end.
    transition->retain();
    Director::getInstance()->replaceScene(transition);
    int blockedFrames = 0;
    while (mStory.creatorCalls == 0 && blockedFrames < 200)
    {
        mpDriver->step();
        Tap();
        // Asked again because the step just taken may have built the scene, and then GetInScene is
        // already set.
        if (mStory.creatorCalls == 0)
        {
            EXPECT_EQ(transition->GetInScene(), nullptr);
        }
        ++blockedFrames;
    }
    ASSERT_EQ(mStory.creatorCalls, 1);
    EXPECT_EQ(transition->GetInScene(), mpNew);
    // At 60 frames a second, 0.7 s is about 42 frames; 30 leaves a margin and still shows that the
    // build did not come at once.
    EXPECT_GT(blockedFrames, 30); // "01" covers the screen in about 0.7 s
    ASSERT_TRUE(RunUntilSwitched());
    Tap();
    // One tap before the transition and one after it count; those sent in each frame between were
    // blocked.
    EXPECT_EQ(mTouches, 2);
    EXPECT_EQ(mStory.creatorCalls, 1);
    EXPECT_EQ(mStory.events, (std::vector<std::string>{"sound 72", "create"}));
    EXPECT_TRUE(mpNew->isRunning());
    EXPECT_FALSE(mpOld->isRunning());
    transition->release();
}

TEST_F(TransitionTest, EachVariantPlaysTheCloudSoundWhereItsRowSays)
{
    using Make = std::function<TransitionDeferredLoad*(TransitionDeferredLoad::SceneCreator)>;
    const engine::Vec2 point(20, 30);
    // The dissolve builds its scene before the sound, the other cloud variants after it, and the
    // plain fade plays none. An entry that read "create (old running)" would fail any row.
    const std::vector<std::pair<Make, std::vector<std::string>>> cases = {
        {[](auto c) { return TransitionClouds::create(c); }, {"sound 72", "create"}},
        {[](auto c) { return TransitionDissolveClouds::create(c); }, {"create", "sound 72"}},
        {[&](auto c) { return TransitionCloudsZoomIn::create(c, point, 5); }, {"sound 72", "create"}},
        {[&](auto c) { return TransitionCloudsZoomOut::create(c, point, 5); }, {"sound 72", "create"}},
        {[](auto c) { return TransitionDefferedFade::create(engine::Color3B(0, 0, 0), c, 0.6f); }, {"create"}},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        mStory = Story();
        engine::safeRelease(mpNew);
        TransitionDeferredLoad* transition = c.first(Creator());
        ASSERT_NE(transition, nullptr);
        Director::getInstance()->replaceScene(transition);
        ASSERT_TRUE(RunUntilSwitched()) << "variant " << index;
        EXPECT_EQ(mStory.events, c.second) << "variant " << index;
        // The next one starts from this one's scene.
        engine::safeRelease(mpOld);
        // Both members now point to one scene and each owns a reference. The next round releases
        // the one held by mpNew, and mpOld's keeps the scene alive as the starting point.
        mpOld = mpNew;
        mpOld->retain();
        ++index;
    }
}

TEST_F(TransitionTest, ZoomInMovesTheOldSceneSoItsPointEndsAtTheCentreMagnified)
{
    Director::getInstance()->setWindowSize(engine::Size(1024, 768));
    engine::Vec2 position;
    float scale = 0;
    // The creator is called once the zoom has ended and while the old scene can still be read, so
    // its final place and scale are taken here.
    TransitionCloudsZoomIn* transition = TransitionCloudsZoomIn::create(Creator([&] {
        position = mpOld->getPosition();
        scale = mpOld->getScale();
    }), engine::Vec2(100, 100), 5);
    ASSERT_NE(transition, nullptr);
    Director::getInstance()->replaceScene(transition);
    ASSERT_TRUE(RunUntilSwitched());
    // The window's centre is (512, 384). The point (100, 100) lies 412 left of it and 284 below,
    // which at scale 5 becomes 2060 and 1420; moving the scene by just that much brings the point
    // to the centre.
    EXPECT_NEAR(position.x, 2060, 1e-2);
    EXPECT_NEAR(position.y, 1420, 1e-2);
    EXPECT_NEAR(scale, 5, 1e-4);
}

TEST_F(TransitionTest, ZoomOutEndsWithTheNewSceneInPlace)
{
    Director::getInstance()->setWindowSize(engine::Size(1024, 768));
    engine::Vec2 start;
    TransitionCloudsZoomOut* transition = TransitionCloudsZoomOut::create(Creator(), engine::Vec2(100, 100), 5);
    ASSERT_NE(transition, nullptr);
    Director::getInstance()->replaceScene(transition);
    // The limit on the driver's clock ends the loop if the creator is never called, and the
    // assertion after it then reports the failure.
    while (mpNew == nullptr && mpDriver->now().seconds < 1100)
        mpDriver->step();
    ASSERT_NE(mpNew, nullptr);
    // The new scene starts where a zoom in on the same point would end: (512 - 100) x 5 = 2060 at
    // scale 5.
    EXPECT_NEAR(mpNew->getPositionX(), 2060, 1e-2);
    EXPECT_NEAR(mpNew->getScale(), 5, 1e-4);
    ASSERT_TRUE(RunUntilSwitched());
    // The scene may still be moving when it takes over; 70 frames, a little over a second, let it
    // come to rest at the origin and at scale 1.
    for (int i = 0; i < 70; ++i)
        mpDriver->step();
    EXPECT_NEAR(mpNew->getPositionX(), 0, 1e-2);
    EXPECT_NEAR(mpNew->getPositionY(), 0, 1e-2);
    EXPECT_NEAR(mpNew->getScale(), 1, 1e-4);
}

TEST_F(TransitionTest, FadeIsFullColourHalfwayAndShowsTheNewSceneAtTheEnd)
{
    TransitionDefferedFade* fade = TransitionDefferedFade::create(engine::Color3B(0, 0, 0), Creator(), 0.6f);
    ASSERT_NE(fade, nullptr);
    Director::getInstance()->replaceScene(fade);
    mpDriver->step(); // the switch to the transition
    ASSERT_EQ(Director::getInstance()->getRunningScene(), fade);
    mpDriver->step(1 + 9); // an action's first frame only starts its clock; then 0.15 s
    const Pixel half = ReadPixel(SIZE / 2, SIZE / 2);
    // The cover takes half of the 0.6 s, so after 0.15 s it is half opaque and white has dropped
    // to about 128. The wide bounds leave room for a frame more or less.
    EXPECT_GT(half.r, 60);
    EXPECT_LT(half.r, 200);
    EXPECT_EQ(mStory.creatorCalls, 0);
    mpDriver->step(9); // 0.3 s: covered, and the new scene is built under the colour
    EXPECT_EQ(mStory.creatorCalls, 1);
    EXPECT_EQ(ReadPixel(SIZE / 2, SIZE / 2), (Pixel{0, 0, 0, 255}));
    mpDriver->step(1 + 9);
    const Pixel rising = ReadPixel(SIZE / 2, SIZE / 2);
    EXPECT_GT(rising.r, 60);
    EXPECT_LT(rising.r, 200);
    // The old white scene would show green too, so zero green tells that the red scene is the one
    // appearing.
    EXPECT_EQ(rising.g, 0);
    mpDriver->step(9); // 0.6 s
    EXPECT_EQ(ReadPixel(SIZE / 2, SIZE / 2), (Pixel{255, 0, 0, 255}));
    ASSERT_TRUE(RunUntilSwitched(3));
}

// The frame that builds the new scene draws the cover alone: the scene's first draw, where a
// software driver compiles what it has not drawn before, comes with the next. The colour is
// whole in the build's frame, so nothing shows it.
TEST_F(TransitionTest, TheNewSceneIsFirstDrawnInTheFrameAfterItsBuild)
{
    TransitionDefferedFade* fade = TransitionDefferedFade::create(engine::Color3B(0, 0, 0), Creator(), 0.6f);
    ASSERT_NE(fade, nullptr);
    Director::getInstance()->replaceScene(fade);
    const engine::Renderer* renderer = Director::getInstance()->getRenderer();
    std::int64_t covering = 0;
    for (int step = 0; step < 100 && mStory.creatorCalls == 0; ++step)
    {
        // Read before the step, so when the loop ends this holds the count of the last frame
        // before the build, which drew the old layer and the cover.
        covering = renderer->getDrawnVertices();
        mpDriver->step();
    }
    ASSERT_EQ(mStory.creatorCalls, 1);
    const std::int64_t built = renderer->getDrawnVertices();
    EXPECT_EQ(covering - built, 4) << "the old scene's layer, gone";
    EXPECT_EQ(ReadPixel(SIZE / 2, SIZE / 2), (Pixel{0, 0, 0, 255}));
    mpDriver->step();
    // The cover is drawn in both frames, so the four added vertices belong to the red layer.
    EXPECT_EQ(renderer->getDrawnVertices() - built, 4) << "the new scene's layer";
    ASSERT_TRUE(RunUntilSwitched());
}

// Under the real cloud sheet nothing promises that every pixel is cloud in the frame that builds
// the new scene, so that frame draws the scene as the one after it does: no clear colour flashes.
TEST_F(TransitionTest, UnderTheCloudsTheFrameThatBuildsTheNewSceneShowsNoGap)
{
    const engine::Vec2 point(40, 90);
    const std::vector<std::pair<const char*, std::function<TransitionDeferredLoad*(TransitionDeferredLoad::SceneCreator)>>>
        variants = {
            {"clouds", [](auto c) { return TransitionClouds::create(c); }},
            {"zoom out", [&](auto c) { return TransitionCloudsZoomOut::create(c, point, 5); }},
            {"dissolve", [](auto c) { return TransitionDissolveClouds::create(c); }},
        };
    const Pixel black{0, 0, 0, 255};
    // One pixel is read for each block of 4 x 4, taken from its middle, which keeps the number of
    // reads low while still covering the whole picture.
    constexpr int kStep = 4;
    auto grid = [this] {
        std::vector<Pixel> pixels;
        for (int y = kStep / 2; y < SIZE; y += kStep)
            for (int x = kStep / 2; x < SIZE; x += kStep)
                pixels.push_back(ReadPixel(x, y));
        return pixels;
    };
    for (const auto& [name, make] : variants)
    {
        SCOPED_TRACE(name);
        mStory = {};
        engine::safeRelease(mpNew);
        Director::getInstance()->replaceScene(make(Creator()));
        for (int step = 0; step < 300 && mStory.creatorCalls == 0; ++step)
            mpDriver->step();
        ASSERT_EQ(mStory.creatorCalls, 1);
        // The loop stops right after the frame that built the scene, so this picture is that frame
        // and the next grid is the one after it.
        const std::vector<Pixel> built = grid();
        mpDriver->step();
        const std::vector<Pixel> after = grid();
        int gaps = 0, changed = 0;
        for (std::size_t i = 0; i < built.size(); ++i)
        {
            gaps += built[i] == black ? 1 : 0;
            // A difference of up to 8 passes, since the clouds may move slightly between the two
            // frames.
            changed += built[i].near(after[i], 8) ? 0 : 1;
        }
        EXPECT_EQ(gaps, 0) << "clear colour showing where neither cloud nor scene is";
        EXPECT_EQ(changed, 0) << "the build's frame differs from the one after it";
        ASSERT_TRUE(RunUntilSwitched());
        // Goes back to the white scene so that each variant starts alike. The change takes effect
        // with the next frame, hence the step before the loop releases mpNew.
        Director::getInstance()->replaceScene(mpOld);
        mpDriver->step();
    }
}

TEST_F(TransitionTest, SlowCreatorStillOpensTheCloudsFromClosed)
{
    // Moving the clock on inside the creator imitates a scene that takes two seconds to build.
    TransitionClouds* transition = TransitionClouds::create(Creator([this] { mpDriver->advance(2.0f); }));
    ASSERT_NE(transition, nullptr);
    transition->retain();
    Director::getInstance()->replaceScene(transition);
    while (mStory.creatorCalls == 0 && mpDriver->now().seconds < 1100)
        mpDriver->step();
    ASSERT_EQ(mStory.creatorCalls, 1);
    SamAnim::SamAnimNode* clouds = nullptr;
    for (engine::Node* child : transition->getChildren())
        if (auto* node = dynamic_cast<SamAnim::SamAnimNode*>(child))
            clouds = node;
    ASSERT_NE(clouds, nullptr);
    // By now the clouds have gone on from the covering section to the opening one and stand at its
    // first shown frame, 18.
    EXPECT_EQ(clouds->GetCurrentSectionName(), "02");
    EXPECT_EQ(clouds->GetCurrentFrame(), 18);
    mpDriver->step(); // two seconds long, and skipped
    // Had the two seconds reached the animation, the clouds would have jumped far ahead and the
    // opening would not be seen. From here on they move by single frames.
    EXPECT_EQ(clouds->GetCurrentFrame(), 18);
    mpDriver->step();
    EXPECT_LE(clouds->GetCurrentFrame(), 19);
    ASSERT_TRUE(RunUntilSwitched());
    transition->release();
}

TEST_F(TransitionTest, MissingCloudsFallBackToABlackFade)
{
    // This directory takes the place of the real resources, so the cloud animation cannot be found
    // when the transition is created.
    engine::FileUtilsApple::getInstance()->setBundlePath(mDir.path());
    TransitionClouds* transition = TransitionClouds::create(Creator());
    ASSERT_NE(transition, nullptr);
    // The missing animation is reported in a message box, yet create still returns a transition
    // that can be run.
    ASSERT_FALSE(engine::getShownMessageBoxes().empty());
    Director::getInstance()->replaceScene(transition);
    // Twenty frames are a third of a second, enough for the fade to cover the screen and call the
    // creator; the switch must follow within 25 more.
    mpDriver->step(20);
    EXPECT_EQ(mStory.creatorCalls, 1);
    ASSERT_TRUE(RunUntilSwitched(25));
}

TEST_F(TransitionDeathTest, CreatorWithoutASceneStops)
{
    // In this style the child process runs the test program afresh up to the death statement,
    // where the default only forks. That matters when other threads are running, because a fork
    // copies just the calling one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TransitionDefferedFade* fade =
        TransitionDefferedFade::create(engine::Color3B(0, 0, 0), [] { return static_cast<Scene*>(nullptr); }, 0.2f);
    Director::getInstance()->replaceScene(fade);
    // The creator is called halfway through the 0.2 s fade, so 30 frames, half a second, reach it
    // with time to spare. The pattern is looked for in the message written as the program stops.
    EXPECT_DEATH(mpDriver->step(30), "mpInScene");
}
