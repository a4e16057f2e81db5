// The tools' target highlighting on a full 9 x 9 board, as after each pick, and the collection of
// the largest triangle that fits on it.

#include "Board/AwaitingAction.h"
#include "Board/Board.h"
#include "Board/GameRuleset.h"
#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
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
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 9;

class BigGrid : public Board
{
public:
    int GetRowsCount() const override { return kSide; }
    int GetColumnsCount() const override { return kSide; }
    void ActualCollection(std::vector<Puzzle*>& pieces, int, bool) override { collected += pieces.size(); }
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
    std::size_t collected = 0;
};

// Runs `body` on a 9 x 9 board of wheat and carrots under a real view.
template <typename Body>
void OnBigBoard(benchmark::State& state, Body body)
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
        BigGrid board;
        board.meBoardMode = 1;
        board.mpGameRuleset = rules;
        board.mGrid.assign(kSide, std::vector<Puzzle*>(2 * kSide, nullptr));
        for (int column = 0; column < kSide; ++column)
            for (int row = 0; row < kSide; ++row)
            {
                const int kind = (column + row) % 3 == 0 ? testsupport::BoardContent::kCarrot
                                                         : testsupport::BoardContent::kWheat;
                Puzzle* piece = Puzzle::create(Config::GetInstance()->GetPuzzleDefinition(kind));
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
        delete board.mpAwaitingAction;
        board.mpAwaitingAction = nullptr;
        board.mvSelectedPuzzles.clear();
        board.stopAllActions();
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

// Argument: the tool action id (61 the 3x3 group, 62 the triangle with two picks made).
void BM_PreparePuzzlesForCurrentToolAction(benchmark::State& state)
{
    OnBigBoard(state, [&state](BigGrid& board) {
        EntityEffect record;
        record.miKind = static_cast<int>(state.range(0));
        record.mfParameter1 = record.miKind == 61 ? 101.0f : 4.0f;
        board.mpAwaitingAction = AwaitingAction::Create(&record);
        if (record.miKind == 62)
            board.mvSelectedPuzzles = {board.GetPuzzle(2, 2), board.GetPuzzle(5, 4)};
        board.miSelectionsLeft = 1;
        for (auto _ : state)
            board.PreparePuzzlesForCurrentToolAction();
    });
}
BENCHMARK(BM_PreparePuzzlesForCurrentToolAction)->Arg(61)->Arg(62)->Unit(benchmark::kMicrosecond);

void BM_CollectPuzzlesInsideLargestTriangle(benchmark::State& state)
{
    OnBigBoard(state, [&state](BigGrid& board) {
        Puzzle* a = board.GetPuzzle(0, 0);
        Puzzle* b = board.GetPuzzle(kSide - 1, 0);
        Puzzle* c = board.GetPuzzle(0, kSide - 1);
        for (auto _ : state)
            benchmark::DoNotOptimize(board.CollectPuzzlesInsideTriangle(a, b, c));
        state.counters["pieces"] =
            static_cast<double>(board.collected) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    });
}
BENCHMARK(BM_CollectPuzzlesInsideLargestTriangle)->Unit(benchmark::kMicrosecond);

} // namespace
