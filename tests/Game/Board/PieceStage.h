#pragma once

#include "support/GLContext.h"
#include "support/board/BoardContentFixture.h"

#include "Board/Board.h"
#include "BoardScene/BoardScene.h"

#include "scene/Layer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class Puzzle;
class PuzzleDefinition;

namespace engine {
class ENEAGLView;
class GLProgram;
class Node;
}

// A board node with the base behaviour only.
class StageBoard : public Board
{
public:
    static StageBoard* create();

    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
};

// The board scene's credits, recorded; resource slots answer the positions a test gives.
class RecordingBoardScene : public BoardScene
{
public:
    struct Credit
    {
        int puzzleId;
        int count;
        engine::Vec2 point;
        float seconds;
    };

    static RecordingBoardScene* create();

    void OnPuzzleCollected(std::int32_t puzzleId, std::int32_t count, const engine::Vec2& worldPoint,
                               float seconds) override
    {
        credits.push_back({puzzleId, count, worldPoint, seconds});
    }
    engine::Vec2 GetResourceSlotWorldPosition(std::int32_t resourceId) override
    {
        return resourceId == slotResource ? slotPosition : engine::Vec2::ZERO;
    }

    std::vector<Credit> credits;
    int slotResource = -1;
    engine::Vec2 slotPosition;
};

// The board content pack with the extra kinds the piece treats specially, animation files for
// them, solid sprite frames for every picture, the two game programs in the program cache, and a
// running board scene (200 x 400 points) holding a board. Device class 2: no lights, no mine
// particles.
class PieceStage : public ::testing::Test
{
protected:
    static constexpr int kViewWidth = 200;
    static constexpr int kViewHeight = 400;

    // Extra kinds. Columns as in the pieces table.
    static constexpr int kShape = 14;        // mine ore, a shape kind
    static constexpr int kRubble = 37;       // shape kind
    static constexpr int kCoin = 40;         // category 6
    static constexpr int kRune = 41;         // category 7
    static constexpr int kLooping = 42;      // animation mode 1
    static constexpr int kHeld = 43;         // animation mode 2
    static constexpr int kNoAnimation = 45;  // animation mode 1 without its file
    static constexpr int kSeasonal = 46;     // variant images
    static constexpr int kLayered = 47;      // layered picture, tint red
    static constexpr int kChance = 48;       // activation chance 0.5
    static constexpr int kSparkly = 49;      // removal particles
    static constexpr int kMethane = 36;
    static constexpr int kShip = 38;
    static constexpr int kAnimatedMorpher = 255;
    static constexpr int kPowerHeart = 252;  // power 7.9

    void SetUp() override;
    void TearDown() override;

    // Extra rows and files appended to the pack.
    static std::string PieceRow(int id, const std::string& image, const std::vector<std::pair<int, std::string>>& columns);

    PuzzleDefinition* Kind(int id) const;
    // A new piece of the kind standing on the board at (x, y) of the board's space.
    Puzzle* OnBoard(int id, const engine::Vec2& at = engine::Vec2(100, 100));
    // Frames of `dt` seconds until `seconds` have passed.
    static void Run(float seconds, float dt = 1.0f / 60.0f);
    static bool LogContains(const std::string& text);
    static std::vector<std::string>& Logged();
    engine::GLProgram* Program(const char* key) const;

    // Files a derived stage adds to the pack (over the stage's own), set before SetUp runs.
    std::map<std::string, std::string> mExtraFiles;
    std::unique_ptr<testsupport::BoardContent> mContent;
    engine::ENEAGLView* mpView = nullptr; // retained
    RecordingBoardScene* mpScene = nullptr;
    StageBoard* mpBoard = nullptr;
};
