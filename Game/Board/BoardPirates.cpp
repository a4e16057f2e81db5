/*
 * Moves pirates towards the player's ship and lets them fire at it. MovePirate locates the ship,
 * gets a route from FindPathToShip, cuts it to the pirate's step count, then rewrites the grid at
 * once while queueing actions that show the same moves at half a second per step. Search marks are
 * kept on the puzzle pieces themselves, and mbClaimed keeps one pirate's route out of a later
 * search. A pirate that ends near enough queues ShootThePlayer, which takes gold from the profile.
 */
#include "Board/Board.h"

#include "Board/DirectionalImageSet.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/PuzzleIds.h"
#include "Config/Config.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SamAnimNode.h"
#include "Progress/Profile.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/TopBar.h"

#include "actions/CallFunc.h"
#include "actions/CallFuncN.h"
#include "actions/DelayTime.h"
#include "actions/MoveTo.h"
#include "actions/RemoveSelf.h"
#include "actions/Sequence.h"
#include "actions/ToggleVisibility.h"
#include "base/Log.h"
#include "base/Vector.h"
#include "data/FileUtils.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Accepts null so that it can serve directly as the predicate over mvTurnObstacles in
// GetFirstPirate.
bool isPirate(const Puzzle* piece)
{
    return piece != nullptr && piece->GetPuzzleId() >= 251 && piece->GetPuzzleId() <= PuzzleIds::kPirateBoss;
}

// Uses the same unit as GetNeighbourScore, where a straight step costs 10: three columns and two
// rows apart gives (3 + 2) * 10 = 50. Both pointers must be valid.
int manhattanEstimate(const Puzzle* from, const Puzzle* to)
{
    return (std::abs(from->miColumn - to->miColumn) + std::abs(from->miRow - to->miRow)) * 10;
}

void playSound(int sound)
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(sound, false, 0.0f, 1.0f);
}

} // namespace

// The result uses the numbering of kDirectionOffsets, with y taken as the row axis: from (0, 0) to
// (10, -10) x grows and y falls, which gives 4. Two equal points fall through to the last branch
// and give 0.
int Board::GetDirectionBetween(const engine::Vec2& from, const engine::Vec2& to)
{
    if (to.x > from.x)
        return to.y > from.y ? 2 : (to.y < from.y ? 4 : 3);
    if (to.x < from.x)
        return to.y > from.y ? 0 : (to.y < from.y ? 6 : 7);
    return to.y > from.y ? 1 : (to.y < from.y ? 5 : 0);
}

// Takes the first match in list order, not the pirate closest to the ship, and returns null when
// there is none.
Puzzle* Board::GetFirstPirate() const
{
    const auto found = std::find_if(mvTurnObstacles.begin(), mvTurnObstacles.end(), isPirate);
    return found != mvTurnObstacles.end() ? *found : nullptr;
}

// Board modes other than 3 return null without a scan. MovePirate treats null as a board it cannot
// act on.
Puzzle* Board::FindShip() const
{
    if (meBoardMode != 3)
        return nullptr;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
            if (Puzzle* piece = GetPuzzle(column, row); piece != nullptr && piece->GetPuzzleId() == PuzzleIds::kShip)
                return piece;
    return nullptr;
}

// A* search over the eight neighbours of each piece. The returned path starts with the pirate and
// ends with the ship, or with the reached piece closest to it when no route exists, so it holds at
// least the pirate.
std::vector<Puzzle*> Board::FindPathToShip(Puzzle* pirate, Puzzle* ship)
{
    const PuzzleDefinition* shipKind = ship != nullptr ? ship->GetDefinition() : nullptr;
    const PuzzleConnectionRules* shipRules = shipKind != nullptr ? shipKind->mpConnectionRules.get() : nullptr;
    std::vector<Puzzle*> open{pirate};
    std::vector<Puzzle*> closed;
    auto contains = [](const std::vector<Puzzle*>& list, const Puzzle* piece) {
        return std::find(list.begin(), list.end(), piece) != list.end();
    };
    pirate->mpPathParent = nullptr;
    pirate->miPathCost = 0;
    pirate->miPathEstimate = ship != nullptr ? manhattanEstimate(pirate, ship) : 0;
    Puzzle* nearest = nullptr;

    while (!open.empty())
    {
        auto best = open.begin();
        // The strict comparison keeps the earliest entry among equal totals, which together with
        // the fixed direction order makes the route repeatable.
        for (auto it = open.begin(); it != open.end(); ++it)
            if ((*it)->miPathCost + (*it)->miPathEstimate < (*best)->miPathCost + (*best)->miPathEstimate)
                best = it;
        Puzzle* current = *best;

        // The neighbour set without turn obstacles and claimed pieces, in direction order so that
        // ties break the same way on every run.
        for (int direction = 0; direction < 8; ++direction)
        {
            Puzzle* next = GetNeighbour(current, direction);
            const PuzzleDefinition* kind = next != nullptr ? next->GetDefinition() : nullptr;
            if (kind == nullptr || kind->IsTurnObstacle() || next->mbClaimed || contains(closed, next))
                continue;
            // The ship is the goal and is exempt from the rule; other pieces must be ones the ship
            // itself could connect to. With a null ship there are no rules either, so each
            // neighbour is dropped here and the estimate below is not computed against null.
            if (next != ship && (shipRules == nullptr || !shipRules->CanConnectTo(next->GetPuzzleId())))
                continue;
            if (!contains(open, next))
                open.push_back(next);
            const int cost = current->miPathCost + GetNeighbourScore(current, next);
            // A null parent marks a piece not reached before, so its old cost is not compared. The
            // pirate has a null parent too, but it is closed after the first round and is not
            // looked at again.
            if (next->mpPathParent == nullptr || cost < next->miPathCost)
            {
                next->mpPathParent = current;
                next->miPathCost = cost;
                next->miPathEstimate = manhattanEstimate(next, ship);
            }
        }

        // Searches for the piece again instead of erasing through best, because push_back above
        // may have reallocated the vector and invalidated that iterator.
        open.erase(std::find(open.begin(), open.end(), current));
        closed.push_back(current);
        // The ship's own estimate is 0, lower than that of a piece in another cell, so once the
        // ship is closed it becomes nearest. The test after the loop relies on this.
        if (nearest == nullptr || current->miPathEstimate < nearest->miPathEstimate)
            nearest = current;
        if (current == ship)
            break;
    }

    if (nearest != ship)
        engine::log("There is no way between pirate and players ship, yargh");
    std::vector<Puzzle*> path;
    // Parents lead from the end back to the pirate, so the list is built backwards and reversed.
    for (Puzzle* step = nearest; step != nullptr; step = step == pirate ? nullptr : step->mpPathParent)
        path.push_back(step);
    std::reverse(path.begin(), path.end());
    // Each piece the search touched is in one of the two lists. A parent left behind would make
    // the next search take the piece as already reached and compare against a stale cost.
    for (Puzzle* piece : open)
        piece->ResetPathSearch();
    for (Puzzle* piece : closed)
        piece->ResetPathSearch();
    return path;
}

// Board data changes during this call while the visible sailing plays afterwards. maxDelay is
// raised to this pirate's total time if that is longer, and sounds receives a step sound without
// playing it; as a set it holds a sound picked by two pirates once.
void Board::MovePirate(Puzzle* pirate, float& maxDelay, std::set<int>& sounds)
{
    Puzzle* ship = FindShip();
    if (ship == nullptr)
    {
        engine::showMessageBox("Pirate ship cannot follow a ship, when there is no ship! Wrong board mate!", "Hola, hola");
        return;
    }
    const Config* config = Config::GetInstance();
    std::vector<Puzzle*> path = FindPathToShip(pirate, ship);
    // The path begins with the pirate's own cell; dropping it makes the size equal the number of
    // steps.
    path.erase(path.begin());
    const int steps = std::max(0, pirate->GetPuzzleId() == PuzzleIds::kPirateBoss ? (config != nullptr ? config->miPirateBossMoves : 0)
                                                                     : pirate->miPower);
    bool mayFire = false;
    // The pirate stops beside the ship, so the ship's cell is removed. Firing here needs a step
    // left over: two cells to sail with three steps allows it, and a pirate already beside the
    // ship has an empty path and fires if it has at least one step.
    if (!path.empty() && path.back() == ship)
    {
        path.pop_back();
        mayFire = static_cast<int>(path.size()) < steps;
    }
    if (static_cast<int>(path.size()) > steps)
        path.resize(static_cast<std::size_t>(steps));

    if (!path.empty())
    {
        pirate->setLocalZOrder(65);
        // Each step vacates one cell that needs a new piece. With three steps and one piece
        // waiting, two more are requested.
        const int waiting = mpPuzzleFactory != nullptr ? static_cast<int>(mpPuzzleFactory->mdSpawnedPuzzles.size()) : 0;
        if (static_cast<int>(path.size()) - waiting > 0)
            CreatePuzzles(static_cast<int>(path.size()) - waiting, 0, false);
    }

    engine::Vector<engine::FiniteTimeAction*> actions;
    float delay = 0.0f;
    // Starts at the pirate's own cell, which the first fill takes over; after that, each round
    // fills the cell entered in the round before.
    int previousColumn = pirate->miColumn;
    int previousRow = pirate->miRow;
    int previousZ = 55;
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        Puzzle* step = path[i];
        step->mbClaimed = true;
        const engine::Vec2 previousPosition = GetCellPosition(previousColumn, previousRow);
        const engine::Vec2 stepPosition = GetCellPosition(step->miColumn, step->miRow);

        Puzzle* fill = nullptr;
        if (mpPuzzleFactory != nullptr && !mpPuzzleFactory->mdSpawnedPuzzles.empty())
            fill = mpPuzzleFactory->PopSpawnedPuzzle(previousColumn);
        if (fill != nullptr)
        {
            PlacePuzzle(fill, previousColumn, previousRow);
            fill->setLocalZOrder(previousZ);
            fill->mbClaimed = true;
            // Hidden first because ToggleVisibility flips the current state. The delay has not yet
            // been raised for this step, so the fill in the third vacated cell appears after 1.0
            // second, just as the pirate leaves it.
            fill->setVisible(false);
            // The factory's reference passes to the cell.
            mGrid[static_cast<std::size_t>(previousColumn)][static_cast<std::size_t>(previousRow)] = fill;
            fill->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::ToggleVisibility::create()));
        }
        else
        {
            mGrid[static_cast<std::size_t>(previousColumn)][static_cast<std::size_t>(previousRow)] = nullptr;
        }

        const int heading = GetDirectionBetween(previousPosition, stepPosition);
        // The heading is captured by value and applied right before its own MoveTo, so the image
        // turns at each bend rather than once at the start.
        actions.pushBack(engine::CallFuncN::create([heading](engine::Node* node) {
            if (DirectionalImageSet* images = static_cast<Puzzle*>(node)->GetDirectionImages())
                images->SetDirection(heading);
        }));
        actions.pushBack(engine::MoveTo::create(0.5f, stepPosition));
        delay += 0.5f;

        // A treasure a pirate sails over is lost, on the sea too.
        const PuzzleDefinition* stepKind = step->GetDefinition();
        if (step == mpChestPuzzle || (stepKind != nullptr && stepKind->IsChest()))
            mbChestPresent = false;
        else if (step == mpMapPuzzle || (stepKind != nullptr && stepKind->IsMap()))
            mbMapPresent = false;
        // Off every list now: the rest of this step must not act on a piece that has left the grid.
        ForgetPuzzle(step);
        // By now delay includes this step, so the piece stays visible until the pirate arrives on
        // it.
        step->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::RemoveSelf::create(true)));
        // Covers a route cut short or used up exactly: the pirate may still fire if its last cell
        // borders the ship.
        if (i + 1 == path.size() && GetNeighbourSet(step, true, false).count(ship) > 0)
            mayFire = true;

        previousColumn = step->miColumn;
        previousRow = step->miRow;
        previousZ = step->getLocalZOrder();
        // The next fill or the pirate takes the cell; the piece's grid reference goes with it.
        step->autorelease();
    }

    // A pirate that does not sail keeps its cell.
    if (!path.empty())
    {
        // Written after the loop because the fills have overwritten the old cell. Grid and
        // coordinates show the final position before the animation runs, so the next pirate's
        // search already sees it.
        mGrid[static_cast<std::size_t>(previousColumn)][static_cast<std::size_t>(previousRow)] = pirate;
        pirate->miColumn = previousColumn;
        pirate->miRow = previousRow;
    }
    // Queued even when the pirate stays put, so the sequence has at least one action, and it runs
    // before any shot.
    actions.pushBack(engine::CallFuncN::create([this](engine::Node* node) { OnObstacleMoved(node); }));
    if (config != nullptr && !config->mvObstacleStepValues.empty())
        sounds.insert(config->mvObstacleStepValues[static_cast<std::size_t>(std::rand()) %
                                                   config->mvObstacleStepValues.size()]);
    // The shot gets half a second of its own: three steps and a shot add up to 2.0 seconds.
    if (mayFire)
    {
        actions.pushBack(engine::CallFunc::create([this, pirate, ship]() { ShootThePlayer(pirate, ship); }));
        delay += 0.5f;
    }
    auto* sail = engine::Sequence::create(actions);
    sail->setTag(kTagObstacleMove);
    pirate->runAction(sail);
    maxDelay = std::max(maxDelay, delay);
}

// Plays the shot, takes the gold at once and flashes the ship. The flash happens even when profile
// or config is absent and no gold is taken.
void Board::ShootThePlayer(Puzzle* pirate, Puzzle* ship)
{
    if (pirate == nullptr || ship == nullptr)
        return;
    playSound(169);
    const engine::Vec2 shipCentre = ship->GetCentre();
    if (SamAnim::SamAnimNode* fire =
            SamAnim::SamAnimNode::Create(engine::FileUtils::getInstance()->fullPathForFilename("Animations/ship_fire.sam")))
    {
        fire->setPosition((pirate->GetCentre() + shipCentre) * 0.5f);
        addChild(fire, 100);
        fire->PlaySectionOnceAndRemove("01");
    }
    // The hit follows 0.1 second later. The ship's centre is captured by value, so the callback
    // does not touch the ship piece.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::CallFunc::create([this, shipCentre]() {
                                           playSound(170);
                                           MRWParticle* coins = CreateCachedParticle(GetParticleTemplateCache(),
                                                                                     "Particles/coin_ship_particle.plist");
                                           if (coins == nullptr)
                                               return;
                                           coins->setAutoRemoveOnFinish(true);
                                           coins->setPosition(shipCentre);
                                           addChild(coins, INT_MAX);
                                       })));

    Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    if (profile != nullptr && config != nullptr)
    {
        // Widened before adding, so the sum and the absolute values cannot overflow int. The loss
        // is capped by the balance: with 30 gold and a shot value of 50, the player loses 30.
        const long long gold = static_cast<long long>(profile->Gold) + profile->miGoldAdjustment;
        const long long loss = std::min(std::llabs(gold), std::llabs(static_cast<long long>(config->miPirateShotValue)));
        profile->AddGold(static_cast<int>(-loss));
        TopBar::RefreshCurrent(1, true);
    }
    ship->FlashRed();
}
