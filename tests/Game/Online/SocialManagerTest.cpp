/*
 * Checks how SocialManager joins Facebook, the games service and the server log-in into one
 * status, and how it runs authentication cycles. A cycle asks the networks first, then runs a
 * server step, and that step's result goes to the listeners, each of which is dropped once told.
 * Only one cycle may run at a time. The tests count server steps through LifecycleLog and compare
 * the statuses the listeners heard, using pump when an answer is due and idle when there should be
 * none.
 */
#include "SocialLoginFixture.h"

#include "Online/PlayGames.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Stand-ins for the popups that listen; never looked into, only compared.
KVPopup* popup(int index)
{
    // The static array gives each index the same address on every call, so a listener added for
    // popup(1) can be removed through popup(1). The index must stay within 0 to 3. The addresses
    // rise with the index, which matches the order the listeners are told in.
    static char slots[4];
    return reinterpret_cast<KVPopup*>(&slots[index]);
}

// The line LifecycleLog gets for each server step; tests count it with recorded.
const std::string kServerStep = "ServerManager::onSocialFrameworkStatusChanged";

} // namespace

class SocialManagerTest : public SocialLoginFixture
{
protected:
    // Tests call this repeatedly and rely on listeners added earlier, so create must leave an
    // existing instance alone.
    SocialManager* social()
    {
        SocialManager::create();
        return SocialManager::getInstance();
    }
    // A listener that appends what it was told to `heard`.
    static std::function<void(SocialStatus)> into(std::vector<int>& heard)
    {
        // Holds the vector by reference, so the vector must outlive the listener's registration.
        return [&heard](SocialStatus status) { heard.push_back(status); };
    }
};

TEST_F(SocialManagerTest, StatusCombinesServerFacebookAndSecondary)
{
    EXPECT_EQ(SocialManager::getSocialStatus(), SocialStatusNone);
    // Set directly, so the status can be tested for each server state without a real server
    // log-in.
    ServerManager::getInstance()->mbAuthenticated = true;
    EXPECT_EQ(SocialManager::getSocialStatus(), SocialStatusNone) << "a server user alone is no network";

    logInEverywhere();
    struct Case
    {
        bool server;
        bool facebook;
        int status;
    };
    // The games service stays logged in; Facebook comes and goes.
    for (const Case& c : {Case{true, true, 0}, Case{false, true, 3}})
    {
        ServerManager::getInstance()->mbAuthenticated = c.server;
        // The values follow a pattern: 0 for both networks, 1 for Facebook alone, 2 for the games
        // service alone, and 3 more when the server user is missing. Here 0 becomes 3; below, 2
        // becomes 5 and 1 becomes 4.
        EXPECT_EQ(SocialManager::getSocialStatus(), c.status);
    }
    facebook()->LogOut();
    for (const Case& c : {Case{true, false, 2}, Case{false, false, 5}})
    {
        ServerManager::getInstance()->mbAuthenticated = c.server;
        EXPECT_EQ(SocialManager::getSocialStatus(), c.status);
    }
    // Swaps in a kit with no signed-in player, which leaves the games service out. Facebook was
    // logged out above, so it needs its token and a new silent log-in.
    useKit(kNeedsSignIn);
    mpSdk->setAccessToken(kFacebookToken, {"public_profile", "user_friends"});
    bool done = false;
    facebook()->silentLogIn([&done](bool) { done = true; });
    ASSERT_TRUE(pump([&done] { return done; }));
    for (const Case& c : {Case{true, true, 1}, Case{false, true, 4}})
    {
        ServerManager::getInstance()->mbAuthenticated = c.server;
        EXPECT_EQ(SocialManager::getSocialStatus(), c.status);
    }
}

TEST_F(SocialManagerTest, PredicatesFollowTheAgeRestriction)
{
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        Settings::GetInstance()->meCoppaMode = mode;
        // Only mode 2 takes Facebook away; 0 and 1 behave alike here.
        const bool restricted = mode == 2;
        EXPECT_EQ(SocialManager::isFacebookAllowed(), !restricted);
        EXPECT_TRUE(SocialManager::isAnySocialServiceAvailable()) << "the games service is always there";
        EXPECT_TRUE(SocialManager::IsGameCenterSupported());
        EXPECT_FALSE(SocialManager::IsPlayGamesSupported());
        EXPECT_FALSE(SocialManager::isLoggedInToPlayGames());
    }
}

TEST_F(SocialManagerTest, TheOtherGamesServiceIsConstantHere)
{
    PlayGamesService* service = PlayGamesGetInstance();
    // The service is null on this platform, and all the calls below must accept that null.
    EXPECT_EQ(service, nullptr);
    EXPECT_FALSE(PlayGamesIsSupported());
    EXPECT_FALSE(PlayGamesIsFullyAuthenticated(service));
    EXPECT_FALSE(PlayGamesIsPlayerLoggedIn(service));
    EXPECT_EQ(PlayGamesGetPlayerID(service), "");
    EXPECT_EQ(PlayGamesGetPlayerAlias(service), "");
    EXPECT_TRUE(PlayGamesGetFriendIDs(service).empty());
    int calls = 0;
    PlayGamesAuthenticate(service, [&calls](bool) { ++calls; });
    PlayGamesSilentAuthenticate(service, [&calls](bool) { ++calls; });
    PlayGamesDeauthenticate(service);
    PlayGamesShowLeaderboards(service);
    PlayGamesShowAchievements(service);
    PlayGamesReportAchievementProgress(service, "a", 0.5f);
    PlayGamesReportScore(service, "l", 7);
    // Gives a late callback time to arrive before the count is checked. Neither log-in call may
    // ever answer.
    idle();
    EXPECT_EQ(calls, 0);
}

TEST_F(SocialManagerTest, ACycleWhileOneRunsIsRefusedAndItsListenerToldAtTheEnd)
{
    // No Facebook; the games service's sign-in view waits for the player.
    Settings::GetInstance()->meCoppaMode = 2;
    std::vector<int> first, second;
    social()->addStatusListener(popup(0), into(first));
    // The second argument is false, so the games service may show its sign-in view. The open view
    // then keeps the cycle running for the refusals below.
    ASSERT_TRUE(social()->performSocialServerAuthentication(true, false, SecondarySocialTypeAny));
    idle();
    ASSERT_TRUE(mpKit->isSignInViewPresented());
    // Taken as a baseline, so the check after the refusals does not depend on how many steps ran
    // before.
    const int serverSteps = recorded(kServerStep);

    social()->addStatusListener(popup(1), into(second));
    // All three entry points share the same guard, so it makes no difference which one started the
    // running cycle.
    EXPECT_FALSE(social()->performSocialServerAuthentication(true, true, SecondarySocialTypeAny));
    EXPECT_FALSE(social()->performFacebookServerAuthentication(true));
    EXPECT_FALSE(social()->performSecondarySocialServerAuthentication(true, SecondarySocialTypeAny));
    EXPECT_EQ(recorded(kServerStep), serverSteps) << "a refused cycle starts nothing";

    mpKit->acceptSignIn();
    // The listener added during the cycle is told along with the first one, although its own
    // request was refused. Both hear 2, the status for a server user with the games service.
    ASSERT_TRUE(pump([&second] { return !second.empty(); }));
    EXPECT_FALSE(social()->isAuthenticationInProgress());
    EXPECT_EQ(second, std::vector<int>{2}) << "the new player has a server user";
    EXPECT_EQ(first, std::vector<int>{2});
}

TEST_F(SocialManagerTest, EverythingLoggedInTellsTheListenersBeforeTheCallReturns)
{
    logInEverywhere();
    ServerManager::getInstance()->mbAuthenticated = true;
    std::vector<int> heard;
    social()->addStatusListener(popup(0), into(heard));
    EXPECT_TRUE(social()->performSocialServerAuthentication(true, true, SecondarySocialTypeAny));
    // Read without pumping: with both networks and the server user in place there is nothing to
    // wait for, and no server step is recorded.
    EXPECT_EQ(heard, std::vector<int>{0});
    EXPECT_FALSE(social()->isAuthenticationInProgress());
    EXPECT_EQ(recorded(kServerStep), 0);
}

TEST_F(SocialManagerTest, ARestrictedPlayersCycleNeverTouchesFacebook)
{
    Settings::GetInstance()->meCoppaMode = 2;
    std::vector<int> heard;
    social()->addStatusListener(popup(0), into(heard));
    // Interactive both ways: only the games service may show its view.
    ASSERT_TRUE(social()->performSocialServerAuthentication(false, false, SecondarySocialTypeAny));
    idle();
    // The first argument allowed Facebook to show its view, but the age restriction comes before
    // that choice.
    EXPECT_EQ(mpSdk->getLoginViewsShown(), 0);
    EXPECT_TRUE(mpKit->isSignInViewPresented());
    EXPECT_TRUE(heard.empty()) << "the games service has not answered";
}

TEST_F(SocialManagerTest, PlayGamesOnlyWithFacebookSkippedGoesStraightToTheServer)
{
    Settings::GetInstance()->meCoppaMode = 2;
    std::vector<int> heard;
    social()->addStatusListener(popup(0), into(heard));
    // Play Games is not supported here and mode 2 rules out Facebook, so no network is left to
    // ask. The server step still runs once, and it finishes without sending a request.
    EXPECT_TRUE(social()->performSocialServerAuthentication(true, true, SecondarySocialTypePlayGames));
    EXPECT_EQ(recorded(kServerStep), 1);
    // Nothing to log in with: the server step answers at once.
    EXPECT_EQ(heard, std::vector<int>{SocialStatusNone});
    EXPECT_FALSE(social()->isAuthenticationInProgress());
    EXPECT_TRUE(spServer->requests().empty());
}

TEST_F(SocialManagerTest, AnEarlyFacebookFailureAndTheLaterGamesServiceAnswerEachRunAServerStep)
{
    useKit(kSignedIn);
    std::vector<int> early, late;
    social()->addStatusListener(popup(0), into(early));
    ASSERT_TRUE(social()->performSocialServerAuthentication(true, true, SecondarySocialTypeAny));
    // The silent Facebook log-in without a token answered inside the call.
    EXPECT_EQ(recorded(kServerStep), 1);
    EXPECT_EQ(early, std::vector<int>{SocialStatusNone});
    EXPECT_FALSE(social()->isAuthenticationInProgress()) << "the early server step ends the refusal";

    social()->addStatusListener(popup(1), into(late));
    ASSERT_TRUE(pump([&late] { return !late.empty(); }));
    EXPECT_EQ(recorded(kServerStep), 2);
    EXPECT_EQ(late, std::vector<int>{SocialStatusServerSecondary});
    // The first listener was dropped after its early answer, so the second server step does not
    // reach it.
    EXPECT_EQ(early.size(), 1u);
}

TEST_F(SocialManagerTest, AGamesServiceThatNeverAnswersKeepsCyclesRefused)
{
    // The silent attempt meets a player who still has to sign in. The kit shows no view and gives
    // no answer, so the cycle stays open.
    ASSERT_TRUE(social()->performSecondarySocialServerAuthentication(true, SecondarySocialTypeGameCenter));
    idle();
    EXPECT_TRUE(social()->isAuthenticationInProgress());
    EXPECT_FALSE(social()->performSocialServerAuthentication(true, true, SecondarySocialTypeAny));
    EXPECT_EQ(recorded(kServerStep), 0);

    // The player signs in elsewhere; the kit tells the service, which answers at last.
    mDocuments.write(LocalGameKit::kFileName, kSignedIn);
    mpKit->reload();
    ASSERT_TRUE(pump([this] { return !social()->isAuthenticationInProgress(); }));
    EXPECT_EQ(recorded(kServerStep), 1);
}

TEST_F(SocialManagerTest, ListenersAreToldOnceInOrderAndNotWhenRemoved)
{
    logInEverywhere();
    ServerManager::getInstance()->mbAuthenticated = true;
    std::vector<std::string> order;
    SocialManager* manager = social();
    // Registered first but told last: the order below goes by popup, and by time of registration
    // only within one popup.
    manager->addStatusListener(popup(2), [&order](SocialStatus) { order.push_back("2a"); });
    manager->addStatusListener(popup(0), [&order, manager](SocialStatus) {
        order.push_back("0a");
        // Waits for the next round.
        manager->addStatusListener(popup(0), [&order](SocialStatus) { order.push_back("0-again"); });
    });
    manager->addStatusListener(popup(0), [&order](SocialStatus) { order.push_back("0b"); });
    manager->addStatusListener(popup(1), [&order](SocialStatus) { order.push_back("removed"); });
    manager->addStatusListener(popup(3), nullptr);
    manager->removeStatusListener(popup(1));
    EXPECT_FALSE(manager->hasStatusListener(popup(3))) << "an empty callback is ignored";

    manager->performSocialServerAuthentication(true, true, SecondarySocialTypeAny);
    // The listener added from inside 0a is missing here, so a listener registered during a round
    // is not called in that same round.
    EXPECT_EQ(order, (std::vector<std::string>{"0a", "0b", "2a"}));
    manager->performSocialServerAuthentication(true, true, SecondarySocialTypeAny);
    EXPECT_EQ(order, (std::vector<std::string>{"0a", "0b", "2a", "0-again"}));
    manager->performSocialServerAuthentication(true, true, SecondarySocialTypeAny);
    // The third round finds nobody left, so the count stays at four.
    EXPECT_EQ(order.size(), 4u) << "every listener is called at most once";
}

TEST_F(SocialManagerTest, CompletionsAfterDestroyDoNothing)
{
    int heard = 0;
    social()->addStatusListener(popup(0), [&heard](SocialStatus) { ++heard; });
    Settings::GetInstance()->meCoppaMode = 2;
    ASSERT_TRUE(social()->performSecondarySocialServerAuthentication(false, SecondarySocialTypeGameCenter));
    idle();
    // Destroyed while the sign-in view is still open. The acceptance that follows reaches a
    // completion whose manager is gone, so it must neither run a server step nor call the
    // listener.
    SocialManager::destroy();
    mpKit->acceptSignIn();
    idle();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(recorded(kServerStep), 0);
}

TEST_F(SocialManagerTest, LoggingOutTellsTheServerLogIn)
{
    logInEverywhere();
    std::vector<int> heard;
    social()->addStatusListener(popup(0), into(heard));
    ASSERT_TRUE(social()->performSocialServerAuthentication(true, true, SecondarySocialTypeAny));
    ASSERT_TRUE(pump([&heard] { return !heard.empty(); }));
    // Waiting for status 0 makes sure a real server user exists before the log-outs begin.
    ASSERT_EQ(heard, std::vector<int>{0});

    social()->logOutFromFacebook();
    EXPECT_FALSE(SocialManager::isLoggedInToFacebook());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(ServerManager::getInstance()->mbAuthenticated) << "the games service is still logged in";
    // Looks at the latest user request only, since earlier ones rightly carried the Facebook id
    // 4242 from the graph.
    EXPECT_EQ(requestsTo("/v1/user").back().body.find("4242"), std::string::npos) << "the network id is dropped";

    // Nothing left: the server log-in ends.
    useKit(kNeedsSignIn);
    // Facebook is already logged out, but the call still makes the server log-in look again. With
    // the games service gone too, the user is dropped inside the call, so nothing is pumped before
    // the checks.
    social()->logOutFromFacebook();
    EXPECT_FALSE(ServerManager::getInstance()->mbAuthenticated);
    EXPECT_EQ(ServerDataManager::GetInstance()->getUserID(), "");
}

TEST_F(SocialManagerTest, LoggingOutOfPlayGamesTellsTheServerAndPostsItsEvent)
{
    std::vector<int> events;
    MRWEventListenerFunctional listener([&events](MRWEventListenerFunctional*, const MRWEvent& event) {
        events.push_back(event.GetType());
        return false;
    });
    registerForEvent(&listener, kMRWEventPlayGamesDeauthenticated);
    // Runs although Play Games is not supported here: the event, the log line and the server step
    // do not depend on a player having been logged in.
    social()->logOutFromPlayGames();
    EXPECT_EQ(events, std::vector<int>{kMRWEventPlayGamesDeauthenticated});
    EXPECT_TRUE(mLog.has("Deauthenticated play games"));
    EXPECT_EQ(recorded(kServerStep), 1);
    // The listener is a local that refers to the local events, so it must be unregistered before
    // both go out of scope.
    unregisterFromAllEvents(&listener);
}
