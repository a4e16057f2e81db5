/*
 * Checks how a board is created, laid out, drawn, driven by events and taken down, for the farm
 * (mode 1), the mine (mode 2) and the sea (mode 3). The fixture first registers a sheet of
 * single-coloured pictures, so a case can recognise a child by its frame name or by the colour of
 * a drawn pixel. Events reach the board through the hub or by a direct call to HandleEvent, and
 * their effect is read from its recorded states, its saves and the lifecycle log. The teardown
 * cases count references, so they empty the autorelease pool themselves.
 */
#include "BoardStage.h"

#include "Board/BoardSave.h"
#include "Board/ChalkLine.h"
#include "Board/FarmBoard.h"
#include "Board/MineBoard.h"
#include "Board/PuzzleFactory.h"
#include "Board/SeaBoard.h"
#include "BoardScene/BoardScene.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/KVPopup.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/Variant.h"
#include "director/Director.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/ScriptedRand.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using support::ScriptedRand;

constexpr int kWheat = 1;
constexpr int kCarrot = 2;
constexpr int kMorpher = 254;

// A popup reduced to its type, which is what the board's handler is tested against. It has no
// content to switch, so SetInteractive does nothing.
class TestPopup : public KVPopup
{
public:
    TestPopup(KVPopupType type) : KVPopup(nullptr, type) {}
    void SetInteractive(bool) override {}
};

// Records the types of the events it sees, after whoever registered before it.
class Recorder : public MRWEventListener
{
public:
    // The types are moved into the member before RegisterEvents loops over them. A recorder made
    // after the board sees an event when the board has let it pass.
    explicit Recorder(std::vector<int> types) : mvTypes(std::move(types)) { RegisterEvents(); }
    bool HandleEvent(const MRWEvent& event) override
    {
        seen.push_back(event.GetType());
        return false;
    }
    void RegisterEvents() override
    {
        for (int type : mvTypes)
            registerForEvent(this, type);
    }
    std::vector<int> seen;

private:
    std::vector<int> mvTypes;
};

// One opaque colour per frame of the board's pictures, on a sheet of its own.
struct Frame
{
    const char* name;
    int x, y, width, height;
    unsigned char r, g, b;
};

// The rectangles must stay inside the 256 x 256 sheet and must not overlap, or one colour would
// paint over another. Their sizes count too: the stone positions expected below are worked out
// from the mine border's 40 x 20.
const Frame kFrames[] = {
    {"farm_default_bg.png", 0, 0, 100, 100, 0, 200, 0},
    {"farm_border.png", 100, 0, 40, 20, 200, 0, 0},
    {"mine_border.png", 100, 20, 40, 20, 90, 90, 90},
    {"sea_puzzle_bg_01.png", 0, 100, 100, 100, 0, 0, 200},
    {"sea_border.png", 100, 40, 40, 20, 200, 200, 200},
    {"sea_ship.png", 100, 60, 40, 40, 120, 60, 0},
    {"mine_border_stone_01.png", 140, 0, 4, 4, 1, 1, 1}, {"mine_border_stone_02.png", 144, 0, 4, 4, 2, 2, 2},
    {"mine_border_stone_03.png", 148, 0, 4, 4, 3, 3, 3}, {"mine_border_stone_04.png", 152, 0, 4, 4, 4, 4, 4},
    {"mine_border_stone_05.png", 156, 0, 4, 4, 5, 5, 5}, {"mine_border_stone_06.png", 160, 0, 4, 4, 6, 6, 6},
    {"mine_border_stone_07.png", 164, 0, 4, 4, 7, 7, 7}, {"mine_border_stone_08.png", 168, 0, 4, 4, 8, 8, 8},
};

// Paints the frames into one image and registers them under their names. The fatal assertions here
// end just this function, so SetUp goes on after a failure.
void loadBoardFrames()
{
    const int width = 256;
    const int height = 256;
    // Starts fully transparent, so pixels between the frames add no colour.
    std::vector<unsigned char> pixels(width * height * 4, 0);
    engine::VariantMap frames;
    for (const Frame& frame : kFrames)
    {
        for (int y = frame.y; y < frame.y + frame.height; ++y)
            for (int x = frame.x; x < frame.x + frame.width; ++x)
            {
                // Four bytes per pixel, row after row: the first pixel of farm_border.png, at x
                // 100 and y 0, begins at byte 400.
                unsigned char* p = &pixels[(y * width + x) * 4];
                p[0] = frame.r;
                p[1] = frame.g;
                p[2] = frame.b;
                p[3] = 255;
            }
        engine::VariantMap record;
        record["x"] = engine::Variant(static_cast<float>(frame.x));
        record["y"] = engine::Variant(static_cast<float>(frame.y));
        record["width"] = engine::Variant(static_cast<float>(frame.width));
        record["height"] = engine::Variant(static_cast<float>(frame.height));
        record["offsetX"] = engine::Variant(0.0f);
        record["offsetY"] = engine::Variant(0.0f);
        record["originalWidth"] = engine::Variant(frame.width);
        record["originalHeight"] = engine::Variant(frame.height);
        frames[frame.name] = engine::Variant(record);
    }
    auto* image = new engine::Image();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), width, height, 8, false));
    engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(image, "board_sheet");
    // Gives up the reference from the image's creation; from here on the code works with the
    // texture.
    image->release();
    ASSERT_NE(texture, nullptr);
    // Without smoothing, a scaled sprite keeps its pure colour up to the edge, which the pixel
    // comparisons depend on.
    texture->setAliasTexParameters();
    engine::VariantMap sheet;
    sheet["frames"] = engine::Variant(frames);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture);
}

engine::SpriteFrame* frame(const char* name)
{
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// A null node, or one that is not a sprite, gives false instead of failing, because the cast then
// yields null.
bool shows(const engine::Node* node, const char* name)
{
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite != nullptr && sprite->isFrameDisplayed(frame(name));
}

// The board's child showing the frame; null when none does.
engine::Node* childShowing(const engine::Node* parent, const char* name)
{
    for (engine::Node* child : parent->getChildren())
        if (shows(child, name))
            return child;
    return nullptr;
}

void expectAt(const engine::Node* node, float x, float y)
{
    EXPECT_FLOAT_EQ(node->getPosition().x, x);
    EXPECT_FLOAT_EQ(node->getPosition().y, y);
}

class BoardTest : public BoardContentStage
{
protected:
    // The base set-up comes first because loading the frames needs the Director's texture cache.
    // Message boxes and the log are emptied so that a case counts just its own entries.
    void SetUp() override
    {
        BoardContentStage::SetUp();
        loadBoardFrames();
        engine::clearShownMessageBoxes();
        LifecycleLog::Clear();
        mScene = BareBoardScene::create();
        prepareRuleset();
    }
    // The reader is stored on the class, not on a board, so it would stay in force for later tests
    // if it were not reset.
    void TearDown() override
    {
        Board::SetDiscoveryPopupReader(nullptr);
        BoardContentStage::TearDown();
    }

    // Uses a non-fatal check because a function that returns a value cannot use ASSERT; on failure
    // the caller receives null.
    TestBoard* board(int mode = 1, int columns = 6, int rows = 6)
    {
        TestBoard* made = TestBoard::create(mScene, mode, ruleset(), columns, rows);
        EXPECT_NE(made, nullptr);
        return made;
    }
    std::vector<std::string> topBarRefreshes() const
    {
        std::vector<std::string> lines;
        // rfind with position 0 tests the start of the line alone, so a line that mentions the
        // text further on is not taken.
        for (const std::string& line : LifecycleLog::Lines())
            if (line.rfind("TopBar::Refresh", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    BareBoardScene* mScene = nullptr;
};

TEST_F(BoardTest, CreateMakesTheBoardOfTheModeAndMakesItCurrent)
{
    Board* farm = Board::Create(mScene, 1, ruleset());
    ASSERT_NE(dynamic_cast<FarmBoard*>(farm), nullptr);
    EXPECT_EQ(Board::GetCurrentBoard(), farm);
    EXPECT_EQ(farm->GetRowsCount(), 5) << "the village's farm is 6 x 5";
    EXPECT_EQ(farm->GetColumnsCount(), 6);
    Board* mine = Board::Create(mScene, 2, ruleset());
    EXPECT_NE(dynamic_cast<MineBoard*>(mine), nullptr);
    Board* sea = Board::Create(mScene, 3, ruleset());
    EXPECT_NE(dynamic_cast<SeaBoard*>(sea), nullptr);
    EXPECT_EQ(Board::GetCurrentBoard(), sea);
    EXPECT_EQ(sea->GetPuzzleFactory()->miBoardMode, 3);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());

    // The values just outside the valid range 1 to 3. Each must give null and exactly one message
    // box, and must leave the sea board current.
    for (int mode : {0, 4})
    {
        SCOPED_TRACE(mode);
        engine::clearShownMessageBoxes();
        EXPECT_EQ(Board::Create(mScene, mode, ruleset()), nullptr);
        ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
        EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "trying to create board with an unknown mode!");
        EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Error");
        EXPECT_EQ(Board::GetCurrentBoard(), sea);
    }
}

TEST_F(BoardTest, SeaBoardPlacesItsShip)
{
    // The static cast relies on mode 3 giving a SeaBoard, which the creation test checks with a
    // dynamic cast.
    auto* sea = static_cast<SeaBoard*>(Board::Create(mScene, 3, ruleset()));
    Ship* ship = sea->CreateShip(2, 0);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetPuzzleId(), 38);
    EXPECT_EQ(sea->GetPuzzle(2, 0), ship);
    EXPECT_EQ(ship->getParent(), sea);
    // Column 2 stands at 50 + 2 * 100 = 250. The anchor at the middle of the lower edge puts the
    // ship's foot on the cell's position.
    expectAt(ship, 250.0f, 0.0f);
    EXPECT_EQ(ship->miColumn, 2);
    EXPECT_EQ(ship->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
}

// A plain TEST without the fixture, since the fixture's set-up would provide a Director. The first
// assertion makes sure that no earlier test left one behind.
TEST(BoardWithoutDirectorTest, ABoardWhoseSetUpFailsIsNotHandedOut)
{
    ASSERT_EQ(engine::Director::getInstance(), nullptr);
    EXPECT_EQ(Board::Create(nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(Board::GetCurrentBoard(), nullptr);
    // Frees whatever the failed creation left in the pool now, while this test is still the one
    // running.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(BoardTest, CellsStandInTheCentredGrid)
{
    const TestBoard* full = board(1, 6, 6);
    // Cells are 100 points apart in an area of 600 x 600. The position is the middle of the cell's
    // lower edge, hence x 50 and y 0 for the first cell.
    EXPECT_EQ(full->GetCellPosition(0, 0), engine::Vec2(50.0f, 0.0f));
    EXPECT_EQ(full->GetCellPosition(5, 5), engine::Vec2(550.0f, 500.0f));
    EXPECT_FLOAT_EQ(Puzzle::GetGlobalScale(), 1.0f);

    const TestBoard* small = board(1, 5, 4);
    // Five columns leave 100 points over, 50 on each side, so the first x is 50 + 50 = 100. Four
    // rows leave 200, so the first y is 100.
    EXPECT_EQ(small->GetCellPosition(0, 0), engine::Vec2(100.0f, 100.0f));
    EXPECT_EQ(small->GetCellPosition(4, 3), engine::Vec2(500.0f, 400.0f));

    board(1, 4, 7);
    // Seven rows have to fit the room of six. The scale is the rounded 0.857, not 6 / 7, and the
    // float comparison is tight enough to tell them apart.
    EXPECT_FLOAT_EQ(Puzzle::GetGlobalScale(), 0.857f);
    // The scale is shared by all pieces, so a board with a 6 x 6 grid must set it back to 1.
    board(2, 6, 6);
    EXPECT_FLOAT_EQ(Puzzle::GetGlobalScale(), 1.0f);
}

TEST_F(BoardTest, SetUpWiresTheFactorySnapshotsAndInput)
{
    // Stale weights: only the ruleset's own writing, before the factory reads them, gives a table.
    for (const auto& entry : Config::GetInstance()->GetPuzzleDefinitions())
        entry.second->mafSeasonSpawnWeights.fill(0.0f);
    TestBoard* made = board(1);
    EXPECT_TRUE(made->mbInputEnabled);
    EXPECT_EQ(made->meState, -1);

    // The ruleset's weights reached the factory's table before it normalised them.
    PuzzleFactory* factory = made->GetPuzzleFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->mpBoard, made);
    EXPECT_FALSE(hasLogged("sum == 0"));
    float sum = 0.0f;
    for (const auto& entry : factory->mmPuzzleDefinitions)
        sum += entry.second->mfCurrentSpawnWeight;
    // Normalised weights add up to 1; the tolerance covers the rounding of the sum.
    EXPECT_NEAR(sum, 1.0f, 1e-5f);

    ASSERT_NE(made->mpChalkLine, nullptr);
    EXPECT_EQ(made->mpChalkLine->getParent(), made);
    EXPECT_EQ(made->mpChalkLine->getLocalZOrder(), 100);
    EXPECT_EQ(made->mpChalkLine->mpBoard, made);
    EXPECT_EQ(made->mGrid.size(), 6u);

    EXPECT_EQ(made->mmPuzzlesFreeMoves, (std::map<int, int>{{kCarrot, 1}}));

    // Two saves exist from the start, one for the move before and one for the current move, told
    // apart by mbPreviousMove.
    ASSERT_TRUE(made->mpPreviousMoveSave != nullptr && made->mpCurrentMoveSave != nullptr);
    EXPECT_TRUE(made->mpPreviousMoveSave->mbPreviousMove);
    EXPECT_FALSE(made->mpCurrentMoveSave->mbPreviousMove);
    EXPECT_FALSE(made->mpCurrentMoveSave->mbUseCache);
    EXPECT_TRUE(made->mpPreviousMoveSave->mbCleared && made->mpCurrentMoveSave->mbCleared) << "nothing stored yet";
    EXPECT_EQ(made->mpCurrentMoveSave->GetEntryName(), "Board/currBoard.mrw");

    ASSERT_NE(made->mpTouchListener, nullptr);
    made->SetTouchEnabled(false);
    // Switching touch off drops the listener and clears the pointer; switching it on again makes a
    // listener available once more.
    EXPECT_EQ(made->mpTouchListener, nullptr);
    made->SetTouchEnabled(true);
    EXPECT_NE(made->mpTouchListener, nullptr);

    ASSERT_NE(made->mpOverlay, nullptr);
    EXPECT_EQ(made->mpOverlay->getLocalZOrder(), 64);
    expectAt(made->mpOverlay, 0.0f, 0.0f);
}

TEST_F(BoardTest, FarmBackgroundAndBorders)
{
    const TestBoard* made = board(1);
    const engine::Node* background = childShowing(made, "farm_default_bg.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(made->mpBackground, background);
    EXPECT_FLOAT_EQ(background->getScaleX(), 1.15f);
    EXPECT_EQ(background->getLocalZOrder(), -5);
    expectAt(background, 300.0f, 300.0f);
    // The board takes the picture's unscaled size; the factor 1.15 does not enter into it.
    EXPECT_EQ(made->getContentSize(), background->getContentSize());

    const engine::Node* border = made->mpBorder;
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->getLocalZOrder(), 55);
    EXPECT_EQ(border->getContentSize(), engine::Size(600.0f, 600.0f));
    // Each row holds x, y and turn, in the order left, top, right, bottom. A side is anchored at
    // its outer end: the left one starts at -88 and, being 40 wide, reaches -48. The right side
    // stands at 690, not at 688 like the top.
    const float expected[4][3] = {{-88.0f, 300.0f, 0.0f}, {300.0f, 688.0f, 90.0f}, {690.0f, 300.0f, 180.0f}, {300.0f, -88.0f, 270.0f}};
    ASSERT_EQ(border->getChildrenCount(), 4u) << "no inner copy on a 6 x 6 grid";
    for (int i = 0; i < 4; ++i)
    {
        const engine::Node* side = border->getChildren().at(static_cast<std::size_t>(i));
        EXPECT_TRUE(shows(side, "farm_border.png"));
        expectAt(side, expected[i][0], expected[i][1]);
        EXPECT_FLOAT_EQ(side->getRotation(), expected[i][2]);
        EXPECT_EQ(side->getAnchorPoint(), engine::Vec2(0.0f, 0.5f));
    }

    // A smaller grid gets the mirrored inner copy; a side closed up to fill the area (8 rows of a
    // royal quest's 7 x 8, 7 of a 7 x 7) keeps the outer reach, or its end rows are hidden.
    const struct
    {
        // A factor of 0.88 pulls the copy in on an axis where the cells leave room, and 1 keeps
        // the outer reach. With 7 x 8, the eight rows fill the height while the seven columns fall
        // short of the width, giving 0.88 and -1. The negative y factor mirrors the copy.
        int columns, rows;
        float scaleX, scaleY;
    } inner[] = {{5, 4, 0.88f, -0.88f}, {6, 5, 1.0f, -0.88f}, {5, 6, 0.88f, -1.0f}, {7, 8, 0.88f, -1.0f},
                 {7, 7, 1.0f, -1.0f}};
    for (const auto& c : inner)
    {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const engine::Node* outer = board(1, c.columns, c.rows)->mpBorder;
        ASSERT_EQ(outer->getChildrenCount(), 5u);
        const engine::Node* copy = nullptr;
        // The copy is found by its z order of -1, which draws it behind the four sides, rather
        // than by its place among the children.
        for (const engine::Node* child : outer->getChildren())
            if (child->getLocalZOrder() == -1)
                copy = child;
        ASSERT_NE(copy, nullptr);
        expectAt(copy, 300.0f, 300.0f);
        EXPECT_FLOAT_EQ(copy->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(copy->getScaleY(), c.scaleY);
        ASSERT_EQ(copy->getChildrenCount(), 4u);
        EXPECT_TRUE(shows(copy->getChildren().at(2), "farm_border.png"));
        // Inside the copy the sides keep the same coordinates as outside; the copy's own scale
        // does the moving.
        expectAt(copy->getChildren().at(2), 690.0f, 300.0f);
    }
}

TEST_F(BoardTest, FarmBoardDrawsItsBackgroundUnderItsBorder)
{
    TestBoard* made = board(1);
    // 600 points at 0.2 fill 120 of the view's 128 pixels.
    made->setScale(0.2f);
    // With the anchor at the origin, a board point p lands on pixel 20 + 0.2 * p, so the centre at
    // 300 falls on pixel 80.
    made->setAnchorPoint(engine::Vec2::ZERO);
    made->setPosition(20.0f, 20.0f);
    support::drawIntoView(mView, made);
    const auto at = [this](int x, int y) { return support::viewPixel(mView, x, y); };
    // The background, 115 points square round the centre (80, 80).
    EXPECT_EQ(at(80, 80).g, 200);
    EXPECT_EQ(at(80, 80).r, 0);
    EXPECT_EQ(at(80, 80 + 13).g, 0) << "the background ends 11.5 pixels above the centre";
    // The left border: x -88..-48, y 290..310 in board points.
    EXPECT_EQ(at(6, 80).r, 200);
    // In pixels the left border covers x 2.4 to 10.4 and y 78 to 82. The point (6, 80) is
    // therefore inside it and (6, 84) just above it.
    EXPECT_EQ(at(6, 84).r, 0);
    // The bottom border, a quarter turn back: x 290..310, y -88..-48.
    EXPECT_EQ(at(80, 6).r, 200);
}

TEST_F(BoardTest, MineBordersCarryRandomStones)
{
    // Per border: the number of stones, then for every stone its picture, turn, x and y.
    std::vector<float> draws = {0.0f, 0.5f, 0.75f, 0.0f, 0.5f};
    // First the draw that decides the number of stones, then the number it must give: one to five
    // stones, with 0.2 giving 2 and 0.99 giving 5. Each stone takes four more draws, all 0.999
    // here.
    const std::vector<std::pair<float, int>> others = {{0.99f, 5}, {0.2f, 2}, {0.4f, 3}};
    for (const auto& other : others)
    {
        draws.push_back(other.first);
        for (int i = 0; i < other.second * 4; ++i)
            draws.push_back(0.999f);
    }
    ScriptedRand script(ScriptedRand::valuesFor(draws));
    const TestBoard* made = board(2);
    // The script must be used up: 5 draws for the first border, then 21, 9 and 13 for the others,
    // 48 in total. A draw too few would shift every later value.
    EXPECT_EQ(script.left(), 0u);

    // On the mine the borders hang on mpBackground, at z order 110, and not on mpBorder as on the
    // farm and the sea.
    const engine::Node* node = made->mpBackground;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getLocalZOrder(), 110);
    EXPECT_EQ(node->getContentSize(), engine::Size(600.0f, 600.0f));
    ASSERT_EQ(node->getChildrenCount(), 4u);
    const float expected[4][2] = {{-87.0f, 300.0f}, {300.0f, 687.0f}, {687.0f, 300.0f}, {300.0f, -87.0f}};
    const std::size_t stones[4] = {1, 5, 2, 3};
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const engine::Node* border = node->getChildren().at(i);
        EXPECT_TRUE(shows(border, "mine_border.png"));
        expectAt(border, expected[i][0], expected[i][1]);
        EXPECT_FLOAT_EQ(border->getRotation(), 90.0f * static_cast<float>(i));
        EXPECT_EQ(border->getChildrenCount(), stones[i]);
    }
    const engine::Node* stone = node->getChildren().at(0)->getChildren().at(0);
    // A draw of 0.5 over eight pictures gives index 4, which is picture 05; 0.999 gives the last
    // one, 08.
    EXPECT_TRUE(shows(stone, "mine_border_stone_05.png"));
    EXPECT_FLOAT_EQ(stone->getRotation(), 45.0f);
    // The x draw of 0 gives the start of its range, 0.6 of the border's width, or 24. The y draw
    // of 0.5 gives the middle of the range from 0.1 to 0.9 of the height, or 10.
    expectAt(stone, 0.6f * 40.0f, 0.1f * 20.0f + 0.8f * 20.0f * 0.5f);
    EXPECT_TRUE(shows(node->getChildren().at(1)->getChildren().at(0), "mine_border_stone_08.png"));
}

TEST_F(BoardTest, SeaBackgroundAndMirroredBorders)
{
    const TestBoard* made = board(3);
    const engine::Node* background = childShowing(made, "sea_puzzle_bg_01.png");
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->getScaleX(), 1.05f);
    EXPECT_EQ(background->getLocalZOrder(), -5);
    const engine::Node* border = made->mpBorder;
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->getLocalZOrder(), 0);
    ASSERT_EQ(border->getChildrenCount(), 2u);
    // Both halves stand on the centre and are anchored at their right edge, so the plain one
    // covers the left side. The factor of -1 flips the other one over to the right.
    for (std::size_t i = 0; i < 2; ++i)
    {
        const engine::Node* side = border->getChildren().at(i);
        EXPECT_TRUE(shows(side, "sea_border.png"));
        EXPECT_EQ(side->getTag(), Board::kSeaBorderTag);
        EXPECT_EQ(side->getAnchorPoint(), engine::Vec2(1.0f, 0.5f));
        expectAt(side, 300.0f, 300.0f);
        EXPECT_FLOAT_EQ(side->getScaleX(), i == 0 ? 1.0f : -1.0f);
    }
}

TEST_F(BoardTest, ClosedChestPopupRefreshesTheTopBarByItsReward)
{
    TreasureDefinition reward;
    // Each row names a reward, two ruleset switches and the refreshes expected from them. An empty
    // list means that the top bar must stay untouched, as with a resource that goes to the
    // village; the same resource, when kept, refreshes it.
    const struct
    {
        const char* name;
        int type, id;
        bool resourcesToVillage, experience;
        std::vector<std::string> refreshes;
        int toolPanel;
    } cases[] = {
        {"runes", 1, 2, true, false, {"TopBar::Refresh 32 1"}, 0},
        {"coins", 1, 1, true, false, {"TopBar::Refresh 1 1"}, 0},
        {"influence", 1, 3, true, false, {}, 0},
        {"resource to the village", 2, 1, true, false, {}, 0},
        {"resource kept", 2, 1, false, false, {"TopBar::Refresh 1 1"}, 0},
        {"tool", 3, 1003, true, false, {}, 1},
        {"experience on", 4, 0, true, true, {"TopBar::Refresh 6 1"}, 0},
        {"experience off", 4, 0, true, false, {"TopBar::Refresh 1 1"}, 0},
    };
    TestBoard* made = board(1);
    TestPopup chest(19);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log and the counter are emptied for each row, because one board and one popup serve
        // all of them.
        LifecycleLog::Clear();
        mScene->miToolPanelRefreshes = 0;
        reward.miRewardType = c.type;
        reward.miRewardId = c.id;
        made->mpChestTreasure = &reward;
        ruleset()->mbResourcesToVillage = c.resourcesToVillage;
        ruleset()->mbExperienceEnabled = c.experience;
        const MRWEvent closed("closed", kMRWEventPopupDestroyed, new MRWEventData<KVPopup*>(&chest));
        // False means that the event stays available to other listeners.
        EXPECT_FALSE(made->HandleEvent(closed));
        EXPECT_EQ(topBarRefreshes(), c.refreshes);
        EXPECT_EQ(mScene->miToolPanelRefreshes, c.toolPanel);
    }
    // None of the chest closings may have changed the board's state.
    EXPECT_TRUE(made->states.empty());
}

TEST_F(BoardTest, ClosedPopupsMoveTheBoardOnByState)
{
    TestBoard* made = board(1);
    made->put(0, 0, kWheat)->mbCoveredByBushes = true;
    made->put(1, 0, kCarrot)->mbCoveredByBushes = true;
    // Treats popups of type 16 as discoveries of wheat. For any other type the null result tells
    // the board that the popup was not a discovery.
    Board::SetDiscoveryPopupReader([](const KVPopup* popup) { return popup->GetPopupType() == 16 ? def(kWheat) : nullptr; });
    TestPopup discovery(16);
    TestPopup other(3);
    // State 5 moves on to 9 after either popup, and state 6 does so after a discovery alone.
    // States 0 and 8 are entered again after a discovery, so their step can run once more, and
    // state 1 stays as it is.
    const struct
    {
        BoardState state;
        const KVPopup* popup;
        std::vector<BoardState> entered;
    } cases[] = {
        {5, &other, {9}}, {5, &discovery, {9}}, {6, &discovery, {9}}, {6, &other, {}},
        {0, &other, {}},  {0, &discovery, {0}}, {8, &discovery, {8}}, {1, &discovery, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.state) + " after popup " + std::to_string(c.popup->GetPopupType()));
        made->meState = c.state;
        made->states.clear();
        const MRWEvent closed("closed", kMRWEventPopupDestroyed, new MRWEventData<KVPopup*>(const_cast<KVPopup*>(c.popup)));
        EXPECT_FALSE(made->HandleEvent(closed));
        // Only the state the popup leads to: its step may go on by itself.
        const std::vector<BoardState> first(made->states.begin(), made->states.begin() + std::min<std::size_t>(made->states.size(), 1));
        // The first entry is compared as a list of at most one element, so "no state entered"
        // needs no case of its own.
        EXPECT_EQ(first, c.entered);
        // The steps' delayed changes would hold the board past the test.
        made->stopAllActions();
    }
    EXPECT_FALSE(made->GetPuzzle(0, 0)->mbCoveredByBushes);
    // Wheat was the discovered kind, so its piece loses the bushes and is marked as uncovered.
    EXPECT_TRUE(made->GetPuzzle(0, 0)->mbUncovered);
    EXPECT_TRUE(made->GetPuzzle(1, 0)->mbCoveredByBushes) << "only the discovered kind";
}

TEST_F(BoardTest, MoveBonusesInAppsResearchAndSelectionReachTheBoard)
{
    TestBoard* made = board(1);
    BoardSave* previous = made->mpPreviousMoveSave;
    // The amounts differ from one another, so that a bonus booked to the wrong field would show.
    previous->miGold = 5;
    previous->miCoinsSpentOnTools = 10;
    previous->miRunes = 4;
    previous->miRunesSpentOnTools = 8;
    def(kWheat)->miBonusType = 1;
    def(kWheat)->miBonusValue = 3;
    def(kCarrot)->miBonusType = 2;
    def(kCarrot)->miBonusValue = 2;
    // Through the hub: the board is registered for each of its events.
    Recorder after({kMRWEventPuzzleSelected146, kMRWEventInAppBought, kMRWEventResearchStatusChanged, kMRWEventPuzzleSelected236});
    sendEvent(new MRWEvent("bonus", kMRWEventPuzzleSelected146, new MRWEventData<int>(kWheat)));
    // Bonus type 1 moves the value from the gold to the coins spent: 5 - 3 = 2 and 10 + 3 = 13.
    // Type 2 below does the same with runes: 4 - 2 = 2 and 8 + 2 = 10.
    EXPECT_EQ((std::vector<int>{previous->miGold, previous->miCoinsSpentOnTools}), (std::vector<int>{2, 13}));
    sendEvent(new MRWEvent("bonus", kMRWEventPuzzleSelected146, new MRWEventData<int>(kCarrot)));
    EXPECT_EQ((std::vector<int>{previous->miRunes, previous->miRunesSpentOnTools}), (std::vector<int>{2, 10}));
    sendEvent(new MRWEvent("bonus", kMRWEventPuzzleSelected146, new MRWEventData<int>(9999)));
    EXPECT_EQ(previous->miCoinsSpentOnTools, 13) << "no definition, no bonus";

    sendEvent(new MRWEvent("bought", kMRWEventInAppBought, new MRWEventData<int>(7)));
    EXPECT_EQ(made->mpCurrentMoveSave->mvInAppDefinitions, std::vector<int>{7});
    // A separate save object, with the same two settings as the current move's save, reads the
    // entry back. Loading succeeds just when the purchase has been written already.
    BoardSave stored(false, false);
    EXPECT_EQ(stored.Load(), SaveLoadOperationStatus::Success) << "saved at once";

    sendEvent(new MRWEvent("research", kMRWEventResearchStatusChanged));
    // A research change makes the previous move invalid and takes one new snapshot.
    EXPECT_TRUE(made->mbClearPreviousMove);
    EXPECT_EQ(made->snapshots, 1);

    // Three bonus events, one purchase and one research change make five. The recorder registered
    // after the board, so each of them got past it.
    EXPECT_EQ(after.seen.size(), 5u) << "the board consumes none";

    Puzzle* piece = made->put(2, 2, kCarrot);
    // Checked beforehand, as otherwise the unlock below would prove nothing.
    ASSERT_FALSE(Profile::GetInstance()->IsPuzzleUnlocked(kCarrot));
    sendEvent(new MRWEvent("new piece", kMRWEventPuzzleSelected236, new MRWEventData<Puzzle*>(piece)));
    EXPECT_TRUE(Profile::GetInstance()->IsPuzzleUnlocked(kCarrot));
    EXPECT_EQ(after.seen.back(), kMRWEventPuzzleSelected236);

    EXPECT_FALSE(made->HandleEvent(MRWEvent("tool", kMRWEventToolCollectedFromBonus)));
    EXPECT_EQ(mScene->miToolPanelRefreshes, 1);
}

TEST_F(BoardTest, ForcedChestNeedsABoardOfItsOwn)
{
    TestBoard* made = board(1);
    // The statement runs in a child process, so the failed assertion ends that process and not the
    // test run. The pattern is the text of the assertion's condition.
    EXPECT_DEATH(made->ForceSpawnChest(), "false && \"Unsupported BoardMode for forced chest spawn\"");
}

TEST_F(BoardTest, TearDownPostsTheYearEventsStopsLoopsAndReleasesEveryPiece)
{
    // A looping sound for the morpher kind.
    AudioManager* audio = startTone({108}, true);
    ASSERT_NE(audio, nullptr);

    Recorder recorder({kMRWEventValidateEndYearChallenges, kMRWEventResetOneYearChallenges});
    Puzzle* flying = nullptr;
    Puzzle* kept = nullptr;
    {
        TestBoard* made = board(1);
        // Keeps the board alive when the pool is emptied below, so that the release at the end of
        // the block is what destroys it.
        made->retain();
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                made->put(column, row, column == 3 && row == 3 ? kMorpher : kWheat);
        kept = made->GetPuzzle(0, 0);
        kept->retain();
        flying = Puzzle::create(def(kCarrot));
        // The first retain is the test's own. The second, after the push, is the one the removal
        // list is expected to give up, because the vector holds a plain pointer and counts nothing
        // itself.
        flying->retain();
        made->mvPuzzlesToRemove.push_back(flying);
        flying->retain();
        // Leaves pieces waiting in the factory too, so the teardown also runs with a filled queue.
        made->GetPuzzleFactory()->CreatePuzzles(4, kWheat, false);
        EXPECT_EQ(Board::GetCurrentBoard(), nullptr) << "a test board is not made by Create";
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        // With the pool empty, two owners are left: the board and this test. The count after the
        // release then shows whether the board let go of its share.
        EXPECT_EQ(kept->getReferenceCount(), 2u);
        made->release();
    }
    // The list is compared in order, so the two year events must come out of the teardown in this
    // sequence, each of them once.
    EXPECT_EQ(recorder.seen, (std::vector<int>{209, 208}));
    // The looping sound of the piece at column 3, row 3 must end with the board, since nothing
    // else would stop it.
    EXPECT_FALSE(audio->IsSoundPlaying(108));
    // A count of 1 is the test's own reference: the board has given up its share exactly once, for
    // the piece in the grid as well as for the one waiting to be removed.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(flying->getReferenceCount(), 1u);
    kept->release();
    flying->release();

    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
}

TEST_F(BoardTest, TearDownClearsTheCurrentBoard)
{
    Board* made = Board::Create(mScene, 2, ruleset());
    ASSERT_EQ(Board::GetCurrentBoard(), made);
    // The pool holds the new board's sole reference, so emptying it destroys the board, which must
    // then withdraw itself as the current one.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(Board::GetCurrentBoard(), nullptr);
}

} // namespace
