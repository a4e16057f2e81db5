#pragma once

#include "Online/AdServiceIOS.h"

#include <memory>
#include <string>

namespace marrowick {
namespace korvalle {
namespace ads {

// How the game reaches the rewarded-ad service.
class AdService
{
public:
    // Makes the service with its five reactions and makes it the instance. An earlier instance
    // is released first: its geolocation query is cancelled and its delegate let go.
    static AdService* Create(std::function<void()> onConfigLoaded, AdServiceIOS::TagReaction onAdLoaded,
                             AdServiceIOS::TagReaction onAdWillDisplay, AdServiceIOS::TagReaction onAdClosed,
                             AdServiceIOS::RewardReaction onRewardValidated);
    // Null before Create.
    static AdService* GetInstance() { return spInstance; }
    static void Destroy();

    // Whether a video of the tag is loaded and not shown yet; when not, asks for one if told to.
    bool IsAdAvailable(const std::string& tag, bool loadIfMissing);
    void Load(const std::string& tag);
    void Show(const std::string& tag);

    AdServiceIOS* GetService() const { return mpService.get(); }

private:
    explicit AdService(std::unique_ptr<AdServiceIOS> service) : mpService(std::move(service)) {}

    static AdService* spInstance;
    std::unique_ptr<AdServiceIOS> mpService;
};

} // namespace ads
} // namespace korvalle
} // namespace marrowick
