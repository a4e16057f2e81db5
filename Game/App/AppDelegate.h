#pragma once

#include "math/Size.h"
#include "platform/Application.h"

// The game's application object: it sets the design resolution, runs the first loading
// stage, sets the frame rate from the settings and shows the splash; it pauses and resumes
// the engine and the game's services around the background. Deleting it tears the game down.
class AppDelegate : public engine::Application
{
public:
    static constexpr const char* kViewTitle = "Korvalle 2";
    static constexpr float kMinAspect = 1.333f;
    static constexpr float kMaxAspect = 1.7778f;

    AppDelegate() = default;
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The design size for a frame in pixels: 768 high up to an aspect of 1.4165, else 640,
    // and as wide as the aspect asks within 960 ... 1138. Logs a warning for an aspect
    // outside the supported range.
    static engine::Size DesignResolutionFor(float frameWidth, float frameHeight);
    // 1/30 s in battery mode 2, else 1/60 s.
    static double FrameIntervalFor(int batteryMode);
};
