// The gas groups of a 9 x 9 mine full of gas, and a pirate's path search on a 9 x 9 sea where
// reefs wall the ship in, so that the search visits every other cell and finds no way.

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

constexpr int kSize = 9;
constexpr int kGas = 36;

class Grid : public Board
{
public:
    int GetRowsCount() const override { return kSize; }
    int GetColumnsCount() const override { return kSize; }
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
};

// The pack's pirate row again under the gas id.
std::string withGasKind(std::string pieces)
{
    const std::size_t start = pieces.find("\r\n251,") + 2;
    std::string row = pieces.substr(start, pieces.find("\r\n", start) - start);
    for (std::size_t at = row.find("251"); at != std::string::npos; at = row.find("251", at + 1))
        row.replace(at, 3, std::to_string(kGas));
    return pieces + row + "\r\n";
}

// Runs `body` on a 9 x 9 board of mode `mode` whose cells `kindAt` (column, row) chooses.
void OnBoard(benchmark::State& state, int mode, const std::function<int(int, int)>& kindAt,
             const std::function<void(Grid&)>& body)
{
    engine::ENEAGLView* view = support::openDirectorView(64, 64);
    if (view == nullptr)
    {
        state.SkipWithError("no GL view");
        return;
    }
    {
        testsupport::BoardContent::Options options;
        options.files["Config/puzzle_def.csv"] = withGasKind(testsupport::BoardContent::Tables()["Config/puzzle_def.csv"]);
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
        Grid board;
        board.meBoardMode = mode;
        board.mpGameRuleset = rules;
        board.mGrid.assign(kSize, std::vector<Puzzle*>(2 * kSize, nullptr));
        for (int column = 0; column < kSize; ++column)
            for (int row = 0; row < kSize; ++row)
            {
                Puzzle* piece = Puzzle::create(Config::GetInstance()->GetPuzzleDefinition(kindAt(column, row)));
                if (piece == nullptr)
                {
                    state.SkipWithError("no piece");
                    return;
                }
                piece->retain();
                piece->miColumn = column;
                piece->miRow = row;
                board.mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = piece;
                if (piece->GetPuzzleId() == kGas)
                    board.mvTurnObstacles.push_back(piece);
            }
        body(board);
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

void BM_FindGasGroupsOnAFullBoard(benchmark::State& state)
{
    OnBoard(state, 2, [](int, int) { return kGas; }, [&state](Grid& board) {
        for (auto _ : state)
        {
            board.FindGasGroups();
            benchmark::DoNotOptimize(board.mvGasGroups.data());
        }
        state.counters["gas pieces"] = static_cast<double>(board.mvGasGroups.empty() ? 0 : board.mvGasGroups[0].size());
    });
}
BENCHMARK(BM_FindGasGroupsOnAFullBoard)->Unit(benchmark::kMicrosecond);

void BM_FindPathToShipWithNoWay(benchmark::State& state)
{
    using Content = testsupport::BoardContent;
    // The ship in the far corner behind three reefs; the pirate in the opposite one.
    const auto kindAt = [](int column, int row) {
        if (column == kSize - 1 && row == kSize - 1)
            return Content::kShip;
        if (column >= kSize - 2 && row >= kSize - 2)
            return Content::kSeaLine28;
        if (column == 0 && row == 0)
            return Content::kPirate;
        return Content::kSeaLine23;
    };
    OnBoard(state, 3, kindAt, [&state](Grid& board) {
        Config::GetInstance()->GetPuzzleDefinition(Content::kShip)->AddConnectablePuzzle(Content::kSeaLine23);
        Puzzle* pirate = board.GetPuzzle(0, 0);
        Puzzle* ship = board.GetPuzzle(kSize - 1, kSize - 1);
        std::size_t length = 0;
        for (auto _ : state)
        {
            const std::vector<Puzzle*> path = board.FindPathToShip(pirate, ship);
            length = path.size();
            benchmark::DoNotOptimize(path.data());
        }
        state.counters["path length"] = static_cast<double>(length);
    });
}
BENCHMARK(BM_FindPathToShipWithNoWay)->Unit(benchmark::kMicrosecond);

} // namespace
