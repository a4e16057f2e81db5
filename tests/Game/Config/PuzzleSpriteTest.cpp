/*
 * Checks which sprite a puzzle definition creates for different flags and profile states, and how
 * a layered sprite is built and painted. The fixture adds a small view and a sheet of plain white
 * frames to the table fixture's bundle, so sprites come from the engine's own director and caches.
 * A test loads puzzle rows, takes a definition from the config, calls CreateSprite and compares
 * the result with a named frame, its children or pixels read back from the view. The caches are
 * singletons that outlive a test, so the order of tear-down matters.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Progress/Profile.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/Variant.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include "support/DirectorView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kViewSize = 32;

class PuzzleSpriteTest : public PuzzleTableTest
{
protected:
    void SetUp() override
    {
        PuzzleTableTest::SetUp();
        // Cached GL state may still describe an earlier test's context and would let needed binds
        // be skipped, so it is dropped before the view opens.
        engine::GL::invalidateStateCache();
        mpView = support::openDirectorView(kViewSize, kViewSize);
        ASSERT_NE(mpView, nullptr);
        mBundle.write("error_texture.png", testsupport::readFile(std::string(KV2_SOURCE_DIR) + "/Resources/error_texture.png"));
        // No side repeats, which lets shows() tell the frames apart, and none may exceed the 8
        // pixel side of the texture.
        addWhiteFrames({{"bushes.png", 3}, {"a_2.png", 4}, {"a_2_small.png", 5}, {"a.b.png", 6}, {"a_small.png", 7},
                        {"layer.png", 8}, {"gui_almanac_questionmark.png", 2}});
    }
    void TearDown() override
    {
        // Sprites waiting in the autorelease pool still hold frames, programs and textures, so
        // they go before the caches and the director.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::GL::invalidateStateCache();
        // The view is null when SetUp stopped at its assertion; TearDown runs even then.
        if (mpView != nullptr)
            mpView->release();
        PuzzleTableTest::TearDown();
    }

    // Square frames of an opaque white texture; each name gets its own side so a sprite shows
    // which frame it was made from.
    void addWhiteFrames(const std::vector<std::pair<std::string, int>>& frames)
    {
        const int side = 8;
        // Four bytes a pixel make 8 * 8 * 4 = 256 bytes. White multiplied by a tint gives the tint
        // itself, so painted pixels can be compared with plain colours.
        std::vector<unsigned char> pixels(side * side * 4, 255);
        auto* image = new engine::Image();
        ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), side, side, 8, false));
        engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(image, "white");
        image->release();
        engine::VariantMap frameMap;
        for (const auto& frame : frames)
        {
            frameMap[frame.first] = engine::VariantMap{{"x", 0}, {"y", 0}, {"width", frame.second}, {"height", frame.second},
                                                       {"originalWidth", frame.second}, {"originalHeight", frame.second}};
        }
        const engine::VariantMap sheet{{"frames", frameMap}, {"metadata", engine::VariantMap{{"format", 0}}}};
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture));
    }

    static bool shows(const engine::Sprite* sprite, const std::string& frame)
    {
        return sprite != nullptr && sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }

    engine::ENEAGLView* mpView = nullptr; // retained
};

} // namespace

TEST_F(PuzzleSpriteTest, SpriteFramesFollowTheFlags)
{
    // Both rows name the same picture, so differences between their sprites come from columns 6,
    // 25 and 29.
    Config* config = load({puzzleRow(2, 101, {{5, "a.b.png"}, {6, "1"}, {25, "1"}, {29, "1"}}),
                           puzzleRow(3, 101, {{5, "a.b.png"}})});
    const PuzzleDefinition* alternative = config->GetPuzzleDefinition(2);
    const PuzzleDefinition* plain = config->GetPuzzleDefinition(3);
    Profile::Create();
    Profile* profile = Profile::GetInstance();

    EXPECT_TRUE(shows(alternative->CreateSprite(false, true, false, false), "bushes.png"));
    EXPECT_TRUE(shows(alternative->CreateSprite(false, false, true, false), "a_2_small.png"));
    // The suffix follows the part before the first dot: "a.b.png" becomes a_small.png, not
    // a.b_small.png.
    EXPECT_TRUE(shows(plain->CreateSprite(false, true, true, false), "a_small.png"));
    EXPECT_TRUE(shows(plain->CreateSprite(false, false, false, true), "a.b.png")); // no description: plain

    // Unlocked and waiting for research: the question mark sits in the middle.
    profile->UnlockedPuzzles.insert(2);
    engine::Sprite* marked = alternative->CreateSprite(true, true, false, false);
    ASSERT_TRUE(shows(marked, "a_2.png"));
    ASSERT_EQ(marked->getChildren().size(), 1u);
    const engine::Node* mark = marked->getChildren().at(0);
    // Half of the 4 pixel side of a_2.png.
    EXPECT_FLOAT_EQ(mark->getPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(mark->getAnchorPoint().x, 0.5f);
    profile->ResearchedPuzzles[2] = 2;
    EXPECT_TRUE(alternative->CreateSprite(true, true, false, false)->getChildren().empty());
}

TEST_F(PuzzleSpriteTest, LayeredSpriteTintsAndPaintsItsKeyedLayers)
{
    // The three layers stand side by side, 8 pixels apart, and the last is stretched to the full
    // height of 16.
    const char* xml = R"(<object name="wild" width="24" height="16"><items>
        <item image="layer.png" x="0" y="0" scaleX="1" scaleY="1" depth="1" r="0" g="255" b="0" a="255" puzzleGroupId="-1"/>
        <item image="layer.png" x="8" y="0" scaleX="1" scaleY="1" depth="3" r="0" g="0" b="255" a="255" puzzleGroupId="-1"/>
        <item image="layer.png" x="16" y="0" scaleX="1" scaleY="2" depth="0" r="200" g="10" b="10" a="255" puzzleGroupId="-1"/>
        </items></object>)";
    Config* config = load({puzzleRow(269, 269, {{5, "wild.png"}, {42, "1"}, {43, "255;128;0"}})}, {{"Puzzles_xml/wild.xml", xml}});
    const PuzzleDefinition* wild = config->GetPuzzleDefinition(269);
    engine::Sprite* sprite = wild->CreateSprite(false, false, false, true);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 24);
    ASSERT_EQ(sprite->getChildren().size(), 3u);
    std::vector<std::pair<int, int>> tagsAndZ;
    for (const engine::Node* layer : sprite->getChildren())
        tagsAndZ.emplace_back(layer->getTag(), layer->getLocalZOrder());
    // The z order is the item's depth plus 10: depths 1, 3 and 0 give 11, 13 and 10. The pure
    // green item alone gets tag 717, and it is the one painted with column 43's colour below.
    EXPECT_EQ(tagsAndZ, (std::vector<std::pair<int, int>>{{717, 11}, {0, 13}, {0, 10}}));

    // With a size of 24 by 16, the middle at (12, 8) puts the lower left corner at the view's
    // origin, so item coordinates equal view coordinates.
    sprite->setPosition(12, 8); // its anchor is the middle
    support::drawIntoView(mpView, sprite);
    EXPECT_TRUE(support::viewPixel(mpView, 4, 4).near({255, 128, 0, 255}, 2)) << support::viewPixel(mpView, 4, 4);
    EXPECT_TRUE(support::viewPixel(mpView, 12, 4).near({0, 0, 255, 255}, 2)) << support::viewPixel(mpView, 12, 4);
    // The layer is 8 high before scaling, so a hit at y = 12 also proves scaleY. It comes out
    // white although its item says 200, 10, 10.
    EXPECT_TRUE(support::viewPixel(mpView, 20, 12).near({255, 255, 255, 255}, 2)) << support::viewPixel(mpView, 20, 12);
    // x = 28 lies beyond the sprite's width of 24 and shows the background.
    EXPECT_TRUE(support::viewPixel(mpView, 28, 4).near({0, 0, 0, 255}, 2)) << support::viewPixel(mpView, 28, 4);
}
