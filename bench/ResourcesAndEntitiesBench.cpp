/*
 * Times repeated loads of the dynamic configuration from a small temporary bundle, and a tight
 * loop of sell-value calls on one resource. The first benchmark copies its input files, points the
 * file utilities at the copy and only then creates the Config singleton, so the passes read the
 * reduced bundle. The second uses neither files nor the singleton.
 */
#include "Config/Config.h"
#include "Config/ResourceDefinition.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

// A bundle holding only the demo resources, entities and building descriptions, so the dynamic
// pass reads nothing else.
void useEntitiesOnly()
{
    // mkdtemp replaces the X's in place, so this has to be a writable array; afterwards it holds
    // the path of the new folder.
    char folder[] = "/tmp/kv2-bench-entities-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    const std::string root = folder;
    const std::string source = KV2_RESOURCES_DIR;
    mkdir((root + "/Config").c_str(), 0755);
    mkdir((root + "/Buildings_xml").c_str(), 0755);
    copyFile(source + "/Config/resource_def.csv", root + "/Config/resource_def.csv");
    copyFile(source + "/Config/entities.csv", root + "/Config/entities.csv");
    if (DIR* descriptions = opendir((source + "/Buildings_xml").c_str()))
    {
        while (const dirent* entry = readdir(descriptions))
        {
            // The leading-dot test drops "." and ".." as well as hidden files.
            if (entry->d_name[0] != '.')
                copyFile(source + "/Buildings_xml/" + entry->d_name, root + "/Buildings_xml/" + entry->d_name);
        }
        closedir(descriptions);
    }
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(root);
}

// Reading the demo resources and entities with their building descriptions.
void loadResourcesAndEntities(benchmark::State& state)
{
    useEntitiesOnly();
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    for (auto _ : state)
    {
        config->LoadDynamicConfigs();
        config->ClearDynamicConfigs();
    }
    // Each timed iteration ends with a clear, so one more load outside the loop fills the tables
    // that the counters read.
    config->LoadDynamicConfigs();
    state.counters["entities"] = static_cast<double>(config->GetEntityDefinitions().size());
    state.counters["resources"] = static_cast<double>(config->GetResourceDefinitions().size());
    Config::Destroy();
}
BENCHMARK(loadResourcesAndEntities)->Unit(benchmark::kMicrosecond);

// 10^5 prices of twenty units, as the trade port asks while the player picks a quantity.
void sellValueOfTwenty(benchmark::State& state)
{
    ResourceDefinition resource;
    resource.SetMaxTradePrice(40);
    resource.SetPriceDrop(1.5f);
    int total = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 100000; ++i)
        {
            // Handing over the address makes the compiler assume the object may have changed, so
            // the call below cannot be hoisted out of the loop or computed once.
            benchmark::DoNotOptimize(&resource);
            total += resource.GetSellValue(20);
        }
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(sellValueOfTwenty)->Unit(benchmark::kMillisecond);

} // namespace
