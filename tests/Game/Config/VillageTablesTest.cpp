/*
 * Checks how Config turns comma-separated tables into villages, rulesets, endless presets, entity
 * limits and board switches. The PuzzleTableTest cases build small tables as strings, pass them to
 * load() keyed by file path, and read the results back through Config's lookups. The
 * DemoVillagesTest cases load the tables under Resources instead and check that ids in one table
 * fit the content of the others. Shown message boxes count as a result too: where a test expects
 * none, a short, duplicate or unknown row has to be handled silently.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"
#include "Config/EndlessPresetDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/TradePort.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Rules/GameRuleset.h"

#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Puts CR LF in front of each row, so the text has no line break at its end and an empty row list
// gives the bare header. Nothing is quoted: a comma inside a row always starts a new field.
std::string csv(const std::string& header, const std::vector<std::string>& rows)
{
    std::string text = header;
    for (const std::string& row : rows)
        text += "\r\n" + row;
    return text;
}

// A whole village row; `columns` replaces single fields.
std::string villageRow(int id, const std::map<int, std::string>& columns = {})
{
    // 39 fields cover columns 0 to 38, so a row without higher replacements ends before the board
    // switches, which start at column 39.
    std::size_t count = 39;
    // A replacement beyond column 38 lengthens the row just far enough to hold it: {40, "87"}
    // gives 41 fields, and column 39, which nobody named, then exists and holds the filler.
    for (const auto& column : columns)
        count = std::max(count, static_cast<std::size_t>(column.first) + 1);
    // The filler is a non-zero number, so an unnamed column reads as 7 or as a switch that is on,
    // not as missing. Expected values of 7 in the tests below come from here.
    std::vector<std::string> fields(count, "7");
    // The id is written before the replacements, so an entry for column 0 would win over the id
    // argument.
    fields[0] = std::to_string(id);
    for (const auto& column : columns)
        fields[static_cast<std::size_t>(column.first)] = column.second;
    std::string row;
    // The comma goes before every field but the first, which leaves no empty field at the end of
    // the row.
    for (std::size_t i = 0; i < fields.size(); ++i)
        row += (i == 0 ? "" : ",") + fields[i];
    return row;
}

// The two entities that the unlock lists and the limit rows below refer to. An id outside this
// pair, such as 999, stands for an unknown entity.
const char* const kEntities = "id,mode,type\r\n101,0,1,a,gfx\r\n102,0,1,b,gfx";

} // namespace

TEST_F(PuzzleTableTest, VillageRowsAndTheirDefaults)
{
    // Row 2 stops after five fields to show the defaults, row 3 fills the list columns with
    // awkward values, the two rows with id 4 collide, and row 5 holds the opposite cases: no
    // unlocked entities, a full farm size and workers switched off.
    Config* config = load(
        {}, {{"Config/entities.csv", kEntities},
             {"Config/village.csv",
              csv("id,land,name", {"2,1,short_name,x,Village_2.xml",
                                   villageRow(3, {{15, "101;;102"}, {16, "-1"}, {34, "4"}, {35, "5;1;2;-1;7;0.5"},
                                                  {36, "-1"}, {37, "3;2;4;0;9"}, {23, "12"}}),
                                   villageRow(4, {{2, "first"}}), villageRow(4, {{2, "second"}}),
                                   villageRow(5, {{15, "-1"}, {34, "8;9"}, {22, "0"}})})}});
    // Five rows give four villages because id 4 occurs twice; the check on village 4 further down
    // shows that the first row is the one kept.
    ASSERT_EQ(config->GetVillageDefinitions().size(), 4u);

    const VillageDefinition* shortRow = config->GetVillageDefinition(2);
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(shortRow->GetLandId(), 1);
    EXPECT_EQ(shortRow->GetName(), "short_name");
    EXPECT_EQ(shortRow->GetLayoutFile(), "Village_2.xml");
    // The id text is padded with zeros to three digits, so 2 becomes "002".
    EXPECT_EQ(shortRow->GetIdText(), "002");
    // A column the row does not reach gives -1 for a piece set, which is distinct from any set
    // number, while the board size falls back to 6 by 6.
    EXPECT_EQ(shortRow->GetFarmParameters()->miPieceSetId, -1);
    EXPECT_EQ(shortRow->GetMineParameters()->miPieceSetId, -1);
    EXPECT_EQ(shortRow->GetSeaParameters()->miPieceSetId, -1);
    EXPECT_EQ(shortRow->GetFarmParameters()->miRows, 6);
    EXPECT_EQ(shortRow->GetFarmParameters()->miColumns, 6);
    EXPECT_EQ(shortRow->GetWorkersSwitch(), 1);
    EXPECT_EQ(shortRow->GetStartLevel(), 0);
    EXPECT_EQ(shortRow->GetBonusDropInterval(), -1);
    EXPECT_TRUE(shortRow->GetInitiallyUnlocked().empty());
    EXPECT_TRUE(shortRow->GetStartActions().empty());
    EXPECT_TRUE(shortRow->GetPlaylist().empty());
    const GameRuleset* rules = shortRow->GetGameRuleset();
    EXPECT_TRUE(rules->mFarmPuzzleInfos.empty());
    // The ruleset points back at its village, and further down its farm and sea parameters are
    // compared by address: both objects must share one set of parameters, not hold equal copies.
    EXPECT_EQ(rules->GetOwner(), shortRow);
    EXPECT_EQ(rules->miKind, 1);
    EXPECT_TRUE(rules->mbExperienceEnabled && rules->mbResearchEnabled && rules->mbSeaShipMovesRule);
    EXPECT_FALSE(rules->mbAllEntitiesAvailable);
    EXPECT_TRUE(rules->IsWorkersEnabled()) << "a village keeps workers unless its row says 0";
    // Row 5 carries "0" in column 22, the only value here that turns workers off; the short row,
    // which lacks the column, keeps the default of 1.
    EXPECT_FALSE(config->GetVillageDefinition(5)->GetGameRuleset()->IsWorkersEnabled());
    EXPECT_EQ(rules->mpFarmParams, shortRow->GetFarmParameters());
    EXPECT_EQ(rules->mpSeaParams, shortRow->GetSeaParameters());
    EXPECT_EQ(shortRow->GetTradePort()->GetVillageId(), 2);

    const VillageDefinition* full = config->GetVillageDefinition(3);
    // Column 15 held "101;;102": the empty part between the semicolons is dropped and does not
    // become an entity 0. Right after loading, the unlocked entities equal the initially unlocked
    // ones.
    EXPECT_EQ(full->GetInitiallyUnlocked(), (std::vector<int>{101, 102}));
    EXPECT_EQ(full->GetUnlockedEntities(), (std::vector<int>{101, 102}));
    EXPECT_TRUE(full->GetPresetBuildings().empty());
    // Column 34 is "rows;columns". A lone "4" sets the rows and leaves the columns at 6, while
    // village 5's "8;9" sets both, hence its 9 columns below.
    EXPECT_EQ(full->GetFarmParameters()->miRows, 4);
    EXPECT_EQ(full->GetFarmParameters()->miColumns, 6);
    // Column 35 is a flat list in which -1 separates the actions. "5;1;2;-1;7;0.5" splits into
    // action 5 with 1 and 2, and action 7 with 0.5, whose absent second value becomes 0.
    ASSERT_EQ(full->GetStartActions().size(), 2u);
    EXPECT_EQ(full->GetStartActions()[0].miId, 5);
    EXPECT_FLOAT_EQ(full->GetStartActions()[0].mfFirst, 1.0f);
    EXPECT_FLOAT_EQ(full->GetStartActions()[0].mfSecond, 2.0f);
    EXPECT_EQ(full->GetStartActions()[1].miId, 7);
    EXPECT_FLOAT_EQ(full->GetStartActions()[1].mfFirst, 0.5f);
    EXPECT_FLOAT_EQ(full->GetStartActions()[1].mfSecond, 0.0f);
    // A column holding only -1 yields an empty list, not an action with the id -1.
    EXPECT_TRUE(full->GetLandActions().empty());
    // Column 37 holds pairs of an id and a repeat count. "3;2;4;0;9" adds 3 twice, adds 4 no
    // times, and adds nothing for the final 9 because its count is missing.
    EXPECT_EQ(full->GetPlaylist(), (std::vector<int>{3, 3}));
    // The 12 from column 23 is stored twice, as the current and as the configured chain length,
    // and both must start out equal.
    EXPECT_EQ(full->GetSeaParameters()->miMaxChainLength, 12);
    EXPECT_EQ(full->GetSeaParameters()->miConfiguredMaxChainLength, 12);

    // The fixed values the table does not fill.
    EXPECT_EQ(full->GetFarmParameters()->miMovesMultiplier, 1);
    // The row is full of sevens, so a 7 in any of these fields would mean that a column had been
    // read into it by mistake.
    EXPECT_EQ(full->GetMineParameters()->maiTierFlags, (std::array<int, 4>{{1, 0, 0, 0}}));
    // Value 1 is also the room of the mine moves bar.
    EXPECT_EQ(full->GetMineParameters()->miFirstTierMoves, 7);
    // Both move counts are the filler 7, which shows that they are filled from the same value.
    EXPECT_EQ(full->GetMineParameters()->miMaxMineMoves, 7);
    const SeaParameters* sea = full->GetSeaParameters();
    EXPECT_EQ(sea->miShipLevel, 1);
    EXPECT_EQ(sea->miDefaultShipMoves, -1);
    EXPECT_EQ(sea->miDefaultIslandMoves, -1);
    EXPECT_EQ(sea->miShipMoves, 0);
    EXPECT_EQ(sea->miIslandMoves, 0);
    EXPECT_FALSE(sea->mbAvailable || sea->mbContinueAllowed);

    EXPECT_EQ(config->GetVillageDefinition(4)->GetName(), "first");
    EXPECT_TRUE(config->GetVillageDefinition(5)->GetInitiallyUnlocked().empty());
    EXPECT_EQ(config->GetVillageDefinition(5)->GetFarmParameters()->miColumns, 9);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(PuzzleTableTest, EndlessPresetsAndEntityLimits)
{
    // Preset 10 appears in full and again as "10,2", preset 11 stops after six fields, and the
    // limits contain an unknown entity 999, a repeated 101 and a row with one count more than
    // there are villages.
    Config* config = load(
        {}, {{"Config/entities.csv", kEntities},
             {"Config/village.csv", csv("id", {villageRow(1), villageRow(2)})},
             {"Config/finished_villages.csv",
              csv("id", {"10,1,3,4,5,7,1,2,3,4,5,6,1,2,3,9,8,0,0,11,12,1,2,13,14,1,2,tier_text,40,1",
                         "11,2,3,4,5,8", "10,2"})},
             {"Config/villages_def.csv", csv("id,a,b", {"101,x,y,0,2", "102,x,y,3,4,5", "999,x,y,1", "101,x,y,0,6"})}});
    const EndlessPresetDefinition* preset = config->GetEndlessPresetDefinition(10);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->miVillageId, 1);
    // The board size field holds just "7", which sets the rows. The columns stay at -1 here,
    // unlike a village, where the missing half becomes 6.
    EXPECT_EQ(preset->mFarm.miRows, 7);
    EXPECT_EQ(preset->mFarm.miColumns, -1);
    // The four tier moves are the neighbouring fields 9, 8, 0, 0 of the row; the tier flags below
    // are fixed and do not follow them.
    EXPECT_EQ(preset->mMine.maiTierMoves, (std::array<int, 4>{{9, 8, 0, 0}}));
    EXPECT_EQ(preset->mMine.miFirstTierMoves, 1);
    EXPECT_EQ(preset->mMine.miMaxMineMoves, 1);
    EXPECT_EQ(preset->mMine.maiTierFlags, (std::array<int, 4>{{1, 0, 0, 0}}));
    EXPECT_EQ(preset->mSea.miConfiguredMaxChainLength, 13);
    EXPECT_EQ(preset->mSea.miEntryRuneCost, 14);
    EXPECT_TRUE(preset->mTierInfo.mbFirstPreset);
    EXPECT_EQ(preset->mTierInfo.miTier, 2);
    EXPECT_EQ(preset->mTierInfo.msText, "tier_text");
    EXPECT_EQ(preset->mTierInfo.miDialogId, 40);
    EXPECT_TRUE(preset->mbFlag);
    const EndlessPresetDefinition* shortPreset = config->GetEndlessPresetDefinition(11);
    // Row 11 ends at its board size, so everything after it takes defaults: no tier is -1, not 0,
    // and the flag is off.
    EXPECT_EQ(shortPreset->mFarm.miColumns, -1);
    EXPECT_EQ(shortPreset->mTierInfo.miTier, -1);
    EXPECT_FALSE(shortPreset->mbFlag);
    // The second row with id 10 names village 2. It must neither replace the first nor enter
    // village 2's list, so village 1 keeps preset 10 and village 2 has only preset 11.
    EXPECT_EQ(config->GetEndlessPresetsOfVillage(1).size(), 1u);
    EXPECT_EQ(config->GetEndlessPresetsOfVillage(2).size(), 1u);

    const VillageDefinition* village1 = config->GetVillageDefinition(1);
    const VillageDefinition* village2 = config->GetVillageDefinition(2);
    // The counts start at the fourth field, first village 1, then village 2. Entity 101 gets 0 and
    // 2 from its first row, then 0 and 6 from its last, so here the last duplicate wins, whereas
    // villages and presets keep the first.
    EXPECT_EQ(village1->GetEntityAvailabilityCount(101), 0);
    EXPECT_EQ(village2->GetEntityAvailabilityCount(101), 6); // the later row overwrites
    EXPECT_EQ(village1->GetEntityAvailabilityCount(102), 3);
    EXPECT_EQ(village2->GetEntityAvailabilityCount(102), 4);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

// Every lookup of the configuration on an empty pack answers with its value for a missing key.
TEST_F(PuzzleTableTest, LookupsOfAnEmptyConfig)
{
    // An empty piece list and no replacement tables: no lookup below can find a row, whatever the
    // key.
    Config* config = load({});
    const int missing = 12345;
    // All lookups run while this list is built, and the loop afterwards only reports them. One
    // wrong answer therefore does not hide the others, and the label tells which lookup gave it.
    const std::vector<std::pair<const char*, bool>> nulls = {
        {"PuzzleDefinition", config->GetPuzzleDefinition(missing) == nullptr},
        {"PuzzleGroup", config->GetPuzzleGroup(missing) == nullptr},
        {"PuzzleGroupOfPuzzle", config->GetPuzzleGroupOfPuzzle(missing) == nullptr},
        {"ActivePuzzleOfGroup", config->GetActivePuzzleOfGroup(missing) == nullptr},
        {"PuzzleXmlDescription", config->GetPuzzleXmlDescription(missing) == nullptr},
        {"BuildingObjectDescription", config->GetBuildingObjectDescription("none") == nullptr},
        {"ResourceDefinition", config->GetResourceDefinition(missing) == nullptr},
        {"EntityDefinition", config->GetEntityDefinition(missing) == nullptr},
        {"BuildingDefinition", config->GetBuildingDefinition(missing) == nullptr},
        {"WorkerDefinition", config->GetWorkerDefinition(missing) == nullptr},
        {"ToolDefinition", config->GetToolDefinition(missing) == nullptr},
        {"EntityDefinitionOfType", config->GetEntityDefinitionOfType(4, missing) == nullptr},
        {"MineralDefinition", config->FindMineralDefinition(missing) == nullptr},
        {"VillageDefinition", config->GetVillageDefinition(missing) == nullptr},
        {"EndlessPresetDefinition", config->GetEndlessPresetDefinition(missing) == nullptr},
        {"RoyalQuestDefinition", config->GetRoyalQuestDefinition(missing) == nullptr},
        {"RoyalQuestDefinitionOfSet", config->GetRoyalQuestDefinitionOfSet(missing) == nullptr},
        {"RoyalQuestsOfGroup", config->GetRoyalQuestsOfGroup(missing).empty()},
        {"CaravanDefinition", config->GetCaravanDefinition(missing) == nullptr},
        {"InAppDefinition", config->GetInAppDefinition(missing) == nullptr},
        {"ColorDefinition", config->GetColorDefinition(missing) == nullptr},
        {"DialogDefinition", config->GetDialogDefinition(missing) == nullptr},
        {"LandSpotBySpotId", config->GetLandSpotDefinitionBySpotId(missing) == nullptr},
        {"LandSpot", config->GetLandSpotDefinition(missing) == nullptr},
        {"LandSpotOfVillage", config->GetLandSpotDefinitionOfVillage(missing) == nullptr},
        {"LandDefinition", config->GetLandDefinition(missing) == nullptr},
        {"ChestDefinition", config->GetChestDefinition(missing) == nullptr},
        {"TreasureDefinition", config->GetTreasureDefinition(missing) == nullptr},
        {"CollectionDefinition", config->GetCollectionDefinition(missing) == nullptr},
        {"CastleEntityDefinition", config->GetCastleEntityDefinition(missing) == nullptr},
        {"CastleEntitiesOfLand", config->GetCastleEntitiesOfLand(missing) == nullptr},
        {"BoosterDefinition", config->GetBoosterDefinition(missing) == nullptr},
        {"LightDefinition", config->GetLightDefinition(missing) == nullptr},
        {"AdRewardDefinition", config->GetAdRewardDefinition(missing) == nullptr},
        {"DailyRewardDefinition", config->GetDailyRewardDefinition(missing) == nullptr},
        {"CrestDefinition", config->GetCrestDefinition(missing) == nullptr},
        {"PromoDefinition", config->GetPromoDefinition(missing, missing) == nullptr},
        {"DefaultPromoDefinition", config->GetDefaultPromoDefinition(missing) == nullptr},
        {"KingdomLevelDefinition", config->GetKingdomLevelDefinition(missing) == nullptr},
    };
    for (const auto& query : nulls)
        EXPECT_TRUE(query.second) << query.first;

    // Lookups that return several items answer with an empty container, so callers can loop over
    // the result without a check.
    EXPECT_TRUE(config->GetPuzzleDefinitionsOfGroup(missing).empty());
    EXPECT_TRUE(config->GetPuzzleDefinitionsOfClass(missing).empty());
    EXPECT_TRUE(config->CopyFarmPieceSet(missing).empty());
    EXPECT_TRUE(config->CopyMinePieceSet(missing).empty());
    EXPECT_TRUE(config->CopySeaPieceSet(missing).empty());
    EXPECT_TRUE(config->GetMineralDefinitionsOf(missing).empty());
    EXPECT_TRUE(config->GetEndlessPresetsOfVillage(missing).empty());
    EXPECT_TRUE(config->GetCollectionIds().empty());
    EXPECT_TRUE(config->GetChestDefinitionsOf(missing, missing).empty());
    EXPECT_TRUE(config->GetTreasureDefinitionsOf(missing, missing).empty());
    EXPECT_TRUE(config->GetCollectionDefinitionsOf(missing, missing).empty());
    EXPECT_TRUE(config->GetBoostersOfVillage(missing).empty());
    EXPECT_TRUE(config->GetBoostersOfVillages({missing}).empty());
    EXPECT_TRUE(config->GetTradeOffersOf({missing}).empty());
    EXPECT_TRUE(config->GetDailyRewardDefinitions().empty());
    EXPECT_TRUE(config->GetTreasureBaseValues().empty());
    EXPECT_TRUE(config->GetItemIdsOfMode3InApps().empty());
    EXPECT_FALSE(config->HasActiveInAppOfMode({missing}, 3));
    EXPECT_EQ(config->GetCreditsText("nobody"), "");

    // The levels array always holds its fixed element 0, which a level beyond the end reads.
    EXPECT_EQ(config->GetLevelCount(), 1);
    // Level 12345 lies far past the single element, so the lookup has to fall back to element 0;
    // comparing with level 0 keeps the test independent of the amounts stored there.
    EXPECT_EQ(config->GetLevelExperience(missing), config->GetLevelExperience(0));
    EXPECT_EQ(config->GetLevelUpRewardAmount(missing), config->GetLevelUpRewardAmount(0));
    EXPECT_EQ(config->GetLevelUpRewardCurrency(missing), config->GetLevelUpRewardCurrency(0));
    EXPECT_EQ(config->GetLevelExperienceStep(), 1);
}

// Columns 39 to 42: bonus island, base sea piece, the piece behind the ship, changers on unlocked
// pieces only. A piece id that names no plain sea piece fixes nothing.
TEST_F(PuzzleTableTest, BoardSwitchesComeFromTheVillageRow)
{
    // Pieces 23 and 28 are the valid sea pieces. Piece 1 differs from them in column 37, and 38,
    // 251 and 87 share their column 37 but must still be refused, so the board alone does not make
    // a piece acceptable.
    Config* config = load({puzzleRow(23, 130, {{37, "3"}}), puzzleRow(28, 131, {{37, "3"}}), puzzleRow(1, 100, {{37, "1"}}),
                           puzzleRow(38, 138, {{37, "3"}}), puzzleRow(251, 251, {{37, "3"}}), puzzleRow(87, 87, {{37, "3"}})},
                          {{"Config/entities.csv", kEntities},
                           {"Config/village.csv",
                            csv("id,land,name", {villageRow(1, {{39, "1"}, {40, "28"}, {41, "23"}, {42, "1"}}),
                                                 villageRow(2, {{39, "0"}, {40, "1"}, {41, "999"}, {42, "0"}}),
                                                 villageRow(3, {{39, "2"}, {40, "-5"}, {41, "0"}, {42, "3"}}),
                                                 villageRow(4),
                                                 // A second ship, a pirate or a map would break the sea.
                                                 villageRow(5, {{40, "38"}, {41, "251"}}), villageRow(6, {{40, "87"}})})}});
    // The expected switches of one village; a piece id of 0 means that the row fixes none.
    struct Row
    {
        int village;
        bool bonusIsland;
        int baseSeaPiece, behindShip;
        bool changersUnlockedOnly;
    };
    // Village 2 names piece 1, which is not of the sea, and 999, which is not in the table;
    // village 3 names -5 and 0. All become 0. Villages 5 and 6 never set column 39, but their
    // longer rows carry the filler 7 there, so the bonus island is on; village 4's row ends
    // earlier, so it is off.
    const Row rows[] = {{1, true, 28, 23, true}, {2, false, 0, 0, false}, {3, true, 0, 0, true}, {4, false, 0, 0, false},
                        {5, true, 0, 0, false}, {6, true, 0, 0, false}};
    for (const Row& row : rows)
    {
        // Adds the village number to every failure in this pass, since the checks themselves read
        // the same for each row.
        SCOPED_TRACE(row.village);
        const GameRuleset* rules = config->GetVillageDefinition(row.village)->GetGameRuleset();
        EXPECT_EQ(rules->IsBonusIslandEnabled(), row.bonusIsland);
        EXPECT_EQ(rules->miBaseSeaPuzzleId, row.baseSeaPiece);
        EXPECT_EQ(rules->miForcedNextPirateId, row.behindShip);
        EXPECT_EQ(rules->mbChangerTargetsUnlockedOnly, row.changersUnlockedOnly);
    }
    // With an id fixed by the row, the getters must return exactly that piece. Only village 1 is
    // asked, because it is the one row with both ids fixed.
    EXPECT_EQ(config->GetVillageDefinition(1)->GetGameRuleset()->GetBaseSeaPuzzleId(), 28);
    EXPECT_EQ(config->GetVillageDefinition(1)->GetGameRuleset()->GetNextPirateId(), 23);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

// The shipped pack's tables, read as the game reads them; reading them shows no message.
class DemoVillagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dropping the old instance first makes the next getInstance() build a fresh one, so no
        // path or state from an earlier test is carried into this pack.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        // Cleared before loading, so that the check in TearDown covers the loading as well as the
        // test body, and nothing shown earlier.
        engine::clearShownMessageBoxes();
        MRWEventManager::Create();
        Config::Create();
        config = Config::GetInstance();
        // Static tables are loaded before dynamic ones, and both before the test body, which looks
        // up data straight away.
        config->LoadStaticConfigs();
        config->LoadDynamicConfigs();
    }

    void TearDown() override
    {
        // Checked here so that it holds for every test of the fixture. It is an EXPECT, not an
        // ASSERT, so a failure still lets the singletons below be destroyed, in the reverse order
        // of their creation.
        EXPECT_TRUE(engine::getShownMessageBoxes().empty());
        Config::Destroy();
        MRWEventManager::Destroy();
        engine::FileUtils::destroyInstance();
    }

    // Borrowed from the Config singleton, not owned: it is valid from SetUp until
    // Config::Destroy() in TearDown, and the tests must not delete it.
    Config* config = nullptr;
};

TEST_F(DemoVillagesTest, EveryVillageOfTheKingdomLoadsWithItsBoardsAndLimits)
{
    // The ids are listed by hand because they are not continuous: 6 is not among them. A village
    // added to this land is covered only once its id is added here.
    for (int id : {1, 2, 3, 4, 5, 7})
    {
        SCOPED_TRACE(id);
        const VillageDefinition* village = config->GetVillageDefinition(id);
        ASSERT_NE(village, nullptr);
        EXPECT_EQ(village->GetLandId(), 1);
        const GameRuleset* rules = village->GetGameRuleset();
        EXPECT_FALSE(rules->mFarmPuzzleInfos.empty());
        EXPECT_FALSE(rules->mMinePuzzleInfos.empty());
        EXPECT_FALSE(rules->mSeaPuzzleInfos.empty());
        EXPECT_GT(village->GetEntityAvailabilityCount(3), 0);
        EXPECT_FALSE(village->GetPlaylist().empty());
        EXPECT_FALSE(config->GetEndlessPresetsOfVillage(id).empty());
        // The sea's switches: the island comes, and the base pieces (the fixed one, or 23 and 28
        // drawn) are sea pieces the village's sea spawns.
        EXPECT_TRUE(rules->IsBonusIslandEnabled());
        EXPECT_TRUE(rules->mbChangerTargetsUnlockedOnly);
        // A base id of 0 means that no piece is fixed, so both candidates, 23 and 28, have to be
        // spawnable; otherwise only the fixed piece is checked.
        const std::vector<int> bases =
            rules->miBaseSeaPuzzleId != 0 ? std::vector<int>{rules->miBaseSeaPuzzleId} : std::vector<int>{23, 28};
        for (int base : bases)
        {
            // The base piece must be in this village's own list of sea pieces; that it exists in
            // the puzzle table is a separate check below.
            EXPECT_TRUE(std::any_of(rules->mSeaPuzzleInfos.begin(), rules->mSeaPuzzleInfos.end(),
                                    [base](const auto& info) { return info->miPuzzleId == base; }))
                << base;
            const PuzzleDefinition* kind = config->GetPuzzleDefinition(base);
            ASSERT_NE(kind, nullptr) << base;
            EXPECT_EQ(kind->GetBoardMode(), 3) << base;
        }
    }
    // Each base piece heads a line of sea pieces; the sea coin and rune and the changers that
    // leave base pieces behind play on the sea too.
    config->GetVillageDefinition(5)->GetGameRuleset()->ActivatePuzzleGroups();
    for (int base : {23, 28})
    {
        // Follows one step of the line: from the base piece to its next group, and from there to
        // the piece active in that group. That piece must be on board 3 and also belong to the
        // line of the base piece.
        const PuzzleDefinition* next = config->GetActivePuzzleOfGroup(config->GetPuzzleDefinition(base)->miNextGroupId);
        ASSERT_NE(next, nullptr) << base;
        EXPECT_EQ(next->GetBoardMode(), 3) << base;
        EXPECT_TRUE(config->GetPuzzleDefinition(base)->IsInLineOf(next->miID)) << base;
    }
    for (int id : {33, 121, 249, 250})
        EXPECT_EQ(config->GetPuzzleDefinition(id)->GetBoardMode(), 3) << id;
}

// The friends' features come with a building the first village sells: the leaderboards' switch
// and a group of royal quests that exists.
TEST_F(DemoVillagesTest, ABuildingOfTheFirstVillageOpensTheFriendsFeatures)
{
    const VillageDefinition* village = config->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    // Collects every building that passes, not just the first, so the final comparison fails both
    // when none opens the features and when a second one does.
    std::vector<int> openers;
    for (const auto& [id, entity] : config->GetEntityDefinitions())
    {
        // Only buildings with a positive limit in village 1 count; one that exists in the tables
        // but cannot be built there does not help the player.
        if (entity->GetEntityType() != EntityType::ENTITY_BUILDING || village->GetEntityAvailabilityCount(id) <= 0)
            continue;
        const auto& effects = entity->mvEffects;
        // The parameter is a float that is cut to an integer before the comparison, so 0.5 counts
        // as 0 and leaves the switch off.
        const bool showsIcon = std::any_of(effects.begin(), effects.end(), [](const EntityEffect& effect) {
            return effect.miKind == 70 && static_cast<int>(effect.mfParameter1) > 0;
        });
        // Effect 69 carries the quest group in its first parameter and needs a non-zero second
        // one. Looking the group up catches an effect that names a group without any quests.
        const bool offersQuests = std::any_of(effects.begin(), effects.end(), [this](const EntityEffect& effect) {
            return effect.miKind == 69 && effect.mfParameter2 != 0.0f &&
                   !config->GetRoyalQuestsOfGroup(static_cast<int>(effect.mfParameter1)).empty();
        });
        // One and the same building must have both effects; two buildings with one effect each do
        // not qualify.
        if (showsIcon && offersQuests)
            openers.push_back(id);
    }
    EXPECT_EQ(openers, std::vector<int>{118}) << "the cottage";
}

// Village 5's lessons need its trade port, its watchtower and a harbour for its pirates' sea:
// each is offered from the start, at a level the kingdom reaches by then, and the layout holds a
// spot of its kind.
TEST_F(DemoVillagesTest, TheFifthVillageOffersTheBuildingsItsLessonsNeed)
{
    const VillageDefinition* village = config->GetVillageDefinition(5);
    ASSERT_NE(village, nullptr);
    const std::vector<std::int32_t>& offered = village->GetInitiallyUnlocked();
    for (int id : {505, 95, 130})
    {
        SCOPED_TRACE(id);
        // Being offered and having a positive limit are checked apart, because the unlock list
        // comes from the village's row and the limit from a different table; either can be changed
        // without the other.
        EXPECT_NE(std::find(offered.begin(), offered.end(), id), offered.end());
        EXPECT_GT(village->GetEntityAvailabilityCount(id), 0);
        const EntityDefinition* entity = config->GetEntityDefinition(id);
        ASSERT_NE(entity, nullptr);
        // The unlock level may be at most 5, so raising it in the entity table breaks this test
        // even if the village's own row stays as it is.
        EXPECT_LE(entity->miUnlockLevel, 5);
    }
    // All three pirates have to be in the village's sea list; the message names the one that is
    // absent.
    for (int id : {251, 252, 253})
    {
        const GameRuleset* rules = village->GetGameRuleset();
        EXPECT_TRUE(std::any_of(rules->mSeaPuzzleInfos.begin(), rules->mSeaPuzzleInfos.end(),
                                [id](const auto& info) { return info->miPuzzleId == id; }))
            << "the sea's pirate " << id;
    }
}
