#pragma once

#include <string>
#include <vector>

// One list of the game's singletons coming up and going down, in the order it happened, so
// that the order of the start-up and tear-down stages can be read back. Each line is logged
// too. Main thread only.
class LifecycleLog
{
public:
    static void Record(const std::string& line);
    static const std::vector<std::string>& Lines();
    static void Clear();
};
