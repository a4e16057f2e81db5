/*
 * Turns resource names into full paths and reads whole files, or single zip members, into
 * malloc-ed buffers. A relative name is mapped through the lookup dictionary and then tried under
 * each search path with each resolution directory; the first existing file wins, and its path is
 * cached under the name as given. init supplies the entries the search starts from, and replacing
 * either list or the dictionary drops the cached paths that were worked out from them.
 */
#include "data/FileUtils.h"

#include <unzip.h>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {

FileUtils* FileUtils::s_sharedFileUtils = nullptr;
bool FileUtils::s_popupNotify = true;

namespace {

// Minizip's name buffer for a member's information.
constexpr std::size_t kZipNameBufferSize = 260;

struct FileCloser
{
    // unique_ptr calls its deleter only for a non-null pointer, so fclose never receives null
    // here.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The length of an open regular file; -1 for anything else (directories open fine on Linux
// but have no meaningful length).
std::int64_t regularFileLength(std::FILE* file)
{
    struct stat info;
    // Asks the open handle rather than the path, so the length belongs to the file that will be
    // read even if the path is replaced meanwhile.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

bool endsWithSlash(const std::string& text)
{
    return !text.empty() && text.back() == '/';
}

} // namespace

void FileUtils::destroyInstance()
{
    delete s_sharedFileUtils;
    // Deleting null does nothing, so with this reset a repeated call has no effect.
    s_sharedFileUtils = nullptr;
}

FileUtils::FileUtils()
{
    _filenameLookupDict.max_load_factor(1.0f);
    _fullPathCache.max_load_factor(1.0f);
}

FileUtils::~FileUtils() = default;

bool FileUtils::init()
{
    // The search loops over both lists, so each needs an entry. The empty resolution directory
    // means the file lies directly in its own folder. The root path is copied here, so changing it
    // later does not alter this entry.
    _searchPathArray.push_back(_defaultResRootPath);
    _searchResolutionsOrderArray.emplace_back();
    return true;
}

// Cached paths are returned without another look at the disk, so call this after files have been
// moved or removed. Names that were not found are not cached and need no purge.
void FileUtils::purgeFullPathCache()
{
    _fullPathCache.clear();
}

bool FileUtils::createDirectory(const std::string&)
{
    return false;
}

bool FileUtils::removeDirectory(const std::string&)
{
    return false;
}

// Reads the whole file. A missing, unreadable or empty file, or a directory, gives empty data, so
// callers cannot tell these cases apart by the result.
Data FileUtils::getData(const std::string& filename, bool isText)
{
    if (filename.empty())
        return Data(Data::Null);

    const std::string path = fullPathForFilename(filename);
    FilePtr file(std::fopen(path.c_str(), isText ? "rt" : "rb"));
    if (!file)
        return {};
    const std::int64_t length = regularFileLength(file.get());
    // The bound excludes SIZE_MAX itself because text mode adds one byte to the length below.
    if (length < 0 || static_cast<std::uint64_t>(length) >= SIZE_MAX)
        return {};

    const std::size_t capacity = static_cast<std::size_t>(length) + (isText ? 1 : 0);
    // malloc(0) may return null, which would look like exhausted memory, so an empty file still
    // asks for one byte.
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity == 0 ? 1 : capacity));
    if (buffer == nullptr)
        return {};
    const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(length), file.get());
    if (read == 0)
    {
        std::free(buffer);
        return {};
    }
    // The terminator sits after the bytes read and is not counted in the size: a 5-byte text uses
    // 6 bytes and reports 5.
    if (isText)
        buffer[read] = 0;

    Data data;
    // Ownership passes to data without a copy, so the buffer must not be freed here.
    data.fastSet(buffer, static_cast<std::int64_t>(read));
    return data;
}

// The string ends at the first zero byte, so binary contents are cut short; getDataFromFile keeps
// them whole.
std::string FileUtils::getStringFromFile(const std::string& filename)
{
    const Data data = getData(filename, true);
    if (data.isNull())
        return {};
    // The zero byte after the text bounds strlen even without one inside.
    return std::string(reinterpret_cast<const char*>(data.getBytes()));
}

Data FileUtils::getDataFromFile(const std::string& filename)
{
    return getData(filename, false);
}

// The raw counterpart of getData: the caller picks the fopen mode and must free the result. No
// terminator is added, and size stays 0 whenever null is returned.
unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, std::int64_t* size)
{
    *size = 0;
    const std::string path = fullPathForFilename(filename);
    FilePtr file(std::fopen(path.c_str(), mode));
    if (!file)
        return nullptr;
    const std::int64_t length = regularFileLength(file.get());
    // Rejects empty files together with the -1 for directories and other non-regular files.
    if (length <= 0 || static_cast<std::uint64_t>(length) > SIZE_MAX)
        return nullptr;

    auto* buffer = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(length)));
    if (buffer == nullptr)
        return nullptr;
    const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(length), file.get());
    if (read == 0)
    {
        std::free(buffer);
        return nullptr;
    }
    *size = static_cast<std::int64_t>(read);
    return buffer;
}

// Extracts one member into a buffer that the caller frees. Neither name goes through the search
// paths or the lookup dictionary: the archive path is opened as given, and the member name must
// match exactly, including case.
unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                             std::int64_t* size)
{
    *size = 0;
    if (zipFilePath.empty())
        return nullptr;

    unzFile archive = unzOpen(zipFilePath.c_str());
    if (archive == nullptr)
        return nullptr;

    unsigned char* buffer = nullptr;
    char name[kZipNameBufferSize];
    unz_file_info info;
    const int caseSensitive = 1;
    // The order matters: the member must be located before its information can be read or its data
    // opened. The size limit is INT_MAX because unzReadCurrentFile reports the byte count as an
    // int.
    if (unzLocateFile(archive, filename.c_str(), caseSensitive) == UNZ_OK &&
        unzGetCurrentFileInfo(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size > 0 && info.uncompressed_size <= INT_MAX && unzOpenCurrentFile(archive) == UNZ_OK)
    {
        buffer = static_cast<unsigned char*>(std::malloc(info.uncompressed_size));
        // A failed allocation counts as a failed read, so the member is still closed and the
        // cleanup below handles both.
        const int read = buffer != nullptr
                             ? unzReadCurrentFile(archive, buffer, static_cast<unsigned>(info.uncompressed_size))
                             : -1;
        // Closing checks the CRC; a short or corrupt member is a failure, not a partial buffer.
        const int closed = unzCloseCurrentFile(archive);
        if (read < 0 || static_cast<uLong>(read) != info.uncompressed_size || closed != UNZ_OK)
        {
            std::free(buffer);
            buffer = nullptr;
        }
        else
            *size = static_cast<std::int64_t>(info.uncompressed_size);
    }
    unzClose(archive);
    return buffer;
}

// Tries the search paths in order and, within each, the resolution directories in order. A plain
// file in the first search path therefore wins over one in a preferred resolution directory of the
// second. Returns an empty string when nothing exists.
std::string FileUtils::searchAndCache(const std::string& filename)
{
    const std::string searchName = lookupFilename(filename);
    for (const std::string& searchPath : _searchPathArray)
    {
        for (const std::string& resolution : _searchResolutionsOrderArray)
        {
            std::string fullPath = getPathForFilename(searchName, resolution, searchPath);
            if (!fullPath.empty())
            {
                // The key is the requested name, not the mapped one, because callers check the
                // cache before the dictionary is consulted.
                _fullPathCache.emplace(filename, fullPath);
                return fullPath;
            }
        }
    }
    return {};
}

// Absolute names come back unchecked, and a relative name that is not found comes back unchanged.
// A non-empty result therefore does not prove that the file exists; use isFileExist for that.
std::string FileUtils::fullPathForFilename(const std::string& filename)
{
    if (filename.empty())
        return {};
    if (isAbsolutePath(filename))
        return filename;

    const auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end())
        return cached->second;

    std::string fullPath = searchAndCache(filename);
    return fullPath.empty() ? filename : fullPath;
}

// Replaces the lookup dictionary from a file that holds a "metadata" map with version 1 and a
// "filenames" map. Anything else returns quietly and keeps the current dictionary and cache.
void FileUtils::loadFilenameLookupFile(const std::string& filename)
{
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty())
        return;
    const VariantMap dict = getVariantMapFromFile(fullPath);
    if (dict.empty())
        return;

    const auto metadata = dict.find("metadata");
    const auto filenames = dict.find("filenames");
    if (metadata == dict.end() || metadata->second.getType() != Variant::Type::MAP ||
        filenames == dict.end() || filenames->second.getType() != Variant::Type::MAP)
        return;
    const VariantMap& meta = metadata->second.asVariantMap();
    const auto version = meta.find("version");
    if (version == meta.end() || version->second.asInt() != 1)
        return;
    setFilenameLookupDictionary(filenames->second.asVariantMap());
}

void FileUtils::setFilenameLookupDictionary(const VariantMap& filenameLookupDict)
{
    // Cached paths were found through the old mapping and could now point to the wrong file.
    _fullPathCache.clear();
    _filenameLookupDict = filenameLookupDict;
}

// Places the mapped name in the folder of relativeFile without checking that it exists: "a.png"
// relative to "ui/menu.plist" gives "ui/a.png". Without a slash in relativeFile the result has no
// folder.
std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile)
{
    const std::size_t slash = relativeFile.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1);
    return directory + lookupFilename(filename);
}

void FileUtils::setResolutionDirectories(const std::vector<std::string>& directories)
{
    _fullPathCache.clear();
    _searchResolutionsOrderArray.clear();
    bool hasEmptyEntry = false;
    // Iterates by value because the slash is added to the copy, leaving the caller's list as it
    // was.
    for (std::string directory : directories)
    {
        if (directory.empty())
            hasEmptyEntry = true;
        else if (!endsWithSlash(directory))
            directory += '/';
        _searchResolutionsOrderArray.push_back(directory);
    }
    // The empty entry is the fallback to the plain folder: {"hd"} becomes {"hd/", ""}. A caller
    // that lists an empty entry decides its position instead.
    if (!hasEmptyEntry)
        _searchResolutionsOrderArray.emplace_back();
}

// The entry goes last, so within a search path it is tried after the existing ones, including the
// empty fallback.
void FileUtils::addResolutionDirectory(const std::string& directory)
{
    std::string entry = directory;
    if (!entry.empty() && !endsWithSlash(entry))
        entry += '/';
    _searchResolutionsOrderArray.push_back(entry);
}

const std::vector<std::string>& FileUtils::getResolutionDirectories() const
{
    return _searchResolutionsOrderArray;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    _fullPathCache.clear();
    _searchPathArray.clear();
    bool hasDefaultRoot = false;
    for (const std::string& given : searchPaths)
    {
        // Relative paths are taken from the default root: with the root "assets/", "ui" becomes
        // "assets/ui/".
        std::string path = isAbsolutePath(given) ? given : _defaultResRootPath + given;
        if (!path.empty() && !endsWithSlash(path))
            path += '/';
        if (path == _defaultResRootPath)
            hasDefaultRoot = true;
        _searchPathArray.push_back(path);
    }
    // Adding the root last keeps the bundled location searchable, behind the paths the caller
    // asked for.
    if (!hasDefaultRoot)
        _searchPathArray.push_back(_defaultResRootPath);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const
{
    return _searchPathArray;
}

// An absolute name is checked on disk. A relative one counts as existing once it is cached;
// otherwise a search runs, and a hit is cached for the next fullPathForFilename.
bool FileUtils::isFileExist(const std::string& filename)
{
    if (isAbsolutePath(filename))
        return isFileExistInternal(filename);
    if (_fullPathCache.count(filename) != 0)
        return true;
    return !searchAndCache(filename).empty();
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

// The flag is static, so setting it through one instance changes it for the whole class.
void FileUtils::setPopupNotify(bool notify)
{
    s_popupNotify = notify;
}

bool FileUtils::isPopupNotify() const
{
    return s_popupNotify;
}

// Reads nothing here and gives an empty map, which loadFilenameLookupFile takes as nothing to
// load.
VariantMap FileUtils::getVariantMapFromFile(const std::string&)
{
    return {};
}

bool FileUtils::writeToFile(const VariantMap&, const std::string&)
{
    return false;
}

VariantVector FileUtils::getVariantVectorFromFile(const std::string&)
{
    return {};
}

// A name without an entry maps to itself. The result is mapped once, not looked up again.
std::string FileUtils::lookupFilename(const std::string& filename)
{
    const auto entry = _filenameLookupDict.find(filename);
    return entry == _filenameLookupDict.end() ? filename : entry->second.asString();
}

// The resolution directory goes between the name's own folder and the file: "ui/button.png" with
// "hd/" under "assets/" is tried as "assets/ui/hd/button.png".
std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                          const std::string& searchPath)
{
    const std::size_t slash = filename.rfind('/');
    const std::string directoryPart = slash == std::string::npos ? std::string() : filename.substr(0, slash + 1);
    const std::string filePart = slash == std::string::npos ? filename : filename.substr(slash + 1);
    return getFullPathForDirectoryAndFilename(searchPath + directoryPart + resolutionDirectory, filePart);
}

// An empty result means that no such file exists, which tells searchAndCache to try the next
// combination.
std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory, const std::string& filename)
{
    std::string path = directory;
    // An empty directory gets no slash, since that would turn a relative name into an absolute
    // one.
    if (!path.empty() && !endsWithSlash(path))
        path += '/';
    path += filename;
    return isFileExistInternal(path) ? path : std::string();
}

} // namespace engine
