#pragma once

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Rules/GameRuleset.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "support/DirectorView.h"
#include "support/SamWriter.h"
#include "support/board/BoardContentFixture.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// A real view and the board content pack, its ruleset's groups active and written to the
// configuration, for benchmarks of boards; made for one benchmark and gone at its end. Boards
// made under it must go before it does.
class BoardBenchStage
{
public:
    // `options` may carry the benchmark's own tables; the counter animation and pictures are added.
    explicit BoardBenchStage(benchmark::State& state, testsupport::BoardContent::Options options = {})
    {
        _view = support::openDirectorView(64, 64);
        if (_view == nullptr)
        {
            state.SkipWithError("no GL view");
            return;
        }
        // Pieces need their counter animation.
        testsupport::SamWriter counter;
        counter.bounds(0, 0, 60, 50).image("part.png", 8, 8);
        for (const char* label : {"1", "2", "3", "1_down", "2_down", "3_down"})
            counter.frame().label(label);
        options.files["Animations/counter.sam"] = counter.bytes();
        // The pack's error picture stands in for every picture.
        std::ifstream error(KV2_RESOURCES_DIR "/error_texture.png", std::ios::binary);
        options.files["error_texture.png"] = std::string(std::istreambuf_iterator<char>(error), {});
        _content = std::make_unique<testsupport::BoardContent>(options);
        _rules = _content->village()->GetGameRuleset();
        _rules->ActivatePuzzleGroups();
        _rules->ApplyToConfig();
    }
    BoardBenchStage(const BoardBenchStage&) = delete;
    BoardBenchStage& operator=(const BoardBenchStage&) = delete;
    ~BoardBenchStage()
    {
        if (_view == nullptr)
            return;
        _content.reset();
        engine::Director::getInstance()->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        _view->release();
    }

    bool isValid() const { return _view != nullptr; }
    GameRuleset* rules() const { return _rules; }

    // A new piece of the kind in the cell, held by the cell, at the cell's place; null (and the
    // cell empty) when the kind makes none.
    static Puzzle* Place(Board& board, int column, int row, int puzzleId)
    {
        Puzzle*& cell = board.mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
        cell = Puzzle::create(Config::GetInstance()->GetPuzzleDefinition(puzzleId));
        if (cell == nullptr)
            return nullptr;
        cell->retain();
        cell->miColumn = column;
        cell->miRow = row;
        cell->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        cell->setPosition(board.GetCellPosition(column, row));
        return cell;
    }

    // Sets the board up in mode `mode` on these rules with a grid of `columns` x 2 `rows` cells,
    // the lower `rows` filled with the kinds `kindAt` (column, row) gives, children of the board
    // when `asChildren`. False, with the benchmark skipped, when a kind makes no piece.
    bool Fill(benchmark::State& state, Board& board, int mode, int columns, int rows,
              const std::function<int(int, int)>& kindAt, bool asChildren = false) const
    {
        board.meBoardMode = mode;
        board.mpGameRuleset = _rules;
        board.mGrid.assign(static_cast<std::size_t>(columns),
                           std::vector<Puzzle*>(static_cast<std::size_t>(2 * rows), nullptr));
        for (int column = 0; column < columns; ++column)
            for (int row = 0; row < rows; ++row)
            {
                Puzzle* piece = Place(board, column, row, kindAt(column, row));
                if (piece == nullptr)
                {
                    state.SkipWithError("no piece");
                    return false;
                }
                if (asChildren)
                    board.addChild(piece);
            }
        return true;
    }

    // Stops the board and its pieces and lets the pieces go.
    static void Clear(Board& board)
    {
        board.stopAllActions();
        for (auto& column : board.mGrid)
            for (Puzzle*& piece : column)
                if (piece != nullptr)
                {
                    piece->stopAllActions();
                    piece->release();
                    piece = nullptr;
                }
        board.mGrid.clear();
    }

private:
    engine::ENEAGLView* _view = nullptr;
    std::unique_ptr<testsupport::BoardContent> _content;
    GameRuleset* _rules = nullptr;
};
