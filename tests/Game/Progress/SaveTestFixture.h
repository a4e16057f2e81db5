#pragma once

#include "Foundation/CloudSaveManager.h"
#include "Foundation/ICloudSave.h"
#include "Foundation/SaveWriter.h"

#include "base/Log.h"
#include "platform/FileUtilsApple.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testsupport::LogRecorder;

// Copies log lines to standard error, where death tests look for them.
inline void logToStandardError()
{
    engine::setLogSink([](const char* text) { std::fputs(text, stderr); });
}

// A cloud container in a local directory: access is granted at once (or fails with "", false
// when `accessFails`), syncCloud completes at once, presenter calls are counted.
class FakeCloudSave : public ICloudSave
{
public:
    std::string directory;
    bool signedIn = true;
    bool reachable = true;
    bool accessFails = false;
    bool conflicts = false;
    int presenterAdds = 0;
    int presenterRemoves = 0;
    int syncs = 0;
    int deletes = 0;

    void removeFilePresenter() override { ++presenterRemoves; }
    void addFilePresenter() override { ++presenterAdds; }
    bool isCloudEnabledOnDevice() override { return signedIn; }
    bool isCloudTurnedOnForApp() override { return reachable; }
    std::string getCloudDirectory() override { return directory; }
    bool doesFileExist(const std::string& name) override
    {
        return !testsupport::readFile(directory + "/" + name).empty();
    }
    bool hasFileConflicts(const std::string&) override { return conflicts; }
    bool isCloudFileSynchronized(const std::string&) override { return true; }
    void authenticate(std::function<void(bool)> completion) override { completion(reachable); }
    void moveFileToCloud(const std::string&, bool) override {}
    void moveFileFromCloud(const std::string&, bool) override {}
    bool resolveCloudSaveConflicts() override { return false; }
    void syncCloud(std::function<void()> done) override
    {
        ++syncs;
        done();
    }
    void coordinatedRead(const std::string& path, FileAccess access) override { grant(path, access); }
    void coordinatedWrite(const std::string& path, FileAccess access) override { grant(path, access); }
    void coordinatedWriteWorkingCopy(const std::string& path, FileAccess access) override { grant(path, access); }
    void deleteCloud() override { ++deletes; }
    void printDebugInfo() override {}
    std::string getDebugInfoString() override { return "fake"; }

private:
    void grant(const std::string& path, const FileAccess& access)
    {
        if (accessFails)
            access("", false);
        else
            access(path, true);
    }
};

// A documents directory of its own, the test passphrase resource, and the start-up switches.
class SaveStorageTest : public ::testing::Test
{
protected:
    testsupport::TempDir _documents;
    bool _saveInitialized = true;
    bool _staticConfigInitialized = true;
    std::int32_t _storage = 1;
    std::vector<std::string> _calls; // director, scene and clean-up hooks, in order
    int _notificationsCancelled = 0;

    void SetUp() override
    {
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_TEST_DATA_DIR "/Game/Progress");
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
    }
    void TearDown() override
    {
        engine::FileUtilsApple::getInstance()->setWritablePath("");
        engine::FileUtilsApple::getInstance()->setBundlePath("");
    }

    std::unique_ptr<CloudSaveManager> makeManager(std::unique_ptr<ICloudSave> cloud = nullptr)
    {
        auto manager = std::make_unique<CloudSaveManager>(std::move(cloud));
        CloudSaveHooks hooks;
        hooks.isSaveInitialized = [this] { return _saveInitialized; };
        hooks.isStaticConfigInitialized = [this] { return _staticConfigInitialized; };
        hooks.getSelectedSaveStorage = [this] { return _storage; };
        hooks.storeSelectedSaveStorage = [this](std::int32_t storage) { _storage = storage; };
        hooks.pauseDirector = [this] { _calls.push_back("pause"); };
        hooks.resumeDirector = [this] { _calls.push_back("resume"); };
        hooks.replaceSceneWithClouds = [this](std::function<engine::Scene*()> build) {
            _calls.push_back("clouds");
            build();
        };
        hooks.cleanupAllDynamics = [this] { _calls.push_back("cleanup"); };
        hooks.cancelAllNotifications = [this] { ++_notificationsCancelled; };
        hooks.createMainMenu = [this]() -> engine::Scene* {
            _calls.push_back("main menu");
            return nullptr;
        };
        manager->setHooks(std::move(hooks));
        return manager;
    }

    std::string doc(const std::string& name) const { return _documents.file(name); }
    // The files as the writer leaves them: a look at the disk waits for what it was handed.
    std::string fileBytes(const std::string& name) const
    {
        SaveWriter::Shared().waitIdle();
        return testsupport::readFile(doc(name));
    }
    bool exists(const std::string& name) const
    {
        SaveWriter::Shared().waitIdle();
        std::FILE* file = std::fopen(doc(name).c_str(), "rb");
        if (file != nullptr)
            std::fclose(file);
        return file != nullptr;
    }
};

// The stored form of a text written with length -1.
inline std::string withZero(const std::string& text)
{
    return text + std::string(1, '\0');
}

// A bare archive holding the entries in order, each stored as a text with its zero byte.
inline std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<char> a(CloudSaveManager::kArchiveCapacity);
    std::vector<char> b(CloudSaveManager::kArchiveCapacity);
    std::int64_t used = 0;
    for (const auto& entry : entries)
    {
        used = CloudSaveManager::writeMemoryArchive(a.data(), used, b.data(), CloudSaveManager::kArchiveCapacity,
                                                    entry.first, entry.second.c_str(), -1);
        EXPECT_GT(used, 0) << entry.first;
        if (used <= 0)
            return {};
        std::swap(a, b);
    }
    return std::string(a.data(), static_cast<std::size_t>(used));
}

// A save container file at `path`, written by the save storage itself.
inline void writeContainerFile(CloudSaveManager& manager, const std::string& path,
                               const std::vector<std::pair<std::string, std::string>>& entries)
{
    const std::string archive = archiveOf(entries);
    ASSERT_TRUE(manager.writeMemoryToMRWFile(path, archive.data(), static_cast<std::int64_t>(archive.size()),
                                             CloudSaveManager::kCurrentSaveVersion))
        << path;
}

// A profile entry whose "ProfileInfo" holds the given members, as JSON text.
inline std::string profileInfo(const std::string& members)
{
    return "{\"ProfileInfo\": {" + members + "}}";
}
