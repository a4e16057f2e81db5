/*
 * Checks how mine pieces give light, collect the lights around them and are drawn with them on
 * devices of different classes. The stage loads a light table, the shaders and normal maps, then
 * builds pieces for the device class given as template argument. In these tests a piece holds a
 * light of its own, a lit program state, or neither. Lights reach a lit piece through its mvLights
 * list, and drawing writes them to the program's uniforms. The tests look at each step in turn:
 * the light, the list, the uniform values in GL and finally the pixels.
 */
#include "PieceStage.h"

#include "Board/MineLighting.h"
#include "Board/MineNormalMaps.h"
#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/Settings.h"

#include "platform/MessageBox.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/OpenGL.h"
#include "director/Director.h"
#include "textures/TextureCache.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/PngFile.h"
#include "support/SamWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::Vec2;
using testsupport::BoardContent;

namespace {

// Kinds that give light, as the light table of the stage says: lava, the rune, the methane and
// the animated morpher everywhere, the diamond (a shape kind) only on class 4.
const char* const kLights = "piece,red,green,blue,high_end_only\r\n"
                            "264,255,102,51,0\r\n"
                            "41,0,255,0,0\r\n"
                            "36,255,255,255,0\r\n"
                            "255,51,102,204,0\r\n"
                            "14,255,255,255,1\r\n";

std::string ShaderSource(const std::string& name)
{
    return testsupport::readFile(KV2_SOURCE_DIR "/Resources/" + name);
}

// One section "01" of 60 frames, for the morpher's pulse.
std::string SixtyFrames()
{
    testsupport::SamWriter writer;
    writer.bounds(0, 0, 60, 50).image("part.png", 8, 8);
    // Label "01" sits on frame 0 and the loop adds frames 1 to 59. "explode" then starts at frame
    // 60, which ends the section after exactly 60 frames.
    writer.frame().add(1, 0).label("01");
    for (int frame = 1; frame < 60; ++frame)
        writer.frame();
    writer.frame().label("explode").frame().label("off");
    return writer.bytes();
}

// The stage on a device of class N, with the light table, the mine programs and flat normal maps
// for iron and the methane. Iron and silver are mine kinds here; silver has no normal map.
template <int N>
class LightingStage : public PieceStage
{
protected:
    static constexpr int kIron = BoardContent::kIron;
    static constexpr int kSilver = BoardContent::kSilver;
    static constexpr int kLava = BoardContent::kLava;

    void SetUp() override
    {
        mSettingsSave = std::make_unique<testsupport::BareSave>();
        Settings::Create();
        // The class has to be set before the base SetUp, because it decides which light rows
        // exist: a row marked high_end_only has no definition on class 3.
        Settings::GetInstance()->miModelClass = N;
        // Extra files are handed over before the base SetUp so that they are there when the stage
        // builds its content.
        mExtraFiles["Config/lights.csv"] = kLights;
        for (const char* shader : {"mine.vert", "minesinglelight.frag", "minemultiplelights.frag"})
            mExtraFiles[shader] = ShaderSource(shader);
        mExtraFiles["Animations/mine_morph.sam"] = SixtyFrames();
        PieceStage::SetUp();
        // With the value 2 in this field a kind counts as a mine kind and may be lit. Kinds are
        // changed after the base SetUp, once their definitions can be looked up.
        Kind(kIron)->miColumn37Value = 2;
        Kind(kSilver)->miColumn37Value = 2;
        Kind(kLava)->miColumn37Value = 2;
        // A normal map stores a direction as colour, with 128 near zero and 255 near one, so (128,
        // 128, 255) points straight out of the picture and favours no side.
        NormalMap("mine_iron_n.png", 128, 128, 255);
        NormalMap("mine_puzzle_gas_n.png", 128, 128, 255);
        NormalMap("mine_diamond_n.png", 128, 128, 255);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the stage with its pieces first, then
        // Settings, and last the save that was made before Settings.
        PieceStage::TearDown();
        Settings::Destroy();
        mSettingsSave.reset();
    }

    void NormalMap(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        // Writing a name again replaces the file. A test that wants another map must do so before
        // it builds the piece, since the piece loads its map then.
        ASSERT_TRUE(testsupport::writePngFile(mContent->bundle().file(name), 8, 8, testsupport::solidPixels(8, 8, r, g, b)));
    }

    // The value GL holds for a float uniform of the piece's lit program, after a drawn frame.
    std::vector<float> Uniform(Puzzle* piece, const std::string& name, int components)
    {
        // GL keeps uniform values per program, and lit pieces share one program. With several lit
        // pieces in the scene this would read what the last drawn one left behind.
        engine::GLProgram* program = piece->mpLightProgramState->getGLProgram();
        // The buffer has room for four floats whatever is asked for, since GL writes as many as
        // the uniform has. The -1 stays visible if the uniform isn't found.
        std::vector<float> value(4, -1.0f);
        const GLint location = program->getUniformLocation(name);
        EXPECT_GE(location, 0) << name;
        if (location >= 0)
            glGetUniformfv(program->getProgram(), location, value.data());
        value.resize(static_cast<std::size_t>(components));
        return value;
    }

    // A light of the given world position, not owned by any piece.
    static MineLight Light(const Vec2& at, float intensity = 1.0f)
    {
        MineLight light;
        // The tests expect these colour values back in the first three parts of u_lightInfo, with
        // the intensity as the fourth.
        light.mColour = {{0.2f, 0.4f, 0.6f, 1.0f}};
        light.mPosition = at;
        light.SetIntensity(intensity);
        return light;
    }

    void Draw() { support::drawIntoView(mpView, mpScene); }

    // What the looks and the lit state go on: the inner picture of a shape kind (iron and silver
    // are ones), else the visual.
    static engine::Node* Picture(Puzzle* piece)
    {
        engine::Node* inner = piece->GetVisual()->getChildByTag(Puzzle::kTagShapeInner);
        return inner != nullptr ? inner : piece->GetVisual();
    }

    std::unique_ptr<testsupport::BareSave> mSettingsSave;
};

using ClassFourLighting = LightingStage<4>;
using ClassThreeLighting = LightingStage<3>;
using ClassTwoLighting = LightingStage<2>;
using ClassFiveLighting = LightingStage<5>;

// Every light-destroyed event's light.
struct DroppedLights
{
    DroppedLights()
        : mListener([this](MRWEventListenerFunctional*, const MRWEvent& event) {
              // An event whose payload isn't a light is recorded as nullptr, so it still shows up
              // and fails the comparison. Tests compare the recorded pointers by address, since
              // the light may be gone by then.
              const auto* data = dynamic_cast<const MRWEventData<MineLight*>*>(event.GetData());
              lights.push_back(data != nullptr ? data->GetValue() : nullptr);
              return false;
          })
    {
        // The listener is registered by address, so the object must stay where it is until its
        // destructor takes the listener out again.
        registerForEvent(&mListener, kMRWEventLightDestroyed);
    }
    ~DroppedLights() { unregisterFromEvent(&mListener, kMRWEventLightDestroyed); }
    std::vector<MineLight*> lights;
    MRWEventListenerFunctional mListener;
};

// Own lights.

TEST_F(ClassFourLighting, KindsWithALightRowGiveALightOfFullIntensityAndAreNotLit)
{
    Puzzle* lava = OnBoard(kLava);
    ASSERT_NE(lava->mpLight, nullptr);
    EXPECT_FLOAT_EQ(lava->mpLight->GetIntensity(), 1.0f);
    // Table colours run from 0 to 255 and are stored from 0 to 1: 255, 102 and 51 become 1, 0.4
    // and 0.2.
    EXPECT_FLOAT_EQ(lava->mpLight->mColour[0], 1.0f);
    EXPECT_FLOAT_EQ(lava->mpLight->mColour[1], 0.4f);
    EXPECT_FLOAT_EQ(lava->mpLight->mColour[2], 0.2f);
    EXPECT_EQ(lava->mpLightProgramState, nullptr);

    // A high-end row counts on class 4; a kind without a row gives none.
    EXPECT_NE(OnBoard(kShape)->mpLight, nullptr);
    EXPECT_EQ(OnBoard(kIron)->mpLight, nullptr);

    // The light follows its piece in world space.
    mpBoard->setPosition(Vec2(10, 20));
    lava->setPosition(Vec2(100, 150));
    // The light's position is set by the update, so one frame has to pass. The board's (10, 20)
    // and the piece's (100, 150) then add up to (110, 170).
    Run(1.0f / 60.0f);
    EXPECT_EQ(lava->mpLight->mPosition, Vec2(110, 170));
}

TEST_F(ClassThreeLighting, AHighEndLightRowGivesNoLightBelowClassFour)
{
    // On class 3 the row is missing from the configuration itself, so the piece has nothing to
    // build a light from.
    EXPECT_EQ(Config::GetInstance()->GetLightDefinition(kShape), nullptr);
    Puzzle* diamond = OnBoard(kShape);
    EXPECT_EQ(diamond->mpLight, nullptr);
    // So the diamond is lit instead, its inner picture carrying the state.
    ASSERT_NE(diamond->mpLightProgramState, nullptr);
    engine::Node* inner = diamond->GetVisual()->getChildByTag(Puzzle::kTagShapeInner);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getGLProgramState(), diamond->mpLightProgramState);
    // Lava's row isn't marked as high-end, so it gives light on class 3 as well.
    EXPECT_NE(OnBoard(kLava)->mpLight, nullptr);
}

TEST_F(ClassFourLighting, MethaneGivesLightOnlyWhileActiveAndDroppingItAnnouncesTheLight)
{
    DroppedLights dropped;
    Puzzle* methane = OnBoard(kMethane);
    EXPECT_EQ(methane->mpLight, nullptr);
    EXPECT_NE(methane->mpLightProgramState, nullptr) << "an inactive methane is lit by its neighbours";

    methane->SetObstacleActive(true);
    ASSERT_NE(methane->mpLight, nullptr);
    EXPECT_EQ(methane->mpLightProgramState, nullptr);
    // Kept as a plain address for the comparison at the end, when the piece has already let go of
    // the light.
    MineLight* light = methane->mpLight.get();
    // The breathing drives the light from the next frame on.
    methane->GetVisual()->setScale(0.9f);
    // A step of zero seconds applies the new scale without moving time on.
    methane->update(0.0f);
    // The intensity is the scale to the tenth power plus 0.2. A scale of 0.9 gives about 0.349 +
    // 0.2 = 0.549, while full scale gives 1.2, so a small change in size makes a strong flicker.
    EXPECT_NEAR(light->GetIntensity(), std::pow(0.9f, 10.0f) + 0.2f, 1e-5f);
    methane->GetVisual()->setScale(1.0f);
    methane->update(0.0f);
    EXPECT_FLOAT_EQ(light->GetIntensity(), 1.2f);
    EXPECT_TRUE(dropped.lights.empty());

    methane->SetObstacleActive(false);
    EXPECT_EQ(methane->mpLight, nullptr);
    EXPECT_NE(methane->mpLightProgramState, nullptr);
    EXPECT_EQ(dropped.lights, std::vector<MineLight*>{light});
}

TEST_F(ClassFourLighting, AChangeOfKindDropsTheLightAndTakesTheNewKinds)
{
    DroppedLights dropped;
    Puzzle* piece = OnBoard(kLava);
    MineLight* light = piece->mpLight.get();
    // Iron has no light row and does have a normal map, so the piece goes from giving light to
    // being lit. Changing back to lava reverses both.
    piece->ChangeType(kIron);
    EXPECT_EQ(piece->mpLight, nullptr);
    EXPECT_EQ(dropped.lights, std::vector<MineLight*>{light});
    EXPECT_NE(piece->mpLightProgramState, nullptr);

    piece->ChangeType(kLava);
    EXPECT_NE(piece->mpLight, nullptr);
    EXPECT_EQ(piece->mpLightProgramState, nullptr);
    Run(1.0f / 60.0f);
    // A light still at the origin after a frame would mean that nothing moves it to its piece.
    EXPECT_NE(piece->mpLight->mPosition, Vec2::ZERO) << "the update runs again for the new light";
}

TEST_F(ClassTwoLighting, TheWeakestDevicesHaveNoLightsEvenAfterAChangeOfKind)
{
    Puzzle* piece = OnBoard(kIron);
    // Iron would be lit and lava would give light on a stronger device. On class 2 the piece has
    // neither before or after the change.
    piece->ChangeType(kLava);
    EXPECT_EQ(piece->mpLight, nullptr);
    EXPECT_EQ(piece->mpLightProgramState, nullptr);
    EXPECT_FALSE(piece->mUpdateLightUniforms);
}

// Intensity and movement.

TEST_F(ClassFourLighting, AMorphersLightRisesAndFallsEveryThirtyFrames)
{
    Puzzle* morpher = OnBoard(kAnimatedMorpher);
    ASSERT_NE(morpher->mpLight, nullptr);
    auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(morpher->GetVisual());
    ASSERT_NE(animation, nullptr);
    animation->PlaySection("01", false);

    struct Case { int frame; float intensity; };
    // The light climbs from about 0.3 at frame 0 to 1.5 at frame 29 and falls back to 0.3 by frame
    // 59. Frame 30 is already just below the peak. The cases must stay in rising order, because
    // the animation is played forward from one to the next.
    const Case cases[] = {{0, 0.3016f}, {29, 1.5f}, {30, 1.4984f}, {59, 0.3f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        // Steps of 1/240 second are small so that the wanted frame isn't jumped over, and 600 of
        // them, 2.5 seconds in all, keep a stuck animation from looping forever.
        for (int step = 0; step < 600 && animation->GetCurrentFrame() < c.frame; ++step)
            animation->update(1.0f / 240.0f);
        ASSERT_EQ(animation->GetCurrentFrame(), c.frame);
        morpher->update(0.0f);
        EXPECT_NEAR(morpher->mpLight->GetIntensity(), c.intensity, 1e-3f);
    }
}

TEST_F(ClassFourLighting, RuneAndLavaLightsWobbleAroundTheirPieces)
{
    for (int id : {kRune, kLava})
    {
        SCOPED_TRACE(id);
        Puzzle* piece = OnBoard(id, Vec2(100, 100));
        ASSERT_NE(piece->mpLight, nullptr);
        // The offset is worked out from the time before the step is added. From 0.5 it is 20 *
        // sin(1.0), about 16.8, across and 20 * sin(0.5), about 9.6, up; afterwards the time is
        // 0.75.
        piece->mfLightTime = 0.5f;
        piece->update(0.25f);
        const Vec2 offset = piece->mpLight->mPosition - Vec2(100, 100);
        EXPECT_NEAR(offset.x, 20.0f * std::sin(1.0f), 1e-4f);
        EXPECT_NEAR(offset.y, 20.0f * std::sin(0.5f), 1e-4f);
        EXPECT_FLOAT_EQ(piece->mfLightTime, 0.75f);
        EXPECT_FLOAT_EQ(piece->mpLight->GetIntensity(), 1.0f);
    }
}

TEST(MineLight, EveryIntensityIsKeptBetweenZeroAndOneAndAHalf)
{
    MineLight light;
    // Values outside the range are moved to the nearer end, so -0.5 becomes 0 and 3 becomes 1.5,
    // while values inside it pass unchanged.
    for (const auto& c : std::vector<std::pair<float, float>>{{-0.5f, 0.0f}, {0.7f, 0.7f}, {1.5f, 1.5f}, {3.0f, 1.5f}})
    {
        light.SetIntensity(c.first);
        EXPECT_FLOAT_EQ(light.GetIntensity(), c.second) << c.first;
    }
}

// The lists of lights.

TEST_F(ClassFourLighting, AListKeepsEachLightOnceAndNoMoreThanTen)
{
    Puzzle* piece = OnBoard(kIron);
    std::array<MineLight, 11> lights;
    piece->AddLight(&lights[0]);
    // Adding a light that is already in the list changes nothing, so the nine that follow bring
    // the list to exactly ten without a message.
    piece->AddLight(&lights[0]);
    EXPECT_EQ(piece->mvLights.size(), 1u);
    for (std::size_t i = 1; i < 10; ++i)
        piece->AddLight(&lights[i]);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    // The eleventh light is turned away: a message box appears and the list stays at ten.
    piece->AddLight(&lights[10]);
    EXPECT_EQ(piece->mvLights.size(), 10u);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "ZA DUZO SWIATEL");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "WE;LP");

    piece->RemoveLight(&lights[3]);
    EXPECT_EQ(piece->mvLights[3], &lights[4]) << "the others keep their order";
    piece->ClearLights();
    EXPECT_TRUE(piece->mvLights.empty());
}

// A piece on its way out of the grid keeps drawing with the lights it had: a light that goes
// leaves it, and a piece that goes leaves its lights.
TEST_F(ClassFourLighting, ALightThatGoesLeavesThePiecesItLitWhereverTheyAre)
{
    Puzzle* owner = OnBoard(kLava);
    Puzzle* leaving = OnBoard(kIron);
    ASSERT_NE(owner->mpLight, nullptr);
    leaving->AddLight(owner->mpLight.get());
    // Silver has no light row, so the owner's light is destroyed here. The other piece isn't in
    // any grid, so it has to be told through the light itself; the draw that follows would
    // otherwise use a dead pointer.
    owner->ChangeType(kSilver);
    EXPECT_TRUE(leaving->mvLights.empty());
    Draw();

    // Now a light without an owner and a piece that was never put on the board are let go one
    // after the other. Neither may use its pointer to the other once that one is gone.
    auto light = std::make_unique<MineLight>(Light(Vec2(10, 10)));
    Puzzle* gone = Puzzle::create(mContent->config()->GetPuzzleDefinition(kIron));
    ASSERT_NE(gone, nullptr);
    gone->retain();
    gone->AddLight(light.get());
    gone->release();
    light.reset();
}

TEST_F(ClassFourLighting, NeighbourLightsComeFromTheColumnsBesideWithinOneHundredFiftyPointsUp)
{
    // The board's own grid of 100-point cells, each piece holding the reference the board gives back.
    mpBoard->mGrid.assign(6, std::vector<Puzzle*>(12, nullptr));
    auto put = [&](int id, int column, int row) {
        Puzzle* piece = OnBoard(id, Vec2(50.0f + 100.0f * static_cast<float>(column), 100.0f * static_cast<float>(row)));
        piece->miColumn = column;
        piece->miRow = row;
        // The grid's reference has to be taken here, because the board gives one back for each
        // piece in its grid.
        piece->retain();
        mpBoard->mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = piece;
        return piece;
    };
    Puzzle* lit = put(kIron, 1, 1);
    Puzzle* below = put(kLava, 0, 0);       // 100 down, column - 1
    Puzzle* above = put(kLava, 2, 2);       // 100 up, column + 1
    Puzzle* same = put(kLava, 1, 2);        // same column
    put(kLava, 1, 3);                       // 200 up: too far
    put(kLava, 3, 1);                       // column + 2: too far
    Puzzle* other = put(kSilver, 0, 1);     // no light: gives nothing
    put(kLava, 3, 3);

    const MineLighting lighting(*mpBoard);
    MineLight stale;
    // A light that doesn't belong to any neighbour, there to show that recalculating replaces the
    // list and doesn't add to it.
    lit->AddLight(&stale);
    lighting.RecalculateLights();

    std::vector<MineLight*> expected = {below->mpLight.get(), same->mpLight.get(), above->mpLight.get()};
    EXPECT_EQ(lit->mvLights, expected) << "columns from the left, rows from the bottom, the stale one gone";
    // The silver in column 0 looks at columns 0 and 1. It finds the lava 100 below and the one 100
    // above in the next column, while the one at row 3 is 200 away.
    EXPECT_EQ(other->mvLights.size(), 2u);
    EXPECT_TRUE(below->mvLights.empty()) << "a piece with a light of its own gathers none";

    // Exactly 150 points still counts.
    same->setPosition(Vec2(150, 250));
    lighting.RecalculateLights();
    EXPECT_EQ(lit->mvLights.size(), 3u);
    same->setPosition(Vec2(150, 251));
    lighting.RecalculateLights();
    EXPECT_EQ(lit->mvLights.size(), 2u);
}

// Uniforms.

TEST_F(ClassThreeLighting, OneLightIsWrittenInThePiecesTextureSpaceAndTwoLeaveItDark)
{
    Puzzle* piece = OnBoard(kIron, Vec2(100, 100));
    ASSERT_NE(piece->mpLightProgramState, nullptr);
    // The board is moved so that world and board coordinates differ. The piece is then at (105,
    // 107) in world space, and a light's position is given in world space too.
    mpBoard->setPosition(Vec2(5, 7));
    MineLight near = Light(Vec2(135, 127), 0.8f); // 30 right of and 20 above the piece, in world space
    piece->AddLight(&near);
    Draw();
    // The piece's own position maps to (50, 50), with y growing downwards. A light 30 right and 20
    // up therefore lands on 50 + 30 = 80 and 50 - 20 = 30; the third part is 100.
    EXPECT_EQ(Uniform(piece, "u_lightPosInLocalSpace", 3), (std::vector<float>{80, 30, 100}));
    EXPECT_EQ(Uniform(piece, "u_lightInfo", 4), (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f}));

    MineLight second = Light(Vec2(0, 0));
    // The class 3 program takes a single light. With two in the list neither is chosen, and zeros
    // are written in place of the first one's values.
    piece->AddLight(&second);
    Draw();
    EXPECT_EQ(Uniform(piece, "u_lightInfo", 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(ClassFourLighting, EveryIndexOfTheListIsWrittenAndTheRestCarryNoLight)
{
    Puzzle* piece = OnBoard(kIron, Vec2(100, 100));
    ASSERT_NE(piece->mpLightProgramState, nullptr);
    std::array<MineLight, 3> lights = {Light(Vec2(130, 120), 1.0f), Light(Vec2(100, 100), 0.5f),
                                       Light(Vec2(40, 200), 1.5f)};
    for (MineLight& light : lights)
        piece->AddLight(&light);
    Draw();
    EXPECT_EQ(Uniform(piece, "u_lightPosInLocalSpace_0", 3), (std::vector<float>{80, 30, 100}));
    EXPECT_EQ(Uniform(piece, "u_lightPosInLocalSpace_1", 3), (std::vector<float>{50, 50, 100}));
    // This light is 60 left of the piece and 100 above it, which gives 50 - 60 = -10 and 50 - 100
    // = -50. Positions outside the picture aren't clamped.
    EXPECT_EQ(Uniform(piece, "u_lightPosInLocalSpace_2", 3), (std::vector<float>{-10, -50, 100}));
    EXPECT_EQ(Uniform(piece, "u_lightInfo_2", 4), (std::vector<float>{0.2f, 0.4f, 0.6f, 1.5f}));

    // A light that leaves the list leaves its index dark.
    piece->RemoveLight(&lights[2]);
    Draw();
    EXPECT_EQ(Uniform(piece, "u_lightInfo_1", 4), (std::vector<float>{0.2f, 0.4f, 0.6f, 0.5f}));
    // The program has ten slots, as many as a list can hold. GL keeps old uniform values, so
    // unused slots must be written as zeros or a light that has left would go on shining.
    for (int i = 2; i < 10; ++i)
        EXPECT_EQ(Uniform(piece, "u_lightInfo_" + std::to_string(i), 4), (std::vector<float>{0, 0, 0, 0})) << i;
}

TEST_F(ClassFourLighting, TheLooksSetTheOverlayOfTheLitStateAndKeepIt)
{
    Puzzle* piece = OnBoard(kIron);
    engine::GLProgramState* state = piece->mpLightProgramState;
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(Picture(piece)->getGLProgramState(), state);

    // On a lit piece the dimmed look must set the overlay uniform of the state already there.
    // Putting in the overlay program, as happens for unlit pieces, would take the lighting away.
    piece->SetDimmedLook();
    Draw();
    EXPECT_EQ(Picture(piece)->getGLProgramState(), state);
    const std::vector<float> dimmed = Uniform(piece, "u_overlayColor", 4);
    EXPECT_NEAR(dimmed[0], 0.05f, 1e-6f);
    EXPECT_NEAR(dimmed[1], 0.06f, 1e-6f);
    EXPECT_NEAR(dimmed[2], 0.07f, 1e-6f);
    EXPECT_NEAR(dimmed[3], 0.82f, 1e-6f);
    piece->SetNormalLook();
    Draw();
    EXPECT_EQ(Uniform(piece, "u_overlayColor", 4), (std::vector<float>{1, 1, 1, 0}));
}

// Which pieces are lit.

TEST_F(ClassFourLighting, PiecesWithoutAPictureANormalMapOrTheMineStayUnlit)
{
    // Each case should fail for one reason alone. The looping kind becomes a mine kind and gets a
    // normal map, so its animated visual is what rules it out; wheat gets a map too, which leaves
    // its kind as the reason.
    Kind(kLooping)->miColumn37Value = 2;
    NormalMap("anim_loop_n.png", 128, 128, 255);
    NormalMap("farm_wheat_n.png", 128, 128, 255);
    struct Case { const char* what; int id; };
    const Case cases[] = {
        {"a light of its own", kLava},
        {"an animated visual", kLooping},
        {"no normal map", kSilver},
        {"not a mine kind", BoardContent::kWheat},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Puzzle* piece = OnBoard(c.id);
        EXPECT_EQ(piece->mpLightProgramState, nullptr);
        // The looks still reach it.
        piece->SetDimmedLook();
        // The animated kind is left out here, because it has no still picture whose program could
        // be compared.
        if (c.id != kLooping)
        {
            EXPECT_EQ(Picture(piece)->getGLProgram(), Program("OverlayPuzzleShader"));
        }
    }
    // Staying unlit for these reasons is normal, so no message box may appear.
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(ClassFourLighting, AProgramThatCannotBeBuiltLeavesThePieceUnlit)
{
    struct Case { const char* what; const char* file; std::string contents; };
    const Case cases[] = {
        {"a missing stage", "mine.vert", ""},
        // Compiles, but a program without the vertex stage's main does not link.
        {"a stage that does not link", "mine.vert", "attribute vec4 a_position;\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the second one has to log its own failure and can't pass
        // on the first one's line.
        Logged().clear();
        const std::string path = mContent->bundle().file(c.file);
        std::remove(path.c_str());
        if (!c.contents.empty())
            mContent->bundle().write(c.file, c.contents);
        // The piece is built after the shader file is removed or replaced, since building it is
        // what loads the program. It then falls back to the plain picture program.
        Puzzle* piece = OnBoard(kIron);
        EXPECT_EQ(piece->mpLightProgramState, nullptr);
        EXPECT_EQ(Picture(piece)->getGLProgram(), Program(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        EXPECT_TRUE(LogContains("Puzzle::UpdateShaders cannot build mine.vert with minemultiplelights.frag"));
    }
}

// Class 5 isn't among the supported ones. Unlike class 2, which stays unlit, it tells the player
// through one message box.
TEST_F(ClassFiveLighting, AnUnknownDeviceClassGetsNoShaderAndSaysSo)
{
    Puzzle* piece = OnBoard(kIron);
    EXPECT_EQ(piece->mpLightProgramState, nullptr);
    EXPECT_FALSE(piece->mUpdateLightUniforms);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Trying to add a shader in a non-supported performance mode");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Error");
}

// Drawn for real.

TEST_F(ClassFourLighting, ALitPieceIsBrighterAtItsCentreWithALightBesideIt)
{
    // The iron picture (60 x 60, white) stands on (100, 100): its centre is at (100, 130).
    Puzzle* piece = OnBoard(kIron, Vec2(100, 100));
    ASSERT_NE(piece->mpLightProgramState, nullptr);
    Draw();
    // Read before any light is added, as the base for the comparison. The margin of 40 out of 255
    // is wide enough that rounding can't pass for lighting.
    const testsupport::Pixel dark = support::viewPixel(mpView, 100, 130);
    MineLight beside = Light(Vec2(200, 150), 1.0f);
    beside.mColour = {{1.0f, 1.0f, 1.0f, 1.0f}};
    piece->AddLight(&beside);
    Draw();
    const testsupport::Pixel lit = support::viewPixel(mpView, 100, 130);
    EXPECT_GT(lit.r, dark.r + 40) << dark << " " << lit;
    EXPECT_GT(dark.r, 0) << "what no light reaches is dark, not black";
    // A white light on a white picture must leave red and green equal; a difference would mean the
    // channels are mixed up.
    EXPECT_EQ(lit.r, lit.g);
}

TEST_F(ClassFourLighting, LitPiecesShareOneProgramAndEachDrawsWithItsOwnLights)
{
    // Alone, with the light beside it and without: what each piece must look like beside another.
    MineLight beside = Light(Vec2(200, 150), 1.0f);
    beside.mColour = {{1.0f, 0.5f, 0.25f, 1.0f}};
    Puzzle* lone = OnBoard(kIron, Vec2(100, 100));
    lone->AddLight(&beside);
    Draw();
    const testsupport::Pixel litAlone = support::viewPixel(mpView, 100, 130);
    lone->ClearLights();
    Draw();
    const testsupport::Pixel darkAlone = support::viewPixel(mpView, 100, 130);
    // The lone piece is taken away once its two colours are known, so it can't cover the spot
    // where the next pieces are compared.
    lone->removeFromParent();

    Puzzle* first = OnBoard(kIron, Vec2(100, 100));
    Puzzle* second = OnBoard(kIron, Vec2(100, 100));
    Puzzle* methane = OnBoard(kMethane, Vec2(100, 100));
    ASSERT_NE(first->mpLightProgramState, nullptr);
    ASSERT_NE(second->mpLightProgramState, nullptr);
    EXPECT_NE(first->mpLightProgramState, second->mpLightProgramState);
    // Each piece has a state of its own, but the program and its uniforms in GL are shared. The
    // lights must therefore be written again for each piece as it is drawn.
    EXPECT_EQ(first->mpLightProgramState->getGLProgram(), second->mpLightProgramState->getGLProgram());
    // Another kind, with a normal map of its own, on the same program.
    ASSERT_NE(methane->mpLightProgramState, nullptr);
    EXPECT_EQ(methane->mpLightProgramState->getGLProgram(), first->mpLightProgramState->getGLProgram());
    // The methane stands on the same spot and was added last, so left in place it would hide both
    // iron pieces.
    methane->removeFromParent();

    // Drawn one after the other on the same spot: the one drawn last shows, with its own lights.
    first->AddLight(&beside);
    Draw();
    // The second piece covers the first and has no lights, so the spot must look dark. A lit pixel
    // would mean the first piece's uniforms were still in force.
    EXPECT_TRUE(support::viewPixel(mpView, 100, 130).near(darkAlone, 1)) << support::viewPixel(mpView, 100, 130);
    first->ClearLights();
    second->AddLight(&beside);
    Draw();
    EXPECT_TRUE(support::viewPixel(mpView, 100, 130).near(litAlone, 1)) << support::viewPixel(mpView, 100, 130);
    EXPECT_GT(litAlone.r, darkAlone.r + 40) << litAlone << " " << darkAlone;
}

TEST_F(ClassThreeLighting, TheNormalMapTurnsThePictureTowardsTheLight)
{
    // Normals facing right: a light on the right lights the picture, one on the left does not.
    NormalMap("mine_iron_n.png", 255, 128, 128);
    Puzzle* piece = OnBoard(kIron, Vec2(100, 100));
    ASSERT_NE(piece->mpLightProgramState, nullptr);
    MineLight light = Light(Vec2(200, 130), 1.0f);
    light.mColour = {{1.0f, 1.0f, 1.0f, 1.0f}};
    piece->AddLight(&light);
    Draw();
    const testsupport::Pixel fromRight = support::viewPixel(mpView, 100, 130);
    // The same light is moved to the other side at the same height. It now lies behind the normals
    // and adds nothing, so the pixel matches the one drawn without any light.
    light.mPosition = Vec2(0, 130);
    Draw();
    const testsupport::Pixel fromLeft = support::viewPixel(mpView, 100, 130);
    piece->ClearLights();
    Draw();
    const testsupport::Pixel none = support::viewPixel(mpView, 100, 130);
    EXPECT_GT(fromRight.r, fromLeft.r + 40) << fromRight << " " << fromLeft;
    EXPECT_TRUE(fromLeft.near(none, 2)) << fromLeft << " " << none;
}

TEST_F(ClassThreeLighting, AMapDecodedAheadLightsThePieceAsTheOneDecodedInItsBuild)
{
    NormalMap("mine_iron_n.png", 255, 128, 128);
    MineLight light = Light(Vec2(200, 130), 1.0f);
    light.mColour = {{1.0f, 1.0f, 1.0f, 1.0f}};
    Puzzle* built = OnBoard(kIron, Vec2(100, 100));
    built->AddLight(&light);
    Draw();
    const testsupport::Pixel decodedInBuild = support::viewPixel(mpView, 100, 130);
    built->removeFromParent();
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    // The first piece left its map in the texture cache. Without removing it the request below
    // would find it there and there would be nothing to decode ahead.
    cache->removeTextureForKey("mine_iron_n.png");

    const std::function<bool()> ready = MineNormalMaps::Request(std::vector<std::string>{"mine_iron_n.png"});
    // The request returns at once with a function to ask for progress, which stays false until the
    // loads have been finished.
    EXPECT_FALSE(ready());
    cache->finishAsyncLoads();
    ASSERT_TRUE(ready());
    engine::Texture2D* ahead = cache->getTextureForKey("mine_iron_n.png");
    ASSERT_NE(ahead, nullptr);
    Puzzle* piece = OnBoard(kIron, Vec2(100, 100));
    ASSERT_NE(piece->mpLightProgramState, nullptr);
    // The same texture object is still in the cache, so the piece took the map decoded ahead. The
    // pixels then have to match exactly, with a tolerance of 0.
    EXPECT_EQ(cache->getTextureForKey("mine_iron_n.png"), ahead) << "the build decoded the map again";
    piece->AddLight(&light);
    Draw();
    const testsupport::Pixel decodedAhead = support::viewPixel(mpView, 100, 130);
    EXPECT_TRUE(decodedAhead.near(decodedInBuild, 0)) << decodedAhead << " " << decodedInBuild;
    EXPECT_GT(decodedAhead.r, 0);
}

} // namespace

TEST_F(ClassThreeLighting, AWarmDrawLinksTheLitProgramAndLeavesTheFrameItShares)
{
    engine::GLProgramCache* programs = engine::GLProgramCache::getInstance();
    const std::string key = "mine.vert+minesinglelight.frag";
    // The program must not exist yet, or finding it later wouldn't show that the warm draw built
    // it. The key is the vertex and fragment file names joined by a plus sign.
    ASSERT_EQ(programs->getGLProgram(key), nullptr);
    engine::Texture2D* map = engine::Director::getInstance()->getTextureCache()->addImage("mine_iron_n.png");
    ASSERT_NE(map, nullptr);
    MineLight light = Light(Vec2(200, 130), 1.0f);
    light.mColour = {{1.0f, 1.0f, 1.0f, 1.0f}};

    ASSERT_TRUE(Puzzle::WarmLightProgram(map));
    engine::GLProgram* warmed = programs->getGLProgram(key);
    ASSERT_NE(warmed, nullptr);
    Puzzle* piece = OnBoard(kIron, Vec2(100, 100));
    ASSERT_NE(piece->mpLightProgramState, nullptr);
    // The piece picks up the program linked by the warm draw instead of building a second one.
    EXPECT_EQ(piece->mpLightProgramState->getGLProgram(), warmed);
    piece->AddLight(&light);
    // The warm draw is queued into the board's first frame, ahead of it.
    Draw();
    // The warm draw runs in the first frame alone, so any trace of it, drawn pixels or changed GL
    // state, would make that frame differ from the second.
    const std::vector<std::uint8_t> first = mpView->readFramePixels();
    Draw();
    const std::vector<std::uint8_t> second = mpView->readFramePixels();
    EXPECT_TRUE(first == second) << "the warm draw reached the screen or left its state behind";
    EXPECT_GT(support::viewPixel(mpView, 100, 130).r, 0);
}

TEST_F(ClassTwoLighting, NoWarmDrawWhereNothingIsLit)
{
    engine::Texture2D* map = engine::Director::getInstance()->getTextureCache()->addImage("mine_iron_n.png");
    ASSERT_NE(map, nullptr);
    // Class 2 lights nothing, so the warm draw declines by returning false and doesn't build a
    // program either.
    EXPECT_FALSE(Puzzle::WarmLightProgram(map));
    EXPECT_EQ(engine::GLProgramCache::getInstance()->getGLProgram("mine.vert+minesinglelight.frag"), nullptr);
}
