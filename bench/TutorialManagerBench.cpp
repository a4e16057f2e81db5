/*
 * Times saving and loading a tutorial manager, and dispatching one event whose id it listens to
 * and one whose id it does not. Each benchmark builds its own fixture, which writes a large save
 * entry before it creates the manager, so the manager has that entry to load. The loops then reach
 * the manager through its singleton or through sendEvent, and the fixture's destructor takes the
 * singletons down so the next benchmark can build them again.
 */
#include "Tutorial/TutorialManager.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// A manager loaded from an entry of 2,000 dialog counts, 66 play counts and a queue of 20, over
// a scratch documents directory. Saves stay in memory: a transaction stays open throughout.
struct TutorialBench
{
    std::string documents;

    TutorialBench()
    {
        documents = (std::filesystem::temp_directory_path() / "kv2bench-tutorial").string();
        // The folder name is the same for each run, so files left by an earlier run are removed
        // before anything uses the path.
        std::filesystem::remove_all(documents);
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        engine::FileUtilsApple::getInstance()->setWritablePath(documents);
        CloudSaveManager::DestroyInstance();
        CloudSaveHooks hooks;
        hooks.isSaveInitialized = [] { return true; };
        CloudSaveManager::GetInstance()->setHooks(std::move(hooks));
        CloudSaveManager::GetInstance()->startSaveTransaction();

        std::string entry = R"({"meCurrentTutorial": 12, "mmDialogDisplayedCounts": [)";
        // Dividing by 4 and taking the remainder gives 2,000 distinct pairs, 0 to 499 with 0 to 3:
        // i = 5 appends ",[1,1,1]". Without distinct pairs the loaded table could hold fewer
        // entries than the counter reports.
        for (int i = 0; i < 2000; ++i)
            entry += (i == 0 ? "[" : ",[") + std::to_string(i / 4) + "," + std::to_string(i % 4) + ",1]";
        entry += R"(], "mmTutorialPlaysCounts": [)";
        for (int type = 1; type <= 66; ++type)
            entry += (type == 1 ? "[" : ",[") + std::to_string(type) + ",2]";
        entry += R"(], "mvTutorialQueue": [)";
        // The queue holds the types 21 to 40, each once.
        for (int type = 1; type <= 20; ++type)
            entry += (type == 1 ? "" : ",") + std::to_string(type + 20);
        entry += "]}";
        // The entry has to be in the save before TutorialManager::Create further down.
        CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, entry.c_str(), -1);

        MRWEventManager::Create();
        TutorialManager::Create();
    }
    ~TutorialBench()
    {
        // Teardown runs against the order of creation, with the folder removed last, once the save
        // manager is gone.
        TutorialManager::Destroy();
        MRWEventManager::Destroy();
        CloudSaveManager::DestroyInstance();
        std::filesystem::remove_all(documents);
    }
};

void BM_Serialize(benchmark::State& state)
{
    TutorialBench bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(TutorialManager::GetInstance()->Serialize());
    state.counters["dialogCounts"] = 2000;
}
BENCHMARK(BM_Serialize)->Unit(benchmark::kMicrosecond);

void BM_Deserialize(benchmark::State& state)
{
    TutorialBench bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(TutorialManager::GetInstance()->Deserialize());
    // Read after the loop, so the counter shows the queue as the last of many repeated loads left
    // it.
    state.counters["queue"] = static_cast<double>(TutorialManager::GetInstance()->GetQueue().size());
}
BENCHMARK(BM_Deserialize)->Unit(benchmark::kMicrosecond);

// The manager listens to this id but the puzzle asks for nothing.
void BM_DispatchOfAnIgnoredPuzzleEvent(benchmark::State& state)
{
    TutorialBench bench;
    // The event and its data are allocated inside the timed loop, so the figure covers those
    // allocations as well as the dispatch.
    for (auto _ : state)
        sendEvent(new MRWEvent("Puzzle Selected", kMRWEventPuzzleSelected146, new MRWEventData<int>(7)));
}
BENCHMARK(BM_DispatchOfAnIgnoredPuzzleEvent);

// An id the manager does not listen to.
void BM_DispatchOfAnEventTheManagerIgnores(benchmark::State& state)
{
    TutorialBench bench;
    // This event carries no data object, so the gap to the puzzle event's figure is not the
    // manager's work alone.
    for (auto _ : state)
        sendEvent(new MRWEvent("Refresh", kMRWEventRefreshBottomMenuBar));
}
BENCHMARK(BM_DispatchOfAnEventTheManagerIgnores);

} // namespace
