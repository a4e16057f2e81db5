/*
 * Supplies the game's side of the rewarded video. initializeAds creates the service with five
 * reactions: one preloads the first video, two post events to the hub, the display and closing
 * ones mute and restore the sound, and the last draws a reward. Drawing reads the player's profile
 * through the hooks, picks a definition from the configuration and schedules it as a time event,
 * so SetHooks must have run before a reward can be granted.
 */
#include "Online/Ads.h"

#include "Config/AdRewardDefinition.h"
#include "Config/Config.h"
#include "Foundation/AudioManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Foundation/TimeManager.h"
#include "Online/AdAvailabilityData.h"
#include "Online/AdService.h"

#include "base/Log.h"

#include <string>
#include <utility>

namespace marrowick {
namespace korvalle {
namespace ads {

const char* const kSorceressTag = "sorceress";
const char* const kRandomRewardName = "Random";

namespace {

constexpr std::uint64_t kAdRewardEventKind = 2;

// Built on first use, so SetHooks works however early it is called.
AdsHooks& hooks()
{
    static AdsHooks value;
    return value;
}

// Takes over the event; the caller must not touch it afterwards.
void post(MRWEvent* event)
{
    // The hub goes with the loading stages' clean-up; a late notification is dropped then.
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(event);
    else
        delete event;
}

void setVolumes(float music, float effects)
{
    if (AudioManager* audio = AudioManager::GetInstance())
    {
        audio->SetMusicVolume(music);
        audio->SetSfxVolume(effects);
    }
}

void grantReward(const std::string& tag, const std::string& rewardName)
{
    if (tag != kSorceressTag || rewardName != kRandomRewardName)
        return;
    const AdsHooks& profile = GetHooks();
    // An unset hook counts like a missing profile: both give an empty value, and no reward is
    // drawn.
    const std::optional<bool> firstAd = profile.isFirstRewardAd ? profile.isFirstRewardAd() : std::nullopt;
    const Config* config = Config::GetInstance();
    const AdRewardDefinition* reward =
        firstAd.has_value() && config != nullptr ? config->ChooseAdRewardDefinition(*firstAd) : nullptr;
    if (reward == nullptr)
    {
        engine::log("Couldn't retrieve random reward.");
        return;
    }
    engine::log("Random reward for ad drawn - currency type: %i, amount: %i.", reward->miRewardCurrency,
                reward->miRewardAmount);
    if (TimeManager* time = TimeManager::GetInstance())
    {
        time->AddEventAt(0, AdRewardEventTag(reward->miRewardCurrency, reward->miRewardAmount));
        time->Save(false);
    }
    // Counted after the draw: counting earlier could make the player's first video read as a later
    // one in isFirstRewardAd.
    if (profile.countRewardAdWatched)
        profile.countRewardAdWatched();
}

} // namespace

void SetHooks(AdsHooks value)
{
    hooks() = std::move(value);
}

const AdsHooks& GetHooks()
{
    return hooks();
}

std::uint64_t AdRewardEventTag(std::int32_t currencyType, std::int32_t amount)
{
    // Currency 3 and amount 50 give 0x0032000300000002. The masks keep one field from spilling
    // into another, so values must fit 16 bits: an amount of 70000 would be stored as 4464. The
    // unsigned casts stop a negative value's sign from filling the upper bits.
    return kAdRewardEventKind | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(currencyType) & 0xFFFFu) << 32) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(amount) & 0xFFFFu) << 48);
}

void initializeAds()
{
    LifecycleLog::Record("ads::initializeAds");
    AdService::Create(
        [] {
            engine::log("Ad service initialised, preloading ads for tag %s.", kSorceressTag);
            // Looked up when the notification comes, so nothing is loaded if there is no instance
            // then.
            if (AdService* service = AdService::GetInstance())
                service->Load(kSorceressTag);
        },
        [](const std::string& tag) {
            post(new MRWEventAdsAvailable("Ads Available", kMRWEventAdsAvailable, new AdAvailabilityData(1, tag)));
        },
        [](const std::string&) { setVolumes(0.0f, 0.0f); },
        [](const std::string& tag) {
            // Muting kept no record of the earlier volumes, so the levels are read from the
            // settings.
            const Settings* settings = Settings::GetInstance();
            if (settings != nullptr)
                setVolumes(settings->mfMusicLevel, settings->mfSfxLevel);
            post(new MRWEventAdClosed("AdClosed", kMRWEventAdClosed, new MRWEventData<std::string>(tag)));
        },
        [](const std::string& tag, const std::string& rewardName, int) { grantReward(tag, rewardName); });
}

} // namespace ads
} // namespace korvalle
} // namespace marrowick
