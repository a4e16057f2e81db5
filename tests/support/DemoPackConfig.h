#pragma once

#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"

#include "platform/FileUtilsApple.h"
#include "support/ReadySave.h"
#include "support/TempDir.h"

#include <functional>
#include <memory>

namespace testsupport {

inline std::unique_ptr<TempDir>& demoPackDocuments()
{
    static std::unique_ptr<TempDir> documents;
    return documents;
}

// The demo pack's configuration for a test suite, read once as the game reads it, over a ready
// save of its own: no test changes the tables. The services the reading needs are gone again
// afterwards; `whileLoaded` runs while they are still there.
inline void loadDemoPackConfig(const std::function<void()>& whileLoaded = {})
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
    demoPackDocuments() = std::make_unique<TempDir>();
    useReadySave(demoPackDocuments()->path());
    MRWEventManager::Create();
    Settings::Create();
    LocalisationManager::Create();
    ConfigWiring::Connect();
    Config::Create();
    Config::GetInstance()->LoadStaticConfigs();
    Profile::Create();
    Config::GetInstance()->LoadDynamicConfigs();
    if (whileLoaded)
        whileLoaded();
    Profile::Destroy();
    LocalisationManager::Destroy();
    Settings::Destroy();
    MRWEventManager::Destroy();
    CloudSaveManager::DestroyInstance();
}

inline void unloadDemoPackConfig()
{
    Config::Destroy();
    demoPackDocuments().reset();
    engine::FileUtils::destroyInstance();
}

} // namespace testsupport
