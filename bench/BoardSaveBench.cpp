/*
 * Times a board snapshot in three ways: filling and writing two of them in one save transaction,
 * filling and printing one without the save container, and loading one back. All three start from
 * the same generated state, whose grid side is the benchmark argument. The two that write or load
 * need the container fixture alive first, as it sets up the scratch directory and the save
 * manager. The loading one also saves once before its loop, so that there is an entry to read.
 */
#include "Board/BoardSave.h"
#include "Foundation/CloudSaveManager.h"
#include "support/ReadySave.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// The save container over a scratch documents directory, as the game has it after start-up.
struct BoardSaveBench
{
    std::string documents;

    // The directory is emptied first, so files left by an interrupted run cannot affect this one.
    // The path is fixed and the manager a singleton, so only one fixture may live at a time.
    BoardSaveBench()
    {
        documents = (std::filesystem::temp_directory_path() / "kv2bench-boardsave").string();
        std::filesystem::remove_all(documents);
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        testsupport::useReadySave(documents);
        CloudSaveManager::GetInstance()->enableSaveDumping();
    }
    ~BoardSaveBench()
    {
        // The manager goes before its directory, so nothing it does on the way out lands in a
        // folder already removed.
        CloudSaveManager::DestroyInstance();
        std::filesystem::remove_all(documents);
    }
};

// What a board gathers at a snapshot on a side x side grid, with a busy player's maps.
BoardSave gatheredState(int side)
{
    BoardSave gathered(false, false);
    for (int i = 0; i < side * side; ++i)
    {
        PuzzleSave cell;
        // Plain remainders make the cells varied yet equal in each run: i = 10 gives puzzle 4,
        // active, counter 1.
        cell.puzzleId = 1 + i % 7;
        cell.isObstacleActive = i % 5 == 0;
        cell.obstacleCounter = i % 3;
        gathered.mvPuzzles.push_back(cell);
    }
    gathered.mvPresents = {{245, 1, 1}};
    gathered.mvBackgroundPuzzles = {{36, 2, 2}, {36, 3, 3}};
    // The maps have 40 entries whatever the side, so between sides 6 and 9 only the cells grow,
    // from 36 to 81.
    for (int id = 0; id < 40; ++id)
    {
        gathered.mmToolsQuantities[1000 + id] = id;
        gathered.mmResourcesQuantities[id] = id * 10;
        gathered.mmResearchProgress[id] = id;
        gathered.mmPuzzlesFreeMoves[id] = 1;
    }
    gathered.mvSeasonsLengths = {10, 12, 14, 16};
    gathered.mvSeasonsIndices = {0, 1, 2, 3};
    return gathered;
}

// One move's snapshot: fill the new current one, then print and write both in one transaction.
void BM_SnapshotOfOneMove(benchmark::State& state)
{
    BoardSaveBench bench;
    const BoardSave gathered = gatheredState(static_cast<int>(state.range(0)));
    BoardSave previous(true, false);
    BoardSave current(false, false);
    // Filled once beforehand, so that the first iteration already hands a full state to the
    // previous snapshot.
    current.SetState(gathered, false);
    CloudSaveManager* container = CloudSaveManager::GetInstance();
    for (auto _ : state)
    {
        // Must come before current is refilled, or the previous snapshot would receive the new
        // move's state.
        previous.SetState(current, true);
        current.SetState(gathered, false);
        container->startSaveTransaction();
        benchmark::DoNotOptimize(previous.Save());
        benchmark::DoNotOptimize(current.Save());
        container->finishSaveTransaction();
    }
    // The size of one printed snapshot, though each iteration saves two.
    state.counters["entryBytes"] = static_cast<double>(current.ToText().size());
}
BENCHMARK(BM_SnapshotOfOneMove)->Arg(6)->Arg(9)->Unit(benchmark::kMicrosecond);

// The board's own part of it, without the container: fill and print.
void BM_FillAndPrintSnapshot(benchmark::State& state)
{
    const BoardSave gathered = gatheredState(static_cast<int>(state.range(0)));
    BoardSave current(false, false);
    for (auto _ : state)
    {
        current.SetState(gathered, false);
        benchmark::DoNotOptimize(current.ToText());
    }
}
BENCHMARK(BM_FillAndPrintSnapshot)->Arg(6)->Arg(9)->Unit(benchmark::kMicrosecond);

void BM_LoadSnapshot(benchmark::State& state)
{
    BoardSaveBench bench;
    BoardSave current(false, false);
    current.SetState(gatheredState(static_cast<int>(state.range(0))), false);
    current.Save();
    for (auto _ : state)
    {
        // A new object for each load, so nothing carries over from the last one; its construction
        // and destruction are part of the figure.
        BoardSave loaded(false, false);
        benchmark::DoNotOptimize(loaded.Load());
    }
}
BENCHMARK(BM_LoadSnapshot)->Arg(6)->Arg(9)->Unit(benchmark::kMicrosecond);

} // namespace
