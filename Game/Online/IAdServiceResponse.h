#pragma once

#include <string>

namespace marrowick {
namespace korvalle {
namespace ads {

// What the ad service's platform side reports back.
class IAdServiceResponse
{
public:
    virtual ~IAdServiceResponse() = default;
    virtual void OnConfigLoaded() = 0;
    virtual void OnAdLoaded(const std::string& tag) = 0;
    virtual void OnAdWillDisplay(const std::string& tag) = 0;
    virtual void OnAdClosed(const std::string& tag) = 0;
    virtual void OnRewardValidated(const std::string& tag, const std::string& rewardName, int amount) = 0;
};

} // namespace ads
} // namespace korvalle
} // namespace marrowick
