// The legal-move search on a full 6 x 6 board of one kind and on the worst blocked board (every
// chain one piece short), and the shuffle of 36 pieces.

#include "Board/Board.h"
#include "Board/GameRuleset.h"
#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"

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
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testsupport::BoardContent;

class FarmGrid : public Board
{
public:
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
};

// Runs `body` on a 6 x 6 farm whose cell kinds `kindOf` gives, under a real view.
template <typename Body>
void OnFarm(benchmark::State& state, const std::function<int(int, int)>& kindOf, Body body)
{
    engine::ENEAGLView* view = support::openDirectorView(64, 64);
    if (view == nullptr)
    {
        state.SkipWithError("no GL view");
        return;
    }
    {
        testsupport::BoardContent::Options options;
        testsupport::SamWriter counter;
        counter.bounds(0, 0, 60, 50).image("part.png", 8, 8);
        for (const char* label : {"1", "2", "3", "1_down", "2_down", "3_down"})
            counter.frame().label(label);
        options.files["Animations/counter.sam"] = counter.bytes();
        std::ifstream error(KV2_RESOURCES_DIR "/error_texture.png", std::ios::binary);
        options.files["error_texture.png"] = std::string(std::istreambuf_iterator<char>(error), {});
        testsupport::BoardContent content(options);
        GameRuleset* rules = content.village()->GetGameRuleset();
        rules->ActivatePuzzleGroups();
        rules->ApplyToConfig();
        engine::setLogSink([](const char*) {});
        FarmGrid board;
        board.meBoardMode = 1;
        board.mpGameRuleset = rules;
        board.mGrid.assign(6, std::vector<Puzzle*>(12, nullptr));
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
            {
                Puzzle* piece = Puzzle::create(Config::GetInstance()->GetPuzzleDefinition(kindOf(column, row)));
                if (piece == nullptr)
                {
                    state.SkipWithError("no piece");
                    return;
                }
                piece->retain();
                piece->miColumn = column;
                piece->miRow = row;
                piece->setPosition(board.GetCellPosition(column, row));
                board.addChild(piece);
                board.mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = piece;
            }
        body(board);
        board.stopAllActions();
        for (auto& column : board.mGrid)
            for (Puzzle*& piece : column)
                if (piece != nullptr)
                {
                    piece->stopAllActions();
                    piece->release();
                }
        board.mGrid.clear();
        board.removeAllChildren();
        engine::setLogSink(nullptr);
    }
    engine::Director::getInstance()->purgeDirector();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
}

void BM_HasLegalMoveOneKindLength5(benchmark::State& state)
{
    OnFarm(state, [](int, int) { return BoardContent::kWheat; }, [&state](FarmGrid& board) {
        Config::GetInstance()->GetPuzzleDefinition(BoardContent::kWheat)->SetMinChainLength(5);
        for (auto _ : state)
            benchmark::DoNotOptimize(board.HasLegalMove());
    });
}
BENCHMARK(BM_HasLegalMoveOneKindLength5)->Unit(benchmark::kMicrosecond);

void BM_HasLegalMoveEveryChainOneShort(benchmark::State& state)
{
    // Pairs of a kind side by side, no two pairs of a kind touching, the pack's minimum of 3.
    const int kinds[5] = {BoardContent::kWheat, BoardContent::kCarrot, BoardContent::kIron, BoardContent::kSeaLine23,
                          BoardContent::kSeaLine28};
    OnFarm(state, [&kinds](int column, int row) { return kinds[(column / 2 + 2 * row) % 5]; },
           [&state](FarmGrid& board) {
               bool legal = true;
               for (auto _ : state)
                   benchmark::DoNotOptimize(legal = board.HasLegalMove());
               if (legal)
                   state.SkipWithError("the board is not blocked");
           });
}
BENCHMARK(BM_HasLegalMoveEveryChainOneShort)->Unit(benchmark::kMicrosecond);

void BM_HasLegalMoveOneKindUnreachableLength(benchmark::State& state)
{
    // One more than the pieces on the board: the bound answers at once.
    OnFarm(state, [](int, int) { return BoardContent::kWheat; }, [&state](FarmGrid& board) {
        Config::GetInstance()->GetPuzzleDefinition(BoardContent::kWheat)->SetMinChainLength(37);
        for (auto _ : state)
            benchmark::DoNotOptimize(board.HasLegalMove());
    });
}
BENCHMARK(BM_HasLegalMoveOneKindUnreachableLength)->Unit(benchmark::kMicrosecond);

void BM_Shuffle36Pieces(benchmark::State& state)
{
    OnFarm(state, [](int column, int row) { return (column + row) % 2 == 0 ? BoardContent::kWheat : BoardContent::kCarrot; },
           [&state](FarmGrid& board) {
               for (auto _ : state)
               {
                   board.Shuffle(engine::Vec2(300.0f, 350.0f), {});
                   state.PauseTiming();
                   board.stopAllActions();
                   for (auto& column : board.mGrid)
                       for (Puzzle* piece : column)
                           if (piece != nullptr)
                               piece->stopAllActions();
                   state.ResumeTiming();
               }
               state.counters["pieces"] = 36;
           });
}
BENCHMARK(BM_Shuffle36Pieces)->Unit(benchmark::kMicrosecond);

} // namespace
