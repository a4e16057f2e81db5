/*
 * Talks to a running game server over its HTTP protocol and checks the answers about log-ins,
 * friends, kingdoms, presents and quests. A test first logs players in: logIn sends the identity
 * with its proof headers and keeps the user id and session, as() turns that session into headers,
 * and call() sends each request and parses the answer. The fixture gives each test a server object
 * of its own, while the GameServerStateTest cases start theirs by hand to choose the database or
 * the debug routes. Requests within a test build on what the earlier ones stored on the server, so
 * their order matters.
 */
#include "support/GameServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

using testsupport::GameServer;

namespace {

// Tests copy this list and append proof, session or idempotency headers to the copy. A list passed
// to call() replaces this one instead of adding to it, so it has to start from these two.
const std::vector<std::string> kHeaders = {"kv2version:v. 2.0 (15)", "kv2platform:iOS"};

// One protocol request; the answer's status and its parsed body.
struct Answer
{
    // Holds the HTTP status, which is separate from the "code" field inside the body; -1 stands
    // until call() stores what fetch returned.
    long status = -1;
    rapidjson::Document json;

    // Gives -1 for a body that is no object or has no "code", so a comparison with 200 fails as a
    // normal expectation. A "code" that is present must be an integer, because GetInt asserts on
    // other types.
    int code() const { return json.IsObject() && json.HasMember("code") ? json["code"].GetInt() : -1; }
    // A missing key and a value that is no string both give an empty text, which is why tests
    // check ids from here for emptiness before they use them.
    std::string text(const char* key) const
    {
        return json.IsObject() && json.HasMember(key) && json[key].IsString() ? json[key].GetString() : "";
    }
};

Answer call(const GameServer& server, const std::string& method, const std::string& path, const std::string& body = "",
            const std::vector<std::string>& headers = kHeaders)
{
    Answer answer;
    std::string text;
    answer.status = server.fetch(method, path, body, &text, headers);
    // An empty or malformed body leaves the document null instead of stopping the test: code()
    // then gives -1 and text() gives an empty string, while the status is still there to compare.
    answer.json.Parse(text.c_str());
    return answer;
}

// A log-in: the user id and the session its answer issued.
struct Login
{
    // Both fields stay empty when the answer held no UserData, so an empty user id marks a failed
    // log-in.
    std::string userId;
    std::string session;
};

// `member` is the raw inside of the UserData object, without its braces: "FacebookID": "fb-ann" is
// sent as {"UserData": {"FacebookID": "fb-ann"}}. `proof` holds complete header lines, and a
// log-in with several identities needs the headers for each of them.
Login logIn(const GameServer& server, const std::string& member, const std::vector<std::string>& proof)
{
    std::vector<std::string> headers = kHeaders;
    headers.insert(headers.end(), proof.begin(), proof.end());
    const Answer answer = call(server, "POST", "/v1/user", "{\"UserData\": {" + member + "}}", headers);
    // An ASSERT cannot be used in a function that returns a value, so a refused log-in marks the
    // test as failed and still returns. Tests that expect a refusal therefore post to /v1/user
    // through call() themselves.
    EXPECT_EQ(answer.code(), 200);
    Login login;
    if (answer.json.IsObject() && answer.json.HasMember("UserData"))
        login = {answer.json["UserData"]["UserID"].GetString(), answer.text("SessionToken")};
    return login;
}

// A games-service player's log-in, with the kit's proof.
Login logInGameCenter(const GameServer& server, const std::string& playerId)
{
    // The enciphered id and the headers have to come from the same proof: headers made for another
    // player are refused with 403, as ALogInNeedsProofOfEveryIdentityItNames checks.
    const testsupport::GameCenterProof proof = testsupport::proveGameCenter(playerId);
    return logIn(server, "\"GameCenterID\": \"" + proof.enciphered + "\"", proof.headers);
}

// Sends the token tok-ann whatever `member` says, so setGraph must have registered that token
// first and `member` must name the identity behind it. The session is dropped; a caller that needs
// one uses logIn.
std::string createUser(const GameServer& server, const std::string& member)
{
    return logIn(server, member, {"kv2fbtoken:tok-ann"}).userId;
}

// The protocol headers with the session of `login`: the requests it may make.
std::vector<std::string> as(const Login& login)
{
    std::vector<std::string> headers = kHeaders;
    headers.push_back("kv2session:" + login.session);
    return headers;
}

// `more` is pasted in before the closing brace, so it has to bring its own leading comma, as in ,
// "QuestProgress": 30. Nothing is escaped, which lets a test send values that are not valid JSON.
std::string questBody(const std::string& user, const std::string& quest, const std::string& more = "")
{
    return "{\"UserID\": \"" + user + "\", \"QuestID\": \"" + quest + "\"" + more + "}";
}

// The server is a plain member, so googletest builds a new one with the fixture for each test and
// destroys it afterwards.
class GameServerTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so a server that did not start
    // gives one clear failure and not a long row of failed requests.
    void SetUp() override { ASSERT_TRUE(mServer.isRunning()); }
    GameServer mServer;
};

} // namespace

TEST_F(GameServerTest, ProtocolNeedsBothHeaders)
{
    struct Case
    {
        std::vector<std::string> headers;
        long status;
    };
    // No header, each header alone, then both: 400 three times and 200 once. One header without
    // the other is worth no more than none.
    const Case cases[] = {
        {{}, 400}, {{"kv2version:v. 2.0 (15)"}, 400}, {{"kv2platform:iOS"}, 400}, {kHeaders, 200}};
    for (const Case& c : cases)
    {
        const Answer answer = call(mServer, "GET", "/v1/ping", "", c.headers);
        EXPECT_EQ(answer.status, c.status);
        // Error answers carry a JSON body too, and its code repeats the HTTP status.
        EXPECT_EQ(answer.code(), static_cast<int>(c.status));
    }
    EXPECT_TRUE(call(mServer, "GET", "/v1/ping").json["timestamp"].IsUint64());
    // The body is valid JSON but an array where an object is expected, which is a 400. The next
    // request has a good body and an unknown route, which is a 404.
    EXPECT_EQ(call(mServer, "POST", "/v1/user", "[1]").code(), 400);
    EXPECT_EQ(call(mServer, "POST", "/v1/nowhere", "{}").code(), 404);

    // The geolocation answer needs no headers.
    const Answer geo = call(mServer, "GET", "/json/?fields=status,message,continent,countryCode", "", {});
    EXPECT_EQ(geo.status, 200);
    EXPECT_EQ(geo.text("status"), "success");
    EXPECT_EQ(geo.text("continent"), "Europe") << "as the client counts it";
    EXPECT_EQ(geo.text("countryCode"), "DE");
}

TEST_F(GameServerTest, UsersFriendsAndKingdoms)
{
    // Has to come before Ann's log-in: the server can match tok-ann to fb-ann only once the graph
    // knows the token.
    ASSERT_TRUE(mServer.setGraph(R"({"tok-ann": {"me": {"id": "fb-ann", "name": "Ann"}}})"));
    const std::string ann = createUser(mServer, R"("FacebookID": "fb-ann", "Name": "Ann")");
    // Used further down only for the enciphered id in the friend lookup; logInGameCenter makes its
    // own proof for the log-in itself.
    const testsupport::GameCenterProof boProof = testsupport::proveGameCenter("G:bo");
    const Login boLogin = logInGameCenter(mServer, "G:bo");
    const std::string bo = boLogin.userId;
    ASSERT_FALSE(ann.empty());
    EXPECT_NE(ann, bo);
    // Found again by any of its ids, which adds the other.
    const testsupport::GameCenterProof newProof = testsupport::proveGameCenter("G:new");
    // One request names two identities and proves both, the new games-service id by its signature
    // and fb-ann by the token. As fb-ann already belongs to Ann, the answer is her user id, and
    // G:new alone finds her from then on.
    std::vector<std::string> both = newProof.headers;
    both.push_back("kv2fbtoken:tok-ann");
    EXPECT_EQ(logIn(mServer, "\"GameCenterID\": \"" + newProof.enciphered + "\", \"FacebookID\": \"fb-ann\"", both).userId,
              ann);
    EXPECT_EQ(logInGameCenter(mServer, "G:new").userId, ann);
    // Her session is taken from the latest log-in because a new log-in replaces the session before
    // it.
    const Login annAgain = logInGameCenter(mServer, "G:new");
    // A user id that does not exist answers 404 even with no session. An existing id without a
    // session answers 403, as the log-in test below checks.
    EXPECT_EQ(call(mServer, "POST", "/v1/user", R"({"UserData": {"UserID": "nobody", "Name": "X"}})").code(), 404);
    std::vector<std::string> withSession = kHeaders;
    withSession.push_back("kv2session:" + annAgain.session);
    // A change that names the user by its UserID needs that user's session and no identity proof.
    EXPECT_EQ(call(mServer, "POST", "/v1/user", "{\"UserData\": {\"UserID\": \"" + ann + "\", \"Name\": \"Annie\"}}",
                   withSession)
                  .code(),
              200);

    // Three friends are asked for and one is unknown. The unknown one is left out without an
    // error, so two come back, and Bo is first as in the request.
    const std::string lookup = "{\"Friends\": [{\"GameCenterID\": \"" + boProof.enciphered +
                               "\"}, {\"FacebookID\": \"unknown\"}, {\"FacebookID\": \"fb-ann\"}]}";
    EXPECT_EQ(call(mServer, "POST", "/v1/user/getfrienddata", lookup).status, 403) << "only for a player";
    const Answer friends = call(mServer, "POST", "/v1/user/getfrienddata", lookup, as(boLogin));
    ASSERT_EQ(friends.code(), 200);
    ASSERT_EQ(friends.json["Friends"].Size(), 2u);
    EXPECT_EQ(std::string(friends.json["Friends"][0]["UserID"].GetString()), bo);
    // When none of the friends is known the code is 201 instead of 200, so a caller has to treat
    // both as an answer.
    EXPECT_EQ(
        call(mServer, "POST", "/v1/user/getfrienddata", R"({"Friends": [{"FacebookID": "unknown"}]})", as(boLogin)).code(),
        201);

    EXPECT_EQ(call(mServer, "POST", "/v1/kingdom", "{\"KingdomData\": {\"UserID\": \"" + bo + "\", \"Score\": 4}}",
                   as(boLogin))
                  .code(),
              200);
    // Here the unknown user gives 403 and not 404, since the id differs from the one that Bo's
    // session belongs to.
    EXPECT_EQ(call(mServer, "POST", "/v1/kingdom", R"({"KingdomData": {"UserID": "nobody"}})", as(boLogin)).code(), 403);
    const Answer board = call(mServer, "POST", "/v1/users/friends/getkingdomdata",
                              "{\"Friends\": [{\"UserID\": \"" + ann + "\"}, {\"UserID\": \"" + bo + "\"}]}",
                              as(boLogin));
    ASSERT_EQ(board.code(), 200);
    ASSERT_EQ(board.json["LeaderboardData"].Size(), 1u); // Ann sent none
    EXPECT_EQ(board.json["LeaderboardData"][0]["Score"].GetInt(), 4);
}

namespace {

// The body of a present from `sender` to `target`.
std::string present(const Login& sender, const Login& target)
{
    // The present's id is sent empty because the server makes it; the test reads the real one from
    // the answer.
    return "{\"Present\": {\"PresentID\": \"\", \"SenderUserID\": \"" + sender.userId + "\", \"TargetUserID\": \"" +
           target.userId + "\", \"AmbassadorReply\": false}}";
}

// Names the player whose presents are listed; the request also needs that same player's session.
std::string userData(const Login& login)
{
    return "{\"UserData\": {\"UserID\": \"" + login.userId + "\"}}";
}

} // namespace

// Follows one present through its life: sent by A, listed for B, taken by B, and then gone from
// the list.
TEST_F(GameServerTest, PresentsAreMadeListedAndTaken)
{
    const Login a = logInGameCenter(mServer, "G:a");
    const Login b = logInGameCenter(mServer, "G:b");
    const Answer sent = call(mServer, "POST", "/v1/user/sendpresent", present(a, b), as(a));
    ASSERT_EQ(sent.code(), 200);
    const std::string id = sent.json["Present"]["PresentID"].GetString();
    ASSERT_FALSE(id.empty());
    // A present with no target is a bad request, 400, while one with a well-formed but unknown
    // target is a 404.
    EXPECT_EQ(call(mServer, "POST", "/v1/user/sendpresent",
                   "{\"Present\": {\"SenderUserID\": \"" + a.userId + "\"}}", as(a))
                  .code(),
              400);
    EXPECT_EQ(call(mServer, "POST", "/v1/user/sendpresent",
                   "{\"Present\": {\"SenderUserID\": \"" + a.userId + "\", \"TargetUserID\": \"nobody\"}}", as(a))
                  .code(),
              404);

    // Listing does not take the present: the DELETE after it still finds the same id and answers
    // 200. The second DELETE gets 404 because the first removed it.
    const Answer listed = call(mServer, "POST", "/v1/user/getpresents", userData(b), as(b));
    ASSERT_EQ(listed.json["Presents"].Size(), 1u);
    EXPECT_EQ(std::string(listed.json["Presents"][0]["PresentID"].GetString()), id);
    EXPECT_EQ(call(mServer, "DELETE", "/v1/user/present/" + id, "", as(b)).code(), 200);
    EXPECT_EQ(call(mServer, "DELETE", "/v1/user/present/" + id, "", as(b)).code(), 404);
    EXPECT_EQ(call(mServer, "POST", "/v1/user/getpresents", userData(b), as(b)).json["Presents"].Size(), 0u);
}

TEST_F(GameServerTest, QuestsFollowTheirRules)
{
    std::map<std::string, Login> players;
    // The owner and f1 to f4 fill the quest, f5 waits for a free place, and f9 stays outside to
    // show what a stranger is told.
    for (const char* name : {"owner", "f1", "f2", "f3", "f4", "f5", "f9"})
        players[name] = logInGameCenter(mServer, std::string("G:") + name);
    // A quest call of `name`, with that player's session.
    const auto quest = [this, &players](const char* path, const char* name, const std::string& questId,
                                        const std::string& more = "") {
        // Looking up a name that is not in the map would add an empty Login, so `name` has to be
        // one of the seven above.
        return call(mServer, "POST", path, questBody(players[name].userId, questId, more), as(players[name]));
    };
    const Answer started = call(mServer, "POST", "/v1/quest/start",
                                "{\"UserID\": \"" + players["owner"].userId + "\", \"QuestDefinitionID\": 101}",
                                as(players["owner"]));
    ASSERT_EQ(started.code(), 200);
    const std::string id = started.text("QuestID");
    ASSERT_FALSE(id.empty());

    // With the owner already in, these four make five participants, which is the limit; f5 is
    // refused below until somebody leaves.
    for (const char* user : {"f1", "f2", "f3", "f4"})
        EXPECT_EQ(quest("/v1/quest/join", user, id).code(), 200) << user;
    EXPECT_NE(quest("/v1/quest/join", "f5", id).code(), 200); // a sixth
    EXPECT_NE(quest("/v1/quest/join", "f1", id).code(), 200); // already in
    EXPECT_EQ(quest("/v1/quest/join", "f1", "no-such-quest").code(), 404);

    // Each step in turn, as each participant's game sends it; quest 101's goal is 500.
    struct Step
    {
        const char* path;
        const char* who;
        std::string more;
        int code;
    };
    // The steps run in order on one quest, each relying on those before it. The progress adds up
    // over the participants: 30 from f2 and 400 from the owner make 430, too little to finish, and
    // 70 from f5 makes exactly 500. A caller who is not in the quest gets 404; a participant whose
    // request does not fit the quest's present state gets 409.
    const Step steps[] = {
        {"/v1/quest/update-progress", "f2", ", \"QuestProgress\": 30", 200},
        {"/v1/quest/update-progress", "f9", ", \"QuestProgress\": 3", 404},
        {"/v1/quest/collect-reward", "f3", "", 409},  // a running quest has no reward yet
        {"/v1/quest/finish", "owner", "", 409},       // 30 of 500, and only one has played
        {"/v1/quest/finish", "f2", "", 409},
        {"/v1/quest/abandon", "f4", "", 200},         // a joiner leaves; the quest runs on
        {"/v1/quest/collect-reward", "f4", "", 404},
        {"/v1/quest/join", "f5", "", 200},            // into the place f4 left
        {"/v1/quest/update-progress", "owner", ", \"QuestProgress\": 400", 200},
        {"/v1/quest/finish", "f1", "", 409},          // 430 of 500
        {"/v1/quest/update-progress", "f5", ", \"QuestProgress\": 70", 200},
        {"/v1/quest/finish", "f1", "", 200},          // 500: any participant's game ends it
        {"/v1/quest/finish", "owner", "", 200},       // again: nothing changes
        {"/v1/quest/update-progress", "f2", ", \"QuestProgress\": 40", 409},
        {"/v1/quest/abandon", "f1", "", 409},         // an ended quest stays ended
        {"/v1/quest/abandon", "owner", "", 409},
        {"/v1/quest/collect-reward", "f3", "", 200},
        {"/v1/quest/collect-reward", "f3", "", 409},  // once
    };
    // A wrong code does not stop the loop, so after a failure the later steps may fail as well.
    // The first one reported is the one to look at.
    for (const Step& step : steps)
        EXPECT_EQ(quest(step.path, step.who, id, step.more).code(), step.code) << step.path << " by " << step.who;

    const std::string ownerOnly = "{\"UserID\": \"" + players["owner"].userId + "\"}";
    Answer mine = call(mServer, "POST", "/v1/quest/started-by-player", ownerOnly, as(players["owner"]));
    ASSERT_EQ(mine.code(), 200);
    const rapidjson::Value& q = mine.json["QuestData"];
    // In these tests the state reads 1 while a quest runs, 2 once it is finished and 3 once it is
    // abandoned.
    EXPECT_EQ(q["QuestState"].GetInt(), 2);
    EXPECT_EQ(q["QuestDefinitionID"].GetInt(), 101);
    // Participants are listed as they joined, with the owner first: owner, f1, f2, f3, f5. f4 has
    // left the list, so f5 stands at index 4. f2 at index 2 still has 30, because the later 40
    // came after the end and was refused.
    ASSERT_EQ(q["Participants"].Size(), 5u);
    EXPECT_TRUE(q["Participants"][0]["IsOwner"].GetBool());
    EXPECT_EQ(q["Participants"][2]["QuestProgress"].GetInt(), 30);
    EXPECT_TRUE(q["Participants"][2]["ProgressUpdated"].GetBool());
    EXPECT_TRUE(q["Participants"][3]["RewardCollected"].GetBool());
    EXPECT_EQ(std::string(q["Participants"][4]["UserID"].GetString()), players["f5"].userId);

    // Only the owner abandons a running quest for everyone.
    const Answer next = call(mServer, "POST", "/v1/quest/start",
                             "{\"UserID\": \"" + players["owner"].userId + "\", \"QuestDefinitionID\": 101}",
                             as(players["owner"]));
    // The first quest has ended, so the owner can start the same definition again and gets a new
    // quest.
    const std::string second = next.text("QuestID");
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(quest("/v1/quest/join", "f1", second).code(), 200);
    // When the owner abandons, the quest ends for f1 too, who can then neither finish it nor
    // collect a reward. Compare f4 above, whose leaving let the quest run on.
    EXPECT_EQ(quest("/v1/quest/abandon", "owner", second).code(), 200);
    EXPECT_EQ(quest("/v1/quest/abandon", "owner", second).code(), 200) << "again: nothing changes";
    EXPECT_EQ(quest("/v1/quest/finish", "f1", second).code(), 409);
    EXPECT_EQ(quest("/v1/quest/collect-reward", "f1", second).code(), 409);
    const Answer friends = call(mServer, "POST", "/v1/quest/started-by-friends",
                                "{\"Friends\": [{\"UserID\": \"" + players["owner"].userId + "\"}, {\"UserID\": \"" +
                                    players["f1"].userId + "\"}]}",
                                as(players["f9"]));
    // One entry comes back for the two friends: the owner's newest quest, now abandoned, and not
    // the finished one before it. f1 adds none, having joined quests but started none, which is
    // also why the lookup for f1 below gives null.
    ASSERT_EQ(friends.json["QuestsData"].Size(), 1u);
    EXPECT_EQ(friends.json["QuestsData"][0]["QuestState"].GetInt(), 3);
    EXPECT_TRUE(call(mServer, "POST", "/v1/quest/started-by-player", "{\"UserID\": \"" + players["f1"].userId + "\"}",
                     as(players["f1"]))
                    .json["QuestData"]
                    .IsNull());
}

// Ann's session naming Bo on each route family: refused, and Bo's data as it was.
TEST_F(GameServerTest, ASessionActsOnlyForItsOwnPlayer)
{
    // Bo is given something of each kind first: a score of 7, a present from Cy and a running
    // quest with progress 5. The checks at the end compare against exactly these values.
    const Login ann = logInGameCenter(mServer, "G:ann");
    const Login bo = logInGameCenter(mServer, "G:bo");
    const Login cy = logInGameCenter(mServer, "G:cy");
    ASSERT_EQ(call(mServer, "POST", "/v1/kingdom", "{\"KingdomData\": {\"UserID\": \"" + bo.userId + "\", \"Score\": 7}}",
                   as(bo))
                  .code(),
              200);
    const Answer sent = call(mServer, "POST", "/v1/user/sendpresent", present(cy, bo), as(cy));
    ASSERT_EQ(sent.code(), 200);
    const std::string presentId = sent.json["Present"]["PresentID"].GetString();
    const Answer started = call(mServer, "POST", "/v1/quest/start",
                                "{\"UserID\": \"" + bo.userId + "\", \"QuestDefinitionID\": 101}", as(bo));
    const std::string questId = started.text("QuestID");
    ASSERT_FALSE(questId.empty());
    ASSERT_EQ(call(mServer, "POST", "/v1/quest/update-progress", questBody(bo.userId, questId, ", \"QuestProgress\": 5"),
                   as(bo))
                  .code(),
              200);

    struct Case
    {
        const char* name;
        const char* method;
        std::string path;
        std::string body;
    };
    // The bodies are well formed and name data that exists, so the session is the reason for the
    // refusal. Their values differ from the stored ones (score 1 against 7, progress 9 against 5,
    // quest 102 against 101), so a request that slipped through would show in the checks below.
    const Case cases[] = {
        {"a kingdom", "POST", "/v1/kingdom", "{\"KingdomData\": {\"UserID\": \"" + bo.userId + "\", \"Score\": 1}}"},
        {"a present sent as Bo", "POST", "/v1/user/sendpresent", present(bo, cy)},
        {"Bo's presents listed", "POST", "/v1/user/getpresents", userData(bo)},
        {"Bo's present taken", "DELETE", "/v1/user/present/" + presentId, ""},
        {"Bo's quest looked up", "POST", "/v1/quest/started-by-player", "{\"UserID\": \"" + bo.userId + "\"}"},
        {"a quest started for Bo", "POST", "/v1/quest/start", "{\"UserID\": \"" + bo.userId + "\", \"QuestDefinitionID\": 102}"},
        {"Bo's progress", "POST", "/v1/quest/update-progress", questBody(bo.userId, questId, ", \"QuestProgress\": 9")},
        {"Bo's reward", "POST", "/v1/quest/collect-reward", questBody(bo.userId, questId)},
        {"Bo's quest abandoned", "POST", "/v1/quest/abandon", questBody(bo.userId, questId)},
        {"Bo's quest finished", "POST", "/v1/quest/finish", questBody(bo.userId, questId)},
        {"Cy joining as Bo", "POST", "/v1/quest/join", questBody(cy.userId, questId)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each request is tried with Ann's real session, with none and with an unknown one. All
        // three get the same 403, so the answer does not tell a wrong session from a missing one.
        EXPECT_EQ(call(mServer, c.method, c.path, c.body, as(ann)).status, 403);
        EXPECT_EQ(call(mServer, c.method, c.path, c.body).status, 403) << "no session at all";
        std::vector<std::string> forged = kHeaders;
        forged.push_back("kv2session:not-a-session");
        EXPECT_EQ(call(mServer, c.method, c.path, c.body, forged).status, 403) << "an unknown session";
    }

    // Ann may read Bo's score through the leaderboard; the session limits whom she can act for,
    // not whose score she sees.
    const Answer board = call(mServer, "POST", "/v1/users/friends/getkingdomdata",
                              "{\"Friends\": [{\"UserID\": \"" + bo.userId + "\"}]}", as(ann));
    ASSERT_EQ(board.json["LeaderboardData"].Size(), 1u);
    EXPECT_EQ(board.json["LeaderboardData"][0]["Score"].GetInt(), 7);
    // Bo's one present shows that the DELETE took nothing, and Cy's empty list shows that no
    // present was made in Bo's name.
    EXPECT_EQ(call(mServer, "POST", "/v1/user/getpresents", userData(bo), as(bo)).json["Presents"].Size(), 1u);
    EXPECT_EQ(call(mServer, "POST", "/v1/user/getpresents", userData(cy), as(cy)).json["Presents"].Size(), 0u);
    const Answer quest = call(mServer, "POST", "/v1/quest/started-by-player", "{\"UserID\": \"" + bo.userId + "\"}", as(bo));
    // State 1 means that neither the finish nor the abandon had an effect. Definition 101 rules
    // out the quest 102, the single participant rules out the join, and progress 5 rules out the
    // update to 9.
    EXPECT_EQ(quest.json["QuestData"]["QuestState"].GetInt(), 1);
    EXPECT_EQ(quest.json["QuestData"]["QuestDefinitionID"].GetInt(), 101);
    ASSERT_EQ(quest.json["QuestData"]["Participants"].Size(), 1u);
    EXPECT_EQ(quest.json["QuestData"]["Participants"][0]["QuestProgress"].GetInt(), 5);
    EXPECT_FALSE(quest.json["QuestData"]["Participants"][0]["RewardCollected"].GetBool());
}

TEST(GameServerStateTest, CommittedStateOutlivesAKilledServer)
{
    // Declared before the servers, so it is destroyed after them and the database file outlasts
    // both.
    testsupport::TempDir directory;
    const std::string database = directory.file("state.db");
    std::string user;
    {
        // The inner block ends this server before the second one opens the same file.
        GameServer first(false, database);
        ASSERT_TRUE(first.isRunning());
        user = logInGameCenter(first, "G:kept").userId;
        // The server is ended as soon as the log-in has been answered, so the new user must
        // already be stored by the time the answer is sent.
        first.kill();
    }
    GameServer second(false, database);
    ASSERT_TRUE(second.isRunning());
    // Compares with the id from the first server: a user that had been lost would be created again
    // here and not found.
    EXPECT_EQ(logInGameCenter(second, "G:kept").userId, user);
}

TEST_F(GameServerTest, ALogInNeedsProofOfEveryIdentityItNames)
{
    // Two tokens with one identity each, so that Eve can hold a valid token which still proves
    // nothing about fb-ann.
    ASSERT_TRUE(mServer.setGraph(R"({"tok-ann": {"me": {"id": "fb-ann", "name": "Ann"}},
                                     "tok-eve": {"me": {"id": "fb-eve", "name": "Eve"}}})"));
    const Login ann = logIn(mServer, R"("FacebookID": "fb-ann", "Name": "Ann")", {"kv2fbtoken:tok-ann"});
    const Login bo = logInGameCenter(mServer, "G:bo");
    const Login eve = logIn(mServer, R"("FacebookID": "fb-eve", "Name": "Eve")", {"kv2fbtoken:tok-eve"});
    ASSERT_FALSE(ann.userId.empty());
    ASSERT_FALSE(eve.session.empty());

    const testsupport::GameCenterProof boProof = testsupport::proveGameCenter("G:bo");
    const testsupport::GameCenterProof eveProof = testsupport::proveGameCenter("G:eve");
    // The second argument, 660, is what makes this proof stale; the other proofs leave it out.
    const testsupport::GameCenterProof stale = testsupport::proveGameCenter("G:bo", 11 * 60);
    std::vector<std::string> forged = boProof.headers;
    // Changes just the last character of the first header, and always to a different one: a final
    // 0 becomes 1, anything else becomes 0. The rest of the proof stays as it was.
    forged[0].back() = forged[0].back() == '0' ? '1' : '0';
    const std::string boId = "\"GameCenterID\": \"" + boProof.enciphered + "\"";
    // Would rename Ann. It is sent without a session, with Eve's session and, at the end, with
    // Ann's own replaced session, and is refused each time.
    const std::string annUpdate = "\"UserID\": \"" + ann.userId + "\", \"Name\": \"Mallory\"";
    struct Case
    {
        const char* name;
        std::string member;
        std::vector<std::string> proof;
        int code;
    };
    // Eve, who knows the others' ids, tries to become them.
    const Case cases[] = {
        {"games-service id, no signature", boId, {}, 403},
        {"games-service id, Eve's own signature", boId, eveProof.headers, 403},
        {"games-service id, a stale signature", "\"GameCenterID\": \"" + stale.enciphered + "\"", stale.headers, 403},
        {"games-service id, a forged signature", boId, forged, 403},
        {"games-service id, not enciphered", "\"GameCenterID\": \"G:bo\"", boProof.headers, 403},
        {"network id, no token", R"("FacebookID": "fb-ann")", {}, 403},
        {"network id, Eve's token", R"("FacebookID": "fb-ann")", {"kv2fbtoken:tok-eve"}, 403},
        {"network id, an unknown token", R"("FacebookID": "fb-ann")", {"kv2fbtoken:tok-none"}, 403},
        {"the other games service, unprovable", R"("GoogleGamesID": "pg-1")", {}, 403},
        {"Ann's user id, no session", annUpdate, {}, 403},
        {"Ann's user id, Eve's session", annUpdate, {"kv2session:" + eve.session}, 403},
        {"Eve's user id claiming Ann's proven id",
         "\"UserID\": \"" + eve.userId + "\", \"FacebookID\": \"fb-ann\"",
         {"kv2session:" + eve.session, "kv2fbtoken:tok-ann"}, 409},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> headers = kHeaders;
        headers.insert(headers.end(), c.proof.begin(), c.proof.end());
        const Answer answer = call(mServer, "POST", "/v1/user", "{\"UserData\": {" + c.member + "}}", headers);
        EXPECT_EQ(answer.status, c.code);
        // A refusal must not hand out a session. HasMember needs an object, so this also relies on
        // refusals having a JSON object as body.
        EXPECT_FALSE(answer.json.HasMember("SessionToken"));
    }

    // Nobody was changed or bound: each is still found as itself, under its own name.
    const Answer found = call(mServer, "POST", "/v1/user/getfrienddata",
                              "{\"Friends\": [{\"FacebookID\": \"fb-ann\"}, {" + boId + "}]}", as(bo));
    // The lookup is made with Bo's session, and the answer keeps the order of the request: Ann
    // first, then Bo. Ann's name must still be Ann and not Mallory.
    ASSERT_EQ(found.code(), 200);
    ASSERT_EQ(found.json["Friends"].Size(), 2u);
    EXPECT_EQ(std::string(found.json["Friends"][0]["UserID"].GetString()), ann.userId);
    EXPECT_EQ(std::string(found.json["Friends"][0]["Name"].GetString()), "Ann");
    EXPECT_EQ(std::string(found.json["Friends"][0]["GameCenterID"].GetString()), "");
    EXPECT_EQ(std::string(found.json["Friends"][1]["UserID"].GetString()), bo.userId);

    // A new log-in replaces the session: the earlier one proves nothing any more.
    const Login annAgain = logIn(mServer, R"("FacebookID": "fb-ann")", {"kv2fbtoken:tok-ann"});
    EXPECT_NE(annAgain.session, ann.session);
    std::vector<std::string> old = kHeaders;
    old.push_back("kv2session:" + ann.session);
    // This session could have renamed Ann before the second log-in; now the same request gets 403.
    EXPECT_EQ(call(mServer, "POST", "/v1/user", "{\"UserData\": {" + annUpdate + "}}", old).status, 403);
}

TEST_F(GameServerTest, BadValuesAnswer400AndNeverDropTheConnection)
{
    const Login player = logInGameCenter(mServer, "G:owner");
    const std::string owner = player.userId;
    const Answer started = call(mServer, "POST", "/v1/quest/start",
                                "{\"UserID\": \"" + owner + "\", \"QuestDefinitionID\": 101}", as(player));
    const std::string quest = started.text("QuestID");
    ASSERT_FALSE(quest.empty());
    struct Case
    {
        const char* name;
        const char* path;
        std::string body;
    };
    // NaN and Infinity are not JSON, though some parsers accept them. Both 1e20 and the long
    // integer are valid JSON numbers beyond 64 bits. A lone surrogate can be written as a JSON
    // escape but has no UTF-8 form; the plain string literal doubles its backslash so that the
    // escape reaches the server unread. The present names a sender who is not this player and
    // still gets 400, so the bad value is noticed before the ownership.
    const Case cases[] = {
        {"NaN", "/v1/quest/update-progress", questBody(owner, quest, ", \"QuestProgress\": NaN")},
        {"Infinity", "/v1/quest/update-progress", questBody(owner, quest, ", \"QuestProgress\": Infinity")},
        {"a float beyond every integer", "/v1/quest/update-progress", questBody(owner, quest, ", \"QuestProgress\": 1e20")},
        {"an integer beyond 32 bits", "/v1/quest/update-progress",
         questBody(owner, quest, ", \"QuestProgress\": 100000000000000000000")},
        {"a negative progress", "/v1/quest/update-progress", questBody(owner, quest, ", \"QuestProgress\": -1")},
        {"a lone surrogate", "/v1/user/sendpresent",
         R"({"Present": {"SenderUserID": "a\ud800", "TargetUserID": "b", "AmbassadorReply": false}})"},
        {"a lone surrogate as a key", "/v1/kingdom", "{\"KingdomData\": {\"UserID\": \"" + owner + "\", \"\\udc00\": 1}}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Answer answer = call(mServer, "POST", c.path, c.body, as(player));
        // Checks the HTTP status and the code in the body, so a complete JSON answer has to arrive
        // and not just a closed connection.
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.code(), 400);
    }

    // The goal is the server's own (quest 101's challenge asks for 500), whatever the body says.
    const Answer above = call(mServer, "POST", "/v1/quest/update-progress",
                              questBody(owner, quest, ", \"QuestProgress\": 501, \"QuestGoal\": 9000"), as(player));
    // 501 is one above the goal of 500. The refusal reports the goal in force, and the 9000 in the
    // request has no effect on it.
    EXPECT_EQ(above.status, 400);
    ASSERT_TRUE(above.json.HasMember("QuestGoal"));
    EXPECT_EQ(above.json["QuestGoal"].GetInt(), 500);
    EXPECT_EQ(call(mServer, "POST", "/v1/quest/start", "{\"UserID\": \"" + owner + "\", \"QuestDefinitionID\": 4}",
                   as(player))
                  .status,
              400)
        << "no goal for that quest";

    // Progress only grows; an abandoned quest cannot be finished.
    EXPECT_EQ(call(mServer, "POST", "/v1/quest/update-progress", questBody(owner, quest, ", \"QuestProgress\": 30"), as(player)).code(),
              200);
    // The stored progress is 30, so 20 would be a step back and is refused like a malformed value,
    // with 400.
    EXPECT_EQ(call(mServer, "POST", "/v1/quest/update-progress", questBody(owner, quest, ", \"QuestProgress\": 20"), as(player)).code(),
              400);
    EXPECT_EQ(call(mServer, "POST", "/v1/quest/abandon", questBody(owner, quest), as(player)).code(), 200);
    EXPECT_EQ(call(mServer, "POST", "/v1/quest/finish", questBody(owner, quest), as(player)).code(), 409);
    // The refused finish left the quest in state 3, abandoned.
    EXPECT_EQ(call(mServer, "POST", "/v1/quest/started-by-player", "{\"UserID\": \"" + owner + "\"}", as(player))
                  .json["QuestData"]["QuestState"]
                  .GetInt(),
              3);
}

TEST_F(GameServerTest, AReplayedSendWithOneKeyMakesOnePresent)
{
    const Login a = logInGameCenter(mServer, "G:a");
    const Login b = logInGameCenter(mServer, "G:b");
    const std::string body = present(a, b);
    std::vector<std::string> headers = as(a);
    // Added last, so that headers.back() can swap the key further down while the session stays in
    // place.
    headers.push_back("kv2idempotency:send-1");
    const Answer first = call(mServer, "POST", "/v1/user/sendpresent", body, headers);
    // Same key and same body: the replay succeeds like the first request and returns the id of the
    // present already made.
    const Answer replay = call(mServer, "POST", "/v1/user/sendpresent", body, headers);
    ASSERT_EQ(first.code(), 200);
    ASSERT_EQ(replay.code(), 200);
    EXPECT_EQ(std::string(replay.json["Present"]["PresentID"].GetString()),
              std::string(first.json["Present"]["PresentID"].GetString()));
    // A new key makes the same body a new present. Three sends were accepted in all, and B ends up
    // with two presents.
    headers.back() = "kv2idempotency:send-2";
    EXPECT_EQ(call(mServer, "POST", "/v1/user/sendpresent", body, headers).code(), 200);
    EXPECT_EQ(call(mServer, "POST", "/v1/user/getpresents", userData(b), as(b)).json["Presents"].Size(), 2u);
}

TEST(GameServerStateTest, AReaderHoldingTheDatabaseBlocksNoWrite)
{
    testsupport::TempDir directory;
    const std::string database = directory.file("state.db");
    GameServer server(false, database);
    ASSERT_TRUE(server.isRunning());
    ASSERT_EQ(logInGameCenter(server, "G:first").userId.empty(), false);

    // Another process reads, holding its read lock for 10 seconds.
    const std::string ready = directory.file("reading");
    // With isolation_level=None the module opens no transactions by itself, so the explicit BEGIN
    // stays open. SQLite takes the read lock at the SELECT and not at the BEGIN, hence the query
    // before the marker file is written. The marker tells the test that the lock is held.
    const std::string reader = "import sqlite3, time, sys\n"
                               "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                               "db.execute('BEGIN')\n"
                               "db.execute('SELECT COUNT(*) FROM users').fetchone()\n"
                               "open(sys.argv[2], 'w').close()\n"
                               "time.sleep(10)\n";
    const pid_t pid = ::fork();
    // execlp returns only when it fails. _exit then ends the child at once, without running the
    // destructors or exit handlers it copied from the test process.
    if (pid == 0)
    {
        ::execlp("python3", "python3", "-c", reader.c_str(), database.c_str(), ready.c_str(), nullptr);
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // Polls for the marker at 10 ms intervals, up to 500 times, so it waits about 5 seconds at
    // most. The check after it fails when the reader never got that far.
    for (int i = 0; i < 500 && ::access(ready.c_str(), F_OK) != 0; ++i)
        ::usleep(10000);
    ASSERT_EQ(::access(ready.c_str(), F_OK), 0);

    // The clock starts once the lock is known to be held, so the start-up time of Python does not
    // count.
    const auto start = std::chrono::steady_clock::now();
    const Login second = logInGameCenter(server, "G:second");
    EXPECT_FALSE(second.userId.empty());
    EXPECT_EQ(call(server, "POST", "/v1/kingdom", "{\"KingdomData\": {\"UserID\": \"" + second.userId + "\"}}", as(second))
                  .code(),
              200);
    // The reader sleeps for 10 seconds, so a write that had to wait for it would take well over
    // the 5 allowed here. The checks above make sure that the writes succeeded and did not just
    // fail quickly.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the writes did not wait";
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    // One more log-in once the reader has been ended, to see that the server still takes writes.
    EXPECT_FALSE(logInGameCenter(server, "G:third").userId.empty());
}

namespace {

// `sender`'s sends to `target` until one is refused: the statuses.
std::vector<long> sendUntilRefused(const GameServer& server, const Login& sender, const Login& target)
{
    std::vector<long> statuses;
    // The refused status is kept as the last element. The limit of 10 ends the loop if the server
    // never refuses; with five slots the result has six elements.
    while (statuses.size() < 10 && (statuses.empty() || statuses.back() == 200))
        statuses.push_back(call(server, "POST", "/v1/user/sendpresent", present(sender, target), as(sender)).status);
    return statuses;
}

// Names the player whose slots are to be freed, which has to be the player of the session.
std::string rewindBody(const Login& login)
{
    return "{\"UserID\": \"" + login.userId + "\"}";
}

} // namespace

TEST_F(GameServerTest, TheSlotRewindFreesOnlyTheSessionsOwnPlayersSlots)
{
    const Login a = logInGameCenter(mServer, "G:a");
    const Login b = logInGameCenter(mServer, "G:b");
    // Five presents go through and the sixth gets 429. Both players use up their slots first, so
    // that a rewind for one can be told apart from a rewind for both.
    const std::vector<long> full = {200, 200, 200, 200, 200, 429};
    ASSERT_EQ(sendUntilRefused(mServer, a, b), full);
    ASSERT_EQ(sendUntilRefused(mServer, b, a), full);

    // A's session with B's id is refused, and so is A's id without a session; only A's id with A's
    // session frees anything.
    EXPECT_EQ(call(mServer, "POST", "/v1/debug/rewind-present-slots", rewindBody(b), as(a)).status, 403);
    EXPECT_EQ(call(mServer, "POST", "/v1/debug/rewind-present-slots", rewindBody(a)).status, 403) << "no session";
    EXPECT_EQ(call(mServer, "POST", "/v1/debug/rewind-present-slots", rewindBody(a), as(a)).code(), 200);
    // The whole row is compared again: five more sends succeed, so the rewind freed all of A's
    // slots and not just one.
    EXPECT_EQ(sendUntilRefused(mServer, a, b), full);
    EXPECT_EQ(call(mServer, "POST", "/v1/user/sendpresent", present(b, a), as(b)).status, 429) << "B's slots are B's";
}

TEST(GameServerStateTest, ServerWithoutDebugRoutesHasNoSlotRewind)
{
    // The last argument turns the debug routes off; the fixture's server has them. The database is
    // SQLite's in-memory one, as nothing here has to outlive the server.
    GameServer server(false, ":memory:", false);
    ASSERT_TRUE(server.isRunning());
    const Login a = logInGameCenter(server, "G:a");
    const Login b = logInGameCenter(server, "G:b");
    ASSERT_EQ(sendUntilRefused(server, a, b).back(), 429);
    // The request is the one that succeeds in the test above, with a matching session, so the 404
    // comes from the missing route.
    EXPECT_EQ(call(server, "POST", "/v1/debug/rewind-present-slots", rewindBody(a), as(a)).status, 404);
    // The slots are still used up, so the request freed nothing on its way to the 404.
    EXPECT_EQ(call(server, "POST", "/v1/user/sendpresent", present(a, b), as(a)).status, 429);
}
