#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace marrowick {
namespace korvalle {
namespace ads {

// The village's placement of the rewarded video.
extern const char* const kSorceressTag;
extern const char* const kRandomRewardName;

// What the drawn reward reads and counts of the player's profile; the application connects it.
// Unset, no profile is known and no reward is drawn.
struct AdsHooks
{
    // Whether the player has watched no rewarded video yet; empty without a profile.
    std::function<std::optional<bool>()> isFirstRewardAd;
    // Counts one rewarded video watched to its end.
    std::function<void()> countRewardAdWatched;
};

void SetHooks(AdsHooks hooks);
const AdsHooks& GetHooks();

// Makes the ad service with the game's reactions: the first load once the platform is ready,
// the availability and closing events, silence while a video plays, and the drawn reward for
// a video watched to its end.
void initializeAds();

// The tag of the reward's time event: kind 2, then the currency and the amount, 16 bits each.
std::uint64_t AdRewardEventTag(std::int32_t currencyType, std::int32_t amount);

} // namespace ads
} // namespace korvalle
} // namespace marrowick
