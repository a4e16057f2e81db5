/*
 * Measures how long the configuration takes to check 100,000 typed names against its blacklist.
 * The names are built before the loop, so only the lookups are timed, and one iteration is a full
 * pass.
 */
#include "Config/Config.h"

#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// 10^5 typed names against the demo lists: one in eight spells a forbidden word with other
// spacing and case, the rest are ordinary names of 6 to 20 letters.
std::vector<std::string> typedNames()
{
    const std::string forbidden[] = {"bad word", "RUDE", "Villain  King", "nasty"};
    std::vector<std::string> names;
    names.reserve(100000);
    // A fixed seed gives the same names on each run with the same C library, which keeps timings
    // comparable.
    std::srand(29);
    for (int i = 0; i < 100000; ++i)
    {
        if (i % 8 == 0)
        {
            // i = 0, 8, 16 and 24 take the four spellings in turn, and 32 starts over.
            names.push_back(forbidden[(i / 8) % 4]);
            continue;
        }
        std::string name;
        const int length = 6 + std::rand() % 15;
        // Indexes 6 and 13 become spaces, so a 7-letter name ends in one.
        for (int c = 0; c < length; ++c)
            name.push_back(c % 7 == 6 ? ' ' : static_cast<char>((c == 0 ? 'A' : 'a') + std::rand() % 26));
        names.push_back(name);
    }
    return names;
}

void containsBlacklistedWord(benchmark::State& state)
{
    setenv("LANGUAGE", "en", 1);
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    const std::vector<std::string> names = typedNames();
    int refused = 0;
    for (auto _ : state)
    {
        for (const std::string& name : names)
            refused += config->ContainsBlacklistedWord(name) ? 1 : 0;
    }
    benchmark::DoNotOptimize(refused);
    // The sum covers all iterations, hence the division.
    state.counters["refused per pass"] = static_cast<double>(refused) / static_cast<double>(state.iterations());
    Config::Destroy();
}
BENCHMARK(containsBlacklistedWord)->Unit(benchmark::kMillisecond);

} // namespace
