/*
 * Drives UpdateObstacles_Changers and the target and neighbour searches behind it on a 6 by 6 grid
 * whose contents are known to the cell. A test fills the board with one kind, overwrites a few
 * cells, enters the acting pieces in mvTurnObstacles and scripts rand() where a draw matters. It
 * then runs one step and reads the grid, the claimed flags, the recorded activation ids and the
 * requested board state. Categories, masks and tiers are edited on the shared definitions, so an
 * edit also reaches pieces that are already placed. The whirl tests leave out the farm board and
 * rebuild the grid of a sea board around a ship.
 */
#include "BoardStage.h"

#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/SeaBoard.h"
#include "BoardScene/BoardScene.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "platform/MessageBox.h"
#include "support/RunningScene.h"
#include "support/ScriptedRand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using support::ScriptedRand;
using testsupport::BoardContent;

constexpr int kWheat = BoardContent::kWheat;
constexpr int kCarrot = BoardContent::kCarrot;

// Collects the kind ids carried by the obstacle activation event for as long as the object lives.
// Tests create it just before the step, and in loops once per round, so that ids from earlier
// steps do not mix in.
class ActivationRecorder : public MRWEventListener
{
public:
    // A virtual call in a constructor runs the version of the class being built, which here is the
    // RegisterEvents below.
    ActivationRecorder() { RegisterEvents(); }
    ~ActivationRecorder() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override { registerForEvent(this, kMRWEventAchievementEventObstacleActivated); }
    bool HandleEvent(const MRWEvent& event) override
    {
        // The cast gives null for a payload of another type. The -1 pushed then makes the
        // comparison of ids fail instead of crashing the test.
        const auto* data = dynamic_cast<const MRWEventData<int>*>(event.GetData());
        ids.push_back(data != nullptr ? data->GetValue() : -1);
        return false;
    }
    std::vector<int> ids;
};

// Stage for the farm tests: a board of mode 1 covered in wheat, with helpers that place pieces and
// arm changers. Wheat gets category 3 and carrots category 4, and the expected targets below rest
// on these two numbers.
class BoardChangersTest : public BoardContentStage
{
protected:
    // The second numbers include the kinds that the tests place as acting pieces: 34, 35, 246,
    // 249, 250, 265, 80 and 247.
    std::vector<std::pair<int, int>> extraPieceCopies() const override
    {
        return {{251, 34}, {251, 35}, {251, 246}, {251, 249}, {251, 250}, {251, 265}, {251, 80}, {251, 247}, {2, 6}};
    }
    // The order matters: the ruleset is prepared before a board is created from it, and the scene
    // exists before the board is added to it. The categories are set ahead of the early return, so
    // the sea tests get them as well.
    void SetUp() override
    {
        BoardContentStage::SetUp();
        // The list of shown boxes lives outside the fixture, and tests compare it with an exact
        // count, so it has to start empty.
        engine::clearShownMessageBoxes();
        prepareRuleset();
        mScene = BareBoardScene::create();
        support::runScene(mScene);
        // Wheat stands for plants, carrots for the category of kind 34.
        def(kWheat)->miClass = 3;
        def(kCarrot)->miClass = 4;
        if (!wantsFarmBoard())
            return;
        mBoard = TestBoard::create(mScene, 1, ruleset());
        ASSERT_NE(mBoard, nullptr);
        mBoard->held = {13};
        mScene->addChild(mBoard);
        fill(kWheat);
    }
    // SetUp asks this through the virtual call, so a subclass decides before any board exists.
    // With false, mBoard stays null and fill, place, changer and firstState must not be used.
    virtual bool wantsFarmBoard() const { return true; }

    // Overwrites all 36 cells, so it comes before the special pieces of a test are placed. Piece
    // pointers that are needed later are fetched after it.
    void fill(int puzzleId)
    {
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                place(column, row, puzzleId);
    }
    // A piece on the grid and in the board's own child list.
    Puzzle* place(int column, int row, int puzzleId) { return placeInCell(*mBoard, column, row, puzzleId); }
    // A changer that fires at this step.
    Puzzle* changer(int column, int row, int puzzleId)
    {
        // Three things make the piece act: the active flag, a counter of 1 and its entry in
        // mvTurnObstacles. Tests that arm a second round empty that list first, or a changer from
        // the round before would still be in it.
        Puzzle* piece = place(column, row, puzzleId);
        piece->SetObstacleActive(true);
        piece->SetObstacleCounter(1);
        mBoard->mvTurnObstacles.push_back(piece);
        return piece;
    }
    // The step's own request; the steps after it may follow at once.
    BoardState firstState() const { return mBoard->states.empty() ? -1 : mBoard->states.front(); }

    BareBoardScene* mScene = nullptr;
    TestBoard* mBoard = nullptr;
};

// The second argument is the mask to prefer and the third the mask to avoid. The search returns
// one tier of candidates only: the preferred ones, failing those the pieces with neither flag, and
// failing those the avoided ones.
TEST_F(BoardChangersTest, CandidatesPreferTheFlagThenNeitherThenTheAvoided)
{
    def(kWheat)->miPropertyMask = 0;
    def(BoardContent::kWheat2)->miClass = 3;
    def(BoardContent::kWheat2)->miPropertyMask = 1; // avoided
    def(BoardContent::kIron)->miClass = 3;
    def(BoardContent::kIron)->miPropertyMask = 4; // preferred
    fill(BoardContent::kWheat2);
    place(4, 1, kWheat);
    place(2, 3, kWheat);
    // (4, 1) was placed first but comes second, as the order follows the columns and not the time
    // of placing.
    EXPECT_EQ(mBoard->GetTargetCandidatesOfCategory(3, 4, 1),
              (std::vector<Puzzle*>{mBoard->GetPuzzle(2, 3), mBoard->GetPuzzle(4, 1)}));
    // A single preferred piece is enough to push both unflagged ones out of the result.
    Puzzle* iron = place(5, 5, BoardContent::kIron);
    EXPECT_EQ(mBoard->GetTargetCandidatesOfCategory(3, 4, 1), (std::vector<Puzzle*>{iron}));
    iron->mbClaimed = true;
    mBoard->GetPuzzle(2, 3)->mbExcludedFromTargets = true;
    mBoard->GetPuzzle(4, 1)->mbClaimed = true;
    // Iron and the two wheats are out, each by its claimed or excluded flag, so the search falls
    // back to the avoided tier: 36 - 3 = 33.
    EXPECT_EQ(mBoard->GetTargetCandidatesOfCategory(3, 4, 1).size(), 33u);
    // Both flags 0: everything is "neither", column by column.
    EXPECT_EQ(mBoard->GetTargetCandidatesOfCategory(3, 0, 0).front(), mBoard->GetPuzzle(0, 0));
    // Column 0 supplies the first six entries, rows 0 to 5, so index 6 is the lowest cell of
    // column 1.
    EXPECT_EQ(mBoard->GetTargetCandidatesOfCategory(3, 0, 0)[6], mBoard->GetPuzzle(1, 0));

    // Only unlocked kinds when the ruleset asks for it.
    mBoard->mpGameRuleset->mbChangerTargetsUnlockedOnly = true;
    // None of the kinds of category 3 on the board is unlocked at this point.
    EXPECT_TRUE(mBoard->GetTargetCandidatesOfCategory(3, 0, 0).empty());
    Profile::GetInstance()->UnlockPuzzle(kWheat, false);
    // The wheat at (4, 1) is still claimed and the one at (2, 3) still excluded, so a fresh piece
    // is needed for the unlocked kind to show up.
    place(0, 0, kWheat);
    EXPECT_EQ(mBoard->GetTargetCandidatesOfCategory(3, 0, 0), (std::vector<Puzzle*>{mBoard->GetPuzzle(0, 0)}));
    mBoard->mpGameRuleset->mbChangerTargetsUnlockedOnly = false;
}

// The village's row keeps changers off the pieces the player has not unlocked.
class ChangerSwitchTest : public BoardChangersTest
{
protected:
    // Sets the switch through the village table instead of on the ruleset, so the way from the
    // table to the search is tested too.
    std::map<std::string, std::string> extraFiles() const override
    {
        return {{"Config/village.csv", BoardContent::VillageTableWithSwitches(false, 0, 0, true)}};
    }
};

TEST_F(ChangerSwitchTest, TheVillageRowKeepsChangersOffLockedPieces)
{
    EXPECT_TRUE(mBoard->GetTargetCandidatesOfCategory(3, 0, 0).empty());
    Profile::GetInstance()->UnlockPuzzle(kWheat, false);
    // The same 36 pieces go from no candidate to all of them without a new fill: the unlock is
    // looked up when the search runs, not when a piece is placed.
    EXPECT_EQ(mBoard->GetTargetCandidatesOfCategory(3, 0, 0).size(), 36u);
}

// Three searches with different rules. The category search goes by rows and skips claimed pieces,
// the neighbour set goes by columns and filters only on request, and the distant pick looks beyond
// the eight neighbours.
TEST_F(BoardChangersTest, NeighbourSearchesKeepTheirOrderAndFilters)
{
    def(BoardContent::kIron)->miClass = 11;
    Puzzle* centre = place(2, 2, 249);
    for (const auto& cell : std::vector<std::pair<int, int>>{{3, 3}, {1, 1}, {3, 1}, {2, 3}})
        place(cell.first, cell.second, BoardContent::kIron);
    // Without the claim this piece would stand between (3, 1) and (3, 3) in the result below.
    mBoard->GetPuzzle(2, 3)->mbClaimed = true;
    // Row by row from the lowest, within a row column by column.
    EXPECT_EQ(mBoard->GetNeighboursOfCategory(centre, 11),
              (std::vector<Puzzle*>{mBoard->GetPuzzle(1, 1), mBoard->GetPuzzle(3, 1), mBoard->GetPuzzle(3, 3)}));
    // Clamped at the corner.
    EXPECT_EQ(mBoard->GetNeighboursOfCategory(mBoard->GetPuzzle(0, 0), 11), (std::vector<Puzzle*>{mBoard->GetPuzzle(1, 1)}));

    place(1, 2, 263);
    // Column by column, within a column row by row, whatever the pieces' addresses: the piece just
    // put at (1, 2) is the newest.
    std::vector<std::pair<int, int>> cells;
    for (const Puzzle* neighbour : mBoard->GetNeighbourSet(centre, false, false))
        cells.emplace_back(neighbour->miColumn, neighbour->miRow);
    // The claimed piece at (2, 3) is listed here, since both filters are off.
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(mBoard->GetNeighbourSet(centre, false, false).size(), 8u);
    // Two of the eight neighbours are special, the claimed one at (2, 3) and the 263 at (1, 2).
    // Each flag that is switched on takes one more away: 8, 7, 6.
    EXPECT_EQ(mBoard->GetNeighbourSet(centre, true, false).size(), 7u);
    EXPECT_EQ(mBoard->GetNeighbourSet(centre, true, true).size(), 6u);
    EXPECT_EQ(mBoard->GetNeighbourSet(mBoard->GetPuzzle(0, 0), false, false).size(), 3u);

    // Distant: Chebyshev distance above 1, no turn obstacles, nothing claimed.
    fill(263);
    // From (0, 0) the wheat at (1, 1) is at distance max(1, 1) = 1 and is ruled out, while the one
    // at (2, 1) is at max(2, 1) = 2 and qualifies. With one candidate left the result does not
    // depend on the draw.
    Puzzle* from = place(0, 0, 80);
    place(1, 1, kWheat);
    Puzzle* far = place(2, 1, kWheat);
    EXPECT_EQ(mBoard->PickRandomDistantPuzzle(from), far);
    EXPECT_TRUE(far->mbClaimed);
    // The first pick claimed the only candidate, so a second call finds nothing and returns null.
    EXPECT_EQ(mBoard->PickRandomDistantPuzzle(from), nullptr);
}

// One round of the jumper test. The kind left behind differs: 34 and 35 drop the piece they took,
// while 246 leaves another 246.
struct JumperCase
{
    int kind;
    int targetKind;      // on the grid at (4, 4); everything else is of category 0
    int leftBehind;      // 0: none expected
    int sound;
    bool targetThere;
};

// A jumper changes places in the grid at once, but the board's next state waits for the animation.
// Without a target the jumper stays, restarts its counter and the state is requested within the
// same call.
TEST_F(BoardChangersTest, JumpersTakeATargetAndLeaveTheirPieceBehind)
{
    const JumperCase cases[] = {
        {34, kCarrot, kCarrot, 62, true},
        {35, kWheat, kWheat, 61, true},
        {246, kWheat, 246, 95, true},
        {34, kCarrot, 0, 0, false},
        {246, kWheat, 0, 0, false},
    };
    for (const JumperCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        fill(BoardContent::kIron); // category 0
        mBoard->mvTurnObstacles.clear();
        mBoard->states.clear();
        Puzzle* target = c.targetThere ? place(4, 4, c.targetKind) : nullptr;
        Puzzle* jumper = changer(1, 1, c.kind);
        ActivationRecorder activations;
        ScriptedRand rand({0});
        mBoard->UpdateObstacles_Changers();
        EXPECT_TRUE(jumper->mbAlreadyTicked);
        EXPECT_TRUE(jumper->mbAlreadyFired);
        if (!c.targetThere)
        {
            // Nothing is animated in this case, so 13 is requested immediately. The counter, 1
            // before the step, is back at 3, and no activation is sent.
            EXPECT_EQ(firstState(), 13);
            EXPECT_EQ(mBoard->GetPuzzle(1, 1), jumper);
            EXPECT_EQ(jumper->miObstacleCounter, 3);
            EXPECT_TRUE(activations.ids.empty());
            continue;
        }
        // The target has lost its cell to the jumper but remains a child of the board until the
        // jump ends. The claim keeps other searches from choosing it meanwhile.
        EXPECT_TRUE(target->mbClaimed);
        EXPECT_EQ(mBoard->GetPuzzle(4, 4), jumper);
        EXPECT_EQ(jumper->miColumn, 4);
        EXPECT_EQ(mBoard->GetPuzzle(1, 1)->GetPuzzleId(), c.leftBehind);
        // The piece left behind is listed like any placed piece: a goat's young acts and counts.
        const bool obstacleLeft = def(c.leftBehind)->IsTurnObstacle();
        EXPECT_EQ(std::count(mBoard->mvTurnObstacles.begin(), mBoard->mvTurnObstacles.end(), mBoard->GetPuzzle(1, 1)),
                  obstacleLeft ? 1 : 0);
        EXPECT_EQ(mBoard->CountPuzzlesOfId(c.kind), obstacleLeft ? 2 : 1);
        EXPECT_EQ(jumper->getLocalZOrder(), 65);
        EXPECT_EQ(activations.ids, (std::vector<int>{c.kind}));
        EXPECT_TRUE(mBoard->states.empty());
        // After 0.55 seconds the jumper has landed and the target is off the board, yet no state
        // is requested. That follows within the next 0.1 seconds, so the request comes last.
        runFor(0.55f);
        EXPECT_EQ(target->getParent(), nullptr);
        EXPECT_EQ(jumper->getPosition(), mBoard->GetCellPosition(4, 4));
        EXPECT_TRUE(mBoard->states.empty());
        runFor(0.1f);
        EXPECT_EQ(firstState(), 13);
    }
}

// An eater moves onto a neighbour of its category and leaves a 23 in its old cell. With nothing to
// eat it becomes a 23 itself.
TEST_F(BoardChangersTest, EatersTakeTheBestNeighbourOrDieIntoTheirPiece)
{
    def(BoardContent::kIron)->miClass = 11;
    def(BoardContent::kSilver)->miClass = 11;
    // Equal tiers leave the choice between the two to the shuffle, which the scripted draw then
    // settles.
    def(BoardContent::kIron)->miTier = 2;
    def(BoardContent::kSilver)->miTier = 2;
    fill(kWheat);
    place(3, 2, BoardContent::kIron);
    place(1, 2, BoardContent::kSilver);
    Puzzle* eater = changer(2, 2, 249);
    // The shuffle of [silver (1, 2), iron (3, 2)] with rand() 0 swaps them: iron comes first.
    ScriptedRand rand({0});
    mBoard->UpdateObstacles_Changers();
    EXPECT_EQ(mBoard->GetPuzzle(3, 2), eater);
    EXPECT_EQ(mBoard->GetPuzzle(2, 2)->GetPuzzleId(), 23);
    // No time has run yet, so the move is still in progress although the grid already shows its
    // result.
    EXPECT_NE(eater->getActionByTag(Board::kTagObstacleMove), nullptr);

    // Nothing of category 11 or 9 around: dies into 23, replaced at the end of the step.
    fill(kWheat);
    mBoard->mvTurnObstacles.clear();
    Puzzle* lonely = changer(0, 0, 249);
    // The step takes this piece out of the grid, and its fields are read afterwards. The extra
    // reference keeps it alive until the release at the end.
    lonely->retain();
    // The farm's factory draws the sea piece only when its table holds it.
    mBoard->GetPuzzleFactory()->mmPuzzleDefinitions[BoardContent::kSeaLine23] = def(BoardContent::kSeaLine23);
    mBoard->UpdateObstacles_Changers();
    EXPECT_TRUE(lonely->mbDiesInto);
    EXPECT_EQ(lonely->miDiesIntoPuzzleId, 23);
    ASSERT_NE(mBoard->GetPuzzle(0, 0), nullptr);
    EXPECT_EQ(mBoard->GetPuzzle(0, 0)->GetPuzzleId(), 23);
    // The eater is struck off the list when it is replaced, and the 23 that takes its cell is not
    // entered.
    EXPECT_TRUE(mBoard->mvTurnObstacles.empty());
    lonely->release();
}

TEST_F(BoardChangersTest, AFlag16TargetPoisonsAndThePlantCheckWarns)
{
    // Set after the board was filled, yet it counts for the pieces already there. The other 35
    // cells are all wheat with this mask, so the jumper lands on a flagged piece whatever it draws
    // and no script is needed.
    def(kWheat)->miPropertyMask = 16;
    Puzzle* jumper = changer(0, 0, 246);
    mBoard->UpdateObstacles_Changers();
    EXPECT_TRUE(jumper->mbPoisoned);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    runFor(0.7f); // the jump's actions end before the board does
}

TEST_F(BoardChangersTest, ConverterTurnsOneWheatNeighbourAndClaimsItself)
{
    Puzzle* converter = changer(2, 2, 265);
    // Eight wheat neighbours; r = 0.5 picks index floor(0.5 * 7 + 0.5) = 4 in cell order: (2, 3).
    Puzzle* picked = mBoard->GetPuzzle(2, 3);
    ActivationRecorder activations;
    ScriptedRand rand({ScriptedRand::valueFor(0.5f)});
    mBoard->UpdateObstacles_Changers();
    // The pointer was taken before the step: the neighbour changes its kind in place and is not
    // swapped for a new piece.
    EXPECT_EQ(picked->GetPuzzleId(), 265);
    EXPECT_EQ(std::count(mBoard->mvTurnObstacles.begin(), mBoard->mvTurnObstacles.end(), picked), 1)
        << "the converted piece acts from now on";
    // Both pieces end up claimed, which removes them from the candidates of changers that act
    // later in the step.
    EXPECT_TRUE(picked->mbClaimed);
    EXPECT_TRUE(converter->mbClaimed);
    EXPECT_TRUE(activations.ids.empty());
    // No time has been run, so a conversion, unlike a jump, does not hold back the next state.
    EXPECT_EQ(firstState(), 13);

    // No wheat around: nothing converts and nothing is read past the empty list.
    fill(kCarrot);
    mBoard->mvTurnObstacles.clear();
    Puzzle* alone = changer(2, 2, 265);
    mBoard->UpdateObstacles_Changers();
    // The converter claims itself even when it found nothing to convert.
    EXPECT_TRUE(alone->mbClaimed);
    EXPECT_EQ(mBoard->CountPuzzlesById()[265], 1);
}

// Kind 80 acts on its fired flag, set by hand here, and jumps to a cell outside its neighbourhood.
// A 247 on a farm board only raises a message box and stays where it is.
TEST_F(BoardChangersTest, FiredKind80JumpsFarAndWhirlsNeedTheSea)
{
    Puzzle* jumper = place(0, 0, 80);
    jumper->mbAlreadyFired = true;
    // This assignment replaces the whole list, so it has to come before changer(), which appends
    // the whirl.
    mBoard->mvTurnObstacles = {jumper};
    Puzzle* whirl = changer(5, 5, 247);
    ActivationRecorder activations;
    ScriptedRand rand({0});
    mBoard->UpdateObstacles_Changers();
    EXPECT_NE(mBoard->GetPuzzle(0, 0), jumper);
    EXPECT_EQ(mBoard->GetPuzzle(0, 0)->GetPuzzleId(), kWheat);
    // Seen from (0, 0) the larger coordinate is the distance, so a value above 1 means the jumper
    // left its neighbourhood.
    EXPECT_GT(std::max(jumper->miColumn, jumper->miRow), 1);
    // The whirl sends no activation, as it could not act on this board.
    EXPECT_EQ(activations.ids, (std::vector<int>{80}));
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message,
              "It's hard to follow a ship, when there is no ship! Wrong board mate!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Hola, hola");
    EXPECT_EQ(mBoard->GetPuzzle(5, 5), whirl);
    runFor(0.7f);
}

// Runs one changer per round and checks which sound ids are playing right after the step. A kind
// without a sound must leave all of them silent.
TEST_F(BoardChangersTest, AMovedChangerPlaysTheSoundOfItsKind)
{
    // A real audio file is copied into the test's bundle because the sounds have to play for the
    // check to work. All four ids share it, as only the id is compared.
    std::ifstream click(KV2_SOURCE_DIR "/Resources/Sfx/ui_click.aac", std::ios::binary);
    mContent->bundle().write("Sfx/ui_click.aac", std::string(std::istreambuf_iterator<char>(click), {}));
    AudioManager::Create();
    AudioManager* audio = AudioManager::GetInstance();
    const std::set<int> sounds = {61, 62, 95, 116};
    for (int id : sounds)
        audio->AddSound(id, "ui_click", 90.0f);
    def(BoardContent::kIron)->miClass = 10; // what a 250 eats
    const struct
    {
        int kind;
        int target;
        int sound; // 0: none
    } cases[] = {{34, kCarrot, 62}, {35, kWheat, 61}, {246, kWheat, 95}, {250, BoardContent::kIron, 116}, {249, kWheat, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // A sound started in the round before could still be playing and would spoil the check of
        // its id.
        audio->StopAllSounds();
        fill(BoardContent::kSilver);
        mBoard->mvTurnObstacles.clear();
        place(2, 3, c.target);
        changer(2, 2, c.kind);
        ScriptedRand rand({0, 0});
        mBoard->UpdateObstacles_Changers();
        // All four ids are checked, not just the expected one, so a wrong or additional sound
        // fails too. The 249 finds only wheat, which it does not eat, hence the 0.
        for (int id : sounds)
            EXPECT_EQ(audio->IsSoundPlaying(id), id == c.sound) << id;
        mBoard->stopAllActions();
    }
    // The audio objects are shared by the whole process, so they are taken down here and not left
    // to the next test.
    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
}

// A piece on the grid may lack a definition. The searches read the category from the definition,
// so they have to pass such a piece over.
TEST_F(BoardChangersTest, APieceWithoutADefinitionIsSkippedBySearches)
{
    def(BoardContent::kIron)->miClass = 11;
    fill(BoardContent::kIron);
    Puzzle* centre = place(2, 2, 249);
    Puzzle* bare = mBoard->GetPuzzle(3, 3);
    PuzzleDefinition* kind = bare->mpDefinition;
    bare->mpDefinition = nullptr;
    const auto holds = [bare](const auto& pieces) { return std::find(pieces.begin(), pieces.end(), bare) != pieces.end(); };
    EXPECT_FALSE(holds(mBoard->GetTargetCandidatesOfCategory(11, 0, 0)));
    EXPECT_FALSE(holds(mBoard->GetNeighboursOfCategory(centre, 11)));
    EXPECT_FALSE(holds(mBoard->GetNeighbourSet(centre, true, true)));
    // Each pick claims its piece, and only 36 - 4 = 32 cells lie far enough from (0, 0). Forty
    // draws therefore use up the candidates, and the test does not hang on luck.
    for (int i = 0; i < 40; ++i)
        EXPECT_NE(mBoard->PickRandomDistantPuzzle(mBoard->GetPuzzle(0, 0)), bare);
    // Given back before the fixture takes the board apart.
    bare->mpDefinition = kind;
}

// Stage for whirls that chase the ship. The board comes from Board::Create and not from TestBoard,
// so requested states are not recorded and the tests look at the grid, the children and the log.
class WhirlTest : public BoardChangersTest
{
protected:
    void SetUp() override
    {
        BoardChangersTest::SetUp();
        // The cast is unchecked and relies on mode 3 creating a SeaBoard.
        mSea = static_cast<SeaBoard*>(Board::Create(mScene, 3, ruleset()));
        ASSERT_NE(mSea, nullptr);
        mScene->addChild(mSea);
    }
    bool wantsFarmBoard() const override { return false; }
    // Clears the board and builds it anew: ship first, then a 23 in each cell of the lower six
    // rows that the ship left empty. It does not touch mvTurnObstacles, so a test that calls it
    // again empties that list itself.
    void seaFill(int shipColumn, int shipRow)
    {
        for (auto& cells : mSea->mGrid)
            for (Puzzle*& cell : cells)
                if (cell != nullptr)
                {
                    cell->removeFromParent();
                    cell->release();
                    cell = nullptr;
                }
        // mpShip holds a reference of its own besides the one of the grid cell, so the ship is
        // released here a second time.
        if (mSea->mpShip != nullptr)
            mSea->mpShip->release();
        mSea->mpShip = nullptr;
        // The grid has 12 rows per column, of which only rows 0 to 5 are filled.
        mSea->mGrid.assign(6, std::vector<Puzzle*>(12, nullptr));
        mShip = mSea->CreateShip(shipColumn, shipRow);
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                if (mSea->GetPuzzle(column, row) == nullptr)
                    seaPlace(column, row, BoardContent::kSeaLine23);
    }
    Puzzle* seaPlace(int column, int row, int puzzleId)
    {
        // A reference to the grid slot, so the assignment below writes into the grid itself.
        Puzzle*& cell = mSea->mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
        if (cell != nullptr)
        {
            // The old piece leaves the child list first, while the grid's reference still keeps it
            // alive, and only then is that reference given up.
            cell->removeFromParent();
            cell->release();
        }
        cell = Puzzle::create(def(puzzleId));
        // This reference belongs to the grid, and addChild takes another for the child list.
        // Clearing a cell has to undo both.
        cell->retain();
        cell->miColumn = column;
        cell->miRow = row;
        cell->setPosition(mSea->GetCellPosition(column, row));
        mSea->addChild(cell, 1);
        return cell;
    }
    // The sea counterpart of changer(): active, due at this step and listed. A 247 placed with
    // seaPlace alone only stands in the way.
    Puzzle* whirl(int column, int row)
    {
        Puzzle* piece = seaPlace(column, row, 247);
        piece->SetObstacleActive(true);
        piece->SetObstacleCounter(1);
        mSea->mvTurnObstacles.push_back(piece);
        return piece;
    }

    SeaBoard* mSea = nullptr;
    Ship* mShip = nullptr;
};

// The ship at (3, 3) is one diagonal step from (2, 2), so the whirl reaches it, leaves the grid
// and puts a 28 in its old cell.
TEST_F(WhirlTest, AWhirlThatReachesTheShipVanishesAndLeavesSea28)
{
    seaFill(3, 3);
    Puzzle* w = whirl(2, 2);
    // After the animation the board drops the whirl, and the test still asks for its parent.
    w->retain();
    // Read before the step, because the step lifts the ship by one so that it is drawn above the
    // whirl and the 28.
    const int shipZ = mShip->getLocalZOrder();
    ActivationRecorder activations;
    mSea->UpdateObstacles_Changers();
    EXPECT_TRUE(hasLogged("Whirl old position: x - 2, y - 2. Whirl new position: x - 3, y - 3."));
    EXPECT_EQ(mSea->GetPuzzle(2, 2)->GetPuzzleId(), 28);
    EXPECT_EQ(mSea->GetPuzzle(2, 2)->getLocalZOrder(), shipZ);
    EXPECT_EQ(mShip->getLocalZOrder(), shipZ + 1);
    EXPECT_EQ(w->getLocalZOrder(), shipZ);
    EXPECT_EQ(mSea->mpShipHitByWhirl, mShip);
    EXPECT_TRUE(mSea->mvTurnObstacles.empty());
    EXPECT_EQ(activations.ids, (std::vector<int>{247}));
    EXPECT_NE(w->getActionByTag(Board::kTagObstacleMove), nullptr);
    runFor(0.55f);
    EXPECT_EQ(w->getParent(), nullptr);
    w->release();
}

// The diagonal cell (1, 1) is taken, which leaves (1, 0) and (0, 1). With the ship at (2, 1) they
// are about 1.41 and 2 cells away, so the first wins whatever is drawn. With the ship at (2, 2)
// both are equally far.
TEST_F(WhirlTest, ABlockedWhirlStepsAlongTheAxisNearerTheShip)
{
    struct Case
    {
        int shipColumn, shipRow;
        float draw;
        int toColumn, toRow;
    };
    // Ship (2, 1): (1, 0) is nearer than (0, 1). Ship (2, 2): a tie, the draw decides.
    for (const Case& c : {Case{2, 1, 0.0f, 1, 0}, Case{2, 2, 0.0f, 1, 0}, Case{2, 2, 0.75f, 0, 1}})
    {
        SCOPED_TRACE(c.draw);
        mSea->mvTurnObstacles.clear();
        seaFill(c.shipColumn, c.shipRow);
        Puzzle* w = whirl(0, 0);
        seaPlace(1, 1, 247); // blocks the diagonal step, acts not itself
        // Fetched before the step, since this piece trades cells with the whirl and has to be
        // found again at (0, 0).
        Puzzle* aside = mSea->GetPuzzle(c.toColumn, c.toRow);
        ScriptedRand rand({ScriptedRand::valueFor(c.draw)});
        mSea->UpdateObstacles_Changers();
        EXPECT_EQ(mSea->GetPuzzle(c.toColumn, c.toRow), w);
        EXPECT_EQ(mSea->GetPuzzle(0, 0), aside);
        EXPECT_EQ(aside->miColumn, 0);
        EXPECT_TRUE(aside->mbClaimed);
    }
}

// Two columns short of the ship the whirl just trades cells with its neighbour. Both pieces stand
// in their new cells at once, and temporary copies show the swirl.
TEST_F(WhirlTest, SwappingLeavesTwoSwirlingCopiesAboveTheCells)
{
    seaFill(5, 0);
    Puzzle* w = whirl(3, 0);
    Puzzle* target = mSea->GetPuzzle(4, 0);
    const std::size_t children = mSea->getChildrenCount();
    mSea->UpdateObstacles_Changers();
    EXPECT_EQ(mSea->GetPuzzle(4, 0), w);
    EXPECT_EQ(mSea->GetPuzzle(3, 0), target);
    EXPECT_EQ(w->getPosition(), mSea->GetCellPosition(4, 0));
    ASSERT_EQ(mSea->getChildrenCount(), children + 2);
    int copies = 0;
    for (engine::Node* child : mSea->getChildren())
    {
        auto* piece = dynamic_cast<Puzzle*>(child);
        // What remains after this filter is a piece among the children that does not occupy the
        // grid cell it names, which is how a copy is told from the pieces in play.
        if (piece == nullptr || piece == w || piece == target || mSea->GetPuzzle(piece->miColumn, piece->miRow) == piece)
            continue;
        ++copies;
        EXPECT_TRUE(piece->mbClaimed);
        EXPECT_NE(piece->getActionByTag(Board::kTagObstacleMove), nullptr);
        // One above the 1 that seaPlace gives its pieces, so the copies cover the real ones.
        EXPECT_EQ(piece->getLocalZOrder(), 2);
    }
    EXPECT_EQ(copies, 2);
    // The copies remove themselves when their motion ends, and the whirl's container is then back
    // at full scale.
    runFor(1.1f);
    EXPECT_EQ(mSea->getChildrenCount(), children);
    EXPECT_FLOAT_EQ(w->GetContainer()->getScale(), 1.0f);
}

} // namespace
