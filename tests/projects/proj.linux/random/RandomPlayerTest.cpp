#include "AppController.h"
#include "RandomPlayer.h"

#include "projects/proj.linux/route/RouteDriver.h"

#include "Progress/Profile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
    // Until the player first plays; a profile that played and is fresh again lost its save.
    int fresh = 1;

    static Progress of(const Profile& profile)
    {
        return {profile.GetLevel(), static_cast<unsigned long long>(profile.ExpTotal), profile.CountStartedVillages(),
                profile.miCompletedVillagesCount, profile.IsFreshStart ? 1 : 0};
    }
    std::string text() const
    {
        return "level " + std::to_string(level) + " experience " + std::to_string(experience) + " started villages " +
               std::to_string(startedVillages) + " completed villages " + std::to_string(completedVillages) +
               " fresh " + std::to_string(fresh);
    }
    static bool read(const std::string& text, Progress& out)
    {
        return std::sscanf(text.c_str(), "level %d experience %llu started villages %d completed villages %d fresh %d",
                           &out.level, &out.experience, &out.startedVillages, &out.completedVillages, &out.fresh) == 5;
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
        if (fresh > before.fresh)
            lost += " a fresh start again";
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

struct StartOptions
{
    // Played by an ordinary user, to whom a folder without write rights is closed (the
    // super-user writes anywhere).
    bool asOrdinaryUser = false;
    // Where the start's log goes; empty: with the test's output.
    std::string logPath;
};

constexpr uid_t kOrdinaryUser = 65534;

struct StartResult
{
    std::string failure; // empty: the start ran and closed cleanly
    std::string loaded;  // the progress found on loading, as Progress::text
    // and as the profile last wrote it to the save: a close in the middle of a move keeps the
    // save of the move's start, and the board plays the move again from there
    std::string saved;
    std::string report;  // what the player made of it, as RandomPlayer::report
    double kingdomAt = -1; // as RandomPlayer::kingdomAt
};

// One start of the application on the data folder, in a child process of its own as a player's
// start is, played by the seed's player for `seconds` of virtual time.
StartResult playStart(const std::string& root, const std::string& data, std::uint32_t seed, double seconds,
                      const std::string& stepsPath, const StartOptions& how = {})
{
    const std::string loadedPath = root + "/loaded.txt";
    const std::string savedPath = root + "/saved.txt";
    const std::string reportPath = root + "/report.txt";
    std::remove(loadedPath.c_str());
    std::remove(savedPath.c_str());
    std::remove(reportPath.c_str());
    if (how.asOrdinaryUser)
        for (const std::string& path : {loadedPath, savedPath, stepsPath, reportPath})
        {
            std::ofstream(path, std::ios::app).close();
            ::chmod(path.c_str(), 0666);
        }
    const std::string bin = quietOpener(root);
    const std::string frames = root + "/frames";
    // Anyone's: a start of the ordinary user writes its frames where the super-user's did.
    std::filesystem::remove_all(frames);
    ::mkdir(frames.c_str(), 0777);
    ::chmod(frames.c_str(), 0777);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        const std::string path = bin + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
        ::setenv("PATH", path.c_str(), 1);
        if (!how.logPath.empty())
        {
            const int log = ::open(how.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        std::ofstream steps(stepsPath, std::ios::app);
        if (how.asOrdinaryUser && (::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0))
            ::_exit(10);
        RandomPlayer player(seed, seconds, [&steps](const std::string& line) { steps << line << std::endl; });
        bool loadedSeen = false;
        std::string saved;
        Profile::SerializeFailureHook() = [&saved] {
            if (const Profile* profile = Profile::GetInstance())
                saved = Progress::of(*profile).text();
            return false;
        };
        AppController::Options options;
        // Enough frames for the time; the player ends the start when its time is up.
        options.frames = static_cast<int>(seconds * 60) + 600;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = data;
        options.screenshotPath = root + "/frames/last-frame.png";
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
            }
            const bool more = player.afterFrame(frame);
            if (!more)
                std::ofstream(reportPath) << player.kingdomAt() << "\n" << player.report();
            return more;
        };
        ::alarm(kNoFrameSeconds);
        AppController controller;
        const int status = controller.run(options);
        ::alarm(0);
        std::ofstream(savedPath) << saved;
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
    result.saved = readFile(savedPath);
    const std::string report = readFile(reportPath);
    const std::size_t line = report.find('\n');
    if (line != std::string::npos)
    {
        result.kingdomAt = std::atof(report.substr(0, line).c_str());
        result.report = report.substr(line + 1);
    }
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
    bool played = false;
    std::string reports;
    // When the seed's player first saw the kingdom map, in seconds of the seed's time.
    double kingdomAt = -1;
    for (int start = 1; start <= starts; ++start)
    {
        std::ofstream(stepsPath, std::ios::app) << "-- start " << start << " --" << std::endl;
        const StartResult result = playStart(root.path(), data, seed * 31u + static_cast<unsigned>(start), seconds,
                                             stepsPath);
        std::string failure = result.failure;
        Progress loaded;
        if (failure.empty() && played && !Progress::read(result.loaded, loaded))
            failure = "the profile did not load at the next start";
        else if (failure.empty() && played)
        {
            const std::string lost = loaded.lostSince(before);
            if (!lost.empty())
                failure = "progress went backwards from the last save across the restart (the save did not load "
                          "whole):" + lost;
        }
        if (failure.empty() && result.loaded.empty())
            failure = "the profile was never loaded";
        // A start that saved nothing leaves the save as the start before it left it.
        else if (failure.empty() && !result.saved.empty() && !Progress::read(result.saved, before))
            failure = "the saved progress does not read: " + result.saved;
        if (!failure.empty())
        {
            const std::string steps = readFile(stepsPath);
            if (const char* keep = std::getenv("KV2_RANDOM_STEPS"))
                std::ofstream(keep) << steps;
            return "seed " + std::to_string(seed) + ", start " + std::to_string(start) + " of " +
                   std::to_string(starts) + ": " + failure + "\nlast steps:\n" + lastLines(steps, 8) +
                   "replay: " + replay;
        }
        played = true;
        if (kingdomAt < 0 && result.kingdomAt >= 0)
            kingdomAt = (start - 1) * seconds + result.kingdomAt;
        reports += "  start " + std::to_string(start) + ": " + result.report + "\n";
    }
    std::printf("seed %u: %d starts; %s\n%s", seed, starts, summary(readFile(stepsPath)).c_str(), reports.c_str());
    std::printf("seed %u: %s\n", seed,
                kingdomAt >= 0 ? ("kingdom map at " + std::to_string(static_cast<int>(kingdomAt)) + " s").c_str()
                               : "no kingdom map");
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

namespace {

// The data folder and all in it, with the rights given.
void setRights(const std::string& folder, std::filesystem::perms folders, std::filesystem::perms files)
{
    namespace fs = std::filesystem;
    fs::permissions(folder, folders);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        fs::permissions(entry.path(), entry.is_directory() ? folders : files);
}

// First starts that play past the menu into the game, so that there is a save to lose: from
// this seed on until one gets there.
constexpr std::uint32_t kPlayingSeed = 5;

class RandomPlayerSaves : public testing::Test
{
protected:
    void SetUp() override
    {
        ::chmod(_root.path().c_str(), 0755);
        ::mkdir(_data.c_str(), 0755);
        // A start that stays in the menu saves nothing, so the next plays on as a first start.
        for (std::uint32_t seed = kPlayingSeed; seed < kPlayingSeed + 4 && _played.fresh != 0; ++seed)
        {
            const StartResult first = playStart(_root.path(), _data, seed, 40.0, _steps);
            ASSERT_EQ(first.failure, "");
            if (!first.saved.empty())
            {
                ASSERT_TRUE(Progress::read(first.saved, _played));
            }
        }
        ASSERT_EQ(_played.fresh, 0) << "no first start got past the menu: choose other seeds";
    }

    testsupport::TempDir _root;
    const std::string _data = _root.file("data");
    const std::string _steps = _root.file("steps.txt");
    Progress _played;
};

TEST_F(RandomPlayerSaves, OnAReadOnlyDataFolderTheGamePlaysOnSaysSoAndLosesNothingSaved)
{
    namespace fs = std::filesystem;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    setRights(_data, readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    StartOptions ordinary;
    ordinary.asOrdinaryUser = true;
    ordinary.logPath = _root.file("read-only.log");
    const StartResult closed = playStart(_root.path(), _data, kPlayingSeed + 100, 30.0, _steps, ordinary);
    setRights(_data, fs::perms::owner_all | readOnly, fs::perms::owner_read | fs::perms::owner_write |
                                                          fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(closed.failure, "") << lastLines(readFile(ordinary.logPath), 20);
    const std::string log = readFile(ordinary.logPath);
    EXPECT_NE(log.find("failed (the temporary file cannot be created: Permission denied"), std::string::npos)
        << "the log says the save could not be written\n" << lastLines(log, 20);

    const StartResult next = playStart(_root.path(), _data, kPlayingSeed + 200, 20.0, _steps);
    EXPECT_EQ(next.failure, "");
    Progress loaded;
    ASSERT_TRUE(Progress::read(next.loaded, loaded)) << "the profile loaded";
    EXPECT_EQ(loaded.lostSince(_played), "");
}

TEST_F(RandomPlayerSaves, ASaveCutShortAtARandomByteLoadsTheBestEarlierCopy)
{
    const StartResult second = playStart(_root.path(), _data, kPlayingSeed + 300, 20.0, _steps);
    ASSERT_EQ(second.failure, "");
    const std::string save = _data + "/kv2.mrwsave";
    const std::string bytes = readFile(save);
    ASSERT_GT(bytes.size(), 16u);
    std::mt19937 random(kPlayingSeed);
    const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
    std::ofstream(save, std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);

    StartOptions logged;
    logged.logPath = _root.file("cut.log");
    const StartResult next = playStart(_root.path(), _data, kPlayingSeed + 400, 20.0, _steps, logged);
    EXPECT_EQ(next.failure, "");
    const std::string log = readFile(logged.logPath);
    EXPECT_NE(log.find("  using backup index "), std::string::npos)
        << "cut at byte " << cut << " of " << bytes.size() << "\n" << lastLines(log, 20);
    Progress loaded;
    ASSERT_TRUE(Progress::read(next.loaded, loaded)) << "the profile loaded";
    EXPECT_EQ(loaded.lostSince(_played), "") << "cut at byte " << cut << " of " << bytes.size();
}

} // namespace
