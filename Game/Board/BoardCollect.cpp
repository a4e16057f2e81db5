/*
 * Decides whether a drawn chain counts, works out what it earns and takes pieces off the board
 * with their bookkeeping. Collect checks the chain, opens a chest or present it triggers, books
 * free moves, queues next-level pieces in the factory and passes the chain to ActualCollection.
 * The group, radius and whole-board collections build their own list of pieces and end in the same
 * call with no move used. RemovePuzzle and ForgetPuzzle keep the grid, the obstacle lists and the
 * map, chest and present pointers from referring to a piece that has gone.
 */
#include "Board/Board.h"

#include "Board/BoardSceneInterface.h"
#include "Board/ChalkLine.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/PuzzleIds.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/PuzzlesCollectedData.h"
#include "Rules/PuzzlesMoveDoneData.h"
#include "UI/ChestOpenedPopupData.h"
#include "UI/RewardAmount.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

bool IsMorpherPiece(const Puzzle* piece)
{
    const PuzzleDefinition* kind = piece->GetDefinition();
    return kind != nullptr && kind->IsPuzzleIdIn254To262();
}

// Groups of 0 or below never match, so the -1 that stands for no group can be passed in directly.
// Empty entries in the table are skipped.
bool TableHasGroup(const PuzzleInfoTable* table, int group)
{
    if (table == nullptr || group <= 0)
        return false;
    return std::any_of(table->begin(), table->end(),
                       [group](const std::unique_ptr<PuzzleInfo>& info) { return info && info->miGroupId == group; });
}

// The chain's one piece id; 0 when the ids differ or the chain is empty.
int CommonPuzzleId(const std::vector<Puzzle*>& chain)
{
    if (chain.empty())
        return 0;
    const int id = chain.front()->GetPuzzleId();
    for (const Puzzle* piece : chain)
        if (piece->GetPuzzleId() != id)
            return 0;
    return id;
}

} // namespace

// Returns false with the chain emptied if it is refused, and true once it has gone to
// ActualCollection. Chest, present and next-level pieces are dealt with before that call, while
// the chain's pieces still have their places on the board.
bool Board::Collect()
{
    bool complete = false;
    if (mvPuzzleChain.empty() || !CanStartChain(mvPuzzleChain.front()))
        complete = false;
    else if (mbMapChain)
        complete = IsMapChainComplete();
    else if (mbMorpherChain)
    {
        // The chain must be longer than the morpher's counter, because the morpher itself is one
        // of its pieces. With a counter of 3 it takes four pieces: the morpher and three others.
        const auto first = std::find_if(mvPuzzleChain.begin(), mvPuzzleChain.end(), IsMorpherPiece);
        // The morpher's counter is its record's count.
        complete = first != mvPuzzleChain.end() && mmMorphers.count((*first)->GetPuzzleId()) > 0 &&
                   static_cast<int>(mvPuzzleChain.size()) > (*first)->miObstacleCounter;
    }
    else
        complete = static_cast<int>(mvPuzzleChain.size()) >= GetRequiredChainLength(mvPuzzleChain);

    // No running hint timer action counts as the hint having run out. A chain of a single piece is
    // then refused even if it is otherwise complete, and likewise while the next-collectible
    // bubble is shown.
    const bool hintRanOut = getActionByTag(kTagHintTimer) == nullptr;
    const bool bubbleShown = mpBoardScene != nullptr && mpBoardScene->HasNextCollectibleBubble();
    const bool singleRefused = mvPuzzleChain.size() == 1 && (hintRanOut || bubbleShown);
    if (!complete || mbChainBlockedByFirstPiece || singleRefused)
    {
        // Emptied before the event goes out, so that a listener finds no chain left.
        mvPuzzleChain.clear();
        sendEvent(new MRWEventCollectCancelled("Collect cancelled", kMRWEventCollectCancelled));
        return false;
    }
    // The final collection's chains are no move the next start could replay.
    if (meState == kBoardStateWaitingForInput)
        BeginMoveSaves();

    // Mode 3 does not open its chest through a chain; ForgetPuzzle likewise leaves that mode's
    // treasure flags alone.
    if (meBoardMode != 3 && ShouldOpenChest())
    {
        ChangeState(kBoardStateOpeningChest);
        ChestOpened();
    }

    const auto present = std::find_if(mvPuzzleChain.begin(), mvPuzzleChain.end(),
                                      [](const Puzzle* piece) { return piece->GetPuzzleId() == PuzzleIds::kPresent; });
    if (present != mvPuzzleChain.end())
    {
        // The map leads from the id to unlock to its present piece, so the id is searched by
        // value. This must happen before PresentOpened, which erases the entry.
        int unlocked = 0;
        for (const auto& entry : mmPuzzlesToUnlock)
            if (entry.second == *present)
            {
                unlocked = entry.first;
                break;
            }
        ChangeState(kBoardStateOpeningPresent);
        PresentOpened(unlocked);
    }

    // Free moves: the first piece of each kind decides.
    mmFreeMovesDone.clear();
    for (const Puzzle* piece : mvPuzzleChain)
    {
        const auto found = mmPuzzlesFreeMoves.find(piece->GetPuzzleId());
        const int value = found != mmPuzzlesFreeMoves.end() ? found->second : 0;
        // Works out the moves left after this one: 3 becomes 2, 1 becomes 0, and a negative value
        // stays -1. A value of 0 means no free moves and is skipped. As emplace keeps the first
        // entry, several pieces of one kind use up one free move, not several.
        if (value != 0)
            mmFreeMovesDone.emplace(piece->GetPuzzleId(), value < 1 ? -1 : value - 1);
    }
    if (!mmFreeMovesDone.empty())
    {
        for (const auto& done : mmFreeMovesDone)
        {
            // -1 stays -1: free for good.
            int& left = mmPuzzlesFreeMoves[done.first];
            left = left < 1 ? -1 : left - 1;
        }
        sendEvent(MakePuzzlesFreeMoveDoneEvent(mmFreeMovesDone, meBoardMode, 0));
        if (mvPuzzleChain.front()->GetPuzzleId() != PuzzleIds::kShip)
            for (auto& cooldown : mmPuzzleCooldownMap)
                if (cooldown.second > 0)
                    --cooldown.second;
    }

    // Long chains turn into next-level pieces.
    const Config* config = Config::GetInstance();
    // A chain of mixed ids gives 0 here, which leaves next null and skips the whole next-level
    // part.
    const int chainId = CommonPuzzleId(mvPuzzleChain);
    PuzzleDefinition* kind = chainId != 0 && config != nullptr ? config->GetPuzzleDefinition(chainId) : nullptr;
    PuzzleDefinition* next = kind != nullptr ? GetNextLevelDefinition(kind) : nullptr;
    if (next != nullptr && mpGameRuleset != nullptr && mpGameRuleset->AreNextPuzzlesUnlocked(meBoardMode) &&
        AllowsNextLevelPuzzles())
    {
        const int length = GetNextLevelChainLengthFor(chainId);
        const int n = static_cast<int>(mvPuzzleChain.size());
        if (n >= length)
        {
            std::vector<int> order(static_cast<std::size_t>(n));
            std::iota(order.begin(), order.end(), 0);
            // Shuffles the indices so that the new pieces grow from random places in the chain.
            // Since order holds each index once, no piece is chosen twice.
            for (int i = 0; i + 1 < n; ++i)
                std::swap(order[static_cast<std::size_t>(i)],
                          order[static_cast<std::size_t>(i + std::rand() % (n - i))]);
            // One new piece per full length: 13 pieces with a length of 6 give 2. A length of -1
            // passes the comparison above, and this check then sets the count to 0 so that nothing
            // is made.
            const int count = length > 0 ? n / length : 0;

            Profile* profile = Profile::GetInstance();
            const int target = kind->miDiscoveryTargetId;
            // A kind that cannot be researched counts as researched, so it can work towards its
            // discovery target straight away.
            const bool researched =
                !kind->IsResearchable() || (profile != nullptr && profile->GetPuzzleResearched(chainId) == 2);
            const bool unlockable = target != 0 && researched && profile != nullptr &&
                                    !profile->IsPuzzleUnlocked(target) && mpGameRuleset->IsResearchEnabled();
            bool reached = false;
            if (unlockable)
            {
                // Adds the number of pieces earned, not 1 per chain, so a chain worth two pieces
                // advances the goal by two. The goal is tested after adding, which lets this very
                // chain reach it.
                profile->AddLongChainCount(chainId, count);
                reached = profile->IsLongChainGoalReached(chainId);
                profile->Save();
            }

            // New pieces wait in the factory for the column of the piece they grow from.
            auto queueFor = [this](Puzzle* from, int puzzleId) {
                // Marks the old piece and has the factory make the new one for the same column.
                // The result can be null and is passed on as it is.
                from->mbTurningIntoNewPiece = true;
                Puzzle* made = mpPuzzleFactory->CreatePuzzle(from->miColumn, puzzleId, true);
                if (made != nullptr)
                    made->miColumn = from->miColumn;
                return made;
            };
            int start = 0;
            // When the goal is reached, the present takes the first of the earned places: a count
            // of 2 gives one present and one next-level piece. The last test keeps a second
            // present for the same target from being queued while one is still around.
            if (unlockable && reached && count > 0 && mmPuzzlesToUnlock.count(target) == 0)
            {
                mmPuzzlesToUnlock[target] = queueFor(mvPuzzleChain[static_cast<std::size_t>(order[0])], PuzzleIds::kPresent);
                start = 1;
            }
            for (int j = start; j < count; ++j)
            {
                queueFor(mvPuzzleChain[static_cast<std::size_t>(order[static_cast<std::size_t>(j)])], next->miID);
                // Remembers the group for a later kNextGroupWild chain, which borrows its
                // successor from it in GetNextLevelDefinition. A wild chain must not overwrite it
                // with its own group.
                if (chainId != PuzzleIds::kNextGroupWild)
                    miPrevNextPuzzleGroup = kind->miGroupId;
            }

            // The board's total grows by the experience times the number of earned pieces, for
            // instance 10 times 2 is 20. The drops are the visible part, one for each star on the
            // chalk line.
            const int experience = kind->GetChainExperienceWithBonus();
            if (mpGameRuleset->IsExperienceEnabled() && experience > 0 && mpBoardScene != nullptr)
            {
                mpBoardScene->AddExperienceGainedOnBoard(experience * count);
                if (mpChalkLine != nullptr)
                    for (const engine::Vec2& star : mpChalkLine->GetStarWorldPositions())
                        mpBoardScene->SpawnExperienceDrop(experience, star - engine::Vec2(0.0f, 30.0f));
            }
        }
    }

    // A chain with a free-move kind in it costs 0 moves, any other chain 1.
    ActualCollection(mvPuzzleChain, mmFreeMovesDone.empty() ? 1 : 0, true);
    return true;
}

// Tries the kind's next group, then its alternative, and accepts a group only if the ruleset's
// table for the current mode lists it. Null means the kind has no successor in this mode.
PuzzleDefinition* Board::GetNextLevelDefinition(PuzzleDefinition* kind) const
{
    const Config* config = Config::GetInstance();
    if (kind == nullptr || config == nullptr || mpGameRuleset == nullptr)
        return nullptr;
    int group = kind->miNextGroupId;
    int second = kind->miAlternativeNextGroupId;
    // The wild kind takes the successors of the group last upgraded. Until there is one, with the
    // value at -1, it uses its own groups like any other kind.
    if (kind->miID == PuzzleIds::kNextGroupWild && miPrevNextPuzzleGroup != -1)
    {
        const PuzzleDefinition* active = config->GetActivePuzzleOfGroup(miPrevNextPuzzleGroup);
        group = active != nullptr ? active->miNextGroupId : -1;
        second = active != nullptr ? active->miAlternativeNextGroupId : -1;
    }
    const PuzzleInfoTable* table = mpGameRuleset->GetPuzzleInfosForMode(meBoardMode);
    if (TableHasGroup(table, group))
        return config->GetActivePuzzleOfGroup(group);
    if (TableHasGroup(table, second))
        return config->GetActivePuzzleOfGroup(second);
    return nullptr;
}

// Gives the chain length needed for one next-level piece, or -1 if there is no successor. It also
// returns -1 without a definition or config.
int Board::GetNextLevelChainLengthFor(int puzzleId) const
{
    const Config* config = Config::GetInstance();
    const PuzzleDefinition* kind = puzzleId != 0 && config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    if (kind == nullptr)
        return -1;
    const PuzzleInfoTable* table = mpGameRuleset != nullptr ? mpGameRuleset->GetPuzzleInfosForMode(meBoardMode) : nullptr;
    // The alternative is taken without a table check when the next group is not listed; the lookup
    // below then rejects a group that has no active piece.
    const int group = TableHasGroup(table, kind->miNextGroupId) ? kind->miNextGroupId : kind->miAlternativeNextGroupId;
    if (config->GetActivePuzzleOfGroup(group) == nullptr)
        return -1;
    return kind->GetResearchDependentValue1();
}

// The same question for the chain being drawn. It gives -1 for an empty or mixed chain, while
// next-level pieces are locked, and when the ruleset's table lists neither of the first piece's
// successor groups.
int Board::GetNextLevelChainLength() const
{
    if (mvPuzzleChain.empty() || mpGameRuleset == nullptr || !mpGameRuleset->AreNextPuzzlesUnlocked(meBoardMode))
        return -1;
    const PuzzleDefinition* first = mvPuzzleChain.front()->GetDefinition();
    const PuzzleInfoTable* table = mpGameRuleset->GetPuzzleInfosForMode(meBoardMode);
    if (first == nullptr ||
        (!TableHasGroup(table, first->miNextGroupId) && !TableHasGroup(table, first->miAlternativeNextGroupId)))
        return -1;
    const int id = CommonPuzzleId(mvPuzzleChain);
    return id == 0 ? -1 : GetNextLevelChainLengthFor(id);
}

// Pays out the chest's treasure and queues the popup that shows it. The map and chest flags are
// cleared even if no treasure is set, and in that case it returns without payout or popup. Callers
// must read the flags beforehand, as ForceOpenChest does.
void Board::ChestOpened()
{
    mbClearPreviousMove = true;
    mbMapPresent = false;
    mbChestPresent = false;
    if (mpPuzzleFactory != nullptr)
        mpPuzzleFactory->SetMapEnabled(true, true);
    if (mpChestTreasure == nullptr)
        return;

    Profile* profile = Profile::GetInstance();
    const TreasureDefinition& reward = *mpChestTreasure;
    const int amount = GetRewardAmountWithExperienceBonus(reward);
    // Stays at -1 unless a collection item is drawn, and is handed to the popup in either case.
    int position = -1;
    switch (reward.miRewardType)
    {
    case 1:
        if (profile != nullptr)
            profile->IncreaseCurrencyBy(reward.miRewardId, amount);
        break;
    case 2:
        // Where resources go to the village, the resource is unlocked and announced with its
        // amount. Elsewhere the player gets a flat 50 of currency 1 instead, whatever the amount
        // was.
        if (mpGameRuleset != nullptr && mpGameRuleset->AreResourcesToVillage())
        {
            if (profile != nullptr)
                profile->UnlockResource(reward.miRewardId, false);
            sendEvent(new MRWEventResourceFound("resource found", kMRWEventResourceFound,
                                                new ActionIntIntData(reward.miRewardId, amount)));
        }
        else
        {
            if (profile != nullptr)
                profile->IncreaseCurrencyBy(1, 50);
            TopBar::RefreshCurrent(0x01, true);
        }
        break;
    case 3:
        if (profile != nullptr)
        {
            profile->UnlockTool(reward.miRewardId);
            profile->AddTools(reward.miRewardId, amount);
        }
        break;
    case 4:
        if (profile != nullptr)
        {
            // A negative amount would turn into a huge unsigned number, hence the lower bound of
            // 0. Without experience a tenth is paid as currency 1, rounded down: 25 gives 2 and 9
            // gives 0.
            if (mpGameRuleset != nullptr && mpGameRuleset->IsExperienceEnabled())
                profile->AddExperience(static_cast<unsigned>(std::max(amount, 0)));
            else
                profile->IncreaseCurrencyBy(1, static_cast<int>(std::floor(static_cast<float>(amount) * 0.1f)));
        }
        break;
    case 5:
        if (profile != nullptr && mpChestCollection != nullptr)
        {
            position = profile->GetRandomMissingItem(mpChestCollection->GetId());
            // -1: every item was found already.
            if (position >= 0)
                profile->SetCollectionItemFound(mpChestCollection->GetId(), position, true);
        }
        break;
    default:
        ENGINE_ASSERT(false && "Unsupported RewardType");
        break;
    }
    mpChestPuzzle = nullptr;
    if (mpBoardScene != nullptr)
        mpBoardScene->TryToAddPopup(KVPopupTypeChestOpened,
                                    new ChestOpenedPopupData(mpChestTreasure, mpChestCollection, position,
                                                             mpGameRuleset != nullptr ? mpGameRuleset->GetKind() : 0),
                                    true);
    // One save at the end covers whichever reward was paid above.
    if (profile != nullptr)
        profile->Save();
}

// The id must have an entry in mmPuzzlesToUnlock. Erasing it afterwards matters because Collect
// queues no further present for a target that still has one.
void Board::PresentOpened(PUZZLE_ID puzzleId)
{
    ENGINE_ASSERT(mmPuzzlesToUnlock.find(puzzleId) != mmPuzzlesToUnlock.end());
    mbClearPreviousMove = true;
    sendEvent(new MRWEventPresentOpened("Present opened", kMRWEventPresentOpened, new MRWEventData<int>(puzzleId)));
    mmPuzzlesToUnlock.erase(puzzleId);
}

// Credited ordinary pieces fly off, and credited turn obstacles shrink. Chests, maps, presents and
// pieces removed without credit use the board's special animation. For a chest or map it also
// clears the matching flag, so call it only when the piece is really leaving.
int Board::ChooseRemoveAnimation(Puzzle* p, bool skipCredit)
{
    const PuzzleDefinition* kind = p->GetDefinition();
    const bool chest = kind != nullptr && kind->IsChest();
    const bool map = kind != nullptr && kind->IsMap();
    if (!skipCredit && !chest && !map && p->GetPuzzleId() != PuzzleIds::kPresent)
        return kind != nullptr && kind->IsTurnObstacle() ? Puzzle::kRemoveShrink : Puzzle::kRemoveFly;
    if (chest)
        mbChestPresent = false;
    if (map)
        mbMapPresent = false;
    return meSpecialRemoveAnimation;
}

// Stops the kind's looping sound once the last obstacle with that id has left the list. The piece
// is erased before the search, as it would otherwise find itself and the sound would go on.
void Board::RemoveFromTurnObstacles(Puzzle* p)
{
    const auto turn = std::find(mvTurnObstacles.begin(), mvTurnObstacles.end(), p);
    if (turn == mvTurnObstacles.end())
        return;
    mvTurnObstacles.erase(turn);
    const int id = p->GetPuzzleId();
    const int sound = p->GetDefinition() != nullptr ? p->GetDefinition()->GetLoopingSoundId() : 0;
    const bool kindLeft = std::any_of(mvTurnObstacles.begin(), mvTurnObstacles.end(),
                                      [id](const Puzzle* other) { return other->GetPuzzleId() == id; });
    AudioManager* audio = AudioManager::GetInstance();
    if (sound != 0 && !kindLeft && audio != nullptr)
        audio->StopSound(sound);
}

// Removes the piece from the board's lists and pointers but not from mGrid. The caller has to
// update the cell: RemovePuzzle empties it and JumpOnto overwrites it.
void Board::ForgetPuzzle(Puzzle* p)
{
    const PuzzleDefinition* kind = p->GetDefinition();
    // The kind's cooldown starts afresh when a piece of it leaves, and AnnounceCollection counts
    // it down. Without a definition it is set to 0.
    mmPuzzleCooldownMap[p->GetPuzzleId()] = kind != nullptr ? kind->miCooldown : 0;

    RemoveFromTurnObstacles(p);
    if (std::find(mvMorphers.begin(), mvMorphers.end(), p) != mvMorphers.end())
    {
        if (p->GetCounter() != nullptr)
            p->GetCounter()->setVisible(false);
        p->mbMorpherTriggered = false;
        RemoveFromMorphers(p);
    }
    mvBackgroundPuzzles.erase(std::remove(mvBackgroundPuzzles.begin(), mvBackgroundPuzzles.end(), p),
                              mvBackgroundPuzzles.end());
    // The pirates' step and the treasure steps compare these; they must not outlive the piece.
    // The sea board keeps its treasure flags itself: its chest opens after the ship passed it.
    const bool ownFlags = meBoardMode != 3;
    if (p == mpMapPuzzle || (kind != nullptr && kind->IsMap()))
    {
        if (ownFlags)
            mbMapPresent = false;
        if (p == mpMapPuzzle)
            mpMapPuzzle = nullptr;
    }
    if (p == mpChestPuzzle || (kind != nullptr && kind->IsChest()))
    {
        if (ownFlags)
            mbChestPresent = false;
        if (p == mpChestPuzzle)
            mpChestPuzzle = nullptr;
    }
    if (p == mpShipHitByWhirl)
        mpShipHitByWhirl = nullptr;
    // Continues from the iterator that erase returns, since the erased one is no longer valid.
    // Dropping the entry also lets Collect queue a new present for that target.
    for (auto it = mmPuzzlesToUnlock.begin(); it != mmPuzzlesToUnlock.end();)
        it = it->second == p ? mmPuzzlesToUnlock.erase(it) : std::next(it);
}

// Takes the piece out of all bookkeeping at once and lets it animate away afterwards. A null piece
// is ignored. The cell is free as soon as this returns, which ReplaceDyingObstacles relies on to
// fill it again.
void Board::RemovePuzzle(Puzzle* p, float duration, float delay, bool flag, bool skipCredit, bool withParticles,
                         PUZZLE_ID particleKind)
{
    if (p == nullptr)
        return;
    ForgetPuzzle(p);

    bool heldByCell = false;
    if (p->miColumn >= 0 && p->miColumn < static_cast<int>(mGrid.size()))
    {
        auto& cells = mGrid[static_cast<std::size_t>(p->miColumn)];
        if (p->miRow >= 0 && static_cast<std::size_t>(p->miRow) < cells.size() &&
            cells[static_cast<std::size_t>(p->miRow)] == p)
        {
            // The cell's reference stays with the running removal.
            cells[static_cast<std::size_t>(p->miRow)] = nullptr;
            heldByCell = true;
        }
    }
    // A piece that is not in its grid cell, such as a stone linked under another piece, brings no
    // grid reference along. The retain makes up for it, so an entry in mvPuzzlesToRemove holds one
    // reference in both cases.
    if (!heldByCell)
        p->retain();

    const auto animation = static_cast<Puzzle::RemoveAnimation>(ChooseRemoveAnimation(p, skipCredit));
    p->RemoveFromBoard(delay, duration, animation, flag, skipCredit, withParticles, particleKind);
    mvPuzzlesToRemove.push_back(p);
}

void Board::PlayCollectSounds(Puzzle* piece)
{
    if (piece != nullptr && piece->GetDefinition() != nullptr)
        piece->GetDefinition()->PlayCollectSounds();
}

// The collected event goes out for any collection, the move-done event only if moves were used.
// Cooldowns drop by one either way and stop at 0, so a collection without a move shortens them
// too.
void Board::AnnounceCollection(std::vector<Puzzle*>& pieces, int movesUsed, bool byChain)
{
    sendEvent(new MRWEventPuzzlesCollected("Puzzles Collected", kMRWEventPuzzlesCollected,
                                           new PuzzlesCollectedData(pieces, byChain, false)));
    if (movesUsed > 0)
        sendEvent(new MRWEventPuzzlesMoveDone("Puzzles Move Done", kMRWEventPuzzlesMoveDone,
                                              new PuzzlesMoveDoneData(movesUsed, false, meBoardMode, false)));
    for (auto& cooldown : mmPuzzleCooldownMap)
        if (cooldown.second > 0)
            --cooldown.second;
}

void Board::RefillPoolAndSpawn(int missing)
{
    // With nothing missing no piece is made, but the pool is still shuffled and the board still
    // goes on to spawning.
    if (missing > 0)
        CreatePuzzles(missing, 0, false);
    mpPuzzleFactory->ShufflePool();
    ChangeState(kBoardStateSpawningNewPuzzles);
}

void Board::CollectAllOrdinaryPuzzles()
{
    std::vector<Puzzle*> pieces;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            const PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
            // Maps, chests, the ship and morphers stay on the board. Turn obstacles and presents
            // are not exempt and are collected with the rest.
            if (kind == nullptr || kind->IsMap() || kind->IsChest() || piece->GetPuzzleId() == PuzzleIds::kShip ||
                IsMorpherPiece(piece))
                continue;
            pieces.push_back(piece);
        }
    ActualCollection(pieces, 0, false);
}

// Gathers the pieces of a group and also the stones of that group lying under other pieces. A
// stone can therefore be collected while the piece above it belongs to another group.
void Board::CollectPuzzlesOfGroup(int group)
{
    std::vector<Puzzle*> pieces;
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            if (piece == nullptr)
                continue;
            const PuzzleDefinition* kind = piece->GetDefinition();
            if (kind != nullptr && kind->miGroupId == group)
                pieces.push_back(piece);
            Puzzle* background = piece->mpLinkedPuzzle;
            // A stone linked to a kImmovable piece is left alone. The search through pieces keeps
            // a stone from being listed twice, which would have it collected twice.
            if (piece->GetPuzzleId() != PuzzleIds::kImmovable && background != nullptr &&
                background->GetDefinition() != nullptr && background->GetDefinition()->miGroupId == group &&
                std::find(pieces.begin(), pieces.end(), background) == pieces.end())
                pieces.push_back(background);
        }
    ActualCollection(pieces, 0, false);
}

// Collects a square around the centre, so a radius of 1 covers up to nine cells. Without a centre
// a random occupied cell is used, and an empty board passes on an empty list.
void Board::CollectPuzzlesAround(Puzzle* centre, int radius)
{
    std::vector<Puzzle*> pieces;
    if (centre == nullptr)
    {
        // Drawn among the occupied cells, so every cell can be hit and an empty board ends.
        std::vector<Puzzle*> occupied;
        for (int column = 0; column < GetColumnsCount(); ++column)
            for (int row = 0; row < GetRowsCount(); ++row)
                if (Puzzle* piece = GetPuzzle(column, row))
                    occupied.push_back(piece);
        if (!occupied.empty())
            centre = occupied[static_cast<std::size_t>(std::rand()) % occupied.size()];
    }
    if (centre != nullptr)
        for (int column = centre->miColumn - radius; column <= centre->miColumn + radius; ++column)
            for (int row = centre->miRow - radius; row <= centre->miRow + radius; ++row)
            {
                // The loops are not clamped to the board and rely on GetPuzzle giving null for
                // cells outside it.
                Puzzle* piece = GetPuzzle(column, row);
                if (piece != nullptr && piece->CanBeCollectedByTool())
                    pieces.push_back(piece);
            }
    ActualCollection(pieces, 0, false);
}

void Board::ForceOpenChest()
{
    // Mode 3 needs just the chest, the other modes map and chest together. This has to be read
    // first, because ChestOpened clears both flags.
    const bool ready = meBoardMode == 3 ? mbChestPresent : mbMapPresent && mbChestPresent;
    if (!ready)
    {
        engine::log("Board::ForceOpenChest refused: no map and chest on the board");
        return;
    }
    ChangeState(kBoardStateOpeningChest);
    ChestOpened();
    auto& queue = mpPuzzleFactory->mdSpawnedPuzzles;
    // A map still waiting in the factory would otherwise reach the board after its chest was
    // opened. It is taken off the queue and the queue's reference is released.
    const auto map = std::find_if(queue.begin(), queue.end(), [](const Puzzle* piece) {
        return piece->GetDefinition() != nullptr && piece->GetDefinition()->IsMap();
    });
    if (map != queue.end())
    {
        Puzzle* waiting = *map;
        queue.erase(map);
        waiting->release();
    }
    // The chain serves as the list of pieces to collect from here on, so whatever the player had
    // drawn is dropped first.
    mvPuzzleChain.clear();
    for (int column = 0; column < GetColumnsCount(); ++column)
        for (int row = 0; row < GetRowsCount(); ++row)
        {
            Puzzle* piece = GetPuzzle(column, row);
            const PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
            if (kind != nullptr && (kind->IsMap() || kind->IsChest()))
                mvPuzzleChain.push_back(piece);
        }
    ActualCollection(mvPuzzleChain, 0, false);
}
