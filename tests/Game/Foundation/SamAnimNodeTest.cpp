/*
 * Tests SamAnimNode from creation to pixels: sections and their ends, key colours, transform
 * callbacks, sprite replacement and batching. SetUp puts a white and a blue sprite frame into the
 * cache, and the tests write animation files that refer to them by name. A node draws nothing
 * until PlaySection has chosen a section; after that, either the test or a running scene calls its
 * update. Results are read from the node's state, the view's pixels and the number of draw calls.
 */
#include "Foundation/SamAnimNode.h"
#include "Foundation/SamAnimSprite.h"

#include "SamAnimFixture.h"

#include "platform/MessageBox.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"
#include "scene/Node.h"
#include "textures/Texture2D.h"

using namespace SamAnim;
using engine::Color4B;
using engine::Rect;
using testsupport::Pixel;
using testsupport::SamWriter;

namespace {

// Takes plain ints to keep the calls short. The channels are narrowed to eight bits, so values
// should lie in 0..255.
SamWriter::Move Coloured(int id, float tx, float ty, int r, int g, int b, int a)
{
    SamWriter::Move move;
    move.id = id;
    move.tx = tx;
    move.ty = ty;
    move.hasColor = true;
    move.r = static_cast<std::uint8_t>(r);
    move.g = static_cast<std::uint8_t>(g);
    move.b8 = static_cast<std::uint8_t>(b);
    move.alpha = static_cast<std::uint8_t>(a);
    return move;
}

} // namespace

// The base SetUp comes first because making textures needs the director. White shows a vertex
// colour unchanged, while blue marks a replaced picture. The two come from separate textures.
class SamAnimNodeTest : public SamAnimFixture
{
protected:
    void SetUp() override
    {
        SamAnimFixture::SetUp();
        engine::Texture2D* white = SolidTexture("white", 16, 16, Color4B(255, 255, 255, 255));
        AddFrame("part.png", white, Rect(0, 0, 16, 16));
        engine::Texture2D* blue = SolidTexture("blue", 16, 16, Color4B(0, 0, 255, 255));
        AddFrame("other.png", blue, Rect(0, 0, 16, 16));
    }

    // A SIZE x SIZE animation of 20 frames at 10 fps, labels "01" (0..9) and "02" (10..19);
    // one 16 x 16 part whose top-left corner stands at (x, y) from the top left.
    std::string Animation(float x, float y, int r = 255, int g = 255, int b = 255, int a = 255)
    {
        SamWriter writer;
        writer.frameRate(10).bounds(0, 0, SIZE, SIZE).image("part.png", 16, 16);
        writer.frame().add(1, 0).move(Coloured(1, x, y, r, g, b, a)).label("01");
        for (int i = 1; i < 20; ++i)
        {
            writer.frame();
            if (i == 10)
                writer.label("02");
        }
        return Save(writer);
    }

    // The node placed so that its pixels are the view's.
    SamAnimNode* Placed(const std::string& path)
    {
        // With its anchor at the centre and a content size of SIZE, a node at SIZE / 2 covers the
        // view exactly. A null result is passed on for the test to report.
        SamAnimNode* node = SamAnimNode::Create(path);
        if (node != nullptr)
            node->setPosition(SIZE / 2.0f, SIZE / 2.0f);
        return node;
    }
};

TEST_F(SamAnimNodeTest, UnloadableFileShowsAnErrorAndGivesNull)
{
    const std::string path = mDir.file("none.sam");
    EXPECT_EQ(SamAnimNode::Create(path, 0, nullptr), nullptr);
    const auto& shown = engine::getShownMessageBoxes();
    // SetUp cleared the list, so exactly one box must come from this creation.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].message, "Can't load the SamAnim " + path + ".");
}

TEST_F(SamAnimNodeTest, CreationSizesTheNodeAndSeesTheKeyColours)
{
    SamWriter writer;
    writer.bounds(0, 0, 100, 60).image("part.png", 16, 16);
    // Object 2 stays white. One pure green object is enough to set the flag, even at an alpha of
    // 10.
    writer.frame().add(1, 0).add(2, 0).move(Coloured(1, 0, 0, 0, 255, 0, 10)).label("01");
    SamAnimNode* green = SamAnimNode::Create(Save(writer, "green.sam"));
    ASSERT_NE(green, nullptr);
    EXPECT_FLOAT_EQ(green->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(green->getContentSize().height, 60);
    EXPECT_FLOAT_EQ(green->getAnchorPoint().x, 0.5f);
    EXPECT_TRUE(green->UsesGreenKey());
    EXPECT_FALSE(green->UsesBlueKey());
    // Creating a node starts nothing; the state remains 0 until a section is played.
    EXPECT_EQ(green->GetPlayState(), 0);

    SamWriter blueWriter;
    blueWriter.image("part.png", 16, 16);
    blueWriter.frame().add(1, 0).move(Coloured(1, 0, 0, 0, 0, 255, 255)).label("01");
    SamAnimNode* blue = SamAnimNode::Create(Save(blueWriter, "blue.sam"));
    ASSERT_NE(blue, nullptr);
    EXPECT_TRUE(blue->UsesBlueKey());
    EXPECT_FALSE(blue->UsesGreenKey());
}

TEST_F(SamAnimNodeTest, MissingSectionHidesTheNodeUntilAKnownOnePlays)
{
    SamAnimNode* node = Placed(Animation(8, 40));
    ASSERT_NE(node, nullptr);
    DrawFrame(node);
    EXPECT_EQ(LastDrawCalls(), 0); // nothing chosen yet
    ASSERT_TRUE(node->PlaySection("01", false));
    DrawFrame(node);
    // The part's top is 40 below the view's upper edge, while pixel rows count from the bottom: it
    // covers x 8..23 and y 72..87, and (16, 80) lies inside.
    EXPECT_EQ(ReadPixel(16, 80), (Pixel{255, 255, 255, 255}));
    // A failed choice does not leave the old section on screen: the next draw is black and issues
    // no draw call.
    EXPECT_FALSE(node->PlaySection("03", false));
    EXPECT_FALSE(node->PlaySection("", false));
    DrawFrame(node);
    EXPECT_EQ(ReadPixel(16, 80), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(LastDrawCalls(), 0);
    EXPECT_TRUE(node->PlaySection("01", false));
    DrawFrame(node);
    EXPECT_EQ(ReadPixel(16, 80), (Pixel{255, 255, 255, 255}));
}

TEST_F(SamAnimNodeTest, LoopingSectionRestartsAndCallsBackAtEachRestart)
{
    SamAnimNode* node = SamAnimNode::Create(Animation(0, 0));
    ASSERT_NE(node, nullptr);
    int ends = 0;
    std::vector<int> frames;
    // The callback writes -1 into the same list as the loop below, so the list records when it
    // runs relative to each update.
    ASSERT_TRUE(node->PlaySectionWithCallback("02", [&] { ++ends; frames.push_back(-1); }, true));
    EXPECT_EQ(node->GetCurrentFrame(), 10);
    EXPECT_EQ(node->GetCurrentSectionName(), "02");
    // At 10 fps each update is one frame. A lap from 10 takes nine updates, and 20 = 9 + 9 + 2,
    // hence two ends and a stop at 12. Frame 19 never shows up as the current frame.
    for (int i = 0; i < 20; ++i)
    {
        node->update(0.1f);
        frames.push_back(node->GetCurrentFrame());
    }
    // Reaching frame 19 ends the section; the loop is back at 10 before the callback runs.
    const std::vector<int> expected = {11, 12, 13, 14, 15, 16, 17, 18, -1, 10, 11, 12, 13, 14,
                                       15, 16, 17, 18, -1, 10, 11, 12};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(node->GetPlayState(), 1);
}

TEST_F(SamAnimNodeTest, OnceSectionStopsOnItsLastFrameAndPauseHolds)
{
    SamAnimNode* node = SamAnimNode::Create(Animation(0, 0));
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->PlaySection("01", false));
    // Nine updates reach frame 9; the other three must leave the node there.
    for (int i = 0; i < 12; ++i)
        node->update(0.1f);
    EXPECT_EQ(node->GetCurrentFrame(), 9);
    EXPECT_EQ(node->GetPlayState(), 2);

    ASSERT_TRUE(node->PlaySection("02", false));
    node->Pause();
    // Half a second would be five frames, so a pause that did not hold would show 15.
    node->update(0.5f);
    EXPECT_EQ(node->GetCurrentFrame(), 10);
    node->Resume();
    // Skips a single advance, however long its time step: the next update stays at 10, and the one
    // after it moves on to 15.
    node->SkipNextAdvance();
    node->update(0.5f);
    EXPECT_EQ(node->GetCurrentFrame(), 10); // the skipped advance
    node->update(0.5f);
    EXPECT_EQ(node->GetCurrentFrame(), 15);
}

TEST_F(SamAnimNodeTest, OnceAndRemoveLeavesTheParentInTheUpdateThatReachesTheEnd)
{
    // Driven by the scheduler of a running scene, which the removal unschedules mid-update.
    engine::Scene* scene = support::runNewScene();
    SamAnimNode* node = SamAnimNode::Create(Animation(0, 0));
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    ASSERT_TRUE(node->PlaySectionOnceAndRemove("01"));
    // The scene's reference disappears with the removal; this one keeps the node alive for the
    // checks that follow.
    node->retain();
    for (int i = 0; i < 8; ++i)
        support::stepFrame(0.1f);
    EXPECT_EQ(node->getParent(), scene);
    EXPECT_EQ(node->GetCurrentFrame(), 8);
    support::stepFrame(0.1f); // frame 9, the last
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A step after the removal must pass without the node, whose frame stays at 9.
    support::stepFrame(0.1f);
    EXPECT_EQ(node->GetCurrentFrame(), 9);
    node->release();
}

TEST_F(SamAnimNodeTest, KeyColoursAndTransparencyDecideTheVertexColour)
{
    struct Case
    {
        int r, g, b, a;
        std::uint8_t nodeOpacity;
        Pixel expected;
    };
    // SetColor takes red in the lowest byte, so 0x0000FF draws red. In the half-transparent cases
    // the tint is dropped for white: the colour is 255 x 128 / 255 = 128, and the alpha is 128 x
    // 128 / 255, about 64, plus the 127 left of the background, which makes 191.
    const Case cases[] = {
        {0, 255, 0, 255, 255, {255, 0, 0, 255}},     // green key: SetColor(0x0000FF)
        {0, 0, 255, 255, 255, {0, 255, 0, 255}},     // blue key: SetBlueKeyColor(0x00FF00)
        {200, 10, 10, 255, 255, {200, 10, 10, 255}}, // opaque keeps its tint
        // Half transparent: white at 128 over opaque black (whose alpha blends to 191).
        {200, 10, 10, 128, 255, {128, 128, 128, 191}},
        {200, 10, 10, 255, 128, {128, 128, 128, 191}}, // the node's opacity counts too
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // Each case gets its own file name because definitions are cached by path; a repeated name
        // could bring back the previous case's colours.
        SamAnimNode* node = Placed(Save(
            [&] {
                SamWriter writer;
                writer.bounds(0, 0, SIZE, SIZE).image("part.png", 16, 16);
                writer.frame().add(1, 0).move(Coloured(1, 8, 40, c.r, c.g, c.b, c.a)).label("01");
                return writer;
            }(),
            "colour" + std::to_string(index++) + ".sam"));
        ASSERT_NE(node, nullptr);
        // Both key colours are set in every case, so the tinted cases also show that they leave
        // other colours alone.
        node->SetColor(0x0000FF);
        node->SetBlueKeyColor(0x00FF00);
        node->setOpacity(c.nodeOpacity);
        ASSERT_TRUE(node->PlaySection("01", false));
        DrawFrame(node);
        // Blending rounds, so each channel may be off by up to 2.
        EXPECT_TRUE(ReadPixel(16, 80).near(c.expected, 2))
            << c.r << "," << c.g << "," << c.b << "," << c.a << " -> " << ReadPixel(16, 80);
    }
}

TEST_F(SamAnimNodeTest, TransformCallbacksGetTheDrawnCornersAndFlipMirrorsThem)
{
    SamWriter writer;
    writer.bounds(0, 0, 100, 50).image("part.png", 16, 16).image("missing.png", 4, 4);
    writer.frame().add(1, 0).moveTo(1, 30, 10).label("01");
    SamAnimNode* node = SamAnimNode::Create(Save(writer));
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->PlaySection("01", false));

    std::vector<SamAnimTransformation> seen;
    int partCalls = 0;
    bool otherGotNull = false;
    node->SetSpriteTransformCallback("part.png", [&](const std::string& name, const std::vector<SamAnimTransformation>* drawn) {
        ++partCalls;
        EXPECT_EQ(name, "part.png");
        ASSERT_NE(drawn, nullptr);
        // Copied so that the corners can be examined after drawing is over.
        seen = *drawn;
    });
    // The animation has no image of this name, yet the callback is still called, with null in
    // place of a list.
    node->SetSpriteTransformCallback("other.png", [&](const std::string&, const std::vector<SamAnimTransformation>* drawn) {
        otherGotNull = drawn == nullptr;
    });
    DrawFrame(node);
    EXPECT_EQ(partCalls, 1);
    EXPECT_TRUE(otherGotNull);
    ASSERT_EQ(seen.size(), 1u);
    // The file counts y down from the top: the image's upper edge is at 50 - 10.
    EXPECT_FLOAT_EQ(seen[0].bottomLeft.x, 30);
    EXPECT_FLOAT_EQ(seen[0].bottomLeft.y, 24);
    EXPECT_FLOAT_EQ(seen[0].topRight.x, 46);
    EXPECT_FLOAT_EQ(seen[0].topRight.y, 40);
    EXPECT_FLOAT_EQ(seen[0].size.width, 16);

    node->SetFlipX(true);
    DrawFrame(node);
    // Flipping maps x to 100 - x: 30 becomes 70 and 46 becomes 54. The corners keep their names,
    // so bottomLeft now lies to the right of topRight.
    EXPECT_FLOAT_EQ(seen[0].bottomLeft.x, 70);
    EXPECT_FLOAT_EQ(seen[0].topRight.x, 54);
}

TEST_F(SamAnimNodeTest, ReplacedSpriteIsDrawnWithTheNewPicture)
{
    SamAnimNode* node = Placed(Animation(8, 40));
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->PlaySection("01", false));
    // A name that matches no image changes nothing; the part stays white.
    node->ReplaceSprite("nothing.png", "other.png");
    DrawFrame(node);
    EXPECT_EQ(ReadPixel(16, 80), (Pixel{255, 255, 255, 255}));
    // "rt.png" matches the end of "part.png", and the new picture is found although a directory
    // stands before its name.
    node->ReplaceSprite("rt.png", "Atlases/other.png"); // by the name's ending
    DrawFrame(node);
    EXPECT_EQ(ReadPixel(16, 80), (Pixel{0, 0, 255, 255}));
}

TEST_F(SamAnimNodeTest, PartsOfOneTextureBatchIntoOneDrawAndPoolsGrow)
{
    SamWriter writer;
    writer.bounds(0, 0, SIZE, SIZE).image("part.png", 16, 16);
    writer.frame();
    // Forty parts lie on top of each other; only their number and their common texture matter.
    for (int id = 0; id < 40; ++id)
        writer.add(id, 0);
    writer.label("01");
    SamAnimNode* node = Placed(Save(writer));
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->PlaySection("01", false));
    // Choosing a section does not enlarge the pool. It grows during the draw, when 40 parts no
    // longer fit into 16 places.
    EXPECT_EQ(node->GetPoolSize(), 16u);
    DrawFrame(node);
    EXPECT_EQ(LastDrawCalls(), 1);
    EXPECT_EQ(node->GetPoolSize(), 64u);
}

TEST_F(SamAnimNodeTest, SpritesAreFoundByTheirLastPathComponentAndUnloadedOnesAreSkipped)
{
    SamWriter writer;
    // Covers both separators and one name without a sprite frame. Only images 0 and 1 are placed;
    // the third is there for the lookup alone.
    writer.bounds(0, 0, SIZE, SIZE).image("fx\\part.png", 16, 16).image("absent.png", 16, 16).image("sub/other.png", 16, 16);
    writer.frame().add(1, 0).add(2, 1).moveTo(1, 8, 40).label("01");
    // The last "\\" stands after the last "/": the directory ends there.
    const std::string path = Save(writer, "odd\\anim.sam");
    // Loaded directly first, to look at the sprites found for each image before a node uses the
    // same path.
    const SamAnimMainDef* def = FindOrLoadMainDef(GetMainDefCache(), path);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(def->images[0].sprite, nullptr);
    EXPECT_EQ(def->images[0].sprite->msFileName, "part.png");
    EXPECT_EQ(def->images[1].sprite, nullptr);
    ASSERT_NE(def->images[2].sprite, nullptr);
    EXPECT_EQ(def->images[2].sprite->msFileName, "other.png");

    SamAnimNode* node = Placed(path);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->PlaySection("01", false));
    DrawFrame(node);
    // Object 2 has no sprite and is passed over without disturbing object 1, which takes the one
    // draw call.
    EXPECT_EQ(LastDrawCalls(), 1);
    EXPECT_EQ(ReadPixel(16, 80), (Pixel{255, 255, 255, 255}));
}
