/*
 * Checks how gained experience waits in a pool, moves into the current level step by step and
 * raises the level, and how bonuses, currencies and rewards act on the same profile. The tests
 * mostly set the profile's fields directly, call a method and compare the fields, its return value
 * and the events recorded by the fixture. Where a level table or a setting matters, the
 * configuration is loaded before the profile is created. Pool, thresholds and active village are
 * shared between calls, so the order of calls within a test is part of what it checks.
 */
#include "ProfileFixture.h"

#include "support/LogRecorder.h"

#include "Config/InAppDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"

#include <tuple>

namespace {

// Thresholds 0, 0, 100, 250 by row; level 2 pays 7 runes.
const char* kLevels = "level,x,exp,amount,currency\r\n1,a,0,0,-1\r\n2,b,100,7,2\r\n3,c,250,9,1\r\n";

} // namespace

TEST_F(ProfileTest, ThePoolMovesAShareOfItselfEachStep)
{
    loadConfig({{"Config/levels.csv", kLevels}});
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    const std::tuple<unsigned, float, unsigned> cases[] = {{100, 0.016f, 16}, {3, 0.01f, 1}, {5, 1.0f, 5}, {5, -1.0f, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::get<0>(c));
        profile->ExpCurrent = 0;
        // A threshold far above the largest move, 16, keeps a level-up from cutting the move short
        // or changing the return value.
        profile->miNextLevelExperience = 1000;
        profile->ExpPool = std::get<0>(c);
        EXPECT_EQ(profile->ProcessExperiencePool(std::get<1>(c)), 1);
        EXPECT_EQ(profile->ExpCurrent, std::get<2>(c));
        EXPECT_EQ(profile->ExpPool, std::get<0>(c) - std::get<2>(c));
    }
    profile->ExpPool = 0;
    EXPECT_EQ(profile->ProcessExperiencePool(1.0f), 0);
}

// One call stops exactly at the threshold: from 90 with 30 pooled it takes the 10 that reach 100,
// leaves 20 in the pool and returns 2. Level 2 then applies, with its 7 runes paid and 100 and 250
// as the new bounds.
TEST_F(ProfileTest, ReachingTheThresholdRaisesTheLevelAndPaysItsReward)
{
    loadConfig({{"Config/levels.csv", kLevels}});
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    for (const auto& offer : Config::GetInstance()->GetAllInAppDefinitions())
        offer.second->SetAvailabilityOverride(1);
    profile->Level = 1;
    profile->ExpCurrent = 90;
    profile->ExpPool = 30;
    profile->miNextLevelExperience = 100;
    EXPECT_EQ(profile->ProcessExperiencePool(1.0f), 2);
    EXPECT_EQ(profile->ExpCurrent, 100u);
    EXPECT_EQ(profile->ExpPool, 20u);
    EXPECT_EQ(profile->Level, 2);
    EXPECT_EQ(profile->Runes, 7);
    EXPECT_EQ(profile->miCurrentLevelExperience, 100u);
    EXPECT_EQ(profile->miNextLevelExperience, 250u);
    for (const auto& offer : Config::GetInstance()->GetAllInAppDefinitions())
        EXPECT_EQ(offer.second->IsAvailable(), offer.second->mbAvailable);
    // The next call continues from the excess.
    EXPECT_EQ(profile->ProcessExperiencePool(1.0f), 1);
    // 100 plus the 20 left in the pool; that is short of 250, so the call returns 1 and not 2.
    EXPECT_EQ(profile->ExpCurrent, 120u);
}

// Three stages on one profile: no active village, a village the hook refuses, and the same village
// with the hook cleared. Refused gains are dropped, not kept for later, so the pool stays at its
// seeded 10 until the last stage.
TEST_F(ProfileTest, AVillageWithoutExperienceStopsThePoolAndTheGains)
{
    testsupport::LogRecorder scores;
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    VillageDefinition village(3);
    profile->ExpPool = 10;
    profile->AddExperience(50);
    EXPECT_EQ(profile->ExpPool, 10u) << "no active village";
    EXPECT_TRUE(mEvents.empty());

    profile->mpActiveVillage = &village;
    Profile::ExperienceAllowedHook() = [](const VillageDefinition*) { return false; };
    // Code 3 means the village takes no experience; the pool is left as it was.
    EXPECT_EQ(profile->ProcessExperiencePool(1.0f), 3);
    profile->AddExperience(50);
    EXPECT_EQ(profile->ExpPool, 10u);

    Profile::ExperienceAllowedHook() = nullptr;
    profile->AddExperience(50);
    // 10 seeded plus 50 gained. ExpTotal counts just the gain, because the seed was written
    // straight into the pool.
    EXPECT_EQ(profile->ExpPool, 60u);
    EXPECT_EQ(profile->ExpTotal, 50u);
    ASSERT_EQ(eventsOf(179).size(), 1u);
    EXPECT_EQ(eventsOf(179)[0].value, 50);
    EXPECT_EQ(scores.count(std::string("GameCenterImplementationApple::reportScore ") +
                           Profile::kExperienceLeaderboardId + " 50"),
              1);
}

// Past the last row each level adds the last step, 250 - 100 = 150, so level 5 starts at 250 + 2 *
// 150 = 550 and ends at 700. With a level increase of 3, level 10 gets the bounds of level 8: 250
// + 5 * 150 = 1000. A level pushed below the first, such as 2 with an increase of 5, gets the
// bounds of level 1.
TEST_F(ProfileTest, ThresholdsBeyondTheTableGrowByTheLastStep)
{
    loadConfig({{"Config/levels.csv", kLevels}});
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    const std::tuple<int, int, unsigned, unsigned> cases[] = {
        // level, level increase, current, next
        {3, 0, 250, 400}, {5, 0, 550, 700}, {1, 0, 0, 100}, {10, 3, 1000, 1150}, {2, 5, 0, 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::get<0>(c));
        profile->Level = std::get<0>(c);
        profile->ActiveVillageLevelIncrease = std::get<1>(c);
        profile->UpdateLevelThresholds();
        EXPECT_EQ(profile->miCurrentLevelExperience, std::get<2>(c));
        EXPECT_EQ(profile->miNextLevelExperience, std::get<3>(c));
    }
}

TEST_F(ProfileTest, ExperienceBonusWithFriendsAndTheTimedBoost)
{
    loadConfig();
    Config::GetInstance()->mfFriendExperienceBonus = 5.0f;
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    profile->mfBonusExperience = 0.1;
    // Event 8 is the timer of the timed boost; while it is pending, the boost counts when the
    // argument is true and is left out when it is false.
    TimeManager::GetInstance()->AddEventIn(100, 8, false);
    EXPECT_NEAR(profile->GetExperienceBonus(true), 1.2, 1e-9);
    EXPECT_NEAR(profile->GetExperienceBonus(false), 0.1, 1e-9);

    profile->FriendList = {"a", "b", "c"};
    EXPECT_NEAR(profile->GetExperienceBonus(false), 0.1, 1e-9) << "icon flag off";
    profile->ShowLeaderboardsIcon = true;
    // Three friends at 5 percent give 0.15 on top of the profile's own 0.1. The share needs both
    // the icon flag and an enabled server.
    EXPECT_NEAR(profile->GetExperienceBonus(false), 0.25, 1e-6);
    Config::GetInstance()->mbServerEnabled = false;
    EXPECT_NEAR(profile->GetExperienceBonus(false), 0.1, 1e-9) << "offline";
    // The friends' share itself ignores the server flag; GetExperienceBonus is what leaves it out
    // when offline.
    EXPECT_NEAR(profile->GetFriendsExperienceBonus(), 0.15, 1e-6);

    profile->AddBonusExperience(0.257);
    ASSERT_EQ(eventsOf(189).size(), 1u);
    // The event carries the new own bonus as a whole percentage, cut and not rounded: 0.1 + 0.257
    // = 0.357 gives 35.
    EXPECT_EQ(eventsOf(189)[0].value, 35);
}

// 30 left plus 60 added makes 90. Taking 200 away would go below zero, so a message box is shown
// and the event is removed rather than kept with a negative time.
TEST_F(ProfileTest, TimedBonusAddsToTheTimeLeft)
{
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    TimeManager* time = TimeManager::GetInstance();
    time->AddEventIn(30, 8, false);
    LogRecorder log;
    profile->AddXPBonusTime(60);
    EXPECT_TRUE(log.has("New time for XP Bonus Time: 90"));
    EXPECT_TRUE(profile->IsXPBonusActive());
    EXPECT_NEAR(time->GetTimeLeft(8), 90.0f, 1.0f);

    profile->AddXPBonusTime(-200);
    EXPECT_TRUE(boxShown("XP bonus boosts can't have negative time!", "WUAT M8?"));
    EXPECT_FALSE(time->HasEvent(8));
}

TEST_F(ProfileTest, GoldRunesAndInfluence)
{
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    profile->Gold = 50;
    profile->miGoldAdjustment = -30;
    // What can be spent is Gold plus its adjustment, 50 - 30 = 20. A price of 25 is therefore
    // refused although Gold holds 50, and paying 20 lowers the raw field to 30.
    EXPECT_EQ(profile->GetCurrencyAmount(1), 20);
    EXPECT_FALSE(profile->SpendCurrency(1, 25));
    EXPECT_EQ(profile->Gold, 50);
    EXPECT_TRUE(topBarRefreshes().empty());
    EXPECT_TRUE(profile->SpendCurrency(1, 20));
    EXPECT_EQ(profile->Gold, 30);
    EXPECT_EQ(topBarRefreshes(), (std::vector<std::string>{"TopBar::Refresh 1 1"}));
    EXPECT_TRUE(eventsOf(155).empty()) << "spending is no increase";

    profile->Influence = 200;
    profile->MaxInfluence = 300;
    profile->AddInfluence(-500, false);
    EXPECT_EQ(profile->Influence, 0u);
    EXPECT_EQ(profile->MaxInfluence, 300u);
    ASSERT_EQ(eventsOf(259).size(), 1u);
    // The total stops at zero, yet the event still carries the full change asked for, -500 and not
    // -200.
    EXPECT_EQ(eventsOf(259)[0].value, -500);
    // A delayed change is set aside in DelayedInfluence and reaches Influence when it is applied;
    // applying returns false when nothing is waiting.
    profile->AddInfluence(5, true);
    EXPECT_EQ(profile->Influence, 0u);
    EXPECT_TRUE(profile->ApplyDelayedInfluence());
    EXPECT_EQ(profile->Influence, 5u);
    EXPECT_FALSE(profile->ApplyDelayedInfluence());
    profile->AddInfluence(-3, true);
    EXPECT_EQ(profile->DelayedInfluence, 0u) << "never wraps below zero";

    profile->AddRunes(0);
    // Adding zero still raises event 241, while 156 needs a real increase.
    EXPECT_EQ(eventsOf(241).size(), 1u);
    EXPECT_TRUE(eventsOf(156).empty());
    profile->AddRunes(4);
    EXPECT_EQ(eventsOf(156).size(), 1u);
    // Setting an amount to zero does not lock the currency again.
    profile->SetRunes(0);
    profile->SetGold(0);
    EXPECT_TRUE(profile->RunesUnlocked);
    EXPECT_TRUE(profile->GoldUnlocked);
    EXPECT_TRUE(profile->InfluenceUnlocked);

    const std::size_t refreshes = topBarRefreshes().size();
    // A zero price passes even for a kind that is no currency, and asks for no top-bar refresh.
    EXPECT_TRUE(profile->SpendCurrency(5, 0));
    EXPECT_EQ(topBarRefreshes().size(), refreshes);
    // Bad content grants nothing and says so, rather than stopping the game.
    LogRecorder log;
    const int gold = profile->GetCurrencyAmount(1);
    profile->IncreaseCurrencyBy(5, 1);
    EXPECT_TRUE(log.has("Profile::IncreaseCurrencyBy 5 is not a currency; 1 not granted"));
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold);
}

// The resource's miPriceCurrency picks the purse, here gold. Without a currency or a resource the
// amount reads as 0, and spending without a resource fails.
TEST_F(ProfileTest, TheCurrencyOfAResourceIsReadAndSpentThroughIt)
{
    loadConfig();
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    profile->SetGold(30);
    ResourceDefinition coins;
    coins.miPriceCurrency = 1;
    ResourceDefinition unpriced; // no currency of its own
    EXPECT_EQ(profile->GetCurrencyAmountFor(&coins), 30);
    EXPECT_EQ(profile->GetCurrencyAmountFor(&unpriced), 0);
    EXPECT_EQ(profile->GetCurrencyAmountFor(nullptr), 0);
    EXPECT_FALSE(profile->SpendCurrencyFor(&coins, 31));
    EXPECT_TRUE(profile->SpendCurrencyFor(&coins, 12));
    EXPECT_EQ(profile->GetCurrencyAmount(1), 18);
    EXPECT_FALSE(profile->SpendCurrencyFor(nullptr, 1));
}

TEST_F(ProfileTest, RewardsByKind)
{
    loadConfig();
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    VillageDefinition village(1);
    profile->mpActiveVillage = &village;
    // The fields are kind, id, amount and a force flag. Kinds 0, 1, 2, 4 and 5 give experience,
    // gold, runes, influence and a tool; 3 and the unknown 9 must leave the checked totals alone,
    // as must a null reward. The active village is needed for the 40 experience to be accepted.
    const RewardRecord rewards[] = {{0, 0, 40, 0}, {1, 0, 3, 0}, {2, 0, 2, 0}, {3, 0, 5, 0}, {4, 0, 9, 0}, {5, 30, 1, 1}, {9, 0, 1, 0}};
    for (const RewardRecord& reward : rewards)
        profile->GrantReward(&reward);
    profile->GrantReward(nullptr);
    EXPECT_EQ(profile->ExpPool, 40u);
    EXPECT_EQ(profile->Gold, 3);
    EXPECT_EQ(profile->Runes, 2);
    EXPECT_EQ(profile->Influence, 9u);
    EXPECT_EQ(profile->GetToolCount(30), 1); // forced past the village's availability
}
