/*
 * Checks how rows of the farm, mine and sea set tables become PieceSetEntry lists when the
 * configuration loads beside a small piece table. The fixture tests hand load() the piece rows and
 * a map from file path to CSV text, then read the outcome back through Config. An entry joins two
 * sources: the set row gives the season weights, the piece row gives values such as chain length
 * and connections. The last test works without the fixture: it sets up and destroys the Config and
 * FileUtils singletons itself and loads the tables under Resources.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"
#include "Config/PieceSetEntry.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"

#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Weights = std::array<float, 4>;

// Group 110 holds 11, 12 and 13; group 120 holds 20; piece 12 is researchable with its own
// minimum chain length and connections.
std::vector<std::string> pieceRows()
{
    // The map keys are column indexes of the piece table. For piece 11, column 10 ends up as
    // miMinChainLength 3, 18 as miBoardValue 4, 19 as mfChancePerMove 0.5 and 16 as miGoldPerPiece
    // 2. For piece 12, column 32 lists connectable pieces and column 9 connectable groups.
    return {puzzleRow(11, 110, {{10, "3"}, {18, "4"}, {19, "0.5"}, {16, "2"}}),
            puzzleRow(12, 110, {{10, "5"}, {29, "1"}, {32, "11;13"}, {9, "120"}}),
            puzzleRow(13, 110),
            puzzleRow(20, 120)};
}

// Lets the tests address entries by index without relying on the order in which the loader adds a
// group's pieces. The argument is taken by value, so the caller's list keeps its order.
std::vector<PieceSetEntry> sortedById(std::vector<PieceSetEntry> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const PieceSetEntry& a, const PieceSetEntry& b) { return a.miPuzzleId < b.miPuzzleId; });
    return entries;
}

} // namespace

// A row names one piece but adds an entry for each piece of that piece's group, all with the row's
// weights. mbNamed marks the one the row named: row "1,12" yields 11, 12 and 13, and only 12 is
// named.
TEST_F(PuzzleTableTest, OneRowBringsTheWholeGroup)
{
    // The first line is a header and is skipped. The third column is a note, so the weights start
    // at column 3. Row 2 stops after one weight, and row 3 names a piece that the piece table
    // lacks.
    Config* config = load(pieceRows(), {{"Config/farm.csv", "set,piece,note,w1,w2,w3,w4\r\n"
                                                            "1,12,wheat,1.5,2,3,4\r\n"
                                                            "1,20,bees,0.5,0,0,0\r\n"
                                                            "2,11,short,7\r\n"
                                                            "3,99,missing,1,1,1,1\r\n"}});
    const std::vector<PieceSetEntry> set1 = sortedById(config->CopyFarmPieceSet(1));
    ASSERT_EQ(set1.size(), 4u);
    EXPECT_EQ(set1[0].miPuzzleId, 11);
    EXPECT_EQ(set1[1].miPuzzleId, 12);
    EXPECT_EQ(set1[2].miPuzzleId, 13);
    EXPECT_EQ(set1[3].miPuzzleId, 20);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(set1[i].mafSeasonWeights, (Weights{1.5f, 2, 3, 4}));
        EXPECT_EQ(set1[i].miGroupId, 110);
        EXPECT_EQ(set1[i].mbNamed, i == 1);
    }
    EXPECT_TRUE(set1[3].mbNamed);
    EXPECT_EQ(set1[0].miMinChainLength, 3);
    EXPECT_EQ(set1[0].miBoardValue, 4);
    EXPECT_FLOAT_EQ(set1[0].mfChancePerMove, 0.5f);
    EXPECT_EQ(set1[0].miGoldPerPiece, 2);
    EXPECT_EQ(set1[1].msConnectablePuzzles, (std::set<std::int32_t>{11, 13}));
    EXPECT_EQ(set1[1].msConnectableGroups, (std::set<std::int32_t>{120}));

    const std::vector<PieceSetEntry> set2 = config->CopyFarmPieceSet(2);
    ASSERT_EQ(set2.size(), 3u);
    // Weight columns that the row does not have read as -1, not 0, so "2,11,short,7" gives 7, -1,
    // -1, -1.
    EXPECT_EQ(set2[0].mafSeasonWeights, (Weights{7, -1, -1, -1}));
    EXPECT_TRUE(config->CopyFarmPieceSet(3).empty());
    // No row mentions set 4, and asking for it gives an empty list, just like set 3, whose only
    // row names an unknown piece.
    EXPECT_TRUE(config->CopyFarmPieceSet(4).empty());
    EXPECT_TRUE(config->CopyMinePieceSet(1).empty());
    // This index spans the sets: group 110 came in with set 1 and again with set 2, three entries
    // each time, which makes 6.
    EXPECT_EQ(config->GetPieceSetEntriesByGroup().count(110), 6u);
    EXPECT_EQ(config->GetPieceSetEntriesByGroup().count(120), 1u);
}

TEST_F(PuzzleTableTest, SeaReadsOneWeightAndMineAndSeaWeightsAreLenient)
{
    // Sea rows take column 3 alone, so the 9s are ignored and the other three slots stay 0. Row 6
    // has no weight at all but still makes an entry, with -1 in the first slot.
    Config* config = load(pieceRows(), {{"Config/sea.csv", "h\r\n5,20,x,2.5,9,9,9\r\n6,20,x\r\n"},
                                        {"Config/mine.csv", "h\r\n5,20,x,many,1\r\n"}});
    const std::vector<PieceSetEntry> sea = config->CopySeaPieceSet(5);
    ASSERT_EQ(sea.size(), 1u);
    EXPECT_EQ(sea[0].mafSeasonWeights, (Weights{2.5f, 0, 0, 0}));
    EXPECT_EQ(config->CopySeaPieceSet(6)[0].mafSeasonWeights, (Weights{-1, 0, 0, 0}));
    const std::vector<PieceSetEntry> mine = config->CopyMinePieceSet(5);
    ASSERT_EQ(mine.size(), 1u);
    // An unreadable weight and a missing one differ here: "many" reads as 0, "1" as 1, and the two
    // absent columns as -1.
    EXPECT_EQ(mine[0].mafSeasonWeights, (Weights{0, 1, -1, -1}));
}

// Rows in the messages count from 1 after the header and columns from 0, so "lots" in
// "1,12,x,1,lots,1,1" is column 4. EXPECT_DEATH runs the load in a child process, so the load at
// the end does not inherit anything from the failed ones.
TEST_F(PuzzleTableTest, StrictPieceSetColumnsStopTheLoad)
{
    EXPECT_DEATH(load(pieceRows(), {{"Config/farm.csv", "h\r\n1,12,x,1,lots,1,1\r\n"}}),
                 "Config/farm.csv row 1 column 4 holds a strict decimal");
    EXPECT_DEATH(load(pieceRows(), {{"Config/farm.csv", "h\r\n"}, {"Config/mine.csv", "h\r\n1,twelve,x,1\r\n"}}),
                 "Config/mine.csv row 1 column 1 holds a strict integer");
    // The farm file reads its piece id leniently: no piece 0, nothing added.
    Config* config = load(pieceRows(), {{"Config/farm.csv", "h\r\n1,twelve,x,1,1,1,1\r\n"}, {"Config/mine.csv", "h\r\n"}});
    EXPECT_TRUE(config->CopyFarmPieceSet(1).empty());
}

TEST_F(PuzzleTableTest, CopiesAreDeepAndEntriesFrozenAtLoad)
{
    Config* config = load(pieceRows(), {{"Config/farm.csv", "h\r\n1,12,x,1,1,1,1\r\n"}});
    // The definition is changed after the load. Entries that looked at it when copied would show a
    // longer chain and piece 20 among the connections.
    PuzzleDefinition* p12 = config->GetPuzzleDefinition(12);
    p12->AddMinChainModifier(4);
    p12->AddConnectablePuzzle(20);

    std::vector<PieceSetEntry> copy = sortedById(config->CopyFarmPieceSet(1));
    EXPECT_EQ(copy[1].miMinChainLength, 5);
    EXPECT_EQ(copy[1].msConnectablePuzzles, (std::set<std::int32_t>{11, 13}));
    // Now the copy is changed instead. Neither 99 nor 42 may turn up in the next copy, so the sets
    // inside an entry must not be shared with the configuration.
    copy[1].msConnectablePuzzles.insert(99);
    copy[1].mafSeasonWeights[0] = 42;
    const std::vector<PieceSetEntry> again = sortedById(config->CopyFarmPieceSet(1));
    EXPECT_EQ(again[1].msConnectablePuzzles, (std::set<std::int32_t>{11, 13}));
    EXPECT_FLOAT_EQ(again[1].mafSeasonWeights[0], 1);
}

TEST_F(PuzzleTableTest, ResetClearsWeightsAndConfiguredConnectionsOnly)
{
    // Piece 12 starts with connections to 11, 13 and group 120 from its row, so the empty sets
    // below come from the reset.
    Config* config = load(pieceRows());
    PuzzleDefinition* p12 = config->GetPuzzleDefinition(12);
    p12->mafSeasonSpawnWeights = {1, 2, 3, 4};
    p12->mfCurrentSpawnWeight = 2;
    p12->mpConnectionRules->AddTemporaryId(77);
    config->ResetPuzzleSpawnWeights();
    EXPECT_EQ(p12->mafSeasonSpawnWeights, (Weights{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(p12->mfCurrentSpawnWeight, 0);
    EXPECT_TRUE(p12->mpConnectionRules->GetConnectablePuzzles().empty());
    EXPECT_TRUE(p12->mpConnectionRules->GetConnectableGroups().empty());
    EXPECT_EQ(p12->mpConnectionRules->GetTemporaryIds(), (std::set<std::int32_t>{77}));
    EXPECT_FLOAT_EQ(config->GetPuzzleDefinition(11)->mfChancePerMove, 0.5f);
}

// Row "2,2" has only an id and a tier; piece 12 and the values 3, 11 and 5 come from the row above
// it. Row order therefore matters in this table.
TEST_F(PuzzleTableTest, MineralRowsCarryMissingColumnsFromTheRowBefore)
{
    Config* config = load({}, {{"Config/minerals.csv", "id,tier,piece,a,b,c\r\n"
                                                       "1,1,12,3,11,5\r\n"
                                                       "2,2\r\n"
                                                       "3,2,14,0,0,0\r\n"
                                                       "1,4,19,0,0,0\r\n"}});
    const MineralDefinition* second = config->FindMineralDefinition(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->miMineTier, 2);
    EXPECT_EQ(second->miPuzzleId, 12);
    EXPECT_EQ(second->miColumn3Value, 3);
    EXPECT_EQ(second->miColumn4Value, 11);
    EXPECT_EQ(second->miColumn5Value, 5);
    EXPECT_EQ(config->FindMineralDefinition(1)->miMineTier, 1); // the first row of an id stays
    EXPECT_EQ(config->FindMineralDefinition(9), nullptr);
    EXPECT_EQ(config->GetMineralDefinitionsOf(2).size(), 2u);
    // The last row repeats id 1 with tier 4. It is dropped as a whole, so it does not show up in
    // the tier list either.
    EXPECT_TRUE(config->GetMineralDefinitionsOf(4).empty());
}

TEST(DemoPackPiecesTest, TheShippedTablesLoadCleanly)
{
    // The message box record and the file utilities are shared by the whole process. Both are
    // reset before the load, so that only this load's boxes are counted and files come from
    // Resources.
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(std::string(KV2_SOURCE_DIR) + "/Resources");
    engine::clearShownMessageBoxes();
    Config::Create();
    Config* config = Config::GetInstance();
    config->LoadStaticConfigs();
    config->LoadDynamicConfigs();
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    for (const auto& entry : config->GetPuzzleDefinitions())
    {
        // The check is needed because GetAssociatedChestID asserts that the piece is a map.
        if (entry.second->IsMap())
        {
            EXPECT_NE(config->GetPuzzleDefinition(entry.second->GetAssociatedChestID()), nullptr) << entry.first;
        }
    }
    ASSERT_NE(config->GetPuzzleDefinition(266), nullptr);
    EXPECT_NE(config->GetPuzzleDefinition(config->GetPuzzleDefinition(266)->GetAssociatedMapID()), nullptr);
    const ObjectDescription* wild = config->GetPuzzleXmlDescription(269);
    ASSERT_NE(wild, nullptr);
    EXPECT_FALSE(wild->mvItems.empty());
    for (int set : {1, 2, 3, 4, 5, 7})
    {
        EXPECT_FALSE(config->CopyFarmPieceSet(set).empty()) << set;
        EXPECT_FALSE(config->CopyMinePieceSet(set).empty()) << set;
        EXPECT_FALSE(config->CopySeaPieceSet(set).empty()) << set;
    }
    // Every kind a board spawns belongs to that board, or to all of them.
    for (int set : {1, 2, 3, 4, 5, 7})
    {
        // The number beside each list is the board mode its pieces may have: 1 farm, 2 mine, 3
        // sea. A piece with mode 0 fits all three.
        const std::pair<int, std::vector<PieceSetEntry>> boards[] = {
            {1, config->CopyFarmPieceSet(set)}, {2, config->CopyMinePieceSet(set)}, {3, config->CopySeaPieceSet(set)}};
        for (const auto& board : boards)
            for (const PieceSetEntry& entry : board.second)
            {
                const int mode = config->GetPuzzleDefinition(entry.miPuzzleId)->GetBoardMode();
                EXPECT_TRUE(mode == 0 || mode == board.first) << "piece " << entry.miPuzzleId << " in set " << set;
            }
    }
    const PuzzleDefinition* ship = config->GetPuzzleDefinition(38);
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(ship->mbDirectionalImages);
    EXPECT_EQ(ship->GetBoardMode(), 3);
    EXPECT_EQ(config->GetPuzzleDefinition(35)->miAnimationMode, 2);
    EXPECT_EQ(config->GetPuzzleDefinition(254)->miAnimationMode, 1);
    EXPECT_FALSE(config->GetPuzzleDefinition(1)->mbAnimated);
    // Coins and runes each have a kind that flies to their counter.
    EXPECT_FALSE(config->GetPuzzleDefinitionsOfClass(6).empty());
    EXPECT_FALSE(config->GetPuzzleDefinitionsOfClass(7).empty());
    bool firstMineral = false;
    for (int tier = 1; tier <= 4; ++tier)
        for (const MineralDefinition* mineral : config->GetMineralDefinitionsOf(tier))
            firstMineral = firstMineral || mineral->miColumn4Value == 11;
    EXPECT_TRUE(firstMineral);
    Config::Destroy();
    engine::FileUtils::destroyInstance();
}
