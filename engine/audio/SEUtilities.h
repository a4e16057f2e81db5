#pragma once

#include <string>

namespace engine {

class SEUtilities
{
public:
    // An absolute path unchanged; otherwise the file inside the bundle when it exists there,
    // else the input unchanged.
    static std::string fullPathFromRelativePath(const std::string& path);
};

} // namespace engine
