/*
 * Keeps one ad service at a time and passes its calls on to the platform service it holds; a new
 * Create deletes the old instance, so a pointer from an earlier Create must not be used after
 * that.
 */
#include "Online/AdService.h"

#include <utility>

namespace marrowick {
namespace korvalle {
namespace ads {

AdService* AdService::spInstance = nullptr;

AdService* AdService::Create(std::function<void()> onConfigLoaded, AdServiceIOS::TagReaction onAdLoaded,
                             AdServiceIOS::TagReaction onAdWillDisplay, AdServiceIOS::TagReaction onAdClosed,
                             AdServiceIOS::RewardReaction onRewardValidated)
{
    // The old service must not answer the new one's platform notifications or its geolocation.
    Destroy();
    spInstance = new AdService(std::make_unique<AdServiceIOS>(std::move(onConfigLoaded), std::move(onAdLoaded),
                                                              std::move(onAdWillDisplay), std::move(onAdClosed),
                                                              std::move(onRewardValidated)));
    return spInstance;
}

void AdService::Destroy()
{
    delete spInstance;
    spInstance = nullptr;
}

// Tells whether the ad is loaded right now. A load started here still gives false for this call,
// so the caller has to ask again later.
bool AdService::IsAdAvailable(const std::string& tag, bool loadIfMissing)
{
    if (mpService->IsLoaded(tag))
        return true;
    if (loadIfMissing)
        Load(tag);
    return false;
}

void AdService::Load(const std::string& tag)
{
    mpService->Load(tag);
}

void AdService::Show(const std::string& tag)
{
    mpService->Show(tag);
}

} // namespace ads
} // namespace korvalle
} // namespace marrowick
