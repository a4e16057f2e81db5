/*
 * Gathers the server settings from two sources, the environment and a property list in the bundle.
 * Load looks up each value through setting(), which prefers the environment, and then tidies the
 * addresses and the certificate path. A value found in neither source is left as an empty text.
 */
#include "Online/ServerSettings.h"

#include "data/FileUtils.h"

#include <cstdlib>

namespace {

const char* const kSettingsFile = "ServerSettings.plist";

std::string setting(const engine::VariantMap& bundle, const char* key, const char* environment, bool* fromBundle)
{
    *fromBundle = false;
    // A variable that is set but empty counts as unset, so the bundle's value still applies.
    if (const char* value = std::getenv(environment); value != nullptr && *value != '\0')
        return value;
    const auto found = bundle.find(key);
    if (found == bundle.end())
        return std::string();
    *fromBundle = true;
    return found->second.asString();
}

} // namespace

ServerSettings ServerSettings::Load()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    engine::VariantMap bundle;
    if (files->isFileExist(kSettingsFile))
        bundle = files->getVariantMapFromFile(kSettingsFile);
    ServerSettings settings;
    bool fromBundle = false;
    settings.msBaseUrl = setting(bundle, "ServerURL", "KV2_SERVER_URL", &fromBundle);
    // Strips every trailing slash, so "host//" becomes "host" and a lone "/" becomes empty.
    while (!settings.msBaseUrl.empty() && settings.msBaseUrl.back() == '/')
        settings.msBaseUrl.pop_back();
    settings.msGeolocationUrl = setting(bundle, "GeolocationURL", "KV2_GEOLOCATION_URL", &fromBundle);
    while (!settings.msGeolocationUrl.empty() && settings.msGeolocationUrl.back() == '/')
        settings.msGeolocationUrl.pop_back();
    // Runs after both addresses have been stripped, so the copied one has no trailing slash
    // either, and a value made only of slashes also falls back.
    if (settings.msGeolocationUrl.empty())
        settings.msGeolocationUrl = settings.msBaseUrl;
    settings.msCaFile = setting(bundle, "CAFile", "KV2_CA_FILE", &fromBundle);
    // A flag of its own, because each lookup overwrites the one it is given and `fromBundle` must
    // still describe the certificate file at the test below.
    bool cipherFromBundle = false;
    settings.msGameCenterKey = setting(bundle, "GameCenterKey", "KV2_GAMECENTER_KEY", &cipherFromBundle);
    settings.msGameCenterVector = setting(bundle, "GameCenterVector", "KV2_GAMECENTER_VECTOR", &cipherFromBundle);
    // The bundle names its own files relative to itself.
    if (fromBundle && !settings.msCaFile.empty() && settings.msCaFile.front() != '/')
        settings.msCaFile = files->fullPathForFilename(settings.msCaFile);
    return settings;
}
