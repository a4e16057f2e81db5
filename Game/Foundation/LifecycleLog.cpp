/*
 * Appends each line to one process-wide list and to the engine log; the list grows until Clear
 * empties it.
 */
#include "Foundation/LifecycleLog.h"

#include "base/Log.h"

namespace {

std::vector<std::string>& lines()
{
    static std::vector<std::string> recorded;
    return recorded;
}

} // namespace

void LifecycleLog::Record(const std::string& line)
{
    lines().push_back(line);
    // The line goes in as an argument, so a '%' in it is printed as it stands.
    engine::log("%s", line.c_str());
}

const std::vector<std::string>& LifecycleLog::Lines()
{
    return lines();
}

void LifecycleLog::Clear()
{
    lines().clear();
}
