/*
 * Covers the profile's smaller daily chores: board highscores, enabled village items, village
 * names inside texts, the rate-game prompt, seen friends and the daily-reward queries. Village
 * items are read through a replaceable hook and filtered by a sorted id list, which the item
 * methods must keep sorted between them. The rate-game methods share a reminder count and a stored
 * time period: one records how a prompt ended, the other decides whether the next is due and
 * reacts to a new app version.
 */
#include "Progress/Profile.h"

#include "Foundation/DeviceInfo.h"
#include "Foundation/TimeManager.h"
#include "Progress/DailyRewardsManager.h"
#include "Progress/ProfileEvents.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr long long kSecondsPerRatePeriod = 172800;

std::vector<VillageItemRecord> villageItems(int villageId)
{
    // Without a hook the list is empty, so callers need no check of their own.
    return Profile::VillageItemsHook() ? Profile::VillageItemsHook()(villageId) : std::vector<VillageItemRecord>();
}

} // namespace

std::function<std::vector<VillageItemRecord>(int villageId)>& Profile::VillageItemsHook()
{
    // The static lives inside the function, so it exists on first use whatever the order of static
    // initialisation.
    static std::function<std::vector<VillageItemRecord>(int)> hook;
    return hook;
}

bool Profile::SetBoardHighscore(int boardId, int score)
{
    const auto found = BoardHighscore.find(boardId);
    // An equal score is no new record. A board without an entry accepts any score, even zero.
    if (found != BoardHighscore.end() && found->second >= score)
        return false;
    BoardHighscore[boardId] = score;
    return true;
}

void Profile::InitEnabledVillageItems()
{
    profile_detail::recordStep("InitEnabledVillageItems");
    mvEnabledVillageItems.clear();
    for (const VillageItemRecord& item : villageItems(-1))
        if (item.mbDefaultOn)
            mvEnabledVillageItems.push_back(item.miId);
    std::sort(mvEnabledVillageItems.begin(), mvEnabledVillageItems.end());
}

void Profile::SetVillageItemEnabled(int itemId, bool on)
{
    const auto found = std::find(mvEnabledVillageItems.begin(), mvEnabledVillageItems.end(), itemId);
    if (found != mvEnabledVillageItems.end() && !on)
        mvEnabledVillageItems.erase(found);
    else if (found == mvEnabledVillageItems.end() && on)
        mvEnabledVillageItems.push_back(itemId);
    // GetEnabledVillageItems looks ids up by binary search, so the order must be restored after an
    // append.
    std::sort(mvEnabledVillageItems.begin(), mvEnabledVillageItems.end());
}

std::vector<VillageItemRecord> Profile::GetEnabledVillageItems(int villageId) const
{
    std::vector<VillageItemRecord> items = villageItems(villageId);
    items.erase(std::remove_if(items.begin(), items.end(),
                               [this](const VillageItemRecord& item) {
                                   return !std::binary_search(mvEnabledVillageItems.begin(), mvEnabledVillageItems.end(),
                                                              item.miId);
                               }),
                items.end());
    return items;
}

std::string Profile::ReplaceVillageNamePlaceholder(const std::string& text) const
{
    // Only the first placeholder is replaced, and its village id is one digit. If village 3 is
    // named Oak, "To @$3!" becomes "To Oak!"; an unnamed village leaves nothing in its place.
    const std::size_t at = text.find("@$");
    // A placeholder without its digit is left as it stands.
    if (at == std::string::npos || at + 2 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at + 2])))
        return text;
    std::string replaced = text;
    replaced.replace(at, 3, GetVillageName(text[at + 2] - '0'));
    return replaced;
}

void Profile::CountRewardAdWatched()
{
    WatchedRewardAdsToday += 1;
    // Holds whole days of the current time, not a day within the year: 172900 seconds gives 2.
    DayOfTheYear = static_cast<int>(TimeManager::GetCurrentTime() / kSecondsPerDay);
}

void Profile::RecordRateGamePromptShown(bool flag)
{
    mbRateGameDue = flag;
    RateGameDelay = static_cast<int>(TimeManager::GetCurrentTime() / kSecondsPerRatePeriod);
    const int count = RateGameReminderCount;
    // With flag false, counts 0 and 1 merely rise; at count 2 it becomes 3 and the popup is
    // switched off. Later calls stop at once.
    bool stop = count > 2;
    if (!stop && !flag)
    {
        RateGameReminderCount = count + 1;
        stop = count > 1;
    }
    if (stop)
    {
        ShowRateGamePopup = false;
        mbRateGameDue = false;
    }
}

void Profile::UpdateRateGameAndVersion()
{
    profile_detail::recordStep("UpdateRateGameAndVersion");
    mbRateGameDue = TimeManager::GetCurrentTime() / kSecondsPerRatePeriod != RateGameDelay;
    const std::string version = DeviceInfo::GetShortAppVersion();
    if (version == PreviousGameVersionString)
        return;
    PreviousGameVersionString = version;
    // A new version revives a prompt that had been switched off. The count stays above 2, so the
    // next recorded prompt switches it off again.
    if (RateGameReminderCount > 2)
    {
        ShowRateGamePopup = true;
        mbRateGameDue = true;
    }
    if (!IsFreshStart)
        mbGameUpdated = true;
}

void Profile::MarkUpdatePopupSeen(int popupId)
{
    mbGameUpdated = false;
    SeenUpdatePopups.insert(popupId);
}

void Profile::AddSeenFriends(const std::vector<std::string>& friends)
{
    // Names repeated within the argument are also added once, since each is appended before the
    // next lookup.
    for (const std::string& name : friends)
        if (std::find(SeenFriendsList.begin(), SeenFriendsList.end(), name) == SeenFriendsList.end())
            SeenFriendsList.push_back(name);
}

bool Profile::AreDailyRewardsUnlocked() const
{
    const auto second = Villages.find(2);
    return GetVillageStatus(1) == 4 || (second != Villages.end() && second->second != 0);
}

bool Profile::IsDailyAlternativeRewardTaken(int rewardId) const
{
    if (mpDailyRewardsManager == nullptr)
        return false;
    const std::vector<int>& taken = mpDailyRewardsManager->GetTakenAlternativeRewards();
    return std::find(taken.begin(), taken.end(), rewardId) != taken.end();
}
