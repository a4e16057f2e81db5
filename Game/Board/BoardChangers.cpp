/*
 * Runs one pass of the board's changer pieces. UpdateObstacles_Changers walks the turn obstacles,
 * advances their counters and lets the due ones act: jump onto a target and leave something
 * behind, convert a neighbour, or step towards the ship. The pickers choose a target, then
 * JumpOnto or SwapWhirlWithPuzzle rewrites the grid at once while the animations catch up.
 * mbClaimed is the shared mark that keeps the pickers from choosing a piece another changer has
 * taken. The longest animation is gathered in maxDelay, which decides when the board moves on to
 * its cleanup state.
 */
#include "Board/Board.h"

#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/PuzzleIds.h"
#include "Board/SeaBoard.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "actions/CallFunc.h"
#include "actions/CallFuncN.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveTo.h"
#include "actions/RemoveSelf.h"
#include "actions/RotateBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

// JumpOnto tests this flag on the eaten target's definition and marks the changer poisoned if it
// is set.
constexpr int kTargetPoisonsFlag = 16;
// The longest delay of a blast's change of kinds.
constexpr float kGasBlastLanding = 0.2f;

// floor(r * (n - 1) + 0.5) with r = rand() / 2^31; n must be above 0.
std::size_t pickIndex(std::size_t count)
{
    // Dividing by 2^31, not by RAND_MAX, keeps r below 1 even where rand() can return 2^31 - 1.
    const double r = static_cast<double>(std::rand()) / 2147483648.0;
    // Rounding gives the first and last index half the share of the inner ones. With count 3, r
    // below 0.25 gives 0, r from 0.25 up to 0.75 gives 1, and the rest gives 2.
    const auto index = static_cast<std::size_t>(std::floor(r * static_cast<double>(count - 1) + 0.5));
    return std::min(index, count - 1);
}

// A piece without a definition counts as no turn obstacle; the piece itself must not be null.
bool isTurnObstacle(const Puzzle* piece)
{
    return piece->GetDefinition() != nullptr && piece->GetDefinition()->IsTurnObstacle();
}

int signOf(int value)
{
    return (value > 0) - (value < 0);
}

// Goes from the id to its group and from there to the group's active piece, so the result may have
// another id than the one passed in. Null when the config or the id's definition is not there.
PuzzleDefinition* activeOfGroupOf(int puzzleId)
{
    Config* config = Config::GetInstance();
    const PuzzleDefinition* kind = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    return kind != nullptr ? config->GetActivePuzzleOfGroup(kind->miGroupId) : nullptr;
}

PuzzleDefinition* definitionOf(int puzzleId)
{
    Config* config = Config::GetInstance();
    return config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
}

void postActivated(int puzzleId)
{
    sendEvent(new MRWAchievementEventObstacleFired("Obstacle activated", kMRWEventAchievementEventObstacleActivated,
                                                   new MRWEventData<int>(puzzleId)));
}

} // namespace

// Sorts the matches into three lists and returns the first that has entries: preferred, then
// neither, then avoided. Avoided pieces are thus a last resort, and a piece with both flags counts
// as preferred. A flag of 0 switches its test off, so with both at 0 every match lands in the
// middle list.
std::vector<Puzzle*> Board::GetTargetCandidatesOfCategory(int category, int preferredFlag, int avoidedFlag) const
{
    const bool unlockedOnly = mpGameRuleset != nullptr && mpGameRuleset->mbChangerTargetsUnlockedOnly;
    const Profile* profile = Profile::GetInstance();
    std::vector<Puzzle*> preferred;
    std::vector<Puzzle*> avoided;
    std::vector<Puzzle*> neither;
    for (int column = 0; column < GetColumnsCount(); ++column)
    {
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            const PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
            // The category is compared with the piece's own miCategory here, while
            // GetNeighboursOfCategory compares the definition's miClass. The numbers passed to the
            // two methods are therefore not interchangeable.
            if (kind == nullptr || piece->mbClaimed || piece->miCategory != category || piece->mbExcludedFromTargets)
                continue;
            // With the unlocked-only rule on, a missing profile rejects every piece, so the result
            // is empty.
            if (unlockedOnly && (profile == nullptr || !profile->IsPuzzleUnlocked(piece->GetPuzzleId())))
                continue;
            if (preferredFlag != 0 && kind->HasFlag(preferredFlag))
                preferred.push_back(piece);
            else if (avoidedFlag != 0 && kind->HasFlag(avoidedFlag))
                avoided.push_back(piece);
            else
                neither.push_back(piece);
        }
    }
    if (!preferred.empty())
        return preferred;
    return !neither.empty() ? neither : avoided;
}

Puzzle* Board::PickRandomTargetOfCategory(int category, int preferredFlag, int avoidedFlag)
{
    const std::vector<Puzzle*> candidates = GetTargetCandidatesOfCategory(category, preferredFlag, avoidedFlag);
    if (candidates.empty())
        return nullptr;
    Puzzle* chosen = candidates[static_cast<std::size_t>(std::rand()) % candidates.size()];
    // Claimed as soon as it is drawn, so the next changer in the same pass cannot draw the same
    // piece.
    chosen->mbClaimed = true;
    return chosen;
}

// Draws among the unclaimed pieces that are no turn obstacles and do not touch the changer, and
// claims the one it returns. Null when there is none.
Puzzle* Board::PickRandomDistantPuzzle(const Puzzle* changer)
{
    std::vector<Puzzle*> candidates;
    for (int column = 0; column < GetColumnsCount(); ++column)
    {
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (piece == nullptr || piece->GetDefinition() == nullptr || piece->mbClaimed || isTurnObstacle(piece))
                continue;
            // The larger of the two offsets, so diagonal neighbours count as touching. From (3,3),
            // the piece at (4,4) has distance 1 and is left out, while (5,3) has distance 2 and
            // qualifies. The changer itself has distance 0.
            const int distance = std::max(std::abs(column - changer->miColumn), std::abs(row - changer->miRow));
            if (distance > 1)
                candidates.push_back(piece);
        }
    }
    if (candidates.empty())
        return nullptr;
    Puzzle* chosen = candidates[static_cast<std::size_t>(std::rand()) % candidates.size()];
    chosen->mbClaimed = true;
    return chosen;
}

std::vector<Puzzle*> Board::GetNeighboursOfCategory(const Puzzle* piece, int category) const
{
    std::vector<Puzzle*> found;
    // The 3 by 3 block is clamped to the board. For a piece at (0,0) the loops visit columns 0 to
    // 1 and rows 0 to 1, and the piece itself is skipped, leaving three neighbours at most.
    const int firstRow = std::max(piece->miRow - 1, 0);
    const int lastRow = std::min(piece->miRow + 1, GetRowsCount() - 1);
    const int firstColumn = std::max(piece->miColumn - 1, 0);
    const int lastColumn = std::min(piece->miColumn + 1, GetColumnsCount() - 1);
    for (int row = firstRow; row <= lastRow; ++row)
    {
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            Puzzle* other = GetPuzzle(column, row);
            if (other == nullptr || other == piece || other->GetDefinition() == nullptr || other->mbClaimed)
                continue;
            if (other->GetDefinition()->miClass == category)
                found.push_back(other);
        }
    }
    return found;
}

// The two switches work independently: piece 265 passes false and true, so it sees neighbouring
// turn obstacles but no claimed pieces. Iteration follows the order set by PuzzleByCell.
std::set<Puzzle*, PuzzleByCell> Board::GetNeighbourSet(const Puzzle* piece, bool skipTurnObstacles, bool skipClaimed) const
{
    std::set<Puzzle*, PuzzleByCell> found;
    for (int direction = 0; direction < 8; ++direction)
    {
        Puzzle* other = GetNeighbour(piece, direction);
        if (other == nullptr || other->GetDefinition() == nullptr)
            continue;
        if ((skipTurnObstacles && isTurnObstacle(other)) || (skipClaimed && other->mbClaimed))
            continue;
        found.insert(other);
    }
    return found;
}

// Callback for the end of a changer's move. The action hands over a plain node, hence the cast; a
// node that is no Puzzle is ignored.
void Board::OnObstacleMoved(engine::Node* node)
{
    auto* piece = dynamic_cast<Puzzle*>(node);
    if (piece == nullptr)
        return;
    piece->SetNormalLook();
    piece->ResetObstacleState();
    piece->StartIdleAnimation();
}

// Moves the changer into the target's cell and puts a new piece of leftBehindId in the cell it
// came from. Returns false before anything is changed if a piece or the definition is missing. On
// success the grid is already final on return, and maxDelay is at least the 0.5 seconds the
// animation takes.
bool Board::JumpOnto(Puzzle* changer, Puzzle* target, int leftBehindId, bool toCellPosition, float& maxDelay)
{
    PuzzleDefinition* leftKind = definitionOf(leftBehindId);
    if (changer == nullptr || target == nullptr || leftKind == nullptr)
        return false;
    // Needed for targets from PickBestNeighbour, which does not claim its choice.
    target->mbClaimed = true;
    // Both cells are noted first, because the changer's own column and row are overwritten further
    // down while the old cell still has to be addressed.
    const int fromColumn = changer->miColumn;
    const int fromRow = changer->miRow;
    const int toColumn = target->miColumn;
    const int toRow = target->miRow;

    Puzzle* left = Puzzle::create(leftKind);
    left->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    left->retain(); // the grid's
    left->meBoardMode = meBoardMode;
    addChild(left, target->getLocalZOrder());
    // Through the placement, so a left-behind obstacle acts and is counted like any other.
    PlacePuzzle(left, fromColumn, fromRow);

    // The changer's grid reference moves with it; the target's goes once it has left the board.
    mGrid[static_cast<std::size_t>(fromColumn)][static_cast<std::size_t>(fromRow)] = left;
    // The stone under the changer stays in its cell, under the piece left there.
    if (Puzzle* background = changer->mpLinkedPuzzle)
    {
        // The link is cut so that the changer does not take the stone along to its new cell.
        changer->mpLinkedPuzzle = nullptr;
        PrepareBackgroundPuzzleForRemoval(background);
        ProcessBackgroundPuzzle(background, left, 0.0f);
    }
    // Detached while the target still has its cell, but handed on further down, once the changer's
    // column and row name that cell.
    Puzzle* targetBackground = target->mpLinkedPuzzle;
    target->mpLinkedPuzzle = nullptr;
    // Takes the target out of the turn obstacles, the morphers and the map, chest and present
    // bookkeeping, so none of these point at a piece that is about to go.
    ForgetPuzzle(target);
    mGrid[static_cast<std::size_t>(toColumn)][static_cast<std::size_t>(toRow)] = changer;
    // Gives up the grid's reference. The target stays alive as a child node until the RemoveSelf
    // below takes it away, so it can still be animated and read for its flag.
    target->autorelease();
    changer->setLocalZOrder(65);
    changer->miColumn = toColumn;
    changer->miRow = toRow;
    // The eaten target's stone now lies under the changer.
    if (targetBackground != nullptr)
    {
        PrepareBackgroundPuzzleForRemoval(targetBackground);
        ProcessBackgroundPuzzle(targetBackground, changer, 0.0f);
    }

    // Without toCellPosition the changer heads for the spot where the target is drawn right now,
    // which need not be the cell's resting position.
    const engine::Vec2 destination = toCellPosition ? GetCellPosition(toColumn, toRow) : target->getPosition();
    auto* move = engine::Sequence::create(engine::MoveTo::create(0.5f, destination),
                                          engine::CallFuncN::create([this](engine::Node* node) { OnObstacleMoved(node); }));
    // The tag lets SwapWhirlWithPuzzle find and stop this move; a jump to the target's drawn
    // position stays untagged and is not found that way.
    if (toCellPosition)
        move->setTag(kTagObstacleMove);
    changer->runAction(move);
    // The wait equals the length of the changer's move, so the target disappears as the changer
    // arrives.
    target->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::RemoveSelf::create(true)));

    maxDelay = std::max(maxDelay, 0.5f);
    postActivated(changer->GetPuzzleId());
    if (target->GetDefinition() != nullptr && target->GetDefinition()->HasFlag(kTargetPoisonsFlag))
        changer->mbPoisoned = true;
    return true;
}

// Looks at the fallback category only when no neighbour has the first one, and returns a neighbour
// of the highest tier, or null. The choice is not claimed here.
Puzzle* Board::PickBestNeighbour(Puzzle* changer, int category, int fallbackCategory)
{
    std::vector<Puzzle*> found = GetNeighboursOfCategory(changer, category);
    if (found.empty())
        found = GetNeighboursOfCategory(changer, fallbackCategory);
    // The library's random shuffle, drawn from rand().
    for (std::size_t i = 1; i < found.size(); ++i)
        std::swap(found[i], found[static_cast<std::size_t>(std::rand()) % (i + 1)]);
    // The strict comparison keeps the first of equal tiers, and the shuffle before it makes that a
    // random one. With tiers 2, 3 and 3, whichever 3 was shuffled ahead of the other wins.
    Puzzle* best = nullptr;
    for (Puzzle* piece : found)
    {
        if (best == nullptr || piece->GetDefinition()->miTier > best->GetDefinition()->miTier)
            best = piece;
    }
    return best;
}

// Handles the changers first, then the queued gas groups, the sounds and the dying obstacles, and
// last schedules the next board state. The mbAlreadyTicked flag keeps a repeated call from
// advancing a counter again while it is still set.
void Board::UpdateObstacles_Changers()
{
    float maxDelay = 0.0f;
    std::set<int> sounds;
    // Works on a copy, since a jump or a whirl's hit erases entries from mvTurnObstacles and would
    // invalidate the iteration.
    const std::vector<Puzzle*> obstacles = mvTurnObstacles;
    for (Puzzle* changer : obstacles)
    {
        const PuzzleDefinition* kind = changer != nullptr ? changer->GetDefinition() : nullptr;
        // Gas is passed over here because it acts in groups, through mvGasGroupsToExplode below.
        if (kind == nullptr || !kind->IsChanger() || changer->GetPuzzleId() == PuzzleIds::kGas)
            continue;
        const int id = changer->GetPuzzleId();
        // Piece 80 acts in two stages. When its counter runs out it falls through to the default
        // case and merely gets mbAlreadyFired; a later call that finds the flag still set makes
        // the jump here.
        if (id == 80 && changer->mbAlreadyFired)
        {
            PuzzleDefinition* left = activeOfGroupOf(1);
            Puzzle* target = PickRandomDistantPuzzle(changer);
            if (target != nullptr && left != nullptr)
                JumpOnto(changer, target, left->miID, false, maxDelay);
            else
                changer->ResetObstacleState();
            // Set before leaving the loop body, so the counter does not advance in the update in
            // which the piece acts on its flag.
            changer->mbAlreadyTicked = true;
            continue;
        }
        // The order of the two tests matters: UpdateObstacleTurn advances the counter, so it must
        // not run for a piece already ticked.
        if (!changer->mbAlreadyTicked && changer->UpdateObstacleTurn())
        {
            changer->mbAlreadyFired = true;
            switch (id)
            {
            case 34:
            case 35:
            case 246: {
                // Piece 34 wants category 4, prefers flag 8, avoids flag 2 and leaves the active
                // piece of 6's group. Piece 35 wants category 3, prefers 4, avoids 1 and leaves
                // that of 1's group. Piece 246 wants category 3 without preference and leaves its
                // own kind, so one jump makes two of it.
                const int category = id == 34 ? 4 : 3;
                const int preferred = id == 34 ? 8 : (id == 35 ? 4 : 0);
                const int avoided = id == 34 ? 2 : (id == 35 ? 1 : 0);
                Puzzle* target = PickRandomTargetOfCategory(category, preferred, avoided);
                if (target == nullptr)
                {
                    changer->ResetObstacleState();
                    break;
                }
                if (id == 35 && target->miCategory != 3)
                    engine::showMessageBox("Something got wronged - puzzle which was supposed to be a plant, isn't a "
                                           "plant! Such mistakes. Much irony.",
                                           "Hola, hola");
                const PuzzleDefinition* left = id == 246 ? kind : activeOfGroupOf(id == 34 ? 6 : 1);
                // The sound is noted only after a successful jump. As sounds is a set, two jumps
                // of the same kind in one pass play it once.
                if (left != nullptr && JumpOnto(changer, target, left->miID, false, maxDelay))
                    sounds.insert(id == 34 ? 62 : (id == 35 ? 61 : 95));
                break;
            }
            case 249:
            case 250: {
                // Piece 249 looks for class 11, then 9, and leaves 23; piece 250 looks for 10,
                // then 8, and leaves 28.
                Puzzle* target = id == 249 ? PickBestNeighbour(changer, 11, 9) : PickBestNeighbour(changer, 10, 8);
                const int left = id == 249 ? 23 : 28;
                if (target == nullptr)
                {
                    // With no neighbour to eat, the changer is merely marked.
                    // ReplaceDyingObstacles swaps it for the left-behind piece at the end of this
                    // update.
                    changer->mbDiesInto = true;
                    changer->miDiesIntoPuzzleId = left;
                    break;
                }
                if (JumpOnto(changer, target, left, true, maxDelay) && id == 250)
                    sounds.insert(116);
                break;
            }
            case 265: {
                // Piece 265 spreads: one random unclaimed neighbour with id 1 becomes another 265.
                // The new one is claimed along with the old, so neither is picked as a target by a
                // later changer in this pass.
                std::vector<Puzzle*> plain;
                for (Puzzle* neighbour : GetNeighbourSet(changer, false, true))
                    if (neighbour->GetPuzzleId() == 1)
                        plain.push_back(neighbour);
                // An empty list converts nothing.
                if (!plain.empty())
                {
                    Puzzle* chosen = plain[pickIndex(plain.size())];
                    chosen->ChangeType(265);
                    RelistPuzzle(chosen, 265);
                    chosen->mbClaimed = true;
                }
                changer->mbClaimed = true;
                break;
            }
            case PuzzleIds::kWhirl:
                MoveWhirl(changer, maxDelay);
                break;
            case 251:
            case 252:
            case 253:
                MovePirate(changer, maxDelay, sounds);
                break;
            case 264:
                FlowLava(changer, maxDelay);
                break;
            default:
                break;
            }
        }
        changer->mbAlreadyTicked = true;
    }

    // The list is emptied before the blasts run, so a group queued while they run would wait for
    // the next call instead of disturbing this loop.
    const std::vector<std::vector<Puzzle*>> groups = std::move(mvGasGroupsToExplode);
    mvGasGroupsToExplode.clear();
    for (const std::vector<Puzzle*>& group : groups)
        // The blast changes its pieces a moment later: the board must not wait for input (and
        // take its snapshot) before they have changed.
        if (ExplodeGasGroup(group))
            maxDelay = std::max(maxDelay, kGasBlastLanding);
    if (AudioManager* audio = AudioManager::GetInstance())
    {
        for (int sound : sounds)
            audio->PlaySound(sound, false, 0.0f, 1.0f);
    }
    // Comes after the changer loop, so pieces marked there with mbDiesInto are replaced in the
    // same update.
    ReplaceDyingObstacles();
    // The extra 0.1 seconds lets the animations finish first. After a jump the wait is 0.5 + 0.1 =
    // 0.6 seconds, after a gas blast alone 0.3, and with nothing moving there is no delay.
    ChangeStateDelayed(kBoardStateCleanupObstacles, maxDelay > 0.0f ? maxDelay + 0.1f : 0.0f);
}

void Board::ReplaceDyingObstacles()
{
    // Copied because RemovePuzzle takes the obstacle out of mvTurnObstacles during the loop.
    const std::vector<Puzzle*> obstacles = mvTurnObstacles;
    for (Puzzle* obstacle : obstacles)
    {
        if (obstacle == nullptr || !obstacle->mbDiesInto || obstacle->miDiesIntoPuzzleId == 0)
            continue;
        CreatePuzzles(1, obstacle->miDiesIntoPuzzleId, false);
        Puzzle* replacement = nullptr;
        if (mpPuzzleFactory != nullptr && !mpPuzzleFactory->mdSpawnedPuzzles.empty())
        {
            // The replacement is fetched from the factory's queue and taken off it, so that a
            // later spawn does not place it a second time.
            replacement = mpPuzzleFactory->mdSpawnedPuzzles.front();
            mpPuzzleFactory->mdSpawnedPuzzles.pop_front();
        }
        const int column = obstacle->miColumn;
        const int row = obstacle->miRow;
        // Empties the grid cell at once although the removal animation still runs, so the check
        // below normally finds the cell free.
        RemovePuzzle(obstacle, 0.2f, 0.0f, false, true, true, 0);
        if (replacement == nullptr || GetPuzzle(column, row) != nullptr)
        {
            // A replacement that cannot be placed has already left the queue, so the queue's
            // reference has to be given up here or it would leak.
            if (replacement != nullptr)
                replacement->release();
            continue;
        }
        replacement->setVisible(false);
        PlacePuzzle(replacement, column, row);
        mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = replacement; // the factory's reference
        SpawnNewPuzzle(replacement, 0.09f);
    }
}

// Moves the whirl one cell towards the ship, diagonally if both axes differ: from (1,4) with the
// ship at (4,2), dx is 1 and dy is -1, so it aims for (2,3). Reaching the ship ends the whirl,
// another whirl makes it look for a way around, and any other unclaimed piece swaps places with
// it.
void Board::MoveWhirl(Puzzle* whirl, float& maxDelay)
{
    auto* sea = dynamic_cast<SeaBoard*>(this);
    if (sea == nullptr || sea->mpShip == nullptr)
    {
        engine::showMessageBox("It's hard to follow a ship, when there is no ship! Wrong board mate!", "Hola, hola");
        return;
    }
    if (whirl->mbClaimed)
        return;
    Puzzle* ship = sea->mpShip;
    const int dx = signOf(ship->miColumn - whirl->miColumn);
    const int dy = signOf(ship->miRow - whirl->miRow);
    engine::log("Whirl old position: x - %i, y - %i. Whirl new position: x - %i, y - %i.", whirl->miColumn, whirl->miRow,
                whirl->miColumn + dx, whirl->miRow + dy);
    Puzzle* target = GetPuzzle(whirl->miColumn + dx, whirl->miRow + dy);
    // The whirl stays where it is when the cell ahead is empty or its piece is already taken in
    // this pass.
    if (target == nullptr || target->mbClaimed)
        return;

    if (target->GetPuzzleId() == PuzzleIds::kShip)
    {
        whirl->mbClaimed = true;
        target->mbClaimed = true;
        if (PuzzleDefinition* sea28 = definitionOf(28))
        {
            Puzzle* left = Puzzle::create(sea28);
            left->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            left->retain(); // the grid's
            left->miColumn = whirl->miColumn;
            left->miRow = whirl->miRow;
            left->meBoardMode = meBoardMode;
            left->setPosition(GetCellPosition(whirl->miColumn, whirl->miRow));
            addChild(left, target->getLocalZOrder());
            // The whirl's grid reference passes to its removal.
            Puzzle*& cell = mGrid[static_cast<std::size_t>(whirl->miColumn)][static_cast<std::size_t>(whirl->miRow)];
            if (cell == whirl)
                whirl->autorelease();
            cell = left;
        }
        // The whirl takes the ship's drawing order and the ship goes one higher, so the whirl
        // slides in beneath the ship before it vanishes.
        whirl->setLocalZOrder(target->getLocalZOrder());
        target->setLocalZOrder(target->getLocalZOrder() + 1);
        // Erasing here is possible because the calling loop runs over its own copy of the list.
        mvTurnObstacles.erase(std::remove(mvTurnObstacles.begin(), mvTurnObstacles.end(), whirl), mvTurnObstacles.end());
        auto* vanish = engine::Sequence::create(engine::MoveTo::create(0.5f, GetCellPosition(target->miColumn, target->miRow)),
                                                engine::RemoveSelf::create(true));
        vanish->setTag(kTagObstacleMove);
        whirl->runAction(vanish);
        target->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                                   engine::CallFuncN::create([](engine::Node* node) {
                                                       static_cast<Puzzle*>(node)->SetNormalLook();
                                                   })));
        maxDelay = std::max(maxDelay, 0.5f);
        postActivated(PuzzleIds::kWhirl);
        // Remembered for use after this pass; ForgetPuzzle resets it if the ship leaves the board
        // before then.
        mpShipHitByWhirl = target;
        return;
    }

    if (target->GetPuzzleId() == PuzzleIds::kWhirl)
    {
        struct Step
        {
            int column, row;
        };
        // Splits the blocked diagonal into its two straight steps. From (1,1) with the ship at
        // (4,2) these are (2,1) and (1,2).
        const Step steps[2] = {{whirl->miColumn + dx, whirl->miRow}, {whirl->miColumn, whirl->miRow + dy}};
        auto distance = [&](const Step& step) {
            return std::hypot(static_cast<double>(step.column - ship->miColumn), static_cast<double>(step.row - ship->miRow));
        };
        const double first = distance(steps[0]);
        const double second = distance(steps[1]);
        std::vector<Puzzle*> candidates;
        for (int i = 0; i < 2; ++i)
        {
            const double mine = i == 0 ? first : second;
            const double other = i == 0 ? second : first;
            // Keeps the step that ends nearer to the ship, or both on a tie. In the example (2,1)
            // is about 2.24 away and (1,2) is 3 away, so only (2,1) remains.
            if (mine > other)
                continue;
            Puzzle* piece = GetPuzzle(steps[i].column, steps[i].row);
            // If the whirl is already in line with the ship, one step is its own cell and the
            // other is the blocking whirl's. Both fail here, and the whirl stays unclaimed in its
            // place.
            if (piece != nullptr && piece != whirl && !piece->mbClaimed && piece->GetPuzzleId() != PuzzleIds::kWhirl)
                candidates.push_back(piece);
        }
        if (candidates.empty())
            return;
        whirl->mbClaimed = true;
        Puzzle* chosen = candidates[pickIndex(candidates.size())];
        chosen->mbClaimed = true;
        SwapWhirlWithPuzzle(whirl, chosen, 0.5f);
        maxDelay = std::max(maxDelay, 0.5f);
        return;
    }

    whirl->mbClaimed = true;
    target->mbClaimed = true;
    SwapWhirlWithPuzzle(whirl, target, 0.5f);
    maxDelay = std::max(maxDelay, 0.5f);
    // Started after the swap, because the swap stops an action with this tag and could cancel it.
    // It has no delay: grid and positions are already final, and just the scaling is still
    // running.
    auto* settle = engine::CallFuncN::create([this](engine::Node* node) { OnObstacleMoved(node); });
    settle->setTag(kTagObstacleMove);
    whirl->runAction(settle);
}

// Exchanges the two pieces in grid and position immediately and only then animates. The real
// pieces grow in their new cells while throwaway copies shrink in the old ones.
void Board::SwapWhirlWithPuzzle(Puzzle* whirl, Puzzle* piece, float duration)
{
    const int whirlColumn = whirl->miColumn;
    const int whirlRow = whirl->miRow;
    const int pieceColumn = piece->miColumn;
    const int pieceRow = piece->miRow;
    // The cells trade pointers together with the references they hold, so no retain or release is
    // needed.
    std::swap(mGrid[static_cast<std::size_t>(whirlColumn)][static_cast<std::size_t>(whirlRow)],
              mGrid[static_cast<std::size_t>(pieceColumn)][static_cast<std::size_t>(pieceRow)]);
    whirl->miColumn = pieceColumn;
    whirl->miRow = pieceRow;
    piece->miColumn = whirlColumn;
    piece->miRow = whirlRow;

    whirl->setPosition(GetCellPosition(pieceColumn, pieceRow));
    piece->setPosition(GetCellPosition(whirlColumn, whirlRow));
    engine::Node* whirlSprite = whirl->GetContainer() != nullptr ? whirl->GetContainer() : whirl;
    engine::Node* pieceSprite = piece->GetContainer() != nullptr ? piece->GetContainer() : piece;
    whirlSprite->setScale(0.0f);
    pieceSprite->setScale(0.0f);
    // Starts half a turn off; the RotateBy of 180 below brings it to 360, which is upright again.
    pieceSprite->setRotation(180.0f);

    // Copies that swirl away from the old cells while the real pieces swirl in.
    auto makeCopy = [this](Puzzle* real, int column, int row) {
        Puzzle* copy = Puzzle::create(real->GetDefinition());
        copy->mbClaimed = true;
        copy->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        copy->setPosition(GetCellPosition(column, row));
        // The grid is already swapped, so the occupant is the other real piece, and the copy is
        // drawn one layer above it.
        Puzzle* occupant = GetPuzzle(column, row);
        addChild(copy, (occupant != nullptr ? occupant->getLocalZOrder() : 0) + 1);
        return copy;
    };
    Puzzle* whirlCopy = makeCopy(whirl, whirlColumn, whirlRow);
    Puzzle* pieceCopy = makeCopy(piece, pieceColumn, pieceRow);

    // Stops earlier moves before the new tagged actions start; the other way round it could stop
    // the new ones.
    whirl->stopActionByTag(kTagObstacleMove);
    piece->stopActionByTag(kTagObstacleMove);
    // The sprite and duration are captured by value, as the callback may run after this method has
    // returned.
    auto* whirlIn = engine::CallFunc::create([whirlSprite, duration]() {
        whirlSprite->runAction(engine::EaseSineOut::create(engine::ScaleTo::create(duration, 1.0f)));
    });
    whirlIn->setTag(kTagObstacleMove);
    whirl->runAction(whirlIn);
    auto* pieceIn = engine::CallFunc::create([pieceSprite, duration]() {
        pieceSprite->runAction(engine::Spawn::create(engine::EaseSineOut::create(engine::ScaleTo::create(duration, 1.0f)),
                                                     engine::EaseSineOut::create(engine::RotateBy::create(duration, 180.0f))));
    });
    pieceIn->setTag(kTagObstacleMove);
    piece->runAction(pieceIn);

    // The copy is in no grid cell, so this sequence must remove it. With a duration of 0.5 it has
    // shrunk away after 0.5 seconds and is removed after 1.0.
    auto* whirlOut = engine::Sequence::create(engine::EaseSineOut::create(engine::ScaleTo::create(duration, 0.0f)),
                                              engine::DelayTime::create(duration), engine::RemoveSelf::create(true));
    whirlOut->setTag(kTagObstacleMove);
    whirlCopy->runAction(whirlOut);
    auto* pieceOut = engine::Sequence::create(
        engine::Spawn::create(engine::EaseSineOut::create(engine::ScaleTo::create(duration, 0.0f)),
                              engine::EaseSineOut::create(engine::RotateBy::create(duration, 180.0f))),
        engine::DelayTime::create(duration), engine::RemoveSelf::create(true));
    pieceOut->setTag(kTagObstacleMove);
    pieceCopy->runAction(pieceOut);
}
