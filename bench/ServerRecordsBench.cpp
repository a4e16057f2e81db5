/*
 * Measures both directions of the kingdom records' JSON: reading a leaderboard answer of 200
 * records and writing a single record. Both start from kingdomOf, which makes the same record for
 * the same arguments, so runs are comparable. For reading, the records are serialized into one
 * answer text before the timed loop; for writing, the record is built beforehand and only its
 * conversion to text is timed.
 */
#include "Online/JSONHelper.h"
#include "Online/ServerKingdomData.h"
#include "Online/ServerResponseData.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A kingdom record as full as a seasoned player's (40 puzzles, 20 achievements, 8 collections,
// 12 badges), or as a player's some weeks in (10, 5, 2, 3).
ServerKingdomData kingdomOf(int index, bool seasoned)
{
    // One factor scales all four lists, so the two record sizes keep the same proportions; the
    // single-value fields do not depend on it.
    const int scale = seasoned ? 4 : 1;
    ServerKingdomData kingdom;
    kingdom.UserID = "user-" + std::to_string(index);
    kingdom.Name = "Player " + std::to_string(index);
    kingdom.Score = 1000 + index;
    kingdom.Level = 40;
    kingdom.KingdomLevel = 7;
    kingdom.VillagesCount = 9;
    kingdom.BuildingsCount = 120;
    kingdom.WorkersCount = 30;
    kingdom.GoldCount = 99999;
    kingdom.RunesCount = 450;
    kingdom.ResourcesCount = 800;
    kingdom.ToolsCount = 25;
    kingdom.KingdomName = "Northreach of " + std::to_string(index);
    kingdom.CrestDescription = {"16711680", "crest_04.png", "255"};
    // Puzzle numbers are multiples of 3: 0 to 27 for the smaller record, 0 to 117 for the seasoned
    // one.
    for (int i = 0; i < 10 * scale; ++i)
        kingdom.Puzzles.push_back(i * 3);
    for (int i = 0; i < 5 * scale; ++i)
        kingdom.Achievements.push_back(100 + i);
    for (int c = 0; c < 2 * scale; ++c)
    {
        ServerKingdomCollectionData collection;
        collection.CollectionID = c;
        collection.Items = {1, 0, 1, 1, 0};
        kingdom.Collections.push_back(collection);
    }
    // A seasoned record gets badges 500 to 511 with progress from 0 to 121.
    for (int b = 0; b < 3 * scale; ++b)
    {
        ServerKingdomBadgeData badge;
        badge.BadgeID = 500 + b;
        badge.Progress = b * 11;
        kingdom.Badges.push_back(badge);
    }
    return kingdom;
}

// All values use the document's own allocator, so records can be moved into the list and the list
// into the document without copying.
std::string leaderboardAnswer(int records, bool seasoned)
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    document.AddMember("code", 200, allocator);
    rapidjson::Value list(rapidjson::kArrayType);
    for (int i = 0; i < records; ++i)
    {
        rapidjson::Value record(rapidjson::kObjectType);
        kingdomOf(i, seasoned).Serialize(record, allocator);
        // PushBack moves the record and leaves it null, which is why each pass starts with a new
        // one.
        list.PushBack(record, allocator);
    }
    document.AddMember("LeaderboardData", list, allocator);
    return JsonToString(document);
}

// Argument 1: seasoned players' records; 0: newer players'.
void parseLeaderboardAnswer(benchmark::State& state)
{
    // The answer is built once, outside the timing, and every iteration parses the same text.
    const std::string body = leaderboardAnswer(200, state.range(0) != 0);
    for (auto _ : state)
    {
        ServerResponseData answer(body); // a copy, as the client makes from the response bytes
        benchmark::DoNotOptimize(answer.LeaderboardData->size());
    }
    // Total bytes are the iterations times the length of one answer, from which the library
    // derives a throughput that can be compared between the two record sizes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
    state.counters["answer_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(parseLeaderboardAnswer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The string is created and destroyed inside the loop, so its allocation is part of the measured
// time.
void writeKingdomBody(benchmark::State& state)
{
    const ServerKingdomData kingdom = kingdomOf(1, true);
    for (auto _ : state)
    {
        std::string body = stringifySerializable("KingdomData", kingdom);
        benchmark::DoNotOptimize(body.data());
    }
}
BENCHMARK(writeKingdomBody)->Unit(benchmark::kMicrosecond);

} // namespace
