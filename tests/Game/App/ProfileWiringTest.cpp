/*
 * Exercises the hooks that ProfileWiring::Connect installs for the rules, ads, store, quests,
 * names and screens, in three states: connected without instances, connected with a live profile,
 * and emptied again. The hooks and the singletons behind them are shared by the whole process, so
 * the fixture saves the previous hooks before connecting and restores them once the singletons are
 * destroyed. Each test creates just the singletons its case needs, then reads results through the
 * hooks, the profile's fields or the lifecycle log.
 */
#include "App/ProfileWiring.h"

#include "Config/Config.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Online/Ads.h"
#include "Online/InApp.h"
#include "Online/ServerQuestData.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestsManager.h"
#include "Rules/GameRuleset.h"

#include "support/BareSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

namespace ads = marrowick::korvalle::ads;

// Compares whole lines, so an entry that merely contains the text does not count. SetUp clears the
// log, so a match was written after that point.
bool logged(const std::string& line)
{
    const auto& lines = LifecycleLog::Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Two versions of a quest that compete: the server's still owes the player "me" a report.
ServerQuestData mergedForMe()
{
    ServerQuestData local;
    local.QuestID = "A";
    local.QuestState = 2;
    local.Participants = {ServerQuestParticipantData("me", false, 5, false, false)};
    // Copied after the participants are set, so both versions list "me" and differ just in id and
    // state. The id that comes back, A or B, therefore tells which version won.
    ServerQuestData server = local;
    server.QuestID = "B";
    server.QuestState = 1;
    return ServerQuestData::Merge(local, server);
}

class ProfileWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copies must be taken before Connect overwrites the hooks, or TearDown would put the
        // connected ones back and leak them into later tests.
        mScreens = Profile::GetHooks();
        mRuleset = GameRuleset::GetHooks();
        mAds = ads::GetHooks();
        mStore = InApp::GetHooks();
        mQuests = ServerQuestData::GetHooks();
        mNames = LocalisationManager::GetHooks();
        mSave = std::make_unique<testsupport::BareSave>();
        LifecycleLog::Clear();
        ProfileWiring::Connect();
    }
    void TearDown() override
    {
        // Destroy is called for singletons that a test may never have created. They go while the
        // save still exists, and the hooks are restored last, so destruction runs with the hooks
        // the test left in place.
        InApp::Destroy();
        ChallengeManager::Destroy();
        Config::Destroy();
        Profile::Destroy();
        mSave.reset();
        Profile::SetHooks(mScreens);
        GameRuleset::SetHooks(mRuleset);
        ads::SetHooks(mAds);
        InApp::SetHooks(mStore);
        ServerQuestData::SetHooks(mQuests);
        LocalisationManager::SetHooks(mNames);
    }

    // Assigns default-constructed sets to the six seams Connect fills here. TearDown restores the
    // saved hooks, so a test need not reconnect.
    static void disconnect()
    {
        Profile::SetHooks({});
        GameRuleset::SetHooks({});
        ads::SetHooks({});
        InApp::SetHooks({});
        ServerQuestData::SetHooks({});
        LocalisationManager::SetHooks({});
    }
    static void startRoyalQuestsOf(const std::string& userId)
    {
        // The flags live in the Config instance, so it has to exist before they can be set.
        // TearDown destroys both singletons made here.
        Config::Create();
        Config::GetInstance()->mbRoyalQuestsEnabled = true;
        Config::GetInstance()->mbServerEnabled = true;
        ChallengeManager::Create();
        ChallengeManager::GetInstance()->GetRoyalQuestsManager()->SetUserID(userId);
    }

private:
    std::unique_ptr<testsupport::BareSave> mSave;
    ProfileHooks mScreens;
    GameRulesetHooks mRuleset;
    ads::AdsHooks mAds;
    InAppHooks mStore;
    ServerQuestDataHooks mQuests;
    LocalisationManagerHooks mNames;
};

TEST_F(ProfileWiringTest, WithoutTheirInstancesTheHooksAnswerNoneAndTouchNothing)
{
    const GameRulesetHooks& ruleset = GameRuleset::GetHooks();
    // With no profile the neutral answers differ by meaning: an availability of 0, but a
    // multiplier of 1, since multiplying by 0 would wipe the counts.
    EXPECT_EQ(ruleset.getEntityAvailability(301), 0);
    EXPECT_EQ(ruleset.getToolAvailabilityMultiplier(), 1) << "counts stay as they are";
    EXPECT_FALSE(ruleset.isToolUnlocked(301));

    // The empty optional is a third answer beside true and false: false would say that a reward ad
    // had already been watched.
    EXPECT_FALSE(ads::GetHooks().isFirstRewardAd().has_value()) << "no reward is drawn";
    ads::GetHooks().countRewardAdWatched();

    const InAppHooks& store = InApp::GetHooks();
    EXPECT_TRUE(store.getStoreProducts().empty());
    store.handleTransaction(true, false, false, nullptr, "");
    store.setCurrentOffer(3);

    EXPECT_EQ(ServerQuestData::GetHooks().getRoyalQuestsUserId(), "");

    const LocalisationManagerHooks& names = LocalisationManager::GetHooks();
    EXPECT_TRUE(names.getUsedVillageNameIds().empty());
    names.clearUsedVillageNameIds();
    names.addUsedVillageNameId(4);

    // No game scene: no popup, and the top bar is asked all the same, as it was.
    const ProfileHooks& screens = Profile::GetHooks();
    EXPECT_FALSE(screens.showPieceDiscovery(nullptr, nullptr));
    screens.showMoreCurrency(nullptr, 2);
    screens.hidePopup(nullptr, 30);
    screens.setPopupInteractive(nullptr, 10, true);
    EXPECT_FALSE(screens.isBoardSceneRunning());
    screens.refreshTopBar(4, false);
    // The flag is logged as a number, so the call with 4 and false reads "4 0".
    EXPECT_TRUE(logged("TopBar::Refresh 4 0"));
}

TEST_F(ProfileWiringTest, TheHooksReadAndWriteTheProfileAndTheRoyalQuests)
{
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    profile->mmEntityBaseAvailability[301] = 5;
    profile->miToolAvailabilityMultiplier = 3;
    profile->UnlockTool(302);
    const GameRulesetHooks& ruleset = GameRuleset::GetHooks();
    EXPECT_EQ(ruleset.getEntityAvailability(301), 5);
    EXPECT_EQ(ruleset.getToolAvailabilityMultiplier(), 3);
    EXPECT_TRUE(ruleset.isToolUnlocked(302));
    // Entity 301 has an availability of 5 but was not unlocked, so availability alone must not
    // count as an unlocked tool.
    EXPECT_FALSE(ruleset.isToolUnlocked(301));

    profile->WatchedRewardAds = 0;
    EXPECT_EQ(ads::GetHooks().isFirstRewardAd(), std::optional<bool>(true));
    // One counted ad raises both the total and today's count to 1, which turns the first-ad answer
    // from true to false.
    ads::GetHooks().countRewardAdWatched();
    EXPECT_EQ(profile->WatchedRewardAds, 1);
    EXPECT_EQ(profile->WatchedRewardAdsToday, 1);
    EXPECT_EQ(ads::GetHooks().isFirstRewardAd(), std::optional<bool>(false));

    InApp::GetHooks().setCurrentOffer(7);
    EXPECT_EQ(profile->CurrentInApp, 7);

    const LocalisationManagerHooks& names = LocalisationManager::GetHooks();
    names.addUsedVillageNameId(12);
    EXPECT_EQ(names.getUsedVillageNameIds(), std::set<int>{12});
    names.clearUsedVillageNameIds();
    EXPECT_TRUE(profile->GetUsedVillageNameIds().empty());

    startRoyalQuestsOf("me");
    EXPECT_EQ(ServerQuestData::GetHooks().getRoyalQuestsUserId(), "me");
    EXPECT_EQ(mergedForMe().QuestID, "B") << "the version that still owes the player wins";
}

TEST_F(ProfileWiringTest, UnconnectedTheFloorsBelowActAsWithoutAProfile)
{
    Profile::Create();
    Profile* profile = Profile::GetInstance();
    profile->Gold = 10;
    startRoyalQuestsOf("me");
    // Disconnecting after the profile and the quests exist makes the results below depend on the
    // emptied hooks alone: the same merge gives B while connected and A here.
    disconnect();

    EXPECT_TRUE(profile->SpendCurrency(1, 4));
    // Spending 4 of 10 leaves 6, so the currency change itself does not depend on the top bar
    // hook.
    EXPECT_EQ(profile->Gold, 6);
    EXPECT_FALSE(logged("TopBar::Refresh 1 1"));
    EXPECT_EQ(mergedForMe().QuestID, "A") << "nobody's claim: the local version";

    // A restore without a store reports its failure to nobody.
    InApp::SetImplementation(nullptr);
    InApp::GetInstance()->RestorePurchases();
}

} // namespace
