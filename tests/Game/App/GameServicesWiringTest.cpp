/*
 * Connects the menus, banners, popups, scenes and server cache to the profile and the online
 * services, then calls each hook as its owner would and reads the result from the other side. The
 * fixture creates a real profile on a temporary save before connecting, and undoes the global
 * bindings afterwards. Where a hook depends on a manager or on Config, the tests ask before it
 * exists and again once it does, so the order of calls inside a test matters.
 */
#include "App/GameServicesWiring.h"

#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Kingdom/MainMenuScene.h"
#include "Online/FacebookManager.h"
#include "Online/GameCenterManager.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerManager.h"
#include "Online/ServerQuestData.h"
#include "Progress/GiftMessengerManager.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/HeroldNotification.h"
#include "UI/KVPopup.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"
#include "UI/SocialNotification.h"

#include "support/BareSave.h"
#include "support/TempDir.h"

#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Calls the hooks the way their classes do and reads the answers back from the profile.
class GameServicesWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only these three sets are copied for later; the others that Connect fills are emptied in
        // TearDown instead.
        _bar = BottomMenuBar::GetHooks();
        _queue = PNManager::GetHooks();
        _herold = HeroldNotification::GetHooks();
        // The save is written for real, so it needs a bundle with the archive's passphrase.
        engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
        _previousBundle = files->getBundlePath();
        files->setBundlePath(_bundle.path());
        _save = std::make_unique<testsupport::BareSave>(_bundle.path());
        // The profile loads from the save, so the bundle path and BareSave have to be in place
        // first. The almanac tabs are set up here for the tests that read their flags.
        Profile::Create();
        Profile::GetInstance()->InitAlmanacTabs();
        GameServicesWiring::Connect();
    }
    void TearDown() override
    {
        // The profile goes first, while the save and the temporary bundle are still there.
        Profile::Destroy();
        _save.reset();
        engine::FileUtilsApple::getInstance()->setBundlePath(_previousBundle);
        BottomMenuBar::SetHooks(_bar);
        PNManager::SetHooks(_queue);
        HeroldNotification::SetHooks(_herold);
        // These sets were not copied in SetUp, so they are emptied, not restored. Whatever else
        // Connect comes to bind needs its own line here, or it stays bound for later tests.
        ChallengeNotification::SetHooks({});
        MainMenuScene::SetHooks({});
        KVPopupFactory::ClearCreateFunctions();
        KVScene::ResetHooks();
        KVScene::ClearPopupCreators();
        // Only the two services named here are unbound; the other members of sServices are left as
        // they are.
        VillageDefinition::sServices.finishVillage = nullptr;
        VillageDefinition::sServices.applyKingdomBuildings = nullptr;
        ServerDataManager::SetHooks({});
        GiftMessengerManager::SetServices({});
        SocialNotification::SetHooks({});
        // The server data cache brings the server up on its own; the next test starts without it.
        ServerDataManager::Destroy();
        ServerManager::destroyInstance();
    }

    static Profile& profile() { return *Profile::GetInstance(); }

private:
    testsupport::TempDir _bundle;
    std::string _previousBundle;
    std::unique_ptr<testsupport::BareSave> _save;
    BottomMenuBarHooks _bar;
    PNManagerHooks _queue;
    HeroldNotificationHooks _herold;
};

TEST_F(GameServicesWiringTest, BottomBarTabStatesAreTheProfiles)
{
    const BottomMenuBarHooks& bar = BottomMenuBar::GetHooks();
    ASSERT_TRUE(bar.setAlmanacTabState && bar.almanacTabFlag && bar.anyAlmanacTabFlag);

    bar.setAlmanacTabState(0, 3, 1);
    EXPECT_TRUE(profile().GetAlmanacTabFlag(0, 3));
    EXPECT_TRUE(bar.almanacTabFlag(0, 3));
    // This question takes only the second index and looks across the first: the mark at (0, 3)
    // answers for 3, and clearing it makes the answer false again.
    EXPECT_TRUE(bar.anyAlmanacTabFlag(3));

    bar.setAlmanacTabState(0, 3, 0);
    EXPECT_FALSE(profile().GetAlmanacTabFlag(0, 3));
    EXPECT_FALSE(bar.anyAlmanacTabFlag(3));

    // Set on the profile behind the hook's back, so the hook has to read the profile at each call
    // and keep no copy of its own.
    profile().SetAlmanacTabState(2, 2, true, false);
    EXPECT_TRUE(bar.almanacTabFlag(2, 2));
}

TEST_F(GameServicesWiringTest, BannerQueueMarkIsSavedWithTheProfile)
{
    const PNManagerHooks& queue = PNManager::GetHooks();
    ASSERT_TRUE(queue.setAlmanacTabState && queue.saveProfile);

    queue.setAlmanacTabState(2, 2, true);
    queue.saveProfile();
    EXPECT_TRUE(profile().GetAlmanacTabFlag(2, 2));

    // Read back by a profile loaded afresh from the save.
    Profile::Destroy();
    // InitAlmanacTabs is not called again, so the flag must come out of the loaded save.
    Profile::Create();
    EXPECT_TRUE(profile().GetAlmanacTabFlag(2, 2));
}

TEST_F(GameServicesWiringTest, HeraldBannersNameTheVillageAsThePlayerDid)
{
    profile().SetVillageName(4, "Ashford");
    const HeroldNotificationHooks& herold = HeroldNotification::GetHooks();
    ASSERT_TRUE(herold.getVillageName);
    EXPECT_EQ("Ashford", herold.getVillageName(4));
    // A village without a name from the player gives an empty string, so the banner gets no
    // default name from this hook.
    EXPECT_EQ("", herold.getVillageName(5));
}

TEST_F(GameServicesWiringTest, TheMainMenuFollowsTheLocalGamesService)
{
    const MainMenuSceneHooks& menu = MainMenuScene::GetHooks();
    ASSERT_TRUE(menu.isAnySocialServiceAvailable && menu.isPlayGamesAvailable && menu.isLoggedInToPlayGames);
    // Some service can be available while Play Games is not, so the menu has to ask each question
    // separately and cannot derive one answer from another.
    EXPECT_TRUE(menu.isAnySocialServiceAvailable());
    EXPECT_FALSE(menu.isPlayGamesAvailable());
    EXPECT_FALSE(menu.isLoggedInToPlayGames());
    EXPECT_FALSE(menu.createBoard) << "the menu builds the board scene itself";
}

TEST_F(GameServicesWiringTest, TheLogInPromptsTheOptionsAndTheBooksAskForAreBuilt)
{
    // The factory finds popups by these exact strings, so a changed key breaks its callers without
    // any build error.
    for (const char* name : {"LoginToFacebookPopup::create", "LoginToPlayGamesPopup::create", "LoadingPopup::create"})
        EXPECT_TRUE(KVPopupFactory::HasCreateFunction(name)) << name;
}

TEST_F(GameServicesWiringTest, TheServerDataCacheReadsThePopupsOwnType)
{
    // A bare popup without content, since the hook reads nothing but the type.
    class Popup : public KVPopup
    {
    public:
        explicit Popup(KVPopupType type) : KVPopup(nullptr, type) {}
        void SetInteractive(bool) override {}
    };
    const ServerDataManagerHooks& hooks = ServerDataManager::GetHooks();
    ASSERT_TRUE(hooks.getPopupType);
    auto* coatOfArms = new Popup(static_cast<KVPopupType>(23));
    EXPECT_EQ(hooks.getPopupType(coatOfArms), 23);
    // No popup is reported as -1, so the server cache can pass on a null pointer without checking
    // it first.
    EXPECT_EQ(hooks.getPopupType(nullptr), -1);
    coatOfArms->release();

    // The friends it asks the server about are the two services' own lists.
    ASSERT_TRUE(hooks.getFacebookFriendIds);
    ASSERT_TRUE(hooks.getGameCenterFriendIds);
    EXPECT_EQ(hooks.getFacebookFriendIds(), marrowick::korvalle::social::FacebookManager::GetInstance()->getFriendIDs());
    EXPECT_EQ(hooks.getGameCenterFriendIds(), marrowick::korvalle::social::GameCenterManager::getInstance()->getFriendIDs());
}

TEST_F(GameServicesWiringTest, ThePresentsKnowThePlayerAndTheirPresentsFromTheServerDataCache)
{
    const GiftMessengerServices& gifts = GiftMessengerManager::GetServices();
    ASSERT_TRUE(gifts.userId && gifts.cachedPresents && gifts.refreshPresents && gifts.isServerFriend &&
                gifts.isSocialServiceAvailable);
    // Without a cache the player is no one there, and a refresh says it failed.
    EXPECT_EQ(gifts.userId(), "");
    // The start value keeps three outcomes apart: -1 if the callback never ran, 0 for failure and
    // 1 for success. Reading it right after the call also shows that, without a cache, the
    // callback runs before refreshPresents returns.
    int refreshed = -1;
    gifts.refreshPresents([&refreshed](bool ok) { refreshed = ok ? 1 : 0; });
    EXPECT_EQ(refreshed, 0);
    EXPECT_FALSE(gifts.isServerFriend("u2"));

    // GetInstance brings the cache up, so every check that needs it missing has to come before
    // this line.
    ServerDataManager::GetInstance()->setUserID("u1");
    EXPECT_EQ(gifts.userId(), "u1");
    EXPECT_TRUE(gifts.cachedPresents().empty());
    EXPECT_FALSE(gifts.isServerFriend("u2")) << "no friend list came yet";
    ServerDataManager::Destroy();
}

// The banners of presents and of friends' quests wait for the social icon and the game's
// switches; a seen present banner marks its senders in the presents' manager.
TEST_F(GameServicesWiringTest, TheSocialBannersFollowTheSwitchesAndMarkTheirPresentsSeen)
{
    const PNManagerHooks& queue = PNManager::GetHooks();
    ASSERT_TRUE(queue.canShowLeaderboardsIcon && queue.presentsEnabled && queue.royalQuestsEnabled &&
                queue.serverEnabled);
    EXPECT_FALSE(queue.presentsEnabled()) << "no configuration, no presents";
    Config::Create();
    // A fresh configuration has all three switches on. The hooks read it at each call, so the
    // fields turned off below take effect without connecting again.
    EXPECT_TRUE(queue.presentsEnabled() && queue.royalQuestsEnabled() && queue.serverEnabled());
    Config::GetInstance()->mbRoyalQuestsEnabled = false;
    Config::GetInstance()->mbServerEnabled = false;
    EXPECT_FALSE(queue.royalQuestsEnabled());
    EXPECT_FALSE(queue.serverEnabled());
    Config::Destroy();
    profile().ShowLeaderboardsIcon = false;
    // The hook is held to the profile's own rule and not to the raw field, so the test stays right
    // if the rule weighs more than that field.
    EXPECT_EQ(queue.canShowLeaderboardsIcon(), profile().CanShowLeaderboardsIcon());

    const SocialNotificationHooks& banner = SocialNotification::GetHooks();
    ASSERT_TRUE(banner.getQuestId && banner.markPresentSeen);
    ServerQuestData quest;
    quest.QuestID = "q7";
    EXPECT_EQ(banner.getQuestId(&quest), "q7");
    EXPECT_EQ(banner.getQuestId(nullptr), "");
    banner.markPresentSeen("f1"); // without the manager: nothing to mark
    GiftMessengerManager::Create();
    banner.markPresentSeen("f1");
    EXPECT_EQ(GiftMessengerManager::GetInstance()->GetFriendsWithSeenPresents().count("f1"), 1u);
    GiftMessengerManager::Destroy();
}

} // namespace

TEST_F(GameServicesWiringTest, TheSceneBaseAsksTheProfileAndKeepsTheBannerQueuesMembers)
{
    bool bannerShowing = true;
    // Only the banner member is filled, as another wiring would have left it. Connect must add its
    // members to the existing set; replacing the whole set would lose this one and fail the
    // assertion below.
    KVSceneHooks queue;
    queue.isBannerShowing = [&] { return bannerShowing; };
    KVScene::SetHooks(queue);
    GameServicesWiring::Connect(); // later wiring binds its own members only

    const KVSceneHooks& hooks = KVScene::GetHooks();
    ASSERT_TRUE(hooks.isBannerShowing);
    EXPECT_TRUE(hooks.isBannerShowing());

    ASSERT_TRUE(hooks.isWhatsNewPending && hooks.wasWhatsNewSeen && hooks.markWhatsNewSeen && hooks.isRateGameDue);
    profile().mbGameUpdated = true;
    EXPECT_TRUE(hooks.isWhatsNewPending());
    EXPECT_FALSE(hooks.wasWhatsNewSeen(4));
    // Marking 4 as seen does two things: it records 4 in the profile and ends the pending state
    // that mbGameUpdated began.
    hooks.markWhatsNewSeen(4);
    EXPECT_TRUE(profile().IsUpdatePopupSeen(4));
    EXPECT_FALSE(hooks.isWhatsNewPending());

    // This switch stays on for both checks, so the change in the answer comes from mbRateGameDue
    // alone.
    profile().ShowRateGamePopup = true;
    profile().mbRateGameDue = false;
    EXPECT_FALSE(hooks.isRateGameDue());
    profile().mbRateGameDue = true;
    EXPECT_TRUE(hooks.isRateGameDue());

    // Without tables or a tutorial manager: no entries, and no tutorial left to play.
    ASSERT_TRUE(hooks.getWhatsNewEntries && hooks.wasTutorialPlayed && hooks.tryToPlayTutorial && hooks.getInAppDefinition);
    EXPECT_TRUE(hooks.getWhatsNewEntries().empty());
    // The scene hook answers true without a manager, where the one bound for Board answers false.
    // Code that moves from one hook to the other must allow for that.
    EXPECT_TRUE(hooks.wasTutorialPlayed(3));
    EXPECT_EQ(hooks.getInAppDefinition(31), nullptr);
}

TEST_F(GameServicesWiringTest, TheVillageReachesTheProfileWhenItEndsAndWhenItIsLoaded)
{
    ASSERT_TRUE(VillageDefinition::sServices.finishVillage);
    ASSERT_TRUE(VillageDefinition::sServices.applyKingdomBuildings);
    VillageValues values;
    values.miId = 77;
    VillageDefinition village(values);
    // No table knows village 77: the almanac's record of the end names it.
    engine::clearShownMessageBoxes();
    VillageDefinition::sServices.finishVillage(&village);
    const auto& boxes = engine::getShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Village ID - 77 couldn't be found!");
    VillageDefinition::sServices.applyKingdomBuildings(77); // nothing built in the kingdom: nothing runs
}
