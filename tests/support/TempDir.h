#pragma once

#include <string>

namespace testsupport {

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    // The directory's path, without a trailing "/".
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }
    // Writes `contents` to `name` (relative to the directory) and returns its full path.
    std::string write(const std::string& name, const std::string& contents) const;

private:
    std::string _path;
};

// Makes this process the one that removes, through removeTempDirsLeftBehind, the folders that it
// and the children it starts leave; a child that is started again keeps its first process.
void becomeTempDirOwner();
void removeTempDirsLeftBehind();

// The whole contents of a file, or the empty string.
std::string readFile(const std::string& path);

} // namespace testsupport
