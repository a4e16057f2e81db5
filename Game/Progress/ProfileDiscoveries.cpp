/*
 * Records which pieces, resources, collections and crests the player has, plus research progress
 * and long-chain counts, in the profile's sets and maps keyed by id. UnlockPuzzle and
 * UnlockResource call each other, each passing a flag that ends the exchange, and a new piece then
 * runs its actions and may start research. Collections fill through five flags each; a complete
 * one posts an event, and its reward status drives the museum tab. RefreshUnlockedCrests and
 * ReapplyCollectionRewards derive their results from the stored sets, so those must be filled
 * first.
 */
#include "Progress/Profile.h"

#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventData.h"
#include "Progress/AchievementManager.h"
#include "Progress/ActionConductor.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ProfileEvents.h"
#include "Progress/PuzzleResearchedData.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

using profile_detail::post;
using profile_detail::recordStep;

namespace {

// The three kCrest values are compared with a crest's miUnlockKind; crests of another kind are
// passed over here.
constexpr int kCrestAlways = 5;
constexpr int kCrestByPuzzle = 3;
constexpr int kCrestByAchievement = 2;
// Compared with the first number of an achievement's reward, not with miUnlockKind, although it
// shares the value 5 with kCrestAlways.
constexpr int kRewardKindCrest = 5;
// These two are matched against a collection's reward type in ReapplyCollectionRewards, which
// leaves other types alone.
constexpr int kRewardBonusExperience = 6;
constexpr int kRewardPuzzle = 7;
constexpr int kMuseumTab = 4;

// Both crest paths, UnlockPuzzle and RefreshUnlockedCrests, ignore a piece id outside 1 to 269,
// even when a crest names it.
bool isCrestPuzzle(int puzzleId)
{
    return puzzleId >= 1 && puzzleId <= 269;
}

const PuzzleDefinition* puzzleDefinition(int puzzleId)
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
}

const CollectionDefinition* collectionDefinition(int collectionId)
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetCollectionDefinition(collectionId) : nullptr;
}

// Without an installed hook this is false, so SetCollectionItemFound then writes its log line and
// leaves the almanac tab alone.
bool boardSceneRunning()
{
    return Profile::BoardSceneRunningHook() && Profile::BoardSceneRunningHook()();
}

// The crest that the first achievement of the per-category key gave as its taken reward; -1 when none.
int crestFromAchievements()
{
    const AchievementManager* achievements = AchievementManager::GetInstance();
    if (achievements == nullptr)
        return -1;
    for (const auto& entry : achievements->GetAchievements())
    {
        const AchievementDefinition& achievement = *entry.second;
        // For a matching achievement, maiTriple holds the reward kind at index 0 and the crest id
        // at index 1.
        if (!achievement.IsBadge() && achievement.miCounterKey == kAchievementAchievementsCompleted &&
            achievement.IsRewardTaken() && achievement.maiTriple[0] == kRewardKindCrest)
            return achievement.maiTriple[1];
    }
    return -1;
}

} // namespace

// ---- Pieces and resources ----

bool Profile::UnlockPuzzle(int puzzleId, bool alsoUnlockResource)
{
    const PuzzleDefinition* puzzle = puzzleDefinition(puzzleId);
    ENGINE_ASSERT(puzzle != nullptr && "only pieces with a definition can be unlocked");
    // The resource step below runs for a known piece too; everything after the isNew check runs
    // only for a newly inserted one.
    const bool isNew = UnlockedPuzzles.insert(puzzleId).second;
    // The false flag is needed: neither method tests isNew before calling the other, so two true
    // flags could recurse without end.
    if (alsoUnlockResource)
        UnlockResource(puzzle->miResourceId, false);
    if (!isNew)
        return false;

    if (ActionConductor* conductor = ActionConductor::GetInstance())
        for (const PuzzleUnlockAction& action : puzzle->mvUnlockActions)
            conductor->RunAction(action.miActionId, mpActiveVillage, action.mfParameter1, action.mfParameter2);
    if (ChallengeManager* challenges = ChallengeManager::GetInstance())
        challenges->OnPuzzleUnlocked(puzzleId);
    // The payload belongs to post from here on, which deletes it itself when there is no event
    // manager.
    post("Puzzle Selected", kMRWEventPuzzleSelected146, new MRWEventData<int>(puzzleId));
    // A piece without a research price starts its research at once.
    if (puzzle->IsResearchable() && puzzle->mmPrices.empty())
    {
        // State 1 goes together with progress 0 here; state 2 is set by AddPuzzleResearchProgress
        // when the goal is reached.
        SetPuzzleResearched(puzzleId, 1);
        SetPuzzleResearchProgress(puzzleId, 0);
        post("research status changed", kMRWEventResearchStatusChanged,
             new MRWEventData<PuzzleDefinition*>(const_cast<PuzzleDefinition*>(puzzle)));
    }
    // A researchable piece gets no crest until its state is 2. The result is still true, because
    // the piece itself is new.
    if (puzzle->IsResearchable() && GetPuzzleResearched(puzzleId) != 2)
        return true;
    if (const Config* config = Config::GetInstance())
        for (const auto& crest : config->GetCrestDefinitions())
            if (crest.second.miUnlockKind == kCrestByPuzzle && isCrestPuzzle(crest.second.miUnlockValue) &&
                crest.second.miUnlockValue == puzzleId)
                UnlockedCrests.insert(crest.first);
    return true;
}

bool Profile::UnlockResource(int resourceId, bool alsoUnlockPuzzle)
{
    // The id -1 is refused before either set is touched, so a piece carrying it adds no resource.
    if (resourceId == -1)
        return false;
    const bool isNew = UnlockedResources.insert(resourceId).second;
    VisibleResources.insert(resourceId);
    const Config* config = Config::GetInstance();
    // Runs for a known resource too, so a piece still locked is caught up. The active piece needs
    // a definition, since UnlockPuzzle asserts one.
    if (alsoUnlockPuzzle && config != nullptr)
        if (const ResourceDefinition* resource = config->GetResourceDefinition(resourceId))
            UnlockPuzzle(resource->GetActivePuzzleId(), false);
    return isNew;
}

// True only when the id is newly recorded; a repeat or -1 gives false and changes nothing.
bool Profile::CompleteUnlockPuzzleChallenge(int challengeId)
{
    return challengeId != -1 && CompletedUnlockPuzzleChallenges.insert(challengeId).second;
}

int Profile::CountUnlockedPuzzlesOfKind4() const
{
    int count = 0;
    for (int id : UnlockedPuzzles)
    {
        const PuzzleDefinition* puzzle = puzzleDefinition(id);
        // Relies on the check in UnlockPuzzle, which asserts a definition before it inserts the
        // id.
        ENGINE_ASSERT(puzzle != nullptr);
        count += puzzle->miDisplayKind == 4 ? 1 : 0;
    }
    return count;
}

int Profile::CountUnlockedPuzzlesOfKinds1to3() const
{
    int count = 0;
    for (int id : UnlockedPuzzles)
    {
        const PuzzleDefinition* puzzle = puzzleDefinition(id);
        ENGINE_ASSERT(puzzle != nullptr);
        // The conditional covers the whole range test, so kind 2 adds 1 and kind 4 adds 0.
        count += puzzle->miDisplayKind >= 1 && puzzle->miDisplayKind <= 3 ? 1 : 0;
    }
    return count;
}

// ---- Research ----

void Profile::SetPuzzleResearchedFor(const PuzzleDefinition* puzzle, int state)
{
    SetPuzzleResearched(puzzle->miID, state);
}

// The result -1 tells a piece with no entry apart from one whose progress is 0.
int Profile::GetPuzzleResearchProgress(const PuzzleDefinition* puzzle) const
{
    const auto found = PuzzleResearchProgress.find(puzzle->miID);
    return found == PuzzleResearchProgress.end() ? -1 : found->second;
}

void Profile::SetPuzzleResearchProgressFor(const PuzzleDefinition* puzzle, int value)
{
    SetPuzzleResearchProgress(puzzle->miID, value);
}

void Profile::AddPuzzleResearchProgress(const PuzzleDefinition* puzzle, int amount)
{
    // emplace stores amount for a missing entry and otherwise leaves the old value, which is then
    // raised. With 30 stored and amount 20 the entry becomes 50, which meets a research value of
    // 50 exactly and completes it.
    const auto inserted = PuzzleResearchProgress.emplace(puzzle->miID, amount);
    if (!inserted.second)
        inserted.first->second += amount;
    if (inserted.first->second < puzzle->GetResearchValue())
        return;
    // The state is set before the events go out, so a handler that asks for it finds 2.
    SetPuzzleResearched(puzzle->miID, 2);
    post("Puzzle research completed", kMRWEventPuzzleResearchCompleted, new PuzzleResearchedData(puzzle->miID, false));
    post("research status changed", kMRWEventResearchStatusChanged,
         new MRWEventData<PuzzleDefinition*>(const_cast<PuzzleDefinition*>(puzzle)));
    Save();
}

// ---- Collections ----

void Profile::UnlockCollection(int collectionId)
{
    // Only a first unlock adds a new museum entry, which lets a worker effect unlock the same
    // collection repeatedly.
    if (UnlockedCollections.insert(collectionId).second)
        AddNewlyUnlocked(kMuseumTab, collectionId, true, -1);
}

void Profile::SetCollectionItemFound(int collectionId, int itemIndex, bool found)
{
    ENGINE_ASSERT(itemIndex >= 0);
    ENGINE_ASSERT(itemIndex < 5);
    auto entry = FoundCollectionItems.find(collectionId);
    if (entry == FoundCollectionItems.end())
    {
        // Clearing an item in a collection without an entry creates none. Otherwise the new entry
        // starts with all five flags false.
        if (!found)
            return;
        entry = FoundCollectionItems.emplace(collectionId, std::array<bool, 5>{}).first;
    }
    entry->second[static_cast<std::size_t>(itemIndex)] = found;

    const CollectionDefinition* collection = collectionDefinition(collectionId);
    if (!IsCollectionComplete(collectionId) || collection == nullptr)
        return;
    post("MRWEventType::kMRWEventCollectionCompleted", kMRWEventCollectionCompleted,
         new ActionIntIntData(collectionId, collection->GetChestNumber()));
    // The item is stored in either case; only the tab state depends on the running scene.
    if (boardSceneRunning())
        SetAlmanacTabState(kMuseumTab, 2, true, true);
    else
        engine::log("Profile::SetCollectionItemFound collection completed outside of BoardScene?");
}

bool Profile::IsCollectionItemFound(int collectionId, int itemIndex) const
{
    ENGINE_ASSERT(itemIndex >= 0);
    ENGINE_ASSERT(itemIndex < 5);
    const auto entry = FoundCollectionItems.find(collectionId);
    return entry != FoundCollectionItems.end() && entry->second[static_cast<std::size_t>(itemIndex)];
}

// A collection without an entry counts as incomplete; with one, all five flags must be true.
bool Profile::IsCollectionComplete(int collectionId) const
{
    const auto entry = FoundCollectionItems.find(collectionId);
    return entry != FoundCollectionItems.end() &&
           std::all_of(entry->second.begin(), entry->second.end(), [](bool item) { return item; });
}

int Profile::CountFoundItems(int collectionId) const
{
    const auto entry = FoundCollectionItems.find(collectionId);
    if (entry == FoundCollectionItems.end())
        return 0;
    return static_cast<int>(std::count(entry->second.begin(), entry->second.end(), true));
}

int Profile::GetRandomMissingItem(int collectionId) const
{
    int order[5] = {0, 1, 2, 3, 4};
    // Fisher-Yates shuffle: slot i is swapped with one from i to 4, so the index stays in range.
    // For i = 3 the partner is 3 or 4.
    for (int i = 0; i < 4; ++i)
        std::swap(order[i], order[i + std::rand() % (5 - i)]);
    // The first missing index in shuffled order wins. With order 3, 0, 4, 1, 2 and only 1 and 4
    // missing, the result is 4; with nothing missing it is -1.
    for (int index : order)
        if (!IsCollectionItemFound(collectionId, index))
            return index;
    return -1;
}

void Profile::FindRandomCollectionItem()
{
    // An empty set must leave here, because the remainder below divides by the number of ids.
    if (UnlockedCollections.empty())
        return;
    const std::vector<int> ids(UnlockedCollections.begin(), UnlockedCollections.end());
    const std::size_t start = static_cast<std::size_t>(std::rand()) % ids.size();
    std::size_t at = start;
    // Walks in a circle from the random start and gives up after a full round. With three ids,
    // start 2, and positions 2 and 0 complete, it goes 2, 0, 1 and stops at 1.
    while (IsCollectionComplete(ids[at]))
    {
        at = (at + 1) % ids.size();
        if (at == start)
            return;
    }
    // The loop ended on an incomplete collection, so the item index cannot be -1, which
    // SetCollectionItemFound would reject.
    SetCollectionItemFound(ids[at], GetRandomMissingItem(ids[at]), true);
}

CollectionDefinition* Profile::GetRandomTreasureCollection(int chestNumber, int boardMode) const
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return nullptr;
    std::vector<CollectionDefinition*> candidates;
    for (CollectionDefinition* collection : config->GetCollectionDefinitionsOf(chestNumber, boardMode))
    {
        const std::vector<int>& villages = collection->GetVillageIds();
        // A candidate must be unlocked, still incomplete and listed for CurrentVillage.
        if (!IsCollectionComplete(collection->GetId()) && UnlockedCollections.count(collection->GetId()) != 0 &&
            std::find(villages.begin(), villages.end(), CurrentVillage) != villages.end())
            candidates.push_back(collection);
    }
    if (candidates.empty())
        return nullptr;
    // The lookup hands out a set of pointers; id order keeps the draw reproducible.
    std::sort(candidates.begin(), candidates.end(),
              [](const CollectionDefinition* a, const CollectionDefinition* b) { return a->GetId() < b->GetId(); });
    return candidates[static_cast<std::size_t>(std::rand()) % candidates.size()];
}

bool Profile::IsCollectionRewardTaken(int collectionId) const
{
    const auto entry = CollectionRewardStatus.find(collectionId);
    return entry != CollectionRewardStatus.end() && entry->second;
}

void Profile::SetCollectionRewardTaken(int collectionId, bool value)
{
    // Stored before the scan, so that a reward just taken no longer counts as waiting.
    CollectionRewardStatus[collectionId] = value;
    bool waiting = false;
    // One complete collection with an untaken reward is enough to keep the tab marked, so the scan
    // stops there.
    if (const Config* config = Config::GetInstance())
        for (const CollectionDefinition* collection : config->GetCollectionDefinitions())
            if (IsCollectionComplete(collection->GetId()) && !IsCollectionRewardTaken(collection->GetId()))
            {
                waiting = true;
                break;
            }
    SetAlmanacTabState(kMuseumTab, 2, waiting, true);
}

void Profile::ReapplyCollectionRewards()
{
    recordStep("ReapplyCollectionRewards");
    // Copied: unlocking a reward piece may unlock further collections.
    const std::set<int> unlocked = UnlockedCollections;
    for (int id : unlocked)
    {
        const CollectionDefinition* collection = collectionDefinition(id);
        if (collection == nullptr || !IsCollectionComplete(id))
            continue;
        // An untaken reward is not granted here; it only raises the almanac mark, and the player's
        // claim stays open.
        if (!IsCollectionRewardTaken(id))
        {
            IncreaseAlmanacMark(kMuseumTab, 1, -1);
            continue;
        }
        if (collection->GetRewardType() == kRewardPuzzle)
        {
            const int puzzleId = collection->GetRewardId();
            // Skipping pieces already unlocked keeps a repeated run from adding the new-entry mark
            // again.
            if (puzzleDefinition(puzzleId) != nullptr && !IsPuzzleUnlocked(puzzleId))
            {
                UnlockPuzzle(puzzleId, true);
                AddNewlyUnlocked(0, puzzleId, true, -1);
            }
        }
        else if (collection->GetRewardType() == kRewardBonusExperience)
        {
            // Nothing here records that the bonus was added, so each run adds it for every taken
            // reward of this type.
            AddBonusExperience(collection->GetRewardAmountWithBonus());
        }
    }
}

// ---- Crests ----

void Profile::RefreshUnlockedCrests()
{
    recordStep("RefreshUnlockedCrests");
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    for (const auto& entry : config->GetCrestDefinitions())
    {
        const CrestDefinition& crest = entry.second;
        if (crest.miUnlockKind == kCrestAlways)
        {
            UnlockedCrests.insert(crest.miId);
        }
        else if (crest.miUnlockKind == kCrestByPuzzle && isCrestPuzzle(crest.miUnlockValue))
        {
            const PuzzleDefinition* puzzle = puzzleDefinition(crest.miUnlockValue);
            // Stricter than the crest step in UnlockPuzzle: the piece must also have
            // mbHiddenUntilUnlocked set. A piece that needs no research passes without state 2.
            if (puzzle != nullptr && IsPuzzleUnlocked(puzzle->miID) && puzzle->mbHiddenUntilUnlocked &&
                (GetPuzzleResearched(puzzle->miID) == 2 || !puzzle->IsResearchable()))
                UnlockedCrests.insert(crest.miId);
        }
        else if (crest.miUnlockKind == kCrestByAchievement)
        {
            // The crest id comes from the achievement's reward, not from this crest's own fields.
            // Several crests of this kind give the same id, which the set stores once.
            const int earned = crestFromAchievements();
            if (earned != -1)
                UnlockedCrests.insert(earned);
        }
    }
}

// ---- Long chains ----

void Profile::AddLongChainCount(int puzzleId, int count)
{
    // A missing counter starts at 0 before the count is added.
    LongChainsCounters[puzzleId] += count;
}

int Profile::GetLongChainCount(int puzzleId) const
{
    const auto found = LongChainsCounters.find(puzzleId);
    return found == LongChainsCounters.end() ? 0 : found->second;
}

// Needs an existing counter: without one the answer is false even for a goal of 0.
bool Profile::IsLongChainGoalReached(int puzzleId) const
{
    const auto found = LongChainsCounters.find(puzzleId);
    const PuzzleDefinition* puzzle = puzzleDefinition(puzzleId);
    return found != LongChainsCounters.end() && puzzle != nullptr && found->second >= puzzle->miDiscoveryCount;
}

// After removal the count reads 0 and the goal is unreached until AddLongChainCount creates the
// counter again.
bool Profile::RemoveLongChainCounter(int puzzleId)
{
    return LongChainsCounters.erase(puzzleId) > 0;
}
