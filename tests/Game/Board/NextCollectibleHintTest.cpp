/*
 * Exercises a board's decision to hint at what the current chain will yield, from the id a chain
 * stands for to the bubble opening in the scene. The fixture lays a 6 by 6 field of wheat, a
 * helper turns cells into the board's chain, and tests set flags, thresholds and board mode before
 * asking the board. A board subclass answers the sea test and the chain search with preset values,
 * which keeps the hint rules apart from the search. The last two tests bypass that subclass and
 * run the real search on hand-laid fields.
 */
#include "BoardStage.h"

#include "BoardScene/BoardScene.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "Config/PuzzleDefinition.h"
#include "Rules/GameRuleset.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Content = testsupport::BoardContent;
using Cell = std::pair<int, int>;
constexpr int kGas = 36;

class HintScene : public BoardScene
{
public:
    // The scene goes to the autorelease pool before it is returned, so callers must not delete it.
    static HintScene* create()
    {
        auto* scene = new HintScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
    void HoldBoard(Board* board) { mpBoard = board; }
};

// Answers the island-move test and the chain search from the test, and records the search.
class HintBoard : public TestBoard
{
public:
    static HintBoard* create(BoardScene* scene, GameRuleset* ruleset)
    {
        auto* board = new HintBoard();
        if (!board->Init(scene, 1, ruleset))
        {
            // The board has not been handed to the autorelease pool yet, so a failed Init has to
            // be paired with a direct delete.
            delete board;
            return nullptr;
        }
        board->autorelease();
        return board;
    }
    bool PassesSeaTest(Puzzle*) const override { return islandMove; }
    // Hides the real search from virtual calls, so a test that wants the real one has to name
    // Board:: in the call. The arguments are stored before answering, which lets a test check both
    // how often the board searched and with what.
    bool CanBuildChainFrom(Puzzle* piece, Board* seaBoard) override
    {
        searches.emplace_back(piece, seaBoard);
        return canBuild;
    }
    // With both answers true, a locked chain of two wheat at threshold 3 gives no hint, so a test
    // that needs the short-chain hint has to change canBuild or the threshold.
    bool islandMove = true;
    bool canBuild = true;
    std::vector<std::pair<Puzzle*, Board*>> searches;
};

} // namespace

class NextCollectibleHintTest : public BoardContentStage
{
protected:
    std::vector<std::pair<int, int>> extraPieceCopies() const override { return {{2, kGas}}; }
    void SetUp() override
    {
        BoardContentStage::SetUp();
        // The ruleset has to be ready before the board is created, because HintBoard::create
        // passes it straight to Init.
        prepareRuleset();
        mScene = HintScene::create();
        mBoard = HintBoard::create(mScene, ruleset());
        ASSERT_NE(mBoard, nullptr);
        mScene->HoldBoard(mBoard);
        // Gives chain() a piece to find at any cell from (0, 0) to (5, 5), since it reads the id
        // of whatever stands there.
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                mBoard->put(column, row, Content::kWheat);
        for (int id : {Content::kWheat, Content::kMorpher, kGas})
            setThreshold(id, 3);
        // Leaves one next group, and no alternative, for wheat to point at, so a test can break
        // and restore each of the two links separately.
        def(Content::kWheat)->miNextGroupId = Content::kCarrotGroup;
        def(Content::kWheat)->miAlternativeNextGroupId = 0;
    }
    void TearDown() override
    {
        mBoard->stopAllActions();
        BoardContentStage::TearDown();
    }
    static void setThreshold(int puzzleId, int length)
    {
        // Both lengths get the same value and the modifier is zero, so the threshold is the number
        // passed in, whichever of the two lengths is in use.
        def(puzzleId)->miMinChainLength = length;
        def(puzzleId)->miMinChainLengthPreResearch = length;
        def(puzzleId)->miMinChainModifier = 0;
    }
    // The chain over the cells, each cell turned into the kind given (0 keeps wheat).
    void chain(const std::vector<Cell>& cells, const std::vector<int>& kinds = {})
    {
        mBoard->mvPuzzleChain.clear();
        for (std::size_t i = 0; i < cells.size(); ++i)
        {
            // Kinds may be shorter than cells; the remainder becomes wheat. Cells {0,0}, {0,1},
            // {0,2} with kinds {kGas} give one gas piece and two wheat.
            const int kind = i < kinds.size() && kinds[i] != 0 ? kinds[i] : Content::kWheat;
            Puzzle* piece = mBoard->GetPuzzle(cells[i].first, cells[i].second);
            // A piece of the right kind is kept, so chaining the same cells again yields the same
            // pointers. Any other piece is replaced, which also clears out kinds left by an
            // earlier case.
            if (piece->GetPuzzleId() != kind)
                piece = mBoard->put(cells[i].first, cells[i].second, kind);
            mBoard->mvPuzzleChain.push_back(piece);
        }
    }

    HintScene* mScene = nullptr;
    HintBoard* mBoard = nullptr;
};

TEST_F(NextCollectibleHintTest, TheChainStandsForItsMapOrChestOrTheKindAllItsPiecesShare)
{
    // A leading map or chest decides the id even when other kinds follow, while a chest behind
    // wheat counts as a mixed chain and gives 0. An empty chain gives 0 too.
    const struct
    {
        const char* name;
        std::vector<int> kinds;
        int id;
    } cases[] = {
        {"empty", {}, 0},
        {"one kind", {Content::kWheat, Content::kWheat, Content::kWheat}, Content::kWheat},
        {"mixed", {Content::kWheat, Content::kCarrot}, 0},
        {"map first", {Content::kMap, Content::kWheat, Content::kChest}, Content::kMap},
        {"chest first", {Content::kChest, Content::kWheat}, Content::kChest},
        {"chest later", {Content::kWheat, Content::kChest}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Puzzle*> pieces;
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
            pieces.push_back(mBoard->put(static_cast<int>(i), 0, c.kinds[i]));
        EXPECT_EQ(mBoard->GetChainCollectibleId(pieces), c.id);
    }
}

TEST_F(NextCollectibleHintTest, WhetherTheHintShows)
{
    // Several rows differ from a neighbour in one respect. Two wheat at threshold 3 show the hint
    // when unlocked and hide it when locked; still locked, they show it again once canBuild is
    // false or the threshold is 4. A single unlocked wheat separates the modes: hidden in mode 0,
    // shown in mode 1.
    const struct
    {
        const char* name;
        int boardMode;
        std::vector<int> kinds; // along row 0
        bool unlocked;
        bool gasMarker, mapMarker, morpherMarker;
        bool islandMove;
        bool canBuild;
        int threshold;
        bool shown0, shown1; // modes 0 and 1
    } cases[] = {
        {"empty chain", 1, {}, true, false, false, false, true, true, 3, false, false},
        {"sea piece without island move", 3, {Content::kWheat}, false, false, false, false, false, true, 3, true, true},
        {"sea ship without island move", 3, {Content::kShip}, false, false, false, false, false, true, 1, false, false},
        {"sea piece with island move", 3, {Content::kWheat}, false, false, false, false, true, true, 3, false, false},
        {"map in the chain", 1, {Content::kMap}, false, false, true, false, true, true, 3, true, true},
        {"chest first", 1, {Content::kChest, Content::kWheat}, false, false, false, false, true, true, 3, true, true},
        {"next group in the table", 1, {Content::kWheat, Content::kWheat}, true, false, false, false, true, true, 3, true, true},
        {"a single piece", 1, {Content::kWheat}, true, false, false, false, true, true, 3, false, true},
        {"next pieces locked", 1, {Content::kWheat, Content::kWheat}, false, false, false, false, true, true, 3, false, false},
        {"mixed kinds", 1, {Content::kWheat, Content::kWheat2}, true, false, false, false, true, true, 3, false, false},
        {"morpher, locked", 1, {Content::kMorpher}, false, false, false, true, true, true, 3, true, true},
        {"n = 2, no chain possible", 1, {Content::kWheat, Content::kWheat}, false, false, false, false, true, false, 3, true, true},
        {"n = 2, no chain, gas marker", 1, {kGas, kGas}, false, true, false, false, true, false, 3, false, false},
        {"long threshold", 1, {Content::kWheat, Content::kWheat}, false, false, false, false, true, true, 4, true, true},
        {"long threshold reached", 1, {Content::kWheat, Content::kWheat, Content::kWheat, Content::kWheat}, false,
         false, false, false, true, true, 4, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ruleset()->SetAllNextPuzzlesUnlocked(c.unlocked);
        mBoard->meBoardMode = c.boardMode;
        mBoard->islandMove = c.islandMove;
        mBoard->canBuild = c.canBuild;
        // Thresholds live in the definitions and outlast a case, so they are set again for each
        // one. Otherwise the 1 used for the ship would carry over into the next row.
        for (int id : {Content::kWheat, Content::kShip, Content::kMorpher, kGas})
            setThreshold(id, c.threshold);
        std::vector<Cell> cells;
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
            cells.emplace_back(static_cast<int>(i), 0);
        chain(cells, c.kinds);
        mBoard->mbGasChain = c.gasMarker;
        mBoard->mbMapChain = c.mapMarker;
        mBoard->mbMorpherChain = c.morpherMarker;
        for (int mode : {0, 1})
        {
            // A call can set this flag and so suppress the next short-chain hint. Without the
            // reset, the mode 0 result could change what mode 1 returns.
            mBoard->mbShortChainHintShown = false;
            EXPECT_EQ(mBoard->ShouldShowNextCollectibleBubble(mode), mode == 0 ? c.shown0 : c.shown1) << "mode " << mode;
        }
    }
}

TEST_F(NextCollectibleHintTest, EitherNextGroupAndTheModesOwnFlagCount)
{
    // Two wheat at threshold 3 with a possible full chain get no short-chain hint, so the unlock
    // flag and the next group alone decide the results below.
    chain({{0, 0}, {0, 1}});
    ruleset()->SetAllNextPuzzlesUnlocked(false);
    ruleset()->mNextPuzzlesUnlockedByMode[2] = true;
    EXPECT_FALSE(mBoard->ShouldShowNextCollectibleBubble(1)) << "another mode's flag";
    ruleset()->mNextPuzzlesUnlockedByMode[1] = true;
    EXPECT_TRUE(mBoard->ShouldShowNextCollectibleBubble(1));

    def(Content::kWheat)->miNextGroupId = 999;
    EXPECT_FALSE(mBoard->ShouldShowNextCollectibleBubble(1)) << "no piece of that group in the table";
    def(Content::kWheat)->miAlternativeNextGroupId = Content::kCarrotGroup;
    EXPECT_TRUE(mBoard->ShouldShowNextCollectibleBubble(1)) << "the second next group";
}

TEST_F(NextCollectibleHintTest, ActiveGasHidesTheHintUnlessTheRulesetAllowsIt)
{
    ruleset()->SetAllNextPuzzlesUnlocked(true);
    // SetUp links just wheat to a next group, so gas needs its own link for the hint to have
    // something to show.
    def(kGas)->miNextGroupId = Content::kCarrotGroup;
    chain({{0, 0}, {0, 1}, {0, 2}}, {kGas, kGas, kGas});
    mBoard->mbGasChain = true;
    EXPECT_TRUE(mBoard->ShouldShowNextCollectibleBubble(1)) << "inactive gas";
    // One active piece in the middle of three is enough to hide the hint, so the check cannot stop
    // at the first piece of the chain.
    mBoard->GetPuzzle(0, 1)->SetObstacleActive(true);
    ruleset()->mbActiveGasAllowed = false;
    EXPECT_FALSE(mBoard->ShouldShowNextCollectibleBubble(1));
    ruleset()->mbActiveGasAllowed = true;
    EXPECT_TRUE(mBoard->ShouldShowNextCollectibleBubble(1));
}

TEST_F(NextCollectibleHintTest, TheShortChainHintShowsOnceAndClearsAtTheThreshold)
{
    ruleset()->SetAllNextPuzzlesUnlocked(false);
    // At threshold 4 the hint comes without a search: two pieces show it and set the flag, three
    // find the flag set and stay silent, four reach the threshold and clear it. canBuild is still
    // true here, so it plays no part.
    setThreshold(Content::kWheat, 4);
    chain({{0, 0}, {0, 1}});
    EXPECT_TRUE(mBoard->ShouldShowNextCollectibleBubble(0));
    EXPECT_TRUE(mBoard->mbShortChainHintShown);
    chain({{0, 0}, {0, 1}, {0, 2}});
    EXPECT_FALSE(mBoard->ShouldShowNextCollectibleBubble(0)) << "once";
    EXPECT_TRUE(mBoard->mbShortChainHintShown);
    chain({{0, 0}, {0, 1}, {0, 2}, {0, 3}});
    EXPECT_FALSE(mBoard->ShouldShowNextCollectibleBubble(0));
    EXPECT_FALSE(mBoard->mbShortChainHintShown);

    // Below 4 only a chain of two that cannot grow to full length; the sea passes the board.
    setThreshold(Content::kWheat, 3);
    mBoard->canBuild = false;
    chain({{0, 0}, {0, 1}});
    EXPECT_TRUE(mBoard->ShouldShowNextCollectibleBubble(0));
    // The list has been filling since the board was created, so a size of one also proves that the
    // threshold 4 calls above never searched.
    ASSERT_EQ(mBoard->searches.size(), 1u);
    // The search starts from the first piece of the chain. The cast gives the pair the same type
    // as the recorded entries.
    EXPECT_EQ(mBoard->searches[0], std::make_pair(mBoard->GetPuzzle(0, 0), static_cast<Board*>(nullptr)));
    mBoard->mbShortChainHintShown = false;
    mBoard->meBoardMode = 3;
    // The result is ignored because this call is made for the search it records; in board mode 3
    // the board passes itself as the second argument.
    mBoard->ShouldShowNextCollectibleBubble(0);
    ASSERT_EQ(mBoard->searches.size(), 2u);
    EXPECT_EQ(mBoard->searches[1].second, mBoard);
    mBoard->meBoardMode = 1;
    mBoard->canBuild = true;
    mBoard->mbShortChainHintShown = false;
    EXPECT_FALSE(mBoard->ShouldShowNextCollectibleBubble(0));
    EXPECT_FALSE(mBoard->mbShortChainHintShown);
}

TEST_F(NextCollectibleHintTest, TheDelayedBubbleOpensOnlyWhenDueAndNoneShows)
{
    mBoard->mLastTouchLocation = engine::Vec2(120.0f, 230.0f);
    chain({{0, 0}, {0, 1}});
    // Locked, two of three pieces and a possible full chain: neither hint mode is due, so no
    // bubble may appear.
    ruleset()->SetAllNextPuzzlesUnlocked(false);
    mBoard->ShowNextCollectibleBubble();
    EXPECT_EQ(mScene->GetNextCollectibleBubble(), nullptr) << "not due";

    ruleset()->SetAllNextPuzzlesUnlocked(true);
    NextCollectibleBubble* shown = NextCollectibleBubble::createForIsland(mScene, 7);
    mScene->ShowNextCollectibleBubble(shown, engine::Vec2::ZERO);
    mBoard->ShowNextCollectibleBubble();
    EXPECT_EQ(mScene->GetNextCollectibleBubble(), shown) << "one still visible";

    // A hidden bubble does not count as showing, so the next call puts a new one in its place.
    shown->setVisible(false);
    mBoard->ShowNextCollectibleBubble();
    const NextCollectibleBubble* bubble = mScene->GetNextCollectibleBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_NE(bubble, shown);
    // Tells the new bubble from the island one it replaced: it carries the definition of the
    // chained wheat.
    EXPECT_EQ(bubble->GetKind(), 1);
    EXPECT_EQ(bubble->mpPuzzle, def(Content::kWheat));
    EXPECT_EQ(bubble->getParent(), mScene);
}

TEST_F(NextCollectibleHintTest, AFullChainCanStartWhereEnoughConnectablePiecesTouch)
{
    // Wheat needs 3: a pair of wheat walled in by carrots cannot make it, three in a bent line can.
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            mBoard->put(column, row, Content::kCarrot);
    // A 6 by 6 board has 36 cells, so no chain of carrots can ever reach 40.
    setThreshold(Content::kCarrot, 40);
    Puzzle* pair = mBoard->put(0, 0, Content::kWheat);
    mBoard->put(1, 1, Content::kWheat);
    // The qualified call skips HintBoard's override, which would answer true here without looking
    // at the field. (0, 0) and (1, 1) touch diagonally, which makes two of the three wheat needed.
    EXPECT_FALSE(mBoard->Board::CanBuildChainFrom(pair, nullptr));
    Puzzle* bent = mBoard->put(4, 4, Content::kWheat);
    mBoard->put(5, 5, Content::kWheat);
    mBoard->put(5, 4, Content::kWheat);
    // Diagonal and straight steps mix in one chain: (4, 4), (5, 5), (5, 4) makes three.
    EXPECT_TRUE(mBoard->Board::CanBuildChainFrom(bent, nullptr));
    EXPECT_FALSE(mBoard->Board::CanBuildChainFrom(mBoard->GetPuzzle(2, 2), nullptr)) << "too few carrots for 40";
    EXPECT_FALSE(mBoard->Board::CanBuildChainFrom(nullptr, nullptr));
}

TEST_F(NextCollectibleHintTest, EnoughConnectablePiecesAroundAreNoChainUnlessTheyFormAPath)
{
    // A wheat of threshold 4 with three wheat around it that do not touch one another: four
    // connectable pieces, yet no chain from it is longer than two.
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            mBoard->put(column, row, Content::kCarrot);
    setThreshold(Content::kCarrot, 40);
    setThreshold(Content::kWheat, 4);
    Puzzle* hub = mBoard->put(2, 2, Content::kWheat);
    for (const auto& cell : {std::pair{1, 1}, std::pair{3, 1}, std::pair{2, 3}})
        mBoard->put(cell.first, cell.second, Content::kWheat);
    // The leaves (1, 1), (3, 1) and (2, 3) lie two columns or two rows apart, so a chain that
    // steps from the hub to one of them has nowhere to go. Merely counting connected pieces would
    // give four and wrongly accept.
    EXPECT_FALSE(mBoard->Board::CanBuildChainFrom(hub, nullptr));
    // One more between two leaves makes the path hub, leaf, it, leaf.
    mBoard->put(2, 1, Content::kWheat);
    // The path is (2, 2), (1, 1), (2, 1), (3, 1), four pieces with none used twice. The search has
    // to try more than one order, since going from the hub to (2, 1) first ends at three.
    EXPECT_TRUE(mBoard->Board::CanBuildChainFrom(hub, nullptr));
}
