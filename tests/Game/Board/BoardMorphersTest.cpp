/*
 * Checks the step in which a board's morpher pieces turn into other pieces. UpdateMorphers goes
 * through the pieces in mvMorphers and looks their kinds up in mmMorphers; a piece changes when it
 * was triggered or its counter runs out, and the board then goes on to state 10. The fixture
 * supplies a running scene and a board full of wheat, while the tests fill both containers
 * themselves before the call. Two more tests cover the sound tied to the list and the rebuilding
 * of the definitions from a save.
 */
#include "BoardStage.h"

#include "Board/BoardSave.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"

#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::BoardContent;

// Counts one kind of event for as long as it lives. Unregistering in the destructor matters
// because tests create it on the stack, and the event system must not call it after that.
class RefreshRecorder : public MRWEventListener
{
public:
    RefreshRecorder() { RegisterEvents(); }
    ~RefreshRecorder() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override { registerForEvent(this, kMRWEventRefreshToolsUsability); }
    bool HandleEvent(const MRWEvent&) override
    {
        ++count;
        return false;
    }
    int count = 0;
};

class BoardMorphersTest : public BoardContentStage
{
protected:
    void SetUp() override
    {
        BoardContentStage::SetUp();
        // Has to come before Init, which is handed the ruleset.
        prepareRuleset();
        mScene = BareBoardScene::create();
        support::runScene(mScene);
        mBoard = new TestBoard();
        ASSERT_TRUE(mBoard->Init(mScene, 1, ruleset()));
        mBoard->autorelease();
        mScene->addChild(mBoard);
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                place(column, row, BoardContent::kWheat);
    }
    Puzzle* place(int column, int row, int puzzleId) { return placeInCell(*mBoard, column, row, puzzleId); }
    // Replaces the wheat in row 0 of the column, so a test can have one morpher per column. The
    // piece is not entered in mvMorphers; the test does that.
    Puzzle* morpher(int column, int counter)
    {
        Puzzle* piece = place(column, 0, BoardContent::kMorpher);
        piece->SetObstacleActive(true);
        piece->SetObstacleCounter(counter);
        return piece;
    }

    BareBoardScene* mScene = nullptr;
    TestBoard* mBoard = nullptr;
};

TEST_F(BoardMorphersTest, NoMorphersGoOnAtOnce)
{
    // No time is run here, so state 10 must be entered within this very call.
    mBoard->ChangeState(9);
    ASSERT_GE(mBoard->states.size(), 2u);
    EXPECT_EQ(mBoard->states[1], 10);
}

TEST_F(BoardMorphersTest, CollectedAndTimedOutMorphersChangeTheRestStay)
{
    // The fields are the definition's id, the piece for a timeout and the piece for a collected
    // morpher. So the triggered one becomes carrot though its counter stands at 5, the one at 1
    // counts down to 0 and becomes iron, and the one at 3 stays with 2.
    mBoard->mmMorphers[BoardContent::kMorpher] = {7, BoardContent::kIron, BoardContent::kCarrot};
    Puzzle* collected = morpher(0, 5);
    collected->mbMorpherTriggered = true;
    collected->SetSelectionState(3);
    Puzzle* timedOut = morpher(1, 1);
    Puzzle* waiting = morpher(2, 3);
    // A morpher kind the board holds no definition for is left alone, flag and all.
    Puzzle* unknown = place(3, 0, BoardContent::kCarrot);
    unknown->mbMorpherTriggered = true;
    mBoard->mvMorphers = {collected, timedOut, unknown, waiting};
    RefreshRecorder refreshes;

    mBoard->UpdateMorphers();
    // Changing pieces leave the list at once, and the rest keep their order. Their ids change only
    // later, while the morph runs.
    EXPECT_EQ(mBoard->mvMorphers, (std::vector<Puzzle*>{unknown, waiting}));
    EXPECT_FALSE(collected->mbMorpherTriggered);
    EXPECT_EQ(collected->GetSelectionState(), 0);
    EXPECT_TRUE(unknown->mbMorpherTriggered);
    EXPECT_EQ(waiting->miObstacleCounter, 2);
    EXPECT_TRUE(mBoard->states.empty());

    // Both morphs run together: the wait is the slower one plus 0.1 s, not their sum.
    runFor(0.2f);
    EXPECT_EQ(collected->GetPuzzleId(), BoardContent::kCarrot);
    EXPECT_EQ(timedOut->GetPuzzleId(), BoardContent::kIron);
    EXPECT_EQ(waiting->GetPuzzleId(), BoardContent::kMorpher);
    EXPECT_EQ(unknown->GetPuzzleId(), BoardContent::kCarrot);
    EXPECT_TRUE(mBoard->states.empty());
    EXPECT_EQ(refreshes.count, 0);
    // At 0.2 s the pieces have changed but the board still waits; by 0.3 s it has moved on and
    // sent a single refresh.
    runFor(0.1f);
    ASSERT_FALSE(mBoard->states.empty());
    EXPECT_EQ(mBoard->states.front(), 10);
    EXPECT_EQ(refreshes.count, 1);
}

TEST_F(BoardMorphersTest, NothingChangedGoesOnAtOnce)
{
    mBoard->mmMorphers[BoardContent::kMorpher] = {7, BoardContent::kIron, BoardContent::kCarrot};
    // A counter of 2 drops to 1, which is not yet a timeout, so there is no morph to wait for.
    Puzzle* waiting = morpher(0, 2);
    mBoard->mvMorphers = {waiting};
    mBoard->UpdateMorphers();
    EXPECT_EQ(mBoard->mvMorphers, (std::vector<Puzzle*>{waiting}));
    ASSERT_FALSE(mBoard->states.empty());
    EXPECT_EQ(mBoard->states.front(), 10);
}

TEST_F(BoardMorphersTest, TheLoopingSoundStopsWithTheLastMorpher)
{
    AudioManager* audio = startTone({108}, true);
    ASSERT_NE(audio, nullptr);

    Puzzle* first = morpher(0, 3);
    Puzzle* second = morpher(1, 3);
    mBoard->mvMorphers = {first, second};
    mBoard->RemoveFromMorphers(first);
    // Removing a piece that is no longer listed changes nothing: the second morpher stays and the
    // sound plays on.
    mBoard->RemoveFromMorphers(first);
    EXPECT_EQ(mBoard->mvMorphers, (std::vector<Puzzle*>{second}));
    EXPECT_TRUE(audio->IsSoundPlaying(108));
    mBoard->RemoveFromMorphers(second);
    EXPECT_TRUE(mBoard->mvMorphers.empty());
    EXPECT_FALSE(audio->IsSoundPlaying(108));

    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
}

TEST_F(BoardMorphersTest, ARestoredBoardLooksItsMorpherDefinitionsUp)
{
    BoardSave gathered(false, false);
    // One entry for each cell of the 6 x 6 board.
    gathered.mvPuzzles.resize(36);
    for (PuzzleSave& cell : gathered.mvPuzzles)
        cell.puzzleId = BoardContent::kWheat;
    gathered.mvPuzzles[0].puzzleId = BoardContent::kMorpher;
    // The save holds just definition ids by piece id. Restoring turns them into full records
    // through mGetMorpherDefinition: 7 is found, 8 is refused, so one record remains.
    gathered.mmMorphers = {{BoardContent::kMorpher, 7}, {BoardContent::kCarrot, 8}};
    BoardSave snapshot(false, false);
    snapshot.SetState(gathered, false);
    *mBoard->mpCurrentMoveSave = snapshot;

    // Unknown definitions are dropped, so their morphers are left as they are.
    mBoard->mGetMorpherDefinition = [](int id, MorpherDefinition& out) {
        if (id != 7)
            return false;
        out = {7, BoardContent::kIron, BoardContent::kCarrot};
        return true;
    };
    mBoard->RestoreFromStateSave(&snapshot);
    ASSERT_EQ(mBoard->mmMorphers.size(), 1u);
    const MorpherDefinition& record = mBoard->mmMorphers.at(BoardContent::kMorpher);
    EXPECT_EQ(record.miId, 7);
    EXPECT_EQ(record.miTimeOutPuzzleId, BoardContent::kIron);
    EXPECT_EQ(record.miCollectedPuzzleId, BoardContent::kCarrot);

    // Without a lookup no id can be resolved. The empty map also shows that a restore replaces the
    // records of the one before instead of adding to them.
    mBoard->mGetMorpherDefinition = nullptr;
    mBoard->RestoreFromStateSave(&snapshot);
    EXPECT_TRUE(mBoard->mmMorphers.empty());
}

} // namespace
