// The random player's steps on the real application's loop: the main thread's CPU from a step (a
// tap, a drag across the board, the back key) to the end of the frame after it, without the
// player's own work between the two (its notes on what the step met, its waits, the profiler's
// switch); with it, as the _with_driver figures, for comparing with the older measure. Each seed
// plays one start in a child process of its own, as the random players' tests do.
//
// KV2_RANDOM_SEEDS (default 1) seeds from KV2_RANDOM_FIRST_SEED (default 1), each KV2_RANDOM_STARTS (default 3) starts on one data folder
// (the first start of a fresh folder stays in the menu) of KV2_RANDOM_SECONDS (default 25) of
// virtual time each.

#include "AppController.h"
#include "projects/proj.linux/random/RandomPlayer.h"
#include "projects/proj.linux/route/RouteDriver.h"

#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// KV2_PERF_FOLDER names a folder with two fifos, control and ack: each start's main thread is then
// profiled (start-N.data there) over its steps' own work and the frames after them alone; over every frame
// with KV2_PERF_EVERY_FRAME set, for the long frames no step caused; over the frames listed in
// KV2_PERF_FRAMES (say "141,606") alone, for one long frame without the rest.
class PerfControl
{
public:
    PerfControl()
    {
        const char* folder = std::getenv("KV2_PERF_FOLDER");
        if (folder == nullptr)
            return;
        _control = ::open((std::string(folder) + "/control").c_str(), O_WRONLY);
        _ack = ::open((std::string(folder) + "/ack").c_str(), O_RDONLY);
    }

    // A profiler of the child's main thread alone: the renderer's threads would drown it.
    static pid_t attach(pid_t child)
    {
        const char* folder = std::getenv("KV2_PERF_FOLDER");
        if (folder == nullptr)
            return -1;
        static int count = 0;
        const std::string dir(folder);
        const std::string output = dir + "/start-" + std::to_string(++count) + ".data";
        const std::string control = "fifo:" + dir + "/control," + dir + "/ack";
        const std::string thread = std::to_string(child);
        // A single frame needs a higher rate than the default's 4000 samples a second.
        const char* rate = std::getenv("KV2_PERF_HZ");
        const std::string hertz = rate != nullptr && std::atoi(rate) > 0 ? rate : "4000";
        // KV2_PERF_EVENT=page-faults: every fault, with the address it wrote to.
        const char* event = std::getenv("KV2_PERF_EVENT");
        const bool everyEvent = event != nullptr && *event != '\0';
        std::vector<const char*> arguments{"perf", "record", "-q", "-e"};
        if (everyEvent)
            arguments.insert(arguments.end(), {event, "-c", "1", "-d"});
        else
            arguments.insert(arguments.end(), {"cpu-clock", "-F", hertz.c_str()});
        arguments.insert(arguments.end(), {"-k", "CLOCK_MONOTONIC", "--call-graph", "dwarf,32768", "-D", "-1", "--control",
                                           control.c_str(), "-t", thread.c_str(), "-o", output.c_str(), nullptr});
        const pid_t perf = ::fork();
        if (perf == 0)
        {
            ::execvp("perf", const_cast<char* const*>(arguments.data()));
            ::_exit(127);
        }
        return perf;
    }
    void set(bool on)
    {
        if (_control < 0 || _ack < 0 || on == _on)
            return;
        _on = on;
        const char* word = on ? "enable\n" : "disable\n";
        if (::write(_control, word, std::strlen(word)) < 0)
            return;
        char reply[8];
        [[maybe_unused]] const ssize_t got = ::read(_ack, reply, sizeof reply);
    }

private:
    int _control = -1;
    int _ack = -1;
    bool _on = false;
};

// The main thread's page faults: each new page it writes first costs one.
long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double threadMillis()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

int environmentNumber(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

struct Step
{
    double millis = 0.0;
    // Of which the step itself, before the frame after it.
    double actMillis = 0.0;
    std::string what;
    // From the step to the end of the frame after it, the player's own work between them too.
    double withDriverMillis = 0.0;
    // The page faults of the step and the frame after it.
    long faults = 0;
};

// A frame of more main-thread CPU than a 60 Hz frame lasts.
constexpr double kLongFrameMillis = 16.0;

// The frames named in KV2_PERF_FRAMES, whose own work alone is profiled when it is set.
std::vector<int> perfFrames()
{
    std::vector<int> frames;
    if (const char* list = std::getenv("KV2_PERF_FRAMES"))
    {
        std::istringstream in(list);
        for (std::string item; std::getline(in, item, ',');)
            if (std::atoi(item.c_str()) > 0)
                frames.push_back(std::atoi(item.c_str()));
    }
    return frames;
}

// KV2_LIST_FRAMES_OVER_MS lists frames over that many ms too, for frames near the line; the count
// of frames over 16 ms is kept as it is.
double listedFrameMillis()
{
    const char* value = std::getenv("KV2_LIST_FRAMES_OVER_MS");
    return value != nullptr && std::atof(value) > 0.0 ? std::atof(value) : kLongFrameMillis;
}

// One start of the seed on `data`; each step's cost and what it was, and each long frame's line
// into `longFrames`.
std::vector<Step> playStart(const testsupport::TempDir& root, const std::string& data, std::uint32_t seed,
                            const std::string& where, double seconds, std::vector<std::string>& longFrames, std::string& longest,
                            std::vector<double>& frameMillis)
{
    const std::string samples = root.file("steps.tsv");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The game's log would drown the benchmark's table.
        if (std::freopen(root.file("game.log").c_str(), "w", stdout) == nullptr ||
            std::freopen(root.file("game.log").c_str(), "a", stderr) == nullptr)
            ::_exit(3);
        std::ofstream out(samples);
        // Frames over a 60 Hz frame's CPU past the start's loading, with the scene they ran in.
        std::ofstream frameLog(root.file("frames.tsv"));
        // Every frame's CPU past the start's loading, for the median and the tail of all frames.
        std::ofstream everyFrameLog(root.file("every-frame.tsv"));
        // And the longest of them all, for the margin left under a 60 Hz frame.
        double longest = 0.0;
        std::string longestLine;
        double frameEnded = -1.0;
        double frameEndedAtClock = 0.0;
        bool pastLoading = false;
        std::string pending;
        double startedAt = 0.0;
        double actedAt = 0.0;
        double startedAtClock = 0.0;
        long startedFaults = 0;
        bool actTimed = false;
        PerfControl perf;
        const bool everyFrame = std::getenv("KV2_PERF_EVERY_FRAME") != nullptr;
        const std::vector<int> profiledFrames = perfFrames();
        const double listedMillis = listedFrameMillis();
        // The step is timed from the moment it acts to the moment it has acted: the player's own
        // search for what to press before it and its notes on what it met after it are the
        // driver's, not the game's.
        route::RandomPlayer player(
            seed, seconds,
            [&](const std::string& line) {
                pending = line;
                actTimed = false;
                if (profiledFrames.empty())
                    perf.set(true);
                startedAtClock = monotonicSeconds();
                startedFaults = threadFaults();
                startedAt = threadMillis();
            },
            [&] {
                if (pending.empty() || actTimed)
                    return;
                actTimed = true;
                actedAt = threadMillis();
                if (profiledFrames.empty())
                    perf.set(everyFrame);
            });
        AppController::Options options;
        options.frames = static_cast<int>(seconds * 60) + 600;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = data;
        options.termsAnswer = 1;
        options.screenshotPath = root.file("last-frame.png");
        options.driver = [&](int frame) {
            const double now = threadMillis();
            if (pastLoading && frameEnded >= 0.0)
                everyFrameLog << (now - frameEnded) << '\n';
            if (pastLoading && frameEnded >= 0.0 && (now - frameEnded > listedMillis || now - frameEnded > longest))
            {
                const std::string state = route::RouteDriver::stateLine();
                std::ostringstream line;
                line << (now - frameEnded) << '\t' << "frame " << frame << " of " << where << ", "
                     << state.substr(0, state.find(" | "))
                     << (pending.empty() ? std::string() : ", after " + pending.substr(0, pending.find(" in scene")))
                     << " [clock " << std::fixed << frameEndedAtClock << '-' << monotonicSeconds() << std::defaultfloat
                     << "]\n";
                if (now - frameEnded > listedMillis)
                    frameLog << line.str();
                if (now - frameEnded > longest)
                {
                    longest = now - frameEnded;
                    longestLine = line.str();
                }
            }
            if (pending.rfind("step 2: ", 0) == 0)
                pastLoading = true;
            // The frame after the step has ended: the step is paid for.
            // Steps that press nothing cost nothing but the frame, and the first step's frame is
            // the start's own loading: both are left out.
            if (!pending.empty() && pending.find(": nothing to tap") == std::string::npos &&
                pending.rfind("step 1: ", 0) != 0)
            {
                out << (actedAt - startedAt) + (now - frameEnded) << '\t' << (actedAt - startedAt) << '\t'
                    << (now - startedAt) << '\t' << (threadFaults() - startedFaults) << '\t' << pending << " [clock "
                    << std::fixed << startedAtClock << '-' << monotonicSeconds() << std::defaultfloat << "]\n";
            }
            pending.clear();
            perf.set(everyFrame);
            std::srand(seed * 7919u + static_cast<unsigned>(frame));
            const bool goOn = player.afterFrame(frame);
            if (profiledFrames.empty())
                perf.set(!pending.empty() || everyFrame);
            else
                perf.set(std::find(profiledFrames.begin(), profiledFrames.end(), frame + 1) != profiledFrames.end());
            frameEnded = threadMillis();
            frameEndedAtClock = monotonicSeconds();
            return goOn;
        };
        AppController controller;
        const int status = controller.run(options);
        out.close();
        frameLog.close();
        everyFrameLog.close();
        std::ofstream(root.file("longest.tsv")) << longestLine;
        ::_exit(status);
    }
    const pid_t perf = child > 0 ? PerfControl::attach(child) : -1;
    int raw = 0;
    std::vector<Step> steps;
    const bool ended = child > 0 && ::waitpid(child, &raw, 0) == child;
    if (perf > 0)
    {
        ::kill(perf, SIGINT);
        int perfStatus = 0;
        ::waitpid(perf, &perfStatus, 0);
    }
    if (!ended || !WIFEXITED(raw) || WEXITSTATUS(raw) != 0)
    {
        std::ifstream log(root.file("game.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        std::fprintf(stderr, "seed %u: the start ended with %d; its log ends:\n", seed, raw);
        for (std::size_t i = lines.size() > 15 ? lines.size() - 15 : 0; i < lines.size(); ++i)
            std::fprintf(stderr, "  %s\n", lines[i].c_str());
        return steps;
    }
    std::ifstream longestIn(root.file("longest.tsv"));
    std::string longestHere;
    if (std::getline(longestIn, longestHere) && std::atof(longestHere.c_str()) > std::atof(longest.c_str()))
        longest = longestHere;
    std::ifstream frames(root.file("frames.tsv"));
    for (std::string line; std::getline(frames, line);)
        longFrames.push_back(line);
    std::ifstream every(root.file("every-frame.tsv"));
    for (std::string line; std::getline(every, line);)
        frameMillis.push_back(std::atof(line.c_str()));
    std::ifstream in(samples);
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t tab = line.find('\t');
        const std::size_t second = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        const std::size_t third = second == std::string::npos ? second : line.find('\t', second + 1);
        const std::size_t fourth = third == std::string::npos ? third : line.find('\t', third + 1);
        if (fourth == std::string::npos)
            continue;
        steps.push_back({std::atof(line.substr(0, tab).c_str()), std::atof(line.substr(tab + 1, second - tab - 1).c_str()),
                         line.substr(fourth + 1), std::atof(line.substr(second + 1, third - second - 1).c_str()),
                         std::atol(line.substr(third + 1, fourth - third - 1).c_str())});
    }
    return steps;
}

// What a step did, where: its action without positions or paths, the scene and the popup on top,
// so that steps of one kind are counted together.
std::string stepKind(const std::string& what)
{
    std::string action = what.substr(what.find(": ") == std::string::npos ? 0 : what.find(": ") + 2);
    for (const char* end : {" (tag", " through", " in scene", " at ", " [clock"})
        action = action.substr(0, action.find(end));
    std::string where;
    const std::size_t scene = what.find("scene ");
    if (scene != std::string::npos)
        where = what.substr(scene + 6, what.find(' ', scene + 6) - scene - 6);
    const std::size_t popups = what.find("| popups ");
    if (popups != std::string::npos)
    {
        const std::string open = what.substr(popups + 9, what.find(" |", popups + 9) - popups - 9);
        where += ", " + open.substr(open.rfind(' ') == std::string::npos ? 0 : open.rfind(' ') + 1);
    }
    return action + " [" + where + "]";
}

double percentile(std::vector<double> sorted, double share)
{
    if (sorted.empty())
        return 0.0;
    const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

void BM_RandomPlayerStepAndNextFrame(benchmark::State& state)
{
    const int firstSeed = environmentNumber("KV2_RANDOM_FIRST_SEED", 1);
    const int seeds = firstSeed - 1 + environmentNumber("KV2_RANDOM_SEEDS", 1);
    const int starts = environmentNumber("KV2_RANDOM_STARTS", 3);
    const double seconds = environmentNumber("KV2_RANDOM_SECONDS", 25);
    std::vector<Step> all;
    std::vector<std::string> longFrames;
    std::string longest;
    std::vector<double> frameMillis;
    for (auto _ : state)
        for (int seed = firstSeed; seed <= seeds; ++seed)
        {
            testsupport::TempDir root;
            const std::string data = root.file("data");
            ::mkdir(data.c_str(), 0755);
            for (int start = 1; start <= starts; ++start)
            {
                std::vector<Step> steps = playStart(
                    root, data, static_cast<std::uint32_t>(seed) * 31u + static_cast<std::uint32_t>(start),
                    "seed " + std::to_string(seed) + " start " + std::to_string(start), seconds, longFrames, longest,
                    frameMillis);
                if (steps.empty())
                {
                    state.SkipWithError("a start failed or took no step");
                    return;
                }
                all.insert(all.end(), steps.begin(), steps.end());
            }
        }
    const auto figures = [&state, &all](double Step::*measure, const std::string& suffix) {
        std::vector<double> millis;
        for (const Step& step : all)
            millis.push_back(step.*measure);
        std::sort(millis.begin(), millis.end());
        const auto over = std::count_if(millis.begin(), millis.end(), [](double ms) { return ms > 4.0; });
        state.counters["median_ms" + suffix] = percentile(millis, 0.5);
        state.counters["p99_ms" + suffix] = percentile(millis, 0.99);
        state.counters["max_ms" + suffix] = millis.back();
        state.counters["over_4ms_pct" + suffix] = 100.0 * static_cast<double>(over) / static_cast<double>(millis.size());
    };
    state.counters["steps"] = static_cast<double>(all.size());
    // The most any start held resident, for what a change of the heap's policy costs in memory.
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    state.counters["largest_resident_mb"] = static_cast<double>(children.ru_maxrss) / 1024.0;
    long faults = 0;
    for (const Step& step : all)
        faults += step.faults;
    state.counters["step_faults"] = static_cast<double>(faults);
    figures(&Step::millis, "");
    figures(&Step::withDriverMillis, "_with_driver");
    state.counters["frames_over_16ms"] = static_cast<double>(std::count_if(
        longFrames.begin(), longFrames.end(), [](const std::string& line) { return std::atof(line.c_str()) > kLongFrameMillis; }));
    state.counters["longest_frame_ms"] = std::atof(longest.c_str());
    std::sort(frameMillis.begin(), frameMillis.end());
    state.counters["frames"] = static_cast<double>(frameMillis.size());
    state.counters["frame_median_ms"] = percentile(frameMillis, 0.5);
    state.counters["frame_p99_ms"] = percentile(frameMillis, 0.99);
    // Every step, for comparing two builds step by step: the same seeds play the same steps.
    if (const char* list = std::getenv("KV2_RANDOM_STEPS"))
    {
        std::ofstream out(list);
        for (const Step& step : all)
        {
            // The clock last, to pick each step's samples out of a profile.
            const std::size_t clock = step.what.find(" [clock ");
            out << step.millis << '\t' << step.actMillis << '\t' << step.what.substr(0, clock) << '\t'
                << (clock == std::string::npos ? std::string() : step.what.substr(clock + 8, step.what.size() - clock - 9))
                << '\t' << step.withDriverMillis << '\t' << step.faults << '\n';
        }
    }
    // The kinds of step over 4 ms, by the time they cost over it in all: where to look first.
    struct Kind
    {
        int steps = 0;
        int over = 0;
        double overMillis = 0.0;
        double worst = 0.0;
    };
    std::map<std::string, Kind> kinds;
    for (const Step& step : all)
    {
        Kind& kind = kinds[stepKind(step.what)];
        ++kind.steps;
        kind.worst = std::max(kind.worst, step.millis);
        if (step.millis > 4.0)
        {
            ++kind.over;
            kind.overMillis += step.millis;
        }
    }
    std::vector<std::pair<std::string, Kind>> dear;
    for (const auto& entry : kinds)
        if (entry.second.over > 0)
            dear.push_back(entry);
    std::sort(dear.begin(), dear.end(), [](const auto& a, const auto& b) { return a.second.overMillis > b.second.overMillis; });
    std::fprintf(stderr, "steps over 4 ms by kind (over/all, their ms, worst ms):\n");
    for (const auto& [name, kind] : dear)
        std::fprintf(stderr, "%4d/%-4d %8.1f %8.2f  %s\n", kind.over, kind.steps, kind.overMillis, kind.worst, name.c_str());
    // The dearest steps, for whoever looks for what to mend.
    std::sort(all.begin(), all.end(), [](const Step& a, const Step& b) { return a.millis > b.millis; });
    for (std::size_t i = 0; i < std::min<std::size_t>(all.size(), 12); ++i)
        std::fprintf(stderr, "%8.2f ms (the step %.2f)  %s\n", all[i].millis, all[i].actMillis, all[i].what.c_str());
    // And every frame of the main thread over 16 ms past the starts' loading, step or not.
    std::sort(longFrames.begin(), longFrames.end(),
              [](const std::string& a, const std::string& b) { return std::atof(a.c_str()) > std::atof(b.c_str()); });
    for (const std::string& line : longFrames)
        std::fprintf(stderr, "  frame %s ms\n", line.c_str());
    std::fprintf(stderr, "  the longest frame: %s ms\n", longest.c_str());
}
BENCHMARK(BM_RandomPlayerStepAndNextFrame)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
