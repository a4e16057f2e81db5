// One move of a board through every state with the stand-in obstacle steps, and a chain drawn
// across a full 6 x 6 farm, re-highlighting the 36 pieces at every step.

#include "Board/Board.h"
#include "Board/GameRuleset.h"
#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"

#include "actions/ActionManager.h"
#include "core/AutoreleasePool.h"
#include "core/AutoreleasePoolManager.h"
#include "core/Director.h"
#include "core/Log.h"
#include "platform/ENEAGLView.h"
#include "support/DirectorView.h"
#include "support/SamWriter.h"
#include "support/board/BoardContentFixture.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class FarmGrid : public Board
{
public:
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
    bool Collect() override
    {
        mvCollectedChains.push_back(mvPuzzleChain);
        mvPuzzleChain.clear();
        return true;
    }
};

// Runs `body` on a 6 x 6 farm of wheat under a real view.
template <typename Body>
void OnFarm(benchmark::State& state, Body body)
{
    engine::ENEAGLView* view = support::openDirectorView(64, 64);
    if (view == nullptr)
    {
        state.SkipWithError("no GL view");
        return;
    }
    {
        // Pieces need their counter animation.
        testsupport::BoardContent::Options options;
        testsupport::SamWriter counter;
        counter.bounds(0, 0, 60, 50).image("part.png", 8, 8);
        for (const char* label : {"1", "2", "3", "1_down", "2_down", "3_down"})
            counter.frame().label(label);
        options.files["Animations/counter.sam"] = counter.bytes();
        // The pack's error picture stands in for every picture.
        std::ifstream error(KV2_RESOURCES_DIR "/error_texture.png", std::ios::binary);
        options.files["error_texture.png"] = std::string(std::istreambuf_iterator<char>(error), {});
        testsupport::BoardContent content(options);
        GameRuleset* rules = content.village()->GetGameRuleset();
        rules->ActivatePuzzleGroups();
        rules->ApplyToConfig();
        FarmGrid board;
        board.meBoardMode = 1;
        board.mpGameRuleset = rules;
        board.mbInputEnabled = true;
        board.mGrid.assign(6, std::vector<Puzzle*>(12, nullptr));
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
            {
                Puzzle* piece = Puzzle::create(Config::GetInstance()->GetPuzzleDefinition(testsupport::BoardContent::kWheat));
                if (piece == nullptr)
                {
                    state.SkipWithError("no piece");
                    return;
                }
                piece->retain();
                piece->miColumn = column;
                piece->miRow = row;
                piece->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
                piece->setPosition(board.GetCellPosition(column, row));
                board.mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = piece;
            }
        body(board);
        board.stopAllActions();
        engine::setLogSink(nullptr);
        for (auto& column : board.mGrid)
            for (Puzzle*& piece : column)
                if (piece != nullptr)
                    piece->release();
        board.mGrid.clear();
    }
    engine::Director::getInstance()->purgeDirector();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}

void BM_OneMoveThroughAllStates(benchmark::State& state)
{
    OnFarm(state, [&state](FarmGrid& board) {
        engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
        // Every change writes a line; the figure is of the states, not of the terminal.
        engine::setLogSink([](const char*) {});
        for (auto _ : state)
        {
            board.ChangeState(7);
            // Without a scene the end-of-move decision finishes the board.
            while (board.meState != 19)
            {
                // The board is in no running scene, so each new action starts paused.
                board.resume();
                actions->update(0.1f);
            }
        }
    });
}
BENCHMARK(BM_OneMoveThroughAllStates)->Unit(benchmark::kMicrosecond);

void BM_ExtendChainAcross36Pieces(benchmark::State& state)
{
    OnFarm(state, [&state](FarmGrid& board) {
        engine::setLogSink([](const char*) {});
        for (auto _ : state)
        {
            for (int row = 0; row < 6; ++row)
                benchmark::DoNotOptimize(board.ExtendChain(engine::Vec2(50.0f, 50.0f + 100.0f * static_cast<float>(row))));
            board.EndChain();
            board.mvCollectedChains.clear();
        }
        state.counters["pieces per step"] = 36;
    });
}
BENCHMARK(BM_ExtendChainAcross36Pieces)->Unit(benchmark::kMicrosecond);

} // namespace
