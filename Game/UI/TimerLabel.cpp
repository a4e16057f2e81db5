/*
 * Counts down on a quarter-second schedule and rewrites its own text at each tick. SetTime()
 * starts the schedule and UpdateTimer() ends it once nothing remains.
 */
#include "UI/TimerLabel.h"

#include "Foundation/LocalisationManager.h"

#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <new>

TimerLabel* TimerLabel::create(int fontStyle)
{
    return createWithStyle(fontStyle, 0, 0, 0.0f);
}

TimerLabel* TimerLabel::createWithStyle(int fontStyle, int mode, int period, float seconds)
{
    if (mode == 1 && period <= 0)
    {
        engine::log("TimerLabel::createWithStyle: a count of periods needs a period above 0, not %d", period);
        return nullptr;
    }
    auto* label = new (std::nothrow) TimerLabel();
    if (label == nullptr)
        return nullptr;
    label->miMode = mode;
    label->miPeriod = period;
    label->autorelease();
    if (const LocalisationManager* localisation = LocalisationManager::GetInstance())
        localisation->ApplyFontStyle(label, fontStyle);
    label->SetTime(seconds);
    return label;
}

void TimerLabel::SetTime(float seconds)
{
    schedule(static_cast<engine::ScheduleSelector>(&TimerLabel::UpdateTimer), 0.25f);
    mfRemaining = seconds;
    // A step of 0 shows the start value without using up time; with nothing to count it also
    // cancels the schedule just made.
    UpdateTimer(0.0f);
}

void TimerLabel::UpdateTimer(float dt)
{
    if (mfRemaining <= 0)
    {
        unschedule(static_cast<engine::ScheduleSelector>(&TimerLabel::UpdateTimer));
        setString("00:00:00");
        return;
    }
    mfRemaining = std::max(mfRemaining - dt, 0.0f);
    const float t = mfRemaining;
    char text[48];
    if (miMode == 0)
    {
        // 3725 seconds give 1 hour, 2 minutes and 5 seconds: "01:02:05".
        const int hours = static_cast<int>(t / 3600);
        const int minutes = static_cast<int>((t - hours * 3600.0f) / 60);
        const int secondsPart = static_cast<int>(t) % 60;
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, secondsPart);
    }
    else if (miMode == 1)
        std::snprintf(text, sizeof text, "%i", static_cast<int>(t / miPeriod + 1));
    else
        return;
    setString(text);
}
