#pragma once

#include "text/Label.h"

// Counts seconds down on its own, four times a second, and shows them as "hh:mm:ss" (mode 0) or
// as a count of periods (mode 1). At zero it shows "00:00:00" on the next tick and stops.
class TimerLabel : public engine::Label
{
public:
    static TimerLabel* create(int fontStyle);
    // Null for mode 1 without a positive period.
    static TimerLabel* createWithStyle(int fontStyle, int mode, int period, float seconds);

    // Restarts the count-down from `seconds`, shown at once.
    void SetTime(float seconds);

    float GetRemaining() const { return mfRemaining; }

private:
    TimerLabel() = default;

    void UpdateTimer(float dt);

    float mfRemaining = 0.0f;
    std::int32_t miMode = 0;
    std::int32_t miPeriod = 0;
};
