#pragma once

#include "Foundation/ICloudSave.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CloudDocuments;
class SaveFilePresenter;

namespace engine {
class MainQueue;
}

// The cloud-document storage over the device's cloud documents: the container is looked up on
// a worker thread and handed to the main queue, downloads are waited for on a 0.1 s main-loop
// timer, the save is written through a working copy ("<file>.nosync", never synchronised) and
// copied over the file in one step, and conflicting copies are settled by the best-copy choice.
// The container, presenter and coordinator are class-wide, as the platform's are. Main thread
// only, but for the look-up.
class CloudSaveImplementationApple : public ICloudSave
{
public:
    static constexpr const char* kSaveFileName = "kv2.mrwsave";
    static constexpr const char* kWorkingCopyExtension = "nosync";
    // The user-defaults key under which the account's identity token is kept.
    static constexpr const char* kIdentityTokenKey = "com.korvalle2.UbiquityIdentityToken";

    // `queue` null: the application's main queue.
    explicit CloudSaveImplementationApple(std::shared_ptr<CloudDocuments> documents,
                                          engine::MainQueue* queue = nullptr);
    ~CloudSaveImplementationApple() override;
    CloudSaveImplementationApple(const CloudSaveImplementationApple&) = delete;
    CloudSaveImplementationApple& operator=(const CloudSaveImplementationApple&) = delete;

    void removeFilePresenter() override;
    void addFilePresenter() override;
    bool isCloudEnabledOnDevice() override;
    bool isCloudTurnedOnForApp() override;
    std::string getCloudDirectory() override;
    bool doesFileExist(const std::string& name) override;
    bool hasFileConflicts(const std::string& name) override;
    bool isCloudFileSynchronized(const std::string& name) override;
    void authenticate(std::function<void(bool)> completion) override;
    void moveFileToCloud(const std::string& localPath, bool force) override;
    void moveFileFromCloud(const std::string& localPath, bool force) override;
    bool resolveCloudSaveConflicts() override;
    void syncCloud(std::function<void()> done) override;
    void coordinatedRead(const std::string& path, FileAccess access) override;
    void coordinatedWrite(const std::string& path, FileAccess access) override;
    void coordinatedWriteWorkingCopy(const std::string& path, FileAccess access) override;
    void deleteCloud() override;
    void printDebugInfo() override;
    std::string getDebugInfoString() override;

    // The platform's names for duplicated copies of `name`: base name, a blank, digits, a dot
    // and the extension; as a pattern with both parts escaped.
    static bool isNumberedDuplicate(const std::string& candidate, const std::string& name, bool ignoreCase);
    static std::string workingCopyPath(const std::string& path);

    // The look-ups still running (tests wait for them before they go).
    static int runningLookUps();

private:
    bool resolveCloudFileConflict(const std::string& path);
    bool resolveDuplicatedFileConflict(const std::string& path);
    bool resolveBackupFileConflict(const std::string& path);
    void storeIdentityToken();
    void containerFound(const std::string& container, const std::function<void(bool)>& completion);
    std::vector<std::string> numberedDuplicates(const std::string& name, bool ignoreCase, std::string* error);
    std::string resourceDescription(bool* ok);

    std::shared_ptr<CloudDocuments> mpDocuments;
    engine::MainQueue* mpQueue;
    int miIdentityObserver = 0;
    std::set<std::uint64_t> mTimers;

    static std::string sContainerDocumentsUrl;
    static std::unique_ptr<SaveFilePresenter> spSaveFilePresenter;
    static CloudDocuments* spFileCoordinator;
    static bool sbInitialized;
};
