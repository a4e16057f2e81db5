#pragma once

#include "data/Data.h"
#include "data/Variant.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// The engine's one door to resource files: resolves short resource names through search paths
// and resolution directories into full paths (cached), reads whole files and zip members, and
// reads and writes property lists. The platform subclass answers existence, the bundle, the
// writable path, directories and property lists, and creates the instance in getInstance().
// Failures show as empty results; nothing here logs. Main thread only, except reads of full
// paths, which never touch the cache.
class FileUtils
{
public:
    // The first call builds the platform's instance; the same one comes back until
    // destroyInstance().
    static FileUtils* getInstance();
    static void destroyInstance();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;
    virtual ~FileUtils();

    virtual void purgeFullPathCache();
    // False when anything exists at the path already.
    virtual bool createDirectory(const std::string& path);
    // Removes a file or a directory with its contents; false when nothing is there.
    virtual bool removeDirectory(const std::string& path);

    // The text up to the first zero byte; empty when the file cannot be read.
    virtual std::string getStringFromFile(const std::string& filename);
    virtual Data getDataFromFile(const std::string& filename);
    // A malloc-ed buffer the caller frees, its length in *size; null and 0 on failure.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, std::int64_t* size);
    // A member of the zip archive at `zipFilePath` (not resolved), named case-sensitively;
    // a malloc-ed buffer the caller frees, or null with *size 0.
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                              std::int64_t* size);

    // The full path of a resource name; the name itself when it is found nowhere.
    virtual std::string fullPathForFilename(const std::string& filename);
    // Takes the "filenames" map of a lookup file whose "metadata" "version" is 1.
    virtual void loadFilenameLookupFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const VariantMap& filenameLookupDict);
    // The directory of `relativeFile` followed by the looked-up name; no search, no check.
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile);
    virtual void setResolutionDirectories(const std::vector<std::string>& directories);
    // Does not empty the cache: names resolved earlier keep their paths.
    virtual void addResolutionDirectory(const std::string& directory);
    virtual const std::vector<std::string>& getResolutionDirectories() const;
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual const std::vector<std::string>& getSearchPaths() const;
    // A copy, so a caller may walk it while look-ups add entries.
    std::unordered_map<std::string, std::string> getFullPathCache() const { return _fullPathCache; }

    // The documents directory, ending in exactly one "/".
    virtual std::string getWritablePath() const = 0;
    virtual bool isFileExist(const std::string& filename);
    virtual bool isAbsolutePath(const std::string& path) const;

    // Only stored: the particle reader silences texture-load notices with it.
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

    // A missing or unreadable property list gives an empty map or list.
    virtual VariantMap getVariantMapFromFile(const std::string& filename);
    // True only when the property list was written.
    virtual bool writeToFile(const VariantMap& dict, const std::string& fullPath);
    virtual VariantVector getVariantVectorFromFile(const std::string& filename);

protected:
    FileUtils();

    virtual bool init();
    virtual std::string lookupFilename(const std::string& filename);
    virtual bool isFileExistInternal(const std::string& path) const = 0;
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename);

    static FileUtils* s_sharedFileUtils;
    static bool s_popupNotify;

    VariantMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrderArray;
    std::vector<std::string> _searchPathArray;
    std::string _defaultResRootPath;
    std::unordered_map<std::string, std::string> _fullPathCache;

private:
    // Steps shared by fullPathForFilename and isFileExist: search, then cache a hit.
    std::string searchAndCache(const std::string& filename);
    Data getData(const std::string& filename, bool isText);
};

} // namespace engine
