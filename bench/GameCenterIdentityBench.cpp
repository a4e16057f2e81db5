#include "Online/GameCenterImplementationApple.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

using marrowick::korvalle::social::GameCenterImplementationApple;

// A key and vector made for the run: the game's come with its configuration.
std::string randomText(std::size_t length)
{
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(static_cast<char>(letter(generator)));
    return text;
}

// The friends' identifiers a log-in enciphers: 1,000 of the kit's usual "G:" and ten digits.
void BM_EncipherThousandFriendIdentifiers(benchmark::State& state)
{
    const std::string key = randomText(GameCenterImplementationApple::kKeyLength);
    const std::string vector = randomText(GameCenterImplementationApple::kVectorLength);
    std::vector<std::string> friends;
    for (int i = 0; i < 1000; ++i)
        friends.push_back("G:" + std::to_string(1000000000 + i * 7919));
    std::vector<std::string> enciphered(friends.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < friends.size(); ++i)
            enciphered[i] = GameCenterImplementationApple::encipherIdentifier(friends[i], key, vector);
        benchmark::DoNotOptimize(enciphered.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(friends.size()));
}
BENCHMARK(BM_EncipherThousandFriendIdentifiers)->Unit(benchmark::kMicrosecond);

} // namespace
