/*
 * Checks how a board stores its snapshots and comes back from them: on resume, on undo and from
 * the board kept for the next year. Most tests build a BoardSave by hand, hand it over directly,
 * as the board's previous or current save or through a stored entry, run the restore and compare
 * the grid, the profile and the calls the board made through its hooks. Profile, configuration and
 * save manager are reached through shared instances, so tests set the balances they compare before
 * the restore. The last tests follow snapshots to disk and an undo whose tool is not configured.
 */
#include "BoardStage.h"

#include "Board/BoardSave.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWheat = testsupport::BoardContent::kWheat;
constexpr int kWheat2 = testsupport::BoardContent::kWheat2;
constexpr int kCarrot = testsupport::BoardContent::kCarrot;
constexpr int kSilver = testsupport::BoardContent::kSilver;
constexpr int kIron = testsupport::BoardContent::kIron;
constexpr int kMorpher = testsupport::BoardContent::kMorpher;
constexpr int kShip = testsupport::BoardContent::kShip;
constexpr int kUndoTool = testsupport::BoardContent::kUndoTool;
constexpr int kImmovable = testsupport::BoardContent::kImmovable;

// Waits for input as the state machine does and takes the board's own snapshot, so that the
// restores can be followed through the entries they leave.
class SnapshotBoard : public TestBoard
{
public:
    // Lets TestBoard pass TakeSnapshot on to Board; the calls are still counted in `snapshots`.
    SnapshotBoard() { realSnapshots = true; }
    static SnapshotBoard* create(BoardScene* scene, GameRuleset* ruleset)
    {
        auto* board = new SnapshotBoard();
        if (!board->Init(scene, 1, ruleset))
        {
            delete board;
            return nullptr;
        }
        board->autorelease();
        return board;
    }
    // The wait for input takes the snapshot and runs the restore's callback itself.
    void ChangeState(BoardState state) override
    {
        // Read before the state is handled, so the list shows whether the previous save was
        // already cleared when the wait began.
        if (state == 1)
            previousClearedOnWait.push_back(mpPreviousMoveSave->mbCleared);
        TestBoard::ChangeState(state);
    }
    std::vector<bool> previousClearedOnWait;
};

// A complete snapshot of the 6 x 6 test board, of one kind.
BoardSave snapshotOf(int puzzleId, int cells = 36)
{
    BoardSave gathered(false, false);
    for (int i = 0; i < cells; ++i)
    {
        PuzzleSave cell;
        cell.puzzleId = puzzleId;
        gathered.mvPuzzles.push_back(cell);
    }
    BoardSave snapshot(false, false);
    snapshot.SetState(gathered, false);
    return snapshot;
}

// Each test gets a scene, a prepared ruleset and the board's hooks redirected into the lists
// below, which record the calls in order.
class BoardStateSavesTest : public BoardContentStage
{
protected:
    // Offer 31 pays 50 coins at once.
    std::map<std::string, std::string> extraFiles() const override
    {
        return {{"Config/inapps.csv", "h\r\n31,offer_coins,1,1,1;1;50,1.99,0,p,-1,0,0,0,0,1,100\r\n"}};
    }
    void SetUp() override
    {
        BoardContentStage::SetUp();
        CloudSaveManager::GetInstance()->enableSaveDumping();
        mScene = BareBoardScene::create();
        // The result is dropped because board() asks for the village's ruleset again; the call
        // matters for the active kinds and weights it sets.
        prepareRuleset();
        // The hooks are shared by all boards, not owned by one, so this takes effect for boards
        // made later too.
        Board::StateSaveHooks& hooks = Board::GetStateSaveHooks();
        hooks.refreshTopBar = [this](int mask, bool extra) { topBar.push_back({mask, extra ? 1 : 0}); };
        hooks.showSpawnIndicator = [this](bool shown, int type) { indicator.push_back({shown ? 1 : 0, type}); };
        hooks.restoreTimeBar = [this](const BoardSave& save) { timeBarMoves.push_back(save.miMoves); };
        hooks.postMovesRestored = [this](const std::map<int, int>& moves, int mode, int made, int island) {
            restoredMoves.push_back(moves);
            restoredCounters.push_back({mode, made, island});
        };
    }
    void TearDown() override
    {
        // The lambdas hold this fixture's address, so they are removed before the base class takes
        // down the rest and the fixture is destroyed.
        Board::GetStateSaveHooks() = {};
        BoardContentStage::TearDown();
    }
    SnapshotBoard* board()
    {
        SnapshotBoard* made = SnapshotBoard::create(mScene, ruleset());
        // An EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns a pointer.
        EXPECT_NE(made, nullptr);
        return made;
    }
    static std::string entry(const std::string& name)
    {
        std::string text = CloudSaveManager::GetInstance()->readSave(name);
        // An entry can carry a closing zero byte, which is cut off so the text compares and parses
        // as plain JSON.
        if (!text.empty() && text.back() == '\0')
            text.pop_back();
        return text;
    }
    static std::string minifiedEntry(const std::string& name)
    {
        rapidjson::Document document;
        // Parsing and writing again removes the white space, so tests can compare whole entries
        // whatever their layout; the members keep their order.
        document.Parse(entry(name).c_str());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        return buffer.GetString();
    }
    static int idAt(Board* board, int column, int row)
    {
        const Puzzle* piece = board->GetPuzzle(column, row);
        // An empty cell gives -1, so a wrong restore shows up as a failed comparison instead of a
        // crash.
        return piece != nullptr ? piece->GetPuzzleId() : -1;
    }

    BareBoardScene* mScene = nullptr;
    std::vector<std::pair<int, int>> topBar;
    std::vector<std::pair<int, int>> indicator;
    std::vector<int> timeBarMoves;
    std::vector<std::map<int, int>> restoredMoves;
    // Each entry belongs to the map at the same index in restoredMoves and holds the mode, the
    // moves made and the island moves.
    std::vector<std::vector<int>> restoredCounters;
};

} // namespace

// A snapshot is refused as a whole for one cell too few, one unknown kind or the cleared flag. A
// ship cell without a ship record passes here, while the sea board in the next test asks for both.
TEST_F(BoardStateSavesTest, OnlyASnapshotThatFitsTheBoardIsValid)
{
    SnapshotBoard* made = board();
    ASSERT_EQ(made->GetColumnsCount() * made->GetRowsCount(), 36);
    BoardSave fits = snapshotOf(kWheat);
    BoardSave shortOne = snapshotOf(kWheat, 35);
    BoardSave unknownKind = snapshotOf(kWheat);
    unknownKind.mvPuzzles[4].puzzleId = 9999;
    BoardSave cleared = snapshotOf(kWheat);
    cleared.mbCleared = true;
    BoardSave withShip = snapshotOf(kWheat);
    withShip.mvPuzzles[0].puzzleId = kShip;
    EXPECT_TRUE(made->HasValidStateSave(&fits));
    EXPECT_TRUE(made->HasValidStateSave(&withShip));
    EXPECT_FALSE(made->HasValidStateSave(&shortOne));
    EXPECT_FALSE(made->HasValidStateSave(&unknownKind));
    EXPECT_FALSE(made->HasValidStateSave(&cleared));
    // Null stands for the board's stored entry, and this test has saved none.
    EXPECT_FALSE(made->HasValidStateSave(nullptr)) << "nothing stored";

    // The unknown kind sits at index 4, so a restore that checked cells while filling them would
    // leave four pieces behind. The grid is tested for being empty first, because then there is no
    // cell to look at.
    made->RestoreFromStateSave(&unknownKind);
    EXPECT_TRUE(made->mGrid.empty() || made->GetPuzzle(0, 0) == nullptr) << "no half-filled grid";
    EXPECT_FALSE(made->mbRestoredFromSave);
}

TEST_F(BoardStateSavesTest, ASeaSnapshotNeedsItsShipRecordOnTheShipsCell)
{
    // Mode 3 makes this a sea board, whose validity also depends on mShip: exactly one cell may
    // hold the ship, and the record must name that cell.
    TestBoard* sea = TestBoard::create(mScene, 3, ruleset());
    ASSERT_NE(sea, nullptr);
    // The ship in column 2, row 3 (cell 2 x 6 + 3).
    auto withShipAt = [](int column, int row, std::vector<int> shipCells) {
        BoardSave snapshot = snapshotOf(kWheat);
        for (int cell : shipCells)
            snapshot.mvPuzzles[static_cast<std::size_t>(cell)].puzzleId = kShip;
        snapshot.mShip.column = column;
        snapshot.mShip.row = row;
        return snapshot;
    };
    // Columns and rows run from 0 to 5, so column 6 is the first one outside. Cell 16 is column 2,
    // row 4, a second ship just above the recorded one.
    const struct
    {
        const char* name;
        BoardSave snapshot;
        bool valid;
    } cases[] = {
        {"on its cell", withShipAt(2, 3, {15}), true},
        {"outside the grid", withShipAt(6, 3, {15}), false},
        {"below the grid", withShipAt(2, -1, {15}), false},
        {"on another cell", withShipAt(1, 1, {15}), false},
        {"no ship cell", withShipAt(2, 3, {}), false},
        {"two ship cells", withShipAt(2, 3, {15, 16}), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table is const, so the board gets the address of a copy.
        BoardSave snapshot = c.snapshot;
        EXPECT_EQ(sea->HasValidStateSave(&snapshot), c.valid);
    }
}

TEST_F(BoardStateSavesTest, AResumedBoardComesBackFromItsEntry)
{
    // A balance unlike the stored 77, so that the check below can only pass if the restore wrote
    // it.
    Profile::GetInstance()->SetGold(1);
    {
        // The block ends before the board is made, so the values can reach it only through the
        // saved entry.
        BoardSave stored = snapshotOf(kWheat);
        stored.mvPuzzles[15].puzzleId = kCarrot; // column 2, row 3
        stored.mvPuzzles[15].isObstacleGroup = true;
        stored.mvPuzzles[15].obstacleCounter = 4;
        stored.mvPuzzles[0].puzzleId = kShip;
        stored.mvPuzzles[7].puzzleId = kMorpher;
        stored.miGold = 77;
        stored.miRunes = 5;
        stored.miMoves = 9;
        stored.mmToolsQuantities = {{kUndoTool, 2}};
        stored.mmPuzzlesFreeMoves = {{kWheat, 4}};
        stored.meSpawningMode = 1;
        stored.meSpawningType = kCarrot;
        stored.mmPuzzleCooldownMap = {{85, 3}};
        stored.miPrevNextPuzzleGroup = 101;
        stored.mvBackgroundPuzzles = {{kWheat2, 1, 1}};
        stored.AddInAppDefinition(424242); // unknown to the configuration
        ASSERT_EQ(stored.Save(), SaveLoadOperationStatus::Success);
    }
    SnapshotBoard* made = board();
    ASSERT_TRUE(made->HasValidStateSave(nullptr));
    made->RestoreFromStateSave(nullptr);

    EXPECT_EQ(idAt(made, 2, 3), kCarrot);
    EXPECT_EQ(made->GetPuzzle(2, 3)->miObstacleCounter, 4);
    EXPECT_FALSE(made->GetPuzzle(2, 3)->mbObstacleGroup) << "the gas groups set it again";
    EXPECT_EQ(made->GetPuzzle(0, 0), nullptr) << "the ship's cell is the ship's own";
    // Column 5, row 4 is index 34, near the end of the list, which shows that the fill went on
    // past the special cells.
    EXPECT_EQ(idAt(made, 5, 4), kWheat);
    EXPECT_EQ(made->mvMorphers.size(), 1u);
    EXPECT_FALSE(made->mbHasMorphers) << "the entry does not hold the flag";
    ASSERT_EQ(made->mvBackgroundPuzzles.size(), 1u);
    EXPECT_EQ(made->mvBackgroundPuzzles[0]->getParent(), made);

    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(1), 77);
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(2), 5);
    EXPECT_EQ(Profile::GetInstance()->ToolMap, (std::map<int, int>{{kUndoTool, 2}}));
    EXPECT_EQ(made->mmPuzzlesFreeMoves, (std::map<int, int>{{kWheat, 4}}));
    EXPECT_EQ(made->mmPuzzleCooldownMap, (std::map<int, int>{{85, 3}}));
    EXPECT_EQ(made->miPrevNextPuzzleGroup, 101);
    EXPECT_EQ(timeBarMoves, std::vector<int>{9});
    EXPECT_TRUE(hasLogged("Board::GrantInApps: unknown offer 424242 skipped"));
    EXPECT_EQ(topBar, (std::vector<std::pair<int, int>>{{97, 0}}));
    EXPECT_EQ(indicator, (std::vector<std::pair<int, int>>{{1, kCarrot}}));
    EXPECT_EQ(made->GetPuzzleFactory()->miSpawningMode, 1);
    EXPECT_TRUE(made->GetPuzzleFactory()->mbMapEnabled) << "neither map nor chest present";
    EXPECT_TRUE(made->mbRestoredFromSave);

    // The first wait after a restore takes no snapshot; later ones do.
    made->ChangeState(1);
    EXPECT_EQ(made->snapshots, 0);
    made->ChangeState(1);
    EXPECT_EQ(made->snapshots, 1);

    // This time the snapshot is passed in, and the board already has pieces from the first
    // restore. The chest alone turns the map off, where the entry before had neither map nor
    // chest.
    BoardSave withChest = snapshotOf(kWheat);
    withChest.mTreasure.isChestPresent = true;
    withChest.mbBonusIslandSpawned = true;
    withChest.mbBonusIslandJustSpawned = true;
    withChest.meSpawningMode = 2;
    made->RestoreFromStateSave(&withChest);
    EXPECT_FALSE(made->GetPuzzleFactory()->mbMapEnabled);
    EXPECT_TRUE(made->mbBonusIslandJustSpawned);
    EXPECT_FALSE(made->mbBonusIslandSpawned) << "just spawned: not yet counted as spawned";
    EXPECT_EQ(indicator.back(), (std::pair<int, int>{0, 0})) << "only mode 1 shows it";
}

TEST_F(BoardStateSavesTest, APresentComesBackUnderTheKindItUnlocks)
{
    constexpr int kPresent = testsupport::BoardContent::kPresent;
    SnapshotBoard* made = board();
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            made->put(column, row, kWheat);
    // The map's key is the kind to unlock and its value the present in the grid. The snapshot has
    // to record the key, since the cell itself only says that a present is there.
    made->mmPuzzlesToUnlock[kCarrot] = made->put(3, 1, kPresent);
    // The qualified call goes straight to Board, past the override, and so leaves `snapshots`
    // untouched.
    made->Board::TakeSnapshot();
    ASSERT_EQ(made->mpCurrentMoveSave->mvPresents.size(), 1u);
    EXPECT_EQ(made->mpCurrentMoveSave->mvPresents[0].puzzleId, kCarrot);

    BoardSave stored = *made->mpCurrentMoveSave;
    // Emptied so that the target found afterwards can only come from the snapshot; it must point
    // at the piece now in the cell, not at the one from before the restore.
    made->mmPuzzlesToUnlock.clear();
    made->RestoreFromStateSave(&stored);
    ASSERT_EQ(made->mmPuzzlesToUnlock.count(kCarrot), 1u) << "opening it after a resume finds its target";
    EXPECT_EQ(made->mmPuzzlesToUnlock.at(kCarrot), made->GetPuzzle(3, 1));
    EXPECT_EQ(idAt(made, 3, 1), kPresent);
}

TEST_F(BoardStateSavesTest, AKeptBoardGrowsIntoThisYearsKinds)
{
    const int active = Config::GetInstance()->GetActivePuzzleOfGroup(100)->miID;
    // Takes whichever of the two wheat kinds is not active, so the pieces have to change kind on
    // restore whichever one the configuration picked.
    const int lastYear = active == kWheat ? kWheat2 : kWheat;
    SnapshotBoard* made = board();
    {
        BoardSave kept = snapshotOf(lastYear);
        kept.mvPuzzles[3].puzzleId = kSilver; // no kind of its group on the farm this year
        // Gold and spawning mode are stored with values the board must not take over: the next
        // year brings back the pieces and the background only.
        kept.miGold = 5000;
        kept.meSpawningMode = 1;
        kept.mvBackgroundPuzzles = {{kCarrot, 2, 2}};
        ASSERT_EQ(kept.SaveKeptBoard(1, made->GetVillageId()), SaveLoadOperationStatus::Success);
    }
    ASSERT_TRUE(made->HasKeptBoard());
    const int gold = Profile::GetInstance()->GetCurrencyAmount(1);
    made->RestoreForNextYear();

    EXPECT_EQ(idAt(made, 0, 0), active);
    EXPECT_EQ(idAt(made, 0, 3), kSilver);
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(1), gold) << "the year starts afresh";
    EXPECT_EQ(made->GetPuzzleFactory()->miSpawningMode, 0);
    EXPECT_TRUE(timeBarMoves.empty());
    EXPECT_EQ(made->snapshots, 1) << "a snapshot at once";
    EXPECT_TRUE(made->mpPreviousMoveSave->mbCleared);
    EXPECT_EQ(made->mpCurrentMoveSave->mvPuzzles[0].puzzleId, active);
    EXPECT_EQ(made->mpCurrentMoveSave->mvBackgroundPuzzles.size(), 1u) << "the first snapshot keeps them";
    // The restore has already taken its snapshot, so the first wait must not add a second, which
    // would push the fresh one into the previous slot.
    made->ChangeState(1);
    EXPECT_EQ(made->snapshots, 1);
}

TEST_F(BoardStateSavesTest, UndoTakesThePreviousMoveBackOnce)
{
    Config* config = Config::GetInstance();
    EntityDefinition* undo = config->GetToolDefinition(kUndoTool);
    ASSERT_NE(undo, nullptr);
    // The price is in currency 2, the runes. The undo first brings back the 50 runes of the
    // previous move, then takes 10 x 1.5 = 15 and leaves 35.
    undo->miPrice = 10;
    undo->miPriceCurrency = 2;
    config->mfToolRefundRatio = 1.5f;

    SnapshotBoard* made = board();
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            made->put(column, row, kCarrot);
    BoardSave previous = snapshotOf(kWheat);
    previous.mbPreviousMove = true;
    previous.miRunes = 50;
    previous.miGold = 30;
    previous.miMoves = 4;
    previous.miIslandMoves = 1;
    previous.mmPuzzlesFreeMoves = {{kWheat, 3}, {kCarrot, 2}, {kSilver, 1}};
    previous.mvPuzzles[7].obstacleCounter = 2;
    previous.AddInAppDefinition(555);
    BoardSave current = snapshotOf(kCarrot);
    // Only the current snapshot has a tool count, so the 7 after the undo shows that tools do not
    // go back with the move.
    current.mmToolsQuantities = {{kUndoTool, 7}};
    current.AddInAppDefinition(556);
    *made->mpPreviousMoveSave = previous;
    made->mpPreviousMoveSave->mbUseCache = false;
    *made->mpCurrentMoveSave = current;
    // Only a kind found on both sides with a different count is restored, at its previous count.
    // Wheat is 3 on both sides, silver is only in the snapshot and iron only on the board, so
    // {carrot: 2} remains.
    made->mmPuzzlesFreeMoves = {{kWheat, 3}, {kCarrot, 1}, {kIron, 5}};
    // Makes StepBack charge for the undo, for which it needs the tool's definition.
    made->mbUndoToolBought = true;
    // Forgets the states from setting the board up, so that the list holds only what the undo
    // enters.
    made->states.clear();

    ASSERT_TRUE(made->CanStepBack());
    made->StepBack();
    EXPECT_EQ(idAt(made, 0, 0), kWheat) << "the pieces in place take the previous kinds";
    EXPECT_EQ(made->GetPuzzle(1, 1)->miObstacleCounter, 2);
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(2), 35) << "50 - ceil(10 x 1.5)";
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(1), 30);
    EXPECT_EQ(Profile::GetInstance()->ToolMap.at(kUndoTool), 7) << "the count of the current move";
    EXPECT_EQ(made->mmRestoredFreeMoves, (std::map<int, int>{{kCarrot, 2}}));
    ASSERT_EQ(restoredMoves.size(), 1u);
    EXPECT_EQ(restoredMoves[0], made->mmRestoredFreeMoves);
    EXPECT_EQ(restoredCounters[0], (std::vector<int>{1, 4, 1}));
    EXPECT_EQ(topBar, (std::vector<std::pair<int, int>>{{97, 1}}));
    EXPECT_EQ(made->states, std::vector<BoardState>{1});
    EXPECT_EQ(made->previousClearedOnWait, std::vector<bool>{false}) << "waits before the previous one is cleared";
    EXPECT_FALSE(made->CanStepBack());
    // Neither offer is in the configuration, so nothing is paid; the two log lines show that the
    // lists of both saves were gone through.
    EXPECT_TRUE(made->mpPreviousMoveSave->mvInAppDefinitions.empty() && made->mpCurrentMoveSave->mvInAppDefinitions.empty())
        << "both offer lists granted and emptied";
    EXPECT_TRUE(hasLogged("Board::GrantInApps: unknown offer 555 skipped"));
    EXPECT_TRUE(hasLogged("Board::GrantInApps: unknown offer 556 skipped"));

    made->StepBack();
    EXPECT_EQ(made->states.size(), 1u) << "a second undo does nothing";
}

TEST_F(BoardStateSavesTest, UndoAndNextYearRefuseASnapshotThatDoesNotFit)
{
    SnapshotBoard* made = board();
    // One known piece in the corner: both refusals below must leave it as it is.
    made->put(0, 0, kCarrot);
    *made->mpPreviousMoveSave = snapshotOf(kWheat, 12);
    made->mpPreviousMoveSave->mbUseCache = false;
    made->StepBack();
    EXPECT_EQ(idAt(made, 0, 0), kCarrot);
    // Making the board may have entered other states, so only a last state of 1 would mean that
    // the undo went through.
    EXPECT_TRUE(made->states.empty() || made->states.back() != 1);
    EXPECT_TRUE(hasLogged("Board::StepBack: the previous snapshot does not fit this board"));

    BoardSave kept = snapshotOf(kWheat);
    kept.mvPuzzles[1].puzzleId = 9999;
    ASSERT_EQ(kept.SaveKeptBoard(1, made->GetVillageId()), SaveLoadOperationStatus::Success);
    made->RestoreForNextYear();
    EXPECT_EQ(made->snapshots, 0);
    EXPECT_EQ(idAt(made, 0, 0), kCarrot);
    EXPECT_TRUE(hasLogged("Board::RestoreForNextYear: the kept board does not fit this board"));
}

TEST_F(BoardStateSavesTest, KeepDiscardClearAndForcedSpawn)
{
    SnapshotBoard* made = board();
    *made->mpCurrentMoveSave = snapshotOf(kWheat);
    made->mpCurrentMoveSave->mbUseCache = false;
    const std::string kept = BoardSave::KeptBoardEntryName(1, made->GetVillageId());
    EXPECT_FALSE(made->HasKeptBoard());
    made->KeepBoardForNextYear();
    EXPECT_TRUE(made->HasKeptBoard());
    EXPECT_NE(entry(kept).find("\"mvPuzzles\""), std::string::npos);
    made->DiscardKeptBoard();
    EXPECT_FALSE(made->HasKeptBoard());

    // Drops the lines of the saves above, so that the count covers ClearStateSaves alone.
    logged().clear();
    made->ClearStateSaves();
    const auto transactions = std::count_if(logged().begin(), logged().end(), [](const std::string& line) {
        return line.find("finishSaveTransaction received") != std::string::npos;
    });
    EXPECT_EQ(transactions, 1) << "both entries in one transaction";
    // A cleared entry is still there but holds nothing except the flag, so no pieces of the old
    // board remain in it.
    EXPECT_EQ(minifiedEntry("Board/currBoard.mrw"), R"({"mbCleared":true})");
    EXPECT_EQ(minifiedEntry("Board/prevBoard.mrw"), R"({"mbCleared":true})");

    made->states.clear();
    // The indicator shows only for mode 1 together with true as the last argument: the second call
    // fails on the argument, the third on the mode. All three return to the wait for input, even
    // when the mode stays the same.
    made->SetSpawningMode(1, kCarrot, true);
    made->SetSpawningMode(1, kCarrot, false);
    made->SetSpawningMode(2, kWheat, true);
    EXPECT_EQ(indicator, (std::vector<std::pair<int, int>>{{1, kCarrot}, {0, kCarrot}, {0, kWheat}}));
    EXPECT_EQ(made->states, (std::vector<BoardState>{1, 1, 1}));
    EXPECT_EQ(made->GetPuzzleFactory()->miSpawningMode, 2);
}

TEST_F(BoardStateSavesTest, EveryRestoreBringsTheLoopsBackAndRebuildsTheGasGroups)
{
    // Both sounds are added but not started, so whatever plays later was started by a restore.
    AudioManager* audio = startTone({106, 108}, false);
    ASSERT_NE(audio, nullptr);

    SnapshotBoard* made = board();
    int gasSearches = 0;
    // Replaces the search with a counter; each of the three restores must raise it by exactly one.
    made->mFindGasGroups = [&gasSearches] { ++gasSearches; };
    BoardSave stored = snapshotOf(kWheat);
    stored.mvPuzzles[4].puzzleId = kImmovable;
    stored.mvPuzzles[5].puzzleId = kImmovable;
    stored.mvPuzzles[9].puzzleId = kMorpher;
    made->RestoreFromStateSave(&stored);
    EXPECT_EQ(made->mvTurnObstacles.size(), 2u);
    EXPECT_EQ(made->mvMorphers.size(), 1u);
    EXPECT_TRUE(audio->IsSoundPlaying(106)) << "the immovables' loop";
    EXPECT_TRUE(audio->IsSoundPlaying(108)) << "the morphers' loop";
    EXPECT_EQ(gasSearches, 1);

    // The undo registers the pieces it keeps in place again, and so does the new year.
    audio->StopAllSounds();
    *made->mpPreviousMoveSave = stored;
    made->mpPreviousMoveSave->mbUseCache = false;
    made->StepBack();
    // Still two and not four: the undo starts the list again instead of adding the same obstacles
    // to it. The sounds were stopped before, so the loop heard here is new as well.
    EXPECT_EQ(made->mvTurnObstacles.size(), 2u);
    EXPECT_TRUE(audio->IsSoundPlaying(106));
    EXPECT_EQ(gasSearches, 2);

    audio->StopAllSounds();
    ASSERT_EQ(stored.SaveKeptBoard(1, made->GetVillageId()), SaveLoadOperationStatus::Success);
    made->RestoreForNextYear();
    EXPECT_TRUE(audio->IsSoundPlaying(108));
    EXPECT_EQ(gasSearches, 3);

    // Ends the sound here in order to purge the shared player afterwards; TearDown then finds no
    // manager and skips its own ending. If an ASSERT leaves the test earlier, TearDown does the
    // work.
    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
}

TEST_F(BoardStateSavesTest, AResumeGrantsOnlyTheOffersBoughtSinceTheLastSnapshotAndSilently)
{
    // Only reports the purchase and pays nothing. The board notes the offer in its current save,
    // and any coins that appear later come from a resume.
    const auto bought = [] { sendEvent(new MRWEvent("bought", kMRWEventInAppBought, new MRWEventData<int>(31))); };
    Config::GetInstance()->RebuildActiveInApps({100});
    Profile* profile = Profile::GetInstance();
    {
        SnapshotBoard* first = board();
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                first->put(column, row, kWheat);
        first->TakeSnapshot(); // the move before
        bought();              // bought during move 1
        ASSERT_EQ(first->mpCurrentMoveSave->mvInAppDefinitions, std::vector<std::int32_t>{31});
        // The new snapshot starts with an empty offer list, so a resume from it has nothing left
        // to grant.
        first->TakeSnapshot(); // move 2: its balances hold the purchase already
        EXPECT_TRUE(first->mpCurrentMoveSave->mvInAppDefinitions.empty());
        first->removeFromParent();
    }
    profile->SetGold(0);
    SnapshotBoard* resumed = board();
    resumed->RestoreFromStateSave(nullptr);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 0) << "not granted a second time";

    // Bought after the last snapshot: the resume grants it once, quietly, so the board does not
    // record it again.
    bought();
    // Back to 0, so the 50 checked below is the offer paid exactly once on top of the snapshot's
    // balance.
    profile->SetGold(0);
    SnapshotBoard* again = board();
    again->RestoreFromStateSave(nullptr);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 50);
    // One 31 and not two: a grant that posted the purchase again would have put a second one on
    // the list.
    EXPECT_EQ(again->mpCurrentMoveSave->mvInAppDefinitions, std::vector<std::int32_t>{31});
}

namespace {

// Atomic because the main thread and the save manager's writer may both count. The thread id is
// plain, so it has to be set before the counting call is installed.
std::atomic<int> gMainThreadSyncs{0};
std::atomic<int> gOtherSyncs{0};
std::thread::id gMainThread;

int countingSync(int fd)
{
    // The conditional yields the counter itself, not a copy, so the increment reaches the right
    // one. The real sync still runs and its result goes back to the caller.
    ++(std::this_thread::get_id() == gMainThread ? gMainThreadSyncs : gOtherSyncs);
    return ::fsync(fd);
}

} // namespace

TEST_F(BoardStateSavesTest, APlayedBoardsSnapshotsReachTheDiskWithoutASyncOnTheMainThread)
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    SnapshotBoard* made = board();
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            made->put(column, row, kWheat);
    // Writes left from setting up finish before the counters are reset, so only the five moves
    // below are counted.
    saves->finishBackgroundWrites();
    gMainThread = std::this_thread::get_id();
    gMainThreadSyncs = gOtherSyncs = 0;
    CloudSaveManager::SetSyncCall(&countingSync);
    for (int move = 0; move < 5; ++move)
    {
        made->put(move, 0, kCarrot);
        made->TakeSnapshot();
    }
    // Checked here for the snapshots and once more after the wait, because finishing the writes
    // must not move their syncs to the main thread either.
    EXPECT_EQ(gMainThreadSyncs, 0);
    saves->finishBackgroundWrites();
    // Taken out only after the writer has finished, so that none of its syncs escapes the count.
    CloudSaveManager::SetSyncCall(nullptr);
    EXPECT_EQ(gMainThreadSyncs, 0);
    EXPECT_GT(gOtherSyncs, 0) << "the writer synced them";
    EXPECT_FALSE(saves->isSaveArchiveDirty());
    EXPECT_FALSE(saves->isCacheArchiveDirty());
    made->removeFromParent();
}

// The configuration without the undo tool.
class UndoWithoutToolTest : public BoardStateSavesTest
{
protected:
    std::map<std::string, std::string> extraFiles() const override
    {
        // Starts from the base fixture's files, so the offer table stays in the pack.
        std::map<std::string, std::string> files = BoardStateSavesTest::extraFiles();
        std::string entities = testsupport::BoardContent::Tables()["Config/entities.csv"];
        // Erases from the id through the line break, hence the + 2: a row at 100 with its break at
        // 150 loses 52 characters, and no blank line stays behind.
        const std::size_t row = entities.find("1039,");
        entities.erase(row, entities.find("\r\n", row) + 2 - row);
        files["Config/entities.csv"] = entities;
        return files;
    }
};

TEST_F(UndoWithoutToolTest, ABoughtUndoWithoutItsToolStops)
{
    ASSERT_EQ(Config::GetInstance()->GetToolDefinition(kUndoTool), nullptr);
    SnapshotBoard* made = board();
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            made->put(column, row, kCarrot);
    *made->mpPreviousMoveSave = snapshotOf(kWheat);
    made->mpPreviousMoveSave->mbUseCache = false;
    made->mbUndoToolBought = true;
    // The snapshot fits and the board is full, so the undo gets past the checks and stops at the
    // tool. The death check runs StepBack in a child process and looks for the text in its error
    // output; the board in this process stays unchanged.
    EXPECT_DEATH(made->StepBack(), "Couldn't acquire undo tool EntityDefinition");
}
