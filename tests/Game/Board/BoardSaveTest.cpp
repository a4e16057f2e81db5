/*
 * Pins down the stored form of a board snapshot: its key order, types and nesting, how documents
 * are read back, and which archive and entry name each snapshot uses. A save container over a
 * temporary bundle receives the entries, and fullSnapshot supplies a record filled with
 * recognisable values. The layout is checked through jq on the stored text, while round trips
 * compare ToText of the written and the loaded record. Writing succeeds only after save dumping
 * has been enabled, which the fixture does before each test and the last test shows by leaving it
 * out at first.
 */
#include "Board/BoardSave.h"

#include "Foundation/CloudSaveManager.h"

#include "platform/FileUtilsApple.h"
#include "support/BareSave.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A save container of its own over a bundle with the archive's passphrase.
class OwnSave
{
public:
    // The bundle path is shared by the process, so the old one is remembered. The new path is set
    // before the container is built over the same directory.
    OwnSave()
    {
        engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
        mPreviousBundle = files->getBundlePath();
        files->setBundlePath(mBundle.path());
        mSave = std::make_unique<testsupport::BareSave>(mBundle.path());
    }
    ~OwnSave()
    {
        // The container goes first, while its bundle path still applies, and only then does the
        // old path return.
        mSave.reset();
        engine::FileUtilsApple::getInstance()->setBundlePath(mPreviousBundle);
    }

private:
    // Declared first and so destroyed last: the directory outlives the container that works in it.
    testsupport::TempDir mBundle;
    std::string mPreviousBundle;
    std::unique_ptr<testsupport::BareSave> mSave;
};

// jq's compact answer for `filter` over `text`, without the closing newline.
std::string jq(const std::string& text, const std::string& filter)
{
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/entry.json";
    // The stream is a temporary, closed at the end of this statement, so the text is fully on disk
    // before jq opens it.
    std::ofstream(path) << text;
    // The filter is wrapped in single quotes for the shell, so it must not contain one itself.
    const std::string command = "jq -c '" + filter + "' " + path;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "<no jq>";
    std::string out;
    char chunk[512];
    // Longer answers arrive in pieces of at most 511 characters and are joined here.
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
        out += chunk;
    pclose(pipe);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Every saved field differs from its default, so that a lost one shows.
BoardSave fullSnapshot()
{
    // The first argument selects the previous move's snapshot and the second the cache archive.
    // This one is the current board in the save archive.
    BoardSave gathered(false, false);
    gathered.mbBonusIslandSpawned = true;
    gathered.mbBonusIslandJustSpawned = true;
    gathered.mbMorphersPresent = true;
    PuzzleSave cell;
    cell.puzzleId = 21;
    cell.isObstacleActive = true;
    cell.isPoisoned = true;
    cell.isAlreadyFired = true;
    cell.isLastPuzzle = true;
    cell.obstacleCounter = 3;
    cell.power = 4;
    // Each of the eight flags is set in just one of the two cells, so a flag stored under
    // another's key would show in the comparison.
    gathered.mvPuzzles = {cell, PuzzleSave{}};
    gathered.mvPuzzles[1].puzzleId = 2;
    gathered.mvPuzzles[1].isObstacleGroup = true;
    gathered.mvPuzzles[1].isAlreadyTicked = true;
    gathered.mvPuzzles[1].wasActivatedThisTurn = true;
    gathered.mvPuzzles[1].isResultOfLongChain = true;
    gathered.mvPresents = {{245, 1, 2}};
    gathered.mvBackgroundPuzzles = {{36, 3, 4}, {36, 5, 0}};
    gathered.mmFreeMovesDone = {{1, 2}};
    // Given out of order on purpose. The map sorts its keys, and the stored pairs are expected as
    // [1,3] and then [2,1].
    gathered.mmPuzzlesFreeMoves = {{2, 1}, {1, 3}};
    gathered.miGold = 100;
    // This field, miRunesSpentOnTools and mbMorphersPresent are filled although they are not
    // stored, so that a load can show them back at their defaults.
    gathered.miCoinsSpentOnTools = 7;
    gathered.miRunes = 20;
    gathered.miRunesSpentOnTools = 8;
    gathered.miMoves = 11;
    gathered.miMaxMoves = 40;
    gathered.miMaxMineMoves = 25;
    gathered.miIslandMoves = 3;
    gathered.miMaxIslandMoves = 9;
    gathered.miMovesMultiplier = 2;
    gathered.mvSeasonsLengths = {10, 12, 14, 16};
    gathered.mvSeasonsIndices = {0, 1, 2, 3};
    gathered.miCurrentSeason = 1;
    gathered.miMineMovesExtensions = 2;
    gathered.miExperienceGained = 55;
    gathered.miPuzzlesCollected = 66;
    gathered.mmToolsQuantities = {{1039, 2}, {1003, 1}};
    gathered.mmCollectiblesQuantities = {{7, 8}};
    gathered.mmResourcesQuantities = {{1, 30}};
    gathered.mTreasure = {1, 2, -1, true, false};
    gathered.mmMorphers = {{254, 3}};
    gathered.meSpawningMode = 1;
    gathered.meSpawningType = 100;
    gathered.meQueuedChest = 103;
    gathered.mmResearchProgress = {{1, 5}};
    gathered.mmPuzzleCooldownMap = {{85, 4}};
    gathered.miPrevNextPuzzleGroup = 120;

    BoardSave snapshot(false, false);
    snapshot.SetState(gathered, false);
    // The ship and the offers come after SetState, which drops offers and does not take the ship
    // from the gathered state. The second pair is the direction, 5, and the piece beneath, 23.
    snapshot.SetShip({2, 3}, {5, 23});
    snapshot.AddInAppDefinition(12);
    snapshot.AddInAppDefinition(13);
    return snapshot;
}

// Parses the text and writes it again without indentation, which keeps the members and their
// order.
std::string minified(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

class BoardSaveTest : public ::testing::Test
{
protected:
    // Without this the container keeps entries in memory only, and Save answers Failure.
    void SetUp() override { container()->enableSaveDumping(); }
    CloudSaveManager* container() const { return CloudSaveManager::GetInstance(); }
    // The entry as stored, without its terminating zero.
    std::string stored(const std::string& name, bool cache = false) const
    {
        // Entries are stored with a terminating zero, which would otherwise be part of the string
        // and upset parsers and comparisons. Just one is removed.
        std::string text = cache ? container()->readCache(name) : container()->readSave(name);
        if (!text.empty() && text.back() == '\0')
            text.pop_back();
        return text;
    }

    // A member, so the container exists before SetUp asks for it and goes only after the test has
    // ended.
    OwnSave mSave;
};

} // namespace

TEST_F(BoardSaveTest, AFullSnapshotKeepsTheStoredKeyOrderTypesAndNesting)
{
    BoardSave snapshot = fullSnapshot();
    ASSERT_EQ(snapshot.Save(), SaveLoadOperationStatus::Success);
    const std::string text = stored("Board/currBoard.mrw");
    ASSERT_FALSE(text.empty());

    // keys_unsorted gives the keys as they stand in the text, where jq's plain keys would sort
    // them and hide a changed order.
    EXPECT_EQ(jq(text, "keys_unsorted"),
              R"(["mbCleared","mbPreviousMove","mbBonusIslandSpawned","mbBonusIslandJustSpawned","mvPuzzles",)"
              R"("mvPresents","mvBackgroundPuzzles","mmFreeMovesDone","mmPuzzlesFreeMoves","miGold","miRunes",)"
              R"("miMoves","miMaxMoves","miMaxMineMoves","miIslandMoves","miMaxIslandMoves","miMovesMultiplier",)"
              R"("miMineMovesExtensions","miExperienceGained","miPuzzlesCollected","mvSeasonsLengths",)"
              R"("mvSeasonsIndices","miCurrentSeason","mmToolsQuantities","mmCollectiblesQuantities",)"
              R"("mmResourcesQuantities","mmResearchProgress","mmPuzzleCooldownMap","mTreasure","mmMorphers",)"
              R"("meSpawningMode","meSpawningType","meQueuedChest","mShip","mvInAppDefinitions","miPrevNextPuzzleGroup"])");
    EXPECT_EQ(jq(text, ".mvPuzzles[0]|keys_unsorted"),
              R"(["puzzleId","isObstacleActive","isObstacleGroup","isPoisoned","isAlreadyTicked","isAlreadyFired",)"
              R"("wasActivatedThisTurn","isResultOfLongChain","isLastPuzzle","obstacleCounter","power"])");
    // Checking the types apart from the values shows that flags are stored as true and false and
    // not as 0 and 1.
    EXPECT_EQ(jq(text, "[.mvPuzzles[1][]|type]"),
              R"(["number","boolean","boolean","boolean","boolean","boolean","boolean","boolean","boolean","number","number"])");
    EXPECT_EQ(jq(text, ".mvPuzzles[1]"),
              R"({"puzzleId":2,"isObstacleActive":false,"isObstacleGroup":true,"isPoisoned":false,"isAlreadyTicked":true,)"
              R"("isAlreadyFired":false,"wasActivatedThisTurn":true,"isResultOfLongChain":true,"isLastPuzzle":false,)"
              R"("obstacleCounter":0,"power":0})");
    EXPECT_EQ(jq(text, ".mvPresents"), R"([{"puzzleId":245,"column":1,"row":2}])");
    // The id key ends in ID here, while the presents above use puzzleId. The two spellings are
    // part of the stored format and must not be unified.
    EXPECT_EQ(jq(text, ".mvBackgroundPuzzles[0]"), R"({"puzzleID":36,"column":3,"row":4})");
    EXPECT_EQ(jq(text, ".mTreasure"),
              R"({"chestDefinitionId":1,"treasureDefinitionId":2,"collectionDefinitionId":-1,"isMapPresent":true,"isChestPresent":false})");
    EXPECT_EQ(jq(text, ".mShip"), R"({"column":2,"row":3,"direction":5,"puzzleBeneath":23})");
    EXPECT_EQ(jq(text, "[.mmPuzzlesFreeMoves,.mmToolsQuantities,.mvSeasonsLengths,.mvInAppDefinitions]"),
              "[[[1,3],[2,1]],[[1003,1],[1039,2]],[10,12,14,16],[12,13]]")
        << "maps as ascending [key, value] pairs";
    EXPECT_EQ(jq(text, "[.mbCleared,.mbPreviousMove,.miGold,.miPrevNextPuzzleGroup]"), "[false,false,100,120]");
    // The id sits three levels deep, in the root object, the array and the cell, which makes 3 * 4
    // = 12 spaces before it.
    EXPECT_NE(text.find("\n            \"puzzleId\": 21"), std::string::npos) << "four spaces a level";
}

TEST_F(BoardSaveTest, AClearedSnapshotIsOneMemberWhateverItHolds)
{
    BoardSave snapshot = fullSnapshot();
    // The entry name follows mbPreviousMove, so changing the flag sends the same record to
    // prevBoard. A cleared record is written as the flag alone, although its lists and numbers are
    // still filled.
    snapshot.mbCleared = true;
    snapshot.mbPreviousMove = true;
    ASSERT_EQ(snapshot.Save(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(jq(stored("Board/prevBoard.mrw"), "."), R"({"mbCleared":true})");
}

TEST_F(BoardSaveTest, EverySavedFieldComesBackAndTheUnsavedOnesDoNot)
{
    BoardSave snapshot = fullSnapshot();
    ASSERT_EQ(snapshot.Save(), SaveLoadOperationStatus::Success);

    BoardSave loaded(false, false);
    ASSERT_EQ(loaded.Load(), SaveLoadOperationStatus::Success);
    // Equal text covers the stored fields only. The fields that are not stored are checked one by
    // one below.
    EXPECT_EQ(loaded.ToText(), snapshot.ToText());
    EXPECT_FALSE(loaded.mbCleared);
    EXPECT_EQ(loaded.mvPuzzles.size(), 2u);
    EXPECT_EQ(loaded.mShip.puzzleBeneath, 23);
    EXPECT_EQ(loaded.mmMorphers, (std::map<int, int>{{254, 3}}));
    // The morphers themselves come back, but the flag is neither stored nor derived from them
    // while loading.
    EXPECT_FALSE(loaded.mbMorphersPresent);
    EXPECT_EQ(loaded.miCoinsSpentOnTools, 0);
    EXPECT_EQ(loaded.miRunesSpentOnTools, 0);
    EXPECT_FALSE(loaded.mbUseCache);

    // Readers do not depend on whitespace.
    const std::string compact = minified(stored("Board/currBoard.mrw"));
    ASSERT_TRUE(container()->writeSave("Board/currBoard.mrw", compact.c_str(), -1));
    BoardSave fromCompact(false, false);
    ASSERT_EQ(fromCompact.Load(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(fromCompact.ToText(), snapshot.ToText());
}

TEST_F(BoardSaveTest, ReadingRules)
{
    const BoardSave full = fullSnapshot();
    struct Case
    {
        const char* name;
        const char* document;
        // Chooses the record that is read into: a new one, which starts out cleared, or a copy of
        // the full snapshot, which shows what survives the reading.
        bool startCleared;
        std::function<void(const BoardSave&)> check;
    };
    // In the map case, [5] has no value, [5, true] has the wrong type, [6, 1, 2] is too long and 4
    // is no pair, so these are skipped. For the repeated key 5 the first valid pair stays, 7 and
    // not 9.
    const std::vector<Case> cases = {
        {"{} into a new record", "{}", true,
         [](const BoardSave& s) {
             EXPECT_TRUE(s.mbCleared);
             EXPECT_EQ(s.ToText(), BoardSave(false, false).ToText());
         }},
        {"{} into a filled record", "{}", false,
         [&](const BoardSave& s) {
             EXPECT_FALSE(s.mbCleared);
             // Absent lists and maps are emptied, while absent numbers, flags and nested records
             // keep what they held. Reading into a used record therefore mixes old and new values.
             EXPECT_TRUE(s.mvPuzzles.empty() && s.mvPresents.empty() && s.mvBackgroundPuzzles.empty());
             EXPECT_TRUE(s.mvSeasonsLengths.empty() && s.mvSeasonsIndices.empty() && s.mvInAppDefinitions.empty());
             EXPECT_TRUE(s.mmFreeMovesDone.empty() && s.mmPuzzlesFreeMoves.empty() && s.mmToolsQuantities.empty());
             EXPECT_TRUE(s.mmCollectiblesQuantities.empty() && s.mmResourcesQuantities.empty());
             EXPECT_TRUE(s.mmResearchProgress.empty() && s.mmPuzzleCooldownMap.empty() && s.mmMorphers.empty());
             EXPECT_EQ(s.miGold, 100);
             EXPECT_EQ(s.miPrevNextPuzzleGroup, 120);
             EXPECT_TRUE(s.mbBonusIslandSpawned);
             EXPECT_EQ(s.mTreasure.treasureDefinitionId, 2);
             EXPECT_EQ(s.mShip.direction, 5);
         }},
        {"cleared by the document", R"({"mbCleared": true, "miGold": 3})", false,
         [](const BoardSave& s) {
             EXPECT_TRUE(s.mbCleared);
             EXPECT_EQ(s.miGold, 100) << "reading stops at a cleared snapshot";
         }},
        {"each record reads only its own id key",
         R"({"mbCleared": false, "mvPresents": [{"puzzleID": 9, "column": 1}],
             "mvBackgroundPuzzles": [{"puzzleId": 9, "row": 2}, 5, {"puzzleID": 8}]})",
         true,
         [](const BoardSave& s) {
             ASSERT_EQ(s.mvPresents.size(), 1u);
             // The present was given puzzleID, the background's spelling, so its id stays 0 while
             // the column is still read.
             EXPECT_EQ(s.mvPresents[0].puzzleId, 0);
             EXPECT_EQ(s.mvPresents[0].column, 1);
             ASSERT_EQ(s.mvBackgroundPuzzles.size(), 3u);
             EXPECT_EQ(s.mvBackgroundPuzzles[0].puzzleID, 0);
             EXPECT_EQ(s.mvBackgroundPuzzles[0].row, 2);
             EXPECT_EQ(s.mvBackgroundPuzzles[1].puzzleID, 0) << "a non-object element stays zero";
             EXPECT_EQ(s.mvBackgroundPuzzles[2].puzzleID, 8);
         }},
        {"map elements", R"({"mbCleared": false, "mmMorphers": [[5], [5, true], [5, 7], [5, 9], [6, 1, 2], 4, [8, 2]]})",
         true, [](const BoardSave& s) { EXPECT_EQ(s.mmMorphers, (std::map<int, int>{{5, 7}, {8, 2}})); }},
        {"wrongly typed values keep the field",
         R"({"miGold": "7", "miRunes": 1.5, "mbBonusIslandSpawned": 1, "mTreasure": [1], "mShip": {"row": "x", "column": 9},
             "mvSeasonsLengths": [1, "2", 3], "mvPuzzles": "none"})",
         false,
         [](const BoardSave& s) {
             // A string is not taken as a number, 1.5 not as an integer, and 1 not as a flag.
             EXPECT_EQ(s.miGold, 100);
             EXPECT_EQ(s.miRunes, 20);
             EXPECT_TRUE(s.mbBonusIslandSpawned);
             // An array in place of the treasure object leaves the whole record alone. The ship is
             // read member by member: the bad row keeps 3 and the valid column becomes 9.
             EXPECT_EQ(s.mTreasure.chestDefinitionId, 1);
             EXPECT_EQ(s.mShip.row, 3);
             EXPECT_EQ(s.mShip.column, 9);
             // The old list was 10, 12, 14, 16. It is cut to three elements, and the string at
             // index 1 leaves the 12 that stood there.
             EXPECT_EQ(s.mvSeasonsLengths, (std::vector<int>{1, 12, 3})) << "resized, only integers overwrite";
             EXPECT_TRUE(s.mvPuzzles.empty()) << "not an array: emptied";
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case works on its own copy, so the full snapshot stays unchanged for the cases
        // after it.
        BoardSave record = c.startCleared ? BoardSave(false, false) : full;
        rapidjson::Document document;
        document.Parse(c.document);
        ASSERT_TRUE(document.IsObject());
        record.Deserialize(document);
        c.check(record);
    }
}

TEST_F(BoardSaveTest, LoadFailuresLeaveTheRecordAsItWas)
{
    const BoardSave full = fullSnapshot();
    struct Case
    {
        const char* name;
        const char* text; // null: no entry
        SaveLoadOperationStatus status;
    };
    // Two kinds of failure are told apart: nothing to read, and text that cannot be used. Valid
    // JSON still fails when its root is an array or a number, since only an object is accepted.
    const Case cases[] = {
        {"missing", nullptr, SaveLoadOperationStatus::FileNotFound},
        {"empty", "", SaveLoadOperationStatus::FileNotFound},
        {"not JSON", "{\"mbCleared\": fal", SaveLoadOperationStatus::Failure},
        {"an array", "[1, 2]", SaveLoadOperationStatus::Failure},
        {"a number", "3", SaveLoadOperationStatus::Failure},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the entry of the case before, so that a null text really means a missing entry.
        container()->removeSave("Board/currBoard.mrw");
        if (c.text != nullptr)
        {
            ASSERT_TRUE(container()->writeSave("Board/currBoard.mrw", c.text, -1));
        }
        BoardSave record = full;
        EXPECT_EQ(record.Load(), c.status);
        // Parsing is finished and judged before any field is touched, so a failed load leaves no
        // half-read record.
        EXPECT_EQ(record.ToText(), full.ToText());
        BoardSave fresh(false, false);
        EXPECT_EQ(fresh.Load(), c.status);
        // A new record that could not be loaded stays cleared, which lets a caller recognise that
        // it holds no board.
        EXPECT_TRUE(fresh.mbCleared);
    }
}

TEST_F(BoardSaveTest, EntriesAndArchives)
{
    BoardSave current = fullSnapshot();
    BoardSave previous(true, false);
    EXPECT_EQ(previous.GetEntryName(), "Board/prevBoard.mrw");
    EXPECT_EQ(current.GetEntryName(), "Board/currBoard.mrw");
    // The name puts the second argument first: (3, 12) gives board_12_3, so swapped arguments
    // would name a different board.
    EXPECT_EQ(BoardSave::KeptBoardEntryName(3, 12), "Board/board_12_3.mrw");
    EXPECT_EQ(BoardSave::KeptBoardEntryName(1, BoardSave::kNoVillageId), "Board/board_999999999_1.mrw");

    // Outside a royal quest: the save archive.
    ASSERT_EQ(current.SaveKeptBoard(3, 12), SaveLoadOperationStatus::Success);
    EXPECT_TRUE(container()->doesSaveExist("Board/board_12_3.mrw"));
    EXPECT_FALSE(container()->doesCacheExist("Board/board_12_3.mrw"));
    // The third argument selects the archive to look in, true for the cache. A board kept in one
    // archive is not found through the other.
    EXPECT_TRUE(BoardSave::DoesKeptBoardExist(3, 12, false));
    EXPECT_FALSE(BoardSave::DoesKeptBoardExist(3, 12, true));
    BoardSave kept(false, false);
    ASSERT_EQ(kept.LoadKeptBoard(3, 12), SaveLoadOperationStatus::Success);
    EXPECT_EQ(kept.ToText(), current.ToText());
    EXPECT_EQ(BoardSave(false, false).LoadKeptBoard(1, 12), SaveLoadOperationStatus::FileNotFound);

    // While a royal quest is active: the cache archive, for snapshots and kept boards alike.
    BoardSave quest(true, true);
    // The archive is passed again here, because SetState sets it from its argument and not from
    // the record it copies.
    quest.SetState(current, true);
    ASSERT_EQ(quest.Save(), SaveLoadOperationStatus::Success);
    ASSERT_EQ(quest.SaveKeptBoard(1, 12), SaveLoadOperationStatus::Success);
    EXPECT_TRUE(container()->doesCacheExist("Board/prevBoard.mrw"));
    EXPECT_FALSE(container()->doesSaveExist("Board/prevBoard.mrw"));
    EXPECT_TRUE(BoardSave::DoesKeptBoardExist(1, 12, true));
    EXPECT_FALSE(BoardSave::DoesKeptBoardExist(1, 12, false));
    BoardSave questRead(true, true);
    EXPECT_EQ(questRead.Load(), SaveLoadOperationStatus::Success);
    EXPECT_TRUE(questRead.mbPreviousMove);
    // Both archives use the same entry names, so a snapshot in the cache does not stand in for a
    // missing one in the save archive.
    EXPECT_EQ(BoardSave(true, false).Load(), SaveLoadOperationStatus::FileNotFound);

    // Removal takes only the named archive's entry, at once.
    BoardSave::RemoveKeptBoard(1, 12, false);
    // The removal just before named the save archive, which has no such board. The one in the
    // cache must still be there.
    EXPECT_TRUE(BoardSave::DoesKeptBoardExist(1, 12, true));
    BoardSave::RemoveKeptBoard(1, 12, true);
    EXPECT_FALSE(BoardSave::DoesKeptBoardExist(1, 12, true));
    BoardSave::RemoveKeptBoard(3, 12, false);
    EXPECT_FALSE(BoardSave::DoesKeptBoardExist(3, 12, false));
    // Reading a removed entry gives an empty text, in line with the not-found answer above.
    EXPECT_TRUE(stored("Board/board_12_3.mrw").empty());
}

TEST_F(BoardSaveTest, SetStateStartsWithoutOffersAndKeepsTheShipAndArchive)
{
    BoardSave snapshot = fullSnapshot();
    ASSERT_EQ(snapshot.mvInAppDefinitions, (std::vector<int>{12, 13}));
    BoardSave gathered = fullSnapshot();
    // The gathered state differs from the snapshot in its archive and its ship. Neither may be
    // copied: the argument false decides the archive, and the ship with direction 5 stays.
    gathered.mbUseCache = true;
    gathered.mShip = {};
    snapshot.mbCleared = true;
    snapshot.SetState(gathered, false);
    // Taking a state turns a cleared record into a live one, so that the next Save writes the
    // whole board.
    EXPECT_FALSE(snapshot.mbCleared);
    EXPECT_TRUE(snapshot.mvInAppDefinitions.empty()) << "bought before the snapshot: already in its balances";
    EXPECT_EQ(snapshot.mShip.direction, 5);
    EXPECT_FALSE(snapshot.mbUseCache);
    // The coins spent on tools are copied between records in memory, although they are not part of
    // the stored text.
    EXPECT_EQ(snapshot.miCoinsSpentOnTools, 7);
}

// A plain test and not one of the fixture's, because the fixture enables dumping before its tests
// begin.
TEST(BoardSaveWithoutDumpingTest, AnEntryTheContainerDoesNotKeepIsAFailure)
{
    // Before the save stage the container holds entries in memory only and says so.
    OwnSave save;
    BoardSave snapshot = fullSnapshot();
    // Save reports what the container did with the entry, so a caller must not take a finished
    // call for a stored board. The same holds for a kept board.
    EXPECT_EQ(snapshot.Save(), SaveLoadOperationStatus::Failure);
    EXPECT_EQ(snapshot.SaveKeptBoard(1, 1), SaveLoadOperationStatus::Failure);
    CloudSaveManager::GetInstance()->enableSaveDumping();
    // The same unchanged snapshot succeeds once dumping is on, so the failures above came from the
    // container and not from the record.
    EXPECT_EQ(snapshot.Save(), SaveLoadOperationStatus::Success);
}
