/*
 * Turns a finger's path over the grid into a chain of pieces, and works out which pieces may join
 * it and how long it has to be. The touch handlers feed ExtendChain, which adds the piece under
 * the finger or takes the last ones back, and EndChain passes the result to Collect and resets the
 * chain state. mvPuzzleChain and the pieces' selection states must change together, because the
 * state decides how a touch on a piece is read. While 263 pieces are being chained, hidden pieces
 * may stand in the grid in place of their fronts, until SwapBackgroundPuzzles(nullptr) puts the
 * fronts back.
 */
#include "Board/Board.h"

#include "Board/BoardSceneInterface.h"
#include "Board/ChalkLine.h"
#include "Board/Puzzle.h"
#include "Config/ChestDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "events/Touch.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

// The event carries the piece, whether it joined or left, and whether the chain holds more than
// one piece. For a leaving piece the caller works out the last flag before the pop, so the leaving
// piece still counts.
void PostChained(Puzzle* piece, bool added, bool moreThanOne)
{
    sendEvent(new MRWEventPuzzleChained("Puzzle chained", kMRWEventPuzzleChained,
                                        new MRWEventData<std::tuple<Puzzle*, bool, bool>>({piece, added, moreThanOne})));
}

// Both ends belong to the range, so nine ids, 254 to 262, count as morphers.
bool IsMorpher(const Puzzle* piece)
{
    return piece->GetPuzzleId() >= 254 && piece->GetPuzzleId() <= 262;
}

// Adds to what is already in the set. With no config or an unknown group the set stays as it was,
// so callers need no test of their own.
void InsertGroupMembers(std::set<int>& ids, int groupId)
{
    const Config* config = Config::GetInstance();
    if (const PuzzleGroup* group = config != nullptr ? config->GetPuzzleGroup(groupId) : nullptr)
        ids.insert(group->msPuzzlesInThisGroup.begin(), group->msPuzzlesInThisGroup.end());
}

// std::set_intersection needs both ranges sorted, which std::set guarantees. {1, 2, 3} and {2, 3,
// 5} give {2, 3}; an empty set on either side gives an empty result.
std::set<int> Intersect(const std::set<int>& a, const std::set<int>& b)
{
    std::set<int> out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.begin()));
    return out;
}

void PlaySound(int soundId)
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(soundId, false, 0.0f, 1.0f);
}

} // namespace

// Touches.

bool Board::onTouchBegan(engine::Touch* touch, engine::Event* event)
{
    // Emptied ahead of the input tests, so a touch refused below also leaves no old chain behind.
    mvPuzzleChain.clear();
    if ((mpBoardScene != nullptr && !mpBoardScene->IsBoardInputEnabled()) || !mbInputEnabled)
        return false;
    const engine::Vec2 location = convertToNodeSpace(touch->getLocation());
    Puzzle* piece = FindPuzzleUnderPoint(location);
    if (piece == nullptr)
        return false;
    mbGasChain = false;
    mbMapChain = false;
    mbMorpherChain = false;
    // The tool touch listener takes the picks.
    if (meState == kBoardStateWaitingForInputForTool)
        return false;
    mbTouchClaimed = StartChain(touch, event);
    return mbTouchClaimed;
}

void Board::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    // Stored before ExtendChain runs, because UpdateHintBubble places the bubble from
    // mLastTouchLocation and not from an argument.
    mLastTouchLocation = convertToNodeSpace(touch->getLocation());
    ExtendChain(mLastTouchLocation);
}

void Board::onTouchEnded(engine::Touch*, engine::Event*)
{
    // EndChain comes first: Collect has returned by the time the one-move challenges are reset.
    EndChain();
    sendEvent(new MRWEventResetOneMoveChallenges("ResetOneMoveChallenges", kMRWEventResetOneMoveChallenges));
    mbGasChain = false;
    mbMapChain = false;
    if (Profile* profile = Profile::GetInstance())
        profile->ReportDistanceToLeaderboards();
}

void Board::onTouchCancelled(engine::Touch*, engine::Event*)
{
    // A cancelled touch goes through EndChain as a lifted finger does, so a chain in progress
    // reaches Collect here too.
    EndChain();
    sendEvent(new MRWEventResetOneMoveChallenges("ResetOneMoveChallenges", kMRWEventResetOneMoveChallenges));
    if (Profile* profile = Profile::GetInstance())
        profile->ReportDistanceToLeaderboards();
}

// Runs the first ExtendChain of a touch and returns its result, which onTouchBegan uses to claim
// the touch. The star setting and the cleared mmFreeMovesDone must be in place before the first
// piece joins.
bool Board::StartChain(engine::Touch* touch, engine::Event*)
{
    if (mpChalkLine != nullptr)
        mpChalkLine->mbStarsEnabled = AllowsNextLevelPuzzles();
    mmFreeMovesDone.clear();
    mLastTouchLocation = convertToNodeSpace(touch->getLocation());
    RestartHintTimer();
    const bool extended = ExtendChain(mLastTouchLocation);
    if (extended)
        SetChainLook(true);
    return extended;
}

void Board::SetChainLook(bool overlay)
{
    mbOverlayLook = overlay;
}

// Hit tests.

Puzzle* Board::GetPuzzleAtTouch(const engine::Vec2& location) const
{
    // The cells as GetCellPosition lays them out: a grid closed up to fit its frame (a caravan
    // board's 7 x 8) is hit where its pieces stand, not where full cells would put them.
    const float pitch = GetCellPitch();
    // GetCellPosition gives the middle of a cell across but the bottom of a full-size box upwards,
    // hence the two different corrections. With a cell size of 100 and a pitch of 80, the grid
    // would start 40 left of origin.x and 10 above origin.y.
    const engine::Vec2 origin = GetCellPosition(0, 0);
    const float offsetX = origin.x - pitch / 2.0f;
    // The grid's lower edge: the cell position is a full-size box about the cell's middle.
    const float offsetY = origin.y - (pitch - kCellSize) / 2.0f;
    const float x = location.x - offsetX;
    const float y = location.y - offsetY;
    // Tested before the casts, which cut towards zero: -0.5 would otherwise become column or row 0
    // and hit an edge cell from outside the grid.
    if (x < 0.0f || y < 0.0f)
        return nullptr;
    const int column = static_cast<int>(x / pitch);
    const int row = static_cast<int>(y / pitch);
    if (column >= GetColumnsCount() || row >= GetRowsCount())
        return nullptr;
    Puzzle* piece = GetPuzzle(column, row);
    if (piece == nullptr)
        return nullptr;
    // The hit area is a square about the piece's own middle, not the whole cell, so a touch near a
    // cell's corner can miss. That lets a finger pass diagonally between two neighbours without
    // catching them. The piece's position is at its bottom middle, so half its height is added.
    const float centreX = piece->getPositionX() - offsetX;
    const float centreY = piece->getPositionY() + piece->getContentSize().height / 2.0f - offsetY;
    const float radius = piece->GetTouchRadius();
    // A dimmed piece's radius of 0 must not catch a touch right on its centre.
    if (radius <= 0.0f || std::fabs(x - centreX) > radius || std::fabs(y - centreY) > radius)
        return nullptr;
    return piece;
}

// Asks the pieces themselves instead of computing a cell. The break leaves just the row loop, so
// when pieces in two columns contain the point, the one in the higher column is returned.
Puzzle* Board::FindPuzzleUnderPoint(const engine::Vec2& location) const
{
    Puzzle* found = nullptr;
    for (int column = 0; column < GetColumnsCount(); ++column)
    {
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (piece != nullptr && piece->ContainsTouchPoint(location))
            {
                found = piece;
                break;
            }
        }
    }
    return found;
}

// Accepts null so that callers can pass a grid cell straight in. The link turns round while a swap
// is on: the hidden piece in the grid then points to its front, and the front points to nothing.
Puzzle* Board::BackgroundOf(Puzzle* piece) const
{
    return piece != nullptr ? piece->mpLinkedPuzzle : nullptr;
}

// Building the chain.

bool Board::ExtendChain(const engine::Vec2& location)
{
    // Returns false when no piece is hit or the piece is not next to the chain's end. It returns
    // true in the other cases, also when a touch changes nothing, such as one on a dimmed piece.
    Puzzle* piece = GetPuzzleAtTouch(location);
    // Done before the null test, so an existing bubble keeps following the finger across the gaps
    // between pieces.
    if (mpBoardScene != nullptr && mpBoardScene->HasNextCollectibleBubble())
        mpBoardScene->MoveNextCollectibleBubble(convertToWorldSpace(location));
    if (piece == nullptr)
        return false;

    // Going back over the chain. The two pieces before the end carry kStateInChain; older ones
    // carry kStateInChainFar and fall through to the test below, which ignores them.
    if (piece->GetSelectionState() == Puzzle::kStateInChain)
    {
        const std::size_t n = mvPuzzleChain.size();
        bool removed = false;
        if (n >= 2)
        {
            // The last piece, or the last two, leave the chain.
            auto dropLast = [this]() {
                // Needs at least two pieces, since back() is read again after the pop. The counts
                // below keep to this: one is dropped from two or more, two from three or more.
                Puzzle* last = mvPuzzleChain.back();
                last->SetSelectionState(Puzzle::kStateFree);
                PostChained(last, false, mvPuzzleChain.size() > 1);
                mvPuzzleChain.pop_back();
                mvPuzzleChain.back()->SetSelectionState(Puzzle::kStateChainEnd);
                if (mpChalkLine != nullptr)
                    mpChalkLine->RemoveLastPoint();
            };
            // Undoes the exchange made when the second piece joined, putting the original first
            // piece back at the front. It has to run before dropLast, which then marks that
            // restored piece as the chain's end.
            auto restoreSwappedFirst = [this]() {
                mvPuzzleChain.front()->SetSelectionState(Puzzle::kStateChainEnd);
                mvPuzzleChain.front() = mpSwappedFirstPuzzle;
                mpSwappedFirstPuzzle = nullptr;
            };
            int count = 0;
            // Touching the last piece but one drops one piece, and touching the one before that
            // drops two. In the chain A, B, C, D, a touch on C leaves A, B, C and a touch on B
            // leaves A, B.
            if (piece == mvPuzzleChain[n - 2] || piece == mpSwappedFirstPuzzle)
            {
                if (n == 2 && mpSwappedFirstPuzzle != nullptr)
                    restoreSwappedFirst();
                count = 1;
            }
            else if (n >= 3 && piece == mvPuzzleChain[n - 3])
            {
                if (n == 3 && mpSwappedFirstPuzzle != nullptr)
                    restoreSwappedFirst();
                count = 2;
            }
            for (int i = 0; i < count; ++i)
                dropLast();
            removed = count > 0;
            if (removed)
            {
                if (mvPuzzleChain.size() == 1)
                {
                    // Back to a single piece, so the temporary id taken away when the second piece
                    // joined is given again. While a swap is on, the first piece has no link of
                    // its own; the hidden 263 in its cell holds it, and the second branch looks
                    // there. That branch works only before the swap is undone below.
                    Puzzle* only = mvPuzzleChain.front();
                    Puzzle* background = BackgroundOf(only);
                    Puzzle* inCell = GetPuzzle(only->miColumn, only->miRow);
                    if (only->GetPuzzleId() != 263 && background != nullptr && only->GetDefinition()->mpConnectionRules)
                        only->GetDefinition()->mpConnectionRules->AddTemporaryId(background->GetPuzzleId());
                    else if (inCell != nullptr && inCell->GetPuzzleId() == 263 && BackgroundOf(inCell) != nullptr &&
                             only->GetDefinition()->mpConnectionRules)
                        only->GetDefinition()->mpConnectionRules->AddTemporaryId(263);
                    // A chain left with a 263 piece keeps the swap, so the hidden pieces stay in
                    // the grid and can still be joined.
                    if (only->GetPuzzleId() != 263)
                        SwapBackgroundPuzzles(nullptr);
                }
                HighlightConnectable(mvPuzzleChain.front());
                if (mpBoardScene != nullptr && mpBoardScene->GetNextCollectibleBubbleKind() == 1)
                    mpBoardScene->RemoveNextCollectibleBubble();
                RestartHintTimer();
                // Pieces that were far from the end may be near it again. Going from A, B, C, D, E
                // to A, B, C, D turns B from far back to kStateInChain, so a touch on it works.
                const std::size_t left = mvPuzzleChain.size();
                if (left >= 2)
                    mvPuzzleChain[left - 2]->SetSelectionState(Puzzle::kStateInChain);
                if (left >= 3)
                    mvPuzzleChain[left - 3]->SetSelectionState(Puzzle::kStateInChain);
                // The pieces taken back may have included the last morpher, so the marker is
                // worked out again from what is left.
                if (mbMorpherChain)
                    mbMorpherChain = std::any_of(mvPuzzleChain.begin(), mvPuzzleChain.end(), IsMorpher);
                if (mpChalkLine != nullptr)
                {
                    mpChalkLine->miMinLength = GetRequiredChainLength(mvPuzzleChain);
                    mpChalkLine->SetStarSpacing(GetNextLevelChainLength());
                }
            }
        }
        UpdateHintBubble();
        // A category 2 piece left alone raises this flag. The next piece that joins lowers it, and
        // so does EndChain.
        if (mvPuzzleChain.size() == 1 && mvPuzzleChain.front()->GetCategory() == 2 && !mbChainBlockedByFirstPiece)
            mbChainBlockedByFirstPiece = true;
        // HighlightConnectable changes just the free pieces, so it can dim but not free a dimmed
        // one. Taking pieces back widens the choice, which needs this full pass over the grid.
        UpdateHighlights();
        return true;
    }
    // Covers dimmed pieces, the chain's end and far chain pieces. A finger resting on the end
    // comes through here on each move and changes nothing.
    if (piece->GetSelectionState() != Puzzle::kStateFree)
        return true;

    if (mvPuzzleChain.empty())
    {
        mbShowChainLengthHint = false;
        if (meBoardMode == 1 && mpBorder != nullptr)
            mpBorder->setLocalZOrder(55);
        else if (meBoardMode == 2 && mpBackground != nullptr)
            mpBackground->setLocalZOrder(110);
        else if (meBoardMode == 3 && mpBorder != nullptr)
            mpBorder->setLocalZOrder(0);
        // Lets the first piece connect with whatever lies hidden beneath it. The id goes into the
        // rules of the piece's definition, not into the piece, so it has to be taken out again:
        // when the second piece joins, or in EndChain.
        Puzzle* background = BackgroundOf(piece);
        if (piece->GetPuzzleId() != 263 && background != nullptr && piece->GetDefinition()->mpConnectionRules)
            piece->GetDefinition()->mpConnectionRules->AddTemporaryId(background->GetPuzzleId());
        SwapBackgroundPuzzles(piece);
        // Read from the grid again after the swap, so that the chain holds what stands in the cell
        // now.
        Puzzle* first = GetPuzzle(piece->miColumn, piece->miRow);
        if (first == nullptr)
            first = piece;
        mvPuzzleChain.push_back(first);
        first->SetSelectionState(Puzzle::kStateChainEnd);
        HighlightConnectable(first);
        PostChained(first, true, false);
        const PuzzleDefinition* kind = piece->GetDefinition();
        mbGasChain = piece->GetPuzzleId() == 36;
        mbMapChain = kind != nullptr && kind->IsMap();
        mbMorpherChain = IsMorpher(piece);
        if (mpChalkLine != nullptr)
        {
            // Board mode 3 keeps whatever style the line already has, unless the chain starts on a
            // map.
            if (mbMapChain)
                mpChalkLine->meStyle = 1;
            else if (meBoardMode != 3)
                mpChalkLine->meStyle = 0;
            mpChalkLine->miMinLength = GetRequiredChainLength(mvPuzzleChain);
            mpChalkLine->SetStarSpacing(GetNextLevelChainLength());
            mpChalkLine->AddPoint(piece->GetCentre());
        }
        const BoardSceneInterface* bar = GetTimeBarScene();
        if (meBoardMode == 3 && bar != nullptr && bar->GetTimeBarIslandMovesLeft() < 1 && piece->GetPuzzleId() != 38)
            UpdateHintBubble();
    }
    else
    {
        // Kept in a local because the chain's front may be exchanged below, while the temporary id
        // has to come off the original piece's rules. Its background is read here too, since the
        // swap that follows clears the link.
        Puzzle* first = mvPuzzleChain.front();
        Puzzle* background = BackgroundOf(first);
        if (first->GetPuzzleId() != 263 && background != nullptr)
        {
            // The second piece decides which of two stacked pieces the chain began with. If a
            // piece 12 lies over a 263 and the finger moves on to a 263, the hidden 263 takes the
            // front of the chain and 12 waits in mpSwappedFirstPuzzle in case the finger comes
            // back.
            if (mvPuzzleChain.size() == 1 && piece->GetPuzzleId() == background->GetPuzzleId())
            {
                mpSwappedFirstPuzzle = first;
                first->SetSelectionState(Puzzle::kStateInChain);
                mvPuzzleChain.front() = background;
                background->SetSelectionState(Puzzle::kStateInChain);
            }
            if (first->GetDefinition()->mpConnectionRules)
                first->GetDefinition()->mpConnectionRules->RemoveTemporaryId(background->GetPuzzleId());
        }
        SwapBackgroundPuzzles(piece);
        Puzzle* last = mvPuzzleChain.back();
        // Diagonal neighbours are accepted, as each axis may differ by one. A finger that skips a
        // cell adds nothing, and the chain waits for it to return.
        if (std::abs(piece->miRow - last->miRow) > 1 || std::abs(piece->miColumn - last->miColumn) > 1)
        {
            RestartHintTimer();
            return false;
        }
        if (!mbGasChain)
            mbGasChain = piece->GetPuzzleId() == 36;
        if (!mbMorpherChain)
            mbMorpherChain = IsMorpher(piece);
        // With A, B, C in the chain and D joining, n is 3: A becomes far, B and C can still be
        // touched to go back, and D is the new end.
        const std::size_t n = mvPuzzleChain.size();
        // Third from the end once `piece` joins, so touching it still takes the last two back.
        if (n >= 3)
            mvPuzzleChain[n - 3]->SetSelectionState(Puzzle::kStateInChainFar);
        last->SetSelectionState(Puzzle::kStateInChain);
        piece->SetSelectionState(Puzzle::kStateChainEnd);
        mvPuzzleChain.push_back(piece);
        HighlightConnectable(piece);
        PostChained(piece, true, true);
        if (mpChalkLine != nullptr)
        {
            mpChalkLine->miMinLength = GetRequiredChainLength(mvPuzzleChain);
            mpChalkLine->SetStarSpacing(GetNextLevelChainLength());
            mpChalkLine->AddPoint(piece->GetCentre());
        }
        // Removed before the timer restarts, because RestartHintTimer returns at once while a
        // bubble of kind 1 is up.
        if (mpBoardScene != nullptr && mpBoardScene->GetNextCollectibleBubbleKind() == 1)
            mpBoardScene->RemoveNextCollectibleBubble();
        RestartHintTimer();
        mbChainBlockedByFirstPiece = false;
    }
    UpdateHintBubble();
    return true;
}

void Board::EndChain()
{
    mbTouchClaimed = false;
    if (!mbFinalCollection)
        SetChainLook(false);
    // Undoes the lower z-order set when the chain began. A 7 x 8 grid gives 56 + 60 = 116, above
    // both the 55 of mode 1 and the 110 of mode 2.
    const int raised = GetRowsCount() * GetColumnsCount() + 60;
    if (meBoardMode == 1 && mpBorder != nullptr)
        mpBorder->setLocalZOrder(raised);
    else if (meBoardMode == 2 && mpBackground != nullptr)
        mpBackground->setLocalZOrder(raised);
    else if (meBoardMode == 3 && mpBorder != nullptr)
        mpBorder->setLocalZOrder(0);
    // The fronts return to the grid before Collect runs. Hidden pieces that were chained go back
    // under their fronts but stay in mvPuzzleChain.
    SwapBackgroundPuzzles(nullptr);
    if (mpSwappedFirstPuzzle != nullptr)
    {
        mpSwappedFirstPuzzle->SetSelectionState(Puzzle::kStateFree);
        mpSwappedFirstPuzzle = nullptr;
    }
    if (!mvPuzzleChain.empty())
    {
        // The temporary ids are cleared ahead of Collect. They sit in the definition's rules and
        // would otherwise outlive this chain.
        PuzzleDefinition* kind = mvPuzzleChain.front()->GetDefinition();
        if (kind != nullptr && kind->mpConnectionRules)
            kind->mpConnectionRules->ClearTemporary();
        Collect();
        // Comes after Collect so that the dimming is lifted from the grid as Collect left it.
        HighlightConnectable(nullptr);
        if (mpChalkLine != nullptr)
            mpChalkLine->Clear();
    }
    mbChainBlockedByFirstPiece = false;
    // The chain's markers end with it: the legal-move search reads the morpher marker, and a
    // stale one would make every chain on the board look too short.
    mbMorpherChain = false;
    mbMapChain = false;
    StopHintTimer();
    if (mpBoardScene != nullptr)
        mpBoardScene->RemoveNextCollectibleBubble();
}

void Board::SwapBackgroundPuzzles(Puzzle* piece)
{
    // With a piece, brings the hidden pieces up into the grid; with null, puts the fronts back.
    // mvBackgroundSwaps lists the fronts taken out and doubles as the sign that a swap is on, so
    // repeated calls in either direction do nothing.
    if (piece != nullptr)
    {
        if (!mvBackgroundSwaps.empty() || piece->GetPuzzleId() != 263)
            return;
        for (int column = 0; column < GetColumnsCount(); ++column)
            for (int row = 0; row < GetRowsCount(); ++row)
            {
                Puzzle* front = GetPuzzle(column, row);
                Puzzle* hidden = BackgroundOf(front);
                if (front == nullptr || front->GetPuzzleId() == 263 || hidden == nullptr)
                    continue;
                // The pair trades places and the link is reversed, leaving the hidden piece as the
                // way to its front. The hidden piece takes the cell's column and row, since
                // neighbour tests read them. The front keeps its own, which the way back uses to
                // find the cell.
                hidden->mpLinkedPuzzle = front;
                front->mpLinkedPuzzle = nullptr;
                hidden->miColumn = column;
                hidden->miRow = row;
                mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = hidden;
                mvBackgroundSwaps.push_back(front);
            }
        return;
    }
    for (Puzzle* front : mvBackgroundSwaps)
    {
        // A reference into the grid, so assigning to it below replaces the cell's piece. This
        // relies on each front's column and row being unchanged since it was taken out. The hidden
        // piece must be read from the cell before it is overwritten.
        Puzzle*& cell = mGrid[static_cast<std::size_t>(front->miColumn)][static_cast<std::size_t>(front->miRow)];
        Puzzle* hidden = cell;
        hidden->SetSelectionState(Puzzle::kStateFree);
        hidden->mpLinkedPuzzle = nullptr;
        front->mpLinkedPuzzle = hidden;
        cell = front;
    }
    mvBackgroundSwaps.clear();
}

// Highlights.

void Board::HighlightConnectable(Puzzle* from)
{
    // The same test as the count that keeps the final collection going, or the board could dim
    // every piece it waits for.
    auto finalRule = [](Puzzle* piece) {
        piece->SetSelectionState(IsFinalCollectionPuzzle(piece) ? Puzzle::kStateFree : Puzzle::kStateDimmed);
    };
    // Without a treasure group in play, a map chain leaves just the chests free.
    const bool mapChain = mbMapPresent && !mvPuzzleChain.empty() && mvPuzzleChain.front()->GetDefinition() != nullptr &&
                          mvPuzzleChain.front()->GetDefinition()->IsMap();
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (piece == nullptr)
                continue;
            // Null lifts the dimming when a chain is over. Pieces still in mvPuzzleChain keep
            // their state, except in the final collection, where its own rule decides.
            if (from == nullptr)
            {
                if (mbFinalCollection)
                    finalRule(piece);
                else if (std::find(mvPuzzleChain.begin(), mvPuzzleChain.end(), piece) == mvPuzzleChain.end())
                    piece->SetSelectionState(Puzzle::kStateFree);
                continue;
            }
            // Skipping dimmed pieces makes successive calls narrow the choice: a piece dimmed for
            // one chain end stays dimmed when the next end would accept it. Chain pieces are
            // skipped as well and keep their states.
            if (piece == from || piece->GetSelectionState() != Puzzle::kStateFree)
                continue;
            if (mbFinalCollection)
            {
                finalRule(piece);
                continue;
            }
            bool dimmed;
            if (meBoardMode == 3 && mbShipLocked && piece->GetPuzzleId() == 38)
                dimmed = true;
            else if (mapChain)
            {
                const PuzzleDefinition* kind = piece->GetDefinition();
                const bool inGroup = mpMapTreasure != nullptr && kind != nullptr && kind->miGroupId == mpMapTreasure->miPieceGroupId;
                dimmed = !inGroup && !(kind != nullptr && kind->IsChest());
            }
            else
                dimmed = !from->CanConnectWith(piece);
            piece->SetSelectionState(dimmed ? Puzzle::kStateDimmed : Puzzle::kStateFree);
        }
}

// Works out the choice afresh from the whole chain and can free dimmed pieces, unlike
// HighlightConnectable. With an empty chain both sets stay empty and every piece ends up dimmed.
void Board::UpdateHighlights()
{
    std::set<int> ids;
    std::set<int> groups;
    std::set<int> seen;
    bool firstKind = true;
    for (const Puzzle* piece : mvPuzzleChain)
    {
        // One pass per kind is enough, as repeats would not change the intersection. If kind 1
        // connects with {1, 2, 3} and kind 2 with {1, 2, 4}, the pieces left are 1 and 2.
        if (!seen.insert(piece->GetPuzzleId()).second)
            continue;
        const std::set<int> kindIds = piece->GetConnectionPuzzles();
        const std::set<int> kindGroups = piece->GetConnectionGroups();
        ids = firstKind ? kindIds : Intersect(ids, kindIds);
        groups = firstKind ? kindGroups : Intersect(groups, kindGroups);
        firstKind = false;
    }
    // Added after the intersections, so a kind already in the chain stays allowed even if another
    // kind's list leaves it out.
    ids.insert(seen.begin(), seen.end());
    if (mbMapChain && !mvPuzzleChain.empty())
    {
        const PuzzleDefinition* first = mvPuzzleChain.front()->GetDefinition();
        if (first != nullptr && first->IsMap())
            ids.insert(first->GetAssociatedChestID());
        if (mpMapTreasure != nullptr)
            groups.insert(mpMapTreasure->miPieceGroupId);
    }
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (piece == nullptr)
                continue;
            const int state = piece->GetSelectionState();
            if (meBoardMode == 3 && mbShipLocked && piece->GetPuzzleId() == 38)
                piece->SetSelectionState(Puzzle::kStateDimmed);
            else if (state == Puzzle::kStateInChain || state == Puzzle::kStateChainEnd || state == Puzzle::kStateInChainFar)
                continue;
            else
            {
                const PuzzleDefinition* kind = piece->GetDefinition();
                // Either test is enough: the piece's own id, or its group. The groups are not
                // expanded into ids here, as they are in GetConnectablePuzzleIds.
                const bool allowed = ids.count(piece->GetPuzzleId()) > 0 || (kind != nullptr && groups.count(kind->miGroupId) > 0);
                piece->SetSelectionState(allowed ? Puzzle::kStateFree : Puzzle::kStateDimmed);
            }
        }
}

// Queries.

std::set<int> Board::GetConnectablePuzzleIds(int puzzleId) const
{
    // A kind connects at least with itself, and that is the whole answer when its definition is
    // not found. Groups are expanded into their members' ids, so callers can compare plain ids.
    std::set<int> ids{puzzleId};
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* kind = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    if (kind == nullptr)
        return ids;
    if (kind->IsMap())
    {
        ids.insert(kind->GetAssociatedChestID());
        if (mpMapTreasure != nullptr)
            InsertGroupMembers(ids, mpMapTreasure->miPieceGroupId);
    }
    // A map and its chest name each other, so the link works from whichever end is asked about.
    if (kind->IsChest())
        ids.insert(kind->GetAssociatedMapID());
    InsertGroupMembers(ids, kind->miGroupId);
    if (kind->mpConnectionRules)
    {
        const auto& puzzles = kind->mpConnectionRules->GetConnectablePuzzles();
        ids.insert(puzzles.begin(), puzzles.end());
        for (int group : kind->mpConnectionRules->GetConnectableGroups())
            InsertGroupMembers(ids, group);
    }
    return ids;
}

std::set<int> Board::GetAllLegalPuzzlesForChain(const std::vector<Puzzle*>& chain) const
{
    std::set<int> legal;
    if (chain.empty())
        return legal;
    // The first kind seeds the set and each further kind cuts it down. Seeding is needed because
    // an intersection with the empty starting set would stay empty.
    std::set<int> seen;
    for (const Puzzle* piece : chain)
    {
        if (!seen.insert(piece->GetPuzzleId()).second)
            continue;
        const std::set<int> ids = GetConnectablePuzzleIds(piece->GetPuzzleId());
        legal = seen.size() == 1 ? ids : Intersect(legal, ids);
    }
    // Put in after the intersections, since the kinds in between need not list the map or chest
    // that closes the chain.
    const PuzzleDefinition* first = chain.front()->GetDefinition();
    if (first != nullptr && first->IsMap())
        legal.insert(first->GetAssociatedChestID());
    else if (first != nullptr && first->IsChest())
        legal.insert(first->GetAssociatedMapID());
    return legal;
}

std::vector<Puzzle*> Board::GetLegalNeighboursOfChainEnd(const std::vector<Puzzle*>& chain) const
{
    std::vector<Puzzle*> out;
    if (chain.empty())
        return out;
    const std::set<int> legal = GetAllLegalPuzzlesForChain(chain);
    const Puzzle* end = chain.back();
    // The 3 x 3 block is cut to the grid: an end in column 0 scans columns 0 and 1. Pieces already
    // chained are left out, which covers the end itself.
    for (int column = std::max(0, end->miColumn - 1); column <= std::min(GetColumnsCount() - 1, end->miColumn + 1); ++column)
        for (int row = std::max(0, end->miRow - 1); row <= std::min(GetRowsCount() - 1, end->miRow + 1); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (piece != nullptr && legal.count(piece->GetPuzzleId()) > 0 &&
                std::find(chain.begin(), chain.end(), piece) == chain.end())
                out.push_back(piece);
        }
    return out;
}

std::vector<Puzzle*> Board::GetLegalNeighbours(Puzzle* piece) const
{
    std::vector<Puzzle*> out;
    // Looks at this one piece's own connections and takes no account of a chain.
    const std::set<int> legal = GetConnectablePuzzleIds(piece->GetPuzzleId());
    for (int column = piece->miColumn - 1; column <= piece->miColumn + 1; ++column)
        for (int row = piece->miRow - 1; row <= piece->miRow + 1; ++row)
        {
            // Just the upper row limit is tested here. For column or row -1, and for a column past
            // the right edge, the loop depends on GetPuzzle answering null.
            Puzzle* other = row < GetRowsCount() ? GetPuzzle(column, row) : nullptr;
            if (other != nullptr && other != piece && legal.count(other->GetPuzzleId()) > 0)
                out.push_back(other);
        }
    return out;
}

std::vector<Puzzle*> Board::GetSameKindNeighbours(Puzzle* piece) const
{
    // Compares ids alone, so pieces that could connect through a group or a rule are not included.
    std::vector<Puzzle*> out;
    for (int column = piece->miColumn - 1; column <= piece->miColumn + 1; ++column)
        for (int row = piece->miRow - 1; row <= piece->miRow + 1; ++row)
        {
            Puzzle* other = row < GetRowsCount() ? GetPuzzle(column, row) : nullptr;
            if (other != nullptr && other != piece && other->GetPuzzleId() == piece->GetPuzzleId())
                out.push_back(other);
        }
    return out;
}

int Board::GetRequiredChainLength(const std::vector<Puzzle*>& chain) const
{
    // An empty chain gives -1 and a map chain 0. The latter is judged by IsMapChainComplete
    // instead of by a length from here.
    if (chain.empty())
        return -1;
    const PuzzleDefinition* first = chain.front()->GetDefinition();
    if (first != nullptr && first->IsMap())
        return 0;
    // From the chain itself, not the chain marker: the legal-move search asks about chains that
    // are not being drawn, and must ask for the length the collection will ask for.
    // The collection takes a morpher chain by its first morpher's count, and only with the
    // morpher's record.
    const auto morpher = std::find_if(chain.begin(), chain.end(), IsMorpher);
    // A counter of 3 asks for 4 pieces. The 1000 stands for a chain that cannot be completed, as a
    // 7 x 8 board has 56 cells.
    if (morpher != chain.end())
        return mmMorphers.count((*morpher)->GetPuzzleId()) > 0 ? (*morpher)->miObstacleCounter + 1 : 1000;
    // One kind in the chain that can connect with 36 or with group 290 is enough to lift the block
    // on active 36 pieces below.
    bool gasConnector = false;
    for (const Puzzle* piece : chain)
    {
        const PuzzleDefinition* kind = piece->GetDefinition();
        if (kind != nullptr && kind->mpConnectionRules &&
            (kind->mpConnectionRules->GetConnectablePuzzles().count(36) > 0 ||
             kind->mpConnectionRules->GetConnectableGroups().count(290) > 0))
        {
            gasConnector = true;
            break;
        }
    }
    int longest = -1;
    for (const Puzzle* piece : chain)
    {
        if (piece->GetPuzzleId() == 36 && piece->IsObstacleActive() && !gasConnector &&
            (mpGameRuleset == nullptr || !mpGameRuleset->IsActiveGasAllowed()))
            return 1000;
        // The most demanding kind sets the length: kinds asking for 3 and 4 need 4. The result
        // stays -1 if no piece has a definition.
        if (const PuzzleDefinition* kind = piece->GetDefinition())
            longest = std::max(longest, kind->GetResearchDependentValue2());
    }
    return longest;
}

bool Board::IsMapChainComplete() const
{
    if (mvPuzzleChain.empty())
        return false;
    const PuzzleDefinition* first = mvPuzzleChain.front()->GetDefinition();
    const PuzzleDefinition* last = mvPuzzleChain.back()->GetDefinition();
    const int length = mpMapTreasure != nullptr ? mpMapTreasure->miChainThreshold : 0;
    // The 2 stands for the map and the chest at the two ends. A threshold of 5 needs seven pieces:
    // the map, five between, and the chest last.
    return first != nullptr && first->IsMap() && last != nullptr && last->IsChest() &&
           static_cast<int>(mvPuzzleChain.size()) >= length + 2;
}

// Hint timer and bubble.

void Board::RestartHintTimer()
{
    if (mpBoardScene != nullptr && mpBoardScene->GetNextCollectibleBubbleKind() == 1)
        return;
    // Stopping the old timer by its tag leaves one pending at most, so the bubble appears a full
    // second after the latest restart.
    stopActionByTag(kTagHintTimer);
    engine::Action* timer = engine::Sequence::create(engine::DelayTime::create(1.0f),
                                                     engine::CallFunc::create([this]() { ShowNextCollectibleBubble(); }), nullptr);
    timer->setTag(kTagHintTimer);
    runAction(timer);
}

void Board::StopHintTimer()
{
    stopActionByTag(kTagHintTimer);
}

void Board::UpdateHintBubble()
{
    if (mpBoardScene == nullptr)
        return;
    const engine::Vec2 point = convertToWorldSpace(mLastTouchLocation);
    // From here on the chain must hold a piece, as front() is read without an empty test.
    // ExtendChain calls this once a piece is in the chain.
    if (!ShouldShowNextCollectibleBubble(0))
    {
        mpBoardScene->RemoveNextCollectibleBubble();
        return;
    }
    const bool shown = mpBoardScene->HasNextCollectibleBubble();
    // Read before anything is shown, so that the code below can tell a change of kind from an
    // update of the same bubble.
    const int shownKind = mpBoardScene->GetNextCollectibleBubbleKind();
    // A bubble that cannot be made (no collectible, a kind refused) leaves none shown.
    auto show = [&](int kind, std::int32_t pieceId, const ChestDefinition* chest, const MorpherDefinition* morpher) {
        const bool made = mpBoardScene->ShowNextCollectibleBubbleOfKind(kind, pieceId, chest, morpher, point);
        if (!made)
            mpBoardScene->RemoveNextCollectibleBubble();
        return made;
    };
    Puzzle* first = mvPuzzleChain.front();
    const PuzzleDefinition* firstKind = first->GetDefinition();
    const int length = static_cast<int>(mvPuzzleChain.size());

    if (meBoardMode == 3 && first->GetPuzzleId() != 38 && !(firstKind != nullptr && firstKind->IsChest()) &&
        !PassesSeaTest(first))
    {
        show(7, 0, nullptr, nullptr);
        return;
    }
    if (mbMorpherChain)
    {
        engine::log("Morpher chain");
        const Puzzle* morpher = nullptr;
        for (const Puzzle* piece : mvPuzzleChain)
            if (IsMorpher(piece))
            {
                morpher = piece;
                break;
            }
        if (morpher == nullptr)
        {
            engine::showMessageBox("Something went wrong - there is no morpher puzzle and this is a morpher chain!",
                                   "Hola, hola");
            return;
        }
        if (std::find(mvMorphers.begin(), mvMorphers.end(), morpher) == mvMorphers.end())
        {
            engine::showMessageBox("Something went wrong - there is no morpher defintition and this is a morpher chain!",
                                   "Hola, hola");
            return;
        }
        const int count = morpher->miObstacleCounter;
        // The change comes one piece past the counter, matching GetRequiredChainLength. With a
        // counter of 3, three pieces show kind 5 with a count of 1, and the fourth brings kind 6
        // with a count of 0.
        const int kind = length > count ? 6 : 5;
        // Played on the step from kind 5 to kind 6 and not repeated while the chain grows further.
        if (shownKind == 5 && kind == 6)
            PlaySound(92);
        const auto record = mmMorphers.find(morpher->GetPuzzleId());
        const MorpherDefinition* definition = record != mmMorphers.end() ? &record->second : nullptr;
        // A bubble of the right kind is kept and just gets a new count and place; it is rebuilt
        // when the kind changes.
        const bool bubble = shownKind == kind ? shown : show(kind, morpher->GetPuzzleId(), nullptr, definition);
        if (!bubble)
            return;
        mpBoardScene->SetNextCollectibleBubbleCount(count - length + 1);
        mpBoardScene->MoveNextCollectibleBubble(point);
        return;
    }

    const bool mapStart = firstKind != nullptr && (firstKind->IsMap() || firstKind->IsChest());
    // An obstacle with an id from 251 to 253 takes over the hint, even for a chain begun on a map
    // or chest.
    const Puzzle* pirate = nullptr;
    for (const Puzzle* obstacle : mvTurnObstacles)
        if (obstacle->GetPuzzleId() >= 251 && obstacle->GetPuzzleId() <= 253)
        {
            pirate = obstacle;
            break;
        }
    if (!mapStart || pirate != nullptr)
    {
        if (mbShowChainLengthHint)
        {
            show(8, first->GetPuzzleId(), nullptr, nullptr);
            return;
        }
        const int puzzleId = pirate != nullptr ? pirate->GetPuzzleId() : GetChainCollectibleId(mvPuzzleChain);
        const int per = GetNextLevelChainLengthFor(puzzleId);
        // Whole collectibles earned so far: 12 pieces at 5 each give 2. The test for a positive
        // divisor avoids dividing by zero.
        const int count = per > 0 ? length / per : 0;
        const int kind = meBoardMode == 3 ? 4 : 0;
        if (shownKind == 2 || shownKind == 6)
            return;
        bool bubble = shown;
        if (shownKind != 0 && shownKind != 4)
            bubble = show(kind, puzzleId, nullptr, nullptr);
        if (!bubble)
            return;
        mpBoardScene->SetNextCollectibleBubbleCount(count);
        mpBoardScene->MoveNextCollectibleBubble(point);
        return;
    }
    if (length == 1)
    {
        show(3, first->GetPuzzleId(), mpMapTreasure, nullptr);
        return;
    }
    bool bubble = shown;
    if (shownKind == -1 || shownKind == 1 || shownKind == 3)
        bubble = show(2, first->GetPuzzleId(), mpMapTreasure, nullptr);
    if (!bubble)
        return;
    // The needed count plus one covers the map as well. With a threshold of 5, a map and one more
    // piece leave 4 to go, and at six pieces the count is 0 and the chest may follow.
    const int needed = mpMapTreasure != nullptr ? mpMapTreasure->miChainThreshold : 0;
    // Read before the bubble changes below, so that losing a complete chain can be noticed.
    const bool wasComplete = mpBoardScene->IsNextCollectibleBubbleOpenChestShown();
    if (IsMapChainComplete())
    {
        if ((meBoardMode != 3 || length == needed + 1))
            PlaySound(120);
        mpBoardScene->ShowNextCollectibleBubbleOpenChest();
    }
    else
    {
        const bool hasChest = std::any_of(mvPuzzleChain.begin(), mvPuzzleChain.end(), [](const Puzzle* piece) {
            return piece->GetDefinition() != nullptr && piece->GetDefinition()->IsChest();
        });
        if (hasChest)
        {
            const PuzzleDefinition* last = mvPuzzleChain.back()->GetDefinition();
            // Sounds when the chest has just been reached too early, and also when an open-chest
            // bubble was showing and the chain no longer qualifies.
            if ((last != nullptr && last->IsChest()) || wasComplete)
                PlaySound(121);
            mpBoardScene->ShowNextCollectibleBubbleLocked();
        }
        else
            mpBoardScene->SetNextCollectibleBubbleCount(std::max(0, needed + 1 - length));
    }
    mpBoardScene->MoveNextCollectibleBubble(point);
}
