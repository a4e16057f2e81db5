/*
 * Tests the kingdom's shareable picture by taking it and reading the written file back from the
 * writable path. One test checks that the scene is put back as it was, one measures coloured
 * strips in the picture's pixels to see how scrolling shifts the map, and one blocks the file to
 * see the failure reported. The first and last go through PrepareSceneScreenshot; the middle one
 * calls DecorateSceneScreenshot directly, to choose the map position and the followers itself.
 */
#include "KingdomStage.h"

#include "Kingdom/DecorateSceneScreenshot.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "UI/KVScene.h"
#include "UI/KingdomLabel.h"
#include "UI/TopBar.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "scene/LayerColor.h"
#include "textures/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Must equal the name PrepareSceneScreenshot returns, since the tests both compare against it and
// look for the file under it.
const char* const kFile = "kingdomSceneScreenshot.jpg";

std::string written(const std::string& name)
{
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

// The picture's colour at (x, y), y from the top, as the file holds it.
testsupport::Pixel pixelOf(engine::Image& image, int x, int y)
{
    const int channels = image.hasAlpha() ? 4 : 3;
    // Rows follow each other without padding. In a 1137-wide picture without alpha, pixel (500,
    // 384) starts at byte (384 * 1137 + 500) * 3 = 1311324.
    const unsigned char* at = image.getData() + (static_cast<std::size_t>(y) * image.getWidth() + x) * channels;
    return {at[0], at[1], at[2], 255};
}

// Limits instead of an exact match let a slightly altered shade pass: (230, 40, 40) counts as red,
// (190, 0, 0) does not.
bool reddish(const testsupport::Pixel& p)
{
    return p.r > 200 && p.g < 60 && p.b < 60;
}

bool bluish(const testsupport::Pixel& p)
{
    return p.b > 200 && p.r < 60 && p.g < 60;
}

// The strip is 20 wide and reaches from y 334 to 434, so it crosses the middle row, 384, of a
// 768-high picture.
engine::LayerColor* strip(const engine::Color4B& colour, float x)
{
    engine::LayerColor* layer = engine::LayerColor::create(colour, 20, 100);
    layer->setPosition(engine::Vec2(x, 334));
    return layer;
}

} // namespace

class KingdomSceneScreenshotTest : public KingdomStage
{
};

TEST_F(KingdomSceneScreenshotTest, ThePictureIsWrittenWithTheInterfaceHiddenAndEverythingPutBack)
{
    KingdomScene* scene = enterKingdom();
    ASSERT_NE(scene, nullptr);
    LandLayer* land = layer();
    ASSERT_NE(land, nullptr);
    KingdomLabel* label = land->mpKingdomLabel;
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isVisible());
    TopBar* top = scene->GetTopBar();
    ASSERT_NE(top, nullptr);
    top->setVisible(false); // already hidden: it stays hidden

    // With any older picture gone, the load further down can only succeed on a file written by
    // this call.
    std::remove(written(kFile).c_str());
    const std::size_t children = scene->getChildrenCount();
    const engine::Vec2 position = scene->getPosition();
    const engine::Vec2 anchor = scene->getAnchorPoint();

    EXPECT_EQ(scene->PrepareSceneScreenshot(), kFile) << "the bare name, without the documents path";

    EXPECT_TRUE(label->isVisible());
    // The bar was hidden before the call, so a restore that simply showed every part of the
    // interface would fail here.
    EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(scene->getChildrenCount(), children) << "crest, glow, star, banner and ribbon are gone";
    EXPECT_EQ(scene->getPosition(), position);
    EXPECT_EQ(scene->getAnchorPoint(), anchor);
    engine::Image picture;
    ASSERT_TRUE(picture.initWithImageFile(written(kFile)));
    EXPECT_EQ(picture.getWidth(), 1137);
    EXPECT_EQ(picture.getHeight(), 768);
    EXPECT_FALSE(picture.hasAlpha());
}

TEST_F(KingdomSceneScreenshotTest, TheMapMeetsThePictureEdgeAndFollowersKeepTheirPlace)
{
    KingdomScene* scene = enterKingdom();
    ASSERT_NE(scene, nullptr);
    // A red strip on the scene's left edge, a blue follower at x 500 of the 1024-point scene,
    // which the picture centres at 56.5 when nothing shifts it.
    engine::LayerColor* edge = strip(engine::Color4B(255, 0, 0, 255), 0);
    engine::LayerColor* follower = strip(engine::Color4B(0, 0, 255, 255), 500);
    scene->addChild(edge, 1000);
    scene->addChild(follower, 1000);
    // The first red and blue columns of the picture's middle row.
    const auto firstColumns = [](engine::Image& picture) {
        // -1 stands for a colour not found. The checks below for a negative value keep the first
        // matching column and ignore the rest of the strip.
        std::pair<int, int> found{-1, -1};
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const testsupport::Pixel p = pixelOf(picture, x, 384);
            if (found.first < 0 && reddish(p))
                found.first = x;
            if (found.second < 0 && bluish(p))
                found.second = x;
        }
        return found;
    };
    std::vector<std::pair<int, int>> columns;
    // Both rounds use the same scene and strips, so the second is comparable only because the
    // follower is put back after the first.
    for (const float mapX : {0.0f, -100.0f})
    {
        SCOPED_TRACE(mapX);
        std::vector<engine::Node*> hidden;
        std::vector<engine::Node*> overlays;
        engine::Size size;
        // An ASSERT leaves the whole test on failure, so past the loop columns is sure to hold
        // both entries.
        ASSERT_TRUE(DecorateSceneScreenshot("shifted.png", size, scene, hidden, overlays, {follower}, nullptr,
                                            engine::Size(1137, 768), engine::Vec2(mapX, 0)));
        EXPECT_EQ(size, engine::Size(1137, 768));
        EXPECT_EQ(overlays.size(), 3u) << "crest, glow and level star";
        EXPECT_EQ(follower->getPositionX(), 500.0f) << "put back after the capture";
        engine::Image picture;
        ASSERT_TRUE(picture.initWithImageFile(written("shifted.png")));
        columns.push_back(firstColumns(picture));
    }
    EXPECT_EQ(columns[0].first, 0) << "the map at the screen's edge meets the picture's edge";
    EXPECT_GT(columns[1].first, 50) << "scrolled 100 points, the scene moves right with it";
    // Also rules out -1: without this line, a follower missing from both pictures would compare as
    // equal below.
    EXPECT_GT(columns[0].second, 450);
    // Compares the two rounds with each other, so the test does not depend on the exact column.
    EXPECT_EQ(columns[1].second, columns[0].second) << "the follower keeps its place in the picture";
}

TEST_F(KingdomSceneScreenshotTest, AnUnwritableDocumentsFolderReportsNoPictureAndShowsEverythingAgain)
{
    KingdomScene* scene = enterKingdom();
    ASSERT_NE(scene, nullptr);
    KingdomLabel* label = layer()->mpKingdomLabel;
    // mkdir fails if the name is already taken, so a picture left by an earlier test has to go
    // first.
    std::remove(written(kFile).c_str());
    // A folder of the picture's name takes its place: nothing can be written there.
    ASSERT_EQ(::mkdir(written(kFile).c_str(), 0755), 0);
    // EXPECT and not ASSERT from here on, so that a failure still reaches the rmdir at the end. A
    // folder left behind would block the picture in other tests that use this name.
    EXPECT_EQ(scene->PrepareSceneScreenshot(), "") << "no name of a picture that is not there";
    EXPECT_GE(logCount("could not be written"), 1);
    EXPECT_TRUE(label->isVisible());
    ::rmdir(written(kFile).c_str());
}
