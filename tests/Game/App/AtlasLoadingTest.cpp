#include "App/ConfigWiring.h"
#include "App/Loading.h"
#include "Game/App/LoadingFixture.h"
#include "Foundation/AtlasSet.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/SamAnimCore.h"
#include "Foundation/TransitionDissolveClouds.h"
#include "base/Log.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/LogRecorder.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

const std::string kResources = KV2_SOURCE_DIR "/Resources/";

// The sheets' stages start unloaded.
class AtlasLoadingTest : public apptest::LoadingFixture
{
protected:
    static engine::TextureCache* textures() { return engine::Director::getInstance()->getTextureCache(); }
    static bool cached(const std::string& picture) { return textures()->getTextureForKey(kResources + picture) != nullptr; }
    static bool hasFrame(const char* name)
    {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
    }
    // Frames of 5 ms until `done` holds, as the loader thread decodes in real time; false
    // after `most` frames.
    static bool stepUntil(const std::function<bool()>& done, int most = 2000,
                          testsupport::FrameDriver* driver = nullptr)
    {
        for (int i = 0; i < most; ++i)
        {
            if (done())
                return true;
            if (driver != nullptr)
                driver->step();
            else
                support::stepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

TEST_F(AtlasLoadingTest, TheMenusSheetsDecodeInTheBackgroundAndNothingOfTheGameScenes)
{
    Loading::InitializeGlobals(Loading::AtlasLoad::IN_BACKGROUND);
    // Nothing is decoded on the caller's thread: the frames come with later frames.
    EXPECT_FALSE(hasFrame("achiev_bg_01.png"));
    EXPECT_FALSE(Loading::AreGlobalAtlasesLoaded());
    ASSERT_TRUE(stepUntil(Loading::AreGlobalAtlasesReady));
    Loading::FinishGlobalAtlases();
    EXPECT_TRUE(Loading::AreGlobalAtlasesLoaded());
    EXPECT_TRUE(hasFrame("achiev_bg_01.png"));
    EXPECT_TRUE(cached("Atlases/gui.png"));
    // The menu shows neither the buildings nor the village's animations, nor any game sheet.
    for (const char* picture : {"Atlases/buildings.png", "Atlases/Animations_Village.png", "Atlases/puzzles.png",
                                "Atlases/background.png"})
    {
        SCOPED_TRACE(picture);
        EXPECT_FALSE(cached(picture));
    }
    EXPECT_FALSE(hasFrame("bld_bakery.png"));
}

TEST_F(AtlasLoadingTest, TheCloudsBuildTheNextSceneOnlyOnceItsSheetsAreIn)
{
    Loading::InitializeGlobals(Loading::AtlasLoad::NOW);
    support::runNewScene();
    Loading::RequestAdditionalAtlases();
    bool built = false;
    bool framesWhenBuilt = false;
    auto* transition = TransitionDissolveClouds::create([&]() -> engine::Scene* {
        built = true;
        framesWhenBuilt = hasFrame("bushes.png") && hasFrame("bld_bakery.png");
        Loading::LoadAdditionalAtlases();
        return engine::Scene::create();
    });
    ASSERT_NE(transition, nullptr);
    transition->WaitBeforeBuilding([] { return Loading::AreAdditionalAtlasesReady(); }, 30.0f);
    testsupport::FrameDriver driver;
    driver.advance(1.0f);
    engine::Director::getInstance()->replaceScene(transition);
    ASSERT_TRUE(stepUntil([&] { return built; }, 3000, &driver));
    EXPECT_TRUE(framesWhenBuilt);
    const engine::Texture2D* background = textures()->getTextureForKey(kResources + "Atlases/background.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getPixelFormat(), engine::Texture2D::PixelFormat::RGB565);
}

// Counted frames: whatever the decoding speed, the pictures come the same frames apart every run,
// at most one a frame, a large one after the frames its bands take.
TEST_F(AtlasLoadingTest, UnderCountedFramesTheSheetsComeTheSameFramesApartEveryRun)
{
    Loading::InitializeGlobals(Loading::AtlasLoad::NOW);
    support::runNewScene();
    testsupport::FrameDriver driver;
    auto arrivals = [&] {
        std::vector<int> frames;
        const std::size_t before = textures()->cachedKeys().size();
        Loading::RequestAdditionalAtlases();
        for (int frame = 1; !Loading::AreAdditionalAtlasesReady() && frame < 1000; ++frame)
        {
            const std::size_t atStart = textures()->cachedKeys().size();
            driver.step();
            const std::size_t added = textures()->cachedKeys().size() - atStart;
            EXPECT_LE(added, 1u) << "frame " << frame;
            if (added > 0)
                frames.push_back(frame);
        }
        EXPECT_TRUE(Loading::AreAdditionalAtlasesReady());
        EXPECT_EQ(frames.size(), textures()->cachedKeys().size() - before);
        // Counted from the first, as the scene's own first frame comes before the first run's.
        const int firstFrame = frames.empty() ? 0 : frames.front();
        for (int& frame : frames)
            frame -= firstFrame;
        return frames;
    };
    const std::vector<int> first = arrivals();
    EXPECT_GT(first.size(), 5u);
    // The second run decodes from files the system has cached: faster, on the same frames.
    Loading::ReleaseAdditionalAtlases();
    EXPECT_EQ(arrivals(), first);
}

// A village draws none of the boards' backgrounds: they are not decoded for it, and come back
// for the first board, or at once for a frame asked meanwhile.
TEST_F(AtlasLoadingTest, ForAVillageTheBoardsBackgroundsAreLeftOutUntilABoardComes)
{
    Loading::InitializeGlobals(Loading::AtlasLoad::NOW);
    Loading::RequestAdditionalAtlases(false);
    ASSERT_TRUE(stepUntil(Loading::AreAdditionalAtlasesReady));
    Loading::LoadAdditionalAtlases();
    EXPECT_TRUE(cached("Atlases/buildings.png"));
    EXPECT_TRUE(hasFrame("bushes.png"));
    EXPECT_FALSE(cached("Atlases/background.png"));

    Loading::RequestBoardAtlases();
    ASSERT_TRUE(stepUntil(Loading::AreBoardAtlasesReady));
    const engine::Texture2D* background = textures()->getTextureForKey(kResources + "Atlases/background.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getPixelFormat(), engine::Texture2D::PixelFormat::RGB565);

    // Back at the menu every game sheet goes, the backgrounds that came later included.
    Loading::ReleaseAdditionalAtlases();
    support::drainAutoreleasePool();
    EXPECT_FALSE(cached("Atlases/background.png"));
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSheetLoaded("Atlases/background.plist"));

    // Left out again, a background asked for still draws.
    Loading::RequestAdditionalAtlases(false);
    ASSERT_TRUE(stepUntil(Loading::AreAdditionalAtlasesReady));
    EXPECT_FALSE(cached("Atlases/background.png"));
    EXPECT_TRUE(hasFrame("farm_default_bg.png"));
    EXPECT_TRUE(cached("Atlases/background.png"));
}

TEST_F(AtlasLoadingTest, TheCloudsWaitForSheetsThatNeverComeOnlyUpToTheirBound)
{
    Loading::InitializeGlobals(Loading::AtlasLoad::NOW);
    support::runNewScene();
    bool built = false;
    auto* transition = TransitionDissolveClouds::create([&]() -> engine::Scene* {
        built = true;
        return engine::Scene::create();
    });
    ASSERT_NE(transition, nullptr);
    transition->WaitBeforeBuilding([] { return false; }, 0.5f);
    testsupport::FrameDriver driver;
    driver.advance(1.0f);
    engine::Director::getInstance()->replaceScene(transition);
    // Half a second of frames, and a few more, and no sooner than the bound.
    for (int frame = 0; frame < 20; ++frame)
        driver.step();
    EXPECT_FALSE(built);
    EXPECT_TRUE(stepUntil([&] { return built; }, 60, &driver));
}

// Sheets whose pictures are missing or are not pictures settle as failed, with a line each.
TEST_F(AtlasLoadingTest, ADamagedOrMissingSheetIsLoggedAndTheWaitEnds)
{
    Loading::InitializeGlobals(Loading::AtlasLoad::NOW);
    const std::string folder = _documents.path() + "/";
    const std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>frames</key><dict><key>broken_frame.png</key><dict>"
                              "<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
                              "<key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict></dict>"
                              "<key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n";
    for (const char* name : {"damaged", "missing", "truncated"})
        std::ofstream(folder + name + ".plist") << sheet;
    std::ofstream(folder + "damaged.png") << "this is no picture";
    {
        // A real header cut short after its first bytes.
        std::ifstream whole(kResources + "Atlases/tools.png", std::ios::binary);
        std::string bytes(200, '\0');
        whole.read(&bytes[0], 200);
        std::ofstream(folder + "truncated.png", std::ios::binary) << bytes;
    }

    testsupport::LogRecorder log;
    AtlasSet set({{folder + "damaged.plist"}, {folder + "missing.plist"}, {folder + "truncated.plist"},
                  {"Atlases/tools.plist"}});
    set.Request();
    ASSERT_TRUE(stepUntil([&] { return set.IsReady(); }));
    EXPECT_EQ(set.Failed(), (std::vector<std::string>{folder + "damaged.plist", folder + "missing.plist",
                                                      folder + "truncated.plist"}));
    EXPECT_FALSE(hasFrame("broken_frame.png"));
    // A sound sheet beside them still loads.
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSheetLoaded("Atlases/tools.plist"));
    EXPECT_GE(log.count("did not"), 3);
}

TEST_F(AtlasLoadingTest, TheGameScenesSheetsLeaveWithTheGameAndComeBackForTheNext)
{
    Loading::InitializeGlobals(Loading::AtlasLoad::NOW);
    Loading::LoadAdditionalAtlases();
    ASSERT_TRUE(cached("Atlases/puzzles.png"));
    ASSERT_TRUE(hasFrame("bushes.png"));
    Loading::ReleaseAdditionalAtlases();
    support::drainAutoreleasePool();
    EXPECT_FALSE(Loading::AreAdditionalAtlasesLoaded());
    for (const char* picture : {"Atlases/puzzles.png", "Atlases/buildings.png", "Atlases/background.png"})
    {
        SCOPED_TRACE(picture);
        EXPECT_FALSE(cached(picture));
    }
    EXPECT_FALSE(hasFrame("bushes.png"));
    // The menu's own stay.
    EXPECT_TRUE(hasFrame("achiev_bg_01.png"));

    Loading::RequestAdditionalAtlases();
    ASSERT_TRUE(stepUntil(Loading::AreAdditionalAtlasesReady));
    Loading::LoadAdditionalAtlases();
    EXPECT_TRUE(hasFrame("bushes.png"));
    EXPECT_TRUE(cached("Atlases/puzzles.png"));
}

// While a board runs, the pictures only the village draws are let go, animations that keep
// them included; a building's frame still asked for comes back at once, and the village's
// return decodes them behind the covered screen.
TEST_F(AtlasLoadingTest, ABoardLetsTheVillagesPicturesGoAndTheVillageWaitsForThemToComeBack)
{
    Loading::InitializeGlobals(Loading::AtlasLoad::NOW);
    Loading::LoadAdditionalAtlases();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/village_01.plist");
    const std::string bakery = kResources + "Animations/bld_bakery.sam";
    ASSERT_TRUE(SamAnim::LoadHandler(bakery).valid);
    ASSERT_TRUE(cached("Atlases/buildings.png"));
    ASSERT_TRUE(cached("Atlases/village_01.png"));

    testsupport::LogRecorder log;
    Loading::ReleaseVillageAtlases();
    // As the village's scene does when it goes.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("Atlases/village_01.plist");
    support::drainAutoreleasePool();
    EXPECT_FALSE(cached("Atlases/buildings.png"));
    EXPECT_FALSE(cached("Atlases/village_01.png"));
    EXPECT_EQ(SamAnim::GetMainDefCache().count(bakery), 0u);
    // What the boards draw stays.
    EXPECT_TRUE(cached("Atlases/puzzles.png"));
    EXPECT_TRUE(hasFrame("bushes.png"));
    EXPECT_FALSE(hasFrame("no_such_frame.png"));
    EXPECT_FALSE(cached("Atlases/buildings.png"));

    // A rare board popup that draws a building still gets it.
    EXPECT_TRUE(hasFrame("bld_bakery.png"));
    EXPECT_TRUE(cached("Atlases/buildings.png"));
    EXPECT_EQ(log.count("bld_bakery.png"), 1);
    Loading::ReleaseVillageAtlases();

    Loading::RequestVillageAtlases("Atlases/village_01.plist");
    // Nothing decodes on this thread: the pictures arrive with later frames.
    EXPECT_FALSE(Loading::AreVillageAtlasesReady());
    ASSERT_TRUE(stepUntil(Loading::AreVillageAtlasesReady));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSheetLoaded("Atlases/village_01.plist"));
    EXPECT_TRUE(cached("Atlases/buildings.png"));
    EXPECT_TRUE(cached("Atlases/village_01.png"));
    EXPECT_TRUE(SamAnim::LoadHandler(bakery).valid);
    EXPECT_EQ(log.count("is drawn while its sheet is let go"), 1);
}

// A board's build lets the village's pictures go three frames on, past its long build and first
// draw; a village asked for before then keeps them.
TEST_F(AtlasLoadingTest, TheBoardsBuildLetsTheVillagesPicturesGoThreeFramesOnUnlessAVillageComesFirst)
{
    Loading::InitializeGlobals(Loading::AtlasLoad::NOW);
    Loading::LoadAdditionalAtlases();
    ASSERT_TRUE(cached("Atlases/buildings.png"));

    Loading::ReleaseVillageAtlasesSoon();
    for (int frame = 1; frame <= 2; ++frame)
    {
        support::stepFrame();
        support::drainAutoreleasePool();
        EXPECT_TRUE(cached("Atlases/buildings.png")) << "frame " << frame;
    }
    support::stepFrame();
    support::drainAutoreleasePool();
    EXPECT_FALSE(cached("Atlases/buildings.png"));
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->isSheetLoaded("Atlases/buildings.plist"));

    // The village comes back before the next board's release is due: nothing goes.
    Loading::RequestVillageAtlases(std::string());
    ASSERT_TRUE(stepUntil(Loading::AreVillageAtlasesReady));
    Loading::ReleaseVillageAtlasesSoon();
    support::stepFrame();
    Loading::RequestVillageAtlases(std::string());
    for (int frame = 0; frame < 5; ++frame)
        support::stepFrame();
    support::drainAutoreleasePool();
    EXPECT_TRUE(cached("Atlases/buildings.png"));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSheetLoaded("Atlases/buildings.plist"));
}

// While a village runs, the boards' backgrounds are let go; one asked for meanwhile comes back
// at once, in the sheet's own sixteen bits; a board's entry decodes them behind the cover.
TEST_F(AtlasLoadingTest, AVillageLetsTheBoardsBackgroundsGoAndABoardWaitsForThemToComeBack)
{
    Loading::InitializeGlobals(Loading::AtlasLoad::NOW);
    Loading::LoadAdditionalAtlases();
    ASSERT_TRUE(cached("Atlases/background.png"));

    testsupport::LogRecorder log;
    Loading::ReleaseBoardAtlases();
    EXPECT_FALSE(cached("Atlases/background.png"));
    // What the village draws stays, the buildings' fallback does not answer for a background.
    EXPECT_TRUE(cached("Atlases/buildings.png"));
    EXPECT_TRUE(cached("Atlases/puzzles.png"));
    EXPECT_FALSE(hasFrame("no_such_frame.png"));
    EXPECT_FALSE(cached("Atlases/background.png"));

    EXPECT_TRUE(hasFrame("farm_default_bg.png"));
    engine::Texture2D* picture = textures()->getTextureForKey(kResources + "Atlases/background.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPixelFormat(), engine::Texture2D::PixelFormat::RGB565);
    EXPECT_EQ(log.count("farm_default_bg.png"), 1);

    // Both kinds let go at once: each frame brings back its own sheet only.
    Loading::ReleaseBoardAtlases();
    Loading::ReleaseVillageAtlases();
    support::drainAutoreleasePool();
    EXPECT_TRUE(hasFrame("bld_bakery.png"));
    EXPECT_FALSE(cached("Atlases/background.png"));
    EXPECT_TRUE(hasFrame("sea_puzzle_bg_01.png"));
    Loading::RequestVillageAtlases(std::string());
    ASSERT_TRUE(stepUntil(Loading::AreVillageAtlasesReady));
    Loading::ReleaseBoardAtlases();

    Loading::RequestBoardAtlases();
    // Nothing decodes on this thread: the picture arrives with later frames.
    EXPECT_FALSE(Loading::AreBoardAtlasesReady());
    EXPECT_EQ(log.count("is drawn while its sheet is let go"), 3);
    ASSERT_TRUE(stepUntil(Loading::AreBoardAtlasesReady));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSheetLoaded("Atlases/background.plist"));
    picture = textures()->getTextureForKey(kResources + "Atlases/background.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPixelFormat(), engine::Texture2D::PixelFormat::RGB565);
    EXPECT_EQ(log.count("is drawn while its sheet is let go"), 3);
}

} // namespace
