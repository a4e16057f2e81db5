/*
 * Runs the Facebook service over a local SDK whose log-ins and share outcomes are scripted and
 * whose graph is a test server. A log-in asks for 'me' and then follows the friends pages; the
 * tests compare the answer, the gathered ids, the log and the requests the server saw. Answers
 * need frames, so a wait drains the main queue and updates the HTTP client's scheduler until the
 * callback has been counted. The sharing tests extend the same fixture with a picture to share.
 * Main queue, HTTP client and share delegate are singletons, which is why set-up and tear-down
 * reset them.
 */
#include "Online/FacebookDelegateIOS.h"
#include "Online/FacebookImplementationIOS.h"

#include "LocalSocialSdk.h"

#include "base/Scheduler.h"
#include "network/HttpClient.h"
#include "platform/MainQueue.h"
#include "support/GameServer.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using marrowick::korvalle::social::FacebookImplementationIOS;
using Login = LocalSocialSdk::LoginAnswer;

namespace {

const char* const kToken = "tok-ada-secret";
// Scripted next addresses start with this text, and what follows it is asked from the local
// server: me/friends?after=2 arrives there as /graph/me/friends?after=2.
const char* const kPrefix = "https://graph.kv2.invalid/v1.00/";
// A full log-in needs both: with public_profile alone the service counts as logged in, but the
// log-in answers false.
const std::vector<std::string> kBoth = {"public_profile", "user_friends"};

// Five friends at two to a page make three pages: f1 and f2, f3 and f4, then f5.
const char* const kGraph = R"({"tok-ada-secret": {"me": {"id": "4242", "name": "Ada"}, "pageSize": 2,
    "friends": [{"id": "f1", "name": "A", "installed": true}, {"id": "f2", "name": "B", "installed": true},
                {"id": "f3", "name": "C", "installed": true}, {"id": "f4", "name": "D", "installed": true},
                {"id": "f5", "name": "E", "installed": true}]}})";

// Records how often a callback ran and what it was last given. The optional keeps "not called yet"
// apart from "called with false".
struct Answer
{
    int calls = 0;
    std::optional<bool> result;
    // The function holds a pointer to this object, so the Answer must neither move nor go out of
    // scope while a call can still come.
    std::function<void(bool)> callback()
    {
        return [this](bool value) {
            ++calls;
            result = value;
        };
    }
};

// The service over the desktop's SDK, whose graph is the local game server's.
class FacebookImplementationIOSTest : public testsupport::GameServerSuite
{
protected:
    void SetUp() override
    {
        GameServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(spServer->setGraph(kGraph));
        // Blocks left in the queue could refer to objects of an earlier test.
        engine::MainQueue::getInstance()->clear();
        engine::network::HttpClient::getInstance()->setScheduler(&mScheduler);
        mpSdk = std::make_unique<LocalSocialSdk>(mDocuments.path(), spServer->baseUrl(),
                                                 testsupport::GameServerCertificates::get().caFile);
        mService.setLayer(mpSdk.get());
    }
    void TearDown() override
    {
        // The client is destroyed before the queue is cleared, so anything it may still post on
        // its way out is dropped too.
        engine::network::HttpClient::destroyInstance();
        engine::MainQueue::getInstance()->clear();
        // The delegate outlives the test, while the block it may still hold points to an Answer on
        // that test's stack.
        FacebookDelegateIOS::getInstance()->registerShareCompletionCallback(nullptr);
    }

    // Frames until `done` holds or ten seconds passed.
    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            engine::MainQueue::getInstance()->drain();
            mScheduler.update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool wait(const Answer& answer) { return runUntil([&answer] { return answer.calls > 0; }); }
    // Turns 50 frames, at least 100 ms, with no condition to wait for; meant for callbacks that
    // must not come.
    void idle()
    {
        for (int i = 0; i < 50; ++i)
        {
            engine::MainQueue::getInstance()->drain();
            mScheduler.update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // A failed ASSERT returns from this helper only, and the test that called it goes on.
    void scriptFriends(const std::string& answersJson) { ASSERT_TRUE(spServer->script("GET", "/graph/me/friends", answersJson)); }
    // Wraps a JSON text as the body of a scripted answer with status 200. The text becomes a
    // string inside another JSON, so quotes and backslashes get a backslash: {"id": 7} turns into
    // {\"id\": 7}. Other characters pass unchanged, so the text must hold no line breaks or other
    // control characters.
    std::string page(const std::string& json) const
    {
        std::string escaped;
        for (char c : json)
        {
            if (c == '"' || c == '\\')
                escaped.push_back('\\');
            escaped.push_back(c);
        }
        return R"({"status": 200, "body": ")" + escaped + R"("})";
    }
    // With a token and both permissions in place the log-in needs no view. True means that the
    // callback came within the wait and said true.
    bool logInWithToken()
    {
        mpSdk->setAccessToken(kToken, kBoth);
        Answer answer;
        mService.logIn(answer.callback());
        return wait(answer) && answer.result == true;
    }

    engine::Scheduler mScheduler;
    testsupport::TempDir mDocuments;
    testsupport::LogRecorder mLog;
    // Members are destroyed from last to first: the service goes before the SDK it has a raw
    // pointer to, and the SDK before the directory it was given.
    std::unique_ptr<LocalSocialSdk> mpSdk;
    FacebookImplementationIOS mService;
};

TEST_F(FacebookImplementationIOSTest, ASilentLogInWithoutAStoredTokenFailsBeforeItReturns)
{
    Answer answer;
    mService.silentLogIn(answer.callback());
    // No frame is turned before this check, so the callback must have run inside silentLogIn.
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.result, false);
    EXPECT_FALSE(mService.isLoggedIn());
}

TEST_F(FacebookImplementationIOSTest, ASilentLogInWithoutTheFriendsPermissionFails)
{
    mpSdk->setAccessToken(kToken, {"public_profile"});
    Answer answer;
    mService.silentLogIn(answer.callback());
    EXPECT_EQ(answer.result, false);
    // The success line is logged although the answer is false: the token gives a session, and the
    // missing friends permission only rules out full authentication.
    EXPECT_EQ(mLog.count("Facebook silent login successful!"), 1);
    EXPECT_TRUE(mService.isLoggedIn());
    EXPECT_FALSE(mService.isFullyAuthenticated());
}

TEST_F(FacebookImplementationIOSTest, AStoredTokenWithBothPermissionsFetchesThreePagesWithoutALogInView)
{
    ASSERT_TRUE(logInWithToken());
    EXPECT_EQ(mpSdk->getLoginViewsShown(), 0);
    EXPECT_TRUE(mService.isFullyAuthenticated());
    EXPECT_EQ(mService.getUserID(), "4242");
    EXPECT_EQ(mService.getUserName(), "Ada");
    EXPECT_EQ(mService.getFriendIDs(), (std::vector<std::string>{"f1", "f2", "f3", "f4", "f5"}));
    EXPECT_EQ(mLog.count("Graph request for 'me/friends' success: "), 3);
    for (const std::string& line : mLog.all())
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    for (const testsupport::LoggedRequest& request : spServer->requests())
        EXPECT_EQ(request.path.find(kToken), std::string::npos) << "the token stays out of the address";
}

TEST_F(FacebookImplementationIOSTest, TheSessionIsKeptInTheDocumentsForTheNextRun)
{
    Answer answer;
    // With an empty list and the flag set, the grant ends up with both permissions, as the check
    // on the next run shows.
    mpSdk->scriptLogIn(Login{Login::Kind::Grant, kToken, {}, true, ""});
    mService.logIn(answer.callback());
    ASSERT_TRUE(wait(answer));
    EXPECT_EQ(answer.result, true);
    EXPECT_EQ(mpSdk->getLoginViewsShown(), 1);

    // A second SDK over the same directory plays the next start; it can know the token only from
    // what the first one stored there.
    LocalSocialSdk nextRun(mDocuments.path(), spServer->baseUrl(), testsupport::GameServerCertificates::get().caFile);
    EXPECT_TRUE(nextRun.hasCurrentAccessToken());
    EXPECT_EQ(nextRun.currentPermissions(), kBoth);
}

TEST_F(FacebookImplementationIOSTest, RefusedLogInsFailWithTheirLines)
{
    struct Case
    {
        Login answer;
        const char* line;
    };
    // The last case is a grant and still fails the log-in: its list leaves out user_friends, so
    // the success line is followed by a false answer.
    const Case cases[] = {
        {Login{Login::Kind::Error, "", {}, true, "no network"}, "Facebook login error: no network!"},
        {Login{Login::Kind::NoResult, "", {}, true, ""}, "Facebook login missing result."},
        {Login{Login::Kind::Cancel, "", {}, true, ""}, "Facebook login cancelled!"},
        {Login{Login::Kind::Grant, kToken, {"public_profile"}, false, ""}, "Facebook login successful! Permissions granted:"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        mpSdk->scriptLogIn(c.answer);
        Answer answer;
        mService.logIn(answer.callback());
        ASSERT_TRUE(wait(answer));
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.result, false);
        // The log isn't cleared between the cases; a count of 1 works because each has a line of
        // its own.
        EXPECT_EQ(mLog.count(c.line), 1);
        // A grant leaves a token behind. Without this, a case placed after it would start from
        // that token and not from its scripted answer.
        mpSdk->clearCurrentAccessToken();
    }
    EXPECT_FALSE(mService.isFullyAuthenticated());
}

TEST_F(FacebookImplementationIOSTest, AFailedMeRequestFailsTheLogIn)
{
    // An error at 'me' fails the whole log-in, while an error on a friends page only ends the
    // list.
    ASSERT_TRUE(spServer->script("GET", "/graph/me", R"([{"status": 500, "body": "{}"}])"));
    mpSdk->setAccessToken(kToken, kBoth);
    Answer answer;
    mService.logIn(answer.callback());
    ASSERT_TRUE(wait(answer));
    EXPECT_EQ(answer.result, false);
    EXPECT_EQ(mLog.count("Graph request for 'me' failed: "), 1);
    EXPECT_FALSE(mService.isFullyAuthenticated());
}

TEST_F(FacebookImplementationIOSTest, AnUnknownTokenIsRefusedByTheGraph)
{
    // The token is in place with both permissions, so nothing stops the log-in before the graph,
    // which knows only the token in kGraph.
    mpSdk->setAccessToken("tok-nobody", kBoth);
    Answer answer;
    mService.logIn(answer.callback());
    ASSERT_TRUE(wait(answer));
    EXPECT_EQ(answer.result, false);
    EXPECT_EQ(mLog.count("Graph request for 'me' failed: Invalid access token.!"), 1);
}

TEST_F(FacebookImplementationIOSTest, APageWithoutDataIsFollowedAndAFailedPageEndsTheListWithSuccess)
{
    // The first page has no data, only a next address, and the second page fails. The list stays
    // empty, yet the log-in succeeds.
    scriptFriends("[" + page(R"({"paging": {"next": ")" + std::string(kPrefix) + R"(me/friends?after=2"}})") + ", " +
                  R"({"status": 500, "body": "{}"}])");
    ASSERT_TRUE(logInWithToken());
    // A failed friends page is logged with "Graphc" and a failed 'me' with "Graph", so a search
    // for one request line doesn't match the other.
    EXPECT_EQ(mLog.count("Graphc request for 'me/friends' failed: "), 1);
    EXPECT_TRUE(mService.getFriendIDs().empty());
    ASSERT_EQ(spServer->requests().size(), 3u) << "me, the empty page, the failed one";
    EXPECT_EQ(spServer->requests()[2].path, "/graph/me/friends?after=2");
}

TEST_F(FacebookImplementationIOSTest, ShortOrRepeatedNextAddressesEndTheListWithWhatWasGathered)
{
    const std::string again = std::string(kPrefix) + "me/friends?fields=id,name,installed";
    // The next address has 14 characters and kPrefix has 32, so there is no path left to ask for
    // and the list ends with s1.
    scriptFriends("[" + page(R"({"data": [{"id": "s1"}], "paging": {"next": "https://short/"}})") + "]");
    ASSERT_TRUE(logInWithToken());
    EXPECT_EQ(mService.getFriendIDs(), std::vector<std::string>{"s1"});

    // Needed before the second round: a log-in on a full session answers at once and would ask for
    // no page.
    mService.LogOut();
    // Both pages name the same next address. It is followed once and brings r2; when it turns up
    // again the list ends, where following it each time would never finish.
    scriptFriends("[" + page(R"({"data": [{"id": "r1"}], "paging": {"next": ")" + again + R"("}})") + ", " +
                  page(R"({"data": [{"id": "r2"}], "paging": {"next": ")" + again + R"("}})") + "]");
    ASSERT_TRUE(logInWithToken());
    EXPECT_EQ(mService.getFriendIDs(), (std::vector<std::string>{"r1", "r2"}));
}

TEST_F(FacebookImplementationIOSTest, GraphAnswersOfTheWrongKindsReadAsTextEmptyOrSkipped)
{
    ASSERT_TRUE(spServer->script("GET", "/graph/me", "[" + page(R"({"id": 1234567})") + "]"));
    // An object in place of the data list gives no friends, but its next address is still
    // followed. On the second page 77 is read as text, the entry without an id and the bare 5 are
    // skipped, and a paging value of the wrong kind ends the list.
    scriptFriends("[" + page(R"({"data": {"id": "x"}, "paging": {"next": ")" + std::string(kPrefix) +
                             R"(me/friends?after=9"}})") +
                  ", " + page(R"({"data": [{"id": 77}, {"name": "no id"}, 5, {"id": "f9"}], "paging": []})") + "]");
    ASSERT_TRUE(logInWithToken());
    EXPECT_EQ(mService.getUserID(), "1234567");
    EXPECT_EQ(mService.getUserName(), "");
    EXPECT_EQ(mService.getFriendIDs(), (std::vector<std::string>{"77", "f9"}));
}

TEST_F(FacebookImplementationIOSTest, GraphAnswersAreReadWithinTheServersBoundsAndLoggedWithoutTheirContent)
{
    const std::string me = R"({"id": "4242", "name": "Zoe Quillfeather"})";
    // Far deeper than any stack holds frames for, well inside the answers' size cap.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string friends = R"({"data": [{"id": "f1"}, {"id": "f2"}]})";
    struct Case
    {
        const char* name;
        std::string me;
        std::string friends; // empty: the page is not asked for
        bool loggedIn;
        std::string line;
        std::vector<std::string> friendIds;
        int status = 200;
    };
    // Depth counts only outside texts: 5000 brackets inside a name pass, and with the 23 bytes
    // around them make the 5023 in the log line. Too deep a 'me' fails the log-in, while too deep
    // a friends page costs only the friends. For the huge answer only the start of the line is
    // checked. A refusal too deep to read falls back to its status.
    const Case cases[] = {
        {"normal", me, friends, true, "Graph request for 'me' success: 42 bytes, id 4242", {"f1", "f2"}},
        {"brackets inside a text", R"({"id": "7", "name": ")" + std::string(5000, '[') + R"("})", friends, true,
         "Graph request for 'me' success: 5023 bytes, id 7", {"f1", "f2"}},
        {"deep 'me'", R"({"id": "1", "x": )" + deep + "}", "", false,
         "Graph request for 'me' failed: the answer is nested too deep!", {}},
        {"deep friends page", me, R"({"data": )" + deep + "}", true,
         "Graphc request for 'me/friends' failed: the answer is nested too deep!", {}},
        {"malformed 'me'", R"({"id": "1", "name": )", "", false, "Graph request for 'me' failed: not a JSON object!", {}},
        {"a list for 'me'", R"([{"id": "1"}])", "", false, "Graph request for 'me' failed: not a JSON object!", {}},
        {"huge 'me'", R"({"id": "1", "pad": ")" + std::string(2 * 1024 * 1024, 'a') + R"("})", "", false,
         "Graph request for 'me' failed: ", {}},
        {"deep refusal", R"({"error": )" + deep + "}", "", false,
         "Graph request for 'me' failed: The graph answered with status 400.!", {}, 400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case because two of them expect the same line, and the count of 1 is
        // meant per case.
        testsupport::LogRecorder::lines().clear();
        std::string answer = page(c.me);
        // The first "200" is the status, which page writes ahead of the body, so digits inside the
        // body stay as they are.
        answer.replace(answer.find("200"), 3, std::to_string(c.status));
        ASSERT_TRUE(spServer->script("GET", "/graph/me", "[" + answer + "]"));
        if (!c.friends.empty())
            scriptFriends("[" + page(c.friends) + "]");
        mpSdk->setAccessToken(kToken, kBoth);
        Answer result;
        mService.logIn(result.callback());
        ASSERT_TRUE(wait(result)) << "no hang";
        EXPECT_EQ(result.result, c.loggedIn);
        EXPECT_EQ(mService.isFullyAuthenticated(), c.loggedIn);
        EXPECT_EQ(mLog.count(c.line), 1);
        if (c.loggedIn)
        {
            EXPECT_EQ(mService.getFriendIDs(), c.friendIds);
        }
        // Never the answer itself: neither the name nor a run of its brackets.
        for (const std::string& line : mLog.all())
        {
            EXPECT_EQ(line.find("Quillfeather"), std::string::npos) << line;
            // Cut to 80 characters, so that a failing check doesn't print an answer of several
            // hundred thousand brackets.
            EXPECT_EQ(line.find("[[[["), std::string::npos) << line.substr(0, 80);
        }
        mService.LogOut();
    }
}

TEST_F(FacebookImplementationIOSTest, LogOutKeepsTheIdUntilTheNextLogInFetchesAgain)
{
    ASSERT_TRUE(logInWithToken());
    mService.LogOut();
    EXPECT_FALSE(mService.isLoggedIn());
    EXPECT_FALSE(mService.isFullyAuthenticated());
    // The id outlives the session, so having one doesn't tell whether someone is logged in;
    // isLoggedIn does.
    EXPECT_EQ(mService.getUserID(), "4242");

    // Counting from here leaves out the first log-in's requests and shows that the second one
    // reuses none of its answers.
    const std::size_t before = spServer->requests().size();
    mpSdk->scriptLogIn(Login{Login::Kind::Grant, kToken, {}, true, ""});
    Answer answer;
    mService.logIn(answer.callback());
    ASSERT_TRUE(wait(answer));
    EXPECT_EQ(answer.result, true);
    EXPECT_EQ(spServer->requests().size(), before + 4) << "me and three pages again";
}

TEST_F(FacebookImplementationIOSTest, FullAuthenticationCallbacksRunOnceInOrder)
{
    std::vector<int> ran;
    mService.addCallbackForFullAuthentication([&ran] { ran.push_back(1); });
    mService.addCallbackForFullAuthentication([&ran] { ran.push_back(2); });
    ASSERT_TRUE(logInWithToken());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    Answer again;
    mService.logIn(again.callback());
    // No frame is turned since logIn, so a log-in on a full session answers before it returns. The
    // two callbacks were used up by the first log-in and don't run again.
    EXPECT_EQ(again.result, true) << "at once";
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(FacebookImplementationIOS, AnEmptyFullAuthenticationCallbackStops)
{
    FacebookImplementationIOS service;
    // An empty function is refused when it is added, not when it would be run. The refusal ends
    // the process, so the call is made in a child whose error output must contain "callback".
    EXPECT_DEATH(service.addCallbackForFullAuthentication(nullptr), "callback");
}

// Puts a picture in the documents directory and reads back the copy found under Shared, so a test
// can tell that the file's content arrived.
class FacebookSharingTest : public FacebookImplementationIOSTest
{
protected:
    void SetUp() override
    {
        FacebookImplementationIOSTest::SetUp();
        mDocuments.write("villageSceneScreenshot.jpg", "jpeg bytes");
    }
    std::string shared() const { return testsupport::readFile(mDocuments.file("Shared/villageSceneScreenshot.jpg")); }
};

TEST_F(FacebookSharingTest, TheShareDialogAnswersTrueOnlyWhenCompleted)
{
    mpSdk->setAppInstalled(true);
    mpSdk->setAccessToken(kToken, kBoth);
    // A caller can't tell a failed share from a cancelled one, as both come back as false.
    const std::pair<LocalSocialSdk::ShareOutcome, bool> cases[] = {
        {LocalSocialSdk::ShareOutcome::Completed, true},
        {LocalSocialSdk::ShareOutcome::Failed, false},
        {LocalSocialSdk::ShareOutcome::Cancelled, false},
    };
    for (const auto& [outcome, expected] : cases)
    {
        SCOPED_TRACE(expected);
        mpSdk->setShareOutcome(outcome);
        Answer answer;
        mService.sharePhoto("villageSceneScreenshot.jpg", answer.callback());
        ASSERT_TRUE(wait(answer));
        EXPECT_EQ(answer.result, expected);
    }
    // App and token are both there, so each of the three shares opens the dialog directly and none
    // falls back to the compose sheet.
    EXPECT_EQ(mpSdk->getShareDialogsShown(), 3);
    EXPECT_EQ(mpSdk->getComposeSheetsShown(), 0);
    EXPECT_EQ(shared(), "jpeg bytes");
}

TEST_F(FacebookSharingTest, WithoutATokenTheAppLogsInWithoutReadPermissionsFirst)
{
    mpSdk->setAppInstalled(true);
    // No log-in answer or share outcome is scripted, so the SDK's defaults apply, and both steps
    // succeed. One call to sharePhoto leads through the log-in view to the dialog.
    Answer answer;
    mService.sharePhoto("villageSceneScreenshot.jpg", answer.callback());
    ASSERT_TRUE(wait(answer));
    EXPECT_EQ(answer.result, true);
    EXPECT_EQ(mpSdk->getLoginViewsShown(), 1);
    EXPECT_TRUE(mpSdk->currentPermissions().empty());
    EXPECT_EQ(mpSdk->getShareDialogsShown(), 1);
}

TEST_F(FacebookSharingTest, WithoutTheAppTheComposeSheetSharesOrNothingAnswers)
{
    Answer done;
    mService.sharePhoto("villageSceneScreenshot.jpg", done.callback());
    ASSERT_TRUE(wait(done));
    EXPECT_EQ(done.result, true);
    EXPECT_EQ(shared(), "jpeg bytes");

    mpSdk->setShareOutcome(LocalSocialSdk::ShareOutcome::Cancelled);
    Answer cancelled;
    mService.sharePhoto("villageSceneScreenshot.jpg", cancelled.callback());
    ASSERT_TRUE(wait(cancelled));
    EXPECT_EQ(cancelled.result, false);

    // With neither app nor compose sheet the callback doesn't come at all, so a caller must not
    // wait for it. Fixed idle frames are used here because a wait would run its full ten seconds.
    mpSdk->setComposeSheetAvailable(false);
    Answer never;
    mService.sharePhoto("villageSceneScreenshot.jpg", never.callback());
    idle();
    EXPECT_EQ(never.calls, 0);
    // The completed and the cancelled share showed one sheet each, the third call none.
    EXPECT_EQ(mpSdk->getComposeSheetsShown(), 2);
}

TEST_F(FacebookSharingTest, ANewerShareReplacesTheDelegatesBlock)
{
    mpSdk->setAppInstalled(true);
    mpSdk->setAccessToken(kToken, kBoth);
    Answer first;
    Answer second;
    // Both shares start before a frame is turned, so the second block takes the first one's place
    // while neither dialog has answered.
    mService.sharePhoto("villageSceneScreenshot.jpg", first.callback());
    mService.sharePhoto("villageSceneScreenshot.jpg", second.callback());
    ASSERT_TRUE(wait(second));
    // Gives the other dialog's answer time to arrive as well; by then the block is used up and the
    // counts must stay as they are.
    idle();
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1) << "the first dialog's answer went to the newer block, which answers once";
}

} // namespace
