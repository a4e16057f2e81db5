#include "AppController.h"
#include "RandomPlayer.h"

#include "projects/proj.linux/route/RouteDriver.h"

#include "Progress/Profile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using route::RandomPlayer;

// What a start found on loading and left on closing: progress that may only grow.
struct Progress
{
    int level = 0;
    unsigned long long experience = 0;
    int startedVillages = 0;
    int completedVillages = 0;

    static Progress of(const Profile& profile)
    {
        return {profile.GetLevel(), static_cast<unsigned long long>(profile.ExpTotal), profile.CountStartedVillages(),
                profile.miCompletedVillagesCount};
    }
    std::string text() const
    {
        return "level " + std::to_string(level) + " experience " + std::to_string(experience) + " started villages " +
               std::to_string(startedVillages) + " completed villages " + std::to_string(completedVillages);
    }
    static bool read(const std::string& text, Progress& out)
    {
        return std::sscanf(text.c_str(), "level %d experience %llu started villages %d completed villages %d", &out.level,
                           &out.experience, &out.startedVillages, &out.completedVillages) == 4;
    }
    // What went backwards from `before`; empty when nothing did.
    std::string lostSince(const Progress& before) const
    {
        std::string lost;
        if (level < before.level)
            lost += " level " + std::to_string(before.level) + " -> " + std::to_string(level);
        if (experience < before.experience)
            lost += " experience " + std::to_string(before.experience) + " -> " + std::to_string(experience);
        if (startedVillages < before.startedVillages)
            lost += " started villages " + std::to_string(before.startedVillages) + " -> " + std::to_string(startedVillages);
        if (completedVillages < before.completedVillages)
            lost += " completed villages " + std::to_string(before.completedVillages) + " -> " +
                    std::to_string(completedVillages);
        return lost;
    }
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lastLines(const std::string& text, int count)
{
    std::size_t at = text.size();
    for (int i = 0; i <= count && at != std::string::npos && at > 0; ++i)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// The player's link buttons hand URLs to the desktop's opener: here one that opens nothing.
std::string quietOpener(const std::string& root)
{
    const std::string bin = root + "/bin";
    ::mkdir(bin.c_str(), 0755);
    const std::string opener = bin + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
    ::chmod(opener.c_str(), 0755);
    return bin;
}

// How the steps spread over the scenes and what they did, so that a run that never left the
// first screen shows.
std::string summary(const std::string& steps)
{
    std::map<std::string, int> scenes;
    std::map<std::string, int> kinds;
    std::istringstream lines(steps);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("step ", 0) != 0)
            continue;
        const std::size_t colon = line.find(": ");
        const std::string what = line.substr(colon + 2);
        ++kinds[what.substr(0, what.find(' ') == std::string::npos ? what.size() : what.find(' '))];
        const std::size_t scene = line.find(" in scene ");
        if (scene != std::string::npos)
            ++scenes[line.substr(scene + 10, line.find(' ', scene + 10) - scene - 10)];
    }
    std::string text;
    for (const auto& [kind, count] : kinds)
        text += kind + " " + std::to_string(count) + ", ";
    text += "tapped in";
    for (const auto& [scene, count] : scenes)
        text += " " + scene + " " + std::to_string(count);
    return text;
}

constexpr unsigned kNoFrameSeconds = 30;

struct StartResult
{
    std::string failure; // empty: the start ran and closed cleanly
    std::string loaded;  // the progress found on loading, as Progress::text
    std::string closed;  // and as the start closed
};

// One start of the application on the data folder, in a child process of its own as a player's
// start is, played by the seed's player for `seconds` of virtual time.
StartResult playStart(const std::string& root, const std::string& data, std::uint32_t seed, double seconds,
                      const std::string& stepsPath)
{
    const std::string loadedPath = root + "/loaded.txt";
    const std::string closedPath = root + "/closed.txt";
    std::remove(loadedPath.c_str());
    std::remove(closedPath.c_str());
    const std::string bin = quietOpener(root);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        const std::string path = bin + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
        ::setenv("PATH", path.c_str(), 1);
        std::ofstream steps(stepsPath, std::ios::app);
        RandomPlayer player(seed, seconds, [&steps](const std::string& line) { steps << line << std::endl; });
        bool loadedSeen = false;
        std::string closed;
        AppController::Options options;
        // Enough frames for the time; the player ends the start when its time is up.
        options.frames = static_cast<int>(seconds * 60) + 600;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = data;
        options.screenshotPath = root + "/last-frame.png";
        options.driver = [&](int frame) {
            // A frame came: the watchdog waits for the next.
            ::alarm(kNoFrameSeconds);
            // The game seeds its numbers from the wall clock: each frame from the seed instead, so a
            // replay plays the same.
            std::srand(seed * 7919u + static_cast<unsigned>(frame));
            if (Profile* profile = Profile::GetInstance(); profile != nullptr && profile->IsProfileLoaded())
            {
                if (!loadedSeen)
                    std::ofstream(loadedPath) << Progress::of(*profile).text();
                loadedSeen = true;
                closed = Progress::of(*profile).text();
            }
            return player.afterFrame(frame);
        };
        ::alarm(kNoFrameSeconds);
        AppController controller;
        const int status = controller.run(options);
        ::alarm(0);
        std::ofstream(closedPath) << closed;
        steps.close();
        ::_exit(status);
    }
    StartResult result;
    int raw = 0;
    if (child < 0 || ::waitpid(child, &raw, 0) != child)
        result.failure = "the start could not be run";
    else if (WIFSIGNALED(raw) && WTERMSIG(raw) == SIGALRM)
        result.failure = "no frame for " + std::to_string(kNoFrameSeconds) + " s of wall time";
    else if (WIFSIGNALED(raw) && WTERMSIG(raw) == SIGABRT)
        result.failure = "an assertion stopped the game (SIGABRT)";
    else if (WIFSIGNALED(raw))
        result.failure = std::string("the game crashed (") + strsignal(WTERMSIG(raw)) + ")";
    else if (WEXITSTATUS(raw) != 0)
        result.failure = "the game ended with status " + std::to_string(WEXITSTATUS(raw));
    result.loaded = readFile(loadedPath);
    result.closed = readFile(closedPath);
    return result;
}

// A run of the seed: a few starts on one data folder, `minutes` of virtual time between them.
// Empty when it passed; else what failed, where, and how to play it again.
std::string playSeed(std::uint32_t seed, double minutes)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string stepsPath = root.file("steps.txt");
    std::mt19937 random(seed);
    const int starts = std::uniform_int_distribution<int>(2, 4)(random);
    const double seconds = minutes * 60.0 / starts;
    const std::string replay = "cd build && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy "
                               "KV2_RANDOM_SEED=" +
                               std::to_string(seed) + " KV2_RANDOM_MINUTES=" + std::to_string(minutes) +
                               " tests/test_projects_proj.linux_random --gtest_filter=RandomPlayer.PlaysTheSeedAsked";
    Progress before;
    bool saved = false;
    for (int start = 1; start <= starts; ++start)
    {
        std::ofstream(stepsPath, std::ios::app) << "-- start " << start << " --" << std::endl;
        const StartResult result = playStart(root.path(), data, seed * 31u + static_cast<unsigned>(start), seconds,
                                             stepsPath);
        std::string failure = result.failure;
        Progress loaded;
        if (failure.empty() && saved && !Progress::read(result.loaded, loaded))
            failure = "the profile did not load at the next start";
        else if (failure.empty() && saved)
        {
            const std::string lost = loaded.lostSince(before);
            if (!lost.empty())
                failure = "progress went backwards across the restart (the save did not load whole):" + lost;
        }
        if (failure.empty() && !Progress::read(result.closed, before))
            failure = "the profile was never loaded";
        if (!failure.empty())
        {
            const std::string steps = readFile(stepsPath);
            return "seed " + std::to_string(seed) + ", start " + std::to_string(start) + " of " +
                   std::to_string(starts) + ": " + failure + "\nlast steps:\n" + lastLines(steps, 8) +
                   "replay: " + replay;
        }
        saved = true;
    }
    std::printf("seed %u: %d starts; %s\n", seed, starts, summary(readFile(stepsPath)).c_str());
    if (const char* keep = std::getenv("KV2_RANDOM_STEPS"))
        std::ofstream(keep) << readFile(stepsPath);
    return {};
}

double minutesAsked(double fallback)
{
    const char* minutes = std::getenv("KV2_RANDOM_MINUTES");
    return minutes != nullptr && std::atof(minutes) > 0 ? std::atof(minutes) : fallback;
}

class RandomPlayers : public testing::TestWithParam<std::uint32_t>
{
};

TEST_P(RandomPlayers, PlayTwoMinutesWithRestartsAndLoseNothing)
{
    const std::string failure = playSeed(GetParam(), minutesAsked(2.0));
    EXPECT_TRUE(failure.empty()) << failure;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayers, testing::Values(1u, 2u, 3u, 4u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return "seed" + std::to_string(info.param);
                         });

// One seed from the environment, as a failure's replay line and the soak ask.
TEST(RandomPlayer, PlaysTheSeedAsked)
{
    const char* seed = std::getenv("KV2_RANDOM_SEED");
    if (seed == nullptr)
        GTEST_SKIP() << "KV2_RANDOM_SEED names the seed to play";
    const std::string failure = playSeed(static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)), minutesAsked(2.0));
    EXPECT_TRUE(failure.empty()) << failure;
}

} // namespace
