#include "Config/Config.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/Settings.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The demo pack as the bundle, and a throw-away documents folder for the settings.
void useDemoPack()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char folder[] = "/tmp/kv2-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
    files->setBundlePath(KV2_RESOURCES_DIR);
    files->setWritablePath(folder);
    Settings::Create();
}

// The whole static pass over the demo pack, as start-up runs it.
void staticPass(benchmark::State& state)
{
    useDemoPack();
    for (auto _ : state)
    {
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::Destroy();
    }
}
BENCHMARK(staticPass)->Unit(benchmark::kMillisecond);

// Reading the string table of the current language.
void stringTableLoad(benchmark::State& state)
{
    useDemoPack();
    for (auto _ : state)
    {
        LocalisationManager::Create();
        LocalisationManager::Destroy();
    }
}
BENCHMARK(stringTableLoad)->Unit(benchmark::kMillisecond);

// 10^5 lookups, half of them of keys the table holds, half missing.
void getString(benchmark::State& state)
{
    useDemoPack();
    LocalisationManager::Create();
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    const std::string keys[] = {"KV_CONTINUE", "no_such_key_at_all"};
    std::size_t total = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 100000; ++i)
            total += strings->GetString(keys[i & 1]).size();
    }
    benchmark::DoNotOptimize(total);
    LocalisationManager::Destroy();
}
BENCHMARK(getString)->Unit(benchmark::kMillisecond);

} // namespace
