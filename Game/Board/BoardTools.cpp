/*
 * Carries a tool from its choice to its effect. SetAwaitingAction stores the action and the number
 * of picks it needs, touches reach SelectToolTarget through the tool listener, and
 * ContinueToolAction either marks the next targets or starts the running state. FinishToolAction
 * fires the action with the gathered picks, while CancelToolAction drops both. The board owns
 * mpAwaitingAction and deletes it when it is replaced, fired or cancelled. The remaining methods
 * are effects on the pieces that return their duration in seconds.
 */
#include "Board/Board.h"

#include "Board/AwaitingAction.h"
#include "Board/BoardSceneInterface.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "UI/MathHelper.h"

#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

constexpr int kToolIconLayerZ = 1000;

// The sign tells the turn from a to b: positive is counter-clockwise with y pointing up, zero
// means that they are parallel.
float Cross(const engine::Vec2& a, const engine::Vec2& b)
{
    return a.x * b.y - a.y * b.x;
}

} // namespace

void Board::SetAwaitingAction(const EntityEffect* toolAction)
{
    AwaitingAction* action = AwaitingAction::Create(toolAction);
    // An action that picks nothing leaves the board as it is, a waiting one included.
    if (action == nullptr)
        return;
    delete mpAwaitingAction;
    mpAwaitingAction = action;
    // Picks made for a replaced action must not count for the new one. From here on each pick adds
    // one to this list and takes one from miSelectionsLeft.
    mvSelectedPuzzles.clear();
    miSelectionsLeft = action->GetRequiredSelectionCount();
    ChangeState(kBoardStateWaitingForInputForTool);
}

// Called after each pick. With three picks required, the first two leave 2 and 1 and mark targets
// again, and the third leaves 0 and runs the action. Without a waiting action the board returns to
// normal input.
void Board::ContinueToolAction()
{
    if (mpAwaitingAction == nullptr)
        ChangeState(kBoardStateWaitingForInput);
    else if (miSelectionsLeft > 0)
        PreparePuzzlesForCurrentToolAction();
    else
        ChangeState(kBoardStateToolActionRuns);
}

void Board::PreparePuzzlesForCurrentToolAction()
{
    SetChainLook(true);
    if (mpAwaitingAction == nullptr)
        return;
    // The picks so far are passed along, so what is allowed may depend on them and the marks have
    // to be renewed after each one. The mark is also the permission: SelectToolTarget refuses any
    // piece that isn't in kStateToolTarget.
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
            if (Puzzle* piece = GetPuzzle(column, row))
                piece->SetSelectionState(AwaitingAction::IsTargetAllowed(mpAwaitingAction, this, piece, mvSelectedPuzzles)
                                             ? Puzzle::kStateToolTarget
                                             : Puzzle::kStateDimmed);
}

void Board::SetAllPuzzlesHighlight(int state)
{
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
            if (Puzzle* piece = GetPuzzle(column, row))
                piece->SetSelectionState(state);
}

void Board::SelectToolTarget(Puzzle* piece)
{
    if (piece == nullptr || meState != kBoardStateWaitingForInputForTool || piece->GetSelectionState() != Puzzle::kStateToolTarget)
        return;
    sendEvent(new MRWEventPuzzleSelectedForTool("Puzzle Selected", kMRWEventPuzzleSelected,
                                                new MRWEventData<Puzzle*>(piece)));
    // The action hears of the piece before it joins mvSelectedPuzzles and before the counter
    // drops, so during this call the list holds only the earlier picks.
    if (mpAwaitingAction != nullptr)
        mpAwaitingAction->OnPuzzleSelected(this, piece);
    mvSelectedPuzzles.push_back(piece);
    --miSelectionsLeft;
    ContinueToolAction();
}

void Board::FinishToolAction()
{
    if (mpAwaitingAction == nullptr)
        return;
    // Input is shut off before the action fires, so no touch can pick a piece while the effect is
    // changing the board.
    RemoveToolTouchListener();
    SetTouchEnabled(false);
    // The action and the picks must both live until Fire returns; only the duration is kept, for
    // the delay below.
    const float duration = mpAwaitingAction->Fire(this, &mvSelectedPuzzles);
    delete mpAwaitingAction;
    mpAwaitingAction = nullptr;
    // The picks may be gone with the collection.
    mvSelectedPuzzles.clear();
    if (mpToolIconLayer != nullptr)
        mpToolIconLayer->removeAllChildren();
    SetChainLook(false);
    SetAllPuzzlesHighlight(Puzzle::kStateFree);
    if (mpBoardScene != nullptr)
        mpBoardScene->OnToolUsed(engine::Vec2::ZERO);
    // The scene's tool handling ends the suspension it began.
    mbSnapshotsSuspended = false;
    // The small extra lets the effect end before the next state begins: an effect of 0.5 s waits
    // 0.51 s.
    ChangeStateDelayed(kBoardStateDiscoveringNewPuzzles, duration + 0.01f);
}

// Ends the tool without calling Fire, and like FinishToolAction does nothing if no action is
// waiting. That makes a second call harmless.
void Board::CancelToolAction()
{
    if (mpAwaitingAction == nullptr)
        return;
    delete mpAwaitingAction;
    mpAwaitingAction = nullptr;
    mvSelectedPuzzles.clear();
    RemoveToolTouchListener();
    if (mpToolIconLayer != nullptr)
        mpToolIconLayer->removeAllChildren();
    SetAllPuzzlesHighlight(Puzzle::kStateFree);
    SetChainLook(false);
    if (mpPuzzleFactory != nullptr)
        mpPuzzleFactory->SetSpawningMode(0, 0);
    // The hook is optional and is called only if one has been set.
    if (const auto& show = GetStateSaveHooks().showSpawnIndicator)
        show(false, 0);
    // ChangeState runs before the flag below falls, so a suspension still holds during the change
    // of state.
    ChangeState(kBoardStateWaitingForInput);
    // The withdrawn tool changed nothing; the moves after it are snapshotted again.
    mbSnapshotsSuspended = false;
}

void Board::ShowToolIconAtPuzzle(Puzzle* piece, engine::Sprite* icon)
{
    if (piece == nullptr || icon == nullptr)
        return;
    // Made on first use and then kept: finishing or cancelling a tool only empties it. Icons
    // therefore go away together, without being tracked one by one.
    if (mpToolIconLayer == nullptr)
    {
        mpToolIconLayer = engine::Node::create();
        addChild(mpToolIconLayer, kToolIconLayerZ);
    }
    // Pieces stand in board space whether or not they are the board's children yet.
    const engine::Vec2 world = convertToWorldSpace(piece->getPosition());
    icon->setPosition(mpToolIconLayer->convertToNodeSpace(world));
    mpToolIconLayer->addChild(icon);
}

float Board::CollectGroupPuzzlesIn3x3(Puzzle* piece, int groupId)
{
    // A piece without a definition belongs to no group.
    auto isOfGroup = [groupId](const Puzzle* candidate) {
        return candidate->GetDefinition() != nullptr && candidate->GetDefinition()->miGroupId == groupId;
    };
    std::vector<Puzzle*> pieces;
    if (piece != nullptr)
    {
        if (isOfGroup(piece))
            pieces.push_back(piece);
        // The eight directions cover the ring around the piece; a missing neighbour, as at the
        // board's edge, is passed over. At most nine pieces are gathered.
        for (int direction = 0; direction < 8; ++direction)
            if (Puzzle* neighbour = GetNeighbour(piece, direction))
                if (isOfGroup(neighbour))
                    pieces.push_back(neighbour);
    }
    ActualCollection(pieces, 0, false);
    return 0.5f;
}

// Collects what lies inside or on the border of the triangle between three picks, or along their
// line when they are in one. None of the three may be null, since they are read without a check.
float Board::CollectPuzzlesInsideTriangle(Puzzle* p0, Puzzle* p1, Puzzle* p2)
{
    std::vector<Puzzle*> pieces;
    // Both branches below go through this filter, so empty cells and pieces that tools can't
    // collect are left out.
    auto take = [&pieces](Puzzle* piece) {
        if (piece != nullptr && piece->CanBeCollectedByTool())
            pieces.push_back(piece);
    };
    // The two outer corners aren't const because they may trade places. For (0,0), (0,1), (1,0)
    // the cross product is -1, so a and c are swapped and the corners then run counter-clockwise.
    engine::Vec2 a = p0->getPosition();
    const engine::Vec2 b = p1->getPosition();
    engine::Vec2 c = p2->getPosition();
    // Counter-clockwise, so that the border counts as inside.
    if (Cross(b - a, c - b) <= 0.0f)
        std::swap(a, c);
    const int c0 = p0->miColumn, r0 = p0->miRow;
    const int c1 = p1->miColumn, r1 = p1->miRow;
    const int c2 = p2->miColumn, r2 = p2->miRow;
    // Twice the signed area, in cells. Whole numbers make the test for zero exact, which screen
    // positions would not: cells (0,0), (1,1), (2,2) give -2 + 0 + 2 = 0, a line.
    const int d = (c0 - c1) * r2 + (c1 - c2) * r0 + (c2 - c0) * r1;
    if (d != 0)
    {
        for (int column = 0; column < GetColumnsCount(); ++column)
            for (int row = 0; row < GetRowsCount(); ++row)
                if (Puzzle* piece = GetPuzzle(column, row))
                    if (IsPointInTriangle(piece->getPosition(), a, b, c))
                        take(piece);
    }
    else
    {
        // On one line: the cells whose centres lie on the segment between the two outermost
        // picks, so that a line off the rows, columns and diagonals takes no cell nobody picked.
        const Puzzle* picks[3] = {p0, p1, p2};
        const Puzzle* from = p0;
        const Puzzle* to = p1;
        // Starts below any distance, so the first pair is taken even if all picks share one cell.
        int longest = -1;
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
            {
                const int span = GetCellDistance(picks[i], picks[j]);
                if (span > longest)
                {
                    longest = span;
                    from = picks[i];
                    to = picks[j];
                }
            }
        const int dc = to->miColumn - from->miColumn;
        const int dr = to->miRow - from->miRow;
        // The greatest common divisor gives the number of equal steps that land exactly on cells.
        // From (0,0) to (4,2) it is 2, so the cells are (0,0), (2,1) and (4,2), and the divisions
        // below leave no remainder.
        const int steps = std::gcd(std::abs(dc), std::abs(dr));
        // Zero steps means that both ends are the same cell. It is taken here, and the loop's own
        // test on steps keeps it from dividing by zero.
        if (steps == 0)
            take(GetPuzzle(from->miColumn, from->miRow));
        for (int k = 0; k <= steps && steps > 0; ++k)
            take(GetPuzzle(from->miColumn + k * dc / steps, from->miRow + k * dr / steps));
    }
    ActualCollection(pieces, 0, false);
    return 0.5f;
}

float Board::SwitchPuzzles(Puzzle* a, Puzzle* b)
{
    return SwapPuzzles(a, b);
}

float Board::CollectGroup(int groupId)
{
    CollectPuzzlesOfGroup(groupId);
    return 0.5f;
}

// The tool touch listener.

void Board::AddToolTouchListener()
{
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    // Repeated calls keep the one listener; a second would deliver each touch twice.
    if (mpToolTouchListener != nullptr || dispatcher == nullptr)
        return;
    mpToolTouchListener = engine::EventListenerTouchOneByOne::create();
    mpToolTouchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onToolTouchBegan(touch, event);
    };
    // A pick is complete when the touch begins, so the later phases have nothing to do.
    mpToolTouchListener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    mpToolTouchListener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    mpToolTouchListener->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    dispatcher->addListenerForNode(mpToolTouchListener, this);
}

void Board::RemoveToolTouchListener()
{
    if (mpToolTouchListener == nullptr)
        return;
    if (engine::EventDispatcher* dispatcher = getEventDispatcher())
        dispatcher->removeListener(mpToolTouchListener);
    // Cleared even without a dispatcher, so that AddToolTouchListener can make a new one.
    mpToolTouchListener = nullptr;
}

// Returns false on every path, even after a pick, so the touch is never claimed by this listener.
bool Board::onToolTouchBegan(engine::Touch* touch, engine::Event*)
{
    if (meState != kBoardStateWaitingForInputForTool || mpAwaitingAction == nullptr)
        return false;
    Puzzle* piece = FindPuzzleUnderPoint(convertToNodeSpace(touch->getLocation()));
    if (piece == nullptr || piece->GetSelectionState() != Puzzle::kStateToolTarget)
        return false;
    // The scene must know the position before the selection, because the last pick leads straight
    // into the running state.
    if (mpBoardScene != nullptr)
        mpBoardScene->SetToolTargetPosition(touch->getLocation());
    SelectToolTarget(piece);
    return false;
}
