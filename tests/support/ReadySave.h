#pragma once

#include "Foundation/CloudSaveManager.h"

#include "platform/FileUtilsApple.h"

#include <string>
#include <utility>

namespace testsupport {

// A fresh save container over `documents` that answers as in a started game: the save and the
// static configuration are ready and the local storage is chosen.
inline void useReadySave(const std::string& documents)
{
    engine::FileUtilsApple::getInstance()->setWritablePath(documents);
    CloudSaveManager::DestroyInstance();
    CloudSaveHooks hooks;
    hooks.isSaveInitialized = [] { return true; };
    hooks.isStaticConfigInitialized = [] { return true; };
    hooks.getSelectedSaveStorage = [] { return 1; };
    CloudSaveManager::GetInstance()->setHooks(std::move(hooks));
}

} // namespace testsupport
