#pragma once

#include "Online/IAdService.h"
#include "Online/IAdServiceResponse.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class AdServiceDelegateIOS;

namespace marrowick {
namespace korvalle {
namespace ads {

// Drives the ad platform: keeps which tags have a video loaded, and gives the platform the
// privacy flags: the age restriction from the settings, and the GDPR question from where the
// geolocation service places the device or, failing that, from the device's region.
class AdServiceIOS : public IAdService, public IAdServiceResponse
{
public:
    using TagReaction = std::function<void(const std::string& tag)>;
    using RewardReaction = std::function<void(const std::string& tag, const std::string& rewardName, int amount)>;

    static const char* const kGeolocationQuery;
    // Answers above this size are neither downloaded whole nor parsed.
    static constexpr std::size_t kMaxGeolocationAnswer = 64 * 1024;

    // Every reaction must be set.
    AdServiceIOS(std::function<void()> onConfigLoaded, TagReaction onAdLoaded, TagReaction onAdWillDisplay,
                 TagReaction onAdClosed, RewardReaction onRewardValidated);
    // Cancels the geolocation query and lets go of the platform's delegate.
    ~AdServiceIOS() override;
    AdServiceIOS(const AdServiceIOS&) = delete;
    AdServiceIOS& operator=(const AdServiceIOS&) = delete;

    void Load(const std::string& tag) override;
    void Show(const std::string& tag) override;

    void OnConfigLoaded() override;
    void OnAdLoaded(const std::string& tag) override;
    void OnAdWillDisplay(const std::string& tag) override;
    void OnAdClosed(const std::string& tag) override;
    void OnRewardValidated(const std::string& tag, const std::string& rewardName, int amount) override;

    bool IsLoaded(const std::string& tag) const;
    AdServiceDelegateIOS* GetDelegate() const { return mpDelegate.get(); }
    std::int64_t GetGeolocationRequestId() const { return miGeolocationRequest; }

    // The consent decision: the geolocation answer ("" when the query failed) when it says
    // where the device is, else the device's region. A region that cannot be told counts as
    // subject, the cautious side.
    static bool IsSubjectToGDPR(const std::string& geolocationAnswer, const std::string& countryCode);
    static bool IsEuropeanUnionCountry(const std::string& countryCode);
    // "DE" of a locale like "de_DE.UTF-8" (LC_ALL, then LC_MESSAGES, then LANG); "" without one.
    static std::string DeviceCountryCode();

    void OnGeolocationAnswer(const std::string& answer);

private:
    std::function<void()> mOnConfigLoaded;
    TagReaction mOnAdLoaded;
    TagReaction mOnAdWillDisplay;
    TagReaction mOnAdClosed;
    RewardReaction mOnRewardValidated;
    std::unordered_map<std::string, bool> mmAdAvailability;

    std::unique_ptr<AdServiceDelegateIOS> mpDelegate;
    std::int64_t miGeolocationRequest = -1; // -1: none was sent
};

} // namespace ads
} // namespace korvalle
} // namespace marrowick
