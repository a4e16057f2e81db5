/*
 * Resolves relative file paths against the application bundle.
 */
#include "audio/SEUtilities.h"

#include "platform/FileUtilsApple.h"

#include <sys/stat.h>

namespace engine {

std::string SEUtilities::fullPathFromRelativePath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    // Joined without a separator, so the bundle path must end in a slash.
    const std::string inBundle = FileUtilsApple::getInstance()->getBundlePath() + path;
    struct stat info;
    if (stat(inBundle.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return inBundle;
    return path;
}

} // namespace engine
