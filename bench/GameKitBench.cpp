// A score or achievement report to the desktop game kit over a file that a long-played save has
// filled, as the main thread pays for it. Beside each, the former way for the same file: reread,
// reparse, append and rewrite the whole file on the report's thread ("before_us"), and the ratio
// of the two. Also the start over such a file, which folds it once.
#include "JsonFile.h"
#include "LocalGameKit.h"

#include "base/Log.h"
#include "platform/MainQueue.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kLeaderboards[] = {"korvalle2.experience", "korvalle2.distance"};

// A signed-in player's file holding `entries` reports as the former kit logged them: scores of
// the two leaderboards, and every tenth an achievement's step.
void writeLoggedFile(const std::string& path, int entries)
{
    std::string scores;
    std::string achievements;
    for (int i = 0; i < entries; ++i)
    {
        if (i % 10 == 9)
            achievements += std::string(achievements.empty() ? "" : ",") + "{\"identifier\": \"ach." +
                            std::to_string(i / 10 % 40) + "\", \"percentComplete\": " + std::to_string(i % 101) +
                            ", \"showsCompletionBanner\": false}";
        else
            scores += std::string(scores.empty() ? "" : ",") + "{\"leaderboard\": \"" + kLeaderboards[i % 2] +
                      "\", \"value\": " + std::to_string(i) + ", \"context\": 0}";
    }
    std::ofstream(path) << "{\"playerID\": \"G:1001\", \"alias\": \"Ada\", \"signIn\": \"signedIn\", \"scores\": ["
                        << scores << "], \"achievements\": [" << achievements << "]}";
}

// The former report: the whole file read, parsed, grown by one and written again.
void reportTheFormerWay(const std::string& path, std::int64_t value)
{
    rapidjson::Document document;
    if (JsonFile::read(path, &document) != JsonFile::State::Read)
        return;
    auto& allocator = document.GetAllocator();
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("leaderboard", rapidjson::StringRef(kLeaderboards[0]), allocator);
    entry.AddMember("value", value, allocator);
    entry.AddMember("context", 0, allocator);
    document["scores"].PushBack(entry, allocator);
    JsonFile::write(path, document);
}

double formerMicroseconds(const std::string& path, int entries)
{
    writeLoggedFile(path, entries);
    const int reports = entries > 5000 ? 10 : 50;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < reports; ++i)
        reportTheFormerWay(path, entries + i);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / reports;
}

template <typename Report>
void measureReports(benchmark::State& state, Report report)
{
    engine::setLogSink([](const char*) {});
    engine::MainQueue::getInstance()->clear();
    const int entries = static_cast<int>(state.range(0));
    testsupport::TempDir before;
    const double beforeUs = formerMicroseconds(before.file(LocalGameKit::kFileName), entries);

    testsupport::TempDir documents;
    writeLoggedFile(documents.file(LocalGameKit::kFileName), entries);
    {
        LocalGameKit kit(documents.path());
        kit.setAuthenticateHandler([](std::shared_ptr<GameKitLayer::SignInView>, const std::string*) {});
        kit.finishWrites(); // the fold's own write
        std::int64_t value = entries;
        const Clock::time_point start = Clock::now();
        for (auto _ : state)
        {
            // Every report raises what is kept, so every one hands a write to the writer.
            report(kit, ++value);
            engine::MainQueue::getInstance()->drain();
        }
        const double afterUs =
            std::chrono::duration<double, std::micro>(Clock::now() - start).count() / static_cast<double>(state.iterations());
        kit.finishWrites();
        state.counters["before_us"] = beforeUs;
        state.counters["after_us"] = afterUs;
        state.counters["ratio"] = beforeUs / afterUs;
        state.counters["kept"] = static_cast<double>(kit.getScores().size() + kit.getAchievements().size());
    }
    if (LocalGameKit(documents.path()).getScores().empty())
        state.SkipWithError("the reports did not reach the file");
    engine::MainQueue::getInstance()->clear();
    engine::setLogSink(nullptr);
}

void BM_ReportScore(benchmark::State& state)
{
    measureReports(state, [](LocalGameKit& kit, std::int64_t value) {
        kit.reportScore(kLeaderboards[value % 2], value, 0, nullptr);
    });
}
BENCHMARK(BM_ReportScore)->Arg(250)->Arg(25000)->Unit(benchmark::kMicrosecond);

void BM_ReportAchievement(benchmark::State& state)
{
    // Progress rises in small steps, as a counted achievement's does, beside the file's forty.
    std::int64_t steps = 0;
    measureReports(state, [&steps](LocalGameKit& kit, std::int64_t value) {
        kit.reportAchievement(value % 2 == 0 ? "ach.count.even" : "ach.count.odd",
                              std::min(100.0, static_cast<double>(++steps) * 1e-5), false, nullptr);
    });
}
BENCHMARK(BM_ReportAchievement)->Arg(250)->Arg(25000)->Unit(benchmark::kMicrosecond);

// The start over a logged file: read, folded, and the folded file handed to the writer.
void BM_StartFoldsALoggedFile(benchmark::State& state)
{
    engine::setLogSink([](const char*) {});
    testsupport::TempDir documents;
    const std::string path = documents.file(LocalGameKit::kFileName);
    for (auto _ : state)
    {
        state.PauseTiming();
        writeLoggedFile(path, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        LocalGameKit kit(documents.path());
        benchmark::DoNotOptimize(kit.getScores().size());
        state.PauseTiming();
        kit.finishWrites();
        state.ResumeTiming();
    }
    engine::MainQueue::getInstance()->clear();
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_StartFoldsALoggedFile)->Arg(250)->Arg(25000)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
