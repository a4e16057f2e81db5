#pragma once

#include <string>

// Launches the product: the application delegate, the Director, the drawing view and its GL
// view, then the run loop, and at the end the Director's purge.
class AppController
{
public:
    struct Options
    {
        // 0: until the window closes. Otherwise that many frames on a virtual clock.
        int frames = 0;
        std::string resourcesDirectory;
        std::string dataDirectory;
        // Where the last frame is written when `frames` is set.
        std::string screenshotPath;
        int widthPixels = 1024;
        int heightPixels = 768;
    };

    // The process's exit status.
    int run(const Options& options);
};
