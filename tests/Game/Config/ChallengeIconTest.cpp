/*
 * Checks which icon a challenge creates for its type and target, by class, by sprite frame and by
 * a pixel actually drawn. The fixture opens a small view, fills one texture with a differently
 * coloured cell per frame name, and loads a few pieces, a resource and entities for the targets to
 * refer to. iconOf then sets type and target on a bare ChallengeDefinition and asks it for the
 * icon. The view has to exist before the texture is made, and the teardown releases things in the
 * opposite direction, with the view near the end.
 */
#include "PuzzleTableFixture.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "UI/EntityGraphicalRepresentation.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/Variant.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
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

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A cell of 4 pixels centred in a view of 16 covers pixels 6 to 9, so the sampled point at 8, 8
// lies inside the icon.
constexpr int kViewSize = 16;
constexpr int kCell = 4;

// Every frame an icon may be made of; each is a cell of its own colour in one texture.
const std::vector<std::string> kFrames = {
    "puzzle_group_0.png", "p1.png", "p2.png", "p3.png", "res.png", "menu_ico_market_01.png", "menu_ico_tools_01.png",
    "axe.png", "hut.png", "exp_bar_star.png", "menu_ico_buildings_01.png", "icon_farm.png", "icon_mine.png",
    "icon_sea.png", "gui_influence.png", "portal_gui.png", "icon_settlement.png", "booster_gui.png", "icon_port.png",
    "sea_puzzle_pirate_01.png"};

testsupport::Pixel cellColour(std::size_t index)
{
    // The index sets all three channels. Index 2 (p2.png) gives 42, 226, 60. Neighbours are 11
    // apart in red, well beyond the tolerance of 2 used when comparing. Red reaches 229 at index
    // 19, the last frame; from index 22 on it would pass 255 and wrap.
    const auto i = static_cast<unsigned char>(index);
    return {static_cast<unsigned char>(20 + 11 * i), static_cast<unsigned char>(240 - 7 * i),
            static_cast<unsigned char>(i % 2 == 0 ? 60 : 180), 255};
}

std::string entityRow(int id, int type, const std::string& graphic)
{
    // The graphic is given without an extension; the sprite cases below expect the frame of that
    // name with .png added.
    return std::to_string(id) + ",0," + std::to_string(type) + ",name," + graphic +
           ",1,0,5,10,-1,-1,-1,-1,60,-1,-1,-1,0,0,0,1,0,0,-1";
}

class ChallengeIconTest : public PuzzleTableTest
{
protected:
    void SetUp() override
    {
        PuzzleTableTest::SetUp();
        // GL state remembered from an earlier test would not match the new view's context, so it
        // is forgotten before anything is drawn.
        engine::GL::invalidateStateCache();
        mpView = support::openDirectorView(kViewSize, kViewSize);
        ASSERT_NE(mpView, nullptr);
        // Needs the view opened above, since it creates a texture through the Director.
        addColouredFrames();
        // Piece 3 is the one discovered from piece 1, in the same group.
        load({puzzleRow(1, 100, {{5, "p1.png"}}), puzzleRow(2, 100, {{5, "p2.png"}}),
              puzzleRow(3, 100, {{5, "p3.png"}, {23, "1"}}), puzzleRow(4, 101, {{5, "p1.png"}})},
             {{"Config/resource_def.csv", "h\r\n7,1,res,res.png,x,y,0,0,1,1,0,10,1.5,0.5,0\r\n"},
              {"Config/entities.csv", "h\r\n" + entityRow(30, 1, "hut") + "\r\n" + entityRow(31, 3, "axe") + "\r\n" +
                                          entityRow(118, 1, "paint") + "\r\n"}});
    }
    void TearDown() override
    {
        // Icons are not released by the tests, so the pool is emptied first, while the caches and
        // the GL context they may depend on still exist.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        // Forgotten once more at the end, so that the next fixture does not start from the state
        // of a context that is going away.
        engine::GL::invalidateStateCache();
        // Null when SetUp stopped before a view was opened, because TearDown runs even after a
        // failed SetUp.
        if (mpView != nullptr)
            mpView->release();
        PuzzleTableTest::TearDown();
    }

    void addColouredFrames()
    {
        // Twenty frames of 4 pixels make a strip 80 wide and 4 high, with four bytes per pixel.
        const int width = kCell * static_cast<int>(kFrames.size());
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width * kCell * 4));
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < width; ++x)
            {
                // The colour depends on x alone: x 8 to 11 is cell 2, on all four rows. A vertical
                // flip therefore cannot change the result.
                const testsupport::Pixel colour = cellColour(static_cast<std::size_t>(x / kCell));
                unsigned char* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
                p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = 255;
            }
        auto* image = new engine::Image();
        ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), width, kCell, 8, false));
        engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(image, "icons");
        // Gives back the reference that new created; from here on the code works with the texture.
        image->release();
        // Nearest-pixel sampling keeps the colour of a neighbouring cell from bleeding into an
        // icon.
        texture->setAliasTexParameters();
        engine::VariantMap frames;
        // Frame i starts at x = 4 * i, the same layout the pixel loop used. Original and cut size
        // are equal, so no frame is trimmed or offset.
        for (std::size_t i = 0; i < kFrames.size(); ++i)
            frames[kFrames[i]] = engine::VariantMap{{"x", static_cast<int>(i) * kCell}, {"y", 0}, {"width", kCell},
                                                    {"height", kCell}, {"originalWidth", kCell}, {"originalHeight", kCell}};
        const engine::VariantMap sheet{{"frames", frames}, {"metadata", engine::VariantMap{{"format", 0}}}};
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture));
    }

    static engine::Node* iconOf(int type, int target)
    {
        // The definition is gone when this returns, so the tests look at an icon that has outlived
        // the challenge it came from.
        ChallengeDefinition challenge;
        challenge.miType = type;
        challenge.miTargetId = target;
        return challenge.CreateIcon();
    }

    engine::ENEAGLView* mpView = nullptr; // retained
};

} // namespace

TEST_F(ChallengeIconTest, EachTypeDrawsItsFrame)
{
    struct Case { int type, target; const char* frame; };
    // A target of -1 stands for no particular one: types 9 and 12 then draw the general tools
    // frame, and with an entity id that entity's own frame. Type 4 looks for the piece discovered
    // from its target, so target 1 draws p3.png, while types 0 and 18 draw the target piece
    // itself.
    const Case cases[] = {
        {0, 2, "p2.png"}, {1, -1, "puzzle_group_0.png"}, {2, 1, "p1.png"},
        {4, 1, "p3.png"},
        {5, 7, "res.png"}, {6, -1, "menu_ico_market_01.png"}, {7, 7, "res.png"}, {8, -1, "menu_ico_market_01.png"},
        {24, 7, "res.png"},
        {9, -1, "menu_ico_tools_01.png"}, {9, 31, "axe.png"}, {12, -1, "menu_ico_tools_01.png"}, {12, 30, "hut.png"},
        {10, 31, "axe.png"}, {14, 30, "hut.png"},
        {11, 5, "exp_bar_star.png"}, {16, -1, "exp_bar_star.png"},
        {13, -1, "menu_ico_buildings_01.png"},
        {17, 1, "icon_farm.png"}, {17, 2, "icon_mine.png"}, {17, 3, "icon_sea.png"},
        {18, 3, "p3.png"},
        {19, 0, "gui_influence.png"}, {20, -1, "portal_gui.png"}, {21, 0, "icon_settlement.png"},
        {22, 0, "booster_gui.png"}, {23, 0, "icon_port.png"}, {25, 0, "sea_puzzle_pirate_01.png"},
    };
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " target " << c.target);
        // A cast of null stays null, so the next check catches a missing icon as well as one of
        // another class.
        auto* sprite = dynamic_cast<engine::Sprite*>(iconOf(c.type, c.target));
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isFrameDisplayed(cache->getSpriteFrameByName(c.frame))) << c.frame;

        sprite->setPosition(kViewSize / 2.0f, kViewSize / 2.0f);
        support::drawIntoView(mpView, sprite);
        // The position in kFrames is also the cell number, so a frame named in a new case must be
        // listed there for its colour to be defined.
        const std::size_t index = static_cast<std::size_t>(std::find(kFrames.begin(), kFrames.end(), c.frame) - kFrames.begin());
        const testsupport::Pixel centre = support::viewPixel(mpView, kViewSize / 2, kViewSize / 2);
        EXPECT_TRUE(centre.near(cellColour(index), 2)) << centre;
    }
}

TEST_F(ChallengeIconTest, BuildingsAndPaintShowTheEntityGraphics)
{
    // The first element spells out the pair type, and the braces after it take that type over.
    for (const auto& c : {std::pair<int, int>{13, 30}, {15, -1}, {15, 30}})
    {
        SCOPED_TRACE(testing::Message() << "type " << c.first << " target " << c.second);
        auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(iconOf(c.first, c.second));
        ASSERT_NE(graphics, nullptr);
        // Type 15 shows entity 118 whatever its target is, -1 and 30 alike; type 13 shows the
        // entity it targets.
        EXPECT_EQ(graphics->GetEntity(), Config::GetInstance()->GetEntityDefinition(c.first == 15 ? 118 : 30));
        EXPECT_FALSE(graphics->AreAnimationsRunning());
    }
}

TEST_F(ChallengeIconTest, NoIconWithoutSomethingToShow)
{
    struct Case { int type, target; };
    // Type 13 appears here with 99 because an unknown entity gives no icon, although -1 draws the
    // general buildings frame. Type 10 has no such general frame, so -1 gives null too. Callers
    // have to expect null.
    const Case cases[] = {
        {26, 1}, {3, 1}, {-1, 1}, {27, 1}, // types without an icon
        {0, 99}, {18, -1}, // no such piece
        {4, 2}, {4, 99}, // nothing is discovered from piece 2
        {5, 99}, {10, 99}, {10, -1}, {13, 99}, // no such resource or entity
        {17, 0}, {17, 4}, // not a board mode
    };
    for (const Case& c : cases)
        EXPECT_EQ(iconOf(c.type, c.target), nullptr) << "type " << c.type << " target " << c.target;
}
