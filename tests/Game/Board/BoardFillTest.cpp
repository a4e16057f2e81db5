/*
 * Exercises the ways pieces reach the board and change there: the first fill, placement, spawning
 * above a column, the forced map and chest, treasure selection, swaps, kind changes and path
 * checks. The tests call the board's methods directly and then read its grid, lists and flags.
 * Several of them edit piece, treasure or chest definitions beforehand; the board decides by those
 * values, so they must be set before the call that reads them. Where the expected result hangs on
 * a draw, the random values are scripted.
 */
#include "CollectStage.h"

#include "Board/PuzzleFactory.h"
#include "Config/ChestDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "base/Log.h"
#include "platform/MessageBox.h"
#include "support/ScriptedRand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

using testsupport::BoardContent;

// Adds three things to the stage: definitions fitted for the forced map, audio that is shut down
// only if a test started it, and placing by hand that respects who owns the piece in a cell.
class BoardFillTest : public CollectStage
{
protected:
    void SetUp() override
    {
        CollectStage::SetUp();
        // A map and chest of chest level 1 on the farm as the forced map finds them.
        def(BoardContent::kMap)->miGroupId = 1 + 1000;
        // Level 1 thus means group 1001 for the map and 1101 for the chest.
        def(BoardContent::kChest)->miGroupId = 1 + 1000 + 100;
    }
    // The ids 247 and 80 are the two plain numbers that the turn obstacle ordering test places
    // beside the named kinds.
    std::vector<std::pair<int, int>> extraPieceCopies() const override { return {{263, 247}, {263, 80}}; }
    void TearDown() override
    {
        // Tests that do not call audio have no manager to destroy. Where one exists it goes before
        // the engine is ended, and both go before the stage is torn down.
        if (mbAudio)
        {
            AudioManager::Destroy();
            MRWSimpleAudioEngine::end();
        }
        CollectStage::TearDown();
    }
    AudioManager* audio(std::initializer_list<int> sounds)
    {
        AudioManager* made = startTone(sounds, false);
        // The flag follows the result, so a start that yields no manager leaves nothing for
        // TearDown to shut down.
        mbAudio = made != nullptr;
        return made;
    }
    // A free-standing piece of the kind, as the factory hands it out (the reference is the caller's).
    Puzzle* made(int puzzleId)
    {
        Puzzle* piece = Puzzle::create(def(puzzleId));
        // place passes this reference on to the cell. A caller that keeps the piece out of the
        // grid has to release it itself, as the ordering test does with its linked piece.
        piece->retain();
        return piece;
    }
    // Places it in its cell as the filling does.
    Puzzle* place(int puzzleId, int column, int row)
    {
        Puzzle* piece = made(puzzleId);
        // Binding the slot itself lets the old pointer be released and the new one written in the
        // same spot. The cell owns one reference, so overwriting it without the release would leak
        // the piece that stood there.
        Puzzle*& cell = mBoard->cellsOf(column)[static_cast<std::size_t>(row)];
        if (cell != nullptr)
            cell->release();
        cell = piece;
        // The slot is written first, so the piece is already the one in its cell when the board
        // files it. An immovable piece that lies under another one is filed differently, as
        // background.
        mBoard->PlacePuzzle(piece, column, row);
        return piece;
    }

    bool mbAudio = false;
};

TEST_F(BoardFillTest, TheFirstFillGivesEveryColumnItsCellsAndPieces)
{
    // One cell is occupied before the fill starts, and the checks still expect a full 6 by 6 area
    // and 36 counted pieces.
    mBoard->put(2, 2, BoardContent::kWheat);
    mBoard->StartFillBoard();
    ASSERT_EQ(mBoard->mGrid.size(), 6u);
    for (int column = 0; column < 6; ++column)
    {
        // A column has 12 slots, but the fill covers rows 0 to 5. Rows 6 to 11 stay null and leave
        // room for pieces spawned above the column.
        ASSERT_EQ(mBoard->mGrid[static_cast<std::size_t>(column)].size(), 12u);
        for (int row = 0; row < 12; ++row)
        {
            Puzzle* piece = mBoard->mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
            ASSERT_EQ(piece != nullptr, row < 6) << column << " " << row;
            if (piece == nullptr)
                continue;
            EXPECT_EQ(piece->miColumn, column);
            EXPECT_EQ(piece->miRow, row);
            EXPECT_EQ(piece->getPosition(), mBoard->GetCellPosition(column, row));
            EXPECT_EQ(piece->getParent(), mBoard);
        }
    }
    // Nothing may stay queued in the factory, or a later spawn could hand out leftovers of the
    // fill.
    EXPECT_TRUE(mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.empty());
    // The map counts per kind and the test does not fix the kinds, so it checks the sum: 6 columns
    // of 6 rows make 36.
    int spawned = 0;
    for (const auto& entry : mBoard->mmSpawnedThisMove)
        spawned += entry.second;
    EXPECT_EQ(spawned, 36);
}

TEST_F(BoardFillTest, PlacingAPieceKeepsTheBoardsListsAndCounts)
{
    EventRecorder events({kMRWEventPuzzleSelected236});
    ruleset()->mbResearchEnabled = true;
    // Wheat is unlocked and carrot is not, so the two wheat pieces stay silent and the first
    // carrot raises the event.
    Profile::GetInstance()->UnlockPuzzle(BoardContent::kWheat, false);
    place(BoardContent::kWheat, 0, 0);
    place(BoardContent::kWheat, 0, 1);
    EXPECT_EQ(events.count(kMRWEventPuzzleSelected236), 0);
    place(BoardContent::kCarrot, 0, 2);
    EXPECT_EQ(events.count(kMRWEventPuzzleSelected236), 1) << "a kind not unlocked, under research";
    EXPECT_EQ(mBoard->mmSpawnedThisMove, (std::map<int, int>{{BoardContent::kWheat, 2}, {BoardContent::kCarrot, 1}}));
    // The carrot is still locked, but with research off another one must leave the count at 1.
    ruleset()->mbResearchEnabled = false;
    place(BoardContent::kCarrot, 0, 3);
    EXPECT_EQ(events.count(kMRWEventPuzzleSelected236), 1);

    // Turn obstacles stay sorted by their key: lava, pirates, the rest by id, then 247.
    int column = 1;
    // The ids go into columns 1 to 5 out of order, so the expected list cannot come from the order
    // of placement: 247 is placed first and ends last, lava is placed fourth and ends first.
    for (int id : {247, BoardContent::kImmovable, BoardContent::kPirate, BoardContent::kLava, 80})
        place(id, column++, 0);
    std::vector<int> order;
    for (const Puzzle* piece : mBoard->mvTurnObstacles)
        order.push_back(piece->GetPuzzleId());
    EXPECT_EQ(order, (std::vector<int>{BoardContent::kLava, BoardContent::kPirate, 80, BoardContent::kImmovable, 247}));
    // This is piece 247 from the loop, already listed, so the list must stay at five entries.
    mBoard->PlacePuzzle(mBoard->GetPuzzle(1, 0), 1, 0);
    EXPECT_EQ(mBoard->mvTurnObstacles.size(), 5u) << "once each";

    Puzzle* morpher = place(BoardContent::kMorpher, 5, 1);
    EXPECT_TRUE(mBoard->mbHasMorphers);
    EXPECT_EQ(mBoard->mvMorphers, std::vector<Puzzle*>{morpher});
    mBoard->PlacePuzzle(morpher, 5, 1);
    EXPECT_EQ(mBoard->mvMorphers.size(), 1u);

    // An immovable piece under the piece of its cell is a background piece, once.
    Puzzle* top = place(BoardContent::kWheat, 4, 4);
    // This piece gets no cell of its own and hangs on the link of the piece above it, so the test
    // keeps the reference that made returned.
    Puzzle* under = made(BoardContent::kImmovable);
    top->mpLinkedPuzzle = under;
    mBoard->PlacePuzzle(under, 4, 4);
    mBoard->PlacePuzzle(under, 4, 4);
    EXPECT_EQ(mBoard->mvBackgroundPuzzles, std::vector<Puzzle*>{under});
    // The board's lists hold plain pointers. The link and both list entries go before the release,
    // or the teardown could follow a pointer to a destroyed piece.
    top->mpLinkedPuzzle = nullptr;
    mBoard->mvBackgroundPuzzles.clear();
    mBoard->mvTurnObstacles.erase(std::remove(mBoard->mvTurnObstacles.begin(), mBoard->mvTurnObstacles.end(), under),
                                  mBoard->mvTurnObstacles.end());
    under->release();
}

TEST_F(BoardFillTest, PlacingStartsLoopingSoundsOnceAndPlaysThePresentAndLongChainSounds)
{
    AudioManager* sounds = audio({106, 110, 29});
    place(BoardContent::kImmovable, 0, 0);
    EXPECT_TRUE(sounds->IsSoundPlaying(106));
    // Stopping the sound by hand shows that the start depends on whether it is playing now, not on
    // whether it has played before.
    sounds->StopSound(106);
    place(BoardContent::kImmovable, 0, 1);
    EXPECT_TRUE(sounds->IsSoundPlaying(106)) << "started again while none plays";
    EXPECT_FALSE(sounds->IsSoundPlaying(110));
    place(BoardContent::kPresent, 0, 2);
    EXPECT_TRUE(sounds->IsSoundPlaying(110));

    // A long chain's result on the line of piece 23 (23 grows into 28 here).
    def(BoardContent::kSeaLine23)->miNextGroupId = BoardContent::kSeaGroup28;
    def(BoardContent::kSeaLine28)->miTier = 2;
    Puzzle* fish = place(BoardContent::kSeaLine28, 1, 0);
    fish->mbResultOfLongChain = true;
    // place has already run PlacePuzzle once without the flag. This second call is the one that
    // sees a long chain's result and plays sound 29.
    mBoard->PlacePuzzle(fish, 1, 0);
    EXPECT_TRUE(sounds->IsSoundPlaying(29));
}

TEST_F(BoardFillTest, SpawningTakesQueuedPiecesAboveTheColumn)
{
    mBoard->GetPuzzleFactory()->CreatePuzzles(2, BoardContent::kWheat, false);
    // The first argument is the number of pieces, the second the column. Both queued pieces go to
    // column 3, into rows 6 and 7, the first two above the rows that a fill covers.
    mBoard->SpawnPuzzlesAtTopOfColumn(2, 3);
    ASSERT_EQ(mBoard->spawned.size(), 2u);
    EXPECT_EQ(mBoard->spawned[0]->miRow, 6);
    EXPECT_EQ(mBoard->spawned[1]->miRow, 7);
    EXPECT_EQ(mBoard->spawned[1]->miColumn, 3);
    EXPECT_EQ(mBoard->spawned[1]->getPosition(), mBoard->GetCellPosition(3, 7));
    EXPECT_FLOAT_EQ(mBoard->spawnSeconds, 0.45f);

    // During the final collection a new piece shows whether it may be taken.
    mBoard->mbFinalCollection = true;
    mBoard->GetPuzzleFactory()->CreatePuzzles(1, BoardContent::kMap, false);
    mBoard->SpawnPuzzlesAtTopOfColumn(1, 2);
    // The expected state is taken from the board's own rule for the final collection, so the check
    // ties spawning to that rule and not to a fixed answer for maps.
    EXPECT_EQ(mBoard->spawned.back()->GetSelectionState(), Board::IsFinalCollectionPuzzle(mBoard->spawned.back())
                                                                ? Puzzle::kStateFree
                                                                : Puzzle::kStateDimmed);

    mBoard->GetPuzzleFactory()->CreatePuzzles(1, BoardContent::kWheat, false);
    // EXPECT_DEATH runs the statement in a child process and matches what it writes to stderr,
    // hence the log sink that prints there. The pattern wants the line with the two counts first
    // and the failed assertion after it, with any lines in between. The parent's queue and board
    // stay as they were.
    EXPECT_DEATH(
        {
            engine::setLogSink([](const char* line) { std::fprintf(stderr, "%s\n", line); });
            mBoard->SpawnPuzzlesAtTopOfColumn(3, 0);
        },
                 "need :3 have: [12](.|\n)*0 && \"asking for more puzzles than have been spawned\"");
}

TEST_F(BoardFillTest, AForcedMapTurnsTwoShuffledCellsIntoTheChestAndTheMap)
{
    AudioManager* sounds = audio({91});
    EventRecorder events({kMRWEventBoardMapSpawned});
    // Keeps the payload read inside the handler, so it can be compared once the event has passed.
    int mapRecord = 0;
    events.onEvent = [&mapRecord](const MRWEvent& event) {
        mapRecord = dynamic_cast<const MRWEventData<int>*>(event.GetData())->GetValue();
    };
    mBoard->fill(BoardContent::kWheat);
    {
        // Cells 7 and 2 come first: (1, 1) becomes the chest, (0, 2) the map.
        support::ScriptedRand script({7, 2 - 1});
        // Cells are numbered column by column with 6 rows each: 7 = 1 * 6 + 1 is (1, 1) and 2 = 0
        // * 6 + 2 is (0, 2). The second scripted value is one lower than its cell, because the
        // first position of the shuffle is already settled.
        mBoard->ForceSpawnMap(1);
    }
    EXPECT_TRUE(mBoard->mbMapPresent && mBoard->mbChestPresent);
    EXPECT_EQ(mBoard->mpChestPuzzle, mBoard->GetPuzzle(1, 1));
    EXPECT_EQ(mBoard->mpMapPuzzle, mBoard->GetPuzzle(0, 2));
    EXPECT_EQ(mBoard->mpChestPuzzleDefinition, def(BoardContent::kChest));
    EXPECT_EQ(mBoard->mpMapPuzzleDefinition, def(BoardContent::kMap));
    EXPECT_TRUE(sounds->IsSoundPlaying(91));
    // The event carries the id of the chest record, the same record that mpMapTreasure points to
    // below.
    EXPECT_EQ(mapRecord, BoardContent::kChestId);
    EXPECT_FALSE(mBoard->GetPuzzleFactory()->mbMapEnabled);
    ASSERT_NE(mBoard->mpMapTreasure, nullptr);
    EXPECT_EQ(mBoard->mpMapTreasure->miId, BoardContent::kChestId);
    // Which treasure it is depends on a draw that this test does not script, so it asks only that
    // there is one.
    ASSERT_NE(mBoard->mpChestTreasure, nullptr);

    // A second map is refused and changes nothing.
    logged().clear();
    Puzzle* map = mBoard->mpMapPuzzle;
    mBoard->ForceSpawnMap(1);
    EXPECT_TRUE(hasLogged("Board::ForceSpawnMap refused"));
    EXPECT_EQ(mBoard->mpMapPuzzle, map);

    // Both handlers assert on the kind of definition they are given. The deaths happen in child
    // processes, so this board keeps its map and chest.
    EXPECT_DEATH(mBoard->MapSpawned(map, def(BoardContent::kWheat)), "puzzleDef->IsMap\\(\\)");
    EXPECT_DEATH(mBoard->ChestSpawned(map, def(BoardContent::kMap)), "puzzleDef->IsChest\\(\\)");
}

TEST_F(BoardFillTest, AMapLevelTheContentLacksIsRefusedWithALogLine)
{
    mBoard->fill(BoardContent::kWheat);
    logged().clear();
    // SetUp gave the map and chest groups for level 1, so nothing matches level 2. The refusal has
    // to leave the flags and the wheat untouched.
    mBoard->ForceSpawnMap(2);
    EXPECT_TRUE(hasLogged("Board::ForceSpawnMap refused: no map or chest of level 2"));
    EXPECT_FALSE(mBoard->mbMapPresent || mBoard->mbChestPresent);
    EXPECT_EQ(mBoard->GetPuzzle(0, 0)->GetPuzzleId(), BoardContent::kWheat);
}

TEST_F(BoardFillTest, TreasuresAreDrawnByTheirNormalisedWeights)
{
    Config* config = Config::GetInstance();
    TreasureDefinition* coins = config->GetTreasureDefinition(BoardContent::kCoinsTreasure);
    TreasureDefinition* experience = config->GetTreasureDefinition(BoardContent::kExperienceTreasure);
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(experience, nullptr);
    // Weights 1 and 0.5: the coins below 2/3, the experience above.
    const struct
    {
        float draw;
        // A weight of zero or less takes the treasure out of the draw. With -1 the total must not
        // shrink either: the experience keeps a chance of 1, not 0.5 / -0.5.
        float coinsWeight;
        TreasureDefinition* chosen;
    } cases[] = {
        {0.0f, 1.0f, coins}, {0.66f, 1.0f, coins}, {0.67f, 1.0f, experience}, {0.999f, 1.0f, experience},
        {0.1f, 0.0f, experience}, {0.1f, -1.0f, experience},
    };
    // Weights 1 and 0.5 add up to 1.5, which gives the coins 1 / 1.5 = 2/3. The draws 0.66 and
    // 0.67 sit on either side of that border.
    for (const auto& c : cases)
    {
        coins->mfCount = c.coinsWeight;
        experience->mfCount = 0.5f;
        // The first value is used up before the treasure is drawn; the second yields the fraction
        // of this case.
        support::ScriptedRand script({0, support::ScriptedRand::valueFor(c.draw)});
        mBoard->SetMapChestTreasureDefinitions(1);
        EXPECT_EQ(mBoard->mpChestTreasure, c.chosen) << c.draw << " " << c.coinsWeight;
        if (c.coinsWeight > 0.0f)
        {
            EXPECT_FLOAT_EQ(coins->mfChance, 2.0f / 3.0f);
            EXPECT_FLOAT_EQ(experience->mfChance, 1.0f / 3.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(experience->mfChance, 1.0f);
        }
    }

    // No weight left: a message box, no treasure, and opening the chest credits nothing.
    coins->mfCount = 0.0f;
    experience->mfCount = 0.0f;
    // Forgets earlier boxes, so the single one counted below comes from the next call.
    engine::clearShownMessageBoxes();
    mBoard->SetMapChestTreasureDefinitions(1);
    EXPECT_EQ(mBoard->mpChestTreasure, nullptr);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Error!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message,
              " No treasure inside chest!\nWhy would you make chest without any treasure inside?");
    const int gold = Profile::GetInstance()->Gold;
    // No map or chest was spawned here, so the flags are set by hand. ChestOpened meets a null
    // treasure and still has to clear both.
    mBoard->mbMapPresent = mBoard->mbChestPresent = true;
    mBoard->ChestOpened();
    EXPECT_EQ(Profile::GetInstance()->Gold, gold);
    EXPECT_FALSE(mBoard->mbMapPresent || mBoard->mbChestPresent);

    // A collection item needs a collection the profile may find.
    coins->mfCount = 1.0f;
    // Coins have the larger weight, yet the experience is expected: without a collection to find,
    // the coins drop out. One candidate is left, so no draw needs scripting.
    coins->miRewardType = 5;
    experience->mfCount = 0.5f;
    mBoard->SetMapChestTreasureDefinitions(1);
    EXPECT_EQ(mBoard->mpChestCollection, nullptr);
    EXPECT_EQ(mBoard->mpChestTreasure, experience);
    // The definition belongs to the shared Config, so its reward type is put back before the test
    // ends.
    coins->miRewardType = 1;
}

TEST_F(BoardFillTest, MapRecordsNeedTheirGroupOnTheBoard)
{
    // The farm's table has no piece of group 120: the only record goes and none is left. A level
    // the pack has no record of is the same: the map finds nothing, and says so.
    ChestDefinition* record = Config::GetInstance()->GetChestDefinition(BoardContent::kChestId);
    // Shows first that the unchanged record is accepted for level 1, so the null in the first
    // round below comes from the changed group.
    mBoard->SetMapChestTreasureDefinitions(1);
    ASSERT_EQ(mBoard->mpMapTreasure, record);
    record->miPieceGroupId = BoardContent::kMineGroup;
    for (const int level : {1, 7})
    {
        logged().clear();
        // Level 1 has a record whose group is not on the board, level 7 has no record. In the
        // first round the map treasure still points to the record from the call above, so null
        // also proves that it is reset.
        mBoard->SetMapChestTreasureDefinitions(level);
        EXPECT_EQ(mBoard->mpMapTreasure, nullptr) << level;
        EXPECT_EQ(mBoard->mpChestTreasure, nullptr) << level;
        EXPECT_EQ(std::count_if(logged().begin(), logged().end(),
                                [&](const std::string& line) {
                                    return line.find("no chest of level " + std::to_string(level)) != std::string::npos;
                                }),
                  1);
    }
    record->miPieceGroupId = BoardContent::kWheatGroup;
}

TEST_F(BoardFillTest, SwapExchangesTwoPiecesWithTaggedMoves)
{
    Puzzle* a = mBoard->put(0, 0, BoardContent::kWheat);
    Puzzle* b = mBoard->put(2, 3, BoardContent::kCarrot);
    // The moves are actions on the pieces, so both must be children of the board for advance to
    // run them.
    mBoard->addChild(a);
    mBoard->addChild(b);
    EXPECT_FLOAT_EQ(mBoard->SwapPuzzles(a, b), 0.61f);
    // Cells and coordinates are exchanged at once, while the nodes are still on their way. Their
    // positions are compared only after the move has run.
    EXPECT_EQ(mBoard->GetPuzzle(0, 0), b);
    EXPECT_EQ(mBoard->GetPuzzle(2, 3), a);
    EXPECT_EQ(a->miColumn, 2);
    EXPECT_EQ(b->miRow, 0);
    // The first piece gets the higher order and is drawn in front where the two overlap.
    EXPECT_EQ(a->getLocalZOrder(), 65);
    EXPECT_EQ(b->getLocalZOrder(), 64);
    EXPECT_NE(a->getActionByTag(Board::kTagSwap), nullptr);
    EXPECT_NE(b->getActionByTag(Board::kTagSwap), nullptr);
    // 0.65 s runs just past the 0.61 s that SwapPuzzles returned.
    advance(mBoard, 0.65f);
    EXPECT_EQ(a->getPosition(), mBoard->GetCellPosition(2, 3));
    EXPECT_EQ(b->getPosition(), mBoard->GetCellPosition(0, 0));
}

TEST_F(BoardFillTest, KindChangingToolsDiscoverAndRecolour)
{
    ruleset()->mbResearchEnabled = true;
    mBoard->fill(BoardContent::kWheat);
    mBoard->put(3, 3, BoardContent::kCarrot);
    mBoard->ChangePuzzlesOfId(BoardContent::kWheat, BoardContent::kIron);
    // One of the 36 cells holds the carrot, so 35 pieces change. They count as one discovery,
    // because the set holds definitions and not pieces.
    EXPECT_EQ(mBoard->CountPuzzlesOfId(BoardContent::kIron), 35);
    EXPECT_TRUE(mBoard->HasPuzzleOfId(BoardContent::kCarrot));
    EXPECT_FALSE(mBoard->HasPuzzleOfId(BoardContent::kWheat));
    ASSERT_EQ(mBoard->msDiscoveredPuzzles.size(), 1u);
    EXPECT_EQ(*mBoard->msDiscoveredPuzzles.begin(), def(BoardContent::kIron));
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{8});

    // Nothing changed: nothing discovered.
    mBoard->msDiscoveredPuzzles.clear();
    mBoard->ChangePuzzlesOfId(BoardContent::kWheat, BoardContent::kSilver);
    EXPECT_TRUE(mBoard->msDiscoveredPuzzles.empty());

    // Pieces of family 5 take the last kind of list 5 of their category.
    for (int id : {BoardContent::kIron, BoardContent::kSilver, BoardContent::kSeaLine23})
        def(id)->miClass = 5;
    EXPECT_TRUE(mBoard->HasPuzzleOfFamily(5));
    mBoard->states.clear();
    // The iron pieces now carry family 5 and become piece 23. The carrot's definition was not
    // touched, so it stays.
    mBoard->ReplacePuzzlesOfGroup(5, 5);
    EXPECT_EQ(mBoard->CountPuzzlesOfId(BoardContent::kSeaLine23), 35);
    EXPECT_EQ(mBoard->CountPuzzlesOfId(BoardContent::kCarrot), 1);
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{1});
    EXPECT_FALSE(mBoard->HasPuzzleOfFamily(4));
}

TEST_F(BoardFillTest, SameKindPathsRunDiagonallyToTheKindsLength)
{
    def(BoardContent::kCarrot)->miNextPieceCount = 4;
    mBoard->fill(BoardContent::kWheat);
    for (int i = 0; i < 3; ++i)
        mBoard->put(i, i, BoardContent::kCarrot);
    // Carrots at (0, 0), (1, 1) and (2, 2) make a path of 3, one short of the 4 set above. The
    // piece at (3, 3) completes it, and since these cells touch only at their corners, the walk
    // has to accept diagonal steps.
    EXPECT_FALSE(mBoard->HasSameKindPathOfLength(BoardContent::kCarrot));
    mBoard->put(3, 3, BoardContent::kCarrot);
    EXPECT_TRUE(mBoard->HasSameKindPathOfLength(BoardContent::kCarrot));
    // Beyond every piece of the kind: answered without a walk.
    def(BoardContent::kWheat)->miNextPieceCount = 33;
    // Four carrots leave 36 - 4 = 32 wheat, so 33 is the smallest length that the count alone
    // rules out.
    EXPECT_FALSE(mBoard->HasSameKindPathOfLength(BoardContent::kWheat));
    def(BoardContent::kWheat)->miNextPieceCount = 20;
    EXPECT_TRUE(mBoard->HasSameKindPathOfLength(BoardContent::kWheat));
}

} // namespace
