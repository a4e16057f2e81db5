// The gas groups of a 9 x 9 mine full of gas, and a pirate's path search on a 9 x 9 sea where
// reefs wall the ship in, so that the search visits every other cell and finds no way.

#include "BoardBenchStage.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"

#include "base/Log.h"

#include <benchmark/benchmark.h>

#include <functional>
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
    testsupport::BoardContent::Options options;
    options.files["Config/puzzle_def.csv"] = withGasKind(testsupport::BoardContent::Tables()["Config/puzzle_def.csv"]);
    BoardBenchStage stage(state, options);
    if (!stage.isValid())
        return;
    Grid board;
    if (stage.Fill(state, board, mode, kSize, kSize, kindAt))
    {
        for (const auto& column : board.mGrid)
            for (Puzzle* piece : column)
                if (piece != nullptr && piece->GetPuzzleId() == kGas)
                    board.mvTurnObstacles.push_back(piece);
        body(board);
    }
    engine::setLogSink(nullptr);
    BoardBenchStage::Clear(board);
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
