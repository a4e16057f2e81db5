/*
 * Runs a board on which an immovable piece can lie behind an ordinary one in the same cell, tied
 * to it by the front piece's mpLinkedPuzzle. Immovables made by the factory are taken out of its
 * queue into a pending list, then paired with randomly chosen front pieces once the grid is filled
 * or the falling is over. From then on the background shares its front's cell and falls with it.
 * Collecting either piece undoes the link first, then removes what was collected and refills the
 * pool.
 */
#include "Board/FarmBoard.h"

#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/PuzzleIds.h"
#include "Config/Config.h"
#include "Config/FarmParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Rules/GameRuleset.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineInOut.h"
#include "actions/MoveTo.h"
#include "actions/RepeatForever.h"
#include "actions/RotateTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <set>

namespace {

// With this bit on a kind, one such piece in a chain makes ActualCollection take all pieces of
// that id from the grid.
constexpr int kCollectsWholeKindFlag = 0x80;
constexpr int kNoBackgroundWiggleFlag = 0x20;

void ShowBackgroundIdError(int puzzleId)
{
    char text[96];
    std::snprintf(text, sizeof text, "There is no implementation for puzzle in background for puzzle ID: %i!", puzzleId);
    engine::showMessageBox(text, "Ulala");
}

// The wiggle is started and stopped on the node returned here, so both sides must go through this
// function. With a visual present, the wiggle's scaling stays apart from the fall's scaling, which
// runs on the piece itself.
engine::Node* SpriteOf(Puzzle* piece)
{
    engine::Node* visual = piece->GetVisual();
    return visual != nullptr ? visual : piece;
}

// Loops because one stop call does not clear a tag that several actions share: the background
// wiggle runs a rotation and a scaling under the same tag.
void StopAllTagged(engine::Node* node, int tag)
{
    while (node->getActionByTag(tag) != nullptr)
        node->stopActionByTag(tag);
}

engine::Action* Tagged(engine::Action* action, int tag)
{
    action->setTag(tag);
    return action;
}

} // namespace

FarmBoard::~FarmBoard()
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEventSetResearchListenerActive("set research listener active", kMRWEventSetResearchListenerActive,
                                                        new MRWEventData<bool>(false)));
    // The list holds one reference to each piece still waiting, and no placement will come to
    // release it any more.
    for (Puzzle* piece : mvPendingBackgroundPuzzles)
        piece->release();
    mvPendingBackgroundPuzzles.clear();
}

void FarmBoard::StartFillBoard()
{
    // The base fill goes first because the pairing picks its front pieces from the grid.
    Board::StartFillBoard();
    PlacePendingBackgroundPuzzles(0.0f);
}

// Turns each piece of the one class into the active kind of a target's group, matched by tier: a
// tier 2 piece looks for a tier 2 target. Pieces whose tier has no target, or whose target group
// has no active kind, stay as they are. The board ends up waiting for input even when nothing
// changed.
void FarmBoard::ReplacePuzzlesOfGroup(int family, int targetFamily)
{
    const Config* config = Config::GetInstance();
    // Without a config the list stays empty, so the config pointer is not used in the loop below.
    const std::vector<PuzzleDefinition*> targets =
        config != nullptr ? config->GetPuzzleDefinitionsOfClass(targetFamily) : std::vector<PuzzleDefinition*>();
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (piece == nullptr || piece->GetDefinition() == nullptr || piece->GetDefinition()->miClass != family)
                continue;
            for (const PuzzleDefinition* target : targets)
            {
                // Each match compares against the kind the piece has by then.
                if (piece->GetDefinition() == nullptr || piece->GetDefinition()->miTier != target->miTier)
                    continue;
                if (const PuzzleDefinition* active = config->GetActivePuzzleOfGroup(target->miGroupId))
                    piece->ChangeType(active->miID);
            }
        }
    ChangeState(kBoardStateWaitingForInput);
}

int FarmBoard::GetRowsCount() const
{
    if (mpGameRuleset == nullptr)
        return kAreaCells;
    const FarmParameters* params = mpGameRuleset->GetFarmParams();
    // A ruleset without farm parameters gives 0, which makes the grid loops in this class do
    // nothing; only a missing ruleset falls back to kAreaCells.
    return params != nullptr ? params->miRows : 0;
}

int FarmBoard::GetColumnsCount() const
{
    if (mpGameRuleset == nullptr)
        return kAreaCells;
    const FarmParameters* params = mpGameRuleset->GetFarmParams();
    return params != nullptr ? params->miColumns : 0;
}

// The link runs from front to background only, so a background finds its front through its own
// column and row. Both must therefore be kept equal to the front's cell whenever the front moves.
bool FarmBoard::IsBackgroundOfItsCell(const Puzzle* background) const
{
    const Puzzle* front = GetPuzzle(background->miColumn, background->miRow);
    return front != nullptr && front->mpLinkedPuzzle == background;
}

std::vector<Puzzle*> FarmBoard::GetBackgroundPuzzlesOfId(int puzzleId) const
{
    std::vector<Puzzle*> found;
    if (puzzleId != kImmovableId)
    {
        ShowBackgroundIdError(puzzleId);
        return found;
    }
    for (Puzzle* piece : mvBackgroundPuzzles)
    {
        if (piece == nullptr || piece->GetPuzzleId() != kImmovableId)
            continue;
        // Removal sets the cell to -1, and such a piece has no front to look up.
        if (piece->miColumn < 0 || piece->miRow < 0)
        {
            engine::showMessageBox("Puzzle has negative column or row!", "Bagno, bagno");
            continue;
        }
        if (IsBackgroundOfItsCell(piece))
            found.push_back(piece);
    }
    return found;
}

bool FarmBoard::HasBackgroundPuzzleOfId(int puzzleId) const
{
    if (puzzleId != kImmovableId)
    {
        ShowBackgroundIdError(puzzleId);
        return false;
    }
    return !GetBackgroundPuzzlesOfId(puzzleId).empty();
}

void FarmBoard::OnPuzzleSelected(Puzzle* piece)
{
    if (piece == nullptr)
        return;
    // A piece of a hidden kind is recorded and covered but not handed on to the base selection.
    PuzzleDefinition* kind = piece->GetDefinition();
    if (kind != nullptr && kind->mbHiddenUntilUnlocked)
    {
        // Found, not unlocked: the discovery popup unlocks it.
        msDiscoveredPuzzles.insert(kind);
        piece->CoverWithBushes();
        return;
    }
    Board::OnPuzzleSelected(piece);
}

void FarmBoard::SpawnNewPuzzle(Puzzle* piece, float seconds)
{
    ENGINE_ASSERT(piece != nullptr);
    // Taken before DropIntoGap, which changes the piece's row; the old row is needed at the end to
    // tell whether the top cell was left.
    const int column = piece->miColumn;
    const int row = piece->miRow;
    const int drop = DropIntoGap(piece);
    if (drop == 0)
    {
        piece->mbFalling = false;
        return;
    }
    const int target = piece->miRow;
    piece->mbFalling = true;
    Puzzle* background = piece->mpLinkedPuzzle;
    // The background takes the new cell in the same step, or IsBackgroundOfItsCell would no longer
    // match it to its front.
    if (background != nullptr)
    {
        background->miColumn = column;
        background->miRow = target;
        background->mbFalling = true;
    }
    piece->HideWhileAboveScreenTop();
    mbPieceMoved = true;

    // The x stays as it is, so the piece falls straight down to the target row's height.
    const engine::Vec2 to(piece->getPosition().x, GetCellPosition(column, target).y);
    // The row, not the height: a closed-up grid's bottom row stands a little below the area's edge.
    ENGINE_ASSERT(target >= 0);
    // Builds a new action on each call, as the front and the background each run their own copy of
    // the same fall.
    auto makeFall = [&] {
        return Tagged(engine::Sequence::create(engine::EaseSineInOut::create(engine::MoveTo::create(seconds, to)),
                                               engine::ScaleTo::create(0.1f, 1.0f, 0.92f),
                                               engine::ScaleTo::create(0.1f, 1.0f, 1.06f),
                                               engine::ScaleTo::create(0.15f, 1.0f, 0.96f),
                                               engine::ScaleTo::create(0.2f, 1.0f, 1.0f)),
                      kTagFall);
    };
    // A piece can be sent further while still falling; the old move is stopped so that two moves
    // do not pull it to different heights.
    if (piece->getActionByTag(kTagFall) != nullptr)
    {
        piece->stopActionByTag(kTagFall);
        if (background != nullptr)
            background->stopActionByTag(kTagFall);
    }
    piece->runAction(makeFall());
    if (background != nullptr)
        background->runAction(makeFall());

    // Only the column's top piece asks for new ones, so the column is refilled once. With 6 rows,
    // that is the piece that left row 5, and its drop is passed on.
    if (row == GetRowsCount() - 1)
        SpawnPuzzlesAtTopOfColumn(drop, column);
}

float FarmBoard::FillBoard()
{
    float seconds = FallIntoGaps(kFallSeconds);
    // The fall time serves as the delay, so backgrounds land after the pieces have settled. A fall
    // of 0.5 s with at least one background placed returns 0.73.
    if (!mvPendingBackgroundPuzzles.empty())
        seconds += PlacePendingBackgroundPuzzles(seconds);
    return seconds;
}

void FarmBoard::OnBoardBlocked()
{
    CollectAllOrdinaryPuzzles();
}

std::vector<Puzzle*> FarmBoard::CreatePuzzlesForColumns(const std::map<int, int>& counts, int forcedPuzzleId,
                                                        bool resultOfLongChain)
{
    std::vector<Puzzle*> made = Board::CreatePuzzlesForColumns(counts, forcedPuzzleId, resultOfLongChain);
    // Immovables must not stay in the queue with the pieces that fall in as ordinary ones, so they
    // are taken out and replaced right after each creation.
    MovePooledImmovablesToPending();
    engine::log("FarmBoard::CreatePuzzlesForColumns %i puzzles in the pool",
                static_cast<int>(mpPuzzleFactory->mdSpawnedPuzzles.size()));
    return made;
}

std::vector<Puzzle*> FarmBoard::CreatePuzzles(int count, int forcedPuzzleId, bool resultOfLongChain)
{
    std::vector<Puzzle*> made = Board::CreatePuzzles(count, forcedPuzzleId, resultOfLongChain);
    MovePooledImmovablesToPending();
    engine::log("FarmBoard::CreatePuzzles %i puzzles in the pool", static_cast<int>(mpPuzzleFactory->mdSpawnedPuzzles.size()));
    return made;
}

unsigned FarmBoard::GetImmovablePuzzlesCount() const
{
    unsigned count = 0;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            const Puzzle* piece = GetPuzzle(column, row);
            if (piece == nullptr)
                continue;
            // The two tests are joined so that a cell counts once. Pending ones are added at the
            // end: two linked backgrounds and one waiting give 3.
            if (piece->GetPuzzleId() == kImmovableId
                || (piece->mpLinkedPuzzle != nullptr && piece->mpLinkedPuzzle->GetPuzzleId() == kImmovableId))
                ++count;
        }
    return count + static_cast<unsigned>(mvPendingBackgroundPuzzles.size());
}

void FarmBoard::MovePooledImmovablesToPending()
{
    std::deque<Puzzle*>& queue = mpPuzzleFactory->mdSpawnedPuzzles;
    const std::size_t before = queue.size();
    // Walks from the back, and erase returns the position after the removed piece, so the next
    // step back reaches the one before it. A queue of A, S1, B, S2 with S as immovables leaves A,
    // B and adds S2, then S1, to the pending list.
    for (auto it = queue.end(); it != queue.begin();)
    {
        --it;
        if ((*it)->GetPuzzleId() != kImmovableId)
            continue;
        // No retain is made here: the reference that the pending list later releases comes along
        // from the queue.
        mvPendingBackgroundPuzzles.push_back(*it);
        it = queue.erase(it);
    }
    const int taken = static_cast<int>(before - queue.size());
    // Replacements may be immovables again; the factory's limit for them ends the series.
    if (taken > 0)
        CreatePuzzles(taken, 0, false);
}

float FarmBoard::PlacePendingBackgroundPuzzles(float delay)
{
    std::vector<Puzzle*> candidates;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            // A front can carry only one background, and an immovable cannot be a front.
            if (piece != nullptr && piece->mpLinkedPuzzle == nullptr && piece->GetPuzzleId() != kImmovableId)
                candidates.push_back(piece);
        }
    std::mt19937& generator = PuzzleFactory::GetShuffleGenerator();
    // Each position swaps with a random one from itself to the end, so no front is used twice.
    // With no candidates the loop does not run, and size() - 1 is not taken of zero.
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        std::uniform_int_distribution<std::size_t> pick(i, candidates.size() - 1);
        std::swap(candidates[i], candidates[pick(generator)]);
    }

    float longest = 0.0f;
    std::vector<Puzzle*> pending;
    // Emptying the member first leaves each piece with a single owner for the loop, which releases
    // it exactly once.
    pending.swap(mvPendingBackgroundPuzzles);
    for (std::size_t i = 0; i < pending.size(); ++i)
    {
        if (i < candidates.size())
            longest = std::max(longest, ProcessBackgroundPuzzle(pending[i], candidates[i], delay));
        // The pending list's reference: a placed piece is held by the board from now on, and one
        // that found no cell is freed with it.
        pending[i]->release();
    }
    return longest;
}

// Ties a background to a front piece and shows it after the delay. Without a given front, the
// piece in the background's own cell is used. Returns 0 when the pair is refused, otherwise 0.23,
// which does not include the delay.
float FarmBoard::ProcessBackgroundPuzzle(Puzzle* background, Puzzle* front, float delay)
{
    if (background == nullptr)
        return 0.0f;
    if (front == nullptr)
        front = GetPuzzle(background->miColumn, background->miRow);
    if (front == nullptr)
        return 0.0f;
    if (front->mpLinkedPuzzle != nullptr)
    {
        char text[160];
        const PuzzleDefinition* kind = front->GetDefinition();
        std::snprintf(text, sizeof text, "Puzzle already has a background puzzle! Puzzle info: %ix%i, %s!", front->miColumn,
                      front->miRow, kind != nullptr ? kind->msNameKey.c_str() : "");
        engine::showMessageBox(text, "Bagno bagno");
        return 0.0f;
    }
    if (background->GetPuzzleId() != kImmovableId)
    {
        char text[96];
        std::snprintf(text, sizeof text, "No implementation of processing background puzzle for ID: %i!",
                      background->GetPuzzleId());
        engine::showMessageBox(text, "Ulala");
        return 0.0f;
    }

    // Linked now rather than in the delayed part, so that another background is refused for this
    // front meanwhile and the immovable count already includes it.
    front->mpLinkedPuzzle = background;
    // Both stay alive until the delayed placement has run or has been dropped.
    auto keep = [](Puzzle* piece) {
        piece->retain();
        // Copies of the closure share this holder, so the retain is balanced once, when the last
        // copy is destroyed.
        return std::shared_ptr<Puzzle>(piece, [](Puzzle* held) { held->release(); });
    };
    auto place = [this, held = keep(background), kept = keep(front)] {
        Puzzle* background = held.get();
        Puzzle* front = kept.get();
        // The background takes over the front's layer and the front goes one above it: from 5,
        // they end at 5 and 6.
        background->setLocalZOrder(front->getLocalZOrder());
        front->setLocalZOrder(background->getLocalZOrder() + 1);
        background->SetBaseScale(0.5f, 0.0f);
        background->SetBaseScale(1.0f, 0.23f);
        front->SetBaseScale(0.8f, 0.13f);
        // A background already on the board is only moved to the cell; otherwise PlacePuzzle puts
        // it there.
        if (background->getParent() == this)
        {
            background->miColumn = front->miColumn;
            background->miRow = front->miRow;
            background->setPosition(GetCellPosition(front->miColumn, front->miRow));
        }
        else
        {
            PlacePuzzle(background, front->miColumn, front->miRow);
        }
        const PuzzleDefinition* kind = front->GetDefinition();
        if (kind == nullptr || !kind->HasFlag(kNoBackgroundWiggleFlag))
        {
            engine::Node* sprite = SpriteOf(front);
            // Both endless actions have four steps of 0.08 s, so tilt and size repeat together
            // every 0.32 s. The size swings between 0.74 and about 0.8.
            sprite->runAction(Tagged(engine::RepeatForever::create(engine::Sequence::create(
                                         engine::RotateTo::create(0.08f, -3.0f), engine::RotateTo::create(0.08f, 0.0f),
                                         engine::RotateTo::create(0.08f, 3.0f), engine::RotateTo::create(0.08f, 0.0f))),
                                     kTagBackgroundWiggle));
            sprite->runAction(Tagged(engine::RepeatForever::create(engine::Sequence::create(
                                         engine::ScaleTo::create(0.08f, 0.74f * 1.08f), engine::ScaleTo::create(0.08f, 0.74f),
                                         engine::ScaleTo::create(0.08f, 0.74f * 1.08f), engine::ScaleTo::create(0.08f, 0.74f))),
                                     kTagBackgroundWiggle));
        }
    };
    // The first fill's stones land at once: the board waits for input, and takes its snapshot,
    // in the same frame.
    if (delay <= 0.0f)
        place();
    else
        runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create(place)));
    return 0.23f;
}

void FarmBoard::PrepareBackgroundPuzzleForRemoval(Puzzle* background)
{
    if (background == nullptr)
        return;
    if (background->GetPuzzleId() != kImmovableId)
    {
        char text[80];
        std::snprintf(text, sizeof text, "Can't prepare for removal puzzle with ID: %i", background->GetPuzzleId());
        engine::showMessageBox(text, "Ulala");
        return;
    }
    // The front is looked up through the background's cell, so this must come before the cell is
    // set to -1 below.
    Puzzle* front = GetPuzzle(background->miColumn, background->miRow);
    if (front != nullptr && front->mpLinkedPuzzle == background)
    {
        StopAllTagged(SpriteOf(front), kTagBackgroundWiggle);
        front->SetBaseScale(1.0f, 0.0f);
        front->mpLinkedPuzzle = nullptr;
    }
    background->miColumn = -1;
    background->miRow = -1;
    background->mpLinkedPuzzle = nullptr;
}

// Collects the given pieces, which byChain may extend in place, so the caller's list can come back
// longer. Links are undone before any removal, and the pool is refilled last from what was really
// taken away.
void FarmBoard::ActualCollection(std::vector<Puzzle*>& pieces, int movesUsed, bool byChain)
{
    if (pieces.empty())
        return;
    if (byChain)
    {
        // Ids are gathered first because the next loop appends to the list being read here. If a
        // chain holds 3 of 5 such pieces on the board, the other 2 join it.
        std::set<int> wholeKinds;
        for (const Puzzle* piece : pieces)
            if (piece->GetDefinition() != nullptr && piece->GetDefinition()->HasFlag(kCollectsWholeKindFlag))
                wholeKinds.insert(piece->GetPuzzleId());
        for (int id : wholeKinds)
            for (int column = 0; column < GetColumnsCount(); ++column)
                for (int row = 0; row < GetRowsCount(); ++row)
                {
                    Puzzle* piece = GetPuzzle(column, row);
                    if (piece != nullptr && piece->GetPuzzleId() == id
                        && std::find(pieces.begin(), pieces.end(), piece) == pieces.end())
                        pieces.push_back(piece);
                }
        const auto morphing = std::find_if(pieces.begin(), pieces.end(), [](const Puzzle* piece) {
            return piece->mbMorphPending && piece->GetPuzzleId() != PuzzleIds::kNextGroupWild;
        });
        if (morphing != pieces.end())
            TintNextGroupPuzzles((*morphing)->GetPuzzleId());
    }

    miMovesMade += movesUsed;
    AnnounceCollection(pieces, movesUsed, byChain);

    std::set<int> soundsPlayed;
    for (Puzzle* piece : pieces)
    {
        // An ordinary piece takes its background away with it; the link and cell are cleared first
        // so that neither points to a removed piece.
        if (piece->GetPuzzleId() != kImmovableId && piece->mpLinkedPuzzle != nullptr)
        {
            Puzzle* background = piece->mpLinkedPuzzle;
            piece->mpLinkedPuzzle = nullptr;
            background->miColumn = -1;
            background->miRow = -1;
            RemovePuzzle(background, 0.2f, 0.0f, false, true, true, 0);
        }
        else if (piece->GetPuzzleId() == kImmovableId && IsBackgroundOfItsCell(piece))
        {
            PrepareBackgroundPuzzleForRemoval(piece);
            // The front piece stays in the cell when its immovable goes, so this marks a removal
            // that leaves no gap.
            piece->mbFreedFromBackground = true;
        }
        // One round of sounds per id: five pieces of the same id play theirs once.
        if (soundsPlayed.insert(piece->GetPuzzleId()).second)
            PlayCollectSounds(piece);
        RemovePuzzle(piece, 0.2f, 0.0f, false, false, true, 0);
    }

    int made = 0;
    // A freed immovable needs no replacement unless it turns into a new piece. Four ordinary
    // pieces and one freed immovable give 4; with 1 piece already in the queue, 3 are asked for.
    for (const Puzzle* piece : pieces)
        if (piece->mbTurningIntoNewPiece || !piece->mbFreedFromBackground)
            ++made;
    RefillPoolAndSpawn(made - static_cast<int>(mpPuzzleFactory->mdSpawnedPuzzles.size()));
}
