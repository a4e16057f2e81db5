#pragma once

#include <string>

namespace marrowick {
namespace korvalle {
namespace ads {

// Rewarded videos by placement tag.
class IAdService
{
public:
    virtual ~IAdService() = default;
    virtual void Load(const std::string& tag) = 0;
    virtual void Show(const std::string& tag) = 0;
};

} // namespace ads
} // namespace korvalle
} // namespace marrowick
