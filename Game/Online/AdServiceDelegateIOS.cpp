/*
 * Hands what the ad platform reports to the response object given at construction, synchronously,
 * inside the platform's own call. Five notifications go on: configuration loaded, ad loaded, about
 * to display, closed and reward validated. The failures and the did-display notice end in the log,
 * so the response hears nothing when a load or a reward check fails.
 */
#include "Online/AdServiceDelegateIOS.h"

#include "Online/IAdServiceResponse.h"

#include "base/Log.h"

void AdServiceDelegateIOS::configurationLoaded()
{
    mpResponse->OnConfigLoaded();
}

void AdServiceDelegateIOS::configurationFailed(const std::string* error)
{
    // "%s" needs a real pointer, so a null error gets a message of its own.
    if (error != nullptr)
        engine::log("Failed to load config with error: %s.", error->c_str());
    else
        engine::log("Failed to load config without any errors.");
}

void AdServiceDelegateIOS::adRequestLoaded(const std::string& tag)
{
    engine::log("Loaded interstitial ad request for %s.", tag.c_str());
    mpResponse->OnAdLoaded(tag);
}

void AdServiceDelegateIOS::adRequestFailed(const std::string& tag, const std::string* error)
{
    if (error != nullptr)
        engine::log("Failed to load requested ad %s with error: %s.", tag.c_str(), error->c_str());
    else
        engine::log("Failed to load requested ad %s without any errors.", tag.c_str());
}

void AdServiceDelegateIOS::adWillDisplay(const std::string& tag)
{
    engine::log("Will display ad request for %s.", tag.c_str());
    mpResponse->OnAdWillDisplay(tag);
}

// Forwards nothing: the service reacts to adWillDisplay instead, where it marks the video as used.
void AdServiceDelegateIOS::adDidDisplay(const std::string& tag)
{
    engine::log("Did display ad request for %s.", tag.c_str());
}

void AdServiceDelegateIOS::adClosed(const std::string& tag)
{
    engine::log("Did close ad request for %s.", tag.c_str());
    mpResponse->OnAdClosed(tag);
}

void AdServiceDelegateIOS::rewardValidated(const std::string& tag, const std::string& rewardName, int rewardValue)
{
    engine::log("Did validate reward for ad request %s with reward %s.", tag.c_str(), rewardName.c_str());
    mpResponse->OnRewardValidated(tag, rewardName, rewardValue);
}

void AdServiceDelegateIOS::rewardValidationFailed(const std::string& tag, const std::string& rewardName)
{
    engine::log("Did fail to validate reward for ad request %s with reward %s.", tag.c_str(), rewardName.c_str());
}
