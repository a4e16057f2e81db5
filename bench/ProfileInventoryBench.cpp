/*
 * Measures two pieces of profile bookkeeping: research progress from a collected chain, and the
 * marks for newly unlocked objects. In the first, the benchmark sends events through the hub and
 * the profile's progress is read back at the end; in the second it calls the profile directly.
 * Each benchmark builds its own stage, which makes the event hub, the content and the profile, and
 * takes them down again when it ends.
 */
#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/PuzzlesCollectedData.h"
#include "support/ReadySave.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Converts to whichever the piece class is built from: its kind's id or its definition.
struct KindOf
{
    PuzzleDefinition* definition;
    operator std::int32_t() const { return definition->miID; }
    operator PuzzleDefinition*() const { return definition; }
};

// Lets the benchmark make pieces with make_unique, so that a vector owns them and not the
// autorelease pool.
class BenchPiece : public Puzzle
{
public:
    explicit BenchPiece(PuzzleDefinition* kind) : Puzzle(KindOf{kind}) {}
};

// The demo content, the event hub and a fresh profile over a scratch documents directory.
struct InventoryBenchStage
{
    std::string documents;

    InventoryBenchStage()
    {
        documents = (std::filesystem::temp_directory_path() / "kv2bench-inventory").string();
        std::filesystem::remove_all(documents);
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        testsupport::useReadySave(documents);
        MRWEventManager::Create();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Profile::Create();
        Config::GetInstance()->LoadDynamicConfigs();
    }

    // Takes the services down in the reverse of the order they were made, and deletes the
    // directory once nothing is left that could write to it.
    ~InventoryBenchStage()
    {
        Profile::Destroy();
        Config::Destroy();
        MRWEventManager::Destroy();
        CloudSaveManager::DestroyInstance();
        std::filesystem::remove_all(documents);
    }
};

// One collected chain of 36 pieces of a kind whose research runs (and never completes).
void BM_ResearchListenerOnCollectedChain(benchmark::State& state)
{
    InventoryBenchStage stage;
    const auto& definitions = Config::GetInstance()->GetPuzzleDefinitions();
    if (definitions.empty())
    {
        state.SkipWithError("the content has no pieces");
        return;
    }
    PuzzleDefinition* kind = definitions.begin()->second.get();
    // The threshold is 1073741824, far above what the run adds up. The change is made to the
    // loaded definition and goes when the stage destroys Config.
    kind->miResearchValue = 1 << 30;
    Profile* profile = Profile::GetInstance();
    profile->SetPuzzleResearched(kind->miID, 1);
    // This vector owns the pieces and the chain only borrows them, so both must last as long as
    // events are sent. Declared after the stage, they are destroyed before the definition they
    // point to.
    std::vector<std::unique_ptr<BenchPiece>> pieces;
    std::vector<Puzzle*> chain;
    for (int i = 0; i < 36; ++i)
    {
        pieces.push_back(std::make_unique<BenchPiece>(kind));
        chain.push_back(pieces.back().get());
    }
    // Sent once ahead of the loop, so that the listener is already active for the first collected
    // chain.
    sendEvent(new MRWEvent("on", kMRWEventSetResearchListenerActive, new MRWEventData<bool>(true)));
    for (auto _ : state)
        sendEvent(new MRWEvent("collected", kMRWEventPuzzlesCollected, new PuzzlesCollectedData(chain, true, false)));
    // Grows with the number of passes, so it shows that the listener did its work but is no figure
    // to compare between runs.
    state.counters["progress"] = profile->GetPuzzleResearchProgress(kind);
}
BENCHMARK(BM_ResearchListenerOnCollectedChain)->Unit(benchmark::kMicrosecond);

void BM_AddNewlyUnlockedWithNotifications(benchmark::State& state)
{
    InventoryBenchStage stage;
    Profile* profile = Profile::GetInstance();
    for (auto _ : state)
    {
        // Both containers are emptied on each pass so that all 200 ids are new again; otherwise
        // later passes would meet ids already marked. The clearing is part of the measured time.
        profile->NewlyUnlockedObjects.clear();
        profile->mmAlmanacMarks.clear();
        for (int id = 0; id < 200; ++id)
            profile->AddNewlyUnlocked(0, id, true, -1);
    }
    // Reads the marks of the last pass, which are still there because the clearing comes at the
    // start of a pass.
    state.counters["marks"] = profile->GetAlmanacMark(0, -1);
}
BENCHMARK(BM_AddNewlyUnlockedWithNotifications)->Unit(benchmark::kMicrosecond);

} // namespace
