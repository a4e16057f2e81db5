/*
 * Checks the server's JSON records from strings and in-memory objects: what they write, what they
 * make of malformed bodies, and the quest rules for joining, progress, state and merging. The
 * helpers turn a record into compact JSON and back, or build quests with chosen participants. The
 * fixture supplies a temporary bundle, from which come the app version and, through questWithGoal,
 * the configuration where a quest looks up its goal. Config and ChallengeManager are shared
 * singletons, so a test that creates them relies on TearDown to remove them before the next one
 * runs.
 */
#include "App/ProfileWiring.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/RoyalQuestDefinition.h"
#include "Foundation/JsonText.h"
#include "Online/JSONHelper.h"
#include "Online/ServerKingdomData.h"
#include "Online/ServerQuestData.h"
#include "Online/ServerQuestProgressData.h"
#include "Online/ServerResponseData.h"
#include "Online/ServerUserData.h"
#include "Progress/ChallengeManager.h"
#include "Progress/RoyalQuestsManager.h"

#include "data/FileUtils.h"
#include "platform/FileUtilsApple.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

namespace {

// The record's writer output, compact.
template <typename Record>
std::string written(const Record& record)
{
    // The root starts as an object because members can be added to nothing else; a record that
    // writes no member therefore comes out as {} and not as null.
    rapidjson::Document document(rapidjson::kObjectType);
    record.Serialize(document, document.GetAllocator());
    return JsonToString(document);
}

// Reads into a fresh record, so a member that Deserialize leaves alone shows its default. The
// parse result is not looked at, so json has to be well formed.
template <typename Record>
Record read(const char* json)
{
    rapidjson::Document document;
    document.Parse(json);
    Record record;
    record.Deserialize(document);
    return record;
}

// Tests that need an owner set IsOwner on the finished participant.
ServerQuestParticipantData participant(const std::string& id, std::int32_t progress, bool updated = false,
                                       bool collected = false)
{
    return ServerQuestParticipantData(id, false, progress, updated, collected);
}

// The default definition of -1 suits tests in which no goal plays a part; those that need the goal
// pass 4, the quest questWithGoal sets up, and 99 serves as a quest with no definition.
ServerQuestData quest(const std::string& id, std::int32_t state, std::vector<ServerQuestParticipantData> participants,
                      std::int32_t definition = -1)
{
    ServerQuestData q;
    q.QuestID = id;
    q.QuestState = state;
    q.QuestDefinitionID = definition;
    q.Participants = std::move(participants);
    return q;
}

// A bundle with version 2.0 (15) for the app-version texts.
class ServerRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProfileWiring::Connect();
        // The file utilities are a singleton, so the old instance goes first and the bundle path
        // is set on one made for this test.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
        mBundle.write("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>CFBundleShortVersionString</key><string>2.0</string>"
                                    "<key>CFBundleVersion</key><string>15</string></dict></plist>\n");
    }
    void TearDown() override
    {
        // Goes in the reverse order of creation, the manager before the configuration. Many tests
        // create neither, so both Destroy calls must cope with there being no instance.
        ChallengeManager::Destroy();
        Config::Destroy();
        engine::FileUtils::destroyInstance();
    }

    // A configuration whose royal quest 4 has the goal `goal` (none when negative).
    void questWithGoal(std::int32_t goal)
    {
        // Both files have to be in the bundle before the load calls below, or quest 4 would have
        // no definition to fetch.
        mBundle.write("Config/puzzle_def.csv", "id,kind,group\r\n");
        mBundle.write("Config/social_quests.csv", "id,set\r\n4,40,7,0,0,1,0,5;6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n");
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        RoyalQuestDefinition* definition = Config::GetInstance()->GetRoyalQuestDefinition(4);
        ASSERT_NE(definition, nullptr);
        // A negative goal leaves the definition in place but without a challenge, which is a
        // different case from quest 99, where the definition itself is absent.
        mGoal.miTargetAmount = goal;
        definition->mpChallenge = goal >= 0 ? &mGoal : nullptr;
    }

    testsupport::TempDir mBundle;
    // The quest definition holds a plain pointer to this member, so it must outlive the
    // configuration. TearDown destroys Config before the fixture's members go, which keeps that
    // order.
    ChallengeDefinition mGoal;
};

} // namespace

TEST_F(ServerRecordsTest, WritersLeaveOutWhatIsUnset)
{
    // Empty texts and a false last argument leave no trace. The token alone decides whether Device
    // is written, and the last argument whether AppVersion is, as the next two cases show.
    EXPECT_EQ(written(ServerUserData("u1", "", "", "", "", "", false)), R"({"UserID":"u1"})");
    EXPECT_EQ(written(ServerUserData("u1", "", "", "", "", "tok", false)),
              R"({"UserID":"u1","Device":{"OS":"iOS","Token":"tok"}})");
    EXPECT_EQ(written(ServerUserData("", "fb", "gc", "pg", "Ann", "", true)),
              R"j({"FacebookID":"fb","GameCenterID":"gc","GoogleGamesID":"pg","Name":"Ann","AppVersion":"iOS v. 2.0 (15)"})j");
    EXPECT_EQ(written(ServerQuestData()), "{}");
    // For numbers -1 means unset, while 0 is a value worth sending: progress -1 disappears here,
    // but progress 0 is written in the next case.
    EXPECT_EQ(written(ServerQuestProgressData("u1", "", -1, 4)), R"({"UserID":"u1","QuestDefinitionID":4})");
    EXPECT_EQ(written(ServerQuestProgressData("", "q", 0, -1)), R"({"QuestID":"q","QuestProgress":0})");
    // Presents and kingdoms follow another rule than users and quests: unset members are written
    // too, so PresentID appears as an empty text and the kingdom's untouched numbers as -1.
    EXPECT_EQ(written(ServerPresentData("a", "b", true)),
              R"({"PresentID":"","SenderUserID":"a","TargetUserID":"b","AmbassadorReply":true})");

    ServerKingdomData kingdom;
    // A negative level goes out as it stands; the writer does not turn it into the unset -1.
    kingdom.Level = -7;
    kingdom.Collections.resize(1);
    kingdom.Collections[0].Items = {1, 0};
    EXPECT_EQ(written(kingdom),
              R"({"UserID":"","Name":"","IsMale":false,"Score":0,"Level":-7,"KingdomLevel":-1,"VillagesCount":-1,)"
              R"("BuildingsCount":-1,"WorkersCount":-1,"GoldCount":-1,"RunesCount":-1,"ResourcesCount":-1,)"
              R"("ToolsCount":-1,"PlayerNicknameID":-1,"KingdomName":"","CrestDescription":[],"Puzzles":[],)"
              R"("Achievements":[],"Collections":[{"CollectionID":0,"Items":[1,0]}],"Badges":[]})");
}

TEST_F(ServerRecordsTest, WrappedBodiesAreIndentedByFourBlanks)
{
    EXPECT_EQ(stringifySerializable("UserData", ServerUserData("u1", "", "", "", "", "", false)),
              "{\n    \"UserData\": {\n        \"UserID\": \"u1\"\n    }\n}");
    // The empty name ends the process. EXPECT_DEATH runs the statement in a child process and
    // matches the pattern against its error output, so this test itself carries on.
    EXPECT_DEATH(stringifySerializable("", ServerUserData()), "enclosingObjectName");
}

TEST_F(ServerRecordsTest, ReadersKeepDefaultsForWrongTypes)
{
    // Numbers inside texts are not converted: "12" leaves Score at its default of 0. The default
    // differs by member, as Level falls back to -1.
    EXPECT_EQ(read<ServerKingdomData>(R"({"Score": "12"})").Score, 0);
    // 4294967296 is 2 to the power of 32, so cutting it down to 32 bits would give 0; getting -1
    // proves that the value was rejected.
    EXPECT_EQ(read<ServerKingdomData>(R"({"Level": 4294967296})").Level, -1); // beyond 32 bits
    EXPECT_TRUE(read<ServerKingdomData>(R"({"Puzzles": 5})").Puzzles.empty());
    // An element of the wrong type keeps its place as 0 or an empty text, so the elements after it
    // do not shift: 7 stays at index 2.
    EXPECT_EQ(read<ServerKingdomData>(R"({"Puzzles": [3, "x", 7]})").Puzzles, (std::vector<std::int32_t>{3, 0, 7}));
    EXPECT_EQ(read<ServerKingdomData>(R"({"CrestDescription": ["a", 1, "c"]})").CrestDescription,
              (std::vector<std::string>{"a", "", "c"}));

    const auto kingdom = read<ServerKingdomData>(
        R"({"UserID": "u", "IsMale": true, "Collections": [{"CollectionID": 3, "Items": [1, 1]}, 7],)"
        R"( "Badges": [{"BadgeID": 2, "Progress": 9}]})");
    EXPECT_EQ(kingdom.UserID, "u");
    EXPECT_TRUE(kingdom.IsMale);
    ASSERT_EQ(kingdom.Collections.size(), 2u);
    EXPECT_EQ(kingdom.Collections[0].CollectionID, 3);
    EXPECT_EQ(kingdom.Collections[0].Items, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(kingdom.Collections[1].CollectionID, 0); // not an object: a default element
    ASSERT_EQ(kingdom.Badges.size(), 1u);
    EXPECT_EQ(kingdom.Badges[0].Progress, 9);

    // Members in any order; of a repeated key the first counts.
    const auto shuffled = read<ServerKingdomData>(R"({"Badges": [{}], "KingdomName": "K", "Level": 3, "UserID": "a",)"
                                                  R"( "Level": 9, "Name": "N"})");
    EXPECT_EQ(shuffled.Level, 3);
    EXPECT_EQ(shuffled.UserID, "a");
    EXPECT_EQ(shuffled.Name, "N");
    EXPECT_EQ(shuffled.KingdomName, "K");
    EXPECT_EQ(shuffled.Badges.size(), 1u);

    // A participant's kingdom record is replaced whole, by defaults when it is not an object.
    const auto p = read<ServerQuestParticipantData>(R"({"UserID": "x", "QuestProgress": 4, "KingdomData": 3})");
    EXPECT_EQ(p.QuestProgress, 4);
    EXPECT_EQ(p.KingdomData.Level, -1);
    // The number 5 is no text, so UserID stays empty. A Token at the top level is not picked up
    // either; the writer puts it inside Device.
    const auto user = read<ServerUserData>(R"({"UserID": 5, "Name": "N", "Token": "t"})");
    EXPECT_EQ(user.UserID, "");
    EXPECT_EQ(user.Name, "N");
    EXPECT_EQ(user.Token, "");
}

TEST_F(ServerRecordsTest, AnswersReadTheirParts)
{
    struct Case
    {
        const char* body;
        std::int32_t code;
    };
    // Only a JSON object with an integer "code" carries one.
    const Case codes[] = {
        {R"({"code": 200})", 200},   {R"({"code": 404})", 404}, {"<html><body>hi</body></html>", -1},
        {R"([{"code": 200}])", -1},  {R"({"code": "200"})", -1}, {R"({"code": 2.5})", -1},
        {"", -1},                    {R"({"code": 200)", -1},
    };
    // -1 is what code holds when none could be read. The last body breaks off after 200, which
    // shows that a value met before a parse error is not kept.
    for (const Case& c : codes)
        EXPECT_EQ(ServerResponseData(c.body).code, c.code) << c.body;

    // The pointers tell a part that is absent from one that is empty: null counts as absent, just
    // like the UserData that is not mentioned at all.
    const ServerResponseData none(R"({"code": 200, "QuestData": null})");
    EXPECT_EQ(none.QuestData, nullptr);
    EXPECT_EQ(none.UserData, nullptr);
    // An empty object still gives a list, with no entries, and an array where an object belongs
    // still gives a QuestData. The 7 among the friends takes up index 0, so "f" is found at index
    // 1.
    const ServerResponseData empty(R"({"code": 200, "QuestsData": {}, "QuestData": [1], "Friends": [7, {"UserID": "f"}]})");
    ASSERT_NE(empty.QuestsData, nullptr);
    EXPECT_TRUE(empty.QuestsData->empty());
    ASSERT_NE(empty.QuestData, nullptr); // there, with its defaults
    EXPECT_EQ(empty.QuestData->QuestState, -1);
    ASSERT_NE(empty.Friends, nullptr);
    ASSERT_EQ(empty.Friends->size(), 2u);
    EXPECT_EQ((*empty.Friends)[1].UserID, "f");

    // The field is unsigned, so a converted -5 would become a huge time; it stays 0 instead. The
    // next value does not fit into 32 bits and must arrive uncut.
    EXPECT_EQ(ServerResponseData(R"({"timestamp": -5})").timestamp, 0u);
    EXPECT_EQ(ServerResponseData(R"({"timestamp": 1797701974123})").timestamp, 1797701974123u);
    const ServerResponseData full(R"({"code": 200, "QuestID": "q9", "Presents": [{"PresentID": "p", "SenderUserID": "s"}],)"
                                  R"( "LeaderboardData": [{"UserID": "a"}, {"UserID": "b"}], "UserData": {"UserID": "me"}})");
    EXPECT_EQ(full.QuestID, "q9");
    ASSERT_NE(full.Presents, nullptr);
    EXPECT_EQ((*full.Presents)[0].SenderUserID, "s");
    ASSERT_NE(full.LeaderboardData, nullptr);
    EXPECT_EQ(full.LeaderboardData->size(), 2u);
    EXPECT_EQ(full.UserData->UserID, "me");
}

TEST_F(ServerRecordsTest, HugeOrDeepAnswersAreRefusedWithoutRecursion)
{
    // The text is well-formed JSON, so the -1 is due to its depth alone. With 100000 open
    // brackets, a parser that calls itself once for each level could run out of stack before it
    // gets to refuse.
    std::string deep = "{\"code\": 200, \"x\": ";
    deep += std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(ServerResponseData(deep).code, -1);

    // Flat and well formed, but a little over 10 MiB with the members around the padding, so here
    // the size is the reason for the refusal.
    std::string big = "{\"code\": 200, \"pad\": \"" + std::string(10 * 1024 * 1024, 'a') + "\"}";
    EXPECT_EQ(ServerResponseData(big).code, -1);
    // Brackets inside texts are not nesting.
    EXPECT_EQ(ServerResponseData("{\"code\": 200, \"t\": \"" + std::string(500, '[') + "\\\"\"}").code, 200);
}

TEST_F(ServerRecordsTest, KingdomValidity)
{
    ServerKingdomData k;
    k.UserID = "u";
    k.Name = "n";
    k.KingdomName = "k";
    // Zero is the smallest value accepted for the three numbers; the cases below step down to -1,
    // the unset mark.
    k.Score = 0;
    k.Level = 0;
    k.KingdomLevel = 0;
    // Three entries are enough even though the middle one is empty; taking one away makes the
    // record invalid.
    k.CrestDescription = {"1", "", "2"};
    EXPECT_TRUE(k.IsValid());
    // Works on a copy, so each case breaks one single member of a kingdom that is otherwise valid.
    auto broken = [&](auto change) {
        ServerKingdomData copy = k;
        change(copy);
        return !copy.IsValid();
    };
    EXPECT_TRUE(broken([](ServerKingdomData& c) { c.CrestDescription.pop_back(); }));
    EXPECT_TRUE(broken([](ServerKingdomData& c) { c.Score = -1; }));
    EXPECT_TRUE(broken([](ServerKingdomData& c) { c.Level = -1; }));
    EXPECT_TRUE(broken([](ServerKingdomData& c) { c.KingdomLevel = -1; }));
    EXPECT_TRUE(broken([](ServerKingdomData& c) { c.KingdomName.clear(); }));
    EXPECT_TRUE(broken([](ServerKingdomData& c) { c.Name.clear(); }));
}

TEST_F(ServerRecordsTest, JoiningStopsAtFiveParticipants)
{
    // Four of five places are taken, so a newcomer fits, while "b" is turned down for being in the
    // quest already.
    ServerQuestData q = quest("q", 1, {participant("a", 0), participant("b", 0), participant("c", 0), participant("d", 0)});
    EXPECT_TRUE(q.CanJoin("new"));
    EXPECT_FALSE(q.CanJoin("b"));
    q.AddParticipantIfMissing(participant("new", 0));
    // "a" is present, so this call changes nothing: the list stays at five and the progress at 0,
    // not 9.
    q.AddParticipantIfMissing(participant("a", 9));
    ASSERT_EQ(q.Participants.size(), 5u);
    EXPECT_EQ(q.FindParticipant("a")->QuestProgress, 0);
    EXPECT_FALSE(q.CanJoin("other"));
}

TEST_F(ServerRecordsTest, StateFollowsProgress)
{
    questWithGoal(100);
    // Gives five participants the same progress and the same reported flag, so the sum is five
    // times each.
    auto five = [](bool updated, std::int32_t each) {
        std::vector<ServerQuestParticipantData> list;
        for (const char* id : {"a", "b", "c", "d", "e"})
            list.push_back(participant(id, each, updated));
        return list;
    };
    struct Case
    {
        const char* name;
        ServerQuestData quest;
        std::int32_t state;
    };
    // States 2 and 3 are final: 5 x 0 misses the goal and 5 x 50 = 250 passes it, yet neither
    // quest moves. A running quest ends in one of two ways: the sum meets the goal, where 60 + 40
    // = 100 is enough without a report, or five participants have reported, even with a sum of 5.
    // With fewer reports and a sum of 2 it runs on. Quest 99 has no definition, so even five
    // reports do not end it.
    const Case cases[] = {
        {"ended stays", quest("q", 2, five(true, 0), 4), 2},
        {"abandoned stays", quest("q", 3, five(true, 50), 4), 3},
        {"five reported below the goal", quest("q", 1, five(true, 1), 4), 2},
        {"four reported below the goal", quest("q", 1, {participant("a", 1, true), participant("b", 1, true)}, 4), 1},
        {"goal reached", quest("q", 1, {participant("a", 60), participant("b", 40)}, 4), 2},
        {"no definition", quest("q", 1, five(true, 50), 99), 1},
    };
    // Takes a copy of the case, because the update changes the quest and the table is const.
    for (Case c : cases)
    {
        c.quest.UpdateStateFromProgress();
        EXPECT_EQ(c.quest.QuestState, c.state) << c.name;
    }

    // State 2 says that the quest ended, not that it was won. IsGoalReached works from the current
    // sum: 100 passes, and 99 fails although the state is still 2.
    ServerQuestData won = quest("q", 2, {participant("a", 60), participant("b", 40)}, 4);
    EXPECT_TRUE(won.IsGoalReached());
    won.Participants[1].QuestProgress = 39;
    EXPECT_FALSE(won.IsGoalReached());
}

TEST_F(ServerRecordsTest, ProgressSumsNeitherWrapNorPassTheGoal)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    questWithGoal(100);
    struct Case
    {
        const char* name;
        std::vector<ServerQuestParticipantData> participants;
        std::int32_t definition;
        std::int32_t total;
    };
    // The sum is capped at the goal, or at the int32 maximum when there is no goal, so kMax + 5
    // gives 100 and five times kMax gives kMax. Negative progress counts as nothing: kMin, 30 and
    // -1 add up to 30. Below the goal the sum is exact.
    const Case cases[] = {
        {"one at the int32 limit", {participant("a", kMax), participant("b", 5)}, 4, 100},
        {"five at the limit, no goal", {participant("a", kMax), participant("b", kMax), participant("c", kMax),
                                        participant("d", kMax), participant("e", kMax)}, 99, kMax},
        {"a negative one takes nothing away", {participant("a", kMin), participant("b", 30), participant("c", -1)}, 4, 30},
        {"below the goal", {participant("a", 60), participant("b", 39)}, 4, 99},
    };
    for (const Case& c : cases)
    {
        ServerQuestData q = quest("q", 1, c.participants, c.definition);
        EXPECT_EQ(q.GetTotalProgress(), c.total) << c.name;
    }

    ServerQuestData wrapped = quest("q", 1, {participant("a", kMax), participant("b", 1)}, 4);
    wrapped.UpdateStateFromProgress();
    EXPECT_EQ(wrapped.QuestState, 2) << "the goal is met, not wrapped below";

    // A single participant's progress stops at the int32 limits in both directions: kMax - 1 + 5
    // stays at kMax, and kMin + 1 - 5 at kMin. The stored value may thus be negative, even though
    // the total ignores it.
    ServerQuestData q = quest("q", 1, {participant("a", kMax - 1), participant("b", kMin + 1)});
    q.AddParticipantProgress("a", 5);
    q.AddParticipantProgress("b", -5);
    EXPECT_EQ(q.FindParticipant("a")->QuestProgress, kMax);
    EXPECT_EQ(q.FindParticipant("b")->QuestProgress, kMin);
}

TEST_F(ServerRecordsTest, MissingGoalLeavesRunningQuestsRunning)
{
    // Quest 4 has a definition but no challenge. A missing goal must not be taken for a goal of 0,
    // which a progress of 1000 would meet at once.
    questWithGoal(-1);
    ServerQuestData q = quest("q", 1, {participant("a", 1000, true)}, 4);
    q.UpdateStateFromProgress();
    EXPECT_EQ(q.QuestState, 1);
    // The state is set by hand to show that an ended quest without a goal does not count as won
    // either.
    q.QuestState = 2;
    EXPECT_FALSE(q.IsGoalReached());
}

TEST_F(ServerRecordsTest, ParticipantsGroupByProgress)
{
    // The expected groups, highest progress first, are b and e with 7, a and c with 3, and d with
    // 1, hence the sizes 2, 2 and 1. Equal values are grouped even though they are not neighbours
    // in the list.
    ServerQuestData q = quest("q", 1, {participant("a", 3), participant("b", 7), participant("c", 3), participant("d", 1),
                                       participant("e", 7)});
    q.Participants[2].IsOwner = true;
    const auto groups = q.GetParticipantsGroupedByProgress();
    ASSERT_EQ(groups.size(), 3u);
    std::vector<std::size_t> sizes;
    for (const auto& group : groups)
    {
        sizes.push_back(group.size());
        for (const ServerQuestParticipantData* p : group)
            EXPECT_EQ(p->QuestProgress, group.front()->QuestProgress);
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2, 1}));
    EXPECT_EQ(groups[0][0]->QuestProgress, 7);
    EXPECT_EQ(q.GetOwnerUserID(), "c");
    // 3 + 7 + 3 + 1 + 7 = 21, with no goal to cap it.
    EXPECT_EQ(q.GetTotalProgress(), 21);

    // Participants are addressed by user id. The 5 is added to the 1 that "d" has, and asking
    // about an id that is not in the quest answers false.
    q.AddParticipantProgress("d", 5);
    q.SetParticipantProgressUpdated("d", true);
    q.SetParticipantRewardCollected("a", true);
    EXPECT_EQ(q.FindParticipant("d")->QuestProgress, 6);
    EXPECT_TRUE(q.HasParticipantUpdatedProgress("d"));
    EXPECT_FALSE(q.HasParticipantUpdatedProgress("nobody"));
    EXPECT_TRUE(q.FindParticipant("a")->RewardCollected);
}

TEST_F(ServerRecordsTest, MergeOfTwoVersions)
{
    Config::Create();
    Config::GetInstance()->mbRoyalQuestsEnabled = true;
    Config::GetInstance()->mbServerEnabled = true;
    ChallengeManager::Create();
    // Merge takes no user id, so the player whose claims decide between two quests has to be made
    // known through the manager first.
    ChallengeManager::GetInstance()->GetRoyalQuestsManager()->SetUserID("me");
    struct Case
    {
        const char* name;
        ServerQuestData a;
        ServerQuestData b;
        const char* questId;
        std::int32_t state;
    };
    // Between different ids, a running quest the player has not reported on wins even over an
    // ended one with its reward open, and that one wins over a quest already reported. A collected
    // reward leaves no claim, so B wins the third case; without the player in either quest, a
    // stays. For one id, ended beats abandoned and abandoned beats running, so the higher number
    // does not decide. An empty id does not compete: the other version's id fills it.
    const Case cases[] = {
        // Two quests compete: the one still owing the player something is kept whole.
        {"ended unrewarded beats reported", quest("A", 2, {participant("me", 5)}), quest("B", 1, {participant("me", 5, true)}),
         "A", 2},
        {"running unreported wins", quest("A", 2, {participant("me", 5)}), quest("B", 1, {participant("me", 5)}), "B", 1},
        {"abandoned unrewarded", quest("A", 3, {participant("me", 5, false, true)}), quest("B", 3, {participant("me", 5)}),
         "B", 3},
        {"none holds: a", quest("A", 1, {participant("x", 5)}), quest("B", 1, {participant("y", 5)}), "A", 1},
        // One quest: states combine.
        {"same id 1 and 3", quest("Q", 1, {}), quest("Q", 3, {}), "Q", 3},
        {"same id 3 and 2", quest("Q", 3, {}), quest("Q", 2, {}), "Q", 2},
        {"empty id from b", quest("", 1, {}), quest("B", 1, {}), "B", 1},
    };
    for (const Case& c : cases)
    {
        const ServerQuestData merged = ServerQuestData::Merge(c.a, c.b);
        EXPECT_EQ(merged.QuestID, c.questId) << c.name;
        EXPECT_EQ(merged.QuestState, c.state) << c.name;
    }

    // Participants: the longer list (a's when equal), each with the maxima of both versions.
    ServerQuestData a = quest("Q", 1, {participant("me", 5, true), participant("x", 1)}, 4);
    ServerQuestData b = quest("Q", 1, {participant("x", 9, false, true), participant("me", 2), participant("y", 3)});
    b.Participants[0].IsOwner = true;
    // b has three participants against two, so its list and order are used: x, me, y. Values come
    // from either side: "me" gets 5 and the reported flag from a, while x keeps 9 and the
    // collected reward from b. The definition 4 is a's, as b has -1.
    ServerQuestData merged = ServerQuestData::Merge(a, b);
    EXPECT_EQ(merged.QuestDefinitionID, 4);
    ASSERT_EQ(merged.Participants.size(), 3u);
    EXPECT_EQ(merged.Participants[0].UserID, "x");
    EXPECT_EQ(merged.Participants[0].QuestProgress, 9);
    EXPECT_TRUE(merged.Participants[0].RewardCollected);
    EXPECT_EQ(merged.Participants[1].QuestProgress, 5);
    EXPECT_TRUE(merged.Participants[1].ProgressUpdated);
    EXPECT_EQ(merged.Participants[2].UserID, "y");

    // The braces copy the old first entry before the list is replaced, so x keeps its progress of
    // 9, its collected reward and its owner flag for the next merge.
    b.Participants = {b.Participants[0], participant("z", 1)};
    merged = ServerQuestData::Merge(a, b); // equal lengths: a's list, "z" dropped
    ASSERT_EQ(merged.Participants.size(), 2u);
    EXPECT_EQ(merged.Participants[0].UserID, "me");
    EXPECT_EQ(merged.Participants[1].QuestProgress, 9);
    EXPECT_FALSE(merged.Participants[1].IsOwner); // a's own flags stay
    EXPECT_TRUE(merged.Participants[1].RewardCollected);
}
