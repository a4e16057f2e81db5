#include "support/GameServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

using testsupport::GameServer;

namespace {

const std::vector<std::string> kHeaders = {"kv2version:v. 2.0 (15)", "kv2platform:iOS"};

// One protocol request; the answer's status and its parsed body.
struct Answer
{
    long status = -1;
    rapidjson::Document json;

    int code() const { return json.IsObject() && json.HasMember("code") ? json["code"].GetInt() : -1; }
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
    answer.json.Parse(text.c_str());
    return answer;
}

std::string createUser(const GameServer& server, const std::string& member)
{
    const Answer answer = call(server, "POST", "/v1/user", "{\"UserData\": {" + member + "}}");
    EXPECT_EQ(answer.code(), 200);
    return answer.json.IsObject() && answer.json.HasMember("UserData") ? answer.json["UserData"]["UserID"].GetString() : "";
}

std::string questBody(const std::string& user, const std::string& quest, const std::string& more = "")
{
    return "{\"UserID\": \"" + user + "\", \"QuestID\": \"" + quest + "\"" + more + "}";
}

class GameServerTest : public ::testing::Test
{
protected:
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
    const Case cases[] = {
        {{}, 400}, {{"kv2version:v. 2.0 (15)"}, 400}, {{"kv2platform:iOS"}, 400}, {kHeaders, 200}};
    for (const Case& c : cases)
    {
        const Answer answer = call(mServer, "GET", "/v1/ping", "", c.headers);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.code(), static_cast<int>(c.status));
    }
    EXPECT_TRUE(call(mServer, "GET", "/v1/ping").json["timestamp"].IsUint64());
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
    const std::string ann = createUser(mServer, R"("FacebookID": "fb-ann", "Name": "Ann")");
    const std::string bo = createUser(mServer, R"("GameCenterID": "gc-bo")");
    ASSERT_FALSE(ann.empty());
    EXPECT_NE(ann, bo);
    // Found again by any of its ids; an update by UserID adds one.
    EXPECT_EQ(createUser(mServer, R"("GameCenterID": "gc-new", "FacebookID": "fb-ann")"), ann);
    EXPECT_EQ(createUser(mServer, R"("GameCenterID": "gc-new")"), ann);
    EXPECT_EQ(call(mServer, "POST", "/v1/user", R"({"UserData": {"UserID": "nobody", "Name": "X"}})").code(), 404);

    const Answer friends =
        call(mServer, "POST", "/v1/user/getfrienddata",
             R"({"Friends": [{"GameCenterID": "gc-bo"}, {"FacebookID": "unknown"}, {"FacebookID": "fb-ann"}]})");
    ASSERT_EQ(friends.code(), 200);
    ASSERT_EQ(friends.json["Friends"].Size(), 2u);
    EXPECT_EQ(std::string(friends.json["Friends"][0]["UserID"].GetString()), bo);
    EXPECT_EQ(call(mServer, "POST", "/v1/user/getfrienddata", R"({"Friends": [{"FacebookID": "unknown"}]})").code(), 201);

    EXPECT_EQ(call(mServer, "POST", "/v1/kingdom", "{\"KingdomData\": {\"UserID\": \"" + bo + "\", \"Score\": 4}}").code(),
              200);
    EXPECT_EQ(call(mServer, "POST", "/v1/kingdom", R"({"KingdomData": {"UserID": "nobody"}})").code(), 404);
    const Answer board = call(mServer, "POST", "/v1/users/friends/getkingdomdata",
                              "{\"Friends\": [{\"UserID\": \"" + ann + "\"}, {\"UserID\": \"" + bo + "\"}]}");
    ASSERT_EQ(board.code(), 200);
    ASSERT_EQ(board.json["LeaderboardData"].Size(), 1u); // Ann sent none
    EXPECT_EQ(board.json["LeaderboardData"][0]["Score"].GetInt(), 4);
}

TEST_F(GameServerTest, PresentsAreMadeListedAndTaken)
{
    const Answer sent = call(mServer, "POST", "/v1/user/sendpresent",
                             R"({"Present": {"PresentID": "", "SenderUserID": "a", "TargetUserID": "b", "AmbassadorReply": false}})");
    ASSERT_EQ(sent.code(), 200);
    const std::string id = sent.json["Present"]["PresentID"].GetString();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(call(mServer, "POST", "/v1/user/sendpresent", R"({"Present": {"SenderUserID": "a"}})").code(), 400);

    const Answer listed = call(mServer, "POST", "/v1/user/getpresents", R"({"UserData": {"UserID": "b"}})");
    ASSERT_EQ(listed.json["Presents"].Size(), 1u);
    EXPECT_EQ(std::string(listed.json["Presents"][0]["PresentID"].GetString()), id);
    EXPECT_EQ(call(mServer, "DELETE", "/v1/user/present/" + id).code(), 200);
    EXPECT_EQ(call(mServer, "DELETE", "/v1/user/present/" + id).code(), 404);
    EXPECT_EQ(call(mServer, "POST", "/v1/user/getpresents", R"({"UserData": {"UserID": "b"}})").json["Presents"].Size(), 0u);
}

TEST_F(GameServerTest, QuestsFollowTheirRules)
{
    const Answer started = call(mServer, "POST", "/v1/quest/start", R"({"UserID": "owner", "QuestDefinitionID": 101})");
    ASSERT_EQ(started.code(), 200);
    const std::string quest = started.text("QuestID");
    ASSERT_FALSE(quest.empty());

    for (const char* user : {"f1", "f2", "f3", "f4"})
        EXPECT_EQ(call(mServer, "POST", "/v1/quest/join", questBody(user, quest)).code(), 200) << user;
    EXPECT_NE(call(mServer, "POST", "/v1/quest/join", questBody("f5", quest)).code(), 200); // a sixth
    EXPECT_NE(call(mServer, "POST", "/v1/quest/join", questBody("f1", quest)).code(), 200); // already in
    EXPECT_EQ(call(mServer, "POST", "/v1/quest/join", questBody("f1", "no-such-quest")).code(), 404);

    EXPECT_EQ(call(mServer, "POST", "/v1/quest/update-progress", questBody("f2", quest, ", \"QuestProgress\": 30")).code(),
              200);
    EXPECT_EQ(call(mServer, "POST", "/v1/quest/update-progress", questBody("f9", quest, ", \"QuestProgress\": 3")).code(),
              404);
    EXPECT_EQ(call(mServer, "POST", "/v1/quest/collect-reward", questBody("f3", quest)).code(), 200);
    EXPECT_EQ(call(mServer, "POST", "/v1/quest/finish", questBody("owner", quest)).code(), 200);

    Answer mine = call(mServer, "POST", "/v1/quest/started-by-player", R"({"UserID": "owner"})");
    ASSERT_EQ(mine.code(), 200);
    const rapidjson::Value& q = mine.json["QuestData"];
    EXPECT_EQ(q["QuestState"].GetInt(), 2);
    EXPECT_EQ(q["QuestDefinitionID"].GetInt(), 101);
    ASSERT_EQ(q["Participants"].Size(), 5u);
    EXPECT_TRUE(q["Participants"][0]["IsOwner"].GetBool());
    EXPECT_EQ(q["Participants"][2]["QuestProgress"].GetInt(), 30);
    EXPECT_TRUE(q["Participants"][2]["ProgressUpdated"].GetBool());
    EXPECT_TRUE(q["Participants"][3]["RewardCollected"].GetBool());
    // An ended quest takes no more progress.
    EXPECT_NE(call(mServer, "POST", "/v1/quest/update-progress", questBody("f2", quest, ", \"QuestProgress\": 40")).code(),
              200);

    EXPECT_EQ(call(mServer, "POST", "/v1/quest/abandon", questBody("f1", quest)).code(), 200);
    const Answer friends = call(mServer, "POST", "/v1/quest/started-by-friends",
                                R"({"Friends": [{"UserID": "owner"}, {"UserID": "f1"}]})");
    ASSERT_EQ(friends.json["QuestsData"].Size(), 1u);
    EXPECT_EQ(friends.json["QuestsData"][0]["QuestState"].GetInt(), 3);
    EXPECT_TRUE(call(mServer, "POST", "/v1/quest/started-by-player", R"({"UserID": "f1"})").json["QuestData"].IsNull());
}

TEST(GameServerStateTest, CommittedStateOutlivesAKilledServer)
{
    testsupport::TempDir directory;
    const std::string database = directory.file("state.db");
    std::string user;
    {
        GameServer first(false, database);
        ASSERT_TRUE(first.isRunning());
        user = createUser(first, R"("FacebookID": "fb-kept")");
        first.kill();
    }
    GameServer second(false, database);
    ASSERT_TRUE(second.isRunning());
    EXPECT_EQ(createUser(second, R"("FacebookID": "fb-kept")"), user);
}
