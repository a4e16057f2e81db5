/*
 * Exercises the refresh calls of ServerDataManager against the scripted server: when a request
 * goes out, what the cache holds afterwards, and which event and callback follow. An unforced
 * refresh is held back for 600 seconds after the last one, so the tests move mNow or pass the
 * force flag to get past that. Several refreshes also need a user id or known friends, and without
 * them they answer false and send nothing. Many checks compare the full list of request paths, so
 * an extra request or a changed order fails them.
 */
#include "Game/Online/ServerDataFixture.h"

#include "Online/ServerPresentData.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"
#include "Online/ServerQuestData.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Refresh = std::function<void(ServerDataManager&, std::function<void(bool)>)>;

// Gives the refresh calls one shape, so that a loop can run them all and name the one that failed.
struct NamedRefresh
{
    const char* name;
    Refresh run;
};

// Each entry passes false for force. The friends list takes a second flag for refreshing its
// dependents, also false here, so that one entry does not set off the others. The order matters:
// the test of refused refreshes picks the first four by index.
const NamedRefresh kRefreshes[] = {
    {"user quest", [](ServerDataManager& m, std::function<void(bool)> c) { m.refreshDataUserRoyalQuest(false, c); }},
    {"presents", [](ServerDataManager& m, std::function<void(bool)> c) { m.refreshDataUserPresents(false, c); }},
    {"leaderboards", [](ServerDataManager& m, std::function<void(bool)> c) { m.refreshDataLeaderboards(false, c); }},
    {"friends' quests",
     [](ServerDataManager& m, std::function<void(bool)> c) { m.refreshDataFriendsRoyalQuests(false, c); }},
    {"server time", [](ServerDataManager& m, std::function<void(bool)> c) { m.refreshServerTime(false, c); }},
    {"friends list", [](ServerDataManager& m, std::function<void(bool)> c) { m.refreshFriendsList(false, false, c); }},
};

const char* const kFriendsPath = "/v1/user/getfrienddata";

// {"ann", "bob"} gives {"code": 200, "Friends": [{"UserID": "ann"},{"UserID": "bob"}]}. Order and
// duplicates are kept, since tests rely on the manager to sort and reduce them. The ids are pasted
// in unescaped.
std::string friendsAnswer(const std::vector<std::string>& ids)
{
    std::string users;
    for (const std::string& id : ids)
        users += std::string(users.empty() ? "" : ",") + "{\"UserID\": \"" + id + "\"}";
    return "{\"code\": 200, \"Friends\": [" + users + "]}";
}

} // namespace

class ServerDataManagerTest : public ServerDataFixture
{
protected:
    // Whether the refresh ran: its callback is told once the answer (or the refusal) is in.
    bool ran(const NamedRefresh& refresh)
    {
        // A refresh that is held back does not call its callback, so the count stays 0 and the
        // result is false; a callback told twice would give false as well. The lambda refers to
        // this local, so settle() has to come before the return.
        int calls = 0;
        refresh.run(*manager(), [&calls](bool) { ++calls; });
        settle();
        return calls == 1;
    }
};

TEST_F(ServerDataManagerTest, EveryUnforcedRefreshRunsOnceThenWaitsOutItsSpacingOnTheDeviceClock)
{
    for (const NamedRefresh& refresh : kRefreshes)
    {
        SCOPED_TRACE(refresh.name);
        mNow = 100000;
        // Destroying the manager clears the stamps, so each refresh starts afresh at 100000. It
        // also leaves no user id and no friends, so some of these refreshes are refused without a
        // request; a refusal still tells the callback and therefore counts as having run.
        ServerDataManager::Destroy();
        ASSERT_TRUE(spServer->reset());
        EXPECT_TRUE(ran(refresh)) << "the stamps start at 0";
        const std::size_t requests = spServer->requests().size();
        const std::size_t events = mSeen.size();
        mNow += 599;
        EXPECT_FALSE(ran(refresh));
        EXPECT_EQ(spServer->requests().size(), requests) << "held back: nothing sent";
        EXPECT_EQ(mSeen.size(), events) << "held back: nothing posted";
        mNow += 1;
        EXPECT_TRUE(ran(refresh)) << "at +600 s";
        // The stamp is 100600 now. At 97000 the refresh is held back and the stamp stays put,
        // which the next two steps show: 101199 is still too early and 101200 is not. Had the call
        // at 97000 moved the stamp, 101199 would have been late enough.
        const std::int64_t stamp = mNow;
        mNow = stamp - 3600;
        EXPECT_FALSE(ran(refresh)) << "a clock set back";
        mNow = stamp + 599;
        EXPECT_FALSE(ran(refresh));
        mNow = stamp + 600;
        EXPECT_TRUE(ran(refresh));
        mNow += 86400;
        EXPECT_TRUE(ran(refresh)) << "a clock set forward";
    }
}

TEST_F(ServerDataManagerTest, RefusedRefreshesReportFalseWithoutARequestAndStillStartTheirInterval)
{
    struct Case
    {
        const NamedRefresh& refresh;
        std::int32_t event;
    };
    // No user id is set and no friends are known in this test, which is what makes these four
    // refuse. The event is listed beside each refresh because it differs from one to the next.
    const Case cases[] = {{kRefreshes[0], kMRWEventUserRoyalQuestRefreshed},
                          {kRefreshes[1], kMRWEventUserPresentsRefreshed},
                          {kRefreshes[2], kMRWEventLeaderboardsRefreshed},
                          {kRefreshes[3], kMRWEventFriendsRoyalQuestsRefreshed}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.refresh.name);
        mSeen.clear();
        mOrder.clear();
        std::vector<bool> results;
        c.refresh.run(*manager(), recordInto(results));
        // No frame is stepped between the call and this check, so the callback has to run inside
        // the call itself.
        EXPECT_EQ(results, std::vector<bool>{false}) << "answered before the call returns";
        EXPECT_EQ(mSeen, (std::vector<Seen>{{c.event, false}}));
        EXPECT_EQ(mOrder, (std::vector<std::string>{"event", "callback"}));
        c.refresh.run(*manager(), recordInto(results));
        EXPECT_EQ(results.size(), 1u) << "the second call within 600 s does nothing at all";
        EXPECT_EQ(mSeen.size(), 1u);
    }
    // Frames are stepped once more before the log is read, so that a request still under way would
    // show up.
    settle();
    EXPECT_TRUE(spServer->requests().empty());
}

TEST_F(ServerDataManagerTest, AnswersReplaceTheCacheOnlyOnSuccessAndPostBeforeTheCallback)
{
    // Without a user id the quest and the presents would be refused and would not reach their
    // scripted answers.
    manager()->setUserID("me");
    const std::string quest = "{\"QuestID\": \"q1\", \"QuestDefinitionID\": 4, \"QuestState\": 1, \"Participants\": []}";
    const std::string presents = "[{\"PresentID\": \"p1\", \"SenderUserID\": \"ann\", \"TargetUserID\": \"me\", "
                                 "\"AmbassadorReply\": false}]";
    // Each route first answers with data, so that a later failure shows whether the cache kept it.
    struct Case
    {
        const char* name;
        const char* path;
        std::string answer; // after the first, good one
        int status;
        bool expected;
        // Looks at the cache after the second answer: for a failure it must still hold the data of
        // the first.
        std::function<bool(ServerDataManager&)> cacheIsRight;
        std::function<void(ServerDataManager&, std::function<void(bool)>)> run;
        std::int32_t event;
    };
    // All three are forced, because each case runs its refresh twice without moving the clock.
    const auto questRun = [](ServerDataManager& m, std::function<void(bool)> c) { m.refreshDataUserRoyalQuest(true, c); };
    const auto presentsRun = [](ServerDataManager& m, std::function<void(bool)> c) { m.refreshDataUserPresents(true, c); };
    const auto pingRun = [](ServerDataManager& m, std::function<void(bool)> c) { m.refreshServerTime(true, c); };
    const auto questCached = [](ServerDataManager& m) {
        const ServerQuestData* cached = m.getUserRoyalQuest();
        return cached != nullptr && cached->QuestID == "q1";
    };
    const auto presentsCached = [](ServerDataManager& m) {
        return m.getUserPresents().size() == 1 && m.getUserPresents()[0].PresentID == "p1";
    };
    const auto timeCached = [](ServerDataManager& m) { return m.getServerTime(false) == 1234567; };
    // The same kind of empty answer is judged differently by route: a 200 without a quest is a
    // success and empties the cache, while a 200 without presents is a failure and keeps the old
    // ones. A ping fails on a timestamp of 0, and a 404 fails even when its body carries a
    // timestamp.
    const Case cases[] = {
        {"quest: 200 without a quest", "/v1/quest/started-by-player", "{\"code\": 200}", 200, true,
         [](ServerDataManager& m) { return m.getUserRoyalQuest() == nullptr; }, questRun,
         kMRWEventUserRoyalQuestRefreshed},
        {"quest: 500", "/v1/quest/started-by-player", "oops", 500, false, questCached, questRun,
         kMRWEventUserRoyalQuestRefreshed},
        {"quest: 404", "/v1/quest/started-by-player", "{\"code\": 404}", 404, false, questCached, questRun,
         kMRWEventUserRoyalQuestRefreshed},
        {"presents: 200 without presents", "/v1/user/getpresents", "{\"code\": 200}", 200, false, presentsCached,
         presentsRun, kMRWEventUserPresentsRefreshed},
        {"presents: no answer", "/v1/user/getpresents", "", 0, false, presentsCached, presentsRun,
         kMRWEventUserPresentsRefreshed},
        {"ping: timestamp 0", "/v1/ping", "{\"code\": 200, \"timestamp\": 0}", 200, false, timeCached, pingRun,
         kMRWEventServerTimeRefreshed},
        {"ping: 404", "/v1/ping", "{\"code\": 404, \"timestamp\": 99}", 404, false, timeCached, pingRun,
         kMRWEventServerTimeRefreshed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The good answer is chosen by route and fills the cache anew in each case, so no case
        // depends on what the one before it left behind.
        const std::string good = std::string(c.path) == "/v1/ping" ? "{\"code\": 200, \"timestamp\": 1234567}"
                                 : std::string(c.path) == "/v1/user/getpresents"
                                     ? "{\"code\": 200, \"Presents\": " + presents + "}"
                                     : "{\"code\": 200, \"QuestData\": " + quest + "}";
        // Answers are scripted per method and path, and of these routes only the ping is a GET.
        const char* method = std::string(c.path) == "/v1/ping" ? "GET" : "POST";
        script(method, c.path, {{200, good}, {c.status, c.answer}});
        std::vector<bool> results;
        c.run(*manager(), recordInto(results));
        ASSERT_TRUE(runUntil([&results] { return results.size() == 1; }));
        ASSERT_EQ(results, std::vector<bool>{true});
        // Drops what the good answer recorded, so that the checks below see the second run alone.
        // The results are kept, which is why the second one is read at index 1.
        mSeen.clear();
        mOrder.clear();
        c.run(*manager(), recordInto(results));
        ASSERT_TRUE(runUntil([&results] { return results.size() == 2; }));
        EXPECT_EQ(results[1], c.expected);
        EXPECT_EQ(mSeen, (std::vector<Seen>{{c.event, c.expected}}));
        EXPECT_EQ(mOrder, (std::vector<std::string>{"event", "callback"}));
        EXPECT_TRUE(c.cacheIsRight(*manager()));
    }
}

TEST_F(ServerDataManagerTest, AnUnchangedFriendsListReportsFalseAndAChangedOneRefreshesItsDependents)
{
    script("POST", kFriendsPath, {{200, friendsAnswer({"bob", "ann"})}});
    std::vector<bool> results;
    // The first flag forces the refresh, the second asks for the dependents. With the second
    // false, only the list itself is fetched.
    manager()->refreshFriendsList(true, false, recordInto(results));
    ASSERT_TRUE(runUntil([&results] { return results.size() == 1; }));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(manager()->getFriendIDs(), (std::vector<std::string>{"ann", "bob"}));

    // The same ids reordered and twice over: nothing changed, no dependents.
    ASSERT_TRUE(spServer->reset());
    mSeen.clear();
    script("POST", kFriendsPath, {{200, friendsAnswer({"bob", "ann", "bob"})}});
    // The dependents are asked for this time, but the ids reduce to the same ann and bob. The
    // callback is told false although the server answered 200: the value says whether the list
    // changed, not whether the request worked.
    manager()->refreshFriendsList(true, true, recordInto(results));
    ASSERT_TRUE(runUntil([&results] { return results.size() == 2; }));
    settle();
    EXPECT_FALSE(results[1]);
    EXPECT_EQ(mSeen, (std::vector<Seen>{{kMRWEventFriendsListRefreshed, false}}));
    EXPECT_EQ(paths(), std::vector<std::string>{kFriendsPath});

    // Changed, with a callback: a failed leaderboards refresh answers false, and no friends'
    // quests are asked for.
    ASSERT_TRUE(spServer->reset());
    mSeen.clear();
    script("POST", kFriendsPath, {{200, friendsAnswer({"cid", "ann", "ann"})}});
    script("POST", "/v1/users/friends/getkingdomdata", {{500, "down"}});
    manager()->refreshFriendsList(true, true, recordInto(results));
    ASSERT_TRUE(runUntil([&results] { return results.size() == 3; }));
    settle();
    // The friends event reports true for the same refresh, so with dependents the callback carries
    // the outcome of the leaderboards and not that of the list.
    EXPECT_FALSE(results[2]);
    EXPECT_EQ(manager()->getFriendIDs(), (std::vector<std::string>{"ann", "cid"}));
    EXPECT_EQ(mSeen, (std::vector<Seen>{{kMRWEventFriendsListRefreshed, true}, {kMRWEventLeaderboardsRefreshed, false}}));
    EXPECT_EQ(paths(), (std::vector<std::string>{kFriendsPath, "/v1/users/friends/getkingdomdata"}));

    // Changed, without a callback: the three dependents in order, all forced.
    ASSERT_TRUE(spServer->reset());
    // The presents need a user id. Without it that refresh would be refused and the fourth request
    // awaited below would not come.
    manager()->setUserID("me");
    script("POST", kFriendsPath, {{200, friendsAnswer({"dan"})}});
    manager()->refreshFriendsList(true, true, nullptr);
    // There is no callback to wait for, so the server's own log tells when the chain is through.
    ASSERT_TRUE(runUntil([this] { return spServer->requests().size() == 4; }));
    EXPECT_EQ(paths(), (std::vector<std::string>{kFriendsPath, "/v1/users/friends/getkingdomdata",
                                                 "/v1/quest/started-by-friends", "/v1/user/getpresents"}));
    EXPECT_FALSE(manager()->areFriendsFetched()) << "only the first fetch sets the flag";
}

TEST_F(ServerDataManagerTest, TheFriendsQueryCarriesTheServicesFriendIdentifiers)
{
    ServerDataManagerHooks hooks;
    hooks.getFacebookFriendIds = [] { return std::vector<std::string>{"fb1"}; };
    hooks.getGameCenterFriendIds = [] { return std::vector<std::string>{"gc1", "gc2"}; };
    // The hooks are static and outlast the manager; the fixture's TearDown puts empty ones back.
    ServerDataManager::SetHooks(hooks);
    manager()->refreshFriendsList(true, false, nullptr);
    settle();
    const auto sent = requestsTo(kFriendsPath);
    ASSERT_EQ(sent.size(), 1u);
    // Looks for the ids anywhere in the body, so the names of the fields that carry them are not
    // checked here.
    for (const char* id : {"fb1", "gc1", "gc2"})
        EXPECT_NE(sent[0].body.find(id), std::string::npos) << id << " in " << sent[0].body;
}

TEST_F(ServerDataManagerTest, CacheBasicDataFetchesInOrderAndKeepsTheIdsOnNoFriends)
{
    // cacheBasicData sends nothing while this flag is false, even when forced, as the last step of
    // this test shows.
    ServerManager::getInstance()->mbAuthenticated = true;
    manager()->setUserID("me");
    testsupport::LogRecorder log;
    // The HTTP status is 200, but the code 201 in the body is taken as having no friends.
    script("POST", kFriendsPath, {{200, "{\"code\": 201}"}});
    manager()->cacheBasicData(true);
    ASSERT_TRUE(runUntil([this] { return spServer->requests().size() == 3; }));
    settle();
    EXPECT_EQ(paths(), (std::vector<std::string>{kFriendsPath, "/v1/quest/started-by-player", "/v1/user/getpresents"}))
        << "no friends: the leaderboards and friends' quests are refused without a request";
    EXPECT_EQ(log.count("ServerDataManager::cacheBasicData queryGetFriendsIds NO FRIENDS FOUND. There, there :("), 1);
    EXPECT_FALSE(manager()->areFriendsFetched());
    // The stored cache holds an empty queue: neither the answer without friends nor the refused
    // refreshes left a query waiting.
    EXPECT_EQ(CloudSaveManager::GetInstance()->readCache(ServerDataManager::kCacheEntryName),
              "{\n    \"QueuedQueriesCache\": []\n}");

    ASSERT_TRUE(spServer->reset());
    mSeen.clear();
    script("POST", kFriendsPath, {{200, friendsAnswer({"zed", "Bob", "ann", "zed"})}});
    // Unforced, and with the clock where it was, yet all five requests go out: the first call
    // found no friends, so the fetched flag is still false and the 600 seconds do not hold this
    // call back.
    manager()->cacheBasicData(false);
    ASSERT_TRUE(runUntil([this] { return spServer->requests().size() == 5; }));
    // The last two requests ask about friends, so they can only follow once the answer to the
    // first has supplied the ids.
    EXPECT_EQ(paths(), (std::vector<std::string>{kFriendsPath, "/v1/quest/started-by-player", "/v1/user/getpresents",
                                                 "/v1/users/friends/getkingdomdata", "/v1/quest/started-by-friends"}));
    // Upper case sorts before lower case, since 'B' is 0x42 and 'a' is 0x61. The second zed is
    // dropped.
    EXPECT_EQ(manager()->getFriendIDs(), (std::vector<std::string>{"Bob", "ann", "zed"})) << "byte-wise";
    EXPECT_TRUE(manager()->areFriendsFetched());
    EXPECT_EQ(mSeen.front(), (Seen{kMRWEventFriendsListRefreshed, true}));
    settle();

    ASSERT_TRUE(spServer->reset());
    manager()->cacheBasicData(false);
    settle();
    EXPECT_TRUE(spServer->requests().empty()) << "unforced with the friends fetched";

    ServerManager::getInstance()->mbAuthenticated = false;
    manager()->cacheBasicData(true);
    settle();
    EXPECT_TRUE(spServer->requests().empty()) << "not authenticated";
}

TEST_F(ServerDataManagerTest, FindPresentMatchesTargetSenderAndFlagTogetherAndASuccessListsThePresents)
{
    manager()->setUserID("me");
    testsupport::LogRecorder log;
    // The two presents share sender and target and differ only in id and flag, so a search that
    // ignored the flag would return the same one for both lookups below.
    script("POST", "/v1/user/getpresents",
           {{200, "{\"code\": 200, \"Presents\": ["
                  "{\"PresentID\": \"p1\", \"SenderUserID\": \"ann\", \"TargetUserID\": \"me\", \"AmbassadorReply\": true},"
                  "{\"PresentID\": \"p2\", \"SenderUserID\": \"ann\", \"TargetUserID\": \"me\", \"AmbassadorReply\": false}]}"}});
    std::vector<bool> results;
    manager()->refreshDataUserPresents(true, recordInto(results));
    ASSERT_TRUE(runUntil([&results] { return !results.empty(); }));
    EXPECT_EQ(log.count("refreshDataUserPresents success. Contents:"), 1);
    EXPECT_EQ(log.count("* id=p1, sender=ann, target=me, isReply=1"), 1);
    EXPECT_EQ(log.count("* id=p2, sender=ann, target=me, isReply=0"), 1);

    // The arguments are target, sender and reply flag. The names are not interchangeable: with ann
    // and me swapped, the lookup further down gives null, as it does for an unknown sender.
    const ServerPresentData* reply = manager()->findPresent("me", "ann", true);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->PresentID, "p1");
    const ServerPresentData* gift = manager()->findPresent("me", "ann", false);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->PresentID, "p2");
    EXPECT_EQ(manager()->findPresent("ann", "me", true), nullptr);
    EXPECT_EQ(manager()->findPresent("me", "bob", true), nullptr);
}

TEST_F(ServerDataManagerTest, ASceneChangeRunsTheFourStepsWithAForcedPingEveryTime)
{
    Config::Create();
    manager()->setUserID("me");
    script("POST", kFriendsPath, {{200, friendsAnswer({"ann"})}});
    int seenLater = 0;
    // setUserID above has already created the manager, so this listener is registered after it. It
    // still receives the event, so the manager's handling does not stop the event from being
    // passed on.
    MRWEventListenerFunctional counter([&seenLater](MRWEventListenerFunctional*, const MRWEvent&) {
        ++seenLater;
        return false;
    });
    registerForEvent(&counter, kMRWEventSceneChangedEvent);
    sendEvent(new MRWEvent("scene", kMRWEventSceneChangedEvent));
    // Checked straight after sendEvent, without a frame in between: listeners are called during
    // the send.
    EXPECT_EQ(seenLater, 1) << "never consumed";
    // Three requests come from the scene change itself, and three more once the friends' answer
    // has brought a new id.
    ASSERT_TRUE(runUntil([this] { return spServer->requests().size() == 6; }));
    settle();
    // No profile, so no kingdom record is sent; the friends' callback then forces the three.
    EXPECT_EQ(paths(), (std::vector<std::string>{"/v1/quest/started-by-player", kFriendsPath, "/v1/ping",
                                                 "/v1/users/friends/getkingdomdata", "/v1/quest/started-by-friends",
                                                 "/v1/user/getpresents"}));

    ASSERT_TRUE(spServer->reset());
    // Ten seconds is well inside the 600, so the unforced steps are held back and the forced ping
    // stands alone.
    mNow += 10;
    sendEvent(new MRWEvent("scene", kMRWEventSceneChangedEvent));
    settle();
    EXPECT_EQ(paths(), std::vector<std::string>{"/v1/ping"}) << "within the spacing only the ping goes";
    // The listener and the counter it refers to are locals, so it has to be unregistered before
    // they go out of scope.
    unregisterFromAllEvents(&counter);
}

TEST_F(ServerDataManagerTest, PopupEventsRefreshThePresentsOnlyForTheCoatOfArms)
{
    Config::Create();
    manager()->setUserID("me");
    // The events carry the popup; here its address stands for its type.
    ServerDataManagerHooks hooks;
    // Turns the pointer straight back into a number. The pointers made below do not point at
    // objects, so nothing may read through them.
    hooks.getPopupType = [](const KVPopup* popup) { return static_cast<int>(reinterpret_cast<std::intptr_t>(popup)); };
    ServerDataManager::SetHooks(hooks);
    const auto popup = [](std::intptr_t type) { return new MRWEventData<KVPopup*>(reinterpret_cast<KVPopup*>(type)); };
    sendEvent(new MRWEvent("destroyed", kMRWEventPopupDestroyed, popup(22)));
    // An event without a payload has to be tolerated: there is no popup to ask for its type.
    sendEvent(new MRWEvent("destroyed", kMRWEventPopupDestroyed));
    sendEvent(new MRWEvent("will open", kMRWEventPopupWillOpen, popup(31)));
    settle();
    EXPECT_TRUE(spServer->requests().empty()) << "with Config's switches the social book refreshes nothing here";
    // Of the types sent here, 23 is the one whose closing refreshes the presents; 22 above did
    // not. Both events are sent at the same mNow, so the second falls inside the interval opened
    // by the first.
    sendEvent(new MRWEvent("destroyed", kMRWEventPopupDestroyed, popup(23)));
    sendEvent(new MRWEvent("destroyed", kMRWEventPopupDestroyed, popup(23)));
    settle();
    EXPECT_EQ(paths(), std::vector<std::string>{"/v1/user/getpresents"}) << "unforced: the second is spaced out";
}

TEST_F(ServerDataManagerTest, TheKingdomRecordGoesOnlyWithAUserIdAndAProfileAndItsAnswerIsLogged)
{
    // Forcing does not replace the preconditions: the first call has no user id, and the second
    // has one but no profile. Neither sends anything.
    manager()->sendCurrentUserKingdomData(true);
    manager()->setUserID("me");
    manager()->sendCurrentUserKingdomData(true);
    settle();
    EXPECT_TRUE(spServer->requests().empty()) << "no profile, no record";

    Profile::Create();
    // The record also lists achievements and badges, so the achievement manager is created along
    // with the profile.
    AchievementManager::Create();
    testsupport::LogRecorder log;
    // Two answers, used in turn: the first send succeeds, and the one sent after the interval gets
    // the 500 that leads to the error line in the log.
    script("POST", "/v1/kingdom", {{200, "{\"code\": 200}"}, {500, "down"}});
    manager()->setUserName("Ann");
    manager()->sendCurrentUserKingdomData(true);
    ASSERT_TRUE(runUntil([&log] { return log.count("ServerDataManager::sendUserKingdomData SUCCESS") == 1; }));
    const auto sent = requestsTo("/v1/kingdom");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("\"Ann\""), std::string::npos);
    // The forced send before it started the interval, so this unforced one is held back until the
    // clock has moved by 600.
    manager()->sendCurrentUserKingdomData(false);
    settle();
    EXPECT_EQ(requestsTo("/v1/kingdom").size(), 1u) << "spaced out";
    mNow += 600;
    manager()->sendCurrentUserKingdomData(false);
    ASSERT_TRUE(runUntil([&log] { return log.count("ServerDataManager::sendUserKingdomData ERROR") == 1; }));
    // The fixture's TearDown does not destroy these two, so the test does it itself, in reverse
    // order of creation.
    AchievementManager::Destroy();
    Profile::Destroy();
}

TEST_F(ServerDataManagerTest, DestroyDropsARefreshStillInFlight)
{
    // Scripted directly, because the fixture's script() has no way to give a delay. The delay
    // keeps the answer out until the manager is gone, and the body is a valid ping, so with the
    // manager alive it would have been reported as a success.
    ASSERT_TRUE(spServer->script("GET", "/v1/ping", R"([{"status": 200, "delay": 0.3,
        "body": "{\"code\": 200, \"timestamp\": 5}"}])"));
    bool called = false;
    manager()->refreshServerTime(true, [&called](bool) { called = true; });
    ServerDataManager::Destroy();
    // The server manager still exists and counts the request, so this waits until the late answer
    // has come in. Only then do the checks show that it reached neither the callback nor the event
    // listeners.
    settle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(mSeen.empty());
}
