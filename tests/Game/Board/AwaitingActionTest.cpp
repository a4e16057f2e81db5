/*
 * Tests the tools that wait for the player to pick pieces: switching two, collecting a group,
 * collecting a group within a 3x3 square, and collecting a triangle. The fixture puts a six by six
 * board of wheat into a running scene, and each test places the few other pieces it needs. A tool
 * starts with SetAwaitingAction, which lights the pieces that may be picked; taps go through the
 * engine's dispatcher, and the last pick fires the action, at once or after a delay. The board,
 * the scene and an event listener record what happens, so order and timing can be checked as well
 * as results. Some tests call the board's collecting methods directly.
 */
#include "BoardStage.h"

#include "Board/AwaitingAction.h"
#include "Board/CollectPuzzlesFromGroupAwaitingAction.h"
#include "Board/CollectPuzzlesFromGroupIn3x3AwaitingAction.h"
#include "Board/CollectPuzzlesInTriangleAwaitingAction.h"
#include "Board/PuzzleFactory.h"
#include "Board/SwitchPuzzlesAwaitingAction.h"
#include "BoardScene/BoardScene.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/TestSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Content = testsupport::BoardContent;
using Cell = std::pair<int, int>;

// Counts the two calls the board makes to its scene about tools. Neither override calls the base,
// so nothing of the scene's own reaction runs.
class ToolScene : public BoardScene
{
public:
    static ToolScene* create()
    {
        auto* scene = new ToolScene();
        scene->init();
        // Autoreleased, so the scene lives on only through whoever retains it; SetUp hands it to
        // support::runScene straight away.
        scene->autorelease();
        return scene;
    }
    void HideToolNotification() override { ++miToolPanelHides; }
    void OnToolUsed(const engine::Vec2&) override { ++miToolsUsed; }

    int miToolPanelHides = 0;
    int miToolsUsed = 0;
};

// Records what the tools hand to the collections and the swap.
class ToolBoard : public TestBoard
{
public:
    using TestBoard::TestBoard;
    static ToolBoard* create(BoardScene* scene, GameRuleset* ruleset)
    {
        auto* board = new ToolBoard();
        if (!board->Init(scene, 1, ruleset))
        {
            // Not autoreleased yet, so a board that failed to initialise is deleted directly.
            // SetUp's assertion catches the null.
            delete board;
            return nullptr;
        }
        board->autorelease();
        return board;
    }
    // Records and stops there: the base is not called, the pieces stay in the grid, and a test can
    // still compare the recorded pointers with the cells.
    void ActualCollection(std::vector<Puzzle*>& pieces, int movesUsed, bool byChain) override
    {
        collected.push_back(pieces);
        collectArguments.emplace_back(movesUsed, byChain);
    }
    // Unlike the collection above, the swap is recorded and then really made, so the tests can
    // find the pieces in their new cells.
    float SwitchPuzzles(Puzzle* a, Puzzle* b) override
    {
        switched.emplace_back(a, b);
        return Board::SwitchPuzzles(a, b);
    }
    // The base then gathers the pieces and ends in ActualCollection, so one call leaves an entry
    // both here and in collected.
    float CollectGroup(int groupId) override
    {
        groups.push_back(groupId);
        return Board::CollectGroup(groupId);
    }
    std::vector<std::vector<Puzzle*>> collected;
    std::vector<std::pair<int, bool>> collectArguments;
    std::vector<std::pair<Puzzle*, Puzzle*>> switched;
    std::vector<int> groups;
};

class EventCounter : public MRWEventListener
{
public:
    // A virtual call from a constructor runs this class's own version, which is the one wanted
    // here.
    EventCounter() { RegisterEvents(); }
    // Unregistered before the object goes, since the tests keep the listener as a local variable
    // and the events outlive it.
    ~EventCounter() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override
    {
        for (int type : {kMRWEventPuzzleSelected, kMRWEventResetOneMoveChallenges})
            registerForEvent(this, type);
    }
    bool HandleEvent(const MRWEvent& event) override
    {
        seen.push_back(event.GetType());
        // Only events that carry a piece add to pieces. For others the cast gives null, so seen
        // can be longer than pieces.
        if (const auto* data = dynamic_cast<const MRWEventData<Puzzle*>*>(event.GetData()))
            pieces.push_back(data->GetValue());
        return false;
    }
    int count(int type) const { return static_cast<int>(std::count(seen.begin(), seen.end(), type)); }
    std::vector<int> seen;
    std::vector<Puzzle*> pieces;
};

// Returned by value, and the caller must keep it in a variable: an action holds the address of its
// record, not a copy.
EntityEffect toolAction(int id, float parameter = 0.0f)
{
    EntityEffect action;
    action.miKind = id;
    action.mfParameter1 = parameter;
    return action;
}

// Deleted through the base, as the board does.
template <typename Kind>
bool makes(const EntityEffect& record)
{
    std::unique_ptr<AwaitingAction> action(AwaitingAction::Create(&record));
    // A null action also gives false here, so a kind that Create does not know cannot pass as a
    // match.
    return dynamic_cast<Kind*>(action.get()) != nullptr;
}

} // namespace

// A board full of wheat in a running scene, with helpers to change cells, tap them and let time
// pass. Wheat is the plain background: a test places other kinds only where they matter.
class AwaitingActionTest : public BoardContentStage
{
protected:
    // Makes the piece 266 available, which the group test places among those the tool refuses.
    std::vector<std::pair<int, int>> extraPieceCopies() const override { return {{103, 266}}; }
    void SetUp() override
    {
        BoardContentStage::SetUp();
        // The ruleset must be ready before the board is created, because ToolBoard::create passes
        // it to Init.
        prepareRuleset();
        support::loadTestSheet();
        mScene = ToolScene::create();
        mScene->msCurrentToolIconName = "x_icon";
        support::runScene(mScene);
        mBoard = ToolBoard::create(mScene, ruleset());
        ASSERT_NE(mBoard, nullptr);
        mScene->addChild(mBoard);
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                place(column, row, Content::kWheat);
        // Filling the grid may have recorded states. They are dropped, so each test sees only
        // those it causes.
        mBoard->states.clear();
    }
    void TearDown() override
    {
        // Stopped before the base takes the content down, so that no action still pending on the
        // board runs without it.
        mBoard->stopAllActions();
        BoardContentStage::TearDown();
    }

    // Replaces the piece of a cell. The old one leaves the board's children first, as the new one
    // is made a child too and both would otherwise be drawn. The returned pointer is borrowed.
    Puzzle* place(int column, int row, int puzzleId)
    {
        if (Puzzle* old = mBoard->GetPuzzle(column, row))
            old->removeFromParent();
        Puzzle* piece = mBoard->put(column, row, puzzleId);
        mBoard->addChild(piece);
        return piece;
    }
    void empty(int column, int row)
    {
        // A reference to the grid's own slot, so the last line empties the cell itself. The piece
        // leaves its parent before the grid's reference is released, because the release may free
        // it. The cell must hold a piece.
        Puzzle*& cell = mBoard->mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
        cell->removeFromParent();
        cell->release();
        cell = nullptr;
    }
    Puzzle* at(int column, int row) const { return mBoard->GetPuzzle(column, row); }
    // Keeps the order of the cells given, so comparing the result with a recorded collection
    // checks the order as well. An empty cell gives null.
    std::vector<Puzzle*> pieces(const std::vector<Cell>& cells) const
    {
        std::vector<Puzzle*> out;
        for (const Cell& cell : cells)
            out.push_back(at(cell.first, cell.second));
        return out;
    }
    // A touch through the engine's dispatcher on the centre of a cell (the board lies at the
    // world's origin).
    void tap(int column, int row)
    {
        const float height = engine::Director::getInstance()->getWinSize().height;
        const engine::Vec2 point = mBoard->GetCellPosition(column, row) + engine::Vec2(0.0f, 50.0f);
        auto* touch = new engine::Touch();
        // Touches count y from the top and the world counts it from the bottom, so y is turned
        // over: in a window 600 high, a point at 150 goes in as 450.
        touch->setTouchInfo(0, point.x, height - point.y);
        // Began and ended carry the same touch, so a listener sees one complete tap.
        for (auto code : {engine::EventTouch::EventCode::BEGAN, engine::EventTouch::EventCode::ENDED})
        {
            engine::EventTouch event;
            event.setEventCode(code);
            event.setTouches({touch});
            engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
        }
        // The touch was made with new, so this reference is the helper's own; it goes once both
        // events are through.
        touch->release();
    }
    void runFor(float seconds)
    {
        const float frame = 1.0f / 100.0f;
        // The bound lies a little below the wanted time, so rounding in the summed steps cannot
        // add a frame: 0.24 seconds give 24 frames and not 25.
        for (float t = 0.0f; t < seconds - 1e-4f; t += frame)
            support::stepFrame(frame);
    }
    // The cell must hold a piece, which is why loops over a grid with a gap skip the empty cell.
    int highlight(int column, int row) const { return at(column, row)->GetSelectionState(); }
    bool lastStateIs(BoardState state) const { return !mBoard->states.empty() && mBoard->states.back() == state; }

    ToolScene* mScene = nullptr;
    ToolBoard* mBoard = nullptr;
};

TEST_F(AwaitingActionTest, CreateMakesTheClassOfEachPickingActionAndNothingElse)
{
    const EntityEffect group = toolAction(44, -1.0f), switcher = toolAction(60), around = toolAction(61, 4.0f),
                       triangle = toolAction(62, 2.0f);
    // The four kinds with the number of picks each needs and the seconds it waits after the last
    // one. The two that need several picks wait a quarter of a second, the others fire at once.
    const struct
    {
        const EntityEffect* record;
        int count;
        float delay;
    } cases[] = {{&group, 1, 0.0f}, {&switcher, 2, 0.25f}, {&around, 1, 0.0f}, {&triangle, 3, 0.25f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.record->miKind);
        std::unique_ptr<AwaitingAction> action(AwaitingAction::Create(c.record));
        ASSERT_NE(action, nullptr);
        // The same address, not an equal copy: the record must outlive its action.
        EXPECT_EQ(action->GetToolAction(), c.record);
        EXPECT_EQ(action->GetRequiredSelectionCount(), c.count);
        EXPECT_FLOAT_EQ(action->GetFireDelay(), c.delay);
    }
    EXPECT_TRUE(makes<CollectPuzzlesFromGroupAwaitingAction>(group));
    EXPECT_TRUE(makes<SwitchPuzzlesAwaitingAction>(switcher));
    EXPECT_TRUE(makes<CollectPuzzlesFromGroupIn3x3AwaitingAction>(around));
    EXPECT_TRUE(makes<CollectPuzzlesInTriangleAwaitingAction>(triangle));

    EXPECT_EQ(AwaitingAction::Create(nullptr), nullptr);
    // Includes the direct neighbours of the known kinds, 43 and 45 around 44, and 59 and 63 around
    // 60 to 62, so a range drawn too wide would show.
    for (int id : {0, 14, 43, 45, 59, 63})
    {
        const EntityEffect other = toolAction(id);
        EXPECT_EQ(AwaitingAction::Create(&other), nullptr) << id;
        mBoard->SetAwaitingAction(&other);
        EXPECT_EQ(mBoard->mpAwaitingAction, nullptr);
    }
    mBoard->SetAwaitingAction(nullptr);
    EXPECT_TRUE(mBoard->states.empty()) << "the board keeps its state";

    // Leftovers put in on purpose. Starting a tool must overwrite them: 7 becomes the triangle's
    // 3, and the piece at (0,0) is no longer selected.
    mBoard->miSelectionsLeft = 7;
    mBoard->mvSelectedPuzzles = {at(0, 0)};
    mBoard->SetAwaitingAction(&triangle);
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{3});
    EXPECT_EQ(mBoard->miSelectionsLeft, 3);
    EXPECT_TRUE(mBoard->mvSelectedPuzzles.empty());
    EXPECT_NE(mBoard->mpToolTouchListener, nullptr);
    // Ends the tool while the record it points to, a local variable, still exists.
    mBoard->CancelToolAction();
}

TEST_F(AwaitingActionTest, PreparationLightsWhatMayBePickedDimsTheRestAndSkipsEmptyCells)
{
    // Carrots at (0,0) and (5,5): the 3x3 tool of their group may take them and their neighbours.
    place(0, 0, Content::kCarrot);
    place(5, 5, Content::kCarrot);
    // A gap in the grid: preparation goes over all cells and must pass this one without using its
    // null.
    empty(3, 3);
    const EntityEffect around = toolAction(61, static_cast<float>(Content::kCarrotGroup));
    mBoard->SetAwaitingAction(&around);
    EXPECT_TRUE(mBoard->mbOverlayLook);
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
        {
            if (column == 3 && row == 3)
                continue;
            // The carrot at (0,0) reaches columns and rows 0 to 1, the one at (5,5) reaches 4 to
            // 5. That makes 8 lit cells and 27 dimmed ones, with the empty cell left out.
            const bool nearCarrot = (column <= 1 && row <= 1) || (column >= 4 && row >= 4);
            EXPECT_EQ(highlight(column, row), nearCarrot ? Puzzle::kStateToolTarget : Puzzle::kStateDimmed)
                << column << "," << row;
        }
    EXPECT_EQ(at(3, 3), nullptr);

    // Picked: nothing more may be picked.
    mBoard->mvSelectedPuzzles = {at(0, 0)};
    // This tool needs one pick and one is now selected, so even (1,1) beside the carrot goes dim.
    // The pick is put in by hand because a real tap would fire the tool at once.
    mBoard->PreparePuzzlesForCurrentToolAction();
    EXPECT_EQ(highlight(1, 1), Puzzle::kStateDimmed);
    mBoard->CancelToolAction();
}

TEST_F(AwaitingActionTest, SwitchPicksTwoKindsThenFiresAfterItsDelayAndContinuesAfterTheSwap)
{
    // A real sound from the project's resources is written into the test's bundle and registered
    // as sound 145, so that the first pick has something it can play.
    const std::string dir = std::string(KV2_SOURCE_DIR) + "/Resources/Sfx/collect_farm.aac";
    std::ifstream tone(dir, std::ios::binary);
    std::stringstream bytes;
    bytes << tone.rdbuf();
    // A file that could not be opened leaves the text empty, and the test stops here and not at
    // the later sound check.
    ASSERT_FALSE(bytes.str().empty());
    mContent->bundle().write("Sfx/tone.aac", bytes.str());
    AudioManager::Create();
    AudioManager::GetInstance()->AddSound(145, "tone", 100.0f);

    place(2, 2, Content::kCarrot);
    // The second carrot is not swapped. It shows that after a wheat is picked, the other kind
    // stays selectable wherever it stands.
    place(4, 4, Content::kCarrot);
    place(5, 0, Content::kShip);
    const EntityEffect switcher = toolAction(60);
    // Registered before the tool starts, so the counts cover the tool's whole life.
    EventCounter events;
    mBoard->SetAwaitingAction(&switcher);
    EXPECT_EQ(highlight(5, 0), Puzzle::kStateDimmed) << "the ship is never a target";
    EXPECT_EQ(highlight(0, 0), Puzzle::kStateToolTarget);

    tap(1, 1);
    EXPECT_EQ(mBoard->mvSelectedPuzzles, pieces({{1, 1}}));
    EXPECT_EQ(events.pieces, pieces({{1, 1}}));
    EXPECT_EQ(events.count(kMRWEventPuzzleSelected), 1);
    EXPECT_TRUE(AudioManager::GetInstance()->IsSoundPlaying(145));
    ASSERT_NE(mBoard->mpToolIconLayer, nullptr);
    ASSERT_EQ(mBoard->mpToolIconLayer->getChildrenCount(), 1u);
    engine::Node* icon = mBoard->mpToolIconLayer->getChildren().front();
    EXPECT_FLOAT_EQ(icon->getScale(), 0.5f);
    // Compared in world space, since the icon and the piece have different parents and their own
    // positions cannot be compared directly.
    EXPECT_EQ(mBoard->mpToolIconLayer->convertToWorldSpace(icon->getPosition()),
              mBoard->convertToWorldSpace(at(1, 1)->getPosition()));
    // Every other wheat is dimmed now; the carrots stay selectable.
    EXPECT_EQ(highlight(0, 0), Puzzle::kStateDimmed);
    EXPECT_EQ(highlight(1, 1), Puzzle::kStateDimmed);
    EXPECT_EQ(highlight(2, 2), Puzzle::kStateToolTarget);
    EXPECT_EQ(highlight(4, 4), Puzzle::kStateToolTarget);

    // A dimmed piece and an empty cell pick nothing.
    tap(0, 0);
    empty(3, 3);
    tap(3, 3);
    EXPECT_EQ(mBoard->mvSelectedPuzzles.size(), 1u);

    mBoard->states.clear();
    // Counted from here, because starting the tool may have hidden the panel already.
    const int hides = mScene->miToolPanelHides;
    // Kept before the second tap: after the swap each cell holds the other one's piece, so looking
    // them up later would hide a swap that never happened.
    Puzzle* wheat = at(1, 1);
    Puzzle* carrot = at(2, 2);
    tap(2, 2);
    // The second pick completes the choice. The touch listener goes at once, so a further tap
    // during the delay picks nothing, while the swap itself still waits.
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{4});
    EXPECT_EQ(mBoard->mpToolTouchListener, nullptr);
    EXPECT_EQ(mScene->miToolPanelHides, hides + 1);
    EXPECT_EQ(events.count(kMRWEventResetOneMoveChallenges), 1);
    EXPECT_EQ(mBoard->mpToolIconLayer->getChildrenCount(), 2u);
    EXPECT_TRUE(mBoard->switched.empty());

    // Just short of the 0.25 seconds of delay; the next two frames bring the time to 0.26 and the
    // swap must have happened.
    runFor(0.24f);
    EXPECT_TRUE(mBoard->switched.empty());
    runFor(0.02f);
    ASSERT_EQ(mBoard->switched.size(), 1u);
    // The first pick is passed first, so the pair shows the order of the taps too.
    EXPECT_EQ(mBoard->switched[0], std::make_pair(wheat, carrot));
    EXPECT_EQ(at(1, 1), carrot);
    EXPECT_EQ(at(2, 2), wheat);
    EXPECT_EQ(mBoard->mpAwaitingAction, nullptr);
    EXPECT_EQ(mBoard->mpToolIconLayer->getChildrenCount(), 0u);
    EXPECT_FALSE(mBoard->mbOverlayLook);
    EXPECT_EQ(highlight(0, 0), Puzzle::kStateFree);
    EXPECT_EQ(highlight(2, 2), Puzzle::kStateFree);
    EXPECT_EQ(mScene->miToolsUsed, 1);
    mBoard->states.clear();
    // The board waits for the swap to play out before it goes on: still nothing after 0.58
    // seconds, state 8 by 0.64. The states were cleared just before, so front() is the first one
    // after the swap.
    runFor(0.58f);
    EXPECT_TRUE(mBoard->states.empty());
    runFor(0.06f);
    ASSERT_FALSE(mBoard->states.empty());
    EXPECT_EQ(mBoard->states.front(), 8);

    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
}

TEST_F(AwaitingActionTest, ThreeByThreeTakesAPieceBesideTheGroupAndCollectsOnlyTheGroupAroundIt)
{
    place(3, 3, Content::kCarrot);
    place(1, 2, Content::kCarrot);
    place(2, 1, Content::kCarrot);
    const EntityEffect around = toolAction(61, static_cast<float>(Content::kCarrotGroup));
    mBoard->SetAwaitingAction(&around);
    EXPECT_EQ(highlight(2, 2), Puzzle::kStateToolTarget) << "wheat beside carrots";
    EXPECT_EQ(highlight(5, 0), Puzzle::kStateDimmed);
    // The tapped piece is wheat and so not collected itself. It only sets the centre, and the
    // three carrots all touch it.
    tap(2, 2);
    ASSERT_EQ(mBoard->collected.size(), 1u) << "no delay";
    // The piece first when of the group, then its neighbours in direction order 0 to 7.
    EXPECT_EQ(mBoard->collected[0], pieces({{3, 3}, {2, 1}, {1, 2}}));
    // Zero moves and no chain: what a tool collects is not counted as a move of the player.
    EXPECT_EQ(mBoard->collectArguments[0], std::make_pair(0, false));

    mBoard->collected.clear();
    // Called directly with a carrot as the centre, which is then collected too. The carrots at
    // (1,2) and (2,1) lie two cells away, outside the square, so it stays alone.
    EXPECT_FLOAT_EQ(mBoard->CollectGroupPuzzlesIn3x3(at(3, 3), Content::kCarrotGroup), 0.5f);
    EXPECT_EQ(mBoard->collected[0], pieces({{3, 3}}));
}

TEST_F(AwaitingActionTest, GroupCollectionRefusesMapsChestsTheShipAndTheBoss)
{
    const EntityEffect group = toolAction(44, -1.0f);
    std::unique_ptr<AwaitingAction> action(AwaitingAction::Create(&group));
    // Each place replaces the piece put in before, so the one cell (0,0) serves for all kinds. The
    // action is asked directly and no tool runs on the board.
    for (int id : {Content::kMap, Content::kChest, 266, Content::kShip, 253})
        EXPECT_FALSE(action->IsValidTarget(mBoard, place(0, 0, id))) << id;
    for (int id : {Content::kWheat, Content::kCarrot, Content::kPirate, Content::kMorpher})
        EXPECT_TRUE(action->IsValidTarget(mBoard, place(0, 0, id))) << id;

    // Every carrot of the grid, and the carrot under a wheat.
    place(0, 0, Content::kCarrot);
    place(5, 5, Content::kCarrot);
    // Hangs below the wheat of (3,3) and stands in no cell of its own, so a search through the
    // grid alone would miss it.
    Puzzle* under = Puzzle::create(def(Content::kCarrot));
    mBoard->addChild(under);
    at(3, 3)->mpLinkedPuzzle = under;
    mBoard->SetAwaitingAction(&group);
    tap(5, 5);
    // The tool's parameter is -1 and names no group, so the group comes from the tapped carrot.
    EXPECT_EQ(mBoard->groups, std::vector<int>{Content::kCarrotGroup});
    ASSERT_EQ(mBoard->collected.size(), 1u);
    // The linked carrot comes between the other two, in the place of the cell it lies under.
    EXPECT_EQ(mBoard->collected[0], (std::vector<Puzzle*>{at(0, 0), under, at(5, 5)}));
    EXPECT_EQ(mBoard->collectArguments[0], std::make_pair(0, false));
    mBoard->states.clear();
    runFor(0.55f);
    ASSERT_FALSE(mBoard->states.empty());
    EXPECT_EQ(mBoard->states.front(), 8);
}

TEST_F(AwaitingActionTest, TrianglePicksStayCloseTogetherAndNeverRepeat)
{
    // The parameter 2 is the greatest distance, in columns and in rows, from each earlier pick.
    // From (1,1) the cell (3,3) is in reach and (4,1), three columns away, is not.
    const EntityEffect triangle = toolAction(62, 2.0f);
    mBoard->SetAwaitingAction(&triangle);
    tap(1, 1);
    EXPECT_EQ(highlight(1, 1), Puzzle::kStateDimmed) << "picked already";
    EXPECT_EQ(highlight(3, 3), Puzzle::kStateToolTarget);
    EXPECT_EQ(highlight(4, 1), Puzzle::kStateDimmed) << "three cells away";
    tap(1, 1);
    // The second tap on (1,1) did not count: three picks less one leaves two.
    EXPECT_EQ(mBoard->miSelectionsLeft, 2);
    tap(3, 1);
    EXPECT_EQ(highlight(1, 3), Puzzle::kStateToolTarget);
    // Only two rows and one column from the latest pick (3,1), but too far from (1,1): all earlier
    // picks limit the next one.
    EXPECT_EQ(highlight(4, 3), Puzzle::kStateDimmed) << "three from the first pick";
    tap(1, 3);
    EXPECT_TRUE(mBoard->collected.empty());
    runFor(0.26f);
    ASSERT_EQ(mBoard->collected.size(), 1u);
    // The corners (1,1), (3,1) and (1,3) enclose the cells from 1 upwards whose column and row add
    // up to at most 4, six in all, listed column by column.
    EXPECT_EQ(mBoard->collected[0], pieces({{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {3, 1}}));
}

TEST_F(AwaitingActionTest, TriangleCollectsInsideAndOnTheBorderWhateverThePickOrder)
{
    place(1, 1, Content::kChest);
    place(1, 2, Content::kMap);
    place(2, 1, Content::kPirate);
    place(0, 1, Content::kShip);
    // Cells with column + row at most 4; the border counts.
    std::vector<Puzzle*> expected;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            if (column + row <= 4 && at(column, row)->CanBeCollectedByTool())
                expected.push_back(at(column, row));
    // The border and the inside hold 5 + 4 + 3 + 2 + 1 = 15 cells. The chest, the map, the pirate
    // and the ship are not taken by this tool, which leaves 11.
    ASSERT_EQ(expected.size(), 11u);
    // The first order goes round the corners one way and the other two the opposite way, so a test
    // for inside that relied on one direction would fail.
    const std::vector<std::vector<Cell>> orders = {{{0, 0}, {4, 0}, {0, 4}}, {{0, 4}, {4, 0}, {0, 0}},
                                                   {{4, 0}, {0, 0}, {0, 4}}};
    for (const auto& order : orders)
    {
        mBoard->collected.clear();
        const std::vector<Puzzle*> picks = pieces(order);
        EXPECT_FLOAT_EQ(mBoard->CollectPuzzlesInsideTriangle(picks[0], picks[1], picks[2]), 0.5f);
        ASSERT_EQ(mBoard->collected.size(), 1u);
        // The order is compared as well: column by column, whatever the order of the picks.
        EXPECT_EQ(mBoard->collected[0], expected);
        EXPECT_EQ(mBoard->collectArguments[0], std::make_pair(0, false));
    }
}

TEST_F(AwaitingActionTest, ACollinearTriangleCollectsTheSegmentBetweenItsOutermostPicks)
{
    // Both lie on the segment of the first case. They are left out, yet the collection goes on
    // past them to (0,5).
    place(0, 3, Content::kChest);
    place(0, 4, Content::kMap);
    // In the falling diagonal and the row the outermost picks are not simply the first and the
    // last, so the ends must be found by position. On the steep line only cells exactly on it
    // count; (1,1) and (2,1), which it passes between, are not taken.
    const struct
    {
        const char* name;
        std::vector<Cell> picks;
        std::vector<Cell> collected;
    } cases[] = {
        {"column", {{0, 0}, {0, 2}, {0, 5}}, {{0, 0}, {0, 1}, {0, 2}, {0, 5}}},
        {"diagonal", {{1, 1}, {2, 2}, {4, 4}}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"falling diagonal", {{1, 4}, {4, 1}, {2, 3}}, {{1, 4}, {2, 3}, {3, 2}, {4, 1}}},
        {"row", {{2, 5}, {5, 5}, {1, 5}}, {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {"steep line", {{1, 0}, {2, 2}, {3, 4}}, {{1, 0}, {2, 2}, {3, 4}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mBoard->collected.clear();
        const std::vector<Puzzle*> picks = pieces(c.picks);
        mBoard->CollectPuzzlesInsideTriangle(picks[0], picks[1], picks[2]);
        ASSERT_EQ(mBoard->collected.size(), 1u);
        std::vector<Puzzle*> got = mBoard->collected[0];
        std::vector<Puzzle*> want = pieces(c.collected);
        // Sorted by address, which has no meaning of its own: these cases check which pieces are
        // collected, not in what order.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(AwaitingActionTest, CancelDuringTheWaitRestoresTheBoard)
{
    std::vector<std::pair<bool, int>> indicator;
    Board::GetStateSaveHooks().showSpawnIndicator = [&indicator](bool shown, int id) { indicator.emplace_back(shown, id); };
    // Gives the cancel something to undo; below, both the mode and the target piece must be back
    // at 0.
    mBoard->GetPuzzleFactory()->SetSpawningMode(1, Content::kCarrot);
    const EntityEffect triangle = toolAction(62, 2.0f);
    mBoard->SetAwaitingAction(&triangle);
    // One pick of three, so the tool is still waiting for the player when it is cancelled.
    tap(2, 2);
    ASSERT_EQ(mBoard->mpToolIconLayer->getChildrenCount(), 1u);
    mBoard->states.clear();
    mBoard->CancelToolAction();
    // The hook is static and holds a reference to the local list, so it is emptied as soon as the
    // cancel is done.
    Board::GetStateSaveHooks().showSpawnIndicator = nullptr;
    EXPECT_EQ(mBoard->mpAwaitingAction, nullptr);
    EXPECT_EQ(mBoard->mpToolTouchListener, nullptr);
    EXPECT_EQ(mBoard->mpToolIconLayer->getChildrenCount(), 0u);
    EXPECT_FALSE(mBoard->mbOverlayLook);
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(highlight(column, row), Puzzle::kStateFree);
    EXPECT_EQ(mBoard->GetPuzzleFactory()->miSpawningMode, 0);
    EXPECT_EQ(mBoard->GetPuzzleFactory()->miTargetSpawning, 0);
    // Exactly one call, hiding the indicator; a second call would fail the comparison too.
    EXPECT_EQ(indicator, (std::vector<std::pair<bool, int>>{{false, 0}}));
    EXPECT_TRUE(lastStateIs(1));
    // Nothing waits any more: a touch picks nothing and nothing fires later.
    tap(3, 3);
    // Longer than the triangle's delay of 0.25 seconds, so a timer left behind would have fired by
    // now.
    runFor(0.3f);
    EXPECT_TRUE(mBoard->collected.empty());
}

TEST_F(AwaitingActionTest, FireWithTooFewPicksStops)
{
    const EntityEffect switcher = toolAction(60), around = toolAction(61, 1.0f), triangle = toolAction(62, 2.0f);
    std::vector<Puzzle*> one = {at(0, 0)};
    std::vector<Puzzle*> none;
    std::unique_ptr<AwaitingAction> switch2(AwaitingAction::Create(&switcher));
    std::unique_ptr<AwaitingAction> around1(AwaitingAction::Create(&around));
    std::unique_ptr<AwaitingAction> triangle3(AwaitingAction::Create(&triangle));
    // Each of these calls runs in a child process, so the failed assertion ends that process and
    // not the test. The pattern quotes the asserted condition, so rewording the condition in Fire
    // means changing it here too. Switching asks for at least two picks, the triangle for exactly
    // its number.
    EXPECT_DEATH(switch2->Fire(mBoard, &one), "Fire.*selectedPuzzles->size\\(\\) >= 2");
    EXPECT_DEATH(around1->Fire(mBoard, &none), "Fire.*!selectedPuzzles->empty\\(\\)");
    EXPECT_DEATH(triangle3->Fire(mBoard, &one),
                 "Fire.*\\(int\\)selectedPuzzles->size\\(\\) == GetRequiredSelectionCount\\(\\)");
}

TEST_F(AwaitingActionTest, ThePickedPieceShowsTheToolIconAtHalfSize)
{
    const EntityEffect switcher = toolAction(60);
    mBoard->SetAwaitingAction(&switcher);
    // The piece of (0, 1) stands at (50, 100); its icon, 24 points wide, is drawn 12 wide there.
    tap(0, 1);
    ASSERT_NE(mBoard->mpToolIconLayer, nullptr);
    // Only the icon layer is drawn, so a white pixel can come from the icon alone and not from the
    // piece below it.
    support::drawIntoView(mView, mBoard->mpToolIconLayer);
    const testsupport::Pixel white{255, 255, 255, 255};
    EXPECT_EQ(support::viewPixel(mView, 50, 100), white);
    // At half size the icon reaches 6 points from its centre, so 5 points away is still white. At
    // 9 points it is not, though an icon at full size, reaching 12, would cover that too.
    EXPECT_EQ(support::viewPixel(mView, 45, 95), white);
    EXPECT_NE(support::viewPixel(mView, 59, 100), white) << "drawn at full size";
    EXPECT_NE(support::viewPixel(mView, 50, 109), white);
    mBoard->CancelToolAction();
}
