/*
 * Finds the cloud container, keeps the save in it downloaded, gives callers coordinated access to
 * it and settles copies that disagree. authenticate starts a worker look-up whose answer returns
 * through containerFound on the queue; until that has stored a container, the file operations
 * leave it alone. Waiting for a download goes through syncCloud, which runs its callback from a
 * timer once the wait ends. Timers, the identity observer and posted answers all capture the
 * object, so the destructor has to disarm each of them. A failure while the save itself is being
 * replaced during conflict handling ends the process, while a failure in the clean-up afterwards
 * is only logged.
 */
#include "Foundation/CloudSaveImplementationApple.h"

#include "Foundation/SaveFilePresenter.h"
#include "Foundation/SaveHelper.h"
#include "Foundation/platform/CloudDocuments.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "platform/MainQueue.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

// Empty means that no container is known. It is the test nearly all operations here make first,
// and containerFound sets it again at each look-up.
std::string CloudSaveImplementationApple::sContainerDocumentsUrl;
std::unique_ptr<SaveFilePresenter> CloudSaveImplementationApple::spSaveFilePresenter;
// Not owned: it points at the CloudDocuments object held by mpDocuments. Null means no container,
// and coordinated access is then refused.
CloudDocuments* CloudSaveImplementationApple::spFileCoordinator = nullptr;
// Set by the constructor that finds it clear and cleared by the destructor that tears the
// class-wide state down. A destructor that finds it already clear leaves that state alone.
bool CloudSaveImplementationApple::sbInitialized = false;

namespace {

const char* const kUserDefaultsFile = "UserDefaults.plist";

// Atomic because the main thread raises it and the workers lower it; gGeneration below needs no
// such care, being touched on the main thread only.
std::atomic<int> gRunningLookUps{0};
// Changes with every construction and destruction, so that a look-up finishing after its
// object went does nothing.
std::uint64_t gGeneration = 0;

// Reads a whole file as raw bytes. The output is left as it was when the file cannot be opened.
bool readWhole(const std::string& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    *bytes = out.str();
    // Tests the input stream, not the output one: copying an empty file puts the output stream
    // into a failed state, yet an empty file is a good read that gives an empty string.
    return !in.bad();
}

// True for a regular file only. A folder, a missing path or an error while looking all count as no
// file.
bool fileExists(const std::string& path)
{
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

// A conflict nobody can settle: no save may be loaded or written over the copies.
[[noreturn]] void endProcess()
{
    // _Exit does not flush stdio buffers, so the log lines that explain the end would be lost
    // without this.
    std::fflush(nullptr);
    // Skips destructors and exit handlers, so no code that runs at a normal exit can still write a
    // save.
    std::_Exit(1);
}

// Puts a backslash before each character that has a meaning in a pattern, so a file name matches
// only itself: "a.b" becomes "a\.b", which no longer matches "axb".
std::string escapedForPattern(const std::string& text)
{
    static const std::string special = "\\^$.|?*+()[]{}";
    std::string escaped;
    for (char c : text)
    {
        if (special.find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Which working copy a write has replaced: a new inode, time or size.
struct FileStamp
{
    // The defaults describe a missing file, so two stamps of a path with nothing there compare
    // equal and read as "not written".
    bool exists = false;
    ino_t inode = 0;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    off_t size = 0;

    static FileStamp of(const std::string& path)
    {
        FileStamp stamp;
        struct stat info;
        if (::stat(path.c_str(), &info) != 0)
            return stamp;
        stamp.exists = true;
        // A writer that renames a temporary file over the working copy, as the save manager does,
        // gives the path a new inode even when size and time happen to agree.
        stamp.inode = info.st_ino;
        stamp.seconds = info.st_mtim.tv_sec;
        // Tells apart two writes in place that fall within the same second and leave the same
        // size.
        stamp.nanoseconds = info.st_mtim.tv_nsec;
        stamp.size = info.st_size;
        return stamp;
    }
    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && inode == other.inode && seconds == other.seconds &&
               nanoseconds == other.nanoseconds && size == other.size;
    }
};

} // namespace

CloudSaveImplementationApple::CloudSaveImplementationApple(std::shared_ptr<CloudDocuments> documents,
                                                           engine::MainQueue* queue)
    : mpDocuments(std::move(documents)), mpQueue(queue != nullptr ? queue : engine::MainQueue::getInstance())
{
    ENGINE_ASSERT(mpDocuments != nullptr);
    // Raised before anything else can start, so an answer still on its way for an earlier object
    // no longer matches.
    ++gGeneration;
    if (!sbInitialized)
    {
        sbInitialized = true;
        // Done once for the class-wide state, not for each object; authenticate stores the token
        // again.
        storeIdentityToken();
    }
}

CloudSaveImplementationApple::~CloudSaveImplementationApple()
{
    // From here on, a look-up answer waiting in the queue finds another generation and returns
    // before it touches this object.
    ++gGeneration;
    // The download timers capture this object and would go on firing into freed memory. Their
    // callbacks are not run, so a wait cut off here never reports.
    for (std::uint64_t timer : mTimers)
        mpQueue->invalidateTimer(timer);
    // The observer's callback captures this object too. Zero means that authenticate never
    // registered one.
    if (miIdentityObserver != 0)
        mpDocuments->removeIdentityObserver(miIdentityObserver);
    if (!sbInitialized)
        return;
    spFileCoordinator = nullptr;
    // The documents hold a plain pointer to the presenter, so it is taken out of their list before
    // the reset below destroys it.
    if (spSaveFilePresenter)
        mpDocuments->removePresenter(spSaveFilePresenter.get());
    spSaveFilePresenter.reset();
    sContainerDocumentsUrl.clear();
    sbInitialized = false;
}

int CloudSaveImplementationApple::runningLookUps()
{
    return gRunningLookUps.load();
}

std::string CloudSaveImplementationApple::workingCopyPath(const std::string& path)
{
    return path + "." + kWorkingCopyExtension;
}

bool CloudSaveImplementationApple::isNumberedDuplicate(const std::string& candidate, const std::string& name,
                                                       bool ignoreCase)
{
    // Splits at the last dot, so "kv2.mrwsave" gives "kv2" and "mrwsave". The candidate "kv2
    // 2.mrwsave" then matches, while "kv2.mrwsave" (no number) and "kv2 copy.mrwsave" (no digits)
    // do not.
    const std::size_t dot = name.find_last_of('.');
    const std::string base = dot != std::string::npos ? name.substr(0, dot) : name;
    const std::string extension = dot != std::string::npos ? name.substr(dot + 1) : std::string();
    auto flags = std::regex::ECMAScript;
    if (ignoreCase)
        flags |= std::regex::icase;
    const std::regex pattern(escapedForPattern(base) + " [0-9]+\\." + escapedForPattern(extension), flags);
    // regex_match wants the whole name to fit, so "kv2 2.mrwsave.nosync" is not taken for a
    // duplicate, although it begins like one.
    return std::regex_match(candidate, pattern);
}

// --- presenter and account ----------------------------------------------------------------

void CloudSaveImplementationApple::removeFilePresenter()
{
    // Only takes the presenter out of the list; the object stays, so that addFilePresenter can
    // register the same one again when the game returns to the foreground.
    if (spSaveFilePresenter)
        mpDocuments->removePresenter(spSaveFilePresenter.get());
}

void CloudSaveImplementationApple::addFilePresenter()
{
    if (spSaveFilePresenter)
        mpDocuments->addPresenter(spSaveFilePresenter.get());
}

bool CloudSaveImplementationApple::isCloudEnabledOnDevice()
{
    // Asks the documents at each call, so it follows the account on the device, whereas
    // isCloudTurnedOnForApp tells whether the last look-up found a container.
    return !mpDocuments->identityToken().empty();
}

bool CloudSaveImplementationApple::isCloudTurnedOnForApp()
{
    return !sContainerDocumentsUrl.empty();
}

std::string CloudSaveImplementationApple::getCloudDirectory()
{
    // Callers must know that a container exists; the save manager asks only while its own flag
    // says the cloud is on.
    ENGINE_ASSERT(!sContainerDocumentsUrl.empty() && "sContainerDocumentsUrl");
    return sContainerDocumentsUrl;
}

bool CloudSaveImplementationApple::doesFileExist(const std::string& name)
{
    return !sContainerDocumentsUrl.empty() && fileExists(sContainerDocumentsUrl + "/" + name);
}

void CloudSaveImplementationApple::storeIdentityToken()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kUserDefaultsFile;
    // The whole map is loaded, changed and written back, so other keys kept in the same file
    // survive.
    engine::VariantMap defaults = files->getVariantMapFromFile(path);
    const std::string token = mpDocuments->identityToken();
    if (token.empty())
    {
        // erase answers 0 when there was no key: nothing changed, so the file is not rewritten.
        // The check for an equal token below saves a write in the same way.
        if (defaults.erase(kIdentityTokenKey) == 0)
            return;
    }
    else
    {
        const auto found = defaults.find(kIdentityTokenKey);
        if (found != defaults.end() && found->second.asString() == token)
            return;
        defaults[kIdentityTokenKey] = engine::Variant(token);
    }
    if (!files->writeToFile(defaults, path))
        engine::log("CloudSaveImplementationApple: the identity token could not be kept in %s", path.c_str());
}

// --- container and downloads ----------------------------------------------------------------

void CloudSaveImplementationApple::authenticate(std::function<void(bool)> completion)
{
    engine::log("CloudSaveImplementationApple::authenticate");
    storeIdentityToken();
    // Registered once, however often authenticate is called; a second observer would leave the
    // first one's id lost and impossible to remove.
    if (miIdentityObserver == 0)
        miIdentityObserver = mpDocuments->addIdentityObserver([this] { storeIdentityToken(); });

    // The worker only asks the look-up; the answer is kept, and everything else done, on the
    // main queue.
    const std::shared_ptr<CloudDocuments> documents = mpDocuments;
    // The queue, the documents and the generation are copied here so that the worker reads no
    // member: the object may be destroyed while the look-up runs. The shared pointer keeps the
    // documents alive until it ends.
    engine::MainQueue* queue = mpQueue;
    const std::uint64_t generation = gGeneration;
    // Raised before the thread starts, so a caller that sees zero cannot miss a look-up that is
    // about to begin.
    ++gRunningLookUps;
    std::thread([this, documents, queue, generation, completion] {
        const std::string container = documents->lookUpContainer();
        queue->post([this, generation, container, completion] {
            // Runs on the queue, where construction and destruction happen too, so the object
            // cannot go between this test and the call.
            if (generation == gGeneration)
                containerFound(container, completion);
        });
        // Lowered after the answer is posted: once the count is zero, every answer is already in
        // the queue.
        --gRunningLookUps;
    }).detach();
}

void CloudSaveImplementationApple::containerFound(const std::string& container,
                                                  const std::function<void(bool)>& completion)
{
    // authenticate may run more than once, so the state of the previous container is dropped
    // first, even when the new look-up finds nothing.
    if (spSaveFilePresenter)
        mpDocuments->removePresenter(spSaveFilePresenter.get());
    spSaveFilePresenter.reset();
    spFileCoordinator = nullptr;
    // Must be set before syncCloud below, which returns without running its callback while no
    // container is known; the completion would then never be called.
    sContainerDocumentsUrl = container;
    if (container.empty())
    {
        engine::log("  error acquiring URL for ubiquity container");
        if (completion)
            completion(false);
        return;
    }
    engine::log("  succesfully acquired URL for ubiquity container");
    spSaveFilePresenter = std::make_unique<SaveFilePresenter>(container);
    mpDocuments->addPresenter(spSaveFilePresenter.get());
    spFileCoordinator = mpDocuments.get();
    // Reported only once the save file is up to date.
    syncCloud([completion] {
        if (completion)
            completion(true);
    });
}

bool CloudSaveImplementationApple::isCloudFileSynchronized(const std::string& name)
{
    // A container is required here; syncCloud checks for one before it asks.
    ENGINE_ASSERT(!sContainerDocumentsUrl.empty() && "sContainerDocumentsUrl");
    const std::string url = sContainerDocumentsUrl + "/" + name;
    const std::string status = mpDocuments->downloadingStatus(name);
    engine::log("  downloadingStatus: %s fileUrl: %s", status.empty() ? "(null)" : status.c_str(), url.c_str());
    // Any other status counts as not synchronized, including an empty one, which is logged as
    // "(null)".
    return status == CloudDocuments::kDownloadedStatus;
}

void CloudSaveImplementationApple::syncCloud(std::function<void()> done)
{
    engine::log("CloudSaveImplementationApple::syncCloud");
    // The callback is not run on this path, so a caller that depends on it checks for a container
    // first, as moveFileToCloud and appWillEnterForeground do.
    if (sContainerDocumentsUrl.empty())
    {
        engine::log("  iCloud container not available.");
        return;
    }
    if (isCloudFileSynchronized(kSaveFileName))
    {
        if (done)
            done();
        return;
    }
    std::string error;
    // A download that cannot start still ends the wait: the callback means "go on with what is
    // there", not "the file is up to date".
    if (!mpDocuments->startDownloading(kSaveFileName, &error))
    {
        engine::log("    error: %s", error.c_str());
        if (done)
            done();
        return;
    }
    // The timer's id is known only after addRepeatingTimer returns, but its callback has to cancel
    // it. Both share this cell, which is filled in by the assignment.
    auto timer = std::make_shared<std::uint64_t>(0);
    *timer = mpQueue->addRepeatingTimer(0.1, [this, timer, done] {
        const bool synchronized = isCloudFileSynchronized(kSaveFileName);
        // A file that went away while it downloaded never arrives: the wait ends, and the
        // reader works with what is there.
        const bool gone = !synchronized && !doesFileExist(kSaveFileName);
        // Still on its way: the timer stays and the next tick asks again. There is no time limit,
        // so the wait ends only when the file is complete or gone.
        if (!synchronized && !gone)
            return;
        if (gone)
            engine::log("    error: %s left the container while it downloaded", kSaveFileName);
        // The timer is cancelled and forgotten before the callback runs, so the callback cannot
        // fire twice, and nothing of this object is used after it returns.
        mpQueue->invalidateTimer(*timer);
        mTimers.erase(*timer);
        if (done)
            done();
    });
    mTimers.insert(*timer);
}

// --- conflicts ---------------------------------------------------------------------------------

std::vector<std::string> CloudSaveImplementationApple::numberedDuplicates(const std::string& name, bool ignoreCase,
                                                                          std::string* error)
{
    std::vector<std::string> duplicates;
    // The pattern is tried on the file name alone, but the listed item is returned as it came,
    // ready to be read or removed. A listing error goes to the caller through the error argument.
    for (const std::string& item : mpDocuments->listContainer(error))
        if (isNumberedDuplicate(fs::path(item).filename().string(), name, ignoreCase))
            duplicates.push_back(item);
    return duplicates;
}

bool CloudSaveImplementationApple::hasFileConflicts(const std::string& name)
{
    // Runs from the cheapest question to the dearest: the platform's conflict flag, then a listing
    // for numbered duplicates, then both files read in full.
    if (sContainerDocumentsUrl.empty())
        return false;
    if (mpDocuments->hasUnresolvedConflicts(name))
        return true;
    std::string error;
    if (!numberedDuplicates(name, true, &error).empty())
        return true;
    const std::string path = sContainerDocumentsUrl + "/" + name;
    std::string file;
    std::string workingCopy;
    // A file or working copy that cannot be read counts as a conflict here, but
    // resolveBackupFileConflict leaves such a pair alone. An answer of true therefore does not
    // mean that resolving will replace anything.
    if (!readWhole(path, &file) || !readWhole(workingCopyPath(path), &workingCopy))
        return true;
    return file != workingCopy;
}

bool CloudSaveImplementationApple::resolveCloudSaveConflicts()
{
    engine::log("CloudSaveImplementationApple::resolveCloudSaveConflicts");
    if (sContainerDocumentsUrl.empty())
        return false;
    const std::string path = sContainerDocumentsUrl + "/" + kSaveFileName;
    // All three always run.
    bool replaced = resolveCloudFileConflict(path);
    // The call stands on the left of || on purpose: with replaced first, a true value would skip
    // it. Each step compares against the save as the step before left it, so the order matters as
    // well.
    replaced = resolveDuplicatedFileConflict(path) || replaced;
    replaced = resolveBackupFileConflict(path) || replaced;
    engine::log("CloudSaveImplementationApple::resolveCloudSaveConflicts FINISHED. wasFileReplaced=%d", replaced ? 1 : 0);
    return replaced;
}

bool CloudSaveImplementationApple::resolveCloudFileConflict(const std::string& path)
{
    engine::log("CloudSaveImplementationApple::resolveCloudFileConflict %s", path.c_str());
    const std::string name = fs::path(path).filename().string();
    std::vector<CloudDocuments::Version> versions = mpDocuments->unresolvedConflictVersions(name);
    if (versions.empty())
        return false;
    // Newest first; the stable sort keeps versions with equal dates in the order they were given.
    std::stable_sort(versions.begin(), versions.end(),
                     [](const CloudDocuments::Version& a, const CloudDocuments::Version& b) {
                         return a.modificationDate > b.modificationDate;
                     });
    std::vector<std::string> candidates;
    for (std::size_t i = 0; i < versions.size(); ++i)
    {
        candidates.push_back(versions[i].path);
        engine::log("  %i) %s", static_cast<int>(i), versions[i].path.c_str());
    }
    // The current file goes last, so its index equals the number of versions. With two versions
    // the candidates are 0 and 1 and the file is 2: a best index of 2 keeps the file, 0 or 1
    // replaces it. The choice must be an index into this list.
    candidates.push_back(path);
    engine::log("  %li) %s", static_cast<long>(candidates.size() - 1), path.c_str());
    const long best = SaveHelper::getBestSaveIndex(candidates);
    engine::log("  bestIndex: %li", best);

    bool replaced = false;
    if (best != static_cast<long>(candidates.size() - 1))
    {
        bool ok = false;
        std::string replaceError;
        std::string coordinatorError;
        const bool coordinated = mpDocuments->coordinate(
            [&] {
                ok = mpDocuments->replaceItemWithVersion(versions[static_cast<std::size_t>(best)], path, &replaceError);
                engine::log("  replaceItemAtURL resultURL=%s fileUrl=%s", ok ? path.c_str() : "(null)", path.c_str());
            },
            &coordinatorError);
        // Two things can fail separately: getting coordinated access, and the replacement made
        // inside it. Either one ends the process before the versions are marked resolved or
        // removed below, so the next start can choose again.
        if (!coordinated)
        {
            engine::log("CloudSaveImplementationApple::resolveCloudFileConflict coordinatorError: %s",
                        coordinatorError.c_str());
            endProcess();
        }
        if (!ok)
        {
            engine::log("CloudSaveImplementationApple::resolveCloudFileConflict replaceError: %s", replaceError.c_str());
            endProcess();
        }
        replaced = true;
    }

    std::string error;
    // The clean-up begins only when the best copy is at the path, because it deletes the others.
    // Its failures are logged and do not change the answer, which only tells whether the file was
    // replaced.
    const bool removedOthers = mpDocuments->removeOtherVersions(name, &error);
    engine::log("  removeOtherVersions result: %d", removedOthers ? 1 : 0);
    if (!removedOthers)
        engine::log("    error: %s", error.c_str());
    for (const CloudDocuments::Version& version : versions)
        mpDocuments->markResolved(version);
    for (const CloudDocuments::Version& version : versions)
    {
        std::string removeError;
        if (!mpDocuments->removeVersion(version, &removeError))
            engine::log("    removeResult=%d removeError=%s", 0, removeError.c_str());
    }
    return replaced;
}

bool CloudSaveImplementationApple::resolveDuplicatedFileConflict(const std::string& path)
{
    engine::log("CloudSaveImplementationApple::resolveDuplicatedFileConflict %s", path.c_str());
    std::string listError;
    const std::vector<std::string> duplicates =
        numberedDuplicates(fs::path(path).filename().string(), false, &listError);
    // An error does not stop the work: the duplicates that were listed are still settled.
    if (!listError.empty())
        engine::log("    getContentsError: %s", listError.c_str());
    if (duplicates.empty())
        return false;
    std::vector<std::string> candidates;
    for (std::size_t i = 0; i < duplicates.size(); ++i)
    {
        candidates.push_back(duplicates[i]);
        engine::log("  %i) %s", static_cast<int>(i), duplicates[i].c_str());
    }
    candidates.push_back(path);
    engine::log("  %li) %s", static_cast<long>(candidates.size() - 1), path.c_str());
    const long best = SaveHelper::getBestSaveIndex(candidates);
    engine::log("  bestIndex: %ld", best);

    bool replaced = false;
    // As with the versions above, the last index is the current file. A single duplicate is 0 and
    // the file is 1, so only a best index of 0 leads to a write.
    if (best != static_cast<long>(candidates.size() - 1))
    {
        bool written = false;
        std::string error;
        const bool coordinated = mpDocuments->coordinate(
            [&] {
                std::string bytes;
                // The duplicate is read within the coordinated access, and its bytes are written
                // to the path in one step. If it cannot be read, written stays false and the
                // process ends below with every copy still in place.
                if (readWhole(candidates[static_cast<std::size_t>(best)], &bytes))
                    written = mpDocuments->writeAtomically(path, bytes, &error);
                else
                    error = "the duplicate cannot be read";
            },
            &error);
        if (!coordinated)
        {
            engine::log("CloudSaveImplementationApple::resolveDuplicatedFileConflict coordinatorError: %s", error.c_str());
            endProcess();
        }
        if (!written)
        {
            engine::log("CloudSaveImplementationApple::resolveDuplicatedFileConflict writeSuccessful: %d (%s)", 0,
                        error.c_str());
            endProcess();
        }
        replaced = true;
    }
    // All duplicates go, the chosen one included, since its bytes are now in the save itself. One
    // that cannot be removed stays in the container and is considered again the next time.
    for (const std::string& duplicate : duplicates)
    {
        std::string error;
        bool removed = false;
        // removed says something only when the coordinated access succeeded, so that failure is
        // tested first and logged under its own name.
        if (!mpDocuments->coordinate([&] { removed = mpDocuments->removeItem(duplicate, &error); }, &error))
            engine::log("    coordinatorError: %s", error.c_str());
        else if (!removed)
            engine::log("    deleteError: %s", error.c_str());
    }
    engine::log("  Finished.");
    return replaced;
}

bool CloudSaveImplementationApple::resolveBackupFileConflict(const std::string& path)
{
    engine::log("CloudSaveImplementationApple::resolveBackupFileConflict %s", path.c_str());
    const std::string workingCopy = workingCopyPath(path);
    std::string file;
    std::string copy;
    // With either file unreadable there is nothing to compare, and equal bytes need no choice; in
    // both cases the save stays as it is.
    if (!readWhole(path, &file) || !readWhole(workingCopy, &copy) || file == copy)
        return false;
    // The working copy is 0 and the save is 1, so only 0 leads to a write. The working copy itself
    // is kept either way.
    const long best = SaveHelper::getBestSaveIndex({workingCopy, path});
    engine::log("  bestIndex: %ld", best);
    if (best != 0)
        return false;
    bool written = false;
    std::string error;
    // Writes the bytes that were compared above and does not read the working copy again.
    if (!mpDocuments->coordinate([&] { written = mpDocuments->writeAtomically(path, copy, &error); }, &error))
    {
        engine::log("CloudSaveImplementationApple::resolveBackupFileConflict coordinatorError: %s", error.c_str());
        endProcess();
    }
    if (!written)
    {
        engine::log("CloudSaveImplementationApple::resolveBackupFileConflict writeSuccessful: %d (%s)", 0, error.c_str());
        endProcess();
    }
    return true;
}

// --- coordinated access ------------------------------------------------------------------------

void CloudSaveImplementationApple::coordinatedRead(const std::string& path, FileAccess access)
{
    std::string error;
    // The null test comes first, so without a container no coordination is tried and the callback
    // gets its refusal below.
    const bool coordinated = spFileCoordinator != nullptr &&
                             spFileCoordinator->coordinate([&] { access(path, true); }, &error);
    if (coordinated)
        return;
    engine::log("    coordinatorError: %s", spFileCoordinator != nullptr ? error.c_str() : "no container");
    // The empty path with false tells the caller to touch no file. The save manager answers a
    // refused read by refusing to write until a read succeeds.
    access("", false);
}

void CloudSaveImplementationApple::coordinatedWrite(const std::string& path, FileAccess access)
{
    // The coordination is the same as for a read: the callback gets the real path and writes there
    // directly. Writes that must not leave a half-written save go through
    // coordinatedWriteWorkingCopy.
    coordinatedRead(path, std::move(access));
}

void CloudSaveImplementationApple::coordinatedWriteWorkingCopy(const std::string& path, FileAccess access)
{
    const std::string workingCopy = workingCopyPath(path);
    std::string error;
    const bool coordinated = spFileCoordinator != nullptr && spFileCoordinator->coordinate(
                                                                 [&] {
                                                                     // The callback returns nothing, so whether it wrote
                                                                     // is seen by comparing the working copy before and
                                                                     // after. If it was missing before and exists after,
                                                                     // or has a new inode, time or size, it counts as
                                                                     // written.
                                                                     const FileStamp before = FileStamp::of(workingCopy);
                                                                     access(workingCopy, true);
                                                                     const FileStamp after = FileStamp::of(workingCopy);
                                                                     // A write that failed left the old copy, which
                                                                     // must not go over a newer file.
                                                                     if (!after.exists || after == before)
                                                                     {
                                                                         engine::log("   workingcopy not written; the file is kept");
                                                                         return;
                                                                     }
                                                                     std::string bytes;
                                                                     std::string copyError;
                                                                     // The save is replaced with the working copy's bytes
                                                                     // in one step. If this fails it is only logged; the
                                                                     // two files then differ, which hasFileConflicts
                                                                     // reports.
                                                                     if (!readWhole(workingCopy, &bytes) ||
                                                                         !spFileCoordinator->writeAtomically(path, bytes, &copyError))
                                                                         engine::log("   workingcopy copy error");
                                                                 },
                                                                 &error);
    if (coordinated)
        return;
    engine::log("    coordinatorError: %s", spFileCoordinator != nullptr ? error.c_str() : "no container");
    access("", false);
}

// --- moves and deletion ------------------------------------------------------------------------

void CloudSaveImplementationApple::moveFileToCloud(const std::string& localPath, bool force)
{
    engine::log("CloudSaveImplementationApple::moveFileToCloud");
    if (sContainerDocumentsUrl.empty())
    {
        engine::log("  iCloud container not available.");
        return;
    }
    const std::string name = fs::path(localPath).filename().string();
    const std::string destination = sContainerDocumentsUrl + "/" + name;
    // The test for an existing cloud file waits for the download to settle. The callback may run
    // much later from the timer, so it holds its own copies of the paths; the destructor cancels
    // that timer, which keeps the captured object valid.
    syncCloud([this, localPath, name, destination, force] {
        // Without force, a save already in the container wins and the local file stays where it
        // is.
        if (!force && doesFileExist(name))
            return;
        std::string error;
        const bool moved = mpDocuments->setUbiquitous(true, localPath, destination, &error);
        engine::log("  ubiquitous result: %d", moved ? 1 : 0);
        if (!moved)
            engine::log("    error: %s", error.c_str());
    });
}

void CloudSaveImplementationApple::moveFileFromCloud(const std::string& localPath, bool force)
{
    engine::log("CloudSaveImplementationApple::moveFileFromCloud");
    if (sContainerDocumentsUrl.empty())
    {
        engine::log("  iCloud container not available.");
        return;
    }
    // The mirror of moveFileToCloud: without force an existing local file wins. No download is
    // waited for here.
    if (fileExists(localPath) && !force)
        return;
    std::string error;
    const std::string source = sContainerDocumentsUrl + "/" + fs::path(localPath).filename().string();
    // With false the direction turns round: the source is the container's file and the destination
    // is the local path.
    const bool moved = mpDocuments->setUbiquitous(false, source, localPath, &error);
    engine::log("  ubiquitous result: %d", moved ? 1 : 0);
    if (!moved)
        engine::log("    error: %s", error.c_str());
}

void CloudSaveImplementationApple::deleteCloud()
{
    engine::log("CloudSaveImplementationApple::deleteCloud");
    if (sContainerDocumentsUrl.empty())
    {
        engine::log("  iCloud container not available.");
        return;
    }
    std::string listError;
    // Everything listed in the container is removed, not just the save, so working copies and
    // numbered duplicates that the listing shows go too.
    const std::vector<std::string> items = mpDocuments->listContainer(&listError);
    if (!listError.empty())
        engine::log("  getContentsError: %s", listError.c_str());
    for (const std::string& item : items)
    {
        std::string error;
        bool removed = false;
        if (!mpDocuments->coordinate([&] { removed = mpDocuments->removeItem(item, &error); }, &error))
        {
            engine::log("    coordinatorError: %s", error.c_str());
            // One item that cannot be reached does not keep the rest from being deleted. The
            // caller gets no result and checks with doesFileExist whether the save is gone.
            continue;
        }
        engine::log("  deleteResult: %d, path: %s", removed ? 1 : 0, item.c_str());
        if (!removed)
            engine::log("    deleteError: %s", error.c_str());
    }
}

// --- debugging ---------------------------------------------------------------------------------

std::string CloudSaveImplementationApple::resourceDescription(bool* ok)
{
    std::map<std::string, std::string> values;
    std::string error;
    *ok = mpDocuments->resourceValues(sContainerDocumentsUrl, &values, &error);
    // The returned text has two meanings: the error message when ok is false, otherwise the values
    // in key order, one to a line between braces.
    if (!*ok)
        return error;
    std::string text = "{";
    for (const auto& value : values)
        text += "\n    " + value.first + " = " + value.second + ";";
    return text + "\n}";
}

void CloudSaveImplementationApple::printDebugInfo()
{
    engine::log("CloudSaveImplementationApple::printDebugInfo");
    if (sContainerDocumentsUrl.empty())
    {
        engine::log("  iCloud container not available.");
        return;
    }
    bool ok = false;
    const std::string description = resourceDescription(&ok);
    if (ok)
        engine::log("  resourceDict = %s", description.c_str());
    else
        engine::log("  resourceValuesForKeysERROR = %s", description.c_str());
}

std::string CloudSaveImplementationApple::getDebugInfoString()
{
    engine::log("CloudSaveImplementationApple::getDebugInfoString");
    if (sContainerDocumentsUrl.empty())
    {
        engine::log("  iCloud container not available.");
        return "ERROR";
    }
    bool ok = false;
    const std::string description = resourceDescription(&ok);
    // The error text is dropped here and a fixed word returned, the same one the save manager
    // answers when it has no cloud storage; printDebugInfo logs the text itself.
    return ok ? description : "ERROR";
}
