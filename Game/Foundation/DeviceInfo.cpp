#include "Foundation/DeviceInfo.h"

#include "base/Log.h"
#include "data/FileUtils.h"

#include <cstdio>
#include <random>

namespace {

const char* const kUserDefaultsFile = "UserDefaults.plist";
const char* const kAdvertisingIdentifierKey = "AdvertisingIdentifier";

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
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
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
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kUserDefaultsFile;
    engine::VariantMap defaults = files->getVariantMapFromFile(path);
    const auto found = defaults.find(kAdvertisingIdentifierKey);
    if (found != defaults.end() && !found->second.asString().empty())
        return found->second.asString();
    const std::string identifier = makeUuid();
    defaults[kAdvertisingIdentifierKey] = engine::Variant(identifier);
    if (!files->writeToFile(defaults, path))
        engine::log("DeviceInfo::GetAdvertisingIdentifier could not keep the identifier in %s", path.c_str());
    return identifier;
}

void DeviceInfo::ShowAdDebugView()
{
    engine::log("DeviceInfo::ShowAdDebugView no ad debug view on this platform");
}
