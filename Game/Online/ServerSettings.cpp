#include "Online/ServerSettings.h"

#include "data/FileUtils.h"

#include <cstdlib>

namespace {

const char* const kSettingsFile = "ServerSettings.plist";

std::string setting(const engine::VariantMap& bundle, const char* key, const char* environment)
{
    if (const char* value = std::getenv(environment); value != nullptr && *value != '\0')
        return value;
    const auto found = bundle.find(key);
    return found != bundle.end() ? found->second.asString() : std::string();
}

} // namespace

ServerSettings ServerSettings::Load()
{
    engine::VariantMap bundle;
    if (engine::FileUtils* files = engine::FileUtils::getInstance(); files != nullptr && files->isFileExist(kSettingsFile))
        bundle = files->getVariantMapFromFile(kSettingsFile);
    ServerSettings settings;
    settings.msBaseUrl = setting(bundle, "ServerURL", "KV2_SERVER_URL");
    while (!settings.msBaseUrl.empty() && settings.msBaseUrl.back() == '/')
        settings.msBaseUrl.pop_back();
    settings.msCaFile = setting(bundle, "CAFile", "KV2_CA_FILE");
    return settings;
}
