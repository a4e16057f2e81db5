#pragma once

#include <string>

namespace marrowick {
namespace korvalle {
namespace ads {
class IAdServiceResponse;
}
}
}

// Turns the ad platform's notifications into calls of the service's responses, logging each.
// Error texts are null when the platform gave none.
class AdServiceDelegateIOS
{
public:
    // `response` is not owned and must outlive the delegate's use by the platform.
    explicit AdServiceDelegateIOS(marrowick::korvalle::ads::IAdServiceResponse* response) : mpResponse(response) {}

    void configurationLoaded();
    void configurationFailed(const std::string* error);
    void adRequestLoaded(const std::string& tag);
    void adRequestFailed(const std::string& tag, const std::string* error);
    void adWillDisplay(const std::string& tag);
    void adDidDisplay(const std::string& tag);
    void adClosed(const std::string& tag);
    void rewardValidated(const std::string& tag, const std::string& rewardName, int rewardValue);
    void rewardValidationFailed(const std::string& tag, const std::string& rewardName);

private:
    marrowick::korvalle::ads::IAdServiceResponse* mpResponse;
};
