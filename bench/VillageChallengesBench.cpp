#include "Board/Puzzle.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/ChallengeManager.h"
#include "Progress/VillageChallengeManager.h"
#include "Rules/PuzzlesCollectedData.h"

#include "support/ReadySave.h"

#include "base/Log.h"
#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A piece without a picture: the challenges read only its kind.
class BenchPiece : public Puzzle
{
public:
    struct Kind
    {
        PuzzleDefinition* definition;
        operator std::int32_t() const { return definition->miID; }
        operator PuzzleDefinition*() const { return definition; }
    };
    explicit BenchPiece(PuzzleDefinition* kind) : Puzzle(Kind{kind}) {}
};

// The challenge manager in village 1 with `generic` generic challenges of tier 1 and `slots`
// slots, and a save archive in memory (dumping to disk stays off); no profile, so the figures
// are the managers' own work and the village's saves.
struct Stage
{
    std::unique_ptr<VillageDefinition> village;

    Stage(int generic, int slots, int param)
    {
        engine::setLogSink([](const char*) {});
        static std::string documents;
        if (documents.empty())
        {
            char folder[] = "/tmp/kv2bench-challenges-XXXXXX";
            if (mkdtemp(folder) == nullptr)
                std::abort();
            documents = folder;
        }
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        testsupport::useReadySave(documents);
        MRWEventManager::Create();
        Config::Create();
        Config::GetInstance()->miGenericChallengeSlots = slots;
        ChallengeManager::Create();
        ChallengeManager* challenges = ChallengeManager::GetInstance();
        for (int i = 0; i < generic; ++i)
        {
            auto* challenge = new ChallengeDefinition(1000 + i);
            challenge->miManagerType = 0;
            challenge->miTier = 1;
            challenge->miType = i % 3;
            challenge->miTargetId = param;
            challenge->miTargetAmount = 1 << 30;
            challenge->miColumn14Value = i;
            challenge->mvParameters = {1};
            challenges->AddChallenge(challenge);
        }
        village = std::make_unique<VillageDefinition>(1);
        challenges->SetCurrentVillage(village.get());
        sendEvent(new MRWEvent("activate", kMRWEventActivateGivenChallengeManager, new MRWEventData<int>(0)));
        sendEvent(new MRWEvent("tier", kMRWEventChangeChallangeTier,
                               new MRWEventData<std::pair<float, float>>({1.0f, 1.0f})));
    }
    ~Stage()
    {
        ChallengeManager::Destroy();
        village.reset();
        Config::Destroy();
        MRWEventManager::Destroy();
        CloudSaveManager::DestroyInstance();
        LifecycleLog::Clear();
        engine::setLogSink(nullptr);
    }
};

// One collection of 36 pieces (six kinds) against 10 shown challenges; argument 1 makes every
// challenge count every piece (any piece), which saves the village each time; 0 counts none.
void collectionAgainstShownChallenges(benchmark::State& state)
{
    Stage stage(10, 10, state.range(0) == 1 ? -1 : 99);
    std::vector<std::unique_ptr<PuzzleDefinition>> kinds;
    for (int i = 0; i < 6; ++i)
    {
        kinds.push_back(std::make_unique<PuzzleDefinition>());
        kinds.back()->miID = i + 1;
    }
    std::vector<std::unique_ptr<BenchPiece>> owned;
    std::vector<Puzzle*> pieces;
    for (int i = 0; i < 36; ++i)
    {
        owned.push_back(std::make_unique<BenchPiece>(kinds[static_cast<std::size_t>(i % 6)].get()));
        pieces.push_back(owned.back().get());
    }
    for (auto _ : state)
        sendEvent(new MRWEvent("collected", kMRWEventPuzzlesCollected, new PuzzlesCollectedData(pieces, true, false)));
    state.SetLabel(state.range(0) == 1 ? "all count" : "none count");
}
BENCHMARK(collectionAgainstShownChallenges)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A reroll of 10 shown generic challenges with 100 waiting in the pool, with its save of the
// village (no profile here).
void rerollWithAPoolOf100(benchmark::State& state)
{
    Stage stage(110, 10, 99);
    VillageChallengeManager* village = ChallengeManager::GetInstance()->GetVillageManager();
    for (auto _ : state)
        village->Reroll();
    state.counters["pool"] = static_cast<double>(village->GetPoolCount());
}
BENCHMARK(rerollWithAPoolOf100)->Unit(benchmark::kMicrosecond);

} // namespace
