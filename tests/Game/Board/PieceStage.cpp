/*
 * Builds a complete small world for piece tests: a content pack with extra kinds, sprite frames
 * cut from one white texture, two shader programs, and a running scene with a board on it. SetUp
 * goes from the view through the pack, programs and frames to the scene, since the later steps
 * draw on the earlier ones. TearDown undoes this and empties the shared caches, so that one test
 * does not see another's state. Between the two, a test adds pieces with OnBoard, advances time
 * with Run and reads the captured log.
 */
#include "PieceStage.h"

#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/SamAnimCore.h"
#include "Foundation/SamAnimSpriteStore.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "data/Variant.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/MessageBox.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/AnimationCache.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/SamWriter.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

using testsupport::BoardContent;
using testsupport::SamWriter;

namespace {

// Frames of the stage: name, width, height. All are cut from one opaque white texture.
struct FrameSize
{
    const char* name;
    int width;
    int height;
};

// Tests can recognise a picture by its size: the 24 wide carrot_sub.png, for one, is how the
// flight test knows the visual was swapped.
const FrameSize kFrames[] = {
    {"farm_wheat.png", 80, 60},   {"farm_wheat_2.png", 80, 60}, {"farm_carrot.png", 70, 90},
    {"mine_iron.png", 60, 60},    {"mine_silver.png", 60, 60},  {"mine_diamond.png", 64, 48},
    {"mine_rubble.png", 60, 40},  {"coin.png", 50, 50},         {"rune.png", 50, 50},
    {"seasonal.png", 40, 40},     {"seasonal_3.png", 44, 44},   {"layer.png", 60, 60},
    {"chance.png", 50, 50},       {"sparkly.png", 50, 50},      {"mine_puzzle_gas.png", 70, 70},
    {"mine_puzzle_gasx.png", 72, 72}, {"ship_01.png", 90, 90},  {"heart.png", 40, 36},
    {"bushes.png", 96, 96},       {"mine_earth3.png", 100, 100}, {"overlay.png", 30, 30},
    {"wild.png", 50, 50},         {"mine_morpher.png", 60, 60}, {"mine_lava.png", 60, 60},
    {"part.png", 8, 8},           {"yellow_ray.png", 64, 64},   {"carrot_sub.png", 24, 24},
};

// An animation of `labels`, `frames` frames each (24 a second), drawing "part.png".
std::string Animation(const std::vector<std::string>& labels, int frames = 1)
{
    // Each label opens a new frame and is followed by frames - 1 unlabelled ones, so {"01"} with
    // 12 frames lasts half a second. The part is added in the first frame alone.
    SamWriter writer;
    writer.bounds(0, 0, 60, 50).image("part.png", 8, 8);
    bool first = true;
    for (const std::string& label : labels)
    {
        writer.frame();
        if (first)
            writer.add(1, 0);
        first = false;
        writer.label(label);
        for (int extra = 1; extra < frames; ++extra)
            writer.frame();
    }
    return writer.bytes();
}

std::string Table(const std::string& table, const std::vector<std::string>& rows)
{
    // The table text has to end with a line break already, since the first row is put right behind
    // it.
    std::string text = table;
    for (const std::string& row : rows)
        text += row + "\r\n";
    return text;
}

} // namespace

StageBoard* StageBoard::create()
{
    auto* board = new StageBoard();
    board->init();
    board->autorelease();
    return board;
}

RecordingBoardScene* RecordingBoardScene::create()
{
    auto* scene = new RecordingBoardScene();
    scene->init();
    scene->autorelease();
    return scene;
}

// Starts from 46 default fields and overwrites the given columns, counted from 0, so an index must
// lie between 0 and 45. Of two entries for one column the later wins. PieceRow(40, "coin.png",
// {{3, "6"}}) begins 40,0,40,6,name_40,coin.png. Fields are joined unquoted, so a value must not
// hold a comma; a tint such as 255;0;0 uses semicolons.
std::string PieceStage::PieceRow(int id, const std::string& image, const std::vector<std::pair<int, std::string>>& columns)
{
    std::vector<std::string> fields = {
        std::to_string(id), "0", std::to_string(id), "1", "name_" + std::to_string(id), image, "0", "-1", "-1", "-1",
        "3", "-1", "0", "-1", "1", "1", "0", "0", "0", "0",
        "0", "-1", "0", "-1", "0", "0", "0", "1", "0", "0",
        "-1", "0", "-1", "-1", "-1", "desc", "0", "0", "0", "-1",
        "0", "-1", "0", "-1", "0", "0"};
    for (const auto& column : columns)
        fields[static_cast<std::size_t>(column.first)] = column.second;
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i == 0 ? "" : ",") + fields[i];
    return row;
}

// One list for the whole process: the log sink captures nothing and reaches it through this static
// function, and SetUp empties it for each test.
std::vector<std::string>& PieceStage::Logged()
{
    static std::vector<std::string> lines;
    return lines;
}

bool PieceStage::LogContains(const std::string& text)
{
    const auto& lines = Logged();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

void PieceStage::SetUp()
{
    Logged().clear();
    engine::setLogSink([](const char* text) { Logged().emplace_back(text); });
    // The cache may still describe the GL state of an earlier context, so it is dropped before the
    // new view is opened.
    engine::GL::invalidateStateCache();
    mpView = support::openDirectorView(kViewWidth, kViewHeight);
    ASSERT_NE(mpView, nullptr);

    // Column 3 category, 8 particles, 13 resource, 19 float parameter, 36 variant images,
    // 37 board mode, 40 animation mode, 42 layered, 43 tint, 45 direction pictures.
    const std::vector<std::string> rows = {
        PieceRow(kShape, "mine_diamond.png", {{37, "2"}}),
        PieceRow(kRubble, "mine_rubble.png", {{37, "2"}}),
        PieceRow(kCoin, "coin.png", {{3, "6"}}),
        PieceRow(kRune, "rune.png", {{3, "7"}}),
        PieceRow(kLooping, "anim_loop.png", {{40, "1"}}),
        PieceRow(kHeld, "anim_held.png", {{40, "2"}}),
        PieceRow(kNoAnimation, "missing_anim.png", {{40, "1"}}),
        PieceRow(kSeasonal, "seasonal.png", {{36, "1"}}),
        PieceRow(kLayered, "layered.png", {{42, "1"}, {43, "255;0;0"}}),
        PieceRow(kChance, "chance.png", {{19, "0.5"}}),
        PieceRow(kSparkly, "sparkly.png", {{8, "sparkle.plist"}}),
        PieceRow(kMethane, "mine_puzzle_gas.png", {{37, "2"}}),
        PieceRow(kAnimatedMorpher, "mine_morph.png", {{37, "2"}, {40, "1"}}),
        PieceRow(kPowerHeart, "mine_lava.png", {{19, "7.9"}}),
        PieceRow(34, "chance.png", {}), PieceRow(35, "chance.png", {}), PieceRow(79, "chance.png", {}),
        PieceRow(80, "chance.png", {}), PieceRow(246, "chance.png", {}), PieceRow(81, "chance.png", {}),
        PieceRow(247, "chance.png", {}), PieceRow(249, "chance.png", {}), PieceRow(250, "chance.png", {}),
    };
    BoardContent::Options options;
    options.files["Config/puzzle_def.csv"] = Table(BoardContent::Tables()["Config/puzzle_def.csv"], rows);
    options.files["Animations/counter.sam"] = Animation({"1", "2", "3", "1_down", "2_down", "3_down"});
    options.files["Animations/explosion.sam"] = Animation({"01"});
    // Twelve frames last 0.5 s, long enough to catch the glitter while it plays.
    options.files["Animations/diamond_shine.sam"] = Animation({"01"}, 12);
    // Has the sections 04 and move, which anim_held.sam lacks; the two show both outcomes of
    // asking for a reaction.
    options.files["Animations/anim_loop.sam"] = Animation({"01", "02", "03", "04", "move"});
    options.files["Animations/anim_held.sam"] = Animation({"01", "02", "03"});
    options.files["Animations/mine_morph.sam"] = Animation({"01", "explode", "off"});
    options.files["Animations/ship_08.sam"] = Animation({"01", "02"});
    options.files["Animations/ship_03.sam"] = Animation({"01", "02"});
    // The item is green and the row's tint red, so a red layer proves that a tint was applied.
    options.files["Puzzles_xml/layered.xml"] =
        "<object name=\"layered\" width=\"60\" height=\"60\"><items>"
        "<item image=\"layer.png\" x=\"30\" y=\"30\" scaleX=\"1\" scaleY=\"1\" anchorX=\"0.5\" anchorY=\"0.5\" "
        "r=\"0\" g=\"255\" b=\"0\" a=\"255\" puzzleGroupId=\"-1\"/></items></object>";
    // The pack's error picture stands in for every missing frame.
    std::ifstream error(KV2_SOURCE_DIR "/Resources/error_texture.png", std::ios::binary);
    options.files["error_texture.png"] = std::string(std::istreambuf_iterator<char>(error), {});
    for (const auto& file : mExtraFiles)
        options.files[file.first] = file.second;
    mContent = std::make_unique<BoardContent>(options);
    // The pack's ship, with its direction pictures.
    ASSERT_NE(Kind(kShip), nullptr);
    Kind(kShip)->mbDirectionalImages = true;
    Kind(kShip)->miColumn37Value = 3;
    LocalisationManager::Create();

    // Two programs of their own, so that a test can tell which one a node got.
    for (const char* key : {"ShapeShader", "OverlayPuzzleShader"})
    {
        auto* program = new engine::GLProgram();
        ASSERT_TRUE(program->initWithByteArrays(engine::shaders::positionTextureColorNoMVPVert, engine::shaders::positionTextureColorFrag));
        program->link();
        program->updateUniforms();
        engine::GLProgramCache::getInstance()->addGLProgram(program, key);
        // The cache keeps its own reference; this gives up the one from new.
        program->release();
    }

    // 256 x 256 texels of four bytes, all 255; every frame fits, the largest being 100 x 100.
    std::vector<unsigned char> white(256 * 256 * 4, 255);
    auto* image = new engine::Image();
    ASSERT_TRUE(image->initWithRawData(white.data(), static_cast<std::int64_t>(white.size()), 256, 256, 8, false));
    engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(image, "piece_stage_white");
    image->release();
    engine::VariantMap frames;
    for (const FrameSize& size : kFrames)
    {
        const std::string extent = "{" + std::to_string(size.width) + "," + std::to_string(size.height) + "}";
        engine::VariantMap frame;
        // Each frame starts at the same corner and is untrimmed, so they overlap and differ in
        // size only: farm_wheat.png becomes {{0,0},{80,60}} with source size {80,60}.
        frame["frame"] = "{{0,0}," + extent + "}";
        frame["offset"] = "{0,0}";
        frame["rotated"] = false;
        frame["sourceSize"] = extent;
        frames[size.name] = frame;
    }
    engine::VariantMap metadata;
    metadata["format"] = 2;
    engine::VariantMap sheet;
    sheet["frames"] = frames;
    sheet["metadata"] = metadata;
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture));

    mpScene = RecordingBoardScene::create();
    support::runScene(mpScene);
    mpBoard = StageBoard::create();
    // The scene is already running, so the board and the pieces put on it can run actions at once.
    mpScene->addChild(mpBoard);
    // The scale is shared by all pieces, so TearDown sets it to 6 again in case a test chose
    // another size.
    Puzzle::SetGlobalScaleForBoardSize(6);
    // A fixed seed makes random choices repeat from run to run.
    std::srand(1);
    engine::clearShownMessageBoxes();
}

void PieceStage::TearDown()
{
    Puzzle::SetGlobalScaleForBoardSize(6);
    // The pool is emptied before the director goes and again after it, so objects whose last
    // reference it holds are destroyed while the caches and the content still exist.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    SamAnim::SamAnimSpriteStore::Destroy();
    SamAnim::UnloadAllMainDefs();
    engine::SpriteFrameCache::destroyInstance();
    engine::AnimationCache::destroyInstance();
    engine::GLProgramStateCache::destroyInstance();
    engine::GLProgramCache::destroyInstance();
    engine::GL::invalidateStateCache();
    LocalisationManager::Destroy();
    // The content goes after the caches and singletons that were filled from it.
    mContent.reset();
    if (mpView != nullptr)
        mpView->release();
    // Last, so that lines logged during the teardown still land in Logged.
    engine::setLogSink(nullptr);
}

PuzzleDefinition* PieceStage::Kind(int id) const
{
    return Config::GetInstance()->GetPuzzleDefinition(id);
}

Puzzle* PieceStage::OnBoard(int id, const engine::Vec2& at)
{
    Puzzle* piece = Puzzle::create(Kind(id));
    EXPECT_NE(piece, nullptr) << id;
    if (piece == nullptr)
        return nullptr;
    // Anchored at the bottom centre, so `at` is the point where the piece stands, and the picture
    // reaches up from there.
    piece->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    piece->setPosition(at);
    mpBoard->addChild(piece);
    return piece;
}

void PieceStage::Run(float seconds, float dt)
{
    // Rounds to the nearest frame count: 0.3 s is 18 frames of 1/60 s, 0.02 s is one, and less
    // than half a frame runs none. Plain truncation could lose a frame to float error.
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int frame = 0; frame < frames; ++frame)
        support::stepFrame(dt);
}

engine::GLProgram* PieceStage::Program(const char* key) const
{
    return engine::GLProgramCache::getInstance()->getGLProgram(key);
}
