#pragma once

#include <functional>
#include <string>

// The cloud-document storage behind the save container. Names are file names relative to the
// container; paths are full file-system paths. Everything is called on the main thread, and a
// coordinated access calls its function before it returns: with the path to use and true, or
// with "" and false when the access failed.
class ICloudSave
{
public:
    using FileAccess = std::function<void(const std::string& path, bool usable)>;

    virtual ~ICloudSave() = default;

    virtual void removeFilePresenter() = 0;
    virtual void addFilePresenter() = 0;
    virtual bool isCloudEnabledOnDevice() = 0;
    virtual bool isCloudTurnedOnForApp() = 0;
    // Only valid once the container was reached.
    virtual std::string getCloudDirectory() = 0;
    virtual bool doesFileExist(const std::string& name) = 0;
    virtual bool hasFileConflicts(const std::string& name) = 0;
    virtual bool isCloudFileSynchronized(const std::string& name) = 0;
    // Completes on the main thread with whether the container was reached.
    virtual void authenticate(std::function<void(bool)> completion) = 0;
    virtual void moveFileToCloud(const std::string& localPath, bool force) = 0;
    virtual void moveFileFromCloud(const std::string& localPath, bool force) = 0;
    // True when the save file was replaced by a better copy.
    virtual bool resolveCloudSaveConflicts() = 0;
    // Calls `done` once the cloud save file is up to date.
    virtual void syncCloud(std::function<void()> done) = 0;
    virtual void coordinatedRead(const std::string& path, FileAccess access) = 0;
    virtual void coordinatedWrite(const std::string& path, FileAccess access) = 0;
    // Hands the working copy's path to `access`, then copies the working copy over the file
    // in one step, so the synchronised file never holds a half-written save.
    virtual void coordinatedWriteWorkingCopy(const std::string& path, FileAccess access) = 0;
    virtual void deleteCloud() = 0;
    virtual void printDebugInfo() = 0;
    virtual std::string getDebugInfoString() = 0;
};
