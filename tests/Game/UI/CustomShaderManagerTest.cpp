/*
 * Checks that four shader programs are registered under fixed keys and that they draw as intended,
 * by reading back pixels of a small test sprite. CustomShaderManager creates the programs and puts
 * them in GLProgramCache, from where shapeWith fetches them by key. Create has to come before
 * shapeWith and may not be called twice without a Destroy between. The last test swaps the
 * resource folder to see what happens when a program's file is absent.
 */
#include "UI/CustomShaderManager.h"

#include "UIStage.h"

#include "platform/FileUtilsApple.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "scene/Sprite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using engine::GLProgram;
using engine::GLProgramCache;
using engine::Sprite;
using engine::Vec2;
using testsupport::Pixel;

namespace {

// The order matters: the tests compare this list with GetPrograms index by index, the two shape
// programs first and the overlay ones after them.
const char* const kKeys[] = {"ShapeShader_MVP", "ShapeShader", "OverlayShader", "OverlayPuzzleShader"};
const Pixel kBlack{0, 0, 0, 255};

class CustomShaderManagerTest : public UIStage
{
protected:
    void TearDown() override
    {
        // Some tests have destroyed the manager already or never drawn with it; a second Destroy
        // does nothing, so it can be called after every test.
        CustomShaderManager::Destroy();
        UIStage::TearDown();
    }

    // "shape.png" (16 x 16: green on its left half, clear on its right) drawn with its lower-left
    // corner at `origin` through the program of `key`.
    Sprite* shapeWith(const std::string& key, const Vec2& origin)
    {
        Sprite* sprite = Sprite::createWithSpriteFrameName("shape.png");
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(origin);
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(key);
        EXPECT_NE(program, nullptr) << key;
        // Each sprite gets a state of its own, so a uniform set on one does not reach another that
        // uses the same program.
        sprite->setGLProgramState(engine::GLProgramState::create(program));
        return sprite;
    }

    static bool logContains(const std::string& text)
    {
        const auto& lines = logged();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

TEST_F(CustomShaderManagerTest, CreateRegistersTheFourProgramsOnce)
{
    CustomShaderManager::Destroy(); // without an instance: nothing
    EXPECT_EQ(CustomShaderManager::GetInstance(), nullptr);

    CustomShaderManager::Create();
    const CustomShaderManager* manager = CustomShaderManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    const std::vector<GLProgram*>& programs = manager->GetPrograms();
    ASSERT_EQ(programs.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(kKeys[i]);
        EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram(kKeys[i]), programs[i]);
        EXPECT_NE(programs[i]->getProgram(), 0u);
    }
    // Indices 2 and 3 are the overlay programs; the drawing test sets this uniform on both.
    for (std::size_t i : {2u, 3u})
        EXPECT_NE(programs[i]->getUniform("u_overlayColor"), nullptr) << kKeys[i];

    // The second Create ends the process. The death test runs it in a child process, so this one
    // keeps its instance.
    EXPECT_DEATH(CustomShaderManager::Create(), "mpInstance == nullptr");
}

TEST_F(CustomShaderManagerTest, ShapeProgramsFillTheTexturesShapeWithTheNodesColour)
{
    CustomShaderManager::Create();
    // The programs outlive the manager: the cache holds them.
    CustomShaderManager::Destroy();
    EXPECT_EQ(CustomShaderManager::GetInstance(), nullptr);

    Sprite* shape = shapeWith("ShapeShader", Vec2(40, 40));
    shape->setColor(engine::Color3B(255, 0, 0));
    draw(shape);
    // The sprite covers 40 to 56 both ways and its filled half ends at x = 48. The points at x =
    // 42 and 47 are therefore inside the shape, and x = 52 is in the clear half.
    EXPECT_EQ(pixel(42, 48), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(47, 41), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(52, 48), kBlack); // the clear half stays clear

    // The full matrix gives the same on a node without a transform of its own.
    Sprite* untransformed = shapeWith("ShapeShader_MVP", Vec2::ZERO);
    untransformed->setColor(engine::Color3B(255, 0, 0));
    draw(untransformed);
    // The sprite now starts at 0, so x = 3 falls in the filled half and x = 12 in the clear one.
    EXPECT_EQ(pixel(3, 8), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(12, 8), kBlack);
}

TEST_F(CustomShaderManagerTest, OverlayProgramsMixTheTextureTowardTheOverlayColour)
{
    CustomShaderManager::Create();
    struct Case
    {
        float r, g, b, strength;
        Pixel expected;
    };
    // The mix is linear in the strength: green toward red at 0.5 gives 127.5 in both channels. The
    // comparison allows a difference of 2, so either rounding passes.
    const Case cases[] = {
        {1, 0, 0, 0, {0, 255, 0, 255}},     // no strength: the texture as it is
        {0, 0, 1, 1, {0, 0, 255, 255}},     // full strength: the overlay colour
        {1, 0, 0, 0.5f, {128, 128, 0, 255}} // half way
    };
    for (const char* key : {"OverlayShader", "OverlayPuzzleShader"})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(key) + " strength " + std::to_string(c.strength));
            Sprite* sprite = shapeWith(key, Vec2(40, 40));
            sprite->getGLProgramState()->setUniformVec4("u_overlayColor", c.r, c.g, c.b, c.strength);
            draw(sprite);
            EXPECT_TRUE(pixel(44, 48).near(c.expected, 2)) << pixel(44, 48);
            // The overlay follows the texture's shape: even at full strength the clear half is not
            // coloured.
            EXPECT_EQ(pixel(52, 48), kBlack);
        }
}

TEST_F(CustomShaderManagerTest, AnOverlayProgramWithoutItsFileIsNotRegistered)
{
    testsupport::TempDir bundle;
    // The first overlay program gets both its files, the puzzle one only its .vert file.
    for (const char* name : {"overlay.vert", "overlay.frag", "overlay_puzzle.vert"})
    {
        std::ifstream in(std::string(KV2_SOURCE_DIR "/Resources/") + name);
        bundle.write(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // The folder has to be switched before Create, which loads the shader files.
    engine::FileUtilsApple::getInstance()->setBundlePath(bundle.path());

    CustomShaderManager::Create();
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("OverlayPuzzleShader"), nullptr);
    EXPECT_TRUE(logContains("'OverlayPuzzleShader' is not registered"));
    const std::vector<GLProgram*>& programs = CustomShaderManager::GetInstance()->GetPrograms();
    // The other three still register, the shape programs too, although this folder holds no files
    // for them. The absent program is the last in kKeys, so the first three indices still match.
    ASSERT_EQ(programs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram(kKeys[i]), programs[i]) << kKeys[i];
}

} // namespace
