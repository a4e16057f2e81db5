#include "AppController.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace {

void printUsage()
{
    std::fprintf(stderr,
                 "usage: korvalle2 [--frames N] [--screenshot FILE.png] [--resources DIR] [--data-dir DIR]\n"
                 "                 [--size WIDTHxHEIGHT]\n"
                 "Without a display (SDL_VIDEODRIVER=offscreen) give --frames: the last frame is written as PNG.\n");
}

bool parsePositive(const char* text, int* out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0 || value > 1000000)
        return false;
    *out = static_cast<int>(value);
    return true;
}

std::string defaultScreenshotPath()
{
    const char* base = std::getenv("TMPDIR");
    std::string directory = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/korvalle2";
    mkdir(directory.c_str(), 0755);
    return directory + "/last-frame.png";
}

} // namespace

int main(int argc, char** argv)
{
    AppController::Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--frames" && hasValue && parsePositive(argv[i + 1], &options.frames))
            ++i;
        else if (argument == "--screenshot" && hasValue)
            options.screenshotPath = argv[++i];
        else if (argument == "--resources" && hasValue)
            options.resourcesDirectory = argv[++i];
        else if (argument == "--data-dir" && hasValue)
            options.dataDirectory = argv[++i];
        else if (argument == "--size" && hasValue &&
                 std::sscanf(argv[i + 1], "%dx%d", &options.widthPixels, &options.heightPixels) == 2 &&
                 options.widthPixels > 0 && options.heightPixels > 0)
            ++i;
        else
        {
            printUsage();
            return 2;
        }
    }

    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool offscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    if (offscreen && options.frames == 0)
        options.frames = 120;
    if (options.frames > 0 && options.screenshotPath.empty())
        options.screenshotPath = defaultScreenshotPath();
    if (options.resourcesDirectory.empty())
        options.resourcesDirectory = KV2_RESOURCES_DIR;

    AppController controller;
    return controller.run(options);
}
