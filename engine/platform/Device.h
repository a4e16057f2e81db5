#pragma once

#include <functional>

namespace engine {

constexpr int kUserInterfaceIdiomPhone = 0;
constexpr int kUserInterfaceIdiomPad = 1;

// What the platform says about the main screen. A desktop counts as a pad when its screen is
// closer to 4:3 than to 3:2, as the tablets the game was laid out for are.
struct ScreenInfo
{
    bool answersScale = true;
    float scale = 1.0f;
    bool answersIdiom = true;
    int idiom = kUserInterfaceIdiomPhone;
};

using ScreenQuery = std::function<ScreenInfo()>;

// The platform's answer: the GL view's content scale and frame, or a 1024 x 768 screen.
ScreenInfo queryScreen();
// Tests put a screen of their own in place; an empty query restores the platform's. Either way
// the cached density is forgotten.
void setScreenQuery(ScreenQuery query);

// Dots per inch of the screen, worked out on the first call and kept.
int getDeviceDPI();
int computeDeviceDPI(const ScreenInfo& screen);

// The shared accelerometer dispatcher's switch and update interval.
void setAccelerometerEnabled(bool enabled);
void setAccelerometerInterval(float intervalSeconds);

// getTextureDataForText, the system-font text bitmap, is in platform/DeviceText.h.

} // namespace engine
