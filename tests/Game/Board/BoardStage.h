#pragma once

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Rules/PuzzlesCollectedData.h"
#include "Rules/PuzzlesMoveDoneData.h"

#include "support/board/BoardContentFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class ENEAGLView;
}

class AudioManager;
class GameRuleset;
class PuzzleDefinition;

// A board with the base behaviour only, of any grid size, that records its state changes and
// snapshots.
class TestBoard : public Board
{
public:
    TestBoard(int columns = 6, int rows = 6) : miColumns(columns), miRows(rows) {}
    static TestBoard* create(BoardScene* scene, int boardMode, GameRuleset* ruleset, int columns = 6, int rows = 6);

    int GetRowsCount() const override { return miRows; }
    int GetColumnsCount() const override { return miColumns; }
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override
    {
        ++fills;
        return fillSeconds;
    }
    void OnBoardBlocked() override { ++blocked; }
    bool HasLegalMove() override { return legalMove; }
    std::vector<std::vector<Puzzle*>> FindCandidateChains() override { return candidates; }
    // Records the chain handed to the collection.
    bool Collect() override
    {
        mvCollectedChains.push_back(mvPuzzleChain);
        mvPuzzleChain.clear();
        return true;
    }
    void ChangeState(BoardState state) override
    {
        states.push_back(state);
        if (held.count(state) == 0)
            Board::ChangeState(state);
    }
    void TakeSnapshot() override
    {
        ++snapshots;
        if (realSnapshots)
            Board::TakeSnapshot();
    }

    // A new piece of the kind in the cell, held by the cell.
    Puzzle* put(int column, int row, int puzzleId);

    std::vector<BoardState> states;
    // Recorded but not entered: the steps after them would otherwise follow at once.
    std::set<BoardState> held;
    int snapshots = 0;
    bool realSnapshots = false;
    bool legalMove = true;
    std::vector<std::vector<Puzzle*>> candidates;
    float fillSeconds = 0.0f;
    int fills = 0;
    int blocked = 0;

private:
    int miColumns;
    int miRows;
};

// A board scene with nothing of its own, for a board to run in.
class BareBoardScene : public BoardScene
{
public:
    static BareBoardScene* create()
    {
        auto* scene = new BareBoardScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
    // The board the scene hosts, as the scene's own set-up would hold it.
    void HoldBoard(Board* board) { mpBoard = board; }
    void SetBoardMode(int mode) { meBoardMode = mode; }
    // What the board asks of its scene, counted; the island moves as the test sets them.
    void RefreshInventoryTools() override { ++miToolPanelRefreshes; }
    void HideToolNotification() override { ++miToolPanelHides; }
    void OnToolUsed(const engine::Vec2&) override { ++miToolsUsed; }
    void ShowBoardFinishedPopup() override { ++miFinishedPopups; }
    bool CanContinueOnIslandMoves() const override { return mbIslandMovesLeft; }

    int miToolPanelRefreshes = 0;
    int miToolPanelHides = 0;
    int miToolsUsed = 0;
    int miFinishedPopups = 0;
    bool mbIslandMovesLeft = false;
};

// What a board posts while it collects, payloads copied out.
class CollectionLog : public MRWEventListener
{
public:
    CollectionLog() { RegisterEvents(); }
    ~CollectionLog() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override
    {
        for (int type : {kMRWEventPuzzlesCollected, kMRWEventPuzzlesMoveDone, kMRWEventSetResearchListenerActive})
            registerForEvent(this, type);
    }
    bool HandleEvent(const MRWEvent& event) override
    {
        if (const auto* collected = dynamic_cast<const PuzzlesCollectedData*>(event.GetData()))
        {
            this->collected.clear();
            for (BoardPiece* piece : collected->mvPuzzles)
                this->collected.push_back(static_cast<Puzzle*>(piece));
            byChain = collected->mbByChain;
            secondFlag = collected->mbSecondFlag;
        }
        if (const auto* move = dynamic_cast<const PuzzlesMoveDoneData*>(event.GetData()))
            moves.push_back({move->miMovesUsed, move->mbFirstFlag, move->miBoardMode, move->mbSecondFlag});
        if (const auto* active = dynamic_cast<const MRWEventData<bool>*>(event.GetData()))
            research.push_back(active->GetValue());
        return false;
    }
    struct Move
    {
        int used;
        bool first;
        int mode;
        bool second;
    };
    std::vector<Puzzle*> collected;
    bool byChain = false;
    bool secondFlag = true;
    std::vector<Move> moves;
    std::vector<bool> research;
};

// The board content pack with the pirate boss (253) too, under a director with a real offscreen
// view.
class BoardContentStage : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Pieces rows copied under new ids before the pack loads: (from, to).
    virtual std::vector<std::pair<int, int>> extraPieceCopies() const { return {}; }
    // Piece rows changed before the pack loads: piece id -> (column -> text).
    virtual std::map<int, std::map<int, std::string>> pieceColumns() const { return {}; }
    // Further pack files (path -> contents), written after the pack's own.
    virtual std::map<std::string, std::string> extraFiles() const { return {}; }

    static PuzzleDefinition* def(int puzzleId);
    // A new piece of the kind in the cell of `board`, held by the cell and a child of the board,
    // as the first fill leaves it; the cell's piece before goes.
    static Puzzle* placeInCell(Board& board, int column, int row, int puzzleId);
    // Steps the director at 60 frames a second until `seconds` have passed.
    static void runFor(float seconds);
    GameRuleset* ruleset() const;
    // The village's ruleset with its groups' active kinds set and its weights written out.
    GameRuleset* prepareRuleset() const;
    // The sound engine made, with the pack's tone written as "Sfx/tone.aac" and added under each
    // of `sounds`, each looping from now on when `looping`; null, with a failure, when the tone
    // is missing or a loop does not start. The test ends the engine.
    AudioManager* startTone(std::initializer_list<int> sounds, bool looping);
    // The engine log lines since SetUp.
    static std::vector<std::string>& logged();
    static bool hasLogged(const std::string& line);

    static constexpr int kViewSize = 128;

    std::unique_ptr<testsupport::BoardContent> mContent;
    engine::ENEAGLView* mView = nullptr; // retained
};
