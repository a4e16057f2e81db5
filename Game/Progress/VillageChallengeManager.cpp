/*
 * Moves challenges from the full set to the current village, onto the screen and on to the claimed
 * list. SetVillage sorts the fitting ones into mmTiers, and ChangeTier then puts a tier's story
 * challenges straight into mvStory and its others into mvPool. FillGeneric, Reroll and Claim draw
 * from that pool into mvGenericShown, with PickNextGeneric choosing. CheckCompletion compares
 * goals with the profile and village, MarkCompleted records success, and Claim moves the challenge
 * to mvCompleted. The lists share bare pointers to challenges owned by mmAll, so a change to one
 * challenge shows in all of them.
 */
#include "Progress/VillageChallengeManager.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kChallengesTab = 2;
constexpr int kRewardWaitingMember = 2;
constexpr int kPortalEntity = 2012;
constexpr int kInfluence = 3;

bool contains(const VillageChallengeManager::List& list, const ChallengeDefinition* challenge)
{
    return std::find(list.begin(), list.end(), challenge) != list.end();
}

// Tells whether the challenge was in the list. Claim uses the answer to avoid counting twice,
// while draws ignore it because a queued challenge need not be in the pool.
bool erase(VillageChallengeManager::List& list, const ChallengeDefinition* challenge)
{
    const auto found = std::find(list.begin(), list.end(), challenge);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// Sets the order in which shown challenges are indexed. Entries with equal values may swap places,
// as std::sort isn't stable.
void sortByOrder(VillageChallengeManager::List& list)
{
    std::sort(list.begin(), list.end(), [](const ChallengeDefinition* a, const ChallengeDefinition* b) {
        return a->miColumn14Value < b->miColumn14Value;
    });
}

// Lowest number first, since PickNextGeneric draws from the front of the pool.
void sortByPriority(VillageChallengeManager::List& list)
{
    std::sort(list.begin(), list.end(),
              [](const ChallengeDefinition* a, const ChallengeDefinition* b) { return a->miPriority < b->miPriority; });
}

void send(const char* name, int type, int challengeId)
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent(name, type, new MRWEventData<int>(challengeId)));
}

void setRewardWaiting(bool value)
{
    if (Profile* profile = Profile::GetInstance())
        profile->SetAlmanacTabState(kChallengesTab, kRewardWaitingMember, value, true);
}

void removeNewMark(const ChallengeDefinition* challenge, int village)
{
    if (Profile* profile = Profile::GetInstance())
        profile->RemoveNewlyUnlocked(kChallengesTab, challenge->miId, true, village);
}

// Parameter 0 stands for every village.
bool offeredIn(const ChallengeDefinition& challenge, int villageId)
{
    return challenge.HasParameter(villageId) || challenge.HasParameter(0);
}

} // namespace

VillageChallengeManager::~VillageChallengeManager()
{
    // mmAll is the one owner. The tiers and lists point to the same objects and must not delete
    // them.
    for (const auto& entry : mmAll)
        delete entry.second;
    if (TimeManager* time = TimeManager::GetInstance())
        time->removeCallback(this);
}

// Stores the challenge and takes ownership of it. If the id is already present, the first
// challenge stays and the passed one is not taken over.
void VillageChallengeManager::AddChallenge(ChallengeDefinition* challenge)
{
    if (challenge != nullptr)
        mmAll.emplace(challenge->miId, challenge);
}

ChallengeDefinition* VillageChallengeManager::GetChallengeById(int id) const
{
    const auto found = mmAll.find(id);
    return found == mmAll.end() ? nullptr : found->second;
}

// The index is a position in the shown list, which shifts when challenges are claimed or sorted,
// so it is no lasting handle. Other categories and positions out of range give null.
ChallengeDefinition* VillageChallengeManager::GetChallenge(int index, int category, int /*village*/) const
{
    const List* list = category == kChallengeCategoryStory     ? &mvStory
                       : category == kChallengeCategoryGeneric ? &mvGenericShown
                                                               : nullptr;
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->size()))
        return nullptr;
    return (*list)[static_cast<std::size_t>(index)];
}

// Any category other than generic gets the story list, so the result is never null, unlike that of
// GetChallenge.
const VillageChallengeManager::List* VillageChallengeManager::GetChallengeList(int category, int /*village*/) const
{
    return category == kChallengeCategoryGeneric ? &mvGenericShown : &mvStory;
}

void VillageChallengeManager::ClearNewlyUnlockedMarks()
{
    for (const ChallengeDefinition* challenge : mvGenericShown)
        removeNewMark(challenge, -1);
}

int VillageChallengeManager::CurrentVillageId() const
{
    return mpVillage != nullptr ? mpVillage->GetId() : -1;
}

// Base slots from the config plus the player's extra ones, such as 3 + 1 = 4. A missing source
// adds 0.
int VillageChallengeManager::GenericTarget() const
{
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    return (config != nullptr ? config->miGenericChallengeSlots : 0) +
           (profile != nullptr ? profile->miExtraGenericChallengeSlots : 0);
}

// ---- Completion ----

void VillageChallengeManager::MarkCompleted(ChallengeDefinition* challenge)
{
    // Both fields are tested because Reroll sets the state back to running after ShowGeneric may
    // have completed the challenge. The next check must then be able to restore the completed
    // state. A claimed challenge is left alone.
    if (challenge->mbCompleted && (challenge->miState == kChallengeStateCompleted || challenge->miState == kChallengeStateClaimed))
        return;
    // mbCompleted stays true after a claim, while miState moves on to claimed. No completion event
    // is sent from here; callers that want one call SendCompleted themselves.
    challenge->mbCompleted = true;
    challenge->miState = kChallengeStateCompleted;
    removeNewMark(challenge, -1);
    setRewardWaiting(true);
}

// Closed means that the village already has as many of the entity as its ruleset allows: with 3
// available, a count of 2 is open and 3 is closed. Without a ruleset the limit is 0, so the goal
// is closed. Portals and types other than 14 are always open.
bool VillageChallengeManager::EntityGoalOpen(int entityId, const ChallengeDefinition* challenge) const
{
    if (entityId == kPortalEntity)
        return true;
    if (challenge->miType != 14 || mpVillage == nullptr)
        return true;
    const GameRuleset* ruleset = mpVillage->GetGameRuleset();
    const int available = ruleset != nullptr ? ruleset->GetEntityAvailabilityCountById(entityId) : 0;
    return mpVillage->GetEntityCount(entityId) < available;
}

// Handles goals that can already be met by the state of the profile or village, so a challenge may
// complete the moment it is shown. Types without a case here advance through events alone. Without
// a profile nothing is checked.
void VillageChallengeManager::CheckCompletion(ChallengeDefinition* challenge)
{
    if (challenge == nullptr)
        return;
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return;
    switch (challenge->miType)
    {
    case 4:
        if (profile->IsPuzzleUnlocked(challenge->miTargetAmount))
            MarkCompleted(challenge);
        break;
    case 13:
        // Target -1 accepts any building, so the challenge's own count decides. A specific target
        // takes the number standing in the village now, including those built before the challenge
        // was shown.
        if (challenge->miTargetId == -1)
        {
            if (challenge->miProgress >= challenge->miTargetAmount)
                MarkCompleted(challenge);
        }
        else if (mpVillage != nullptr && challenge->SetProgress(mpVillage->GetEntityCount(challenge->miTargetId)))
            MarkCompleted(challenge);
        break;
    case 14:
    case 20:
        // An entity goal that the village has no room left to meet is granted instead of staying
        // impossible. Type 20 always reads as open here, so counting has to complete it.
        if (!EntityGoalOpen(challenge->miTargetId, challenge))
            MarkCompleted(challenge);
        break;
    case 16:
        if (challenge->SetProgress(profile->GetLevel()))
            MarkCompleted(challenge);
        break;
    case 18:
        // State 2 is finished research.
        if (profile->GetPuzzleResearched(challenge->miTargetId) == 2)
            MarkCompleted(challenge);
        break;
    case 19:
        if (challenge->SetProgress(profile->GetCurrencyAmount(kInfluence)))
            MarkCompleted(challenge);
        break;
    default:
        break;
    }
}

// Walks copies because listeners to the completion event may claim and so change the lists.
void VillageChallengeManager::CheckActiveChallengesIfDone()
{
    for (const List* list : {&mvGenericShown, &mvStory})
        for (ChallengeDefinition* challenge : List(*list))
        {
            // Comparing with the earlier state sends the event once, on the change, and not again
            // at each later check.
            const int before = challenge->miState;
            CheckCompletion(challenge);
            if (before != kChallengeStateCompleted && challenge->miState == kChallengeStateCompleted)
                SendCompleted(challenge->miId);
        }
}

// ---- Generic slots ----

void VillageChallengeManager::ShowGeneric(ChallengeDefinition* challenge)
{
    // Nothing is marked or announced until a village is set and mbLoaded is true; SetVillage
    // clears that flag.
    if (challenge == nullptr || mpVillage == nullptr || !mbLoaded)
        return;
    if (Profile* profile = Profile::GetInstance())
        profile->AddNewlyUnlocked(kChallengesTab, challenge->miId, true, CurrentVillageId());
    // A goal that can't be worked on any more is reported as completed, and the unlocked event is
    // skipped.
    if (!EntityGoalOpen(challenge->miTargetId, challenge))
    {
        MarkCompleted(challenge);
        SendCompleted(challenge->miId);
        return;
    }
    // The balance may already reach the target, since it counts from the whole amount held and not
    // from the moment of showing.
    if (challenge->miType == 19)
    {
        const Profile* profile = Profile::GetInstance();
        if (profile != nullptr && challenge->SetProgress(profile->GetCurrencyAmount(kInfluence)))
        {
            MarkCompleted(challenge);
            SendCompleted(challenge->miId);
            return;
        }
    }
    send("Challenge unlocked", kMRWEventChallengeUnlocked, challenge->miId);
}

ChallengeDefinition* VillageChallengeManager::PickNextGeneric()
{
    // This test comes before the queue is asked, so with an empty pool a queued challenge keeps
    // its place for later.
    if (mvPool.empty())
        return nullptr;
    // Taking a challenge removes it from the profile's queue. It may be missing from the pool or
    // already on show, so callers must check before placing it.
    if (Profile* profile = Profile::GetInstance())
        if (ChallengeDefinition* queued = profile->TakeQueuedImportantChallenge(mpVillage))
            return queued;
    const ChallengeDefinition* first = mvPool.front();
    if (first == nullptr)
        return nullptr;
    // Finds how many entries at the front share the first one's priority: 1, 1, 1, 2 gives a run
    // of 3, and r = 0.5 then picks index 1. The pick stays in the pool until the caller erases it.
    std::size_t run = 1;
    while (run < mvPool.size() && mvPool[run] != nullptr && mvPool[run]->miPriority == first->miPriority)
        ++run;
    // Uniform over the whole run, the last entry included.
    const float r = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    // The highest values of a 31-bit rand() round up to 1.0 as a float, which would give an index
    // equal to run. The min brings that back to the last entry.
    const std::size_t index = std::min(run - 1, static_cast<std::size_t>(r * static_cast<float>(run)));
    return mvPool[index];
}

void VillageChallengeManager::FillGeneric()
{
    // A negative target turned into size_t would be huge and drain the pool, hence the floor at 0.
    // A target below the number shown removes nothing.
    const std::size_t target = static_cast<std::size_t>(std::max(0, GenericTarget()));
    Profile* profile = Profile::GetInstance();
    while (mvGenericShown.size() < target)
    {
        ChallengeDefinition* next = PickNextGeneric();
        if (next == nullptr)
            break;
        erase(mvPool, next);
        // A queued challenge may be shown already; it left the queue, so the draw goes on.
        if (contains(mvGenericShown, next))
            continue;
        mvGenericShown.push_back(next);
        next->mbShown = true;
        // The running state must be set before the check, which may replace it with completed; the
        // other way round that result would be lost.
        next->miState = kChallengeStateRunning;
        CheckCompletion(next);
        if (profile != nullptr)
            profile->AddNewlyUnlocked(kChallengesTab, next->miId, true, CurrentVillageId());
    }
    sortByOrder(mvGenericShown);
}

// Raising the priority number puts returned challenges behind those not yet seen: one going from 1
// to 2 waits until the 1s are drawn. The sort at the end is what makes that take effect.
void VillageChallengeManager::ReturnToPool(const List& challenges)
{
    for (ChallengeDefinition* challenge : challenges)
    {
        mvPool.push_back(challenge);
        challenge->mbShown = false;
        ++challenge->miPriority;
        challenge->ResetProgress();
        challenge->miState = kChallengeStateNotOffered;
        removeNewMark(challenge, -1);
    }
    sortByPriority(mvPool);
}

void VillageChallengeManager::Reroll()
{
    // Old challenges are held aside so the draw prefers others. With A, B, C shown and only D in
    // the pool, D takes the first slot, then A, B and C go back and two of them fill the rest.
    List takenOff;
    for (ChallengeDefinition* challenge : mvGenericShown)
    {
        challenge->mbShown = false;
        ++challenge->miPriority;
        challenge->ResetProgress();
        challenge->miState = kChallengeStateNotOffered;
        takenOff.push_back(challenge);
    }
    int left = GenericTarget();
    std::size_t slot = 0;
    // mvGenericShown isn't cleared first; new draws overwrite it slot by slot. After takenOff is
    // given back once it is empty, so the loop can't refill the pool endlessly.
    while (left > 0)
    {
        if (mvPool.empty())
        {
            // Nothing to draw and nothing to give back: the slots stay short.
            if (takenOff.empty())
                break;
            ReturnToPool(takenOff);
            takenOff.clear();
            continue;
        }
        ChallengeDefinition* next = PickNextGeneric();
        if (next == nullptr)
            break;
        erase(mvPool, next);
        ShowGeneric(next);
        next->mbShown = true;
        next->miState = kChallengeStateRunning;
        CheckCompletion(next);
        if (slot < mvGenericShown.size())
            mvGenericShown[slot] = next;
        else
            mvGenericShown.push_back(next);
        --left;
        ++slot;
    }
    // Old entries past the new draws went back to the pool; they must not stay shown too.
    if (slot < mvGenericShown.size())
        mvGenericShown.resize(slot);
    if (!takenOff.empty())
        ReturnToPool(takenOff);
    sortByOrder(mvGenericShown);
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent("MRWeventRefreshGenericChallenges", kMRWEventRefreshGenericChallenges));
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // Profile and village are saved inside one transaction because the reroll changed what both of
    // them record.
    saves->startSaveTransaction();
    if (Profile* profile = Profile::GetInstance())
        profile->Save();
    if (mpVillage != nullptr)
        mpVillage->Save();
    saves->finishSaveTransaction();
}

// ---- Tiers and villages ----

void VillageChallengeManager::ChangeTier(int tier, bool on)
{
    Profile* profile = Profile::GetInstance();
    const int villageId = CurrentVillageId();
    if (!on)
    {
        // The tier also leaves mmTiers, so turning it on again takes the path for unknown tiers
        // until SetVillage rebuilds the map.
        mmTiers.erase(tier);
        for (List* list : {&mvStory, &mvGenericShown})
            for (auto it = list->begin(); it != list->end();)
            {
                ChallengeDefinition* challenge = *it;
                if (challenge->miTier != tier)
                {
                    ++it;
                    continue;
                }
                challenge->mbEnabled = false;
                challenge->miState = kChallengeStateNotOffered;
                challenge->ResetProgress();
                removeNewMark(challenge, villageId);
                // erase returns the next position, so the iterator advances by hand only for
                // challenges that stay.
                it = list->erase(it);
            }
        return;
    }
    const auto found = mmTiers.find(tier);
    // A tier the current village doesn't have shows nothing, but its flagged challenges are queued
    // in the profile, from where PickNextGeneric can take them later.
    if (found == mmTiers.end())
    {
        if (profile != nullptr)
            for (const auto& entry : mmAll)
                if (entry.second->miTier == tier && entry.second->mbFlag)
                    profile->QueueImportantChallenge(entry.first);
        return;
    }
    for (ChallengeDefinition* challenge : List(found->second))
    {
        // Claimed challenges and one-time ones already used up stay out. With the contains tests
        // below, this lets a tier be turned on twice without duplicates.
        if (contains(mvCompleted, challenge) || (profile != nullptr && profile->IsOneTimeChallengeSkipped(challenge->miId)))
            continue;
        // Story challenges skip the pool and have no slot limit: the whole tier is shown at once.
        if (challenge->miManagerType == kChallengeCategoryStory)
        {
            if (contains(mvStory, challenge))
                continue;
            mvStory.push_back(challenge);
            sortByOrder(mvStory);
            challenge->mbShown = true;
            challenge->miState = kChallengeStateRunning;
            CheckCompletion(challenge);
            // The check may have completed it on the spot, so the state decides which single event
            // goes out.
            if (challenge->miState == kChallengeStateCompleted)
                SendCompleted(challenge->miId);
            else if (challenge->miState == kChallengeStateRunning)
                send("Challenge unlocked", kMRWEventChallengeUnlocked, challenge->miId);
            if (profile != nullptr)
                profile->AddNewlyUnlocked(kChallengesTab, challenge->miId, true, villageId);
            continue;
        }
        // A village in state 2 gets no further generic challenges, though its story ones were
        // handled above.
        if (mpVillage != nullptr && mpVillage->meVillageState == 2)
            continue;
        if (!contains(mvPool, challenge) && !contains(mvGenericShown, challenge))
        {
            mvPool.push_back(challenge);
            // A flagged challenge sits in both pool and queue. The queue gets it drawn ahead of
            // the priorities, and the draw then erases it from the pool.
            if (challenge->mbFlag && profile != nullptr)
                profile->QueueImportantChallenge(challenge->miId);
        }
    }
}

void VillageChallengeManager::SetVillage(VillageDefinition* village)
{
    // Setting the same village again is ignored, as going on would wipe all progress. States above
    // 2 are refused.
    if (village == nullptr || village == mpVillage || village->meVillageState > 2)
        return;
    mbLoaded = false;
    Profile* profile = Profile::GetInstance();
    if (profile != nullptr)
        profile->miAlmanacMode = 2;
    miRemainingStory = 0;
    mpVillage = village;
    // The old village's challenges must be reset before mmTiers is cleared, because the
    // definitions are shared and would carry their counts into the next village.
    for (const auto& tier : mmTiers)
        for (ChallengeDefinition* challenge : tier.second)
        {
            removeNewMark(challenge, -1);
            challenge->ResetProgress();
            challenge->mbCompleted = false;
        }
    mmTiers.clear();
    mvGenericShown.clear();
    mvStory.clear();
    mvPool.clear();
    mvCompleted.clear();
    // Only the tiers are filled here; nothing is shown until ChangeTier turns one on.
    // miRemainingStory counts the story challenges of all tiers at once, and Claim counts it down.
    for (const auto& entry : mmAll)
    {
        ChallengeDefinition* challenge = entry.second;
        if (!offeredIn(*challenge, village->GetId()))
            continue;
        mmTiers[challenge->miTier].push_back(challenge);
        if (challenge->miManagerType == kChallengeCategoryStory)
            ++miRemainingStory;
    }
}

// ---- Claims and checks ----

void VillageChallengeManager::Claim(ChallengeDefinition* challenge)
{
    if (challenge == nullptr)
        return;
    Profile* profile = Profile::GetInstance();
    // Research and puzzle unlocks belong to the profile and outlast the village, so these two
    // types are claimable once. The skip entry, saved at once, is what ChangeTier and Validate
    // look up.
    if ((challenge->miType == 18 || challenge->miType == 4) && profile != nullptr)
    {
        profile->AddOneTimeChallengeToSkip(challenge->miId);
        profile->Save();
    }
    challenge->miState = kChallengeStateClaimed;
    // Sent before the lists change, so listeners still find the challenge in its old place.
    send("Village challenge claimed", kMRWEventVillageChallengeClaimed, challenge->miId);
    if (challenge->miManagerType == kChallengeCategoryStory)
    {
        // A second claim of the same challenge must not count it off twice.
        if (erase(mvStory, challenge))
        {
            mvCompleted.push_back(challenge);
            --miRemainingStory;
        }
    }
    else
    {
        const auto place = std::find(mvGenericShown.begin(), mvGenericShown.end(), challenge);
        if (place != mvGenericShown.end())
        {
            mvCompleted.push_back(challenge);
            // The position is kept so that the replacement takes over the same slot and the other
            // challenges don't move.
            const std::size_t index = static_cast<std::size_t>(place - mvGenericShown.begin());
            ChallengeDefinition* next = PickNextGeneric();
            // If the draw gives nothing, or a queued challenge that is already on show, the slot
            // is closed instead of showing it twice.
            if (next != nullptr && next != challenge && !contains(mvGenericShown, next))
            {
                erase(mvPool, next);
                next->mbShown = true;
                next->miState = kChallengeStateRunning;
                CheckCompletion(next);
                ShowGeneric(next);
                mvGenericShown[index] = next;
            }
            else
                mvGenericShown.erase(mvGenericShown.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    // The claimed challenge has left its list by now, so the count covers the rewards still
    // waiting. The mark goes out with the last one.
    if (GetCompletedCount(kChallengeCategoryAllVillage) == 0)
        setRewardWaiting(false);
}

void VillageChallengeManager::Validate()
{
    const Profile* profile = Profile::GetInstance();
    auto skipped = [profile](const ChallengeDefinition* challenge) {
        return profile != nullptr && profile->IsOneTimeChallengeSkipped(challenge->miId);
    };
    bool found = false;
    auto sweep = [&](List& list) {
        // Runs backwards so that an erase shifts only entries already visited. Testing before the
        // decrement also lets an empty list end at once, without the unsigned index wrapping.
        for (std::size_t i = list.size(); i-- > 0;)
        {
            if (skipped(list[i]))
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            else if (list[i]->miState == kChallengeStateCompleted)
                found = true;
        }
    };
    sweep(mvStory);
    // The pool is filtered but not searched for rewards, since its challenges aren't on offer.
    mvPool.erase(std::remove_if(mvPool.begin(), mvPool.end(), skipped), mvPool.end());
    sweep(mvGenericShown);
    // Sets the mark from what was found, so it is cleared as well as set.
    setRewardWaiting(found);
}

void VillageChallengeManager::DisableUnlockPuzzle(int puzzleId)
{
    const Profile* profile = Profile::GetInstance();
    auto disable = [&](List& list) {
        const auto found = std::find_if(list.begin(), list.end(), [puzzleId](const ChallengeDefinition* c) {
            return c->miType == 4 && c->miTargetAmount == puzzleId;
        });
        // Drops the first match in each list, and only when the profile confirms the unlock.
        // Removing it from the tiers too keeps ChangeTier from bringing it back.
        if (found != list.end() && profile != nullptr && profile->IsUnlockPuzzleChallengeCompleted((*found)->miTargetAmount))
            list.erase(found);
    };
    for (auto& tier : mmTiers)
        disable(tier.second);
    disable(mvPool);
    disable(mvGenericShown);
    // The removal may have freed a slot, which is refilled here.
    FillGeneric();
}

void VillageChallengeManager::Autocollect()
{
    // The listeners claim, which changes the lists under the walk.
    std::vector<int> ids;
    // Claimed challenges have left both lists, so mbCompleted alone is enough to find the rewards
    // still open.
    for (const List* list : {&mvGenericShown, &mvStory})
        for (const ChallengeDefinition* challenge : *list)
            if (challenge->mbCompleted)
                ids.push_back(challenge->miId);
    for (int id : ids)
        send("Autocollect challenge reward", kMRWEventAutocollectinRewardForAChallenge, id);
}

std::vector<int> VillageChallengeManager::GetClaimableGenericIds() const
{
    std::vector<int> ids;
    for (const ChallengeDefinition* challenge : mvGenericShown)
        if (challenge->mbCompleted && challenge->miState == kChallengeStateCompleted)
            ids.push_back(challenge->miId);
    return ids;
}

// Reports 0 while challenges are switched off, although the lists keep their contents. The
// all-village category also gives 0 here, unlike in GetCompletedCount.
int VillageChallengeManager::GetChallengeCount(int category) const
{
    if (!mbSwitchedOn)
        return 0;
    if (category == kChallengeCategoryStory)
        return static_cast<int>(mvStory.size());
    if (category == kChallengeCategoryGeneric)
        return static_cast<int>(mvGenericShown.size());
    return 0;
}

// Ignores the on/off switch. For all-village it adds both lists, so 2 generic and 1 story give 3.
int VillageChallengeManager::GetCompletedCount(int category) const
{
    auto completed = [](const List& list) {
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [](const ChallengeDefinition* c) { return c->mbCompleted; }));
    };
    switch (category)
    {
    case kChallengeCategoryGeneric:
        return completed(mvGenericShown);
    case kChallengeCategoryStory:
        return completed(mvStory);
    case kChallengeCategoryAllVillage:
        return completed(mvGenericShown) + completed(mvStory);
    default:
        return 0;
    }
}

// Saves the village alone, not the profile, and does nothing when no village is set.
void VillageChallengeManager::SaveVillage()
{
    if (mpVillage != nullptr)
        mpVillage->Save();
}
