/*
 * Moves a lava piece one cell down, burning the pieces beside it and taking the one below.
 * FlowLava changes the lists, grid and cell indices at once, while actions carry out the visible
 * movement and some of the kind changes later. Its maxDelay argument is only ever raised, so a
 * caller can pass one variable through several lavas and get the longest wait. Gas that is touched
 * is queued as a group in mvGasGroupsToExplode and not exploded here. Cell references move along
 * with the pieces.
 */
#include "Board/Board.h"

#include "Board/Puzzle.h"
#include "Board/PuzzleIds.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "UI/ParticleTemplateCache.h"

#include "actions/CallFunc.h"
#include "actions/CallFuncN.h"
#include "actions/DelayTime.h"
#include "actions/FadeOut.h"
#include "actions/MoveTo.h"
#include "actions/RemoveSelf.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kTagGlowFlare = 502;
constexpr float kFlareSize = 200.0f;
// A burnt piece takes its new kind a few frames after the burn.
constexpr float kBurnLanding = 0.1f;
const char* const kScorchedPicture = "mine_puzzle_dirt_lava.png";

// Reads the piece without a null check, so callers test for null first.
bool isTreasure(const Puzzle* piece)
{
    const PuzzleDefinition* kind = piece->GetDefinition();
    return kind != nullptr && (kind->IsMap() || kind->IsChest());
}

// The scorched piece's earth cover fades away and leaves the piece.
void fadeCover(Puzzle* piece)
{
    if (piece == nullptr || piece->mpMineEarth == nullptr)
        return;
    // The delay and fade add up to 0.5 seconds, the same time the lava takes to move away. The
    // cover runs the sequence itself, so it ends if the cover is taken off earlier.
    auto* fade = engine::Sequence::create(engine::DelayTime::create(0.125f), engine::FadeOut::create(0.375f),
                                          engine::CallFunc::create([piece]() {
                                              // The cover may have been cleared while the fade was
                                              // running, so the pointer is tested again.
                                              if (piece->mpMineEarth == nullptr)
                                                  return;
                                              piece->mpMineEarth->removeFromParent();
                                              piece->mpMineEarth = nullptr;
                                          }));
    fade->setTag(Board::kTagObstacleMove);
    piece->mpMineEarth->runAction(fade);
}

} // namespace

// Burns every map and chest in the grid, not just the one the lava touched, and resets the flags
// and pointers that track them.
void Board::BurnTreasures()
{
    sendEvent(new MRWEventMapDestroyed("Map destroyed", kMRWEventMapDestroyed));
    mbMapPresent = false;
    mbChestPresent = false;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
            if (Puzzle* piece = GetPuzzle(column, row); piece != nullptr && isTreasure(piece))
                piece->ChangeTypeWithExplosionAnimation(PuzzleIds::kEmpty, 0.0f);
    mpMapPuzzle = nullptr;
    mpChestPuzzle = nullptr;
}

void Board::FlowLava(Puzzle* lava, float& maxDelay)
{
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(140, false, 0.0f, 1.0f);
    const bool slowest = IsSlowestDevice();
    // Collecting a group marks its pieces, so gas on both sides belonging to one group queues it
    // only once. The second lookup returns an empty group, which is dropped.
    auto queueGroupOf = [this](Puzzle* gas) {
        std::vector<Puzzle*> group = GetGasGroupOf(gas);
        if (!group.empty())
            mvGasGroupsToExplode.push_back(std::move(group));
    };

    for (int direction : {3, 7})
    {
        Puzzle* side = GetNeighbour(lava, direction);
        if (side == nullptr || side->GetDefinition() == nullptr)
            continue;
        const int id = side->GetPuzzleId();
        // Empty ground, rubble and other lava have nothing to burn and are left as they are.
        if (id == PuzzleIds::kEmpty || id == PuzzleIds::kRubble || id == PuzzleIds::kLava)
            continue;
        if (id == PuzzleIds::kGas)
        {
            queueGroupOf(side);
            continue;
        }
        // A burnt treasure turns into empty ground with every other treasure, not into rubble.
        if (isTreasure(side))
            BurnTreasures();
        else
        {
            // Rubble is no obstacle: the burnt piece leaves the lists of its old kind now.
            RelistPuzzle(side, PuzzleIds::kRubble);
            // The kind changes when the action runs, not at this point, whereas the lists have
            // already changed. The piece runs the action itself, so it is dropped if the piece is
            // cleaned up first.
            side->runAction(engine::CallFuncN::create([](engine::Node* node) {
                static_cast<Puzzle*>(node)->ChangeTypeWithExplosionAnimation(PuzzleIds::kRubble, 0.0f);
            }));
        }
        // The board must not wait for input (and take its snapshot) before the kinds have changed.
        maxDelay = std::max(maxDelay, kBurnLanding);
        if (slowest)
            continue;
        for (const char* file : {"Particles/lava_01_particle.plist", "Particles/lava_03_particle.plist"})
        {
            MRWParticle* particle = CreateCachedParticle(GetParticleTemplateCache(), file);
            if (particle == nullptr)
                continue;
            particle->setAutoRemoveOnFinish(true);
            particle->setPosition(side->getPosition());
            addChild(particle, INT_MAX);
        }
    }

    if (!slowest)
        sendEvent(new MRWEventUpdateLights("Update Lights", kMRWEventUpdateLights, new MRWEventData<float>(0.5f)));

    // The old cell is saved because the lava's own indices are overwritten further down, while the
    // scorched piece still has to go there.
    const int column = lava->miColumn;
    const int row = lava->miRow;
    Puzzle* below = GetNeighbour(lava, 5);
    // On the bottom row the lava leaves the board: it slides to row -1 and removes itself. In
    // higher rows it swaps into the cell below. If there is no piece below, or more lava, it stays
    // where it is.
    if (row == 0)
    {
        Puzzle* scorched = CreateCellPuzzle(PuzzleIds::kEmpty, column, row, lava->getLocalZOrder());
        if (scorched != nullptr)
            scorched->SetVisualImage(kScorchedPicture);
        else
            mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = nullptr;
        lava->setLocalZOrder(65);
        mvTurnObstacles.erase(std::remove(mvTurnObstacles.begin(), mvTurnObstacles.end(), lava), mvTurnObstacles.end());
        lava->RemoveMineEarth(true);
        auto* flow = engine::Sequence::create(engine::MoveTo::create(0.5f, GetCellPosition(column, row - 1)),
                                              engine::RemoveSelf::create(true));
        flow->setTag(kTagObstacleMove);
        lava->runAction(flow);
        // The reference is given up through the autorelease pool and not at once, because the lava
        // is still used at the end of this method.
        lava->autorelease(); // the cell's reference
        maxDelay = std::max(maxDelay, 0.5f);
        fadeCover(scorched);
    }
    else if (below != nullptr && below->GetPuzzleId() != PuzzleIds::kLava)
    {
        below->mbClaimed = true;
        maxDelay = std::max(maxDelay, 0.5f);
        // This has to come before the grid changes, since the group is searched from this piece
        // through its neighbours. The group still contains the piece when it explodes;
        // ExplodeGasGroup finds another piece in its cell and only forgets it.
        if (below->GetPuzzleId() == PuzzleIds::kGas)
            queueGroupOf(below);
        else if (isTreasure(below))
            BurnTreasures();
        // Taken like the pieces a pirate passes: off every list it was on.
        ForgetPuzzle(below);
        Puzzle* scorched = CreateCellPuzzle(PuzzleIds::kEmpty, column, row, below->getLocalZOrder());
        if (scorched != nullptr)
            scorched->SetVisualImage(kScorchedPicture);
        else
            mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = nullptr;
        lava->setLocalZOrder(65);
        // With lava at column 2, row 4 and the other piece at row 3, row 4 now holds the scorched
        // piece and row 3 the lava. The lava's reference moves with it, and the reference of the
        // piece below is released further down.
        mGrid[static_cast<std::size_t>(below->miColumn)][static_cast<std::size_t>(below->miRow)] = lava;
        lava->miColumn = below->miColumn;
        lava->miRow = below->miRow;
        // The earth comes off for the move and is added again by the last step of the sequence,
        // once the lava has arrived.
        lava->RemoveMineEarth(false);
        auto* flow = engine::Sequence::create(
            engine::MoveTo::create(0.5f, GetCellPosition(below->miColumn, below->miRow)),
            engine::CallFuncN::create([this](engine::Node* node) { OnObstacleMoved(node); }),
            engine::CallFuncN::create([](engine::Node* node) { static_cast<Puzzle*>(node)->AddMineEarth(); }));
        flow->setTag(kTagObstacleMove);
        lava->runAction(flow);
        // The taken piece stays visible for 0.5 seconds, until the lava has reached its cell.
        below->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::RemoveSelf::create(true)));
        below->autorelease(); // the cell's reference, now the lava's
        fadeCover(scorched);
    }

    if (!slowest)
        FlareLavaGlow(lava);
}

void Board::FlareLavaGlow(Puzzle* lava)
{
    // The cast gives null both when the lava has no particles and when they are of another type;
    // either way there is no flare.
    auto* glow = dynamic_cast<engine::ParticleSystem*>(lava->GetMineParticles());
    if (glow == nullptr)
        return;
    const float own = glow->getStartSize();
    // Already at the flare's size: nothing to flare, and no step to divide by.
    if (own >= kFlareSize)
        return;
    // Time between two shrink steps of 10, chosen so that the glow is back at its own size after
    // 0.5 seconds. From 200 down to 100 that is 0.05 seconds a step, ten steps in all.
    const float step = (0.5f / (kFlareSize - own)) * 10.0f;
    // Run by the glow itself, so that a glow that leaves the board takes its flare along.
    glow->runAction(engine::Sequence::create(
        engine::CallFunc::create([glow, step]() {
            glow->setStartSize(kFlareSize);
            auto* fall = engine::RepeatForever::create(engine::Sequence::create(
                engine::CallFunc::create([glow]() { glow->setStartSize(glow->getStartSize() - 10.0f); }),
                engine::DelayTime::create(step)));
            // The shrinking repeats forever and is stopped by this tag, which leaves the glow's
            // other actions running.
            fall->setTag(kTagGlowFlare);
            glow->runAction(fall);
        }),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([glow, own]() {
            glow->stopActionByTag(kTagGlowFlare);
            // The exact size is restored, since the steps may end slightly above or below it.
            glow->setStartSize(own);
        })));
}
