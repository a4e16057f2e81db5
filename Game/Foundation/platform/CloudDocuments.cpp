/*
 * Presents a local directory as a cloud container, with account, download and conflict state held
 * in memory beside the files. The identity token is first read from the account file; while it is
 * empty, or the container is set unreachable, lookUpContainer answers an empty path. Replacing a
 * document goes through writeAtomically, which replaceItemWithVersion and the copying path of
 * setUbiquitous share. _lock guards the token, its observers and reachability, while coordinate
 * runs a caller's access under the separate _accessLock.
 */
#include "Foundation/platform/CloudDocuments.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;

namespace {

const char* const kAccountFile = ".account";
const char* const kVersionsFolder = ".versions";

// An empty file counts as read: inserting no characters fails only the output stream, and in.bad()
// stays false.
bool readWhole(const std::string& path, std::string* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    *bytes = out.str();
    return !in.bad();
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // Two spaces, ab and a newline give first 2 and last 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void setError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

bool isDirectory(const std::string& path)
{
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

std::string withoutTrailingSlash(std::string path)
{
    // A lone slash is kept as the root. Later code joins and compares paths with exactly one slash
    // after _container, so a trailing one left here would break the prefix tests.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

CloudDocuments::CloudDocuments(std::string containerDirectory) : _container(withoutTrailingSlash(std::move(containerDirectory)))
{
    std::string token;
    // Without a readable account file the token stays empty, which lookUpContainer treats as no
    // account.
    if (readWhole(_container + "/" + kAccountFile, &token))
        _identityToken = trimmed(token);
}

std::string CloudDocuments::identityToken() const
{
    std::lock_guard<std::mutex> lock(_lock);
    return _identityToken;
}

void CloudDocuments::setIdentityToken(const std::string& token)
{
    // Observers are copied under the lock and called after its release: _lock is not recursive, so
    // an observer that calls identityToken or removes itself would otherwise block on it. A copied
    // observer can still be called once after its removal, so what it captures must outlive that.
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard<std::mutex> lock(_lock);
        _identityToken = token;
        for (const auto& observer : _identityObservers)
            observers.push_back(observer.second);
    }
    for (const auto& observer : observers)
        observer();
}

int CloudDocuments::addIdentityObserver(std::function<void()> observer)
{
    std::lock_guard<std::mutex> lock(_lock);
    const int id = _nextObserver++;
    _identityObservers[id] = std::move(observer);
    return id;
}

void CloudDocuments::removeIdentityObserver(int observer)
{
    std::lock_guard<std::mutex> lock(_lock);
    _identityObservers.erase(observer);
}

void CloudDocuments::setReachable(bool reachable)
{
    std::lock_guard<std::mutex> lock(_lock);
    _reachable = reachable;
}

std::string CloudDocuments::lookUpContainer() const
{
    {
        std::lock_guard<std::mutex> lock(_lock);
        if (_identityToken.empty() || !_reachable)
            return {};
    }
    // The disk is checked after the lock is released, so slow file access does not hold up other
    // methods that need _lock.
    return isDirectory(_container) ? _container : std::string();
}

// Only names not yet downloaded are recorded, so a name that was never set counts as downloaded.
void CloudDocuments::setDownloaded(const std::string& name, bool downloaded)
{
    if (downloaded)
        _notDownloaded.erase(name);
    else
        _notDownloaded.insert(name);
}

std::string CloudDocuments::downloadingStatus(const std::string& name) const
{
    std::error_code ignored;
    if (!fs::is_regular_file(_container + "/" + name, ignored))
        return {};
    return _notDownloaded.count(name) != 0 ? kNotDownloadedStatus : kDownloadedStatus;
}

bool CloudDocuments::startDownloading(const std::string& name, std::string* error)
{
    std::error_code ignored;
    if (!fs::is_regular_file(_container + "/" + name, ignored))
    {
        setError(error, "The file \"" + name + "\" couldn't be opened because there is no such file.");
        return false;
    }
    // Only the request is counted; the status changes when setDownloaded is called.
    ++_downloadRequests;
    return true;
}

CloudDocuments::Version CloudDocuments::addConflictVersion(const std::string& name, const std::string& bytes,
                                                           std::int64_t modificationDate)
{
    Version version;
    version.id = _nextVersion++;
    version.name = name;
    version.modificationDate = modificationDate;
    const std::string folder = _container + "/" + kVersionsFolder;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    // The id keeps several versions of one name apart: id 3 of save.dat is stored as
    // .versions/save.dat.3. The leading dot of the folder keeps it out of listContainer.
    version.path = folder + "/" + name + "." + std::to_string(version.id);
    std::ofstream(version.path, std::ios::binary) << bytes;
    _versions.push_back(version);
    return version;
}

std::vector<CloudDocuments::Version> CloudDocuments::unresolvedConflictVersions(const std::string& name) const
{
    std::vector<Version> found;
    for (const Version& version : _versions)
        if (version.name == name)
            found.push_back(version);
    return found;
}

bool CloudDocuments::hasUnresolvedConflicts(const std::string& name) const
{
    return std::any_of(_versions.begin(), _versions.end(), [&name](const Version& v) { return v.name == name; });
}

// The version stays listed and its file stays on disk, so the conflict lasts until markResolved or
// removeVersion is called.
bool CloudDocuments::replaceItemWithVersion(const Version& version, const std::string& targetPath, std::string* error)
{
    std::string bytes;
    if (!readWhole(version.path, &bytes))
    {
        setError(error, "The version of \"" + version.name + "\" cannot be read.");
        return false;
    }
    return writeAtomically(targetPath, bytes, error);
}

// Drops the version from the list by its id; the file is left for removeVersion.
void CloudDocuments::markResolved(const Version& version)
{
    _versions.erase(std::remove_if(_versions.begin(), _versions.end(), [&](const Version& v) { return v.id == version.id; }),
                    _versions.end());
}

// The version leaves the list first, so it no longer counts as a conflict even when deleting its
// file fails. A missing file makes fs::remove answer false with no error code, hence the second
// text.
bool CloudDocuments::removeVersion(const Version& version, std::string* error)
{
    markResolved(version);
    std::error_code code;
    if (!fs::remove(version.path, code))
    {
        setError(error, code ? code.message() : "no such version");
        return false;
    }
    return true;
}

bool CloudDocuments::removeOtherVersions(const std::string&, std::string*)
{
    return true;
}

void CloudDocuments::addPresenter(const void* presenter)
{
    _presenters.insert(presenter);
}

void CloudDocuments::removePresenter(const void* presenter)
{
    const auto found = _presenters.find(presenter);
    if (found != _presenters.end())
        _presenters.erase(found);
}

std::size_t CloudDocuments::presenterCount() const
{
    return _presenters.size();
}

bool CloudDocuments::coordinate(const std::function<void()>& access, std::string* error)
{
    // The mutex is recursive, so an access may call coordinate again on its own thread while other
    // threads wait. _duringAccess runs inside the lock, just before the access.
    std::lock_guard<std::recursive_mutex> lock(_accessLock);
    if (_coordinationFails)
    {
        setError(error, "The operation couldn't be completed. (file coordination failed)");
        return false;
    }
    if (_duringAccess)
        _duringAccess();
    access();
    return true;
}

void CloudDocuments::setCoordinationFails(bool fails)
{
    _coordinationFails = fails;
}

void CloudDocuments::setDuringAccess(std::function<void()> duringAccess)
{
    _duringAccess = std::move(duringAccess);
}

// The bytes go to a sibling file, for /c/save.dat to /c/.save.dat.writing, and a rename then puts
// it in place. The sibling shares the target's directory so that the rename stays on one file
// system. When a step fails, the temporary is removed and the old target keeps its contents.
bool CloudDocuments::writeAtomically(const std::string& path, const std::string& bytes, std::string* error)
{
    if (_full)
    {
        setError(error, std::strerror(ENOSPC));
        return false;
    }
    // Hidden, so that a listing never shows half a file.
    const fs::path target(path);
    const std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".writing")).string();
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // A failed open is caught here too, as the write then does nothing and the stream stays in
        // its failed state.
        if (!out)
        {
            // Saved first, because close and remove may change errno.
            const int code = errno;
            out.close();
            std::remove(temporary.c_str());
            setError(error, std::strerror(code != 0 ? code : EIO));
            return false;
        }
    }
    std::error_code code;
    fs::rename(temporary, path, code);
    if (code)
    {
        std::remove(temporary.c_str());
        setError(error, code.message());
        return false;
    }
    return true;
}

void CloudDocuments::setFull(bool full)
{
    _full = full;
}

bool CloudDocuments::setUbiquitous(bool, const std::string& from, const std::string& to, std::string* error)
{
    std::error_code code;
    fs::rename(from, to, code);
    if (!code)
        return true;
    // A rename cannot cross file systems, so only that error leads on to the copy; any other is
    // final.
    if (code != std::errc::cross_device_link)
    {
        setError(error, code.message());
        return false;
    }
    // Another file system: the copy is whole at the destination before the source goes.
    std::string bytes;
    if (!readWhole(from, &bytes))
    {
        setError(error, "the file cannot be read");
        return false;
    }
    if (!writeAtomically(to, bytes, error))
        return false;
    fs::remove(from, code);
    return true;
}

std::vector<std::string> CloudDocuments::listContainer(std::string* error) const
{
    std::vector<std::string> items;
    std::error_code code;
    // The code is tested before the iterator, so an error in opening or stepping ends the loop,
    // and the check after it discards the partial list.
    for (fs::directory_iterator it(_container, code), end; !code && it != end; it.increment(code))
    {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.')
            items.push_back(it->path().string());
    }
    if (code)
    {
        setError(error, code.message());
        return {};
    }
    // Directory order is unspecified, so sorting gives callers a stable order.
    std::sort(items.begin(), items.end());
    return items;
}

// Removes a directory with all its contents. A path that does not exist is no error, so the answer
// is true.
bool CloudDocuments::removeItem(const std::string& path, std::string* error)
{
    std::error_code code;
    fs::remove_all(path, code);
    if (code)
    {
        setError(error, code.message());
        return false;
    }
    return true;
}

// With /c as the container, /c/a/b.dat gives a/b.dat. A path outside it gives only its last part,
// so /x/b.dat becomes b.dat.
std::string CloudDocuments::nameInContainer(const std::string& path) const
{
    const std::string prefix = _container + "/";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : fs::path(path).filename().string();
}

bool CloudDocuments::resourceValues(const std::string& path, std::map<std::string, std::string>* values,
                                    std::string* error) const
{
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    if (code || !fs::exists(status))
    {
        setError(error, "The file couldn't be opened because there is no such file.");
        return false;
    }
    const std::string name = nameInContainer(path);
    // The slash is part of the comparison, so with /c as the container /c2/x is not taken for an
    // inner path.
    const bool inside = path == _container || path.compare(0, _container.size() + 1, _container + "/") == 0;
    const bool downloaded = _notDownloaded.count(name) == 0;
    (*values)["NSURLIsUbiquitousItemKey"] = inside ? "1" : "0";
    (*values)["NSURLUbiquitousItemHasUnresolvedConflictsKey"] = hasUnresolvedConflicts(name) ? "1" : "0";
    (*values)["NSURLUbiquitousItemIsDownloadedKey"] = downloaded ? "1" : "0";
    (*values)["NSURLUbiquitousItemIsDownloadingKey"] = "0";
    (*values)["NSURLUbiquitousItemIsUploadedKey"] = "1";
    (*values)["NSURLUbiquitousItemIsUploadingKey"] = "0";
    (*values)["NSURLUbiquitousItemPercentDownloadedKey"] = downloaded ? "100" : "0";
    (*values)["NSURLUbiquitousItemPercentUploadedKey"] = "100";
    (*values)["NSURLUbiquitousItemDownloadingStatusKey"] = downloaded ? kDownloadedStatus : kNotDownloadedStatus;
    (*values)["NSURLUbiquitousItemDownloadingErrorKey"] = "";
    (*values)["NSURLUbiquitousItemUploadingErrorKey"] = "";
    (*values)["NSURLUbiquitousItemDownloadRequestedKey"] = _downloadRequests > 0 ? "1" : "0";
    (*values)["NSURLUbiquitousItemContainerDisplayNameKey"] = fs::path(_container).filename().string();
    return true;
}
