/*
 * Reads version texts from the bundle's property list and keeps the advertising settings in a
 * second one in the writable directory. Both settings share that file, so a change reads the whole
 * map, sets one key and writes everything back, which preserves the other. Nothing is cached
 * between calls. The debug screen is separate: a callback held in memory, which has to be set on
 * each run.
 */
#include "Foundation/DeviceInfo.h"

#include "base/Log.h"
#include "data/FileUtils.h"

#include <cstdio>
#include <random>
#include <utility>

namespace {

const char* const kUserDefaultsFile = "UserDefaults.plist";
const char* const kAdvertisingIdentifierKey = "AdvertisingIdentifier";
const char* const kTrackingEnabledKey = "AdvertisingTrackingEnabled";

// Returned by reference so that the setter and ShowAdDebugScreen work on the same object, which is
// built on first use.
std::function<void()>& adDebugScreenPresenter()
{
    static std::function<void()> presenter;
    return presenter;
}

std::string userDefaultsPath()
{
    return engine::FileUtils::getInstance()->getWritablePath() + kUserDefaultsFile;
}

std::string bundleString(const char* key)
{
    const engine::VariantMap info = engine::FileUtils::getInstance()->getVariantMapFromFile("Info.plist");
    const auto found = info.find(key);
    return found != info.end() ? found->second.asString() : std::string();
}

std::string makeUuid()
{
    std::random_device device;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(device() & 0xFF);
    // The low four bits stay random: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    // The low six bits stay random, so the fourth group starts with 8, 9, A or B; 0xFF becomes
    // 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

} // namespace

std::string DeviceInfo::GetAppVersion()
{
    return "v. " + bundleString("CFBundleShortVersionString") + " (" + bundleString("CFBundleVersion") + ")";
}

std::string DeviceInfo::GetShortAppVersion()
{
    return bundleString("CFBundleShortVersionString");
}

std::string DeviceInfo::GetAdvertisingIdentifier()
{
    // Tested before the identifier is looked up, so none is made while tracking is off. One stored
    // earlier stays in the file and is returned again once tracking is back on.
    if (!IsAdvertisingTrackingEnabled())
        return kTrackingDisabledText;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = userDefaultsPath();
    engine::VariantMap defaults = files->getVariantMapFromFile(path);
    const auto found = defaults.find(kAdvertisingIdentifierKey);
    // An empty stored text counts as missing and is replaced.
    if (found != defaults.end() && !found->second.asString().empty())
        return found->second.asString();
    const std::string identifier = makeUuid();
    defaults[kAdvertisingIdentifierKey] = engine::Variant(identifier);
    // The new identifier is returned even if the write fails, but a later call that finds none
    // stored will make a different one.
    if (!files->writeToFile(defaults, path))
        engine::log("DeviceInfo::GetAdvertisingIdentifier could not keep the identifier in %s", path.c_str());
    return identifier;
}

void DeviceInfo::SetAdvertisingTrackingEnabled(bool enabled)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = userDefaultsPath();
    engine::VariantMap defaults = files->getVariantMapFromFile(path);
    defaults[kTrackingEnabledKey] = engine::Variant(enabled);
    if (!files->writeToFile(defaults, path))
        engine::log("DeviceInfo::SetAdvertisingTrackingEnabled could not keep the switch in %s", path.c_str());
}

bool DeviceInfo::IsAdvertisingTrackingEnabled()
{
    const engine::VariantMap defaults = engine::FileUtils::getInstance()->getVariantMapFromFile(userDefaultsPath());
    const auto found = defaults.find(kTrackingEnabledKey);
    // A missing key means on, so only a stored false turns tracking off.
    return found == defaults.end() || found->second.asBool();
}

void DeviceInfo::ShowAdDebugScreen()
{
    // Calling an empty std::function throws, so it is tested first.
    if (!adDebugScreenPresenter())
    {
        engine::log("DeviceInfo::ShowAdDebugScreen no ad-mediation service to present it");
        return;
    }
    adDebugScreenPresenter()();
}

// Replaces any earlier presenter; an empty function brings back the logging.
void DeviceInfo::SetAdDebugScreenPresenter(std::function<void()> presenter)
{
    adDebugScreenPresenter() = std::move(presenter);
}
