#pragma once

#include "Board/Board.h"
#include "Board/Puzzle.h"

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
