/*
 * Checks how CommandLine turns arguments into an action, a set of options and an exit code. The
 * work has two stages: parse() reads the arguments alone, then settle() weighs the result against
 * a Machine record and may fill in the frames and the screenshot path or still refuse the run. The
 * machine is handed in as plain data, so the tests can describe a display or folders without
 * having them. Refusals are compared as whole sentences, so a change of wording has to be made
 * here too.
 */
#include "CommandLine.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <initializer_list>
#include <vector>

namespace {

// Puts the program's name in front, as main() receives it. There is no closing null pointer, so
// parse() has to keep to the count. Some callers pass c_str() of a temporary that is gone before
// settle() runs, so the result must hold its own strings.
CommandLine parse(std::initializer_list<const char*> arguments)
{
    std::vector<const char*> argv{"korvalle2"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return CommandLine::parse(static_cast<int>(argv.size()), argv.data());
}

// Describes a machine with a window, as `offscreen` is left at its default. An empty runtime
// folder stands for an unset $XDG_RUNTIME_DIR.
CommandLine::Machine display(const std::string& workingDirectory = "", const std::string& runtime = "")
{
    CommandLine::Machine machine;
    machine.workingDirectory = workingDirectory;
    machine.runtimeDirectory = runtime;
    return machine;
}

} // namespace

TEST(CommandLineTest, EveryRefusedArgumentIsNamedAndExitsTwo)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* message;
    };
    // Form is judged before range: "-5x10" and " 640x480" fail as malformed, while "0x480" is well
    // formed and fails on its side. 16385 and 1000001 sit one past their upper limits. 99999999999
    // does not fit a 32-bit int and gets the message about form, not the one about range.
    const Case cases[] = {
        {{"--size", "100x100junk"}, "korvalle2: --size: expected WIDTHxHEIGHT, got 100x100junk"},
        {{"--size", "100"}, "korvalle2: --size: expected WIDTHxHEIGHT, got 100"},
        {{"--size", "-5x10"}, "korvalle2: --size: expected WIDTHxHEIGHT, got -5x10"},
        {{"--size", " 640x480"}, "korvalle2: --size: expected WIDTHxHEIGHT, got  640x480"},
        {{"--size", "0x480"}, "korvalle2: --size: expected sides from 1 to 16384 pixels, got 0x480"},
        {{"--size", "16385x480"}, "korvalle2: --size: expected sides from 1 to 16384 pixels, got 16385x480"},
        {{"--size", "99999999999x1"}, "korvalle2: --size: expected WIDTHxHEIGHT, got 99999999999x1"},
        {{"--frames", "10x"}, "korvalle2: --frames: expected a number of frames from 1 to 1000000, got 10x"},
        {{"--frames", "0"}, "korvalle2: --frames: expected a number of frames from 1 to 1000000, got 0"},
        {{"--frames", "1000001"}, "korvalle2: --frames: expected a number of frames from 1 to 1000000, got 1000001"},
        {{"--frames"}, "korvalle2: --frames: expected a value, got nothing"},
        {{"--resources", ""}, "korvalle2: --resources: expected a folder, got nothing"},
        {{"--screenshot", ""}, "korvalle2: --screenshot: expected a file, got nothing"},
        {{"--terms", "maybe"}, "korvalle2: --terms: expected yes or no, got maybe"},
        {{"--terms", "Yes"}, "korvalle2: --terms: expected yes or no, got Yes"},
        {{"--notifications", "yes"}, "korvalle2: --notifications: expected allow or refuse, got yes"},
        {{"--fullscreen"}, "korvalle2: --fullscreen: unknown option (--help lists them)"},
        {{"--frames", "3", "extra"}, "korvalle2: extra: unknown option (--help lists them)"},
    };
    for (const Case& c : cases)
    {
        std::vector<const char*> argv{"korvalle2"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = CommandLine::parse(static_cast<int>(argv.size()), argv.data());
        // EXPECT rather than ASSERT, so one wrong case does not hide those after it; the message
        // names the case that failed.
        EXPECT_EQ(line.action, CommandLine::Action::REFUSE) << c.message;
        EXPECT_EQ(line.error, c.message);
        EXPECT_EQ(line.exitCode(), 2) << c.message;
    }
}

TEST(CommandLineTest, AcceptedArgumentsFillTheOptions)
{
    const CommandLine line = parse({"--frames", "30", "--size", "1136x640", "--screenshot", "out.png",
                                    "--resources", "pack", "--data-dir", "saves", "--cloud-dir", "sky"});
    ASSERT_EQ(line.action, CommandLine::Action::RUN) << line.error;
    EXPECT_EQ(line.options.frames, 30);
    EXPECT_EQ(line.options.widthPixels, 1136);
    EXPECT_EQ(line.options.heightPixels, 640);
    EXPECT_EQ(line.options.screenshotPath, "out.png");
    EXPECT_EQ(line.options.resourcesDirectory, "pack");
    EXPECT_EQ(line.options.dataDirectory, "saves");
    EXPECT_EQ(line.options.cloudDirectory, "sky");
    // The answers share one scheme: 0 when the option is absent, 1 for yes or allow, 2 for no or
    // refuse.
    EXPECT_EQ(line.options.termsAnswer, 0) << "the player answers unless asked otherwise";
    EXPECT_EQ(parse({"--terms", "yes"}).options.termsAnswer, 1);
    EXPECT_EQ(parse({"--terms", "no"}).options.termsAnswer, 2);
    EXPECT_EQ(line.options.notificationsAnswer, 0);
    EXPECT_EQ(parse({"--notifications", "allow"}).options.notificationsAnswer, 1);
    EXPECT_EQ(parse({"--notifications", "refuse"}).options.notificationsAnswer, 2);
    EXPECT_FALSE(line.options.developerMenu) << "a player's run goes without the developer menu";
    EXPECT_TRUE(parse({"--developer", "--frames", "2"}).options.developerMenu);

    // The bad size stops the reading, so the --help behind it does not count. In the reverse order
    // help wins, and the bad size behind it is not reported.
    const CommandLine help = parse({"--size", "bad", "--help"});
    EXPECT_EQ(help.action, CommandLine::Action::REFUSE) << "arguments are read in order";
    const CommandLine helpFirst = parse({"--help", "--size", "bad"});
    EXPECT_EQ(helpFirst.action, CommandLine::Action::HELP);
    EXPECT_EQ(helpFirst.exitCode(), 0);
}

TEST(CommandLineTest, ScreenshotNeedsFramesOnADisplayAndAFolderThatExists)
{
    testsupport::TempDir dir;

    // parse() has no quarrel with this line; the refusal comes from settle(), which knows that a
    // window is shown. Such a run has no set last frame to save.
    CommandLine onDisplay = parse({"--screenshot", dir.file("shot.png").c_str()});
    onDisplay.settle(display(dir.path()));
    EXPECT_EQ(onDisplay.exitCode(), 2);
    EXPECT_EQ(onDisplay.error, "korvalle2: --screenshot: needs --frames N when a window is shown");

    // The same arguments as above, so the offscreen flag alone turns the refusal into a run.
    CommandLine offscreen = parse({"--screenshot", dir.file("shot.png").c_str()});
    CommandLine::Machine machine = display(dir.path());
    machine.offscreen = true;
    offscreen.settle(machine);
    EXPECT_EQ(offscreen.action, CommandLine::Action::RUN) << offscreen.error;
    EXPECT_EQ(offscreen.options.frames, 120) << "offscreen runs a fixed number of frames";

    // Neither "no" nor "such" exists. The message must name the folder, which is the path without
    // its last part, and not the picture.
    const std::string missing = dir.file("no/such");
    CommandLine noFolder = parse({"--frames", "2", "--screenshot", (missing + "/shot.png").c_str()});
    noFolder.settle(display(dir.path()));
    EXPECT_EQ(noFolder.exitCode(), 2);
    EXPECT_EQ(noFolder.error, "korvalle2: --screenshot: folder " + missing + " does not exist");

    CommandLine windowed = parse({});
    windowed.settle(display(dir.path()));
    EXPECT_EQ(windowed.action, CommandLine::Action::RUN);
    EXPECT_TRUE(windowed.options.screenshotPath.empty()) << "a windowed run writes no screenshot";
}

TEST(CommandLineTest, DefaultScreenshotGoesToTheBuildFolderThenTheRuntimeFolder)
{
    // Two separate folders, so the resulting path shows which of them was chosen.
    testsupport::TempDir work;
    testsupport::TempDir runtime;

    CommandLine noBuild = parse({"--frames", "2"});
    noBuild.settle(display(work.path(), runtime.path()));
    EXPECT_EQ(noBuild.options.screenshotPath, runtime.path() + "/korvalle2-last-frame.png");

    // From here both places are available, and the build folder has to win. Asserted, because the
    // next check means nothing without the folder.
    ASSERT_EQ(mkdir(work.file("build").c_str(), 0755), 0);
    CommandLine withBuild = parse({"--frames", "2"});
    withBuild.settle(display(work.path(), runtime.path()));
    EXPECT_EQ(withBuild.options.screenshotPath, work.path() + "/build/last-frame.png");

    // With neither place available the run is refused, even though --screenshot was not given: a
    // counted run on a display saves its last frame and needs somewhere to put it.
    testsupport::TempDir bare;
    CommandLine nowhere = parse({"--frames", "2"});
    nowhere.settle(display(bare.path(), ""));
    EXPECT_EQ(nowhere.exitCode(), 2);
    EXPECT_EQ(nowhere.error, "korvalle2: --screenshot: no build/ folder here and no $XDG_RUNTIME_DIR; name the file");
}
