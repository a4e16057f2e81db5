// Random play on the real boards with the demo pack's own rules, checked after every move.
//
// KV2_SOAK_MOVES sets the moves per seed (the default is below); a failure names the case and
// the move, and prints the command that replays that case alone.

#include "BoardStage.h"

#include "App/ConfigWiring.h"
#include "Board/Board.h"
#include "Board/BoardSave.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/SeaBoard.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/EntityType.h"
#include "Config/MineralDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/KVPopup.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Used when KV2_SOAK_MOVES is missing or does not give a positive number. A run of 500 moves makes
// 100 tool turns, 71 undo turns and 50 resumes per case.
constexpr int kDefaultMoves = 500;
// One simulated frame. settle() advances by this step, so the 60 second freeze limit is about 1800
// frames however fast the machine runs them.
constexpr float kFrame = 1.0f / 30.0f;
// Simulated seconds a move may take before the board counts as frozen.
constexpr float kFreezeSeconds = 60.0f;
// These two states are compared with the board's meState: a chain may be drawn in state 1, a
// tool's target picked in state 3. settle() handles the popup states 5, 6 and 8 itself.
constexpr BoardState kWaitingForInput = 1;
constexpr BoardState kWaitingForTool = 3;
// Each period fires on the last move of its cycle, so with 10 the indexes are 9, 19, 29. Periods
// coincide: index 34 is the first to undo a tool turn, and index 69 the first to be a tool turn,
// an undo and a resume at once.
constexpr int kRestoreEvery = 10;
constexpr int kUndoEvery = 7;
constexpr int kToolEvery = 5;

// The parameter of both suites. The content test fills in only the mode fields of its entries and
// leaves village and seed at 0, then passes its own values to startBoard().
struct SoakCase
{
    const char* mode;
    int boardMode;
    // The village whose piece sets the board plays: between them the seeds meet every obstacle
    // kind of the mode.
    int village;
    // Seeds the three generators in startBoard(), the test's own choices as well as the board's
    // draws.
    unsigned seed;
};

// Mode, village and seed together form the test's name, such as mine_village2_seed11, so no two
// rows may share all three.
const SoakCase kCases[] = {
    {"farm", 1, 2, 11}, {"farm", 1, 3, 22}, {"farm", 1, 4, 33}, {"farm", 1, 5, 44},
    {"mine", 2, 2, 11}, {"mine", 2, 2, 22}, {"mine", 2, 2, 33}, {"mine", 2, 2, 44},
    {"sea", 3, 5, 11},  {"sea", 3, 5, 22},  {"sea", 3, 5, 33},  {"sea", 3, 5, 44},
};

int MovesPerSeed()
{
    // atoi gives 0 for text that does not start with a number, so "abc", "0" and "-5" all fall
    // back to the default, while "20" gives 20 moves.
    const char* text = std::getenv("KV2_SOAK_MOVES");
    const int moves = text != nullptr ? std::atoi(text) : 0;
    return moves > 0 ? moves : kDefaultMoves;
}

// A popup that is never put on screen. It exists to carry its type inside the closing event that
// closePopups() sends.
class SoakPopup : public KVPopup
{
public:
    explicit SoakPopup(KVPopupType type) : KVPopup(nullptr, type) {}
    void SetInteractive(bool) override {}
};

// What a cell holds, as a snapshot must give it back.
struct CellRecord
{
    // An empty cell keeps this -1 and the other defaults, so it cannot compare equal to a cell
    // that holds a piece with a real id.
    int id = -1;
    bool active = false;
    int counter = 0;
    int power = 0;
    bool poisoned = false;
    int background = 0;

    // All six fields take part in the comparison. A field added to the record must also be added
    // here, in the output operator and in cells(), or an undo or resume that loses it goes
    // unnoticed.
    bool operator==(const CellRecord& o) const
    {
        return std::tie(id, active, counter, power, poisoned, background) ==
               std::tie(o.id, o.active, o.counter, o.power, o.poisoned, o.background);
    }
};

// GoogleTest finds this operator when EXPECT_EQ on two records fails; without it the message would
// show raw bytes.
std::ostream& operator<<(std::ostream& out, const CellRecord& cell)
{
    return out << "{id " << cell.id << (cell.active ? " active" : "") << " counter " << cell.counter << " power "
               << cell.power << (cell.poisoned ? " poisoned" : "") << " under " << cell.background << "}";
}

class BoardSoakTest : public ::testing::TestWithParam<SoakCase>
{
protected:
    void SetUp() override
    {
        // An ASSERT in openWorld() returns only from openWorld(), so the failure has to be asked
        // for here before a board is started on a half-built world.
        openWorld();
        if (!HasFatalFailure())
            startBoard(GetParam());
    }

    // The demo pack's configuration, a profile and a scene to host the boards.
    void openWorld()
    {
        // The old file utilities go first so that the bundle path is set on a new instance, before
        // the configs are loaded below.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(std::string(KV2_SOURCE_DIR) + "/Resources");
        engine::clearShownMessageBoxes();
        MRWEventManager::Create();
        mSave = std::make_unique<testsupport::BareSave>();
        ConfigWiring::Connect();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        Profile::Create();
        engine::GL::invalidateStateCache();
        mView = support::openDirectorView(128, 128);
        ASSERT_NE(mView, nullptr);
        mScene = BareBoardScene::create();
        support::runScene(mScene);
        // About 1.07 billion moves, far beyond what a run makes, so that neither limit ends the
        // play. The bar is a member of the fixture and the scene gets its address, which
        // TearDown() takes back.
        mBar.miMovesLimit = 1 << 30;
        mBar.miSecondMovesLimit = 1 << 30;
        mScene->SetTimeFlowBar(&mBar);
    }

    // A board of the case's mode on the piece sets of the case's village.
    void startBoard(const SoakCase& soak)
    {
        // Stored before anything can fail: where() prints this case, and resumeOnFreshBoard()
        // creates its board from it. The move index restarts too, since the content test starts
        // many boards in one test.
        mCase = soak;
        mMove = 0;
        VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(soak.village);
        ASSERT_NE(village, nullptr);
        // The board receives a bare pointer to these rules, so they must outlive it. Assigning
        // here destroys the previous ruleset, which is why a running board has to be stopped
        // before startBoard() is called again.
        mRules = std::make_unique<GameRuleset>(village, 1);
        mRules->mpFarmParams = village->GetFarmParameters();
        mRules->mpMineParams = village->GetMineParameters();
        mRules->mpSeaParams = village->GetSeaParameters();
        // The same village is given for all three modes, so the ruleset carries farm, mine and sea
        // sets whichever board is played.
        mRules->LoadPuzzleSets(soak.village, soak.village, soak.village);
        mRules->ResetGroupEntriesFromConfig();
        mRules->ActivatePuzzleGroups();
        // The switches the village's row sets; research stays off, so that no discovery waits
        // for a popup that nobody shows.
        const GameRuleset* own = village->GetGameRuleset();
        // Switches are copied one by one from the village's own ruleset. One that is not in this
        // list keeps the default of the new ruleset, and the boards are then played without it.
        mRules->mbBonusIslandEnabled = own->mbBonusIslandEnabled;
        mRules->miBaseSeaPuzzleId = own->miBaseSeaPuzzleId;
        mRules->miForcedNextPirateId = own->miForcedNextPirateId;
        mRules->mbChangerTargetsUnlockedOnly = own->mbChangerTargetsUnlockedOnly;
        mRules->mbSeaShipMovesRule = own->mbSeaShipMovesRule;
        // A player who has met every kind of the village's boards, so that changers limited to
        // unlocked pieces still find their targets.
        for (const PuzzleInfoTable* table : {&mRules->mFarmPuzzleInfos, &mRules->mMinePuzzleInfos, &mRules->mSeaPuzzleInfos})
            for (const auto& info : *table)
                Profile::GetInstance()->UnlockedPuzzles.insert(info->miPuzzleId);

        // Every generator the board draws from, so that a case replays alone as it ran.
        std::srand(soak.seed);
        // Seeding comes before Create and StartFillBoard, so the first fill repeats as well as the
        // later refills. mRandom is separate from the board's generators and decides which chains,
        // tools and targets the test picks.
        PuzzleFactory::GetShuffleGenerator().seed(soak.seed);
        mRandom.seed(soak.seed);
        // Known counts give undo and resume something to restore: the tool map is compared after
        // both.
        Profile::GetInstance()->SetToolMap({{kSwitchTool, 50}, {kGroupTool, 50}, {k3x3Tool, 50}});
        mBoard = Board::Create(mScene, soak.boardMode, mRules.get());
        ASSERT_NE(mBoard, nullptr);
        mScene->addChild(mBoard);
        mBoard->StartFillBoard();
        // This starts the board's own flow but does not wait for it. Callers run settle() before
        // they send the first touch.
        mBoard->ChangeState(0);
    }

    void stopBoard()
    {
        // The content test stops its boards itself and TearDown() stops again, so a second call
        // has to find null and do nothing to the board.
        if (mBoard != nullptr)
        {
            mBoard->stopAllActions();
            mBoard->removeFromParent();
        }
        mBoard = nullptr;
        // Objects the board left in the autorelease pool are freed now, while the rules they may
        // refer to still exist.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Takes down roughly in the reverse order of openWorld(). The board goes before its rules, the
    // director before the view it draws to, the profile before the config, and the event manager
    // after all of them.
    void TearDown() override
    {
        stopBoard();
        // The scene must let go of the bar's address before the fixture, and mBar with it, is
        // destroyed.
        mScene->SetTimeFlowBar(nullptr);
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        // Purging the director can leave more objects in the pool, so it is drained once more
        // before the view is released.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::GL::invalidateStateCache();
        // Balances the reference the fixture holds. The view is null when opening it failed in
        // openWorld().
        if (mView != nullptr)
            mView->release();
        mRules.reset();
        Profile::Destroy();
        Config::Destroy();
        mSave.reset();
        MRWEventManager::Destroy();
        engine::FileUtils::destroyInstance();
    }

    std::string where() const
    {
        const SoakCase& soak = mCase;
        std::ostringstream out;
        // mMove counts from 0, so a failure at index 41 happens during the 42nd move and needs a
        // limit of 42 to be reached again.
        out << soak.mode << " board, seed " << soak.seed << ", move " << mMove << " (replay: KV2_SOAK_MOVES="
            << mMove + 1 << " SDL_VIDEODRIVER=offscreen tests/test_Game_Board --gtest_filter='*BoardSoakTest*/"
            << ::testing::UnitTest::GetInstance()->current_test_info()->name() << "')";
        return out.str();
    }

    std::string describeCandidates()
    {
        // Writes each chain as id@column,row entries, for example "[12@0,3 12@1,3 ]". It is
        // streamed into an assertion, so the search runs only when that assertion fails.
        std::ostringstream out;
        for (const std::vector<Puzzle*>& chain : mBoard->FindCandidateChains())
        {
            out << "[";
            for (const Puzzle* piece : chain)
                out << piece->GetPuzzleId() << "@" << piece->miColumn << "," << piece->miRow << " ";
            out << "]";
        }
        return out.str();
    }

    std::string describeBoard() const
    {
        std::ostringstream out;
        // A frozen board is described by its spawn queue, its kinds and its holes. "12x5" means
        // five pieces of id 12.
        out << (mBoard->mbPaused ? "paused, " : "") << "queue " << mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.size()
            << ", kinds";
        for (const auto& kind : mBoard->CountPuzzlesById())
            out << " " << kind.first << "x" << kind.second;
        int empty = 0;
        for (int column = 0; column < columns(); ++column)
            for (int row = 0; row < rows(); ++row)
                empty += mBoard->GetPuzzle(column, row) == nullptr ? 1 : 0;
        out << ", empty cells " << empty;
        return out.str();
    }

    int rows() const { return mBoard->GetRowsCount(); }
    int columns() const { return mBoard->GetColumnsCount(); }

    // Frames until the board waits for input again, closing the popups it waits for; false when
    // it does not within the freeze limit.
    bool settle()
    {
        // At least one frame runs before the state is looked at. Time is counted in simulated
        // steps, so a slow machine cannot cause a false freeze.
        for (float t = 0.0f; t < kFreezeSeconds; t += kFrame)
        {
            support::stepFrame(kFrame);
            // The pool is emptied after every frame, so that objects released during a long run do
            // not pile up.
            engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
            const BoardState state = mBoard->meState;
            const bool delayed = mBoard->getActionByTag(Board::kTagDelayedState) != nullptr;
            // The state alone is not enough. A delayed change may still be pending, the touch
            // listener may not be there yet, or pieces may still be falling, and a drag sent then
            // would not meet the board a player sees.
            if (state == kWaitingForInput && !delayed && mBoard->mpTouchListener != nullptr && landed())
                return true;
            // No closing event is sent while a delayed state change is pending. If the board stays
            // in a popup state, the next frame sends another one.
            if (!delayed && (state == 5 || state == 6 || state == 8))
                closePopups(state);
        }
        return false;
    }
    // Whether every piece lies in its cell. The popups close here at once, so the board may wait
    // while the refill that came with a chest still falls; a player draws once the pieces lie still.
    bool landed() const
    {
        // Half a unit is allowed for rounding: a piece 0.3 away has landed, one 0.6 away has not.
        // Empty cells are passed over here, because checkBoard() reports them.
        for (int column = 0; column < columns(); ++column)
            for (int row = 0; row < rows(); ++row)
                if (const Puzzle* piece = mBoard->GetPuzzle(column, row);
                    piece != nullptr && piece->getPosition().distance(mBoard->GetCellPosition(column, row)) > 0.5f)
                    return false;
        return true;
    }
    // Nobody shows the popups here: their closing is what the board waits for.
    void closePopups(BoardState state)
    {
        // State 5 is answered with popup type 19, states 6 and 8 with type 16.
        const KVPopupType type = state == 5 ? 19 : 16;
        // The popup lives on the stack, so the pointer inside the event is good only until this
        // function returns.
        SoakPopup popup(type);
        sendEvent(new MRWEvent("closed", kMRWEventPopupDestroyed, new MRWEventData<KVPopup*>(&popup)));
    }

    void touch(engine::EventTouch::EventCode code, Puzzle* piece)
    {
        const float height = engine::Director::getInstance()->getWinSize().height;
        // The point comes from the piece's cell and not from where its sprite is, which is one
        // reason why settle() waits for the pieces to land.
        const engine::Vec2 point =
            mBoard->convertToWorldSpace(mBoard->GetCellPosition(piece->miColumn, piece->miRow) + engine::Vec2(0.0f, 50.0f));
        // Touches count y from the top of the view and world space from the bottom, so y is
        // flipped. In a window 640 high, world y 200 is sent as 440. The id stays 0, so successive
        // events belong to one finger.
        mTouch->setTouchInfo(0, point.x, height - point.y);
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches({mTouch});
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
    void drag(const std::vector<Puzzle*>& chain)
    {
        // One Touch object serves the whole gesture, so that it keeps its start and previous
        // points from event to event. A chain A, B, C sends BEGAN on A, MOVED on B, MOVED on C and
        // ENDED on C.
        mTouch = new engine::Touch();
        touch(engine::EventTouch::EventCode::BEGAN, chain.front());
        for (std::size_t i = 1; i < chain.size(); ++i)
            touch(engine::EventTouch::EventCode::MOVED, chain[i]);
        touch(engine::EventTouch::EventCode::ENDED, chain.back());
        // Gives up the reference that new created; each gesture gets a Touch of its own.
        mTouch->release();
        mTouch = nullptr;
    }

    // One chain drawn by touches among the board's candidates; false when none collects.
    bool playChain()
    {
        std::vector<std::vector<Puzzle*>> candidates = mBoard->FindCandidateChains();
        // The standard does not fix how std::shuffle uses its generator, so a seed gives the same
        // order only with the same standard library.
        std::shuffle(candidates.begin(), candidates.end(), mRandom);
        for (const std::vector<Puzzle*>& chain : candidates)
        {
            drag(chain);
            // Leaving the waiting state is the sign that the board took the chain. The loop must
            // end then, because the other candidates point to pieces that may be gone. If the
            // state is unchanged the chain was refused and the next one is tried.
            if (mBoard->meState != kWaitingForInput)
                return true;
        }
        return false;
    }

    // One tool of the player's, its picks made by touches; false when it found no target.
    bool useTool()
    {
        // The effects stand in the same order as the tool ids chosen below: switch, group, 3x3.
        // The array is static because the board gets a pointer into it and may still use the
        // effect after this function has returned.
        static const EntityEffect kEffects[] = {{60, 0.0f, 0.0f}, {44, -1.0f, 0.0f}, {61, 0.0f, 0.0f}};
        const int which = static_cast<int>(mRandom() % 3);
        const int toolId = which == 0 ? kSwitchTool : which == 1 ? kGroupTool : k3x3Tool;
        Profile* profile = Profile::GetInstance();
        mBoard->SetAwaitingAction(&kEffects[which]);
        // The loop ends as soon as the tool fires and the board leaves the tool state. Targets are
        // gathered again for every pick, since one pick can change which pieces are selectable;
        // four picks are the upper bound.
        for (int pick = 0; pick < 4 && mBoard->meState == kWaitingForTool; ++pick)
        {
            std::vector<Puzzle*> targets;
            for (int column = 0; column < columns(); ++column)
                for (int row = 0; row < rows(); ++row)
                    if (Puzzle* piece = mBoard->GetPuzzle(column, row);
                        piece != nullptr && piece->GetSelectionState() == Puzzle::kStateToolTarget)
                        targets.push_back(piece);
            if (targets.empty())
                break;
            Puzzle* target = targets[mRandom() % targets.size()];
            mTouch = new engine::Touch();
            touch(engine::EventTouch::EventCode::BEGAN, target);
            touch(engine::EventTouch::EventCode::ENDED, target);
            mTouch->release();
            mTouch = nullptr;
        }
        // Still waiting means that no target was offered or that the picks did not fire the tool.
        // Cancelling keeps the tool count as it was, and the false result lets the test play a
        // chain instead.
        if (mBoard->meState == kWaitingForTool)
        {
            mBoard->CancelToolAction();
            return false;
        }
        // The scene takes the tool once it fires.
        profile->SetToolCount(toolId, profile->ToolMap[toolId] - 1);
        return true;
    }

    std::vector<CellRecord> cells(Board* board) const
    {
        // Cells are listed column by column, so index = column x rows + row. With 6 rows, index 13
        // is column 2, row 1. expectSameCells() relies on this order to name a cell.
        std::vector<CellRecord> out;
        for (int column = 0; column < board->GetColumnsCount(); ++column)
            for (int row = 0; row < board->GetRowsCount(); ++row)
            {
                CellRecord cell;
                if (const Puzzle* piece = board->GetPuzzle(column, row))
                {
                    cell.id = piece->GetPuzzleId();
                    cell.active = piece->mbObstacleActive;
                    cell.counter = piece->miObstacleCounter;
                    cell.power = piece->miPower;
                    cell.poisoned = piece->mbPoisoned;
                    // 0 stands for no linked piece, while an empty cell is told apart by its id of
                    // -1.
                    cell.background = piece->mpLinkedPuzzle != nullptr ? piece->mpLinkedPuzzle->GetPuzzleId() : 0;
                }
                out.push_back(cell);
            }
        return out;
    }
    // Background pieces are compared by kind and cell, because a restored board has other objects
    // at other addresses. The multiset ignores the order of the list but still notices an entry
    // that appears twice.
    static std::multiset<std::tuple<int, int, int>> backgrounds(const Board* board)
    {
        std::multiset<std::tuple<int, int, int>> out;
        for (const Puzzle* piece : board->mvBackgroundPuzzles)
            out.emplace(piece->GetPuzzleId(), piece->miColumn, piece->miRow);
        return out;
    }
    void expectSameCells(const std::vector<CellRecord>& expected, Board* board, const char* what)
    {
        const std::vector<CellRecord> actual = cells(board);
        // Turns the index back into column and row. These expectations are not fatal, so one
        // failure lists every differing cell.
        for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i)
            EXPECT_EQ(actual[i], expected[i]) << what << ": cell " << i / static_cast<std::size_t>(rows()) << ","
                                              << i % static_cast<std::size_t>(rows()) << ", " << where();
    }

    // What must hold whenever the board waits for input.
    void checkBoard()
    {
        // Filled from the cells first, because the lists checked further down are held against it.
        // An ASSERT leaves only this function; the test loop looks for failures after the call.
        std::set<const Puzzle*> grid;
        std::map<int, int> counted;
        for (int column = 0; column < columns(); ++column)
            for (int row = 0; row < rows(); ++row)
            {
                Puzzle* piece = mBoard->GetPuzzle(column, row);
                ASSERT_NE(piece, nullptr) << "empty cell " << column << "," << row << ", " << where();
                // A set refuses a second copy of the same pointer, which exposes one piece
                // standing in two cells.
                ASSERT_TRUE(grid.insert(piece).second) << "a piece in two cells, " << where();
                EXPECT_EQ(std::make_pair(piece->miColumn, piece->miRow), std::make_pair(column, row)) << where();
                EXPECT_EQ(piece->getParent(), mBoard) << "a piece off the board, " << where();
                ++counted[piece->GetPuzzleId()];
            }
        // Collects the linked pieces from the grid side. The next two loops compare them with the
        // board's background list in both directions: no listed piece without a piece above it,
        // and each linked piece listed exactly once.
        std::set<const Puzzle*> under;
        for (const Puzzle* piece : grid)
            if (const Puzzle* stone = piece->mpLinkedPuzzle)
            {
                under.insert(stone);
                EXPECT_EQ(std::make_pair(stone->miColumn, stone->miRow), std::make_pair(piece->miColumn, piece->miRow))
                    << "a stone away from its piece, " << where();
            }
        for (const Puzzle* piece : mBoard->mvBackgroundPuzzles)
            EXPECT_TRUE(under.count(piece) > 0) << "a background piece under no piece, " << where();
        for (const Puzzle* piece : under)
        {
            EXPECT_TRUE(std::count(mBoard->mvBackgroundPuzzles.begin(), mBoard->mvBackgroundPuzzles.end(), piece) == 1)
                << "a linked piece not listed as background, " << where();
            EXPECT_EQ(piece->getParent(), mBoard) << where();
        }
        // A turn obstacle may lie on the grid or under another piece, while a morpher must be on
        // the grid itself. A pointer left behind after its piece was collected fails here.
        for (const Puzzle* piece : mBoard->mvTurnObstacles)
            EXPECT_TRUE(grid.count(piece) > 0 || under.count(piece) > 0) << "an obstacle off the grid, " << where();
        for (const Puzzle* piece : mBoard->mvMorphers)
            EXPECT_TRUE(grid.count(piece) > 0) << "a morpher off the grid, " << where();
        for (const Puzzle* pointer : {mBoard->mpMapPuzzle, mBoard->mpChestPuzzle})
            EXPECT_TRUE(pointer == nullptr || grid.count(pointer) > 0) << "a treasure pointer off the grid, " << where();
        // The opposite direction of the checks above: each obstacle or morpher on the grid must be
        // in its list exactly once, neither forgotten nor entered twice.
        for (const Puzzle* piece : grid)
        {
            const PuzzleDefinition* kind = piece->GetDefinition();
            ASSERT_NE(kind, nullptr) << where();
            if (kind->IsTurnObstacle())
            {
                EXPECT_EQ(std::count(mBoard->mvTurnObstacles.begin(), mBoard->mvTurnObstacles.end(), piece), 1)
                    << "obstacle " << piece->GetPuzzleId() << " not listed once, " << where();
            }
            if (kind->IsPuzzleIdIn254To262())
            {
                EXPECT_EQ(std::count(mBoard->mvMorphers.begin(), mBoard->mvMorphers.end(), piece), 1) << where();
            }
        }
        // The map flag is compared only on farm and mine boards.
        if (mBoard->meBoardMode != 3)
        {
            const bool map = std::any_of(grid.begin(), grid.end(), [](const Puzzle* p) { return p->GetDefinition()->IsMap(); });
            EXPECT_EQ(mBoard->mbMapPresent, map) << where();
        }
        // The sea counts its pieces without the ship; an obstacle kind counts its stones too.
        std::map<int, int> pieces = counted;
        if (mBoard->meBoardMode == 3)
            pieces.erase(38);
        EXPECT_EQ(mBoard->CountPuzzlesById(), pieces) << where();
        // Runs after the copy in pieces was compared, since the two counters differ. With 3 of a
        // kind on the grid and 2 more underneath, CountPuzzlesById() must say 3 and
        // CountPuzzlesOfId() must say 5.
        for (const Puzzle* piece : under)
            ++counted[piece->GetPuzzleId()];
        for (const auto& kind : pieces)
            EXPECT_EQ(mBoard->CountPuzzlesOfId(kind.first), counted[kind.first]) << "kind " << kind.first << ", " << where();
        // The quick yes-or-no answer and the full search must agree; playChain() depends on the
        // search finding the moves.
        EXPECT_EQ(mBoard->HasLegalMove(), !mBoard->FindCandidateChains().empty()) << where();
    }

    // A fresh board resumes from the stored snapshot and takes over.
    void resumeOnFreshBoard()
    {
        // Everything to compare is copied out first, because the old board leaves the scene before
        // the new one exists.
        const std::vector<CellRecord> before = cells(mBoard);
        const auto backgroundsBefore = backgrounds(mBoard);
        const std::map<int, int> tools = Profile::GetInstance()->ToolMap;
        Board* old = mBoard;
        old->stopAllActions();
        // The scene's reference ends with removeFromParent(), so this one keeps the old board
        // alive until the new board has been restored.
        old->retain();
        old->removeFromParent();
        mBoard = Board::Create(mScene, mCase.boardMode, mRules.get());
        ASSERT_NE(mBoard, nullptr) << where();
        mScene->addChild(mBoard);
        ASSERT_TRUE(mBoard->HasValidStateSave(nullptr)) << where();
        // Emptied on purpose: the map can match at the end only if the restore itself wrote the
        // tools back.
        Profile::GetInstance()->SetToolMap({});
        // The board is filled from the snapshot alone; StartFillBoard() is not called on this
        // path.
        mBoard->RestoreFromStateSave(nullptr);
        old->release();
        // The old board's leftovers are freed before the comparison, so the new board is checked
        // without them.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        expectSameCells(before, mBoard, "resume");
        EXPECT_EQ(backgrounds(mBoard), backgroundsBefore) << where();
        EXPECT_EQ(Profile::GetInstance()->ToolMap, tools) << "the tool map after a resume, " << where();
        // Started only after the comparison, because the running board could change cells and hide
        // a difference. Play then goes on with this board.
        mBoard->ChangeState(0);
        ASSERT_TRUE(settle()) << "the resumed board does not wait for input (state " << mBoard->meState << "), "
                              << where();
    }

    std::unique_ptr<testsupport::BareSave> mSave;
    engine::ENEAGLView* mView = nullptr; // retained
    BareBoardScene* mScene = nullptr;
    TimeFlowBar mBar;
    std::unique_ptr<GameRuleset> mRules;
    Board* mBoard = nullptr;
    // Set only while a gesture is being sent, by drag() or by a pick in useTool(), and null
    // otherwise.
    engine::Touch* mTouch = nullptr;
    std::mt19937 mRandom;
    SoakCase mCase{};
    int mMove = 0;

    static constexpr int kSwitchTool = 1003;
    static constexpr int kGroupTool = 1018;
    static constexpr int k3x3Tool = 1020;
};

TEST_P(BoardSoakTest, RandomMovesKeepTheBoardWhole)
{
    ASSERT_TRUE(settle()) << "the new board does not wait for input (state " << mBoard->meState << "), " << where();
    const int moves = MovesPerSeed();
    for (mMove = 0; mMove < moves; ++mMove)
    {
        checkBoard();
        // HasFailure() also covers the EXPECT checks, which do not stop by themselves. Ending here
        // keeps the first broken move in view instead of burying it under later ones.
        if (HasFatalFailure() || ::testing::Test::HasFailure())
            return;
        const bool undo = mMove % kUndoEvery == kUndoEvery - 1;
        // Taken before the move, as the state an undo must bring back. The tool map belongs to it,
        // because a fired tool lowers its count.
        const std::vector<CellRecord> before = cells(mBoard);
        const auto backgroundsBefore = backgrounds(mBoard);
        const std::map<int, int> toolsBefore = Profile::GetInstance()->ToolMap;

        // On a tool turn the chain is the fallback: useTool() returns false when the tool was
        // cancelled, and only then is playChain() called.
        const bool played = mMove % kToolEvery == kToolEvery - 1 ? useTool() || playChain() : playChain();
        ASSERT_TRUE(played) << "no candidate chain collects (" << describeCandidates() << "), " << where();
        ASSERT_TRUE(settle()) << "the board froze in state " << mBoard->meState << " (" << describeBoard() << "), " << where();

        // The board may refuse to step back, and the move then simply stands. An undone move still
        // counts toward the total.
        if (undo && mBoard->CanStepBack())
        {
            mBoard->StepBack();
            ASSERT_TRUE(settle()) << "the board does not wait after an undo, " << where();
            expectSameCells(before, mBoard, "undo");
            EXPECT_EQ(backgrounds(mBoard), backgroundsBefore) << "undo, " << where();
            EXPECT_EQ(Profile::GetInstance()->ToolMap, toolsBefore) << "the tool map after an undo, " << where();
        }
        // Comes after the undo, so at index 69 the fresh board has to resume from the state the
        // undo left.
        if (mMove % kRestoreEvery == kRestoreEvery - 1)
            resumeOnFreshBoard();
    }
    // The loop checks before each move, so the result of the last one is checked here.
    checkBoard();
}

// Every piece set of every board mode played a while, with the same touches: the pack's tools,
// maps and pieces must each come into play somewhere.
class BoardContentPlayTest : public BoardSoakTest
{
protected:
    // Opens the world without a board. The test starts one board for each mode and village itself,
    // and its own parameter is only a placeholder.
    void SetUp() override { openWorld(); }

    // With three modes and six villages this comes to 1800 moves at most.
    static constexpr int kMovesPerSet = 100;

    // The kinds on the board now, the stones under pieces too.
    void recordPieces(std::set<int>& seen) const
    {
        for (int column = 0; column < columns(); ++column)
            for (int row = 0; row < rows(); ++row)
                if (const Puzzle* piece = mBoard->GetPuzzle(column, row))
                    seen.insert(piece->GetPuzzleId());
        for (const Puzzle* piece : mBoard->mvBackgroundPuzzles)
            seen.insert(piece->GetPuzzleId());
    }
    void recordUsableTools(const std::vector<const EntityDefinition*>& tools, int mode, std::set<int>& usable)
    {
        // The scene borrows the board just for these questions and gives it back below, so it
        // holds no pointer to a board that stopBoard() removes. A tool with board mode 0 is asked
        // about in every mode.
        mScene->HoldBoard(mBoard);
        mScene->SetBoardMode(mode);
        for (const EntityDefinition* tool : tools)
            if ((tool->miToolBoardMode == 0 || tool->miToolBoardMode == mode) && mScene->CanUseTool(tool, false))
                usable.insert(tool->GetId());
        mScene->HoldBoard(nullptr);
    }
};

// What a board places beside its sets and their next pieces: the pieces a mechanic leaves, the
// ship, the bonus island's chest and the treasures the tools bring.
std::set<int> placedByTheBoard(const Config* config, int mode, bool bonusIsland,
                               const std::vector<const EntityDefinition*>& tools)
{
    std::set<int> groups;
    if (mode == 3 && bonusIsland)
        groups.insert(3100);
    for (const EntityDefinition* tool : tools)
        for (const EntityEffect& effect : tool->mvEffects)
            if (effect.miKind == 45 && (tool->miToolBoardMode == 0 || tool->miToolBoardMode == mode))
            {
                // Effect kind 45 brings a map and its chest, and the parameter is the level. For
                // the mine and level 3 the groups are 2003 for the map and 2103 for the chest.
                groups.insert(1000 * mode + static_cast<int>(effect.mfParameter1));
                groups.insert(1000 * mode + 100 + static_cast<int>(effect.mfParameter1));
            }
    std::set<int> placed;
    for (const int group : groups)
        for (const PuzzleDefinition* piece : config->GetPuzzleDefinitionsOfGroup(group))
            placed.insert(piece->miID);
    if (mode == 2)
    {
        placed.insert({11, 37}); // the hole and the rubble that gas and lava leave
        // Minerals are placed by the mine directly, so those of tiers 1 to 8 are added by their
        // piece ids.
        for (int tier = 1; tier <= 8; ++tier)
            for (const MineralDefinition* mineral : config->GetMineralDefinitionsOf(tier))
                placed.insert(mineral->miPuzzleId);
    }
    if (mode == 3)
        placed.insert(38);
    return placed;
}

// The pieces reached from these: their groups, the groups they grow into and a map's chest.
std::set<int> reachedFrom(const Config* config, std::set<int> pieces)
{
    std::vector<int> open(pieces.begin(), pieces.end());
    // The set doubles as the list of visited pieces. An id goes onto the work list only when it is
    // new, so each is expanded once and groups that lead back to each other still come to an end.
    const auto add = [&](int id) {
        if (pieces.insert(id).second)
            open.push_back(id);
    };
    while (!open.empty())
    {
        const PuzzleDefinition* piece = config->GetPuzzleDefinition(open.back());
        open.pop_back();
        // An id without a definition stays in the result but leads nowhere.
        if (piece == nullptr)
            continue;
        // A group of 0 or less means none. A piece reaches all members of its own group as well as
        // those of the groups it can grow into.
        for (const int group : {piece->miGroupId, piece->miNextGroupId, piece->miAlternativeNextGroupId})
            if (group > 0)
                for (const PuzzleDefinition* member : config->GetPuzzleDefinitionsOfGroup(group))
                    add(member->miID);
        if (piece->IsMap())
            add(piece->GetAssociatedChestID());
    }
    return pieces;
}

TEST_P(BoardContentPlayTest, EveryToolMapAndPieceOfThePackComesIntoPlay)
{
    const Config* config = Config::GetInstance();
    std::vector<const EntityDefinition*> tools;
    for (const auto& entry : config->GetEntityDefinitions())
        if (entry.second->GetEntityType() == EntityType::ENTITY_TOOL)
            tools.push_back(entry.second.get());
    // Sorted by id so that failures for unusable tools come in a steady order.
    std::sort(tools.begin(), tools.end(), [](const auto* a, const auto* b) { return a->GetId() < b->GetId(); });

    std::set<int> usable;
    for (const SoakCase& board : {SoakCase{"farm", 1, 0, 0}, SoakCase{"mine", 2, 0, 0}, SoakCase{"sea", 3, 0, 0}})
    {
        std::set<int> fromSets;
        std::set<int> seen;
        bool bonusIsland = false;
        for (const int village : {1, 2, 3, 4, 5, 7})
        {
            // The seed follows the village, so village 5 plays with 35 and each set repeats the
            // same game in every run.
            startBoard({board.mode, board.boardMode, village, 7u * static_cast<unsigned>(village)});
            if (HasFatalFailure())
                return;
            bonusIsland = bonusIsland || mRules->mbBonusIslandEnabled;
            // Taken from the rules' table and not from play, so a piece counts as dropped by a set
            // even if 100 moves never showed it.
            for (const auto& info : *mRules->GetPuzzleInfosForMode(board.boardMode))
                fromSets.insert(info->miPuzzleId);
            ASSERT_TRUE(settle()) << "the new board does not wait for input, " << where();
            std::set<int> onThisBoard;
            for (mMove = 0; mMove < kMovesPerSet; ++mMove)
            {
                recordPieces(onThisBoard);
                recordUsableTools(tools, board.boardMode, usable);
                // A board without a collecting chain ends this set early and is no failure here,
                // unlike in the soak test.
                if (!playChain())
                    break;
                ASSERT_TRUE(settle()) << "the board froze in state " << mBoard->meState << ", " << where();
            }
            // On the farm and in the mine a map and its chest come onto the board together.
            for (const int id : onThisBoard)
            {
                const PuzzleDefinition* piece = config->GetPuzzleDefinition(id);
                if (board.boardMode != 3 && piece != nullptr && piece->IsMap())
                {
                    EXPECT_TRUE(onThisBoard.count(piece->GetAssociatedChestID()) > 0)
                        << "map " << id << " came without its chest, " << where();
                }
            }
            seen.insert(onThisBoard.begin(), onThisBoard.end());
            // Must come before the next startBoard(), which replaces the rules this board points
            // to.
            stopBoard();
        }

        // A map a tool forces is bought; the sets themselves must drop one.
        EXPECT_TRUE(std::any_of(fromSets.begin(), fromSets.end(), [&](int id) {
            const PuzzleDefinition* piece = config->GetPuzzleDefinition(id);
            return piece != nullptr && piece->IsMap();
        })) << board.mode << ": no piece set drops a treasure map";
        // The bonus island's treasure is the sea's chest of level 0: group 3100.
        if (board.boardMode == 3 && bonusIsland)
        {
            const std::vector<PuzzleDefinition*> island = config->GetPuzzleDefinitionsOfGroup(3100);
            EXPECT_TRUE(std::any_of(island.begin(), island.end(), [](const PuzzleDefinition* piece) { return piece->IsChest(); }))
                << "sea: the bonus island finds no chest in group 3100";
        }
        // The lambda is called on the spot to join three sources: pieces in the sets, pieces seen
        // in play and pieces the board or a tool places. Whatever these can grow into is then
        // added.
        const std::set<int> placeable = reachedFrom(config, [&] {
            std::set<int> all = fromSets;
            all.insert(seen.begin(), seen.end());
            const std::set<int> more = placedByTheBoard(config, board.boardMode, bonusIsland, tools);
            all.insert(more.begin(), more.end());
            return all;
        }());
        for (const auto& entry : config->GetPuzzleDefinitions())
        {
            const PuzzleDefinition* piece = entry.second.get();
            // Each mode answers only for its own pieces; the others are checked on their own pass.
            if (piece->miColumn37Value != board.boardMode)
                continue;
            EXPECT_TRUE(placeable.count(piece->miID) > 0)
                << board.mode << ": no set, next piece, tool or board places piece " << piece->miID;
            // The remaining checks are about maps. One that cannot be placed was already reported
            // above.
            if (!piece->IsMap() || placeable.count(piece->miID) == 0)
                continue;
            // The board looks the chest up by the map's level: 1000 x mode + 100 + level.
            const PuzzleDefinition* chest = config->GetPuzzleDefinition(piece->GetAssociatedChestID());
            ASSERT_TRUE(chest != nullptr && chest->IsChest()) << board.mode << ": map " << piece->miID << " has no chest";
            const int level = chest->miChestNumber;
            // Map and chest are tied by level: a sea map of level 2 must be in group 3002 and its
            // chest in group 3102.
            EXPECT_EQ(piece->miGroupId, 1000 * board.boardMode + level) << board.mode << ": map " << piece->miID;
            EXPECT_EQ(chest->miGroupId, 1000 * board.boardMode + 100 + level) << board.mode << ": chest " << chest->miID;
            EXPECT_FALSE(config->GetChestDefinitionsOf(level, board.boardMode).empty())
                << board.mode << ": no chest row of level " << level;
            EXPECT_FALSE(config->GetTreasureDefinitionsOf(level, board.boardMode).empty())
                << board.mode << ": chest " << chest->miID << " holds no treasure";
        }
    }
    // Asked after all modes, since it is enough for a tool to be usable on one board of one set.
    for (const EntityDefinition* tool : tools)
        EXPECT_TRUE(usable.count(tool->GetId()) > 0) << "tool " << tool->GetId() << " (" << tool->GetNameKey()
                                                     << ") can be used on no board of any set";
}

// The suite runs once, and the loops inside the test choose the boards. The name is given by hand
// because test names allow letters, digits and underscores but no space as in "every board".
INSTANTIATE_TEST_SUITE_P(Content, BoardContentPlayTest, ::testing::Values(SoakCase{"every board", 0, 0, 0}),
                         [](const ::testing::TestParamInfo<SoakCase>&) { return std::string("EveryPieceSet"); });

// Builds names such as farm_village3_seed22, which where() also reads back for its message.
INSTANTIATE_TEST_SUITE_P(Soak, BoardSoakTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SoakCase>& info) {
                             return std::string(info.param.mode) + "_village" + std::to_string(info.param.village) +
                                    "_seed" + std::to_string(info.param.seed);
                         });

} // namespace
