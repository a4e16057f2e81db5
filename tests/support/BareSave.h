#pragma once

#include "Foundation/CloudSaveManager.h"
#include "support/ReadySave.h"

#include "platform/FileUtilsApple.h"
#include "support/TempDir.h"

#include <fstream>
#include <string>

namespace testsupport {

// An empty save of its own, so that objects that load themselves from the save (the profile)
// start as new. When `bundleDir` is given and has no passphrase resource, a test one is
// written there.
class BareSave
{
public:
    explicit BareSave(const std::string& bundleDir = "")
    {
        if (!bundleDir.empty() && readFile(bundleDir + "/savekey.bin").empty())
            std::ofstream(bundleDir + "/savekey.bin", std::ios::binary) << "test-key-0123456789!";
        engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
        mPreviousWritablePath = files->getWritablePath();
        useReadySave(mDocuments.path());
    }
    ~BareSave()
    {
        CloudSaveManager::DestroyInstance();
        engine::FileUtilsApple::getInstance()->setWritablePath(mPreviousWritablePath);
    }
    BareSave(const BareSave&) = delete;
    BareSave& operator=(const BareSave&) = delete;

private:
    TempDir mDocuments;
    std::string mPreviousWritablePath;
};

} // namespace testsupport
