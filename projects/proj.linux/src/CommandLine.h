#pragma once

#include "AppController.h"

#include <string>

// What the command line asks for. Parsing looks at nothing but the arguments; `settle` then
// fills in what depends on the machine (display or not, where a default screenshot goes).
struct CommandLine
{
    enum class Action
    {
        RUN,
        HELP,
        REFUSE,
    };

    // The largest side `--size` takes before any GL limit is known.
    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxFrames = 1000000;

    Action action = Action::RUN;
    AppController::Options options;
    // Set with REFUSE: one line naming the argument, "korvalle2: --size: expected ...".
    std::string error;
    bool resourcesGiven = false;

    static CommandLine parse(int argc, const char* const* argv);

    // Where and whether the run happens, as seen from this machine.
    struct Machine
    {
        bool offscreen = false;
        // Where a default screenshot may go; empty entries are skipped.
        std::string workingDirectory;
        std::string runtimeDirectory; // $XDG_RUNTIME_DIR
    };
    static Machine currentMachine();

    // Frames by default offscreen, the default screenshot path, and the checks that need the
    // machine: a screenshot needs frames and a folder it can be written to. May turn RUN into
    // REFUSE.
    void settle(const Machine& machine);

    // 0 for help, 2 for a refusal; a run's status comes from the run.
    int exitCode() const { return action == Action::REFUSE ? 2 : 0; }

    static const char* usage();
};
