/*
 * Measures making the pieces of a 36-cell board and changing their selection state. Both
 * benchmarks share one set-up, made at the first call of bench(), which loads the content and
 * piece atlases and picks the kinds that the pieces are then created from.
 */
#include "BenchStage.h"

#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEventManager.h"

#include "platform/FileUtilsApple.h"
#include "scene/Node.h"
#include "scene/SpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The demo pack loaded once, with the piece atlases, on an offscreen view.
struct PieceBench
{
    PieceBench() : stage(64, 64, true)
    {
        // The instance has to be dropped before the bundle path is set, or the path would go with
        // it.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        MRWEventManager::Create();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        for (const char* sheet : {"Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        // A fill of 36 cells, taking the demo's kinds in turn.
        const auto& all = Config::GetInstance()->GetPuzzleDefinitions();
        // Goes round the kinds until 36 are gathered: ten kinds would give three full rounds and
        // then the first six again. The pack must define at least one kind for the loop to end.
        while (kinds.size() < 36)
            for (const auto& entry : all)
                if (kinds.size() < 36)
                    kinds.push_back(entry.second.get());
    }

    // Declared first, so the view exists before the constructor's body loads the atlases.
    BenchStage stage;
    std::vector<PuzzleDefinition*> kinds;
};

PieceBench& bench()
{
    static PieceBench shared;
    return shared;
}

// Making the pieces of one board fill.
void createFill(benchmark::State& state)
{
    PieceBench& shared = bench();
    for (auto _ : state)
    {
        for (PuzzleDefinition* kind : shared.kinds)
            benchmark::DoNotOptimize(Puzzle::create(kind));
        // Frees the pieces within the measured time, so the figure covers making and destroying
        // them, and they do not pile up from pass to pass.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.SetItemsProcessed(state.iterations() * 36);
}
BENCHMARK(createFill)->Unit(benchmark::kMillisecond);

// The looks of a whole board changing, as at every finger move.
void selectionOverBoard(benchmark::State& state)
{
    PieceBench& shared = bench();
    engine::Node* board = engine::Node::create();
    // Keeps the board beyond any clearing of the pool. The board in turn keeps its pieces, so the
    // plain pointers collected below stay valid until it is released.
    board->retain();
    std::vector<Puzzle*> pieces;
    for (PuzzleDefinition* kind : shared.kinds)
        if (Puzzle* piece = Puzzle::create(kind))
        {
            board->addChild(piece);
            pieces.push_back(piece);
        }
    int step = 0;
    for (auto _ : state)
    {
        // Cycles through states 0, 4 and 2, so each pass gives every piece a state other than the
        // one it has from the pass before.
        const int state0 = step % 3 == 0 ? 0 : step % 3 == 1 ? 4 : 2;
        for (Puzzle* piece : pieces)
            piece->SetSelectionState(state0);
        ++step;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(pieces.size()));
    // Gives back the reference taken above; clearing the pool then drops the one left from
    // creation, and the board goes with its pieces.
    board->release();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(selectionOverBoard)->Unit(benchmark::kMicrosecond);

} // namespace
