#pragma once

#include <string>

// The bundle's version texts and the advertising identifier.
class DeviceInfo
{
public:
    // "v. <short version> (<build>)" from the bundle's Info.plist.
    static std::string GetAppVersion();
    static std::string GetShortAppVersion();
    // An upper-case UUID, made once and kept in the user defaults.
    static std::string GetAdvertisingIdentifier();
    // No ad-mediation SDK runs on the desktop: the request is only logged.
    static void ShowAdDebugView();
};
