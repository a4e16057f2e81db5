/*
 * Covers the board's questions about its own content, such as counts, neighbours, scores and
 * limits, together with resuming from a pause, the tip for special pieces and the events built
 * from free moves. Most tests fill the grid by a rule for each cell and then alter single cells,
 * so the expected numbers follow from the 6 by 6 layout. The tip tests use more shared state:
 * tutorials played are written into the save and read back by a new manager, the board reaches
 * that manager through the hooks set by BoardWiring, and a listener records the dialogs sent out.
 */
#include "BoardStage.h"

#include "App/BoardWiring.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/PuzzleFreeMoveDoneData.h"
#include "Rules/PuzzleMovesRestoredData.h"
#include "Tutorial/TutorialManager.h"

#include "platform/MessageBox.h"
#include "support/ScriptedRand.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using testsupport::BoardContent;

// Collects the id and owner from dialog events while it lives. Tests create it just before the
// call they watch, so that it holds only that call's dialogs.
class DialogRecorder : public MRWEventListener
{
public:
    DialogRecorder() { RegisterEvents(); }
    // The recorder lives on the stack of a test or of one loop pass, so it has to leave the event
    // manager before it goes, or the next event would reach a destroyed listener.
    ~DialogRecorder() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override { registerForEvent(this, kMRWEventDisplayingDialogNotification); }
    bool HandleEvent(const MRWEvent& event) override
    {
        const auto* data = dynamic_cast<const DisplayDialogData*>(event.GetData());
        // -2 marks an event without usable data. It differs from the owner -1 that the tip is
        // expected to send, so the two cannot be mixed up.
        dialogs.push_back(data != nullptr && data->mpDialogDefinition != nullptr ? data->mpDialogDefinition->miId : -2);
        owners.push_back(data != nullptr ? data->miOwner : -2);
        return false;
    }
    std::vector<int> dialogs;
    std::vector<int> owners;
};

class BoardQueriesTest : public BoardContentStage
{
protected:
    void SetUp() override
    {
        BoardContentStage::SetUp();
        // The special piece's tips ask the tutorial manager through the app's binding.
        BoardWiring::Connect();
        // Shown message boxes are kept globally, and a test that expects exactly one must start
        // from none.
        engine::clearShownMessageBoxes();
        prepareRuleset();
        mBoard = TestBoard::create(BareBoardScene::create(), 1, ruleset());
        ASSERT_NE(mBoard, nullptr);
    }
    void TearDown() override
    {
        // A pending action holds the board past the director's purge.
        mBoard->stopAllActions();
        // The manager is a singleton and would carry its play counts into the next test.
        TutorialManager::Destroy();
        BoardContentStage::TearDown();
    }

    // Every cell of the grid, the kind chosen by the cell.
    void fill(int (*kindOf)(int column, int row))
    {
        for (int column = 0; column < mBoard->GetColumnsCount(); ++column)
            for (int row = 0; row < mBoard->GetRowsCount(); ++row)
                mBoard->put(column, row, kindOf(column, row));
    }
    // Empties the grid slot and gives up the grid's reference. The cell must hold a piece, so it
    // cannot be cleared twice in a row.
    void clearCell(int column, int row)
    {
        Puzzle*& cell = mBoard->mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
        cell->release();
        cell = nullptr;
    }
    // Makes the tutorial manager believe that the given tutorials were played. The argument is a
    // list of id and count pairs without the outer brackets: "[53,1],[47,1]" becomes the value
    // [[53,1],[47,1]].
    static void playedTutorials(const std::string& counts)
    {
        const std::string text = "{\"mmTutorialPlaysCounts\":[" + counts + "]}";
        CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, text.c_str(), -1);
        // A new manager reads the entry, so counts from an earlier case are gone and not merged
        // with the new ones. The save has to be written before Deserialize runs.
        TutorialManager::Destroy();
        TutorialManager::Create();
        TutorialManager::GetInstance()->Deserialize();
    }

    TestBoard* mBoard = nullptr;
};

TEST_F(BoardQueriesTest, CountsAndIdsRunColumnByColumnAndSkipEmptyCells)
{
    fill([](int column, int row) { return column == 0 && row < 2 ? BoardContent::kCarrot : BoardContent::kWheat; });
    auto counts = mBoard->CountPuzzlesById();
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0, [](int sum, const auto& entry) { return sum + entry.second; }),
              36);
    // Two carrots stand in column 0, rows 0 and 1, which leaves 36 - 2 = 34 wheat.
    EXPECT_EQ(counts, (std::map<int, int>{{BoardContent::kWheat, 34}, {BoardContent::kCarrot, 2}}));

    clearCell(0, 0);
    mBoard->put(1, 0, BoardContent::kIron);
    const std::vector<int> ids = mBoard->GetPuzzleIds();
    ASSERT_EQ(ids.size(), 35u);
    // With (0, 0) empty, column 0 gives five ids, the carrot from row 1 and four wheat. The sixth
    // id is the iron at (1, 0), which shows that the walk goes up a column before it moves to the
    // next.
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 7),
              (std::vector<int>{BoardContent::kCarrot, BoardContent::kWheat, BoardContent::kWheat, BoardContent::kWheat,
                                BoardContent::kWheat, BoardContent::kIron, BoardContent::kWheat}));
}

TEST_F(BoardQueriesTest, NeighboursFollowTheDirectionTable)
{
    fill([](int column, int row) { return column == 2 && row == 3 ? BoardContent::kCarrot : BoardContent::kWheat; });
    const Puzzle* corner = mBoard->GetPuzzle(0, 0);
    // From the corner, directions 0, 6 and 7 lead to column -1, and 4, 5 and 6 to row -1. Leaving
    // the board gives null.
    for (int direction : {0, 4, 5, 6, 7})
        EXPECT_EQ(mBoard->GetNeighbour(corner, direction), nullptr) << direction;
    EXPECT_EQ(mBoard->GetNeighbour(corner, 1), mBoard->GetPuzzle(0, 1));
    EXPECT_EQ(mBoard->GetNeighbour(corner, 2), mBoard->GetPuzzle(1, 1));
    EXPECT_EQ(mBoard->GetNeighbour(corner, 3), mBoard->GetPuzzle(1, 0));

    const Puzzle* centre = mBoard->GetPuzzle(2, 2);
    // Column and row offsets by direction, clockwise from the upper left, with rows growing
    // upwards. Direction 1 from (2, 2) is therefore (2, 3), where the carrot stands.
    const int offsets[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
    for (int direction = 0; direction < 8; ++direction)
        EXPECT_EQ(mBoard->GetNeighbour(centre, direction),
                  mBoard->GetPuzzle(2 + offsets[direction][0], 2 + offsets[direction][1]))
            << direction;
    EXPECT_EQ(mBoard->GetNeighbour(centre, 1)->GetPuzzleId(), BoardContent::kCarrot);
    EXPECT_EQ(mBoard->GetNeighbour(mBoard->GetPuzzle(5, 5), 1), nullptr);
    clearCell(3, 2);
    // An emptied cell inside the board answers null just like a step over the edge, so callers
    // need one check for both.
    EXPECT_EQ(mBoard->GetNeighbour(centre, 3), nullptr);

    // The score depends on the line shared and not on the distance: 0 for the same piece, 10 in
    // the same column or row, 15 when both differ. (1, 1) and (5, 0) both score 15 from (2, 2).
    EXPECT_EQ(Board::GetNeighbourScore(centre, centre), 0);
    EXPECT_EQ(Board::GetNeighbourScore(centre, mBoard->GetPuzzle(2, 5)), 10);
    EXPECT_EQ(Board::GetNeighbourScore(centre, mBoard->GetPuzzle(0, 2)), 10);
    EXPECT_EQ(Board::GetNeighbourScore(centre, mBoard->GetPuzzle(1, 1)), 15);
    EXPECT_EQ(Board::GetNeighbourScore(centre, mBoard->GetPuzzle(5, 0)), 15);
}

TEST_F(BoardQueriesTest, FinalCollectionTakesNoFreeMoveGradesAndTheShip)
{
    fill([](int, int) { return BoardContent::kWheat; });
    EXPECT_FALSE(mBoard->HasFinalCollectionPuzzles());

    PuzzleDefinition* carrot = def(BoardContent::kCarrot);
    struct Case
    {
        int freeMoves, grade;
        bool taken;
    };
    // A carrot counts with a board value of -1 and grade 6, 7 or 10. Grade 8 is left out, and so
    // is a piece with board value 0, whatever its grade allows.
    for (const Case& c : {Case{-1, 6, true}, Case{-1, 7, true}, Case{-1, 10, true}, Case{-1, 8, false}, Case{0, 6, false}})
    {
        // The values belong to the kind's shared definition, so they are set before the piece is
        // put down and stay changed for the next case.
        carrot->miBoardValue = c.freeMoves;
        carrot->miTier = c.grade;
        mBoard->put(1, 1, BoardContent::kCarrot);
        EXPECT_EQ(mBoard->HasFinalCollectionPuzzles(), c.taken) << c.freeMoves << " " << c.grade;
    }
    // The ship replaces the carrot, so nothing else on the board could make the answer true.
    mBoard->put(1, 1, BoardContent::kShip);
    EXPECT_TRUE(mBoard->HasFinalCollectionPuzzles());

    mBoard->HighlightFinalCollectionPuzzles();
    // Pieces that would be collected stay free, and the rest of the board is dimmed.
    EXPECT_EQ(mBoard->GetPuzzle(1, 1)->GetSelectionState(), Puzzle::kStateFree);
    EXPECT_EQ(mBoard->GetPuzzle(0, 0)->GetSelectionState(), Puzzle::kStateDimmed);
    EXPECT_EQ(mBoard->GetPuzzle(5, 5)->GetSelectionState(), Puzzle::kStateDimmed);
}

TEST_F(BoardQueriesTest, SpawnLimitsCountObstaclesApartFromTheGrid)
{
    fill([](int column, int) { return column == 0 ? BoardContent::kImmovable : BoardContent::kWheat; });
    // The list holds one immovable, a pirate and a piece of kind 253. Putting the last two takes
    // two wheat away: 36 - 6 - 2 = 28.
    mBoard->mvTurnObstacles = {mBoard->GetPuzzle(0, 0), mBoard->put(1, 0, BoardContent::kPirate),
                               mBoard->put(1, 1, 253)};
    EXPECT_EQ(mBoard->CountPuzzlesOfId(0), 0);
    // Six immovables stand on the grid; only the one in the obstacle list counts.
    EXPECT_EQ(mBoard->CountPuzzlesOfId(BoardContent::kImmovable), 1);
    EXPECT_EQ(mBoard->CountPuzzlesOfId(BoardContent::kWheat), 28);
    EXPECT_EQ(mBoard->CountPuzzlesOfId(9999), 0);
    // The pirate and the 253 count. The immovable is in the same list but outside the range of
    // kinds.
    EXPECT_EQ(mBoard->CountObstaclesOf251To253(), 2);

    // A kind is on cooldown only while its number is above 0. An entry with 0 answers the same as
    // a kind that is not in the map.
    mBoard->mmPuzzleCooldownMap = {{BoardContent::kWheat, 0}, {BoardContent::kCarrot, 2}};
    EXPECT_FALSE(mBoard->IsPuzzleOnCooldown(BoardContent::kWheat));
    EXPECT_TRUE(mBoard->IsPuzzleOnCooldown(BoardContent::kCarrot));
    EXPECT_FALSE(mBoard->IsPuzzleOnCooldown(BoardContent::kIron));
    mBoard->mbMapPresent = true;
    EXPECT_TRUE(mBoard->IsMapPresent());
    EXPECT_EQ(mBoard->GetChestType(), -1);
}

TEST_F(BoardQueriesTest, ResumeFromPauseNeedsAPendingState)
{
    mBoard->ChangeState(1);
    // The list is emptied after the change, so that it shows only what resuming adds.
    mBoard->states.clear();
    mBoard->ResumeFromPause();
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "No previous paused state to resume to!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Board hola");
    EXPECT_TRUE(mBoard->states.empty());
    EXPECT_EQ(mBoard->meState, 1);

    // Builds a paused board by hand: resuming needs the pending mark and the state to go to, here
    // 9.
    mBoard->mbPaused = mBoard->mbStateChangePending = true;
    mBoard->mePendingState = 9;
    mBoard->held = {11};
    mBoard->ResumeFromPause();
    // No morphers nor diggers: states 9 and 10 pass on at once.
    EXPECT_EQ(mBoard->states, (std::vector<BoardState>{9, 10, 11}));
    EXPECT_FALSE(mBoard->mbPaused);
    EXPECT_FALSE(mBoard->mbStateChangePending);
    // The pending state goes back to -1 once used, so a second resume cannot enter it again.
    EXPECT_EQ(mBoard->mePendingState, -1);
}

TEST_F(BoardQueriesTest, SpecialPieceTipFollowsTheTutorialsPlayed)
{
    for (int id = 210; id <= 215; ++id)
    {
        auto dialog = std::make_unique<DialogDefinition>();
        dialog->miId = id;
        Config::GetInstance()->mmDialogDefinitions[id] = std::move(dialog);
    }
    // Dialog 214 is taken out on purpose, for the last part of the test, where the scripted number
    // 4 leads to it.
    Config::GetInstance()->mmDialogDefinitions.erase(214);
    struct Case
    {
        // How many pieces of each special kind appeared in this move. An entry with 0 counts as
        // not spawned.
        std::map<int, int> spawned;
        std::string played;
        int village;
        bool bossDefeated;
        int expected; // -1: none
    };
    // Each kind needs its own tutorial: 251 goes with 52, 252 with 53 and 253 with 54. One
    // matching pair is enough when two kinds spawned. In village 5, tutorial 47 must have been
    // played as well. With the boss defeated, a 253 gives 215 and not one of the numbered tips.
    const Case cases[] = {
        {{{251, 1}}, "[52,1]", 3, false, 212},
        {{{251, 1}}, "", 3, false, -1},
        {{{252, 1}}, "[53,1]", 3, false, 212},
        {{{252, 1}, {253, 1}}, "[54,1]", 3, false, 212},
        {{{252, 1}}, "[54,1]", 3, false, -1},
        {{{253, 2}}, "[54,1]", 3, true, 215},
        {{{253, 1}}, "[53,1]", 3, false, -1},
        {{{252, 1}}, "[53,1]", 5, false, -1},
        {{{252, 1}}, "[53,1],[47,1]", 5, false, 212},
        {{{251, 0}, {252, 0}}, "[52,1],[53,1],[54,1]", 3, false, -1},
        {{}, "[52,1]", 3, false, -1},
    };
    Profile* profile = Profile::GetInstance();
    for (const Case& c : cases)
    {
        playedTutorials(c.played);
        profile->CurrentVillage = c.village;
        profile->DefeatedPirateBoss = c.bossDefeated;
        mBoard->mmSpawnedThisMove = c.spawned;
        DialogRecorder recorder;
        // The tip is chosen by a random number, so it is fixed here: 7 leads to dialog 212, the
        // one expected in the table.
        support::ScriptedRand rand({7});
        mBoard->ShowSpecialPuzzleTip();
        EXPECT_EQ(recorder.dialogs, c.expected == -1 ? std::vector<int>{} : std::vector<int>{c.expected}) << c.played;
        if (!recorder.owners.empty())
        {
            EXPECT_EQ(recorder.owners[0], -1);
        }
    }

    // A dialog the configuration does not know sends nothing.
    playedTutorials("[52,1]");
    profile->DefeatedPirateBoss = false;
    mBoard->mmSpawnedThisMove = {{251, 1}};
    DialogRecorder recorder;
    support::ScriptedRand rand({4});
    mBoard->ShowSpecialPuzzleTip();
    EXPECT_TRUE(recorder.dialogs.empty());
}

// Without the app's binding the board hears of no tutorial played, as without a manager.
TEST_F(BoardQueriesTest, SpecialPieceTipWithoutTheTutorialBindingTakesNothingAsPlayed)
{
    auto dialog = std::make_unique<DialogDefinition>();
    dialog->miId = 212;
    Config::GetInstance()->mmDialogDefinitions[212] = std::move(dialog);
    playedTutorials("[52,1]");
    Profile::GetInstance()->CurrentVillage = 3;
    Profile::GetInstance()->DefeatedPirateBoss = false;
    for (bool bound : {true, false})
    {
        SCOPED_TRACE(bound ? "bound" : "unbound");
        // Empty hooks cut the board off from the manager, although the same tutorial is still
        // recorded as played there.
        if (!bound)
            Board::SetHooks({});
        mBoard->mmSpawnedThisMove = {{251, 1}};
        DialogRecorder recorder;
        support::ScriptedRand rand({7});
        mBoard->ShowSpecialPuzzleTip();
        EXPECT_EQ(recorder.dialogs, bound ? std::vector<int>{212} : std::vector<int>{});
    }
    // The hooks belong to the Board class and not to one board, so they are connected again for
    // whatever runs next.
    BoardWiring::Connect();
}

TEST_F(BoardQueriesTest, MoveEventsCarryTheirOwnCopyOfTheMap)
{
    std::map<int, int> moves{{BoardContent::kCarrot, 2}};
    std::unique_ptr<MRWEvent> done(Board::MakePuzzlesFreeMoveDoneEvent(moves, 2, 0));
    std::unique_ptr<MRWEvent> restored(Board::MakePuzzlesMovesRestoredEvent(moves, 3, 7, 4));
    // Changed only after both events were made. If an event pointed at this map, it would now show
    // 9 where the checks expect 2.
    moves[BoardContent::kCarrot] = 9;

    EXPECT_EQ(done->GetType(), kMRWEventPuzzlesFreeMoveDone);
    EXPECT_EQ(done->GetName(), "Puzzles Free Move Done");
    const auto* doneData = dynamic_cast<const PuzzleFreeMoveDoneData*>(done->GetData());
    ASSERT_NE(doneData, nullptr);
    EXPECT_EQ(doneData->mmFreeMoves, (std::map<int, int>{{BoardContent::kCarrot, 2}}));
    // The remaining arguments differ where they can, so a swapped pair would show: 2 and 0 here,
    // and 3, 7 and 4 for the restored moves.
    EXPECT_EQ(doneData->miBoardMode, 2);
    EXPECT_EQ(doneData->miValue, 0);

    EXPECT_EQ(restored->GetType(), kMRWEventPuzzlesMovesRestored);
    EXPECT_EQ(restored->GetName(), "Puzzles Moves Restored");
    const auto* restoredData = dynamic_cast<const PuzzleMovesRestoredData*>(restored->GetData());
    ASSERT_NE(restoredData, nullptr);
    EXPECT_EQ(restoredData->mmFreeMoves, (std::map<int, int>{{BoardContent::kCarrot, 2}}));
    EXPECT_EQ(restoredData->miBoardMode, 3);
    EXPECT_EQ(restoredData->miMoves, 7);
    EXPECT_EQ(restoredData->miIslandMoves, 4);
}

} // namespace
