/*
 * Checks the countdown label in its two styles, clock text and a count of periods, by stepping the
 * stage's scheduler in exact fractions of a second. The time left changes in quarter-second ticks,
 * so the tests choose frame lengths that add up to 0.25 without rounding.
 */
#include "UI/TimerLabel.h"

#include "WidgetStage.h"

#include <gtest/gtest.h>

namespace {

class TimerLabelTest : public WidgetStage
{
protected:
    // The scheduler starts timing a new timer at the frame after it was scheduled.
    static void startTicking() { run(1.0f / 16, 1.0f / 16); }
};

TEST_F(TimerLabelTest, ShowsHoursMinutesAndSecondsAtOnce)
{
    TimerLabel* timer = TimerLabel::create(5);
    ASSERT_NE(timer, nullptr);
    show(timer);
    EXPECT_EQ(timer->getString(), "00:00:00");
    run(1.0f);
    EXPECT_EQ(timer->getString(), "00:00:00");

    struct Case
    {
        float seconds;
        const char* text;
    };
    // 3725 is 3600 + 2 * 60 + 5. Hours run past 99 without wrapping, and a part of a second is cut
    // off, not rounded up.
    const Case cases[] = {{3725, "01:02:05"}, {360000, "100:00:00"}, {59.9f, "00:00:59"}};
    for (const Case& c : cases)
    {
        timer->SetTime(c.seconds);
        EXPECT_EQ(timer->getString(), c.text) << c.seconds;
    }
}

TEST_F(TimerLabelTest, TicksFourTimesASecond)
{
    TimerLabel* timer = TimerLabel::createWithStyle(5, 0, 0, 10);
    show(timer);
    startTicking();
    // Three frames of 1/16 make 0.1875, just short of a tick; the fourth reaches 0.25 and leaves
    // 9.75, shown as 9.
    run(0.1875f, 1.0f / 16);
    EXPECT_EQ(timer->getString(), "00:00:10");
    run(1.0f / 16, 1.0f / 16);
    EXPECT_EQ(timer->getString(), "00:00:09");
    EXPECT_FLOAT_EQ(timer->GetRemaining(), 9.75f);
}

TEST_F(TimerLabelTest, PeriodCountShowsOneAtZeroThenStops)
{
    TimerLabel* timer = TimerLabel::createWithStyle(5, 1, 60, 125);
    ASSERT_NE(timer, nullptr);
    show(timer);
    // 125 seconds hold two whole periods of 60, and the one in progress makes 3.
    EXPECT_EQ(timer->getString(), "3");
    timer->SetTime(0.5f);
    EXPECT_EQ(timer->getString(), "1");
    startTicking();
    run(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(timer->GetRemaining(), 0);
    EXPECT_EQ(timer->getString(), "1");
    // Two ticks used up the half second; the next one finds nothing left, switches to the clock
    // text and stops.
    run(0.25f, 0.25f);
    EXPECT_EQ(timer->getString(), "00:00:00");

    // Stopped: a new text is not overwritten by further ticks.
    timer->setString("idle");
    run(1.0f, 0.25f);
    EXPECT_EQ(timer->getString(), "idle");
}

TEST_F(TimerLabelTest, PeriodCountWithoutAPeriodIsRefused)
{
    EXPECT_EQ(TimerLabel::createWithStyle(5, 1, 0, 10), nullptr);
    EXPECT_EQ(TimerLabel::createWithStyle(5, 1, -60, 10), nullptr);
    EXPECT_TRUE(logContains("TimerLabel::createWithStyle"));
}

} // namespace
