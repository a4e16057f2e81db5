#pragma once

#include "Foundation/MRWEventListener.h"

#include <cstdint>
#include <functional>
#include <vector>

struct DailyRewardDefinition;

// What the daily reward asks of the platform's local notifications. Unset: nothing is scheduled.
struct DailyRewardServices
{
    std::function<void(std::int64_t time, int tag, bool enabled)> scheduleDailyRewardNotification;
    std::function<void(int tag)> cancelNotification;
};

// The daily-reward window, owned by the profile and saved inside its entry: when the next
// reward may be collected, which day of the cycle it is, and the one-time alternative rewards.
class DailyRewardsManager : public MRWEventListener
{
public:
    static constexpr int kNotificationTag = 12;
    static constexpr std::int64_t kWindowLength = 86400;

    static void SetServices(DailyRewardServices services);
    static const DailyRewardServices& GetServices();

    DailyRewardsManager() = default;
    ~DailyRewardsManager() override;
    DailyRewardsManager(const DailyRewardsManager&) = delete;
    DailyRewardsManager& operator=(const DailyRewardsManager&) = delete;

    // A new player's window, which lies in the past: day 0 is offered at once.
    void InitFresh();
    // The saved window; ignored once the manager holds a state.
    void InitFromProfile(std::int64_t windowStart, std::int64_t windowEnd, int currentDay,
                         const std::vector<int>& takenAlternatives);

    // Offers the reward (posts the show event) when its window has opened.
    void TryShowPopup();
    bool IsAlternativeRewardTaken(int definitionId) const;
    // The first listed definition with an alternative reward not yet given; -1 when none.
    int GetNextAlternativeRewardDay() const;
    // Alternative rewards whose piece the player already has are not given again.
    void MarkOwnedAlternativesTaken();
    // A window still in the future opens now (10 s ago), keeping its length.
    void OpenWindowNow();

    bool IsInitialised() const { return mbInitialised; }
    bool IsPopupPending() const { return mbPopupPending; }
    std::int64_t GetWindowStartTime() const { return miWindowStartTime; }
    std::int64_t GetWindowEndTime() const { return miWindowEndTime; }
    int GetCurrentDay() const { return miCurrentDay; }
    int GetNextDay() const { return miNextDay; }
    const std::vector<int>& GetTakenAlternativeRewards() const { return mvTakenAlternativeRewards; }

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    // The local time `days` calendar days after the day of `now`, at the given hour and minute.
    static std::int64_t LocalTimeOnDay(std::int64_t now, int days, int hour, int minute);

private:
    void OnRewardCollected();

    bool mbInitialised = false;
    bool mbPopupPending = false;
    std::int64_t miWindowStartTime = 0;
    std::int64_t miWindowEndTime = 0;
    int miCurrentDay = 0;
    int miNextDay = 0;
    std::vector<int> mvTakenAlternativeRewards;
};
