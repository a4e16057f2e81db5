/*
 * Checks how a change in the social networks becomes a log-in to the game server. A test puts the
 * networks into a state, reports the change to the client, pumps frames until the callback has
 * recorded a result, and then reads the user record that was sent, the stored user id, the
 * authenticated flag and the log. The same report has different effects: it logs in, updates the
 * record when already logged in, waits when a log-in is running, or logs out when no network is
 * left. The networks and the restriction mode must therefore be set before the change is reported.
 */
#include "SocialLoginFixture.h"

#include "App/Loading.h"
#include "Online/ServerResponseData.h"
#include "Online/SystemNotificationsManager.h"
#include "support/ScheduledNotifications.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

class ServerManagerLoginTest : public SocialLoginFixture
{
protected:
    ServerManager* server() { return ServerManager::getInstance(); }

    // The user record of the last log-in request.
    rapidjson::Document lastUserRecord() const
    {
        // With no log-in request the document stays a JSON null, which member() reports as
        // "(none)". A test that indexes the document directly needs a request to have been sent.
        rapidjson::Document document;
        const auto sent = requestsTo("/v1/user");
        if (!sent.empty())
            document.Parse(sent.back().body.c_str());
        return document;
    }
    static std::string member(const rapidjson::Document& document, const char* key)
    {
        // "(none)" marks a missing member, which keeps it apart from one sent as an empty text.
        // Use this for text members only, since the value is read with GetString.
        if (!document.IsObject() || !document.HasMember("UserData") || !document["UserData"].HasMember(key))
            return "(none)";
        return document["UserData"][key].GetString();
    }
    bool authenticate(std::vector<bool>& results)
    {
        // The return value says that a result arrived in time, not that the log-in succeeded; that
        // is in the list. The list must be empty on entry, or the wait ends at once on an old
        // result.
        server()->onSocialFrameworkStatusChanged(recordInto(results));
        return pump([&results] { return !results.empty(); });
    }
};

TEST_F(ServerManagerLoginTest, IdentitiesComeFromTheNetworksThatAreFullyLoggedIn)
{
    logInEverywhere();
    std::vector<bool> results;
    ASSERT_TRUE(authenticate(results));
    EXPECT_EQ(results, std::vector<bool>{true});
    const rapidjson::Document sent = lastUserRecord();
    const std::string gameCenterId = member(sent, "GameCenterID");
    // The record carries the enciphered form of the player id. The scan of the log below looks for
    // the plain one.
    EXPECT_EQ(gameCenterId, testsupport::proveGameCenter("G:1001").enciphered);
    EXPECT_EQ(member(sent, "FacebookID"), "4242");
    EXPECT_EQ(member(sent, "Name"), "Ada") << "the network's name replaces the alias";
    EXPECT_EQ(ServerDataManager::GetInstance()->getUserName(), "Ada");
    for (const std::string& line : mLog.all())
    {
        EXPECT_EQ(line.find("G:1001"), std::string::npos) << line;
        EXPECT_EQ(line.find(kFacebookToken), std::string::npos) << line;
    }

    // Restricted: the games service alone, its alias, no device token.
    server()->deauthenticate();
    Settings::GetInstance()->meCoppaMode = 2;
    results.clear();
    ASSERT_TRUE(authenticate(results));
    EXPECT_EQ(results, std::vector<bool>{true});
    const rapidjson::Document restricted = lastUserRecord();
    EXPECT_EQ(member(restricted, "FacebookID"), "(none)");
    EXPECT_EQ(member(restricted, "Name"), "Gina");
    EXPECT_FALSE(restricted["UserData"].HasMember("Device"));
}

TEST_F(ServerManagerLoginTest, TheUserRecordCarriesTheNotificationPlatformsTokenUnlessRestricted)
{
    // The platform's notifications as the application makes them.
    SystemNotificationsManager::Create();
    // The destructor runs on each way out of the test, a failed assertion included, so the
    // notifications manager does not outlive it.
    struct Manager
    {
        ~Manager() { SystemNotificationsManager::Destroy(); }
    } destroy;
    notificationstest::allow();
    logInEverywhere();
    std::vector<bool> results;
    ASSERT_TRUE(authenticate(results));
    // Sets the starting point: the first record has no device, so a token seen later must come
    // from the registration.
    ASSERT_FALSE(lastUserRecord()["UserData"].HasMember("Device")) << "no token before the registration";

    // The start-up registers with the platform; its token sends the user record again.
    Loading::InitializeNotifications();
    const std::string token = SystemNotificationsManager::GetInstance()->getDeviceToken();
    ASSERT_EQ(token.size(), 64u) << "the platform's token";
    // The first request is the log-in. The second is caused by the arrival of the token, as the
    // test reports no further change itself.
    ASSERT_TRUE(pump([this] { return requestsTo("/v1/user").size() == 2; }));
    const rapidjson::Document sent = lastUserRecord();
    ASSERT_TRUE(sent["UserData"].HasMember("Device"));
    ASSERT_TRUE(sent["UserData"]["Device"].HasMember("Token"));
    EXPECT_EQ(std::string(sent["UserData"]["Device"]["Token"].GetString()), token);
    for (const std::string& line : mLog.all())
        EXPECT_EQ(line.find(token), std::string::npos) << line;

    // Restricted: the token the platform holds stays out of the record.
    server()->deauthenticate();
    Settings::GetInstance()->meCoppaMode = 2;
    results.clear();
    ASSERT_TRUE(authenticate(results));
    EXPECT_EQ(results, std::vector<bool>{true});
    // The platform still holds the token, so its absence from the record comes from the
    // restriction and not from a lost registration.
    EXPECT_EQ(SystemNotificationsManager::GetInstance()->getDeviceToken(), token);
    EXPECT_FALSE(lastUserRecord()["UserData"].HasMember("Device"));
}

TEST_F(ServerManagerLoginTest, AuthenticateNeedsAnIdentityAndAName)
{
    std::vector<bool> results;
    // Both refusals arrive before the call returns, so the results are checked without running a
    // frame.
    server()->authenticate(recordInto(results));
    EXPECT_EQ(results, std::vector<bool>{false}) << "no identity and no stored user";
    // A stored user id takes the place of a network identity, which leaves the missing name as the
    // reason for the second refusal.
    ServerDataManager::GetInstance()->setUserID("u-stored");
    server()->authenticate(recordInto(results));
    EXPECT_EQ(results, (std::vector<bool>{false, false})) << "a stored user but no name";
    // Frames run before the check, so a request that was sent in spite of the refusals would have
    // time to show.
    idle();
    EXPECT_TRUE(requestsTo("/v1/user").empty());
}

TEST_F(ServerManagerLoginTest, ASuccessStoresTheUserAndFillsTheCache)
{
    useKit(kSignedIn);
    bool signedIn = false;
    // The flag records that the silent log-in has finished; the result it passes is ignored. The
    // server log-in needs this to be over, since it takes its identity from the network.
    gameCenter()->silentLogIn([&signedIn](bool) { signedIn = true; });
    ASSERT_TRUE(pump([&signedIn] { return signedIn; }));
    std::vector<bool> results;
    ASSERT_TRUE(authenticate(results));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(mLog.has("ServerManager::authenticate SUCCESSFULLY AUTHENTICATED!"));
    EXPECT_TRUE(server()->mbAuthenticated);
    const std::string userId = ServerDataManager::GetInstance()->getUserID();
    EXPECT_FALSE(userId.empty());
    // The fetches that follow the log-in must have gone out before the requests are listed.
    ASSERT_TRUE(settle());
    const auto sent = paths();
    EXPECT_GT(sent.size(), 1u) << "the cache's first fetch follows the log-in";
    // The later requests name the session, which no log line shows.
    const auto later = spServer->requests().back();
    const auto session = std::find_if(later.headers.begin(), later.headers.end(),
                                      [](const std::string& h) { return h.rfind("kv2session:", 0) == 0; });
    ASSERT_NE(session, later.headers.end()) << later.path;
    // The prefix kv2session: has 11 characters, so substr(11) is the bare session value. Searching
    // for the whole header would miss a line that shows the value alone.
    for (const std::string& line : mLog.all())
        EXPECT_EQ(line.find(session->substr(11)), std::string::npos) << line;

    // The same player logs in again and is the same user.
    server()->deauthenticate();
    EXPECT_TRUE(mLog.has("ServerManager::deauthenticate SUCCESSFULLY DEAUTHENTICATED"));
    EXPECT_EQ(ServerDataManager::GetInstance()->getUserID(), "");
    results.clear();
    ASSERT_TRUE(authenticate(results));
    EXPECT_EQ(ServerDataManager::GetInstance()->getUserID(), userId);
}

TEST_F(ServerManagerLoginTest, AnAnswerWithoutAUserOrAFailureIsNoLogIn)
{
    useKit(kSignedIn);
    bool signedIn = false;
    gameCenter()->silentLogIn([&signedIn](bool) { signedIn = true; });
    ASSERT_TRUE(pump([&signedIn] { return signedIn; }));
    // Three ways to fail: a success code without a user, an HTTP error, and no answer at all.
    for (const auto& answer : std::vector<std::pair<int, std::string>>{{200, R"({"code": 200})"}, {503, "{}"}, {0, ""}})
    {
        SCOPED_TRACE(answer.first);
        // An old id is stored first to show that a failed log-in also clears it.
        ServerDataManager::GetInstance()->setUserID("u-old");
        script("POST", "/v1/user", {answer});
        std::vector<bool> results;
        ASSERT_TRUE(authenticate(results));
        EXPECT_EQ(results, std::vector<bool>{false});
        EXPECT_TRUE(mLog.has("ServerManager::authenticate FAILED TO AUTHENTICATE (queryCreateUserOrGetExisting ERROR)"));
        EXPECT_EQ(ServerDataManager::GetInstance()->getUserID(), "");
        EXPECT_FALSE(server()->mbAuthenticated);
    }
}

TEST_F(ServerManagerLoginTest, AChangeDuringTheLogInWaitsForItsSuccess)
{
    useKit(kSignedIn);
    bool signedIn = false;
    gameCenter()->silentLogIn([&signedIn](bool) { signedIn = true; });
    ASSERT_TRUE(pump([&signedIn] { return signedIn; }));

    // A failure keeps the latest change held.
    script("POST", "/v1/user", {{503, "{}"}});
    std::vector<bool> first, replaced, held;
    // The first change starts the log-in. The second is held because that log-in is running, and
    // the third takes its place, so the second callback is dropped without a call.
    server()->onSocialFrameworkStatusChanged(recordInto(first));
    server()->onSocialFrameworkStatusChanged(recordInto(replaced));
    server()->onSocialFrameworkStatusChanged(recordInto(held));
    ASSERT_TRUE(pump([&first] { return !first.empty(); }));
    // The frames give the held change time to run by mistake after the failure. It must wait for a
    // log-in that succeeds.
    idle();
    EXPECT_EQ(first, std::vector<bool>{false});
    EXPECT_TRUE(held.empty());
    EXPECT_TRUE(server()->mbPendingStatusChange);

    // The next success runs it, through an update of the user record.
    std::vector<bool> next;
    // The scripted failure is used up, so this log-in gets the server's own answer and succeeds,
    // and the held change follows it.
    server()->onSocialFrameworkStatusChanged(recordInto(next));
    ASSERT_TRUE(pump([&held] { return !held.empty(); }));
    EXPECT_EQ(next, std::vector<bool>{true});
    EXPECT_EQ(held, std::vector<bool>{true});
    EXPECT_TRUE(replaced.empty()) << "only the latest change is held";
    EXPECT_FALSE(server()->mbPendingStatusChange);
    // A first log-in sends no user id, so finding one in the last record shows that the held
    // change went out as an update.
    EXPECT_EQ(member(lastUserRecord(), "UserID"), ServerDataManager::GetInstance()->getUserID());
}

TEST_F(ServerManagerLoginTest, AChangeWhileLoggedInSendsTheRecordOrLogsOut)
{
    logInEverywhere();
    std::vector<bool> results;
    ASSERT_TRUE(authenticate(results));
    // Lets the requests that follow a log-in finish, so they do not mix with the updates tested
    // next.
    ASSERT_TRUE(settle());
    const std::string userId = ServerDataManager::GetInstance()->getUserID();

    // Logged in somewhere: the record goes again with all its texts.
    results.clear();
    ASSERT_TRUE(authenticate(results));
    EXPECT_EQ(results, std::vector<bool>{true});
    const rapidjson::Document sent = lastUserRecord();
    for (const char* key : {"UserID", "FacebookID", "GameCenterID", "Name", "AppVersion"})
        EXPECT_NE(member(sent, key), "(none)") << key;
    EXPECT_EQ(member(sent, "UserID"), userId);
    results.clear();
    script("POST", "/v1/user", {{500, R"({"code": 500})"}});
    ASSERT_TRUE(authenticate(results));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(server()->mbAuthenticated) << "a failed update keeps the log-in";

    // Logged out everywhere: the server log-in ends at once.
    facebook()->LogOut();
    // Both networks must be out: with one still logged in, the change would send the record again
    // instead of logging out.
    useKit(kNeedsSignIn);
    results.clear();
    // Called directly and not through authenticate(), because the result comes before the call
    // returns and no frame is needed.
    server()->onSocialFrameworkStatusChanged(recordInto(results));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(server()->mbAuthenticated);
    EXPECT_EQ(ServerDataManager::GetInstance()->getUserID(), "");
    EXPECT_TRUE(mLog.has("ServerManager::deauthenticate SUCCESSFULLY DEAUTHENTICATED"));
}

// An expired session answers 403: the client logs in again and sends the request once more, and
// its caller hears of the first refusal only as a failure when that does not help.
TEST_F(ServerManagerLoginTest, ARefusedSessionLogsInAgainAndSendsTheRequestOnceMore)
{
    useKit(kSignedIn);
    bool signedIn = false;
    gameCenter()->silentLogIn([&signedIn](bool) { signedIn = true; });
    ASSERT_TRUE(pump([&signedIn] { return signedIn; }));
    const std::pair<int, std::string> refused = {403, R"({"code": 403})"};
    struct Case
    {
        const char* name;
        // Scripted for the join path and the abandon path alike. Once the list is used up the
        // server gives its own answer, which is 404 for the unknown quest in the first case.
        std::vector<std::pair<int, std::string>> quests;
        // An empty list leaves the log-in to the server itself, which accepts it.
        std::vector<std::pair<int, std::string>> logIn;
        int code; // -2: a null answer
        // The number of requests expected on each quest path: two when the request is repeated,
        // one when the new log-in fails and there is no session to repeat it with. A second
        // refusal is passed on as 403, with no third try.
        std::size_t sends;
    };
    // The quest calls are not among the requests a log-in makes; the server has no such quest.
    const Case cases[] = {
        {"an expired session", {refused}, {}, 404, 2},
        {"refused again after the new log-in", {refused, refused}, {}, 403, 2},
        {"the new log-in fails", {refused}, {{503, "{}"}}, -2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first round starts logged out. Later rounds reuse the log-in unless the round before
        // has lost it.
        if (!server()->mbAuthenticated)
        {
            std::vector<bool> results;
            ASSERT_TRUE(authenticate(results));
            ASSERT_EQ(results, std::vector<bool>{true});
        }
        ASSERT_TRUE(settle());
        const std::string userId = ServerDataManager::GetInstance()->getUserID();
        // Comes after the log-in above has settled, so its requests are not counted. The one
        // request to /v1/user expected below is then the repeated log-in.
        ASSERT_TRUE(spServer->reset());
        script("POST", "/v1/quest/join", c.quests);
        script("POST", "/v1/quest/abandon", c.quests);
        if (!c.logIn.empty())
            script("POST", "/v1/user", c.logIn);

        // Two requests refused together wait for one log-in.
        std::vector<int> codes;
        const auto record = [&codes](const ServerResponseData* answer) {
            codes.push_back(answer != nullptr ? answer->code : -2);
        };
        server()->queryJoinQuest(userId, "q-none", record);
        server()->queryAbandonQuest(userId, "q-none", record);
        ASSERT_TRUE(pump([&codes] { return codes.size() == 2; }));
        ASSERT_TRUE(settle());
        // Both callers must hear the same code, one call each, although a single log-in served
        // them.
        EXPECT_EQ(codes, std::vector<int>(2, c.code));
        EXPECT_EQ(requestsTo("/v1/user").size(), 1u) << "one log-in";
        const auto sent = requestsTo("/v1/quest/join");
        ASSERT_EQ(sent.size(), c.sends);
        if (c.sends == 2)
        {
            EXPECT_NE(sent[0].headers, sent[1].headers) << "sent again with the new session";
        }
        EXPECT_EQ(requestsTo("/v1/quest/abandon").size(), c.sends);
        EXPECT_TRUE(mLog.has("ServerManager::sendHttpRequest '" + spServer->baseUrl() +
                             "/v1/quest/join': the server refused the session: logging in again"));
    }
}
