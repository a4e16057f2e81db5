#include "support/board/BoardContentFixture.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Rules/GameRuleset.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kDefinitions = 270;
constexpr int kRecordsPerTable = 40;

// 270 kinds, two to a group, over the content pack's other tables.
testsupport::BoardContent::Options manyKinds()
{
    std::string pieces = "id,kind,group";
    for (int id = 1; id <= kDefinitions; ++id)
        pieces += "\r\n" + std::to_string(id) + ",0," + std::to_string(1000 + (id + 1) / 2) + ",1,name,p.png,0,-1,-1,-1,3";
    testsupport::BoardContent::Options options;
    options.files["Config/puzzle_def.csv"] = pieces + "\r\n";
    options.createProfile = false;
    return options;
}

// Three tables of 40 records each, every record named, with connections to merge.
void fillTables(GameRuleset& rules)
{
    PuzzleInfoTable* tables[] = {&rules.mFarmPuzzleInfos, &rules.mMinePuzzleInfos, &rules.mSeaPuzzleInfos};
    int id = 1;
    for (PuzzleInfoTable* table : tables)
    {
        table->clear();
        for (int i = 0; i < kRecordsPerTable; ++i, ++id)
        {
            auto info = std::make_unique<PuzzleInfo>();
            info->miPuzzleId = id;
            info->miGroupId = 1000 + (id + 1) / 2;
            info->mfWeights = {{1.0f, 0.5f, 0.25f, 0.125f}};
            info->miMinGroup = 3;
            info->mConnectionPuzzles = {id + 1, id + 2};
            info->mConnectionGroups = {info->miGroupId + 1};
            info->mbActiveInGroup = i % 2 == 0;
            table->push_back(std::move(info));
        }
    }
    rules.ResetGroupEntriesFromConfig();
}

// The ruleset writes itself into the shared definitions at every board start.
void applyToConfig(benchmark::State& state)
{
    const testsupport::BoardContent content(manyKinds());
    GameRuleset rules(nullptr, 1);
    fillTables(rules);
    for (auto _ : state)
    {
        rules.ApplyToConfig();
        benchmark::DoNotOptimize(content.config()->GetPuzzleDefinition(1)->mfCurrentSpawnWeight);
    }
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(applyToConfig);

// The active kinds of a table of 40, asked for by the board scene and the piece code.
void puzzleDefinitionsForMode(benchmark::State& state)
{
    const testsupport::BoardContent content(manyKinds());
    GameRuleset rules(nullptr, 1);
    fillTables(rules);
    rules.ActivatePuzzleGroups();
    for (auto _ : state)
    {
        std::map<int, PuzzleDefinition*> kinds = rules.GetPuzzleDefinitionsForMode(2);
        benchmark::DoNotOptimize(kinds.size());
    }
    state.SetItemsProcessed(state.iterations() * kRecordsPerTable);
}
BENCHMARK(puzzleDefinitionsForMode);

} // namespace
