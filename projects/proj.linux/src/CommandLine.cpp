/*
 * Turns the program's arguments into run options in two stages. The parse stage looks only at the
 * text and stops at the first refusal or at a help request. The settle stage then fits the result
 * to the machine: it picks the frame count for an offscreen run and finds a place for the
 * screenshot. The machine's facts are passed in as a plain structure, so settling reads no
 * environment variables itself, though it does query the file system. Both stages report a problem
 * through the action and error fields.
 */
#include "CommandLine.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds the one-line message for a bad value, with an empty value shown as "nothing". For
// example, --terms maybe gives "korvalle2: --terms: expected yes or no, got maybe".
std::string refusal(const std::string& option, const std::string& expected, const std::string& got)
{
    return "korvalle2: " + option + ": expected " + expected + ", got " + (got.empty() ? "nothing" : got);
}

// Digits only, no sign, no blanks, no junk after them.
bool parseWhole(const char* begin, const char* end, long max, int* out)
{
    // An empty range is refused, which is what rejects "x768" and "1024x" as sizes.
    if (begin == end)
        return false;
    long value = 0;
    for (const char* p = begin; p != end; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
        // Checking after every digit stops a long number as soon as it passes the limit, before
        // value can keep growing. With a max of 500, "5012" fails at its fourth digit. The output
        // is written only on success.
        if (value > max)
            return false;
    }
    *out = static_cast<int>(value);
    return true;
}

// A path that can't be queried counts as no directory. Because stat follows symbolic links, a link
// to a directory is accepted.
bool isDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Works on the text alone: "shot.png" gives ".", "/shot.png" gives "/", and "out/shot.png" gives
// "out".
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

// The defaults quoted in this text are written by hand. A change to the window size in the options
// or to the 120 frames in settle has to be repeated here.
const char* CommandLine::usage()
{
    return "usage: korvalle2 [--frames N] [--screenshot FILE.png] [--size WIDTHxHEIGHT]\n"
           "                 [--resources DIR] [--data-dir DIR] [--cloud-dir DIR]\n"
           "                 [--terms yes|no] [--notifications allow|refuse] [--developer] [--help]\n"
           "  --frames N           run N frames on a virtual clock, then write the last one as PNG\n"
           "  --screenshot FILE    where that PNG goes (needs --frames when a window is shown)\n"
           "  --size WxH           the window's size in pixels (default 1024x768)\n"
           "  --resources DIR      the content folder (default: Resources/ beside the program)\n"
           "  --data-dir DIR       where saves go (default: $XDG_DATA_HOME/korvalle2)\n"
           "  --cloud-dir DIR      the cloud container; a file .account in it signs the account in\n"
           "                       (default: cloud/ in the data folder)\n"
           "  --terms yes|no       answer the first start's age question (default: the player does)\n"
           "  --notifications allow|refuse\n"
           "                       the player's answer to the notification permission, kept\n"
           "                       (default: the earlier answer; allowed when first asked)\n"
           "  --developer          lay the developer menu over the village, board and kingdom scenes\n"
           "Without a display (SDL_VIDEODRIVER=offscreen) the run is 120 frames unless --frames says.\n";
}

CommandLine CommandLine::parse(int argc, const char* const* argv)
{
    CommandLine line;
    // Returns a copy of the line, so the options read before the bad one are still in it; callers
    // must look at the action first.
    auto refuse = [&line](std::string error) {
        line.action = Action::REFUSE;
        line.error = std::move(error);
        return line;
    };

    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--help")
        {
            // Help ends the parse at once: later arguments aren't examined, but an earlier bad one
            // has already been refused.
            line.action = Action::HELP;
            return line;
        }
        if (option == "--developer")
        {
            line.options.developerMenu = true;
            continue;
        }
        // An option that takes a value needs an entry here as well as a branch below. Without its
        // own branch it would end up in the final else and set the data folder.
        const bool takesValue = option == "--frames" || option == "--screenshot" || option == "--size" ||
                                option == "--resources" || option == "--data-dir" || option == "--cloud-dir" ||
                                option == "--terms" || option == "--notifications";
        if (!takesValue)
            return refuse("korvalle2: " + option + ": unknown option (--help lists them)");
        if (i + 1 >= argc)
            return refuse("korvalle2: " + option + ": expected a value, got nothing");
        const std::string value = argv[++i];

        if (option == "--frames")
        {
            int frames = 0;
            // Zero is refused because a frame count of 0 in the options means running until the
            // window closes.
            if (!parseWhole(value.data(), value.data() + value.size(), kMaxFrames, &frames) || frames == 0)
                return refuse(refusal(option, "a number of frames from 1 to " + std::to_string(kMaxFrames), value));
            line.options.frames = frames;
        }
        else if (option == "--size")
        {
            const std::size_t x = value.find('x');
            int width = 0;
            int height = 0;
            const char* text = value.data();
            // The wide limit here separates two mistakes: text that isn't a size is refused by its
            // form, while a well-formed size that is too large usually reaches the range check and
            // gets the clearer message. "800x600x2" fails here, since the second number would be
            // "600x2".
            if (x == std::string::npos || !parseWhole(text, text + x, INT_MAX / 10, &width) ||
                !parseWhole(text + x + 1, text + value.size(), INT_MAX / 10, &height))
                return refuse(refusal(option, "WIDTHxHEIGHT", value));
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
                return refuse(refusal(option, "sides from 1 to " + std::to_string(kMaxSide) + " pixels", value));
            line.options.widthPixels = width;
            line.options.heightPixels = height;
        }
        else if (option == "--terms")
        {
            if (value != "yes" && value != "no")
                return refuse(refusal(option, "yes or no", value));
            // The options keep 0 for "not given", so the answers are 1 and 2.
            line.options.termsAnswer = value == "yes" ? 1 : 2;
        }
        else if (option == "--notifications")
        {
            if (value != "allow" && value != "refuse")
                return refuse(refusal(option, "allow or refuse", value));
            line.options.notificationsAnswer = value == "allow" ? 1 : 2;
        }
        else if (value.empty())
        {
            // The branches above reject an empty value in their own words; this one covers the
            // path options that follow.
            return refuse(refusal(option, option == "--screenshot" ? "a file" : "a folder", value));
        }
        else if (option == "--screenshot")
        {
            line.options.screenshotPath = value;
        }
        else if (option == "--resources")
        {
            line.options.resourcesDirectory = value;
            line.resourcesGiven = true;
        }
        else if (option == "--cloud-dir")
        {
            line.options.cloudDirectory = value;
        }
        else
        {
            // Only --data-dir can get here.
            line.options.dataDirectory = value;
        }
    }
    return line;
}

CommandLine::Machine CommandLine::currentMachine()
{
    Machine machine;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    machine.offscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    char buffer[PATH_MAX];
    // If the working directory can't be read, its field stays empty and settle skips the build
    // folder.
    if (getcwd(buffer, sizeof buffer) != nullptr)
        machine.workingDirectory = buffer;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative path is ignored, so the folder never depends on where the program was started.
    if (runtime != nullptr && runtime[0] == '/')
        machine.runtimeDirectory = runtime;
    return machine;
}

// Does nothing unless parse left a run to do. It may still turn that run into a refusal, so the
// action must be read again afterwards.
void CommandLine::settle(const Machine& machine)
{
    if (action != Action::RUN)
        return;
    auto refuse = [this](std::string text) {
        action = Action::REFUSE;
        error = std::move(text);
    };

    // This must come before the 120-frame default, since it tests the frame count the player gave.
    // An offscreen run passes because it is about to get a count.
    if (!options.screenshotPath.empty() && options.frames == 0 && !machine.offscreen)
        return refuse("korvalle2: --screenshot: needs --frames N when a window is shown");
    if (machine.offscreen && options.frames == 0)
        options.frames = 120;
    // A windowed run without a frame count writes no picture, so no path is needed.
    if (options.frames == 0)
        return;

    if (options.screenshotPath.empty())
    {
        // The working directory's build folder is preferred, then the runtime folder. If neither
        // exists the run is refused now, before any frame is drawn.
        const std::string build = machine.workingDirectory.empty() ? "" : machine.workingDirectory + "/build";
        if (!build.empty() && isDirectory(build))
            options.screenshotPath = build + "/last-frame.png";
        else if (!machine.runtimeDirectory.empty() && isDirectory(machine.runtimeDirectory))
            options.screenshotPath = machine.runtimeDirectory + "/korvalle2-last-frame.png";
        else
            return refuse("korvalle2: --screenshot: no build/ folder here and no $XDG_RUNTIME_DIR; name the file");
        return;
    }

    // Only a path named by the player is checked this way. The file itself may be absent, but its
    // folder must exist and be writable.
    const std::string folder = folderOf(options.screenshotPath);
    if (!isDirectory(folder))
        return refuse("korvalle2: --screenshot: folder " + folder + " does not exist");
    if (access(folder.c_str(), W_OK) != 0)
        return refuse("korvalle2: --screenshot: folder " + folder + " is not writable");
}
