/*
 * Works out which folder holds the content pack by testing candidate folders in order.
 * `candidates` builds the list from its arguments without touching the disk, `find` then checks
 * the disk and stops at the first match, and `notFoundMessage` names the folders of a list that
 * gave none. `executableDirectory` yields one of the inputs to `candidates`. No state is kept
 * between calls.
 */
#include "ContentLocator.h"

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

std::vector<std::string> ContentLocator::candidates(const std::string& given, const std::string& executableDirectory,
                                                    const std::string& compiledIn)
{
    // A folder the user names is the one they mean: falling back past it would hide the mistake.
    if (!given.empty())
        return {given};
    std::vector<std::string> list;
    auto add = [&list](const std::string& folder) {
        for (const std::string& known : list)
            if (known == folder)
                return;
        list.push_back(folder);
    };
    if (!executableDirectory.empty())
    {
        add(executableDirectory + "/Resources");
        // For an executable in /opt/game/build the list gets /opt/game/build/Resources, then
        // /opt/game/Resources.
        const std::size_t slash = executableDirectory.find_last_of('/');
        if (slash != std::string::npos)
            add(executableDirectory.substr(0, slash) + "/Resources");
    }
    if (!compiledIn.empty())
        add(compiledIn);
    return list;
}

std::string ContentLocator::find(const std::vector<std::string>& candidates)
{
    for (const std::string& folder : candidates)
    {
        struct stat info;
        // The marker must be a regular file; stat follows links, so a link to one counts too.
        if (stat((folder + "/" + kMarker).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return folder;
    }
    return std::string();
}

std::string ContentLocator::notFoundMessage(const std::vector<std::string>& candidates)
{
    std::string message = "korvalle2: no content found (looked in ";
    for (std::size_t i = 0; i < candidates.size(); ++i)
        message += (i > 0 ? ", " : "") + candidates[i];
    return message + ")";
}

std::string ContentLocator::executableDirectory()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the path is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    const std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}
