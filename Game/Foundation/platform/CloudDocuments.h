#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The device's cloud documents, played by a local directory that stands for the game's
// container, with switches for what a device would decide: the signed-in account (its identity
// token), whether the container can be reached, which files are downloaded, conflicting
// versions kept by the service, failing coordination and a full disk. Hidden names (a leading
// '.') are the service's own and never listed: "<container>/.account" holds the token that a
// run starts with, and conflicting versions live under "<container>/.versions/".
// The look-up and the account may be asked from any thread; everything else is for the main
// thread.
class CloudDocuments
{
public:
    struct Version
    {
        int id = 0;
        std::string name;     // the file it is a version of
        std::string path;     // where its contents are kept
        std::int64_t modificationDate = 0;
    };

    static constexpr const char* kDownloadedStatus = "NSURLUbiquitousItemDownloadingStatusCurrent";
    static constexpr const char* kNotDownloadedStatus = "NSURLUbiquitousItemDownloadingStatusNotDownloaded";

    // `containerDirectory` without a trailing '/'.
    explicit CloudDocuments(std::string containerDirectory);
    CloudDocuments(const CloudDocuments&) = delete;
    CloudDocuments& operator=(const CloudDocuments&) = delete;

    const std::string& containerDirectory() const { return _container; }

    // Empty while signed out.
    std::string identityToken() const;
    // Tells every observer, on the calling thread, as the platform's identity-change notice does.
    void setIdentityToken(const std::string& token);
    int addIdentityObserver(std::function<void()> observer);
    void removeIdentityObserver(int observer);

    void setReachable(bool reachable);
    // The container's path; empty while signed out, unreachable, or when the directory is missing.
    std::string lookUpContainer() const;

    void setDownloaded(const std::string& name, bool downloaded);
    // The downloading status of a container file, or empty when the file is not there.
    std::string downloadingStatus(const std::string& name) const;
    // False with a reason when the file is not in the container.
    bool startDownloading(const std::string& name, std::string* error);
    int downloadRequests() const { return _downloadRequests; }

    // A conflicting version of a container file, as another device left it.
    Version addConflictVersion(const std::string& name, const std::string& bytes, std::int64_t modificationDate);
    std::vector<Version> unresolvedConflictVersions(const std::string& name) const;
    bool hasUnresolvedConflicts(const std::string& name) const;
    bool replaceItemWithVersion(const Version& version, const std::string& targetPath, std::string* error);
    void markResolved(const Version& version);
    bool removeVersion(const Version& version, std::string* error);
    // Versions that are not in conflict: the service here keeps none.
    bool removeOtherVersions(const std::string& name, std::string* error);

    void addPresenter(const void* presenter);
    void removePresenter(const void* presenter);
    std::size_t presenterCount() const;

    // Runs `access` with every other coordinated access held off, or fails (false, a reason)
    // while the switch says so. `duringAccess`, when set, runs inside first: tests take the
    // container away there.
    bool coordinate(const std::function<void()>& access, std::string* error);
    void setCoordinationFails(bool fails);
    void setDuringAccess(std::function<void()> duringAccess);

    // The bytes over `path` in one step (a temporary file beside it, renamed over it).
    bool writeAtomically(const std::string& path, const std::string& bytes, std::string* error);
    // Writes through `writeAtomically` fail as on a full disk.
    void setFull(bool full);

    // Moves a file into the container or out of it; an existing destination is replaced.
    bool setUbiquitous(bool ubiquitous, const std::string& from, const std::string& to, std::string* error);

    // The container's items without hidden names, as full paths in name order.
    std::vector<std::string> listContainer(std::string* error) const;
    bool removeItem(const std::string& path, std::string* error);

    // The item's resource values as "key = value" pairs; false when it cannot be read.
    bool resourceValues(const std::string& path, std::map<std::string, std::string>* values, std::string* error) const;

private:
    std::string nameInContainer(const std::string& path) const;

    const std::string _container;
    mutable std::mutex _lock; // the switches, asked from any thread
    std::string _identityToken;
    bool _reachable = true;
    std::map<int, std::function<void()>> _identityObservers;
    int _nextObserver = 1;

    std::set<std::string> _notDownloaded;
    int _downloadRequests = 0;
    std::vector<Version> _versions;
    int _nextVersion = 1;
    std::multiset<const void*> _presenters;
    bool _coordinationFails = false;
    bool _full = false;
    std::function<void()> _duringAccess;
    std::recursive_mutex _accessLock;
};
