/*
 * Builds a ServerKingdomData from a Profile and checks how each kind of state is counted, filtered
 * or encoded. The fixture loads a small piece table and then creates the profile; a test sets
 * profile fields or adds achievement definitions and compares the record that comes back. The
 * profile and the achievement manager are shared singletons, so a record shows whatever state they
 * hold when CreateFromProfile is called.
 */
#include "Game/Progress/ProfileFixture.h"

#include "Config/CrestDefinition.h"
#include "Online/ServerKingdomData.h"

#include <map>
#include <string>
#include <vector>

namespace {

// A pieces-table row of harmless values, with `columns` replaced (25 hidden until unlocked,
// 29 research value).
std::string pieceRow(int id, const std::map<int, std::string>& columns = {})
{
    // The row has 45 fields, so a key in `columns` has to lie between 0 and 44: the replacement
    // below indexes the vector without a range check.
    std::vector<std::string> fields = {
        std::to_string(id), "0", "10", "1", "name", "img.png", "0", "-1", "-1", "-1",
        "3", "-1", "0", "-1", "1", "1", "0", "0", "0", "0",
        "0", "-1", "0", "-1", "0", "0", "0", "1", "0", "0",
        "-1", "0", "-1", "-1", "-1", "desc", "0", "0", "0", "-1",
        "0", "-1", "0", "-1", "0"};
    for (const auto& column : columns)
        fields[static_cast<std::size_t>(column.first)] = column.second;
    std::string line;
    // The comma goes before every field but the first, so the row has no trailing comma.
    // pieceRow(12, {{25, "1"}}) starts "12,0,10,1,name" and has "1" at index 25.
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i == 0 ? "" : ",") + fields[i];
    return line;
}

// The flags are set directly, so a definition can be done with a running total of 0, or not done
// with a positive one; the achievements test uses both.
AchievementDefinition* achievement(int id, int tier, int group, bool badge, bool done, int score)
{
    auto* definition = new AchievementDefinition();
    definition->miId = id;
    definition->miTrophyTier = tier;
    definition->miGroup = group;
    definition->mbBadge = badge;
    definition->mbDone = done;
    definition->miRunningTotal = score;
    return definition;
}

class KingdomRecordTest : public ProfileTest
{
protected:
    // The table comes first, so that the definitions are in place once the profile exists. Piece
    // 12 keeps research value 0 and piece 13 also keeps 0 in column 25, which is what sets the
    // four rows apart.
    Profile* create()
    {
        // 10 researchable, 11 researchable, 12 not researchable, all three discoverable; 13 shown
        // from the start.
        loadConfig({{"Config/puzzle_def.csv",
                     "id,kind,group\r\n" + pieceRow(10, {{25, "1"}, {29, "50"}}) + "\r\n" +
                         pieceRow(11, {{25, "1"}, {29, "50"}}) + "\r\n" + pieceRow(12, {{25, "1"}}) + "\r\n" +
                         pieceRow(13) + "\r\n"}});
        Profile::Create();
        return Profile::GetInstance();
    }
};

} // namespace

TEST_F(KingdomRecordTest, NoneBeforeTheProfile)
{
    // create() is not called here, so there is no profile to read: the record is null and the
    // score falls back to 0.
    EXPECT_EQ(ServerKingdomData::CreateFromProfile("u1", "Ann"), nullptr);
    EXPECT_EQ(ServerKingdomData::GetProfileScore(), 0);
}

TEST_F(KingdomRecordTest, FilledFromTheProfile)
{
    Profile* profile = create();
    ASSERT_NE(profile, nullptr);
    profile->PlayerSex = true;
    profile->Level = 12;
    profile->KingdomLevel = 3;
    // The second number is the state of the village: 3 and 1 are counted, the two with 0 are not,
    // which gives 2.
    profile->Villages = {{1, 3}, {2, 1}, {3, 0}, {4, 0}};
    profile->ConstructionsInAllVillagesCount = 17;
    profile->ResourcesCountInCurrentVillage = 40;
    profile->KingdomName = "Northreach";
    profile->FreeWorkers = 3;
    profile->Workers[2004] = 2;
    // A colour becomes a decimal number with red in the lowest byte and blue in the third: {255,
    // 0, 0} gives 255, and {0, 0, 255} gives 255 * 65536 = 16711680.
    profile->CoatLeftColor = {255, 0, 0};
    profile->CoatRightColor = {0, 0, 255};
    profile->UnlockedPuzzles = {10, 11, 12, 13, 99};
    profile->SetPuzzleResearched(10, 1);
    profile->SetPuzzleResearched(11, 2);
    // Given as 7 then 5, but expected in the record as 5 then 7; the flags turn into 1 and 0.
    profile->FoundCollectionItems = {{7, {true, false, true, false, false}}, {5, {false, false, false, false, true}}};

    auto record = ServerKingdomData::CreateFromProfile("u1", "");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->UserID, "u1");
    EXPECT_EQ(record->Name, "Wanderer");
    EXPECT_TRUE(record->IsMale);
    EXPECT_EQ(record->Score, profile->GetCurrencyAmount(3));
    EXPECT_EQ(record->Level, 12);
    EXPECT_EQ(record->KingdomLevel, 3);
    EXPECT_EQ(record->VillagesCount, 2) << "the finished village and the one in play, not those not begun";
    EXPECT_EQ(record->BuildingsCount, 17);
    EXPECT_EQ(record->GoldCount, profile->GetCurrencyAmount(1));
    EXPECT_EQ(record->RunesCount, profile->GetCurrencyAmount(2));
    EXPECT_EQ(record->ResourcesCount, 40);
    EXPECT_EQ(record->WorkersCount, 5) << "the three idle workers the top bar shows and the two hired";
    EXPECT_EQ(record->ToolsCount, profile->GetTotalToolCount());
    EXPECT_EQ(record->PlayerNicknameID, -1);
    EXPECT_EQ(record->KingdomName, "Northreach");
    // No crest chosen yet: an empty text between the colours.
    EXPECT_EQ(record->CrestDescription, (std::vector<std::string>{"255", "", "16711680"}));
    // Partly researched 10 and undiscoverable 13 stay out, as does 99, which has no definition.
    EXPECT_EQ(record->Puzzles, (std::vector<std::int32_t>{11, 12}));
    ASSERT_EQ(record->Collections.size(), 2u);
    EXPECT_EQ(record->Collections[0].CollectionID, 5);
    EXPECT_EQ(record->Collections[1].Items, (std::vector<std::int32_t>{1, 0, 1, 0, 0}));
    EXPECT_TRUE(record->IsValid());

    CrestDefinition crest;
    crest.msImageName = "crest_04.png";
    profile->CurrentCrest = &crest;
    profile->CoatLeftColor = {255, 255, 255};
    record = ServerKingdomData::CreateFromProfile("u1", "Ann");
    EXPECT_EQ(record->Name, "Ann");
    EXPECT_EQ(record->CrestDescription, (std::vector<std::string>{"16777215", "crest_04.png", "16711680"}));
    // The crest is a local of this test and the profile lives on into the teardown, so the pointer
    // is cleared while the crest still exists.
    profile->CurrentCrest = nullptr;
}

TEST_F(KingdomRecordTest, AchievementsAndBadges)
{
    create();
    AchievementManager* achievements = AchievementManager::GetInstance();
    for (AchievementDefinition* definition : {
             achievement(1, 2, 0, false, true, 0), achievement(2, 1, 0, false, false, 5),
             achievement(3, 1, 1, false, true, 0),
             // Group 50: tiers 1 to 3 with scores 0, 7, 3; a done badge is never an achievement.
             achievement(103, 3, 50, true, true, 3), achievement(101, 1, 50, true, false, 0),
             achievement(102, 2, 50, true, true, 7),
             // Group 60 has no score.
             achievement(201, 1, 60, true, false, 0), achievement(202, 2, 60, true, false, -4)})
        ASSERT_TRUE(achievements->AddAchievement(definition));
    achievements->BuildIndexes();

    const auto record = ServerKingdomData::CreateFromProfile("u1", "Ann");
    ASSERT_NE(record, nullptr);
    // Category 1 first, then 2.
    EXPECT_EQ(record->Achievements, (std::vector<std::int32_t>{3, 1}));
    // One badge stands for the whole of group 50: it carries the id of tier 1, though 103 was
    // added first, and the largest of the totals 0, 7 and 3. Group 60, with 0 and -4, gives no
    // badge.
    ASSERT_EQ(record->Badges.size(), 1u);
    EXPECT_EQ(record->Badges[0].BadgeID, 101);
    EXPECT_EQ(record->Badges[0].Progress, 7);
}
