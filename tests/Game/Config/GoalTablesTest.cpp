/*
 * Writes small CSV tables, loads them through Config and checks the challenge, royal quest,
 * caravan and achievement records that come out, along with the message boxes shown for refused
 * rows. Quests and caravans are read back from the returned Config, while challenges and
 * achievements are read from their managers, so the fixture creates those managers before a test
 * loads its tables. Number fields with bad text are tested in child processes, because they end
 * the program. The remaining tests build a record directly and check its progress, events or file
 * names without a table.
 */
#include "PuzzleTableFixture.h"

#include "Config/AchievementDefinition.h"
#include "Config/CaravanDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/RoyalQuestDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/RoyalQuestServerEntry.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/VillageChallengeManager.h"
#include "Rules/GameRuleset.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Joins the rows with CRLF and puts no line break after the last; an empty list gives the header
// alone. The messages expected below do not count the header, so the first entry of rows is row 1,
// while columns count from 0.
std::string csv(const std::string& header, const std::vector<std::string>& rows)
{
    std::string text = header;
    for (const std::string& row : rows)
        text += "\r\n" + row;
    return text;
}

// A full quest row; `columns` replaces single fields.
std::string questRow(int id, int set, int mode, const std::map<int, std::string>& columns = {})
{
    // The loader needs 23 fields and skips a shorter row. A farm quest reads its grid from field
    // 7, so the default there is a pair of numbers; field 2 puts the quest in group 7. For
    // example, questRow(13, 102, 9) starts with 13,102,7,0,0,9,0,5;6 and ends in fifteen zeros.
    std::vector<std::string> fields(23, "0");
    fields[0] = std::to_string(id);
    fields[1] = std::to_string(set);
    fields[2] = "7";
    fields[5] = std::to_string(mode);
    fields[7] = "5;6";
    // Replacements are written last, so they also win over the values set above. A key must lie
    // between 0 and 22, because the index is not checked.
    for (const auto& column : columns)
        fields[static_cast<std::size_t>(column.first)] = column.second;
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i == 0 ? "" : ",") + fields[i];
    return row;
}

bool shown(const std::string& message, const std::string& title)
{
    // Both texts must match exactly, and one matching box is enough. Additional boxes go unnoticed
    // here, so a test that cares about them has to check the number of boxes too.
    for (const engine::MessageBoxRecord& box : engine::getShownMessageBoxes())
        if (box.message == message && box.title == title)
            return true;
    return false;
}

// The managers are created once the base fixture is ready and destroyed in reverse order before it
// is torn down, so both are in place whenever a test loads its tables.
class GoalTablesTest : public PuzzleTableTest
{
protected:
    void SetUp() override
    {
        PuzzleTableTest::SetUp();
        ChallengeManager::Create();
        AchievementManager::Create();
    }
    void TearDown() override
    {
        AchievementManager::Destroy();
        ChallengeManager::Destroy();
        PuzzleTableTest::TearDown();
    }
    Config* loadTables(const std::map<std::string, std::string>& files) { return load({}, files); }
};

} // namespace

// The first challenge row stops after column 5 and shows the defaults, the second fills columns 0
// to 15, the third has a refused type, the fourth repeats id 2, and the fifth names a giver that
// does not qualify.
TEST_F(GoalTablesTest, ChallengeRowsColumnsRewardsAndRefusals)
{
    // Worker 8 gives challenge 2; building 77 is named as the giver of challenge 4.
    loadTables({{"Config/entities.csv", "id,mode,type\r\n8,0,2,w,g,0,1\r\n77,0,1,b,g,0,1\r\n"},
                {"Config/challenges.csv",
                 csv("id,manager,tier,type",
                     {"1,2,4,9,text,6", "2,0,1,3,t,5,30,50,0,10,-1,2,8,3;4,9,1", "3,0,1,21,t,5,1",
                      "2,1,1,3,again,5,1", "4,0,1,3,t,5,1,0,0,0,-1,0,77,0,0,0"})}});
    ChallengeManager* manager = ChallengeManager::GetInstance();
    ASSERT_NE(manager->FindChallengeById(4), nullptr);
    // Entity 77 exists, but its row has type 1 where worker 8 has type 2. The bad giver costs the
    // challenge its giver and not its place in the manager.
    EXPECT_EQ(manager->FindChallengeById(4)->miGiverWorkerId, -1) << "a giver must be a worker";

    const ChallengeDefinition* shortRow = manager->FindChallengeById(1);
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(shortRow->miManagerType, 2);
    EXPECT_EQ(shortRow->miTier, 4);
    EXPECT_EQ(shortRow->miType, 9);
    EXPECT_EQ(shortRow->msText, "text");
    EXPECT_EQ(shortRow->miTargetId, 6);
    // Column 6 is absent from this row; a missing amount reads as -1, not 0.
    EXPECT_EQ(shortRow->miTargetAmount, -1);
    EXPECT_TRUE(shortRow->mvRewards.empty());
    EXPECT_TRUE(shortRow->mvParameters.empty());
    EXPECT_EQ(shortRow->miGiverWorkerId, -1);
    EXPECT_EQ(shortRow->miColumn14Value, 0);
    EXPECT_FALSE(shortRow->mbFlag);

    const ChallengeDefinition* full = manager->FindChallengeById(2);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->msText, "t"); // the repeated id kept the first
    // Columns 7 to 11 hold 50, 0, 10, -1 and 2. The 50 becomes {1, 50}, the 10 becomes {0, 10} and
    // the 2 becomes {4, 2}; the 0 and the -1 add no pair of their own.
    const std::vector<std::pair<int, int>> rewards = {{1, 50}, {0, 10}, {4, 2}};
    EXPECT_EQ(full->mvRewards, rewards);
    EXPECT_EQ(full->miGiverWorkerId, 8);
    EXPECT_TRUE(full->HasParameter(3));
    EXPECT_TRUE(full->HasParameter(4));
    // The 8 is the giver in column 12, next to the parameter list 3;4 in column 13, so this
    // catches a read that is one column off.
    EXPECT_FALSE(full->HasParameter(8));
    EXPECT_EQ(full->miColumn14Value, 9);
    EXPECT_TRUE(full->mbFlag);

    EXPECT_EQ(manager->FindChallengeById(3), nullptr); // type 21
    EXPECT_TRUE(shown("Challenge has non-unique ID: 2! Cannot add it to challenge manager", "Error"));
    // Compares pointers: the village manager must hand out the same record as the lookup by id,
    // not an equal copy.
    EXPECT_EQ(manager->GetVillageManager()->GetChallengeById(2), full) << "the repeat never reached a manager";
    EXPECT_FALSE(manager->AddChallenge(nullptr));
}

TEST(ChallengeDefinitionTest, ProgressAndAnyTargetTypes)
{
    ChallengeDefinition challenge;
    // With a target of 5, setting 4 is not enough and adding 1 reaches it exactly. Progress past
    // the target still reports true. After the reset, adding 2 gives 2 again instead of a sum
    // above 5, so the answer is false.
    challenge.miTargetAmount = 5;
    EXPECT_FALSE(challenge.SetProgress(4));
    EXPECT_TRUE(challenge.AddProgress(1));
    EXPECT_EQ(challenge.miProgress, 5);
    EXPECT_TRUE(challenge.AddProgress(3));
    challenge.ResetProgress();
    EXPECT_FALSE(challenge.AddProgress(2));

    const std::vector<int> anyTypes = {0, 1, 2, 5, 6, 7, 8, 9, 12, 13, 20, 22, 23, 24, 25};
    // Runs past both ends of the list, so numbers outside it, such as -1, 3, 21 and 27, are
    // checked to refuse an arbitrary target.
    for (int type = -1; type <= 27; ++type)
    {
        challenge.miType = type;
        const bool expected = std::find(anyTypes.begin(), anyTypes.end(), type) != anyTypes.end();
        EXPECT_EQ(challenge.AcceptsAnyTarget(), expected) << "type " << type;
    }
}

// Column 5 picks the board: 1 builds farm parameters, 2 mine and 3 sea. Quests 10 and 11 share set
// 100 on purpose, and rows 5 and 6 are malformed in different ways, so one load covers good rows,
// a clash and refusals.
TEST_F(GoalTablesTest, RoyalQuestsRulesSetsAndChallenges)
{
    Config* config = loadTables(
        {{"Config/social_quests.csv",
          csv("id,set", {questRow(10, 100, 2, {{12, "4"}, {13, "5"}, {14, "0"}, {15, "3"}, {16, "-1"}}),
                         questRow(11, 100, 1, {{7, "8;9"}, {8, "2"}, {11, "5"}, {21, "1"}}),
                         questRow(12, 101, 3, {{17, "1"}, {18, "2"}, {19, "3"}, {20, "4"}}),
                         questRow(13, 102, 9), questRow(14, 103, 1, {{7, "1;2;3"}}),
                         "15,104,7,0,0,1,0,5;6"})},
         {"Config/challenges.csv", csv("id,manager,tier", {"1,4,100,0,t,-1,40", "2,4,100,0,t,-1,50", "3,4,999,0,t,-1,1"})}});

    RoyalQuestDefinition* mine = config->GetRoyalQuestDefinition(10);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(mine->mpMineParameters, nullptr);
    EXPECT_EQ(mine->mpFarmParameters, nullptr);
    EXPECT_EQ(mine->mpSeaParameters, nullptr);
    EXPECT_EQ(mine->mpRuleset->miKind, 4);
    EXPECT_EQ(mine->mpRuleset->GetOwner(), nullptr);
    // The ruleset points at the parameters object held by the quest rather than at a copy, so a
    // change to one is seen through the other.
    EXPECT_EQ(mine->mpRuleset->mpMineParams, mine->mpMineParameters.get());
    // Columns 13 to 16 hold 5, 0, 3 and -1. A positive number becomes 1, and zero or a negative
    // one becomes 0, which gives 1, 0, 1, 0.
    const std::array<std::int32_t, 4> flags = {{1, 0, 1, 0}};
    EXPECT_EQ(mine->mpMineParameters->maiTierFlags, flags);
    EXPECT_EQ(mine->mpMineParameters->miMaxMineMoves, 4);
    EXPECT_FALSE(mine->mpRuleset->mbCaravan);

    const RoyalQuestDefinition* farm = config->GetRoyalQuestDefinition(11);
    ASSERT_NE(farm, nullptr);
    ASSERT_NE(farm->mpFarmParameters, nullptr);
    EXPECT_EQ(farm->mpFarmParameters->miColumns, 8);
    EXPECT_EQ(farm->mpFarmParameters->miRows, 9);
    // The four season lengths start at column 8 and end at column 11, so checking the first and
    // the last pins down the whole range.
    EXPECT_EQ(farm->mpFarmParameters->maiSeasonLengths[0], 2);
    EXPECT_EQ(farm->mpFarmParameters->maiSeasonLengths[3], 5);
    EXPECT_TRUE(farm->mbWithheld);

    const RoyalQuestDefinition* sea = config->GetRoyalQuestDefinition(12);
    ASSERT_NE(sea, nullptr);
    ASSERT_NE(sea->mpSeaParameters, nullptr);
    EXPECT_EQ(sea->mpSeaParameters->miConfiguredMaxChainLength, 3);
    EXPECT_EQ(sea->mpSeaParameters->miShipLevel, 4);
    EXPECT_EQ(sea->mpSeaParameters->miDefaultIslandMoves, 2);

    const RoyalQuestDefinition* odd = config->GetRoyalQuestDefinition(13);
    ASSERT_NE(odd, nullptr);
    // Mode 9 matches no board. The quest is still kept, with all three parameter pointers null, so
    // code that uses a quest must test the pointer before reading it.
    EXPECT_TRUE(odd->mpFarmParameters == nullptr && odd->mpMineParameters == nullptr && odd->mpSeaParameters == nullptr);

    // The wide grid and the short row are refused, naming their rows.
    EXPECT_EQ(config->GetRoyalQuestDefinition(14), nullptr);
    EXPECT_EQ(config->GetRoyalQuestDefinition(15), nullptr);
    EXPECT_EQ(engine::getShownMessageBoxes().size(), 5u) << "set, grid, short row, two royal challenge messages";
    EXPECT_TRUE(shown("Royal quest row 5 of Config/social_quests.csv has more than two numbers in its farm grid; the row is "
                      "skipped", "Config error"));
    EXPECT_TRUE(shown("Config/social_quests.csv: row 6 has 8 fields where 23 are needed; the row is skipped.", "Error"));

    EXPECT_TRUE(shown("QuestSet in royal quest 11 is not unique (design error)", "Config error"));
    // A repeated set is reported but does not remove the quest: 11 was found by id above, while
    // the lookup by set keeps returning 10, the first row of set 100.
    EXPECT_EQ(config->GetRoyalQuestDefinitionOfSet(100), mine);
    // Quests 10 to 13 make up the four; 14 and 15 carry group 7 too but were refused. Emptying the
    // returned list must not shorten the next answer.
    std::vector<RoyalQuestDefinition*> group = config->GetRoyalQuestsOfGroup(7);
    EXPECT_EQ(group.size(), 4u);
    group.clear();
    EXPECT_EQ(config->GetRoyalQuestsOfGroup(7).size(), 4u);

    // Challenges with manager 4 are tied to a quest by their tier, which is matched with the
    // quest's set. Challenges 1 and 2 both have tier 100 and so compete for quest 10, while 999
    // matches no set.
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    EXPECT_EQ(mine->mpChallenge, challenges->FindChallengeById(2)); // the later replaces
    EXPECT_TRUE(shown("Challenge tier for Royal Challenge Definition 2 is not unique! (design error)", "Config error"));
    EXPECT_TRUE(shown("Challenge 3 is declared as Royal but no appropriate RoyalQuestDefinition exists", "Config error"));
}

TEST_F(GoalTablesTest, StrictFieldsThatAreNotNumbersStop)
{
    // EXPECT_DEATH runs the load in a child process, so the parent's managers stay as they were.
    // The pattern requires the file, the row and the column in the output, so a stop for another
    // reason fails the test.
    EXPECT_DEATH(loadTables({{"Config/social_quests.csv", csv("id", {questRow(1, 1, 1, {{7, "5;x"}})})}}),
                 "social_quests.csv.*row 1.*column 7");
    // The files stay on disk after the first child dies.
    EXPECT_DEATH(loadTables({{"Config/social_quests.csv", "id"},
                             {"Config/challenges.csv", csv("id", {"1,0,1,0,t,1,1,0,0,0,0,0,0,0,0,yes"})}}),
                 "challenges.csv.*row 1.*column 15");
    // The two tables written by earlier children are replaced by bare headers, otherwise a bad
    // field left in one of them could end the load in place of the 5;x under test.
    EXPECT_DEATH(loadTables({{"Config/social_quests.csv", "id"}, {"Config/challenges.csv", "id"},
                             {"Config/achievements_def.csv", csv("id", {"1,n,d,1,1000,1,4,5;x;0"})}}),
                 "achievements_def.csv.*row 1.*column 7");
    EXPECT_DEATH(loadTables({{"Config/social_quests.csv", "id"}, {"Config/challenges.csv", "id"},
                             {"Config/achievements_def.csv", csv("id", {"1,n,d,1,1000,1,4,5;0;0,-1,0,0,0,0,0,off"})}}),
                 "achievements_def.csv.*row 1.*column 14");
}

// Many numbers in rows 2 and 3 equal their own column index, such as 19 and 20 or 15, 16 and 17,
// so a shifted read shows up at once. Both rows also have x in column 3, where the farm row has
// its grid; they load regardless, so that text is not parsed as a number for a mine or sea board.
TEST_F(GoalTablesTest, CaravanRowsAndTheirBoards)
{
    Config* config = loadTables(
        {{"Config/caravan.csv",
          csv("id,mode", {"1,1,4,;7,2,3,4,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,first",
                          "2,2,4,x,0,0,0,0,0,6,1,0,2,0,0,0,0,0,0,19,20",
                          "3,3,4,x,0,0,0,0,0,0,0,0,0,0,0,15,16,17,0,0,0,21,x,third,24", "3,1,9"})}});

    const CaravanDefinition* farm = config->GetCaravanDefinition(1);
    ASSERT_NE(farm, nullptr);
    ASSERT_NE(farm->mpFarmParameters, nullptr);
    // Column 3 is ;7. The empty item counts as 0 and holds its place; if it were dropped, 7 would
    // become the number of columns instead of rows.
    EXPECT_EQ(farm->mpFarmParameters->miColumns, 0); // the empty first item is kept
    EXPECT_EQ(farm->mpFarmParameters->miRows, 7);
    EXPECT_EQ(farm->mpFarmParameters->maiSeasonLengths[3], 5);
    EXPECT_EQ(farm->miChallengeTier, 0);
    EXPECT_EQ(farm->msText, "first");
    EXPECT_EQ(farm->miColumn24Value, -1);
    EXPECT_EQ(farm->mpRuleset->miKind, 3);
    EXPECT_TRUE(farm->mpRuleset->mbCaravan);

    const CaravanDefinition* mine = config->GetCaravanDefinition(2);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(mine->mpMineParameters, nullptr);
    const MineParameters& m = *mine->mpMineParameters;
    // The single 6 in column 9 fills these four fields. The tier flags come from columns 10 to 13,
    // where 1, 0, 2, 0 turns into 1, 0, 1, 0.
    EXPECT_EQ(m.miFirstTierMoves, 6);
    EXPECT_EQ(m.miMovesLimit, 6);
    EXPECT_EQ(m.miFirstTier, 6);
    EXPECT_EQ(m.miMaxMineMoves, 6);
    EXPECT_EQ(m.miContinuePrice, 0);
    const std::array<std::int32_t, 4> flags = {{1, 0, 1, 0}};
    EXPECT_EQ(m.maiTierFlags, flags);
    EXPECT_EQ(mine->miColumn19Value, 19);
    EXPECT_EQ(mine->miChallengeTier, 20);
    EXPECT_EQ(mine->msText, "first"); // carried
    EXPECT_EQ(mine->mpSeaParameters, nullptr);

    const CaravanDefinition* sea = config->GetCaravanDefinition(3);
    ASSERT_NE(sea, nullptr);
    ASSERT_NE(sea->mpSeaParameters, nullptr); // the repeated farm row is dropped
    EXPECT_EQ(sea->mpSeaParameters->miDefaultShipMoves, 15);
    EXPECT_EQ(sea->mpSeaParameters->miDefaultIslandMoves, 16);
    EXPECT_EQ(sea->mpSeaParameters->miMaxChainLength, 17);
    EXPECT_EQ(sea->mpSeaParameters->miShipLevel, 21);
    EXPECT_EQ(sea->msText, "third");
    EXPECT_EQ(sea->miColumn24Value, 24);
    // Dropping the second row with id 3 is silent here, unlike a repeated challenge id, which
    // brings up a box.
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

// A row may end early, and a missing field then takes the value of the row before it, so the order
// of the rows matters. The first row is just an id and therefore shows the starting values.
TEST_F(GoalTablesTest, AchievementRowsCarryTheirValues)
{
    loadTables({{"Config/achievements_def.csv",
                 csv("id,name", {"1", "2,n2,d2,3,1040,7,8,1;2;3,kv.2,5,1", "3,n3,d3,2,1041,12",
                                 "4,n4,d4,2,1042,0,6,1;2,-1,6,0", "2,again,d,1,1045,1", "5,n5,d5,1,1054,1",
                                 "6,n6,d6,1,1043,1,1,1;1;1,x,1,0,0,0,0,1", "7,n7,d7,1,1044,1"})}});
    AchievementManager* manager = AchievementManager::GetInstance();

    const AchievementDefinition* first = manager->FindAchievement(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->miTrophyTier, -1);
    EXPECT_EQ(first->miCounterKey, -1);
    EXPECT_EQ(first->miTargetValue, 0);
    EXPECT_EQ(first->miSubType, 4);
    EXPECT_EQ(first->maiTriple, (std::array<std::int32_t, 3>{{5, 0, 0}}));
    EXPECT_EQ(first->miGroup, -1);
    EXPECT_FALSE(first->mbBadge);
    EXPECT_TRUE(first->msNameKey.empty() && first->msServiceId.empty());

    // This row stops after column 5, its target of 12. The later values, from the sub type 8 to
    // the badge flag, come from achievement 2.
    const AchievementDefinition* carried = manager->FindAchievement(3);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->miTargetValue, 12);
    EXPECT_EQ(carried->miSubType, 8);
    EXPECT_EQ(carried->maiTriple, (std::array<std::int32_t, 3>{{1, 2, 3}}));
    EXPECT_EQ(carried->msServiceId, "kv.2");
    EXPECT_EQ(carried->miGroup, 5);
    EXPECT_TRUE(carried->mbBadge);

    const AchievementDefinition* kept = manager->FindAchievement(4);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->maiTriple, (std::array<std::int32_t, 3>{{1, 2, 3}})); // two numbers keep it
    EXPECT_EQ(kept->msServiceId, "kv.2");                                  // "-1" keeps it
    EXPECT_FALSE(kept->mbBadge);

    EXPECT_EQ(manager->FindAchievement(5), nullptr); // group 1054
    // The 1 in column 14 keeps achievement 6 out, yet its row still hands that flag on. Row 7
    // stops at column 5, inherits the 1 and is left out as well.
    EXPECT_EQ(manager->FindAchievement(6), nullptr); // disabled
    // The disabled flag carries too.
    EXPECT_EQ(manager->FindAchievement(7), nullptr);
    EXPECT_EQ(manager->FindAchievement(2)->msNameKey, "n2"); // the first of an id stays
    EXPECT_EQ(manager->GetAchievements().size(), 4u);
}

TEST_F(GoalTablesTest, AchievementManagerHoldsTheLoadedRecordsInItsIndexes)
{
    // Achievements 1-4 in categories 2 and 3; badges 5-8 in groups 20 and 30 (column 10 set).
    loadTables({{"Config/achievements_def.csv",
                 csv("id,name,desc,tier,key,target,sub,triple,service,group,badge",
                     {"1,a,a,2,1000,1,4,5;0;0,-1,9,0", "2,a,a,2,1000,1,4,5;0;0,-1,3,0", "3,a,a,3,1001,1,4,5;0;0,-1,3,0",
                      "4,a,a,2,1002,1,4,5;0;0,-1,3,0", "5,b,b,3,1003,1,4,5;0;0,-1,30,1", "6,b,b,2,1003,1,4,5;0;0,-1,30,1",
                      "7,b,b,1,1004,1,4,5;0;0,-1,20,1", "8,b,b,1,1003,1,4,5;0;0,-1,30,1"})}});
    const AchievementManager* manager = AchievementManager::GetInstance();
    // Turns the pointers into ids, so a comparison covers the order and a failure prints readable
    // numbers.
    auto ids = [](const std::vector<AchievementDefinition*>& list) {
        std::vector<int> out;
        for (const AchievementDefinition* definition : list)
            out.push_back(definition->miId);
        return out;
    };

    // By place within the category, ties in id order; badges stay out.
    ASSERT_NE(manager->GetAchievementsOfCategory(2), nullptr);
    // For a record that is not a badge, column 3 is the category and column 9 the place in it.
    // Achievements 2 and 4 have place 3 and achievement 1 has place 9, hence 2, 4, 1.
    EXPECT_EQ(ids(*manager->GetAchievementsOfCategory(2)), (std::vector<int>{2, 4, 1}));
    EXPECT_EQ(ids(*manager->GetAchievementsOfCategory(3)), (std::vector<int>{3}));
    // Badges 7 and 8 have 1 in column 3 but do not open a category. An unknown category gives
    // null, while an unknown group below gives an empty list, so callers must handle the two
    // differently.
    EXPECT_EQ(manager->GetAchievementsOfCategory(1), nullptr);

    EXPECT_EQ(ids(manager->GetAchievementsOfGroup(30)), (std::vector<int>{8, 6, 5})); // by tier
    EXPECT_EQ(manager->GetBadgeCountOfGroup(30), 3);
    // Achievement 1 has 9 in its group column, but it is not a badge and so does not count towards
    // group 9.
    EXPECT_TRUE(manager->GetAchievementsOfGroup(9).empty());
    EXPECT_EQ(manager->GetBadgeCountOfGroup(9), 0);
    // Lists just the four badges, group 20 before group 30 and by tier within a group.
    // GetAchievements below counts all eight records.
    EXPECT_EQ(ids(manager->GetAllAchievements()), (std::vector<int>{7, 8, 6, 5}));

    // The records in the indexes are the ones the manager holds by id.
    EXPECT_EQ(manager->GetAchievementsOfCategory(3)->front(), manager->FindAchievement(3));
    EXPECT_EQ(manager->GetAchievements().size(), 8u);
}

TEST(AchievementDefinitionTest, ValuesCompletionAndEvents)
{
    MRWEventManager::Create();
    std::vector<int> sent;
    // The event manager has to exist before the listener is registered. Each event stores the
    // value it reports, so the list at the end also proves which calls sent nothing.
    std::unique_ptr<MRWEventListenerFunctional> listener(
        runOnEvent(kMRWEventAchievementOrBadgeValueChanged, [&](const MRWEvent& event) {
            EXPECT_EQ(event.GetName(), "Achievement or badge value changed");
            const auto* data = dynamic_cast<const MRWEventData<AchievementDefinition*>*>(event.GetData());
            // An ASSERT macro returns void and cannot be used in a lambda that returns bool, so a
            // wrong payload is recorded as -1 instead of being dereferenced.
            EXPECT_NE(data, nullptr);
            sent.push_back(data == nullptr ? -1 : data->GetValue()->miValue);
            return false;
        }));

    AchievementDefinition zeroTarget;
    // A target of 0 does not count as reached while the value is 0, and the ratio avoids dividing
    // by it. The first step to 1 completes it.
    EXPECT_FALSE(zeroTarget.AddValue(0));
    EXPECT_EQ(zeroTarget.GetProgressRatio(), 0.0f);
    EXPECT_TRUE(zeroTarget.AddValue(1));
    EXPECT_EQ(zeroTarget.GetProgressRatio(), 1.0f);

    AchievementDefinition counted;
    // The running total may fall, but the value keeps its highest level. Adding 4 and then -3
    // leaves a total of 1 and a value of 4, and no event goes out for the drop.
    counted.miTargetValue = 10;
    EXPECT_FALSE(counted.AddValue(4));
    EXPECT_FALSE(counted.AddValue(-3)); // the total drops, the value stays
    EXPECT_EQ(counted.miRunningTotal, 1);
    EXPECT_EQ(counted.miValue, 4);
    EXPECT_FLOAT_EQ(counted.GetProgressRatio(), 0.4f);
    EXPECT_FALSE(counted.SetValueAtLeast(3)); // the total rises to 3, under the value
    EXPECT_EQ(counted.miValue, 4);
    // The value passes the target: 12 of 10 would be 1.2, but the ratio is capped at 1.
    EXPECT_TRUE(counted.SetValueAtLeast(12));
    EXPECT_EQ(counted.GetProgressRatio(), 1.0f);
    EXPECT_TRUE(counted.AddValue(-20)); // completion stays

    EXPECT_EQ(sent, (std::vector<int>{1, 4, 12}));
    // Releases the listener while the event manager still exists; left to the end of the scope, it
    // would outlive the manager.
    listener.reset();
    MRWEventManager::Destroy();
}

TEST(AchievementDefinitionTest, TrophyFiles)
{
    AchievementDefinition achievement;
    for (int tier = 1; tier <= 6; ++tier)
    {
        achievement.miTrophyTier = tier;
        EXPECT_EQ(achievement.GetFilename(), "achiev_trophy_0" + std::to_string(tier) + ".png");
    }
    achievement.miTrophyTier = 7;
    // Trophy pictures exist for tiers 1 to 6. Any caller must keep to that range, as 7 ends the
    // process instead of returning a name.
    EXPECT_DEATH(achievement.GetFilename(), "false");
}

TEST(RoyalQuestServerEntryTest, ProgressGoesOnlyToTheKeysParticipants)
{
    ServerQuestData quest;
    // The key appears twice on purpose: both entries for me gain 10, from 1 to 11 and from 3 to
    // 13, so the search must not stop at the first match.
    quest.Participants = {{"me", false, 1, false, false}, {"friend", false, 2, false, false}, {"me", false, 3, false, false}};
    RoyalQuestServerEntry entry("me", quest);
    entry.AddParticipantProgress(10);
    EXPECT_EQ(entry.mQuest.Participants[0].QuestProgress, 11);
    EXPECT_EQ(entry.mQuest.Participants[1].QuestProgress, 2);
    EXPECT_EQ(entry.mQuest.Participants[2].QuestProgress, 13);
    EXPECT_EQ(quest.Participants[0].QuestProgress, 1); // a copy
    EXPECT_FALSE(entry.mbFlag);
}
