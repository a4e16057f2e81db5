#pragma once

#include "platform/Application.h"

// The application delegate of the engine demo, until the game brings its own: a 1024 x 768
// design resolution shown whole, 60 frames a second, and one demo scene.
class DemoApplication : public engine::Application
{
public:
    DemoApplication() = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
