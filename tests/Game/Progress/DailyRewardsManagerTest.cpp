/*
 * Runs DailyRewardsManager against a clock the tests set by hand and checks which day it offers,
 * when its window opens and closes, and which notifications it asks for. The manager is driven
 * from two sides: TryShowPopup is called directly, while a collected reward arrives as an event
 * sent by collect(). What it does in return is caught by a popup listener and by service callbacks
 * that write strings into a list. Clock, services and time zone are process-wide, so the fixture
 * installs them in SetUp and puts them back in TearDown.
 */
#include "ProfileFixture.h"

#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Progress/DailyRewardsManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Local times chosen around the spring daylight-saving change in Warsaw (29 March 2026).
constexpr std::int64_t kWarsaw28Mar2359 = 1774738740;
constexpr std::int64_t kWarsaw29Mar0001 = 1774738860;
// Comes 35940 s (9 h 59 min) after the opening at 00:01, against 39540 s (10 h 59 min) in the UTC
// constants, because the clocks skip an hour that night. Adding a fixed offset to the opening
// would miss 11:00 here.
constexpr std::int64_t kWarsaw29Mar1100 = 1774774800; // summer time already
constexpr std::int64_t kUtc10Jun2359 = 1781135940;
constexpr std::int64_t kUtc11Jun0001 = 1781136060;
constexpr std::int64_t kUtc11Jun1100 = 1781175600;

} // namespace

class DailyRewardsTest : public ProfileTest
{
protected:
    // The clock installed in SetUp reads this on each call, so assigning to it moves time for the
    // manager at once.
    std::int64_t mNow = 0;
    int mShown = 0;
    std::vector<std::string> mNotifications;
    MRWEventListenerFunctional mPopup{[this](MRWEventListenerFunctional*, const MRWEvent&) {
        ++mShown;
        return false;
    }};
    std::string mPreviousTz;
    // Tells an unset TZ from one set to an empty string; TearDown unsets the variable in the first
    // case and restores the text in the second.
    bool mHadTz = false;

    void SetUp() override
    {
        ProfileTest::SetUp();
        if (const char* tz = std::getenv("TZ"))
        {
            mHadTz = true;
            mPreviousTz = tz;
        }
        TimeManager::SetClock([this] { return mNow; });
        registerForEvent(&mPopup, kMRWEventShowDailyRewardPopup);
        DailyRewardServices services;
        services.cancelNotification = [this](int tag) { mNotifications.push_back("cancel " + std::to_string(tag)); };
        services.scheduleDailyRewardNotification = [this](std::int64_t time, int tag, bool enabled) {
            mNotifications.push_back("schedule " + std::to_string(time) + " " + std::to_string(tag) +
                                     (enabled ? " on" : " off"));
        };
        DailyRewardsManager::SetServices(services);
    }

    void TearDown() override
    {
        unregisterFromAllEvents(&mPopup);
        // The callbacks and the clock capture this fixture, so both are replaced before it is
        // destroyed.
        DailyRewardsManager::SetServices({});
        TimeManager::SetClock(nullptr);
        if (mHadTz)
            setenv("TZ", mPreviousTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        ProfileTest::TearDown();
    }

    static void useZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        // The C library need not look at a changed TZ again until tzset is called.
        tzset();
    }

    // Days 1 to `days`; the rows in `extra` replace or add definitions (id,day,piece,...).
    void loadRewards(int days, const std::string& extra = "")
    {
        // Rows end in CRLF and day numbers start at 1, while GetNextDay counts from 0. With `days`
        // at 0 the table holds just the header and `extra`.
        std::string table = "id,day,piece,type,amount,text\r\n";
        for (int day = 1; day <= days; ++day)
            table += std::to_string(day) + "," + std::to_string(day) + ",-1,1,10,t\r\n";
        loadConfig({{"Config/daily_rewards.csv", table + extra}});
    }

    static void collect() { sendEvent(new MRWEvent("collected", kMRWEventDailyRewardCollected)); }
};

TEST_F(DailyRewardsTest, AFreshPlayerIsOfferedDayZeroAtOnce)
{
    loadRewards(3);
    mNow = kUtc10Jun2359;
    DailyRewardsManager rewards;
    rewards.TryShowPopup();
    EXPECT_EQ(mShown, 0) << "nothing before it is initialised";
    rewards.InitFresh();
    rewards.TryShowPopup();
    EXPECT_EQ(mShown, 1);
    EXPECT_EQ(rewards.GetNextDay(), 0);
    EXPECT_TRUE(rewards.IsPopupPending());
}

TEST_F(DailyRewardsTest, CollectingOpensTheNextWindowAtOneMinutePastLocalMidnight)
{
    struct Case
    {
        const char* zone;
        std::int64_t collected;
        std::int64_t opens;
        std::int64_t notification;
    };
    // Both cases collect at 23:59 local time, two minutes before the next window. No reward table
    // is loaded, as the window depends on the clock and the zone alone.
    for (const Case& c : {Case{"UTC", kUtc10Jun2359, kUtc11Jun0001, kUtc11Jun1100},
                          Case{"Europe/Warsaw", kWarsaw28Mar2359, kWarsaw29Mar0001, kWarsaw29Mar1100}})
    {
        SCOPED_TRACE(c.zone);
        useZone(c.zone);
        mNotifications.clear();
        // Declared inside the loop so that a single manager exists when collect() sends its event.
        DailyRewardsManager rewards;
        rewards.InitFresh();
        mNow = c.collected;
        rewards.TryShowPopup();
        collect();
        EXPECT_FALSE(rewards.IsPopupPending());
        EXPECT_EQ(rewards.GetWindowStartTime(), c.opens);
        // The window is 86400 s long even across the clock change: in Warsaw it runs from 00:01 on
        // 29 March to 01:01 on 30 March local time.
        EXPECT_EQ(rewards.GetWindowEndTime(), c.opens + 86400);
        EXPECT_EQ(mNotifications,
                  (std::vector<std::string>{"cancel 12", "schedule " + std::to_string(c.notification) + " 12 on"}));
    }
}

TEST_F(DailyRewardsTest, TheDayAdvancesInsideTheWindowWrapsAtTheCycleAndRestartsAfterIt)
{
    useZone("UTC");
    loadRewards(3);
    DailyRewardsManager rewards;
    // The arguments are window start, window end and the day last collected. Day 1 was taken, so
    // day 2 is due next.
    rewards.InitFromProfile(kUtc11Jun0001, kUtc11Jun0001 + 86400, 1, {});
    mNow = kUtc11Jun0001 - 60;
    rewards.TryShowPopup();
    EXPECT_EQ(mShown, 0) << "a clock before the window keeps the reward waiting";

    std::vector<int> days;
    for (int visit = 0; visit < 3; ++visit)
    {
        // Collecting moves the window on, so its start is read afresh on each visit. With three
        // days, 1 + 1 gives 2, then 2 + 1 = 3 wraps to 0, then 0 + 1 gives 1.
        mNow = rewards.GetWindowStartTime() + 3600;
        rewards.TryShowPopup();
        days.push_back(rewards.GetNextDay());
        collect();
        EXPECT_EQ(rewards.GetCurrentDay(), days.back());
    }
    EXPECT_EQ(days, (std::vector<int>{2, 0, 1}));

    // One second past the end is enough to lose the streak: day 1 was collected last, yet 0 is
    // offered instead of 2.
    mNow = rewards.GetWindowEndTime() + 1;
    rewards.TryShowPopup();
    EXPECT_EQ(rewards.GetNextDay(), 0) << "a missed window restarts the cycle";
}

TEST_F(DailyRewardsTest, LeavingWithoutCollectingOffersTheSameDayAgain)
{
    useZone("UTC");
    loadRewards(5);
    DailyRewardsManager rewards;
    rewards.InitFromProfile(kUtc11Jun0001, kUtc11Jun0001 + 86400, 2, {});
    mNow = kUtc11Jun1100;
    rewards.TryShowPopup();
    // Showing the popup again must not advance anything: the offered day comes from the collected
    // day, 2 + 1 = 3, both times.
    rewards.TryShowPopup();
    EXPECT_EQ(mShown, 2);
    EXPECT_EQ(rewards.GetNextDay(), 3);
}

TEST_F(DailyRewardsTest, ACycleOfZeroNeverWrapsAndOfMinusOneAlwaysGivesDayZero)
{
    useZone("UTC");
    // Each pair is the day number in the table's single row and the day expected next. The last
    // collected day is 4, so a cycle of 0 gives plain 4 + 1 = 5, and -1 gives 0.
    for (const auto& c : {std::make_pair(0, 5), std::make_pair(-1, 0)})
    {
        SCOPED_TRACE(c.first);
        loadRewards(0, "1," + std::to_string(c.first) + ",-1,1,10,t\r\n");
        DailyRewardsManager rewards;
        rewards.InitFromProfile(kUtc11Jun0001, kUtc11Jun0001 + 86400, 4, {});
        mNow = kUtc11Jun1100;
        rewards.TryShowPopup();
        EXPECT_EQ(rewards.GetNextDay(), c.second);
        // Drops the loaded table before the next pass loads its own.
        Config::Destroy();
    }
}

TEST_F(DailyRewardsTest, OpenWindowNowStartsAFutureWindowTenSecondsAgoKeepingItsLength)
{
    DailyRewardsManager rewards;
    rewards.InitFromProfile(5000, 7000, 0, {});
    mNow = 1000;
    rewards.OpenWindowNow();
    // The start becomes 1000 - 10 = 990, and the old length of 7000 - 5000 = 2000 puts the end at
    // 2990.
    EXPECT_EQ(rewards.GetWindowStartTime(), 990);
    EXPECT_EQ(rewards.GetWindowEndTime(), 2990);
    // The clock is now beyond the start at 990, and a window that has already started is not
    // moved.
    mNow = 3000;
    rewards.OpenWindowNow();
    EXPECT_EQ(rewards.GetWindowStartTime(), 990) << "an open window stays";
}

TEST_F(DailyRewardsTest, AnAlternativeRewardIsRecordedOnceAndOnlyOnItsDay)
{
    useZone("UTC");
    // Day 2 offers piece 14 instead; day 3 piece 15.
    loadRewards(1, "2,2,14,1,10,t\r\n3,3,15,1,10,t\r\n");
    Profile::Create();
    DailyRewardsManager rewards;
    rewards.InitFromProfile(kUtc11Jun0001, kUtc11Jun0001 + 86400, 2, {});
    EXPECT_EQ(rewards.GetNextAlternativeRewardDay(), 2);
    mNow = kUtc11Jun1100;
    rewards.TryShowPopup(); // day 0 of three
    collect();
    EXPECT_TRUE(rewards.GetTakenAlternativeRewards().empty()) << "not its day";
    mNow = rewards.GetWindowStartTime() + 60;
    rewards.TryShowPopup(); // day 1: the reward of day number 2
    collect();
    EXPECT_EQ(rewards.GetTakenAlternativeRewards(), std::vector<int>{2});
    EXPECT_EQ(rewards.GetNextAlternativeRewardDay(), 3);

    // Piece 15 belongs to day 3, so owning it counts that day as taken. The second call shows that
    // the day is not listed twice, and with nothing left the next alternative day is -1.
    Profile::GetInstance()->UnlockedPuzzles.insert(15);
    rewards.MarkOwnedAlternativesTaken();
    rewards.MarkOwnedAlternativesTaken();
    EXPECT_EQ(rewards.GetTakenAlternativeRewards(), (std::vector<int>{2, 3}));
    EXPECT_EQ(rewards.GetNextAlternativeRewardDay(), -1);
}

TEST_F(DailyRewardsTest, TheProfileOffersTheRewardOnlyOnceUnlockedAndTheSpeedUpOpensTheWindow)
{
    useZone("UTC");
    loadRewards(3);
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    mNow = kUtc11Jun1100;
    profile->TryShowDailyRewardPopup();
    EXPECT_EQ(mShown, 0) << "daily rewards come with the second village";
    profile->Villages[2] = 1;
    profile->TryShowDailyRewardPopup();
    EXPECT_EQ(mShown, 1);
    EXPECT_EQ(profile->GetDailyRewardDay(), 0);
    collect();
    // Collecting at 11:00 had put the next window at 00:01 on the following day; the speed-up
    // brings it to ten seconds ago.
    profile->SpeedUpDailyReward();
    EXPECT_EQ(profile->mpDailyRewardsManager->GetWindowStartTime(), mNow - 10);
    // That start time exists only after the speed-up, so finding it in the stored text proves the
    // profile was saved afterwards.
    const std::string stored = CloudSaveManager::GetInstance()->readSave(Profile::kEntryName);
    EXPECT_NE(stored.find("\"DailyRewardWindowStartTime\": " + std::to_string(mNow - 10)), std::string::npos);
}
