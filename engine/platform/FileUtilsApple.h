#pragma once

#include "data/FileUtils.h"

#include <string>

namespace engine {

// The platform's file utilities. The bundle is a resources directory (by default "Resources/"
// under the working directory) and the documents directory is $XDG_DATA_HOME/korvalle2/;
// KV2_DATA_DIR or setWritablePath() override the latter. Property lists are read in XML or
// binary form and written as XML.
class FileUtilsApple : public FileUtils
{
public:
    // The shared instance as the platform class, for the settings below.
    static FileUtilsApple* getInstance();

    ~FileUtilsApple() override;

    // Where bundle resources live; a relative directory is taken from the working directory,
    // the empty text restores the default. Empties the full-path cache.
    void setBundlePath(const std::string& directory);
    // The bundle directory as a full path ending in "/".
    const std::string& getBundlePath() const;
    // The documents directory; the empty text restores the default.
    void setWritablePath(const std::string& directory);

    // Created on first use when missing, as the game expects the directory to be there.
    std::string getWritablePath() const override;
    bool createDirectory(const std::string& path) override;
    bool removeDirectory(const std::string& path) override;

    VariantMap getVariantMapFromFile(const std::string& filename) override;
    VariantVector getVariantVectorFromFile(const std::string& filename) override;
    // Writes through a temporary file and a rename, so a failed write leaves the old file.
    bool writeToFile(const VariantMap& dict, const std::string& fullPath) override;

protected:
    bool isFileExistInternal(const std::string& path) const override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) override;

private:
    friend class FileUtils;
    FileUtilsApple();

    // The path of `filename` inside the bundle's `directory`, or the empty text.
    std::string bundleResourcePath(const std::string& directory, const std::string& filename) const;

    std::string _bundlePath;
    std::string _writablePath;
};

} // namespace engine
