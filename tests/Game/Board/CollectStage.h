#pragma once

#include "BoardStage.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Config/Config.h"
#include "Foundation/IMRWEventData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"

#include "actions/ActionManager.h"
#include "director/Director.h"
#include "platform/MessageBox.h"

#include <memory>
#include <vector>

// A board with the real collection, filling and legal-move search; the farm, mine and sea
// boards' own parts record what they are given.
class CollectBoard : public Board
{
public:
    struct Collection
    {
        std::vector<Puzzle*> pieces;
        int movesUsed;
        bool byChain;
    };

    static CollectBoard* create(BoardScene* scene, int boardMode, GameRuleset* ruleset)
    {
        auto* board = new CollectBoard();
        if (!board->Init(scene, boardMode, ruleset))
        {
            delete board;
            return nullptr;
        }
        board->autorelease();
        return board;
    }

    void ActualCollection(std::vector<Puzzle*>& pieces, int movesUsed, bool byChain) override
    {
        collections.push_back({pieces, movesUsed, byChain});
    }
    void SpawnNewPuzzle(Puzzle* piece, float seconds) override
    {
        // The falling piece's reference goes to its cell above the board.
        cellsOf(piece->miColumn)[static_cast<std::size_t>(piece->miRow)] = piece;
        spawned.push_back(piece);
        spawnSeconds = seconds;
    }
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override
    {
        ++blocked;
        CollectAllOrdinaryPuzzles();
    }
    void ChangeState(BoardState state) override
    {
        states.push_back(state);
        meState = state;
    }
    bool PassesSeaTest(Puzzle* piece) const override { return seaTest ? seaTest(piece) : true; }

    // A new piece of the kind in the cell, held by the cell and shown on the board.
    Puzzle* put(int column, int row, int puzzleId)
    {
        auto& cells = cellsOf(column);
        Puzzle* piece = Puzzle::create(Config::GetInstance()->GetPuzzleDefinition(puzzleId));
        piece->miColumn = column;
        piece->miRow = row;
        piece->setPosition(GetCellPosition(column, row));
        piece->retain();
        if (Puzzle* old = cells[static_cast<std::size_t>(row)])
            old->release();
        cells[static_cast<std::size_t>(row)] = piece;
        return piece;
    }
    // The column's cells, all 2 x rows of them.
    std::vector<Puzzle*>& cellsOf(int column)
    {
        auto& cells = mGrid[static_cast<std::size_t>(column)];
        if (cells.size() < static_cast<std::size_t>(2 * GetRowsCount()))
            cells.resize(static_cast<std::size_t>(2 * GetRowsCount()), nullptr);
        return cells;
    }
    void fill(int puzzleId)
    {
        for (int column = 0; column < GetColumnsCount(); ++column)
            for (int row = 0; row < GetRowsCount(); ++row)
                put(column, row, puzzleId);
    }

    std::vector<Collection> collections;
    std::vector<Puzzle*> spawned;
    std::vector<BoardState> states;
    float spawnSeconds = 0.0f;
    int blocked = 0;
    std::function<bool(Puzzle*)> seaTest;
};

class CollectScene : public BoardScene
{
public:
    static CollectScene* create()
    {
        auto* scene = new CollectScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
    // The sea's island moves, as the test sets them.
    bool CanContinueOnIslandMoves() const override { return mbIslandMovesLeft; }
    bool mbIslandMovesLeft = false;
};

// The events of the given types, with their payloads' first numbers where they have any.
class EventRecorder : public MRWEventListener
{
public:
    struct Seen
    {
        int type;
        const IMRWEventData* data;
    };
    explicit EventRecorder(std::vector<int> types) : mvTypes(std::move(types)) { RegisterEvents(); }
    ~EventRecorder() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override
    {
        for (int type : mvTypes)
            registerForEvent(this, type);
    }
    bool HandleEvent(const MRWEvent& event) override
    {
        seen.push_back(event.GetType());
        onEvent(event);
        return false;
    }
    int count(int type) const { return static_cast<int>(std::count(seen.begin(), seen.end(), type)); }

    std::vector<int> seen;
    std::function<void(const MRWEvent&)> onEvent = [](const MRWEvent&) {};

private:
    std::vector<int> mvTypes;
};

// The pack's farm board of the village ruleset, on a scene of its own.
class CollectStage : public BoardContentStage
{
protected:
    void SetUp() override
    {
        BoardContentStage::SetUp();
        engine::clearShownMessageBoxes();
        prepareRuleset();
        mScene = CollectScene::create();
        mScene->retain();
        mBoard = makeBoard(1);
        ASSERT_NE(mBoard, nullptr);
    }
    void TearDown() override
    {
        // The boards are in no scene: `cleanup` stops their children's endless actions too (the
        // chalk line's stars), which would otherwise keep those nodes alive.
        for (CollectBoard* board : mBoards)
        {
            board->cleanup();
            board->release();
        }
        mBoards.clear();
        mScene->release();
        BoardContentStage::TearDown();
    }
    CollectBoard* makeBoard(int mode)
    {
        CollectBoard* board = CollectBoard::create(mScene, mode, ruleset());
        if (board != nullptr)
        {
            board->retain();
            mBoards.push_back(board);
        }
        return board;
    }
    // Runs the board's actions for that many seconds in steps of 0.01 s.
    void advance(CollectBoard* board, float seconds)
    {
        engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
        // The board is in no running scene, so its actions start paused.
        board->resume();
        for (int column = 0; column < board->GetColumnsCount(); ++column)
            for (int row = 0; row < board->GetRowsCount(); ++row)
                if (Puzzle* piece = board->GetPuzzle(column, row))
                    piece->resume();
        for (float done = 0.0f; done < seconds - 1e-4f; done += 0.01f)
            actions->update(0.01f);
    }

    CollectScene* mScene = nullptr;
    CollectBoard* mBoard = nullptr;
    std::vector<CollectBoard*> mBoards;
};
