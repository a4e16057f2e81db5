/*
 * Taps the items of the debug menu's social page and checks what comes out at the notification
 * platform, the game kit, the social SDK and the local game server. A tap runs the item's callback
 * into a manager, and the answers return through the main queue and the stepped frames, so a test
 * waits with runUntil() or settle() before it reads them. The suite shares one server, which is
 * reset before each test, while the kit, the SDK and the clock belong to a single test. Results
 * are read from the log, the message boxes and the server's list of requests.
 */
#include "DebugMenuFixture.h"

#include "Config/Config.h"
#include "Debug/DebugMenu.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/Settings.h"
#include "Foundation/TimeManager.h"
#include "Online/FacebookImplementationIOS.h"
#include "Online/FacebookManager.h"
#include "Online/GameCenterImplementationApple.h"
#include "Online/GameCenterManager.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerManager.h"
#include "Online/ServerResponseData.h"
#include "Online/SystemNotificationsManager.h"
#include "Progress/GiftMessengerManager.h"
#include "UI/KVScene.h"

#include "LocalGameKit.h"
#include "Online/GameKitLayer.h"
#include "LocalSocialSdk.h"
#include "director/Director.h"
#include "network/HttpClient.h"
#include "platform/FileUtilsApple.h"
#include "platform/MainQueue.h"
#include "platform/MessageBox.h"
#include "scene/MenuItemFont.h"
#include "support/GameServer.h"
#include "support/ScheduledNotifications.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace marrowick::korvalle::social;

const char* const kToken = "tok-debug";
// The outer key is the text of kToken, so the two have to be changed together. The account behind
// it has no friends.
const char* const kGraph = R"({"tok-debug": {"me": {"id": "77", "name": "Ada"}, "friends": []}})";

// Holds the two texts of a message box that the tests compare. With the equality below, whole
// lists of boxes can be checked in one expectation.
struct Box
{
    std::string title;
    std::string message;
    bool operator==(const Box& other) const { return title == other.title && message == other.message; }
};

// Lets a failed expectation print the box as text. It has to stay in the namespace of Box, where
// the test library's printer looks for it.
std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << '"' << box.title << "\" / \"" << box.message << '"';
}

// The boxes shown since the last call.
std::vector<Box> takeBoxes()
{
    std::vector<Box> boxes;
    for (const engine::MessageBoxRecord& record : engine::getShownMessageBoxes())
        boxes.push_back({record.title, record.message});
    // Emptying the engine's list is what limits the next call to newer boxes. The texts are copied
    // out before that.
    engine::clearShownMessageBoxes();
    return boxes;
}

// The page's items over the real services: the desktop's game kit and social SDK in the
// documents directory, the local notification platform, and the local game server, which the
// client and the social network's graph both reach. The clock is the test's.
class DebugMenuSocialTest : public DebugMenuTest
{
protected:
    // The server is started once for the suite, and SetUp brings it back to a known state for each
    // test.
    static void SetUpTestSuite() { spServer = new testsupport::GameServer(); }
    static void TearDownTestSuite()
    {
        delete spServer;
        spServer = nullptr;
    }

    // The base set-up and the server checks come first: when one of the assertions fails, the rest
    // of the set-up is left out.
    void SetUp() override
    {
        DebugMenuTest::SetUp();
        ASSERT_TRUE(spServer->isRunning());
        // The reset comes before the graph is set, so it cannot take away what the test needs.
        ASSERT_TRUE(spServer->reset());
        ASSERT_TRUE(spServer->setGraph(kGraph));
        spServer->pointSettingsAtIt();
        // The clock reads mNow at every call, so a test moves time by assigning to it. Because
        // this is captured, TearDown has to remove the clock before the fixture goes.
        TimeManager::SetClock([this] { return mNow; });
        engine::clearShownMessageBoxes();
        engine::MainQueue::getInstance()->clear();
        // TearDown destroys the client, so each test gets a new one that must be given the
        // scheduler again. Its answers are delivered as frames run.
        engine::network::HttpClient::getInstance()->setScheduler(engine::Director::getInstance()->getScheduler());
        mDocuments = engine::FileUtilsApple::getInstance()->getWritablePath();
        mpSdk = std::make_unique<LocalSocialSdk>(mDocuments, spServer->baseUrl(),
                                                 testsupport::GameServerCertificates::get().caFile);
        // The manager gets a plain pointer while mpSdk keeps the ownership. The layer therefore
        // has to be taken off again before mpSdk is reset.
        FacebookManager::GetInstance()->getImplementation()->setLayer(mpSdk.get());
        SystemNotificationsManager::Create();
        // Lines left by an earlier test could satisfy a search for a call that this test never
        // made.
        LifecycleLog::Clear();
    }

    // Takes things down from the users to what they use: the server managers go before the network
    // client, and the layers are detached before the SDK and the kit behind them are freed.
    void TearDown() override
    {
        ServerDataManager::Destroy();
        ServerManager::destroyInstance();
        engine::network::HttpClient::destroyInstance();
        SystemNotificationsManager::Destroy();
        // Logging out needs the SDK, so it comes while the layer is still attached.
        FacebookManager::GetInstance()->LogOut();
        FacebookManager::GetInstance()->getImplementation()->setLayer(nullptr);
        GameCenterManager::getInstance()->getImplementation()->setLayer(nullptr);
        GameCenterManager::getInstance()->getImplementation()->setCipher("", "");
        mpSdk.reset();
        mpKit.reset();
        // Answers still queued may refer to objects of this test, so they are dropped and not run
        // in the next one.
        engine::MainQueue::getInstance()->clear();
        TimeManager::SetClock(nullptr);
        ::unsetenv("KV2_SERVER_URL");
        ::unsetenv("KV2_CA_FILE");
        DebugMenuTest::TearDown();
    }

    // The local player's file, then the kit over it.
    LocalGameKit& kit(const std::string& json)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when the kit is built over it.
        std::ofstream(mDocuments + LocalGameKit::kFileName) << json;
        mpKit = std::make_unique<LocalGameKit>(mDocuments);
        GameCenterManager::getInstance()->getImplementation()->setLayer(mpKit.get());
        return *mpKit;
    }

    // Frames, with the platform's and the server's answers coming back, until `done`.
    bool runUntil(const std::function<bool()>& done)
    {
        // The limit is measured on the real clock, since mNow stands still unless a test moves it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            // Each pass runs what the platform has queued, then one frame for the scheduled
            // answers. The short sleep gives the threads of the network time to work.
            engine::MainQueue::getInstance()->drain();
            stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more after the loop, so an answer that came on the last pass still counts,
        // and running out of time gives false.
        return done();
    }
    bool settle()
    {
        // This is true at once when no request is under way, so it has to be called after the taps
        // that send them.
        return runUntil([] { return ServerManager::getInstance()->miCurrentRequests == 0; });
    }
    std::vector<std::string> serverPaths() const
    {
        std::vector<std::string> paths;
        // The server also answers the social network's graph, and the prefix test leaves those
        // requests out. The query is cut off, so that "/v1/a/b?c=1" is listed as "/v1/a/b" behind
        // its method, and a path without a query is kept whole.
        for (const testsupport::LoggedRequest& request : spServer->requests())
            if (request.path.rfind("/v1/", 0) == 0)
                paths.push_back(request.method + " " + request.path.substr(0, request.path.find('?')));
        return paths;
    }
    void tapSocial(const std::string& label)
    {
        // With the log emptied just before the tap, its first line is the one the item itself
        // wrote.
        _log.clear();
        tapPageItem(4, label);
    }

    static testsupport::GameServer* spServer;
    // In seconds. It stands still, so times derived from it can be compared exactly.
    std::int64_t mNow = 1700000000;
    std::string mDocuments;
    std::unique_ptr<LocalSocialSdk> mpSdk;
    std::unique_ptr<LocalGameKit> mpKit;
};

testsupport::GameServer* DebugMenuSocialTest::spServer = nullptr;

TEST_F(DebugMenuSocialTest, ThePageListsItsItemsAndFixesTheGamesServiceItemsDisabled)
{
    // The comparison covers the order as well as the texts. The connection item reads just
    // "ENABLED" here, a label that it loses on its first tap.
    EXPECT_EQ(pageLabels(4), (std::vector<std::string>{
                                 "NOTIF STATUS", "NOTIF 15s local test", "FB STATUS", "FB logIn", "FB logOut",
                                 "GC STATUS", "GC show leaderboards", "GC authenticate",
                                 "GC send timestamp to default leaderboards", "GP STATUS", "GP show leaderboards",
                                 "GP show achievements", "GP authenticate", "GP deauthenticate",
                                 "SERVER authenticate", "SERVER deauthenticate", "SERVER force refresh data",
                                 "SERVER rewind messengers", "ENABLED", "SOCIAL show leaderboards"}));
    attach(kingdomScene());
    for (const char* label : {"GP show leaderboards", "GP show achievements", "GP authenticate", "GP deauthenticate"})
    {
        SCOPED_TRACE(label);
        engine::MenuItemFont* item = pageItem(4, label);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled());
        EXPECT_EQ(item->getColor(), item->getDisabledColor());
        // The item lies under the tap but is disabled, so its callback does not run and no line is
        // logged.
        tapSocial(label);
        // The text after the expectation is built only when it fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(_log.lines().empty()) << _log.lines().front();
    }
    for (const char* label : {"GC show leaderboards", "GC authenticate", "GC send timestamp to default leaderboards",
                              "GP STATUS"})
        EXPECT_TRUE(pageItem(4, label)->isEnabled()) << label;
    // Gaps before the social network, the game centre, the games service, the server and the
    // leaderboards: 18 points more than the items above them take.
    auto gapAbove = [this](const char* above, const char* below) {
        const engine::MenuItemFont* top = pageItem(4, above);
        const engine::MenuItemFont* bottom = pageItem(4, below);
        // Heights grow upwards, so the upper item's y less its height is where the next one would
        // start. An upper item at 400 with a height of 30 and a lower one at 352 leave a gap of
        // 18.
        return top->getPosition().y - top->getContentSize().height - bottom->getPosition().y;
    };
    EXPECT_FLOAT_EQ(gapAbove("NOTIF 15s local test", "FB STATUS"), 18.0f);
    // Items of one group follow each other without a gap, which shows that the 18 points belong to
    // the start of a group.
    EXPECT_FLOAT_EQ(gapAbove("FB STATUS", "FB logIn"), 0.0f);
    EXPECT_FLOAT_EQ(gapAbove("ENABLED", "SOCIAL show leaderboards"), 18.0f);
}

TEST_F(DebugMenuSocialTest, StatusBoxesShowEachPropertyOnALineAfterTheItemsLogLine)
{
    // Test values only: without a cipher the game centre's identities stay empty.
    GameCenterManager::getInstance()->getImplementation()->setCipher("0123456789abcdefghijklmnopqrstuv",
                                                                      "ABCDEFGHIJKLMNOP");
    kit(R"({"playerID": "G:1", "alias": "Ada", "signIn": "signedIn"})");
    attach(kingdomScene());
    struct Case
    {
        const char* label;
        const char* logLine;
        Box box;
    };
    // These are the boxes before anyone has signed in. The identities are empty, but their lines
    // are still shown, with a space after the name.
    const Case signedOut[] = {
        {"NOTIF STATUS", "DebugMenu::notificationsStatus", {"SystemNotificationsManager Status", "IsSupported 1\n"}},
        {"FB STATUS", "DebugMenu::facebookStatus", {"Facebook Status", "IsLoggedIn 0\n"}},
        {"GC STATUS", "DebugMenu::gameCenterStatus",
         {"GameCenter Status",
          "IsSupported 1\nIsFullyAuthenticated 0\nIsPlayerLoggedIn 0\nPlayerID \nPlayerAlias \n"}},
        {"GP STATUS", "DebugMenu::playGamesStatus",
         {"Play Games Status", "IsSupported 0\nIsFullyAuthenticated 0\nIsPlayerLoggedIn 0\nPlayerID \nPlayerAlias \n"}},
    };
    for (const Case& entry : signedOut)
    {
        SCOPED_TRACE(entry.label);
        tapSocial(entry.label);
        EXPECT_EQ(_log.lines().front(), entry.logLine);
        // Exactly one box for each tap. Taking it also clears the list for the next item.
        EXPECT_EQ(takeBoxes(), std::vector<Box>{entry.box});
    }

    // Signed in through the items themselves.
    mpSdk->setAccessToken(kToken, {"public_profile", "user_friends"});
    // Both sign-ins are only started here and end over later frames, so they are awaited together.
    tapSocial("FB logIn");
    tapSocial("GC authenticate");
    ASSERT_TRUE(runUntil([] {
        return FacebookManager::GetInstance()->isLoggedIn() && GameCenterManager::getInstance()->isFullyAuthenticated();
    }));
    tapSocial("FB STATUS");
    tapSocial("GC STATUS");
    // The identity is read from the manager because the test does not know its text beforehand. It
    // must not be empty, and the box has to repeat it exactly.
    const std::string id = GameCenterManager::getInstance()->getPlayerID();
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(takeBoxes(), (std::vector<Box>{{"Facebook Status", "IsLoggedIn 1\n"},
                                             {"GameCenter Status", "IsSupported 1\nIsFullyAuthenticated 1\n"
                                                                   "IsPlayerLoggedIn 1\nPlayerID " +
                                                                       id + "\nPlayerAlias Ada\n"}}));
    tapSocial("FB logOut");
    EXPECT_TRUE(_log.has("DebugMenu::facebookLogOut"));
    // The log line is there when the tap returns, while the state may follow later and is awaited.
    EXPECT_TRUE(runUntil([] { return !FacebookManager::GetInstance()->isLoggedIn(); }));
}

TEST_F(DebugMenuSocialTest, TheLocalTestNotificationFiresInFifteenSecondsWhateverThePlayerChose)
{
    notificationstest::allow();
    Settings* settings = Settings::GetInstance();
    // Pointers to the settings let one loop refuse all five kinds of notification. The test
    // notification has to be scheduled in spite of that.
    for (int* choice : {&settings->meNotificationVillageBonusDrop, &settings->meNotificationPlayReminder,
                        &settings->meNotificationDailyReward, &settings->meNotificationXPBonus,
                        &settings->meNotificationGiftMessengerRegenerated})
        *choice = 2; // refused
    attach(kingdomScene());
    tapSocial("NOTIF 15s local test");
    EXPECT_EQ(_log.lines().front(), "DebugMenu::notificationsScheduleLocal");
    const std::vector<LocalNotification> scheduled = notificationstest::platform()->scheduledLocalNotifications();
    // Exactly one, so the item neither schedules twice nor brings along any of the refused kinds.
    ASSERT_EQ(scheduled.size(), 1u);
    const LocalNotification& test = scheduled.front();
    // With the clock standing at 1700000000 the time is exactly 1700000015.
    EXPECT_EQ(test.fireTime, mNow + 15);
    EXPECT_EQ(test.title, "Test notification title");
    EXPECT_EQ(test.body, "Test notification body");
    EXPECT_TRUE(test.hasAction);
    EXPECT_EQ(test.action, "Action!");
    EXPECT_EQ(test.soundName, "Sfx/village/ruszanie_karawany.aac");
    EXPECT_EQ(test.badge, 0);
    EXPECT_FALSE(test.tag.has_value());
}

TEST_F(DebugMenuSocialTest, TheTimestampScoreIsTheClockInSecondsAndTheGameCentreViewOpensInItsDefaultState)
{
    LocalGameKit& gameKit =
        kit(R"({"playerID": "G:1", "alias": "Ada", "signIn": "signedIn", "defaultLeaderboard": "kv2.xp"})");
    attach(kingdomScene());
    // A score can be sent only for a signed-in player, so the test waits for the login before it
    // taps the score item.
    tapSocial("GC authenticate");
    ASSERT_TRUE(runUntil([] { return GameCenterManager::getInstance()->isPlayerLoggedIn(); }));
    // The second time is 42 seconds after the first. The times have to rise, or the later score
    // would not replace the earlier one.
    for (std::int64_t now : {1700000000, 1700000042})
    {
        mNow = now;
        // The log is checked for emptiness before back() is called, since the score arrives some
        // frames after the tap.
        tapSocial("GC send timestamp to default leaderboards");
        // The kit keeps the leaderboard's best, and the clock only goes on.
        ASSERT_TRUE(runUntil([&] { return !gameKit.getScores().empty() && gameKit.getScores().back().value == now; }));
        // Still one entry after the second round, as the new score takes the place of the old.
        EXPECT_EQ(gameKit.getScores().size(), 1u);
        EXPECT_EQ(gameKit.getScores().back().leaderboardId, "kv2.xp");
    }
    tapSocial("GC show leaderboards");
    EXPECT_TRUE(_log.has("DebugMenu::gameCenterShowLeaderboards"));
    ASSERT_TRUE(runUntil([&] { return !gameKit.getViewStates().empty(); }));
    EXPECT_EQ(gameKit.getViewStates(), std::vector<int>{GameKitLayer::kViewStateDefault});
}

TEST_F(DebugMenuSocialTest, TheConnectionItemTurnsTheClientOffSoThatNothingReachesTheServer)
{
    attach(kingdomScene());
    ServerManager* server = ServerManager::getInstance();
    // Found by its id because the label changes with each tap. The text "ENABLED" finds it only
    // the first time.
    engine::MenuItemFont* item = menu()->GetItemById(DebugMenu::kServerConnectionItemId);
    ASSERT_NE(item, nullptr);

    tapSocial("ENABLED");
    EXPECT_EQ(_log.lines().front(), "DebugMenu::serverToggleConnection");
    EXPECT_FALSE(server->mbEnabled);
    EXPECT_EQ(static_cast<engine::Label*>(item->getLabel())->getString(), "SERVER connection: DISABLED");
    int answers = 0;
    bool empty = false;
    // A client that is switched off answers on the spot with null. The callback can therefore
    // write to the locals here without any wait.
    server->queryPing([&](const ServerResponseData* answer) {
        ++answers;
        empty = answer == nullptr;
    });
    EXPECT_EQ(answers, 1) << "answered before the call returns";
    EXPECT_TRUE(empty);
    // With a user set, the refresh has someone to ask for, so the missing requests come from the
    // switch and not from a missing user.
    ServerDataManager::GetInstance()->setUserID("u-1");
    tapSocial("SERVER force refresh data");
    EXPECT_EQ(server->miCurrentRequests, 0);
    // The counter shows that no request is pending, and the server's own list shows that none
    // arrived and ended in the meantime.
    EXPECT_TRUE(serverPaths().empty());

    // Tapped through the pointer, as the label no longer reads "ENABLED".
    tapItem(item);
    EXPECT_TRUE(server->mbEnabled);
    EXPECT_EQ(static_cast<engine::Label*>(item->getLabel())->getString(), "SERVER connection: ENABLED");
}

TEST_F(DebugMenuSocialTest, ForcedRefreshAsksForFriendsQuestsAndPresentsInOrderOnEveryTap)
{
    attach(kingdomScene());
    ServerDataManager::GetInstance()->setUserID("u-1");
    // Each round is settled before the next tap, so the requests of the two rounds cannot mix in
    // the server's list.
    for (int tap = 0; tap < 2; ++tap)
    {
        tapSocial("SERVER force refresh data");
        ASSERT_TRUE(settle());
    }
    const std::vector<std::string> once = {"POST /v1/user/getfrienddata", "POST /v1/quest/started-by-player",
                                           "POST /v1/user/getpresents"};
    // Two rounds of three requests make six entries, in the same order both times. A refresh that
    // was skipped because of the first would leave only three.
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(serverPaths(), expected);
}

TEST_F(DebugMenuSocialTest, WithTheServerStoppedEveryServerItemReturnsAndNoCallbackIsLeftWaiting)
{
    ServerDataManager::GetInstance()->setUserID("u-1");
    // The flag is set by hand, so that there is a login to end although the server is about to
    // stop.
    ServerManager::getInstance()->mbAuthenticated = true;
    spServer->stop();
    attach(kingdomScene());
    // Real time again: the limit of two seconds covers the taps alone and would be broken by an
    // item that waited for its connection.
    const auto started = std::chrono::steady_clock::now();
    // The switch comes last, since with the client off the items before it would not try to reach
    // the server at all.
    for (const char* label : {"SERVER authenticate", "SERVER force refresh data", "SERVER rewind messengers",
                              "SERVER deauthenticate", "ENABLED"})
        tapSocial(label);
    // The loop has switched the client off, and this tap switches it on again under its changed
    // label.
    tapItem(menu()->GetItemById(DebugMenu::kServerConnectionItemId));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(settle()) << "failed requests end";
    // The login is forgotten on the client although the server could not be told.
    EXPECT_FALSE(ServerManager::getInstance()->mbAuthenticated);
    // The stopped server belongs to the whole suite. It is replaced here because SetUp asserts
    // that the server runs, and SetUp also points the settings at the new one.
    delete spServer;
    spServer = new testsupport::GameServer();
}

TEST_F(DebugMenuSocialTest, ServerLogInItemsReachTheClientAndDeauthenticationForgetsTheUser)
{
    attach(kingdomScene());
    tapSocial("SERVER authenticate");
    EXPECT_EQ(_log.lines().front(), "DebugMenu::serverAuthenticate");
    // The authentication goes through the manager's own handler, whose call is recorded in the
    // lifecycle log and not checked through an answer.
    EXPECT_NE(std::find(LifecycleLog::Lines().begin(), LifecycleLog::Lines().end(),
                        "ServerManager::onSocialFrameworkStatusChanged"),
              LifecycleLog::Lines().end());

    // A login made by hand: both the flag and the user are set, so that both can be seen to go.
    ServerManager::getInstance()->mbAuthenticated = true;
    ServerDataManager::GetInstance()->setUserID("u-1");
    _log.clear();
    tapSocial("SERVER deauthenticate");
    EXPECT_EQ(_log.lines().front(), "DebugMenu::serverDeauthenticate");
    EXPECT_TRUE(_log.has("ServerManager::deauthenticate SUCCESSFULLY DEAUTHENTICATED"));
    EXPECT_FALSE(ServerManager::getInstance()->mbAuthenticated);
    EXPECT_EQ(ServerDataManager::GetInstance()->getUserID(), "");
    // Once forgotten there is nothing more to end.
    _log.clear();
    // The item itself still runs, but with no login left the line that reports success must not
    // appear a second time.
    tapSocial("SERVER deauthenticate");
    EXPECT_FALSE(_log.has("ServerManager::deauthenticate SUCCESSFULLY DEAUTHENTICATED"));
}

TEST_F(DebugMenuSocialTest, RewindingRefillsEveryMessengerAndRemovesTheirTimeEvents)
{
    // Both managers are created for this test alone and destroyed at its end, the messengers
    // before the time manager that holds their events.
    TimeManager::Create();
    GiftMessengerManager::Create();
    GiftMessengerManager* messengers = GiftMessengerManager::GetInstance();
    // All three messengers are away: none is available, and the next one is due in ten minutes.
    messengers->miMaxGifts = 3;
    messengers->miAvailableGifts = 0;
    messengers->miNextRegenerationTime = mNow + 600;
    TimeManager* time = TimeManager::GetInstance();
    // One event for each slot, 600, 1200 and 1800 seconds ahead, under the tag by which the
    // manager knows the slot.
    for (int slot = 0; slot < 3; ++slot)
        time->AddEventAt(mNow + 600 * (slot + 1), GiftMessengerManager::SlotTag(slot));
    // An event under a tag that belongs to no messenger. It has to outlast the rewind, which may
    // remove only the slots' events.
    time->AddEventAt(mNow + 600, 99);
    attach(kingdomScene());
    tapSocial("SERVER rewind messengers");
    EXPECT_EQ(_log.lines().front(), "DebugMenu::serverRewindMessengers");
    EXPECT_EQ(messengers->GetAvailableSlots(), 3);
    // The largest value stands for no return being awaited.
    EXPECT_EQ(messengers->GetNextReturnTime(), INT64_MAX);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(time->HasEvent(GiftMessengerManager::SlotTag(slot))) << slot;
    EXPECT_TRUE(time->HasEvent(99));
    GiftMessengerManager::Destroy();
    TimeManager::Destroy();
}

TEST_F(DebugMenuSocialTest, RewindingFreesThePlayersSlotsOnTheServerSoThatAPresentGoesThrough)
{
    // Both players are logged in on the server directly, without the client, so that a present has
    // a sender and a receiver.
    const testsupport::GameServer::Login ada = spServer->logIn("G:ada");
    const testsupport::GameServer::Login bo = spServer->logIn("G:bo");
    ASSERT_FALSE(ada.session.empty());
    ServerManager* server = ServerManager::getInstance();
    // The session goes into the client's headers by hand, and the server then takes its requests
    // as coming from this player.
    server->mvHeaders.push_back(ada.header());
    ServerDataManager::GetInstance()->setUserID(ada.userId);
    attach(kingdomScene());
    // A send through the client, as the game's: the answer's code, -1 for none.
    const auto send = [this, server, &ada, &bo] {
        // -2 means that no answer has come yet. It has to differ from -1, which stands for an
        // empty answer, and from the codes of the server, because the wait ends when the value
        // changes.
        int code = -2;
        server->querySendPresent(ada.userId, bo.userId, false,
                                 [&code](const ServerResponseData* answer) { code = answer != nullptr ? answer->code : -1; });
        EXPECT_TRUE(runUntil([&code] { return code != -2; }));
        return code;
    };
    std::vector<int> codes;
    // Sends until the server refuses or ten attempts are made. A server with three slots would
    // give 200, 200, 200 and 429. The empty list is tested first, as back() needs an element.
    while (codes.size() < 10 && (codes.empty() || codes.back() == 200))
        codes.push_back(send());
    ASSERT_EQ(codes.back(), 429) << "every slot taken";

    tapSocial("SERVER rewind messengers");
    // The rewind is a request too, so it has to be answered before the next present is sent.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(_log.has("DebugMenu::serverRewindMessengers the server freed its slots"));
    // The same send that was refused with 429 now goes through, so the slots were freed on the
    // server and not just in the client.
    EXPECT_EQ(send(), 200);
    const std::vector<std::string> paths = serverPaths();
    // Exactly one request for one tap, counted among all the presents sent before and after it.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "POST /v1/debug/rewind-present-slots"), 1);
}

TEST_F(DebugMenuSocialTest, LeaderboardsAreAskedForOnlyInAVillage)
{
    KVScene* kingdom = kingdomScene();
    attach(kingdom);
    tapSocial("SOCIAL show leaderboards");
    // The item runs and logs its line in the kingdom as well. Only the popup is missing there.
    EXPECT_EQ(_log.lines().front(), "DebugMenu::socialShowLeaderboards");
    EXPECT_TRUE(support::sceneState(kingdom).popupRequests.empty());

    KVScene* village = villageScene(1);
    attach(village);
    tapSocial("SOCIAL show leaderboards");
    const auto& requests = support::sceneState(village).popupRequests;
    // A fatal check, because the lines below read the first element.
    ASSERT_EQ(requests.size(), 1u);
    // The popup is asked for by its type number alone, with no data passed along.
    EXPECT_EQ(requests[0].type, 31);
    EXPECT_EQ(requests[0].data, nullptr);
}

} // namespace
