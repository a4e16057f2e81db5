#pragma once

#include <functional>
#include <string>

// The bundle's version texts and the advertising identifier.
class DeviceInfo
{
public:
    // "v. <short version> (<build>)" from the bundle's Info.plist.
    static std::string GetAppVersion();
    static std::string GetShortAppVersion();
    static constexpr const char* kTrackingDisabledText = "Advertising tracking is disabled on the device!";

    // An upper-case UUID, made once and kept in the user defaults; the fixed text instead while
    // the user has turned tracking off.
    static std::string GetAdvertisingIdentifier();
    // The device's tracking switch, kept in the user defaults; on unless turned off.
    static void SetAdvertisingTrackingEnabled(bool enabled);
    static bool IsAdvertisingTrackingEnabled();
    // Asks the ad-mediation service to present its own debug screen; unset, only logged.
    static void ShowAdDebugScreen();
    static void SetAdDebugScreenPresenter(std::function<void()> presenter);
};
