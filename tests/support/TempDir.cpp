/*
 * Gives tests temporary folders that are removed even when a process ends without running
 * destructors. The first process records its pid in an environment variable, which its children
 * inherit, and the pid goes into each folder's name. Destructors remove folders in the normal
 * case; the final sweep finds the rest by that name.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr const char* kOwnerVariable = "KV2_TEST_OWNER_PID";

// Folders are named after the test program's first process, which a death test's child (forked
// or run again) and a fixture's forked children inherit: they end without unwinding, and the
// first process removes what they leave.
std::string ownerPrefix()
{
    const char* owner = std::getenv(kOwnerVariable);
    return "kv2test-" + std::string(owner != nullptr && *owner != '\0' ? owner : std::to_string(getpid())) + "-";
}

} // namespace

void becomeTempDirOwner()
{
    // The final 0 means do not overwrite, so a program run again by its parent keeps the inherited
    // pid.
    setenv(kOwnerVariable, std::to_string(getpid()).c_str(), 0);
}

void removeTempDirsLeftBehind()
{
    const char* owner = std::getenv(kOwnerVariable);
    // A forked child sees the variable but has another pid, so it returns here and leaves folders
    // still in use alone.
    if (owner == nullptr || std::to_string(getpid()) != owner)
        return;
    const std::string prefix = ownerPrefix();
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::temp_directory_path(error), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error))
    {
        const std::filesystem::path& path = entries->path();
        // The prefix ends in "-", so owner 12 does not match the folders of owner 123.
        if (path.filename().string().rfind(prefix, 0) == 0 && entries->is_directory(error))
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
}

TempDir::TempDir()
{
    // mkdtemp writes the chosen name over the six X characters, so the pattern must be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / (ownerPrefix() + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& contents) const
{
    std::string full = file(name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary);
    out << contents;
    return full;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace testsupport
