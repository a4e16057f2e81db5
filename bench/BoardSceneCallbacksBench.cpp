// What the board asks of its scene while it is played, on the game's own content pack: may a
// tool run, the chalk line growing and shrinking with stars, the payout of a long chain.

#include "Board/Board.h"
#include "Board/ChalkLine.h"
#include "Board/Puzzle.h"
#include "Config/EntityDefinition.h"
#include "Config/FarmParameters.h"
#include "Config/PuzzleDefinition.h"
#include "UI/ExperienceDrop.h"

#include "renderer/Renderer.h"

#include "support/DemoBoardStage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs `body` on an entered village board scene of the mode, with everything play needs.
void withBoardScene(benchmark::State& state, int mode, const std::function<void(BoardScene*)>& body,
                    int farmColumns = 0, int farmRows = 0)
{
    DemoBoardStage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no GL view");
        return;
    }
    FarmParameters* farm = stage.village()->GetGameRuleset()->GetFarmParams();
    if (farm != nullptr && farmColumns > 0 && farmRows > 0)
    {
        farm->miColumns = farmColumns;
        farm->miRows = farmRows;
    }
    body(stage.enterBoard(mode, 90));
}

// The first piece kind of the board, for the actions that name one.
int firstKind(Board* board)
{
    const Puzzle* piece = board->GetPuzzle(0, 0);
    return piece != nullptr ? piece->GetPuzzleId() : 0;
}

// A four-action tool asked once per board cell, as the side panel asks for each tool.
void BM_CanUseToolOfFourActions(benchmark::State& state)
{
    const auto askPerCell = [&state](BoardScene* scene) {
        Board* board = scene->GetBoard();
        const int kind = firstKind(board);
        const PuzzleDefinition* definition = Config::GetInstance()->GetPuzzleDefinition(kind);
        const float group = definition != nullptr ? static_cast<float>(definition->miGroupId) : 0.0f;
        EntityDefinition tool;
        tool.miId = 9999;
        tool.meEntityType = EntityType::ENTITY_TOOL;
        tool.mvEffects = {{14, static_cast<float>(kind), 0.0f}, {44, group, 0.0f}, {61, group, 0.0f}, {58, 1.0f, 2.0f}};
        board->meState = 1;
        const int cells = board->GetColumnsCount() * board->GetRowsCount();
        for (auto _ : state)
            for (int cell = 0; cell < cells; ++cell)
                benchmark::DoNotOptimize(scene->CanUseTool(&tool, true));
        state.SetItemsProcessed(state.iterations() * cells);
        state.SetLabel(std::to_string(board->GetColumnsCount()) + "x" + std::to_string(board->GetRowsCount()) +
                       " board, per call");
    };
    // A farm of 7 columns and 9 rows, the largest board asked about.
    withBoardScene(state, 1, askPerCell, 7, 9);
}
BENCHMARK(BM_CanUseToolOfFourActions)->Unit(benchmark::kMicrosecond);

// 60 points added, then taken back one by one, with a star every third point.
void BM_ChalkLineSixtyPointsOnAndOff(benchmark::State& state)
{
    withBoardScene(state, 1, [&state](BoardScene* scene) {
        ChalkLine* line = scene->GetBoard()->mpChalkLine;
        line->Clear();
        for (auto _ : state)
        {
            line->SetStarSpacing(3);
            for (int i = 0; i < 60; ++i)
                line->AddPoint(engine::Vec2(static_cast<float>(40 * (i % 8)), static_cast<float>(40 * (i / 8))));
            for (int i = 0; i < 60; ++i)
                line->RemoveLastPoint();
            line->Clear();
            line->SetStarSpacing(-1);
        }
        state.SetItemsProcessed(state.iterations() * 120);
        state.SetLabel("items = AddPoint or RemoveLastPoint calls");
    });
}
BENCHMARK(BM_ChalkLineSixtyPointsOnAndOff)->Unit(benchmark::kMillisecond);

// The payout of a 30-piece chain: one call per removed piece.
void BM_OnPuzzleCollectedChainOfThirty(benchmark::State& state)
{
    withBoardScene(state, 1, [&state](BoardScene* scene) {
        const int kind = firstKind(scene->GetBoard());
        for (auto _ : state)
            for (int piece = 0; piece < 30; ++piece)
                scene->OnPuzzleCollected(kind, 1, engine::Vec2(100.0f, 100.0f), 0.5f);
        state.SetItemsProcessed(state.iterations() * 30);
    });
}
BENCHMARK(BM_OnPuzzleCollectedChainOfThirty)->Unit(benchmark::kMicrosecond);

// A chain of ten paid as the game pays it, with the floating experience of each piece as the
// start-up wiring makes it, and the frame that first draws them.
void BM_ChainOfTenWithExperienceDrops(benchmark::State& state)
{
    withBoardScene(state, 1, [&state](BoardScene* scene) {
        BoardScene::SetExperienceDropMaker(
            [](int amount) -> engine::Node* { return ExperienceDrop::create(amount, ExperienceDrop::kStarIcon); });
        const int kind = firstKind(scene->GetBoard());
        // The demo village's rules pay no experience: as a village that does.
        scene->GetGameRuleset()->mbExperienceEnabled = true;
        if (PuzzleDefinition* definition = Config::GetInstance()->GetPuzzleDefinition(kind))
            definition->miExperiencePerPiece = std::max(definition->miExperiencePerPiece, 3);
        engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
        std::int64_t drops = 0;
        for (auto _ : state)
        {
            for (int piece = 0; piece < 10; ++piece)
                scene->OnPuzzleCollected(kind, 1, engine::Vec2(100.0f + 40.0f * static_cast<float>(piece), 300.0f), 0.5f);
            scene->visit(renderer, engine::Mat4::IDENTITY, true);
            renderer->render();
            state.PauseTiming();
            for (engine::Node* child : std::vector<engine::Node*>(scene->getChildren().begin(), scene->getChildren().end()))
                if (dynamic_cast<ExperienceDrop*>(child) != nullptr)
                {
                    ++drops;
                    child->removeFromParent();
                }
            state.ResumeTiming();
        }
        BoardScene::SetExperienceDropMaker(nullptr);
        if (drops == 0)
            state.SkipWithError("the chain made no experience drop");
        state.SetItemsProcessed(state.iterations() * 10);
    });
}
BENCHMARK(BM_ChainOfTenWithExperienceDrops)->Unit(benchmark::kMicrosecond);

} // namespace
