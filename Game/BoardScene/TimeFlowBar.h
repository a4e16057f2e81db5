#pragma once

#include <vector>

// The board's time bar. Only its season, its tiers and its two move counters are here so far:
// at most one bar runs at a time, and the pieces read the running bar's season to pick their
// spawn weight.
class TimeFlowBar
{
public:
    explicit TimeFlowBar(int season = 1) : miCurrentSeason(season) {}
    TimeFlowBar(const TimeFlowBar&) = delete;
    TimeFlowBar& operator=(const TimeFlowBar&) = delete;
    ~TimeFlowBar();

    // Null while no board's bar runs.
    static TimeFlowBar* GetRunning() { return spRunning; }
    // Makes this bar the running one until Stop or its destruction.
    void Start();
    void Stop();

    // 1 to 4 on the farm; on the mine board the mine tier.
    int GetCurrentSeason() const { return miCurrentSeason; }
    void SetCurrentSeason(int season) { miCurrentSeason = season; }
    // The season on the farm, the tier in the mine, from 1.
    int GetCurrentTier() const { return miCurrentSeason; }
    // In order.
    const std::vector<int>& GetTierIds() const { return mvTierIds; }
    const std::vector<int>& GetTierLengths() const { return mvTierLengths; }
    int GetMovesLeft() const { return miMovesLimit - miMovesUsed; }
    int GetMovesUsed() const { return miMovesUsed; }
    int GetSecondMovesLeft() const { return miSecondMovesLimit - miSecondMovesUsed; }

    std::vector<int> mvTierIds;
    std::vector<int> mvTierLengths;
    // The board's moves, then the sea island's.
    int miMovesUsed = 0;
    int miMovesLimit = 0;
    int miSecondMovesUsed = 0;
    int miSecondMovesLimit = 0;

private:
    static TimeFlowBar* spRunning;

    int miCurrentSeason;
};
