// One log line as the game writes them by the hundred on a board (an achievement's progress, a
// chain search's step), to a file that takes each line at once.

#include "base/Log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Standard output goes to /dev/null while the lines are written, then comes back for the table.
class QuietStdout
{
public:
    QuietStdout()
    {
        std::fflush(stdout);
        _saved = ::dup(1);
        const int sink = ::open("/dev/null", O_WRONLY);
        ::dup2(sink, 1);
        ::close(sink);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        ::dup2(_saved, 1);
        ::close(_saved);
    }

private:
    int _saved = -1;
};

void BM_LogAchievementProgressLine(benchmark::State& state)
{
    QuietStdout quiet;
    int id = 0;
    for (auto _ : state)
        engine::log("AchievementManager::AchievementProgressChanged name:%s GAMECENTERID:%s id:%d progress:%f",
                    "t_achievement_busy_hands", "grp.busy_hands", ++id, 0.25);
}
BENCHMARK(BM_LogAchievementProgressLine);

void BM_LogChainSearchLine(benchmark::State& state)
{
    QuietStdout quiet;
    unsigned long visits = 0;
    for (auto _ : state)
        engine::log("  %d;%d| toVisit %lu result %lu", 3, 4, ++visits % 40, 2ul);
}
BENCHMARK(BM_LogChainSearchLine);

} // namespace
