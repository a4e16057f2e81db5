/*
 * Checks the profile's scores, village names, village items, daily rewards and rating prompt on
 * the singleton that SetUp creates. The fixture writes a bundle version, installs a clock read
 * from a member and loads the configuration before the profile exists. Tests then set public
 * fields directly, call a service and compare the fields it leaves behind. Day and period numbers
 * both derive from the one clock member, so advancing it moves them together.
 */
#include "ProfileFixture.h"

#include "Progress/VillageItemRecord.h"

namespace {

// Two days in seconds. Integer division of a time by it gives the period number kept in
// RateGameDelay.
constexpr std::int64_t kRatePeriod = 172800;

std::string infoPlist(const std::string& version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "<key>CFBundleShortVersionString</key>\n<string>" + version + "</string>\n</dict>\n</plist>\n";
}

} // namespace

class ProfileServicesTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // UpdateRateGameAndVersion compares PreviousGameVersionString with this version, so a test
        // storing "2.1" sees no change and one storing "2.0" sees an update.
        mBundle.write("Info.plist", infoPlist("2.1"));
        // The lambda captures the fixture, not a copy of the time, so a test that changes now
        // changes what the profile reads.
        TimeManager::SetClock([this] { return now; });
        loadConfig();
        Profile::Create();
        profile = Profile::GetInstance();
    }
    void TearDown() override
    {
        // The clock lambda points into this fixture, which is destroyed after TearDown, so it has
        // to go first.
        TimeManager::SetClock(nullptr);
        Profile::VillageItemsHook() = nullptr;
        ProfileTest::TearDown();
    }

    Profile* profile = nullptr;
    // Ten seconds into period 5000, which is also day 10000; adding one kRatePeriod gives exactly
    // period 5001.
    std::int64_t now = 5000 * kRatePeriod + 10;
};

TEST_F(ProfileServicesTest, HighscoreIsReplacedOnlyByAHigherScore)
{
    profile->BoardHighscore = {{1, 50}};
    struct Case { int board, score; bool best; int stored; };
    // The cases share one profile, so their order matters: the second raises board 1 from 50 to
    // 60, and the third finds an equal score to be no new best. Board 2 has no entry, so its first
    // score counts.
    const Case cases[] = {{2, 10, true, 10}, {1, 60, true, 60}, {1, 60, false, 60}, {1, 20, false, 60}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(profile->SetBoardHighscore(c.board, c.score), c.best) << c.board << ":" << c.score;
        EXPECT_EQ(profile->BoardHighscore[c.board], c.stored);
    }
}

TEST_F(ProfileServicesTest, VillageNamePlaceholderTakesTheFirstDigitOnly)
{
    profile->SetVillageName(2, "Brook");
    struct Case { const char* text; const char* expected; };
    // Only the first marker is looked at: in "@$x then @$2" no digit follows it, so the text stays
    // whole although a valid marker comes later. A village without a name, such as 7, leaves an
    // empty string in its place.
    const Case cases[] = {{"Back to @$2!", "Back to Brook!"},
                          {"@$2 and @$2", "Brook and @$2"},
                          {"no placeholder", "no placeholder"},
                          {"ends with @$", "ends with @$"},
                          {"@$x then @$2", "@$x then @$2"},
                          {"@$7 unnamed", " unnamed"}};
    for (const Case& c : cases)
        EXPECT_EQ(profile->ReplaceVillageNamePlaceholder(c.text), c.expected) << c.text;
}

TEST_F(ProfileServicesTest, VillageItemsStaySortedAndFilterTheVillagesRecords)
{
    Profile::VillageItemsHook() = [](int village) {
        if (village == 3)
            return std::vector<VillageItemRecord>{{9, false}, {4, true}, {6, false}};
        // Item 2 is missing from village 3's records, so finding it enabled below shows that
        // InitEnabledVillageItems does not ask for village 3.
        return std::vector<VillageItemRecord>{{9, false}, {4, true}, {6, false}, {2, true}};
    };
    profile->InitEnabledVillageItems();
    EXPECT_EQ(profile->mvEnabledVillageItems, (std::vector<int>{2, 4}));
    profile->SetVillageItemEnabled(9, true);
    profile->SetVillageItemEnabled(3, true);
    profile->SetVillageItemEnabled(4, true);
    profile->SetVillageItemEnabled(2, false);
    EXPECT_EQ(profile->mvEnabledVillageItems, (std::vector<int>{3, 4, 9}));

    std::vector<int> ids;
    for (const VillageItemRecord& item : profile->GetEnabledVillageItems(3))
        ids.push_back(item.miId);
    // Item 9 passes although its record says false, because the profile's own list decides; 3 is
    // enabled but has no record here, and 6 has a record but is not enabled.
    EXPECT_EQ(ids, (std::vector<int>{9, 4})) << "in the configuration's order";
}

TEST_F(ProfileServicesTest, DailyRewardsUnlockWithTheFirstVillageDoneOrTheSecondStarted)
{
    struct Case { std::map<int, int> villages; bool unlocked; };
    // Status 3 in village 1 is not enough, 4 is; otherwise village 2 needs a status above 0, its
    // mere entry does not count.
    const Case cases[] = {{{{1, 3}}, false}, {{{1, 4}}, true}, {{{1, 3}, {2, 0}}, false}, {{{1, 3}, {2, 1}}, true}};
    for (const Case& c : cases)
    {
        profile->Villages = c.villages;
        EXPECT_EQ(profile->AreDailyRewardsUnlocked(), c.unlocked) << c.villages.size();
    }
}

TEST_F(ProfileServicesTest, SmallRecordsOfAdsUpdatePopupsAndFriends)
{
    profile->CountRewardAdWatched();
    EXPECT_EQ(profile->WatchedRewardAdsToday, 1);
    // Despite the field's name the value is a running day count, here 10000, not a day within a
    // year.
    EXPECT_EQ(profile->DayOfTheYear, static_cast<int>(now / 86400));

    profile->mbGameUpdated = true;
    profile->MarkUpdatePopupSeen(3);
    profile->MarkUpdatePopupSeen(3);
    EXPECT_FALSE(profile->mbGameUpdated);
    EXPECT_TRUE(profile->IsUpdatePopupSeen(3));
    EXPECT_FALSE(profile->IsUpdatePopupSeen(4));

    profile->SeenFriendsList = {"b"};
    // Known names keep their place and new ones are appended in the order given, so the second "c"
    // and the known "b" add nothing.
    profile->AddSeenFriends({"c", "b", "a", "c"});
    EXPECT_EQ(profile->SeenFriendsList, (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(ProfileServicesTest, ResourceMultiplierIsTenWhileSwitchedOn)
{
    profile->SetResourceMultiplierEnabled(true);
    EXPECT_EQ(profile->miResourceMultiplier, 10);
    profile->SetResourceMultiplierEnabled(false);
    EXPECT_EQ(profile->miResourceMultiplier, 1);
}

// ---- Rating prompt and version ----

TEST_F(ProfileServicesTest, ANewTwoDayPeriodMakesTheRatingPromptDue)
{
    // Matching the bundle's version leaves the change of period as the sole reason for the prompt
    // to become due.
    profile->PreviousGameVersionString = "2.1";
    profile->RateGameDelay = static_cast<int>(now / kRatePeriod);
    profile->UpdateRateGameAndVersion();
    EXPECT_FALSE(profile->mbRateGameDue);
    now += kRatePeriod;
    profile->UpdateRateGameAndVersion();
    EXPECT_TRUE(profile->mbRateGameDue);
}

TEST_F(ProfileServicesTest, AVersionChangeShowsTheRatingPromptAgainAndAnnouncesTheUpdate)
{
    struct Case { bool freshStart; bool updated; };
    for (const Case c : {Case{false, true}, Case{true, false}})
    {
        profile->PreviousGameVersionString = "2.0";
        profile->RateGameReminderCount = 3;
        // Storing the current period rules out the two-day trigger, so the prompt can only become
        // due through the version.
        profile->RateGameDelay = static_cast<int>(now / kRatePeriod);
        profile->ShowRateGamePopup = false;
        profile->mbGameUpdated = false;
        profile->IsFreshStart = c.freshStart;
        profile->UpdateRateGameAndVersion();
        EXPECT_EQ(profile->PreviousGameVersionString, "2.1");
        EXPECT_TRUE(profile->ShowRateGamePopup);
        EXPECT_TRUE(profile->mbRateGameDue);
        EXPECT_EQ(profile->mbGameUpdated, c.updated) << "fresh start " << c.freshStart;
    }
}

TEST_F(ProfileServicesTest, TheRatingPromptIsShownAtMostThreeTimes)
{
    profile->ShowRateGamePopup = true;
    // The third showing switches the popup off and a fourth leaves it off, while each one stores
    // the current period.
    const std::vector<bool> shown = {true, true, false, false};
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        profile->RecordRateGamePromptShown(false);
        EXPECT_EQ(profile->ShowRateGamePopup, shown[i]) << "showing " << i + 1;
        EXPECT_EQ(profile->RateGameDelay, static_cast<int>(now / kRatePeriod));
    }
    EXPECT_FALSE(profile->mbRateGameDue);
}
