#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Foundation/MRWEventManager.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

// A bundle holding only the demo pieces table and its descriptions, so the dynamic pass reads
// nothing else.
void usePiecesOnly()
{
    char folder[] = "/tmp/kv2-bench-pieces-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    const std::string root = folder;
    mkdir((root + "/Config").c_str(), 0755);
    mkdir((root + "/Puzzles_xml").c_str(), 0755);
    copyFile(std::string(KV2_RESOURCES_DIR) + "/Config/puzzle_def.csv", root + "/Config/puzzle_def.csv");
    copyFile(std::string(KV2_RESOURCES_DIR) + "/Puzzles_xml/piece_wild.xml", root + "/Puzzles_xml/piece_wild.xml");
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(root);
}

Config* loadDemoPack()
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    config->LoadDynamicConfigs();
    return config;
}

// Reading the demo pieces table (and the one description it names), as each dynamic pass does.
void loadPuzzleDefinitions(benchmark::State& state)
{
    usePiecesOnly();
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    for (auto _ : state)
    {
        config->LoadDynamicConfigs();
        config->ClearDynamicConfigs();
    }
    Config::Destroy();
}
BENCHMARK(loadPuzzleDefinitions)->Unit(benchmark::kMicrosecond);

// Copying the largest farm set of the demo pack, as every board start does.
void copyFarmPieceSet(benchmark::State& state)
{
    Config* config = loadDemoPack();
    int largest = 0;
    std::size_t size = 0;
    for (int id = 0; id < 100; ++id)
    {
        const std::size_t count = config->CopyFarmPieceSet(id).size();
        if (count > size)
        {
            size = count;
            largest = id;
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(config->CopyFarmPieceSet(largest));
    state.counters["entries"] = static_cast<double>(size);
    Config::Destroy();
}
BENCHMARK(copyFarmPieceSet)->Unit(benchmark::kMicrosecond);

// Makes the first member of each next group active, from `start` to the line's end, and
// returns the line's pieces in order.
std::vector<int> activateLine(Config* config, const PuzzleDefinition* start)
{
    std::vector<int> line;
    for (const PuzzleDefinition* at = start; at != nullptr && line.size() < 16;)
    {
        line.push_back(at->miID);
        PuzzleGroup* next = config->GetPuzzleGroup(at->miNextGroupId);
        if (next == nullptr || next->msPuzzlesInThisGroup.empty())
            break;
        next->SetActivePuzzle(*next->msPuzzlesInThisGroup.begin());
        at = config->GetPuzzleDefinition(next->GetActivePuzzleId());
    }
    return line;
}

// 10^5 walks along the demo pack's fish line: to its end, to its start, to the end of the
// shell's line beside it and to a missing piece.
void isInLineOf(benchmark::State& state)
{
    MRWEventManager::Create();
    Config* config = loadDemoPack();
    const PuzzleDefinition* start = config->GetPuzzleDefinition(23);
    const PuzzleDefinition* other = config->GetPuzzleDefinition(28);
    const std::vector<int> line = start != nullptr ? activateLine(config, start) : std::vector<int>();
    const std::vector<int> otherLine = other != nullptr ? activateLine(config, other) : std::vector<int>();
    if (line.size() < 2 || otherLine.size() < 2)
        state.SkipWithError("the demo pack's fish or shell has no line");
    else
    {
        const int targets[] = {line.back(), line.front(), otherLine.back(), 999};
        int found = 0;
        for (auto _ : state)
        {
            for (int i = 0; i < 100000; ++i)
                found += start->IsInLineOf(targets[i & 3]) ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
        state.counters["line"] = static_cast<double>(line.size());
    }
    Config::Destroy();
    MRWEventManager::Destroy();
}
BENCHMARK(isInLineOf)->Unit(benchmark::kMillisecond);

} // namespace
