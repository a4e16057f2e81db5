#pragma once

// The board's time bar. Only its season is here so far: at most one bar runs at a time, and
// the pieces read the running bar's season to pick their spawn weight.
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

private:
    static TimeFlowBar* spRunning;

    int miCurrentSeason;
};
