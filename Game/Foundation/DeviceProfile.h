#pragma once

#include <string>

// What the platform reports about the hardware: a phone's machine name ("iPhone6,1"), the
// interface idiom, the main screen's bounds in points and its scale. A desktop reports no
// machine name, its own idiom and the window's scale; tests set a profile of their own.
struct DeviceProfile
{
    enum Idiom
    {
        kIdiomPhone = 0,
        kIdiomTablet = 1,
        kIdiomDesktop = 2,
    };

    std::string machineName;
    int idiom = kIdiomDesktop;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    float scale = 1.0f;

    // The profile in force: the one set for tests, or the desktop's.
    static DeviceProfile Current();
    // Replaces the desktop's answer; null restores it.
    static void SetOverride(const DeviceProfile* profile);
};
