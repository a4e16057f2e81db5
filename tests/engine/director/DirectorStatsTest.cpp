/*
 * Checks the on-screen statistics labels, from the embedded font image through their placement and
 * text to the pixels they leave in a drawn frame. The fixture opens a small view and runs an empty
 * scene, so anything lit in the corner comes from the labels. Their text is read through a struct
 * derived from Director, as the Director keeps them to itself.
 */
#include "director/Director.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/DirectorStatsImage.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "text/LabelAtlas.h"
#include "textures/Image.h"
#include "textures/TextureCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace engine;

namespace {

// The labels are the Director's own; tests read them this way.
struct StatsLabels : Director
{
    // Naming the member through the derived struct passes the access check, and the resulting
    // pointer to a Director member works on the plain instance; no StatsLabels object is ever
    // made.
    static LabelAtlas* rate() { return Director::getInstance()->*(&StatsLabels::_rateLabel); }
    static LabelAtlas* batches() { return Director::getInstance()->*(&StatsLabels::_batchesLabel); }
    static LabelAtlas* vertices()
    {
        return Director::getInstance()->*(&StatsLabels::_verticesLabel);
    }
};

constexpr int SIZE = 64;

} // namespace

class DirectorStatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _view = support::openDirectorView(SIZE, SIZE);
        ASSERT_NE(_view, nullptr);
        Director::getInstance()->runWithScene(Scene::create());
        // Two frames, because the first after runWithScene has no delta time and only the second
        // enters the scene.
        _driver.step(2);
    }

    void TearDown() override
    {
        // Autoreleased objects go first, while the Director still exists, and the view goes last.
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        if (Director* director = Director::getInstance())
            director->purgeDirector();
        safeRelease(_view);
    }

    // Pixels of the bottom-left corner, where the labels sit, that are not black.
    int litCornerPixels() const
    {
        const std::vector<std::uint8_t> pixels = _view->readFramePixels();
        int lit = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < SIZE; ++x)
            {
                // Four bytes per pixel, rows of SIZE pixels: x = 2 in row 1 starts at byte (64 +
                // 2) * 4 = 264. Alpha is left out of the test, and pixels beyond a short or empty
                // read count as dark.
                const std::size_t at = static_cast<std::size_t>((y * SIZE + x) * 4);
                if (at + 2 < pixels.size() && (pixels[at] | pixels[at + 1] | pixels[at + 2]) != 0)
                    ++lit;
            }
        return lit;
    }

    ENEAGLView* _view = nullptr; // retained
    testsupport::FrameDriver _driver;
};

TEST_F(DirectorStatsTest, StoredImageHoldsTheCellsFromTheFullStopOnward)
{
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageData(getStatsImageData(), getStatsImageLength()));
    EXPECT_EQ(image->getHeight() % 32, 0);
    // 83 cells of 12 pixels make at least 996 pixels.
    EXPECT_GE(image->getWidth(), 12 * 83) << "'.' to the end of ASCII";
    EXPECT_EQ(image->getWidth() % 12, 0);
    image->release();
}

TEST_F(DirectorStatsTest, LabelsAreBuiltWithTheViewAndPlacedInTheCorner)
{
    ASSERT_NE(StatsLabels::rate(), nullptr);
    EXPECT_EQ(StatsLabels::rate()->getString(), "00.0");
    EXPECT_EQ(StatsLabels::batches()->getString(), "000");
    EXPECT_EQ(StatsLabels::vertices()->getString(), "00000");
    EXPECT_EQ(StatsLabels::rate()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(StatsLabels::batches()->getPosition(), Vec2(0, 22));
    EXPECT_EQ(StatsLabels::vertices()->getPosition(), Vec2(0, 44));
    EXPECT_NE(Director::getInstance()->getTextureCache()->getTextureForKey("/en_fps_images"),
              nullptr);

    // Building them again replaces them. Held here, the old label's address cannot be reused.
    LabelAtlas* before = StatsLabels::rate();
    before->retain();
    Director::getInstance()->createStatsLabel();
    EXPECT_NE(StatsLabels::rate(), nullptr);
    EXPECT_NE(StatsLabels::rate(), before);
    before->release();
}

TEST_F(DirectorStatsTest, CountsArePaddedToSixPlaces)
{
    Director* director = Director::getInstance();
    director->setDisplayStats(true);
    Renderer* renderer = director->getRenderer();
    // The exact figures expected below hold only if the counts start from zero, so a render comes
    // before the additions.
    renderer->render();
    renderer->addDrawnBatches(12);
    renderer->addDrawnVertices(123456);
    director->showStats();
    // Twelve is padded to six places with four spaces, while 123456 fills the field.
    EXPECT_EQ(StatsLabels::batches()->getString(), "GL calls:    12");
    EXPECT_EQ(StatsLabels::vertices()->getString(), "GL verts:123456");
    renderer->render();
}

TEST_F(DirectorStatsTest, LabelsShowOnlyAfterTheyAreSwitchedOn)
{
    _driver.step(2);
    EXPECT_EQ(litCornerPixels(), 0);
    Director::getInstance()->setDisplayStats(true);
    // Twelve frames of 1/60 s make 0.2 s.
    _driver.step(12); // more than 0.1 s: the rate figure is written too
    EXPECT_GT(litCornerPixels(), 20);
    EXPECT_NE(StatsLabels::rate()->getString(), "00.0");
    EXPECT_NE(StatsLabels::rate()->getString().find(" / "), std::string::npos);
}
