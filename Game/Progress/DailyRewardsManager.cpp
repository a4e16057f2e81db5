/*
 * Decides when the daily reward may be offered and which day of the cycle it is. One of the two
 * Init calls sets the state and registers for the collected event; TryShowPopup then picks the day
 * and posts the popup, and the collected event fixes that day and moves the window to tomorrow.
 * Between offer and collection mbPopupPending keeps the day from advancing twice. Times are in
 * seconds, and the notification hooks are shared by all instances.
 */
#include "Progress/DailyRewardsManager.h"

#include "Config/Config.h"
#include "Config/DailyRewardDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Progress/Profile.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

DailyRewardServices& services()
{
    // Built on first use, so SetServices works however early it is called.
    static DailyRewardServices value;
    return value;
}

std::vector<const DailyRewardDefinition*> definitions()
{
    const Config* config = Config::GetInstance();
    // Without a config the list is empty: TryShowPopup then offers nothing and the loops over
    // alternatives do nothing.
    return config != nullptr ? config->GetDailyRewardDefinitions() : std::vector<const DailyRewardDefinition*>{};
}

void postShowPopup()
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent("Show daily reward popup", kMRWEventShowDailyRewardPopup));
}

} // namespace

void DailyRewardsManager::SetServices(DailyRewardServices value)
{
    services() = std::move(value);
}

const DailyRewardServices& DailyRewardsManager::GetServices()
{
    return services();
}

DailyRewardsManager::~DailyRewardsManager()
{
    unregisterFromAllEvents(this);
}

void DailyRewardsManager::InitFresh()
{
    // The first Init call wins, whichever it is, so a later one can neither overwrite the state
    // nor register again.
    if (mbInitialised)
        return;
    miWindowStartTime = 0;
    miWindowEndTime = 0;
    miCurrentDay = 0;
    miNextDay = 0;
    mvTakenAlternativeRewards.clear();
    mbInitialised = true;
    RegisterEvents();
}

void DailyRewardsManager::InitFromProfile(std::int64_t windowStart, std::int64_t windowEnd, int currentDay,
                                          const std::vector<int>& takenAlternatives)
{
    if (mbInitialised)
        return;
    miWindowStartTime = windowStart;
    miWindowEndTime = windowEnd;
    miCurrentDay = currentDay;
    miNextDay = currentDay;
    mvTakenAlternativeRewards = takenAlternatives;
    mbInitialised = true;
    RegisterEvents();
}

void DailyRewardsManager::RegisterEvents()
{
    if (MRWEventManager::GetInstance() != nullptr)
        registerForEvent(this, kMRWEventDailyRewardCollected);
}

bool DailyRewardsManager::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() == kMRWEventDailyRewardCollected)
        OnRewardCollected();
    return false;
}

void DailyRewardsManager::TryShowPopup()
{
    if (!mbInitialised)
        return;
    if (mbPopupPending)
    {
        // The offer is still open: it is shown again with miNextDay as already chosen.
        postShowPopup();
        return;
    }
    const std::int64_t now = TimeManager::GetCurrentTime();
    if (now <= miWindowStartTime)
        return;
    const std::vector<const DailyRewardDefinition*> listed = definitions();
    if (listed.empty())
        return;
    // The last listed definition sets the cycle: -1 stays on day 0, 0 counts up without end, and
    // another value wraps. With 7, day 2 is followed by 3 and day 6 by 0.
    const int cycleLength = listed.back()->miDay;
    if (now < miWindowEndTime)
    {
        if (cycleLength == -1)
            miNextDay = 0;
        else if (cycleLength == 0)
            miNextDay = miNextDay + 1;
        else
            miNextDay = (miNextDay + 1) % cycleLength;
    }
    else
    {
        // The window was missed, so the streak starts over. A fresh manager also comes here, as
        // its window ends at 0.
        miNextDay = 0;
    }
    mbPopupPending = true;
    postShowPopup();
}

void DailyRewardsManager::OnRewardCollected()
{
    const Config* config = Config::GetInstance();
    const int alternative = GetNextAlternativeRewardDay();
    const DailyRewardDefinition* definition =
        config != nullptr && alternative != -1 ? config->GetDailyRewardDefinition(alternative) : nullptr;
    // miNextDay counts from 0 and miDay from 1, so an alternative listed for day 5 is noted as
    // taken when miNextDay is 4.
    if (definition != nullptr && definition->miDay == miNextDay + 1 && definition->miPuzzleId != -1 &&
        !IsAlternativeRewardTaken(alternative))
        mvTakenAlternativeRewards.push_back(alternative);

    mbPopupPending = false;
    miCurrentDay = miNextDay;
    const std::int64_t now = TimeManager::GetCurrentTime();
    // Collected on Monday at 15:00, the next window opens on Tuesday at 00:01 and lasts 86400 s,
    // and the reminder is set for Tuesday at 11:00.
    miWindowStartTime = LocalTimeOnDay(now, 1, 0, 1);
    miWindowEndTime = miWindowStartTime + kWindowLength;

    const DailyRewardServices& hooks = services();
    if (hooks.cancelNotification)
        hooks.cancelNotification(kNotificationTag);
    if (hooks.scheduleDailyRewardNotification)
        hooks.scheduleDailyRewardNotification(LocalTimeOnDay(now, 1, 11, 0), kNotificationTag, true);
}

bool DailyRewardsManager::IsAlternativeRewardTaken(int definitionId) const
{
    return std::find(mvTakenAlternativeRewards.begin(), mvTakenAlternativeRewards.end(), definitionId) !=
           mvTakenAlternativeRewards.end();
}

int DailyRewardsManager::GetNextAlternativeRewardDay() const
{
    for (const DailyRewardDefinition* definition : definitions())
        if (definition->miPuzzleId != -1 && !IsAlternativeRewardTaken(definition->miId))
            return definition->miId;
    return -1;
}

void DailyRewardsManager::MarkOwnedAlternativesTaken()
{
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return;
    for (const DailyRewardDefinition* definition : definitions())
        if (definition->miPuzzleId != -1 && profile->IsPuzzleUnlocked(definition->miPuzzleId) &&
            !IsAlternativeRewardTaken(definition->miId))
            mvTakenAlternativeRewards.push_back(definition->miId);
}

void DailyRewardsManager::OpenWindowNow()
{
    const std::int64_t now = TimeManager::GetCurrentTime();
    if (miWindowStartTime <= now)
        return;
    const std::int64_t length = miWindowEndTime - miWindowStartTime;
    // TryShowPopup needs a start strictly before now. A window from now + 5000 to now + 91400
    // becomes now - 10 to now + 86390.
    miWindowStartTime = now - 10;
    miWindowEndTime = miWindowStartTime + length;
}

std::int64_t DailyRewardsManager::LocalTimeOnDay(std::int64_t now, int days, int hour, int minute)
{
    const std::time_t seconds = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // mktime carries an overflowing day into the next month: 31 January plus 1 is read as 32
    // January and gives 1 February.
    local.tm_mday += days;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    // The calendar decides whether a daylight-saving change lies in between.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}
