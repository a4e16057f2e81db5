/*
 * Plays the turn of destroyer pieces, in which moles dig from cell to cell across the board.
 * UpdateObstacles_Destroyers picks a target for a mole that is due, and DigInto changes the grid
 * at once while the slide is only started. Pieces to take away gather in one list, which
 * RemoveDugPuzzles works through after the longest slide, before it refills the board. A grid cell
 * owns one reference to its piece, so code that changes a cell must hand that reference on or give
 * it back.
 */
#include "Board/Board.h"

#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/PuzzleIds.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"

#include "actions/CallFunc.h"
#include "actions/CallFuncN.h"
#include "actions/DelayTime.h"
#include "actions/MoveBy.h"
#include "actions/MoveTo.h"
#include "actions/RemoveSelf.h"
#include "actions/Sequence.h"
#include "base/Vector.h"

#include <algorithm>
#include <cstdlib>

namespace {

void playSound(int sound)
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(sound, false, 0.0f, 1.0f);
}

// Morphers stand two above their row.
int zOrderBonus(const Puzzle* piece)
{
    return piece->GetPuzzleId() >= 254 && piece->GetPuzzleId() <= 262 ? 2 : 0;
}

} // namespace

bool Board::IsSlowestDevice() const
{
    // The model class in the settings wins over the board's own miDeviceClass, which serves only
    // while there is no Settings instance.
    const Settings* settings = Settings::GetInstance();
    return (settings != nullptr ? settings->miModelClass : miDeviceClass) == 2;
}

// Makes a piece and writes it into the cell over the former pointer, whose reference stays the
// caller's business. Returns null with the grid unchanged when the definition or piece is missing,
// the column is off the grid or the row is negative.
Puzzle* Board::CreateCellPuzzle(int puzzleId, int column, int row, int zOrder)
{
    const Config* config = Config::GetInstance();
    PuzzleDefinition* kind = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    Puzzle* piece = kind != nullptr ? Puzzle::create(kind) : nullptr;
    if (piece == nullptr || column < 0 || column >= static_cast<int>(mGrid.size()) || row < 0)
        return nullptr;
    piece->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    piece->retain(); // the grid's
    piece->meBoardMode = meBoardMode;
    PlacePuzzle(piece, column, row);
    piece->setLocalZOrder(zOrder);
    auto& cells = mGrid[static_cast<std::size_t>(column)];
    if (cells.size() <= static_cast<std::size_t>(row))
        cells.resize(static_cast<std::size_t>(row) + 1, nullptr);
    cells[static_cast<std::size_t>(row)] = piece;
    return piece;
}

// Puts an invisible empty piece into the cell to hold it until the removal, and a second node just
// above it that carries the mine shadow. Only the first is in the grid; the second is kept in
// mvDiggerHoles so that it can be taken down later.
Puzzle* Board::CreateDiggerHole(int column, int row)
{
    Puzzle* piece = CreateCellPuzzle(PuzzleIds::kEmpty, column, row, -5);
    if (piece == nullptr)
        return nullptr;
    // Claimed pieces are passed over as targets, so another mole in the same turn cannot dig into
    // the fresh hole.
    piece->mbClaimed = true;
    if (piece->GetVisual() != nullptr)
        piece->GetVisual()->setVisible(false);

    const Config* config = Config::GetInstance();
    Puzzle* hole = Puzzle::create(config->GetPuzzleDefinition(PuzzleIds::kEmpty));
    if (hole == nullptr)
        return piece;
    hole->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    hole->mbClaimed = true;
    hole->AddMineShadow(PuzzleIds::kMole);
    if (hole->GetVisual() != nullptr)
        hole->GetVisual()->setVisible(false);
    hole->setPosition(piece->getPosition());
    addChild(hole, -4);
    mvDiggerHoles.pushBack(hole);
    return piece;
}

void Board::UpdateObstacles_Destroyers()
{
    ClearGasGroups();
    // Pieces still on the board: in the grid, or with column and row -1 to leave it silently.
    std::vector<Puzzle*> removals;
    for (engine::Node* hole : mvDiggerHoles)
        hole->removeFromParent();
    mvDiggerHoles.clear();
    std::set<int> sounds;
    float maxDelay = 0.0f;

    // A copy is walked because making a hole calls PlacePuzzle, which can add to the live list and
    // sort it again.
    const std::vector<Puzzle*> obstacles = mvTurnObstacles;
    for (Puzzle* digger : obstacles)
    {
        const PuzzleDefinition* kind = digger != nullptr ? digger->GetDefinition() : nullptr;
        if (kind == nullptr || !kind->IsDestroyer() || digger->mbAlreadyTicked)
            continue;
        // UpdateObstacleTurn stands first in the condition so that it also runs for destroyers
        // that are not moles or are already claimed.
        if (digger->UpdateObstacleTurn() && digger->GetPuzzleId() == PuzzleIds::kMole && !digger->mbClaimed)
        {
            Puzzle* target = GetNeighbour(digger, 7);
            // With no neighbour on that side the mole goes for a random piece in the last column,
            // neither claimed nor a mole. If there is none, it stays where it is.
            if (target == nullptr)
            {
                std::vector<Puzzle*> candidates;
                const int last = GetColumnsCount() - 1;
                for (int row = 0; row < GetRowsCount(); ++row)
                {
                    Puzzle* piece = GetPuzzle(last, row);
                    if (piece != nullptr && !piece->mbClaimed && piece->GetPuzzleId() != PuzzleIds::kMole)
                        candidates.push_back(piece);
                }
                if (!candidates.empty())
                    target = candidates[static_cast<std::size_t>(std::rand()) % candidates.size()];
            }
            else if (target->mbClaimed)
            {
                // The neighbour is already claimed, so the mole stays put rather than pick a piece
                // elsewhere.
                target = nullptr;
            }
            if (target != nullptr)
                DigInto(digger, target, removals, maxDelay, sounds);
        }
        digger->mbAlreadyTicked = true;
    }

    for (int sound : sounds)
        playSound(sound);
    if (removals.empty())
    {
        ChangeState(kBoardStateChangers);
        return;
    }
    // The extra 0.1 lets the last slide finish: 1.1 seconds if a move wraps, 0.6 if none does. The
    // list is captured by value since the local one is gone by then.
    runAction(engine::Sequence::create(engine::DelayTime::create(maxDelay + 0.1f),
                                       engine::CallFunc::create([this, removals]() { RemoveDugPuzzles(removals); })));
}

void Board::DigInto(Puzzle* digger, Puzzle* target, std::vector<Puzzle*>& removals, float& maxDelay,
                    std::set<int>& sounds)
{
    const PuzzleDefinition* targetKind = target->GetDefinition();
    // The caller filters out moles only in the last column, so a mole as neighbour is turned away
    // here, before anything has changed.
    if (targetKind == nullptr || target->GetPuzzleId() == PuzzleIds::kMole)
        return;
    target->mbClaimed = true;
    const int fromColumn = digger->miColumn;
    const int fromRow = digger->miRow;
    // The digger's own cell reference leaves with it: the hole takes the cell.
    if (Puzzle* cellPiece = CreateDiggerHole(fromColumn, fromRow))
        removals.push_back(cellPiece);

    const engine::Vec2 destination = target->getPosition();
    const float width = GetCellPosition(1, 0).x - GetCellPosition(0, 0).x;
    // One column to the left is the plain move: from column 3 to 2 the difference is 1. From
    // column 0 to 6 it is -6, so the digger leaves on the left and comes in again on the right.
    const bool wraps = fromColumn - target->miColumn != 1;
    auto moveActions = [&]() {
        engine::Vector<engine::FiniteTimeAction*> steps;
        if (!wraps)
        {
            steps.pushBack(engine::MoveTo::create(0.5f, destination));
            return steps;
        }
        steps.pushBack(engine::MoveBy::create(0.5f, engine::Vec2(-width, 0.0f)));
        // The second half starts one cell width right of the target: at x 560 for a target at 480
        // and a width of 80. It is captured by copy because the action runs after this method has
        // returned.
        const engine::Vec2 entry = destination + engine::Vec2(width, 0.0f);
        steps.pushBack(engine::CallFuncN::create([entry](engine::Node* node) { node->setPosition(entry); }));
        steps.pushBack(engine::CallFuncN::create([](engine::Node* node) { static_cast<Puzzle*>(node)->PlayMoveAnimation(); }));
        steps.pushBack(engine::MoveTo::create(0.5f, destination));
        return steps;
    };
    const float duration = wraps ? 1.0f : 0.5f;

    if (target->GetPuzzleId() == PuzzleIds::kLava)
    {
        // Dies in the lava; the lava stays.
        digger->setLocalZOrder(65);
        digger->mbClaimed = true;
        digger->runAction(engine::Sequence::create(moveActions()));
        // The digger holds no cell any more, and -1 makes RemoveDugPuzzles take it off without
        // counting a gap.
        digger->miColumn = -1;
        digger->miRow = -1;
        digger->autorelease(); // its cell's reference: the board keeps it until the removal
        removals.push_back(digger);
        maxDelay = std::max(maxDelay, duration);
        return;
    }

    const bool gas = target->GetPuzzleId() == PuzzleIds::kGas;
    if (gas)
    {
        removals.push_back(digger);
    }
    else if (targetKind->IsMap() || targetKind->IsChest())
    {
        // Map and chest go together: digging into one also takes the other, unless that one is
        // already claimed.
        Puzzle* other = targetKind->IsMap() ? (mbChestPresent ? mpChestPuzzle : nullptr)
                                            : (mbMapPresent ? mpMapPuzzle : nullptr);
        if (other != nullptr && other != target && !other->mbClaimed)
        {
            other->mbClaimed = true;
            removals.push_back(other);
        }
        mbMapPresent = false;
        mbChestPresent = false;
        // Both leave the board with the removal.
        mpMapPuzzle = nullptr;
        mpChestPuzzle = nullptr;
        sendEvent(new MRWEventMapDestroyed("Map destroyed", kMRWEventMapDestroyed));
    }

    digger->setLocalZOrder(66 + zOrderBonus(target));
    // The digger's own reference moves into this cell, so no new retain is needed. The write must
    // come before the target's column and row become -1, since they are the index.
    mGrid[static_cast<std::size_t>(target->miColumn)][static_cast<std::size_t>(target->miRow)] = digger;
    digger->miColumn = target->miColumn;
    digger->miRow = target->miRow;
    digger->mbClaimed = true;
    digger->RemoveMineEarth(true);
    digger->PlayMoveAnimation();

    engine::Vector<engine::FiniteTimeAction*> steps = moveActions();
    steps.pushBack(engine::CallFuncN::create([this](engine::Node* node) { OnObstacleMoved(node); }));
    steps.pushBack(engine::CallFuncN::create([](engine::Node* node) { static_cast<Puzzle*>(node)->AddMineEarth(); }));
    steps.pushBack(engine::CallFunc::create([gas]() {
        if (gas)
        {
            playSound(160);
            playSound(161);
        }
        playSound(181);
    }));
    digger->runAction(engine::Sequence::create(steps));

    target->miColumn = -1;
    target->miRow = -1;
    target->autorelease(); // its cell's reference: the board keeps it until the removal
    removals.push_back(target);
    sounds.insert(158);
    maxDelay = std::max(maxDelay, duration);
}

void Board::RemoveDugPuzzles(const std::vector<Puzzle*>& removals)
{
    // Only pieces that still hold a cell leave a gap. A dig into an ordinary piece or lava counts
    // 1, for the hole; one into gas counts 2, for the hole and the digger.
    int counted = 0;
    for (Puzzle* piece : removals)
    {
        if (piece->miColumn < 0 || piece->miRow < 0)
        {
            ForgetPuzzle(piece);
            piece->runAction(engine::RemoveSelf::create(true));
            continue;
        }
        // By the board, not gathered, with the particles of the piece's own kind.
        RemovePuzzle(piece, 0.2f, 0.0f, false, true, true, 0);
        ++counted;
    }
    // Pieces already waiting in the factory are set against the gaps: with 3 gaps and 1 waiting, 2
    // are made.
    const int waiting = mpPuzzleFactory != nullptr ? static_cast<int>(mpPuzzleFactory->mdSpawnedPuzzles.size()) : 0;
    if (counted - waiting > 0)
        CreatePuzzles(counted - waiting, 0, false);
    const float refill = FillBoard();
    runAction(engine::Sequence::create(engine::DelayTime::create(refill), engine::CallFunc::create([this]() {
                                           for (engine::Node* hole : mvDiggerHoles)
                                               hole->removeFromParent();
                                           mvDiggerHoles.clear();
                                       })));
    ChangeStateDelayed(kBoardStateChangers, refill + 0.1f);
}
