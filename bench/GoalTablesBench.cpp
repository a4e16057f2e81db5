#include "Config/Config.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

// The goal tables in load order. Argument n reads the first n of them, so each step's growth is
// one loader's cost (the royal challenges need their quests before them); 0 is the pieces alone.
const char* const kGoalTables[] = {"social_quests.csv", "challenges.csv", "achievements_def.csv", "caravan.csv"};
const char* const kLabels[] = {"pieces only", "+ royal quests", "+ challenges", "+ achievements", "+ caravans"};

// A bundle of the demo pieces and piece sets, which the quests' and caravans' rule sets read,
// with the chosen goal tables of the demo pack; the dynamic pass reads nothing else.
void useGoalTables(std::size_t which)
{
    char folder[] = "/tmp/kv2-bench-goals-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    const std::string root = folder;
    const std::string source = std::string(KV2_RESOURCES_DIR) + "/Config/";
    mkdir((root + "/Config").c_str(), 0755);
    std::vector<const char*> files = {"puzzle_def.csv", "farm.csv", "mine.csv", "sea.csv"};
    files.insert(files.end(), kGoalTables, kGoalTables + which);
    for (const char* name : files)
        copyFile(source + name, root + "/Config/" + name);
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(root);
}

// The dynamic pass over the pieces and the chosen goal tables. Challenges and achievements go to
// their managers, so fresh managers are made outside the timing for every pass; the managers log
// their coming and going, which is kept off the report.
void goalTableLoaders(benchmark::State& state)
{
    const auto which = static_cast<std::size_t>(state.range(0));
    useGoalTables(which);
    MRWEventManager::Create();
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    std::fflush(stdout);
    const int reportOutput = dup(STDOUT_FILENO);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    for (auto _ : state)
    {
        state.PauseTiming();
        ChallengeManager::Create();
        AchievementManager::Create();
        state.ResumeTiming();
        config->LoadDynamicConfigs();
        config->ClearDynamicConfigs();
        state.PauseTiming();
        AchievementManager::Destroy();
        ChallengeManager::Destroy();
        state.ResumeTiming();
    }
    std::fflush(stdout);
    dup2(reportOutput, STDOUT_FILENO);
    close(reportOutput);
    close(quiet);
    state.SetLabel(kLabels[which]);
    Config::Destroy();
    MRWEventManager::Destroy();
}
BENCHMARK(goalTableLoaders)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

} // namespace
