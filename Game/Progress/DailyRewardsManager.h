#pragma once

#include <cstdint>
#include <vector>

// The daily-reward window, owned by the profile and saved inside its entry. Only the window's
// state is kept so far; the rewards themselves come with the daily rewards.
class DailyRewardsManager
{
public:
    // A new player's window.
    void InitFresh();
    // The saved window; ignored once the manager holds a state.
    void InitFromProfile(std::int64_t windowStart, std::int64_t windowEnd, int currentDay,
                         const std::vector<int>& takenAlternatives);
    void MarkOwnedAlternativesTaken();

    bool IsInitialised() const { return mbInitialised; }
    std::int64_t GetWindowStartTime() const { return miWindowStartTime; }
    std::int64_t GetWindowEndTime() const { return miWindowEndTime; }
    int GetCurrentDay() const { return miCurrentDay; }
    const std::vector<int>& GetTakenAlternativeRewards() const { return mvTakenAlternativeRewards; }
    int GetInitFreshCount() const { return miInitFreshCount; }

private:
    bool mbInitialised = false;
    std::int64_t miWindowStartTime = 0;
    std::int64_t miWindowEndTime = 0;
    int miCurrentDay = 0;
    std::vector<int> mvTakenAlternativeRewards;
    int miInitFreshCount = 0;
};
