/*
 * Groups touching gas pieces, explodes groups of three or more that were activated earlier, and
 * updates which gas is active. A pass rebuilds the groups, then explodes the ready ones; if one
 * exploded, the same state is requested again after 0.6 seconds, otherwise the colorizing state
 * follows. The flag mbObstacleGroup is the visited mark shared by the searches, so it has to be
 * cleared before groups are rebuilt. An explosion turns the group and its neighbours into gas,
 * empty ground or rubble.
 */
#include "Board/Board.h"

#include "Board/Puzzle.h"
#include "Board/PuzzleIds.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

constexpr int kGasSound = 11;
constexpr std::size_t kGroupSize = 3;

bool isGas(const Puzzle* piece)
{
    return piece != nullptr && piece->GetPuzzleId() == PuzzleIds::kGas;
}

bool isTreasure(const Puzzle* piece)
{
    const PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
    return kind != nullptr && (kind->IsMap() || kind->IsChest());
}

void playSound(int sound)
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(sound, false, 0.0f, 1.0f);
}

} // namespace

// The marks are cleared through mvTurnObstacles, not through the grid, so a gas piece has to be on
// that list for its mark to be reset. A piece that kept its mark would be passed over by the next
// search.
void Board::ClearGasGroups()
{
    mvGasGroups.clear();
    for (Puzzle* obstacle : mvTurnObstacles)
        if (isGas(obstacle))
            obstacle->mbObstacleGroup = false;
}

void Board::FindGasGroups()
{
    ClearGasGroups();
    for (int column = 0; column < GetColumnsCount(); ++column)
    {
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            // A marked piece already belongs to a group found from an earlier cell, so each group
            // is stored once.
            if (!isGas(piece) || piece->mbObstacleGroup)
                continue;
            std::vector<Puzzle*> group;
            CollectGasGroup(piece, group);
            mvGasGroups.push_back(std::move(group));
        }
    }
}

void Board::CollectGasGroup(Puzzle* piece, std::vector<Puzzle*>& group)
{
    // Depth first in the order of the directions, on a stack of its own: a board full of gas
    // would otherwise recurse once per cell.
    struct Visit
    {
        Puzzle* piece;
        int nextDirection;
    };
    std::vector<Visit> stack;
    group.push_back(piece);
    piece->mbObstacleGroup = true;
    stack.push_back({piece, 0});
    while (!stack.empty())
    {
        // This reference is valid only until the push at the end of the loop, which may reallocate
        // the stack.
        Visit& top = stack.back();
        if (top.nextDirection > 7)
        {
            stack.pop_back();
            continue;
        }
        // The direction is advanced before the neighbour is visited, so the search resumes with
        // the next one when it comes back to this piece.
        Puzzle* neighbour = GetNeighbour(top.piece, top.nextDirection++);
        if (!isGas(neighbour) || neighbour->mbObstacleGroup)
            continue;
        group.push_back(neighbour);
        // Marking on entry rather than on exit keeps a piece that touches several members from
        // being added twice.
        neighbour->mbObstacleGroup = true;
        stack.push_back({neighbour, 0});
    }
}

// Returns an empty group for anything but gas and for gas that is already marked. Lava relies on
// this: two neighbours of one group give the group once and then nothing. The marks stay set
// afterwards.
std::vector<Puzzle*> Board::GetGasGroupOf(Puzzle* piece)
{
    std::vector<Puzzle*> group;
    if (isGas(piece) && !piece->mbObstacleGroup)
        CollectGasGroup(piece, group);
    return group;
}

bool Board::ExplodeGasGroup(const std::vector<Puzzle*>& group)
{
    if (group.empty())
        return false;
    sendEvent(new MRWAchievementEventObstacleFired("Obstacle activated", kMRWEventAchievementEventObstacleActivated,
                                                   new MRWEventData<int>(group.front()->GetPuzzleId())));

    // Being a set, it holds a neighbour shared by two group pieces once, so that piece is changed
    // once.
    std::set<Puzzle*, PuzzleByCell> blast;
    for (Puzzle* piece : group)
    {
        for (Puzzle* neighbour : GetNeighbourSet(piece, false, false))
            blast.insert(neighbour);
        blast.insert(piece);
        LeaveObstacleLists(piece);
    }

    if (mbMapPresent || mbChestPresent)
    {
        const bool reachesTreasure = std::any_of(blast.begin(), blast.end(), isTreasure);
        // One treasure in reach takes the other with it, wherever that lies on the board. Both
        // flags and pointers are then reset together, so none of them refers to a changed piece.
        if (reachesTreasure)
        {
            if (mbMapPresent && mpMapPuzzle != nullptr)
                blast.insert(mpMapPuzzle);
            if (mbChestPresent && mpChestPuzzle != nullptr)
                blast.insert(mpChestPuzzle);
            mbMapPresent = false;
            mbChestPresent = false;
            // The blasted treasures are no longer maps or chests.
            mpMapPuzzle = nullptr;
            mpChestPuzzle = nullptr;
        }
    }

    for (Puzzle* piece : blast)
    {
        if (piece->GetPuzzleId() == PuzzleIds::kLava)
            continue;
        // A group piece that lava has just taken is leaving the board: it changes into nothing.
        if (GetPuzzle(piece->miColumn, piece->miRow) != piece)
        {
            ForgetPuzzle(piece);
            continue;
        }
        // The random number is scaled by 2^31. Below 0.1 the piece becomes gas, from 0.1 to below
        // 0.5 empty ground, and from 0.5 rubble. For example, 0.3 gives empty ground with the 0.2
        // argument, while 0.05 gives gas with 0.
        const float r = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
        int kind = PuzzleIds::kGas;
        if (r < 0.1f)
        {
            // A blasted morpher or changer turning into gas leaves its old kind's lists.
            LeaveObstacleLists(piece);
            ListByKind(piece, Config::GetInstance()->GetPuzzleDefinition(PuzzleIds::kGas));
        }
        else
        {
            LeaveObstacleLists(piece);
            kind = r < 0.5f ? PuzzleIds::kEmpty : PuzzleIds::kRubble;
        }
        piece->ChangeTypeWithExplosionAnimation(kind, kind == PuzzleIds::kGas ? 0.0f : 0.2f);
    }

    playSound(kGasSound);
    // The same sound is played a second time 0.05 seconds after the first.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.05f),
                                       engine::CallFunc::create([]() { playSound(kGasSound); })));
    return true;
}

bool Board::ExplodeReadyGasGroups()
{
    bool exploded = false;
    // The explosions change kinds but not the list of groups, which the next state 15 rebuilds.
    const std::vector<std::vector<Puzzle*>> groups = mvGasGroups;
    for (const std::vector<Puzzle*>& group : groups)
    {
        if (group.size() < kGroupSize)
            continue;
        // One active piece whose mbWasActivatedThisTurn is false is enough to set off the whole
        // group. A group of four that was activated as a whole in this turn therefore waits, and a
        // pair never explodes.
        const bool ready = std::any_of(group.begin(), group.end(), [](const Puzzle* piece) {
            return piece->IsObstacleActive() && !piece->mbWasActivatedThisTurn;
        });
        if (ready && ExplodeGasGroup(group))
            exploded = true;
    }
    return exploded;
}

void Board::UpdateObstacles_GasExploding()
{
    FindGasGroups();
    if (ExplodeReadyGasGroups())
        ChangeStateDelayed(kBoardStateGasExploding, 0.6f);
    else
        ChangeState(kBoardStateGasColorizing);
}

// Uses the groups as FindGasGroups left them. The exploding step comes here only after a pass
// without an explosion, so the stored pointers still match the board. Without goOn only the pieces
// are updated and the state stays.
void Board::UpdateGasColorizing(bool goOn)
{
    for (const std::vector<Puzzle*>& group : mvGasGroups)
    {
        const bool active = group.size() >= kGroupSize;
        for (Puzzle* piece : group)
        {
            // A group that has shrunk below three is switched off again here.
            piece->SetObstacleActive(active);
            if (active)
                piece->mbWasActivatedThisTurn = true;
        }
    }
    if (goOn)
        ChangeState(kBoardStateShuffle);
}

// Only the lists are changed; the grid and the piece's references stay as they are. Calling it for
// a piece that is on none of the lists has no effect on them.
void Board::LeaveObstacleLists(Puzzle* piece)
{
    mvTurnObstacles.erase(std::remove(mvTurnObstacles.begin(), mvTurnObstacles.end(), piece), mvTurnObstacles.end());
    RemoveFromMorphers(piece);
    mvBackgroundPuzzles.erase(std::remove(mvBackgroundPuzzles.begin(), mvBackgroundPuzzles.end(), piece),
                              mvBackgroundPuzzles.end());
}
