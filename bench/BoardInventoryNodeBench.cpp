// Reloading the side panel's tool list of a farm board with every tool of the content pack.

#include "BoardScene/BoardInventoryNode.h"
#include "Config/EntityDefinition.h"

#include "support/DemoBoardStage.h"

#include <benchmark/benchmark.h>

namespace {

// One figure: the list rebuilt, its rows remade, the scroll offset kept.
void BM_ReloadTools(benchmark::State& state)
{
    DemoBoardStage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no GL view");
        return;
    }
    VillageDefinition* village = stage.village();
    // Every tool unlocked, available and listed on the farm: nine cells, five rows.
    for (const auto& entry : Config::GetInstance()->GetEntityDefinitions())
    {
        EntityDefinition* entity = entry.second.get();
        if (entity->GetEntityType() != EntityType::ENTITY_TOOL)
            continue;
        entity->miToolBoardMode = 0;
        Profile::GetInstance()->UnlockTool(entity->GetId());
        village->GetGameRuleset()->SetEntityAvailabilityCount(entity->GetId(), 3);
    }
    village->GetGameRuleset()->RebuildAvailableEntities();
    BoardScene* scene = BoardScene::create(1, -1, village);
    stage.show(scene);
    BoardInventoryNode* panel = scene->GetInventoryNode();
    state.counters["tools"] = static_cast<double>(panel->GetTools().size());
    for (auto _ : state)
    {
        panel->ReloadTools();
        benchmark::DoNotOptimize(panel);
    }
}
BENCHMARK(BM_ReloadTools)->Unit(benchmark::kMicrosecond);

} // namespace
