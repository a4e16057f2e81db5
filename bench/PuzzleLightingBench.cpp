#include "BenchStage.h"

#include "Board/MineLighting.h"
#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"

#include "platform/FileUtilsApple.h"
#include "scene/Node.h"
#include "scene/SpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 6;

// The process's resident size in MiB, as the kernel counts it.
double residentMiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0.0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof(line), status) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return static_cast<double>(kib) / 1024.0;
}

// The demo pack on a device of class 4, with a full mine: 6 x 6 pieces of 100 points, six of
// them giving light (the pack's light kinds) and the other 30 lit by the normal-mapped program.
struct LightingBench
{
    LightingBench() : stage(64, 64, true)
    {
        char folder[] = "/tmp/kv2bench-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            std::abort();
        engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
        files->setBundlePath(KV2_RESOURCES_DIR);
        files->setWritablePath(folder);
        Settings::Create();
        Settings::GetInstance()->miModelClass = 4;
        MRWEventManager::Create();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        for (const char* sheet : {"Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);

        board = engine::Node::create();
        board->retain();
        // The pack does not mark its mine kinds with board mode 2 yet.
        for (int id : kLitKinds)
            Config::GetInstance()->GetPuzzleDefinition(id)->miColumn37Value = 2;
        grid = Fill(board, litPieces, lights);
    }

    // A full mine board on `into`, as a board's set-up makes it: every piece built, the lit ones
    // with their lit program.
    static std::vector<std::vector<Puzzle*>> Fill(engine::Node* into, std::vector<Puzzle*>& lit,
                                                   std::vector<MineLight*>& giving)
    {
        std::vector<std::vector<Puzzle*>> cells(kCells, std::vector<Puzzle*>(kCells, nullptr));
        int litCount = 0;
        for (int column = 0; column < kCells; ++column)
            for (int row = 0; row < kCells; ++row)
            {
                const int cell = column * kCells + row;
                // Lights spread over the board, one in every sixth cell.
                const bool light = cell % 6 == 3;
                const int id = light ? kLightKinds[cell / 6] : kLitKinds[litCount++ % 8];
                Puzzle* piece = Puzzle::create(Config::GetInstance()->GetPuzzleDefinition(id));
                if (piece == nullptr)
                    continue;
                piece->setPosition(engine::Vec2(50.0f + 100.0f * static_cast<float>(column), 100.0f * static_cast<float>(row)));
                piece->miColumn = column;
                piece->miRow = row;
                into->addChild(piece);
                cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = piece;
                if (piece->mpLightProgramState != nullptr)
                    lit.push_back(piece);
                if (piece->mpLight != nullptr)
                    giving.push_back(piece->mpLight.get());
            }
        return cells;
    }

    static constexpr int kLitKinds[] = {6, 7, 8, 9, 12, 13, 16, 17};
    static constexpr int kLightKinds[] = {10, 14, 15, 18, 19, 264};

    MineLighting Lighting() const
    {
        return MineLighting(kCells, kCells, [this](int column, int row) {
            return grid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
        });
    }

    BenchStage stage;
    engine::Node* board = nullptr;
    std::vector<std::vector<Puzzle*>> grid;
    std::vector<Puzzle*> litPieces;
    std::vector<MineLight*> lights;
};

LightingBench& bench()
{
    static LightingBench shared;
    return shared;
}

// The mine's light upkeep, run every frame for 0.6 s after a spawn.
void recalculateLights(benchmark::State& state)
{
    LightingBench& shared = bench();
    if (shared.lights.size() != 6)
    {
        state.SkipWithError("the demo pack's light kinds did not give six lights");
        return;
    }
    const MineLighting lighting = shared.Lighting();
    for (auto _ : state)
        lighting.RecalculateLights();
    state.SetItemsProcessed(state.iterations() * kCells * kCells);
    state.SetLabel("36 cells, 6 lights");
}
BENCHMARK(recalculateLights);

// The window after a spawn on the mine: the upkeep runs every frame for 0.6 s, 36 frames at 60 per
// second, while the new pieces fall and the lights move with them.
void recalculateLightsAfterSpawn(benchmark::State& state)
{
    LightingBench& shared = bench();
    if (shared.lights.size() != 6)
    {
        state.SkipWithError("the demo pack's light kinds did not give six lights");
        return;
    }
    const MineLighting lighting = shared.Lighting();
    constexpr int kFrames = 36;
    for (auto _ : state)
        for (int frame = 0; frame < kFrames; ++frame)
            lighting.RecalculateLights();
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetLabel("36 frames of 36 cells, 6 lights");
}
BENCHMARK(recalculateLightsAfterSpawn);

// What the draw of one frame writes into the lit programs: 36 lit pieces with six lights each,
// all ten indices of the class-4 program.
void perFrameUniforms(benchmark::State& state)
{
    LightingBench& shared = bench();
    if (shared.litPieces.empty() || shared.lights.empty())
    {
        state.SkipWithError("no lit piece or no light: shaders, normal maps or light rows missing");
        return;
    }
    std::vector<Puzzle*> pieces;
    while (pieces.size() < 36)
        pieces.push_back(shared.litPieces[pieces.size() % shared.litPieces.size()]);
    for (Puzzle* piece : pieces)
    {
        piece->ClearLights();
        for (MineLight* light : shared.lights)
            piece->AddLight(light);
    }
    for (auto _ : state)
        for (Puzzle* piece : pieces)
            piece->mUpdateLightUniforms();
    state.SetItemsProcessed(state.iterations() * 36);
    state.SetLabel("36 lit pieces x 6 lights, class 4");
}
BENCHMARK(perFrameUniforms);

// A mine board made and drawn once, as entering a mine or a refill of the whole board does: 36
// pieces built, 30 of them lit, then one frame drawn with the lights on them.
void buildAndDrawLitBoard(benchmark::State& state)
{
    LightingBench& shared = bench();
    if (shared.litPieces.empty())
    {
        state.SkipWithError("no lit piece: shaders or normal maps missing");
        return;
    }
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    const double residentBefore = residentMiB();
    std::size_t litCount = 0;
    for (auto _ : state)
    {
        engine::Node* board = engine::Node::create();
        board->retain();
        std::vector<Puzzle*> lit;
        std::vector<MineLight*> lights;
        LightingBench::Fill(board, lit, lights);
        litCount = lit.size();
        for (Puzzle* piece : lit)
            for (MineLight* light : lights)
                piece->AddLight(light);
        board->visit(renderer, engine::Mat4::IDENTITY, true);
        renderer->render();
        glFinish();
        for (Puzzle* piece : lit)
            piece->ClearLights();
        board->release();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.SetItemsProcessed(state.iterations() * kCells * kCells);
    // What the boards made and dropped left resident: their programs should not stay behind.
    state.counters["resident_growth_MiB"] = residentMiB() - residentBefore;
    state.SetLabel("36 pieces, " + std::to_string(litCount) + " lit, class 4");
}
BENCHMARK(buildAndDrawLitBoard)->Unit(benchmark::kMillisecond);

} // namespace
