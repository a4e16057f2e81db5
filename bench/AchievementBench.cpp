/*
 * Measures the cost of achievement progress in two ways. The first benchmark calls AddValue
 * directly on a single achievement, with four listeners registered for value changes. The second
 * sends a collected-pieces event through the event manager to an achievement manager filled with
 * definitions, so it times the whole chain from event to counters. In both, the event manager is
 * created before anything that uses it and destroyed last.
 */
#include "Board/Puzzle.h"
#include "Config/AchievementDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/AchievementManager.h"
#include "Rules/PuzzlesCollectedData.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// 10^5 growing values on one achievement while a few listeners watch the changes.
void addValueWithListeners(benchmark::State& state)
{
    MRWEventManager::Create();
    std::vector<std::unique_ptr<MRWEventListenerFunctional>> listeners;
    int seen = 0;
    for (int i = 0; i < 4; ++i)
        listeners.emplace_back(runOnEvent(kMRWEventAchievementOrBadgeValueChanged, [&seen](const MRWEvent&) {
            ++seen;
            return false;
        }));
    for (auto _ : state)
    {
        // A new achievement per iteration starts the count afresh. With a target of 50000 and
        // 100000 additions of 1, half of the calls come after the target has been reached.
        AchievementDefinition achievement;
        achievement.miTargetValue = 50000;
        for (int i = 0; i < 100000; ++i)
            benchmark::DoNotOptimize(achievement.AddValue(1));
    }
    benchmark::DoNotOptimize(seen);
    // The listeners go while the event manager they were registered with still exists.
    listeners.clear();
    MRWEventManager::Destroy();
}
BENCHMARK(addValueWithListeners)->Unit(benchmark::kMillisecond);

// Lets one constructor argument serve as either an id or a definition pointer: the parameter type
// of the Puzzle constructor selects the conversion. The pointer must not be null when the id is
// read.
struct KindOf
{
    PuzzleDefinition* definition;
    operator std::int32_t() const { return definition->miID; }
    operator PuzzleDefinition*() const { return definition; }
};

class BenchPiece : public Puzzle
{
public:
    explicit BenchPiece(PuzzleDefinition* kind) : Puzzle(KindOf{kind}) {}
};

// One collection of 36 pieces of 6 kinds reaching a manager of 300 definitions, as every
// collection on a board does.
void collectedChainOverDefinitions(benchmark::State& state)
{
    MRWEventManager::Create();
    AchievementManager::Create();
    AchievementManager* manager = AchievementManager::GetInstance();
    const int keys[] = {1009, 1010, 1011, 1012, 1013, 1014, 1018, 1049, 1055, 1058};
    for (int id = 0; id < 300; ++id)
    {
        auto* definition = new AchievementDefinition();
        definition->miId = id;
        definition->miCounterKey = keys[id % 10];
        // Every third definition takes any subtype, the others one from 1 to 7: id 3 takes any, id
        // 8 gets 1 + 8 % 7 = 2.
        definition->miSubType = id % 3 == 0 ? AchievementManager::kAnySubType : 1 + id % 7;
        definition->miTargetValue = 2000000000;
        definition->miTrophyTier = 1 + id % 6;
        manager->AddAchievement(definition);
    }
    // Runs once, after the last definition has been added.
    manager->BuildIndexes();
    std::vector<std::unique_ptr<PuzzleDefinition>> kinds;
    std::vector<std::unique_ptr<BenchPiece>> pieces;
    std::vector<Puzzle*> collected;
    for (int k = 0; k < 6; ++k)
    {
        kinds.push_back(std::make_unique<PuzzleDefinition>());
        kinds.back()->miID = 1 + k;
        kinds.back()->miGroupId = 1 + k % 3;
        // The six kinds cover each pairing of three groups with two classes once; k = 4 gives id
        // 5, group 2, class 1.
        kinds.back()->miClass = 1 + k % 2;
    }
    for (int i = 0; i < 36; ++i)
    {
        // Six pieces per kind. Pieces point to kinds and the collected list points to pieces, so
        // both owning vectors must outlive the loop.
        pieces.push_back(std::make_unique<BenchPiece>(kinds[static_cast<std::size_t>(i % 6)].get()));
        collected.push_back(pieces.back().get());
    }
    for (auto _ : state)
        sendEvent(new MRWEvent("collected", kMRWEventPuzzlesCollected, new PuzzlesCollectedData(collected, true, false)));
    AchievementManager::Destroy();
    pieces.clear();
    MRWEventManager::Destroy();
}
BENCHMARK(collectedChainOverDefinitions)->Unit(benchmark::kMicrosecond);

} // namespace
