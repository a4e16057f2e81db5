/*
 * Feeds game events into the village challenges. OnEvent carries out the events that fill, reroll,
 * reset or validate challenges itself and hands the rest to Progress, which turns an event into a
 * challenge type number, a value and an amount. Count offers these to the challenges in
 * mvGenericShown and mvStory and reports whether one of them matched. While mbSwitchedOn is false
 * Progress counts nothing, yet slot, tier and reset events still take effect.
 * RegisterManagerEvents has to run first for the events to arrive.
 */
#include "Progress/VillageChallengeManager.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/TradeOfferDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TradeOfferData.h"
#include "Progress/Profile.h"
#include "Progress/PuzzleResearchedData.h"
#include "Rules/PuzzlesCollectedData.h"
#include "Rules/ToolBoughtData.h"

#include <utility>

namespace {

constexpr int kPortalEntity = 2012;
constexpr int kRoyalQuestBoardKind = 4;
constexpr int kInfluence = 3;

// Unwraps a value carried in MRWEventData. The result is null when the event has no data or holds
// another type, and T must match the sent type exactly. It points into the event's data, so it
// must not be kept longer than the event.
template <typename T>
const T* payload(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const MRWEventData<T>*>(event.GetData());
    return data == nullptr ? nullptr : &data->GetValue();
}

// For events whose data object is itself the wanted class, not a value wrapped in MRWEventData.
template <typename T>
const T* data(const MRWEvent& event)
{
    return dynamic_cast<const T*>(event.GetData());
}

// The payload is itself a pointer, so both the wrapper and the pointer inside may be null. Either
// case gives -1, which the callers pass on as the value to count.
int entityIdOf(const MRWEvent& event)
{
    const EntityDefinition* const* entity = payload<EntityDefinition*>(event);
    return entity != nullptr && *entity != nullptr ? (*entity)->GetId() : -1;
}

} // namespace

// A type that OnEvent or Progress handles needs an entry in this list too, or its case is not
// reached through registration.
void VillageChallengeManager::RegisterManagerEvents()
{
    for (MRWEventType type : {kMRWEventChangeChallangeTier, kMRWEventActivateChallanges,
                              kMRWEventEnableEndlessChallengeTier, kMRWEventAutocollectAllVillageChallenges,
                              kMRWEventRerollAllGenericChallenges, kMRWEventDisableUnlockPuzzleChallenge,
                              kMRWEventResetOneMoveChallenges, kMRWEventResetOneYearChallenges,
                              kMRWEventValidateEndYearChallenges, kMRWEventValidateGenericChallenges,
                              kMRWEventAchievementEventObstacleActivated159, kMRWEventBuildingBoughtResources182,
                              kMRWEventWorkerBoughtResources, kMRWEventToolBought, kMRWEventWorkerBoughtGold,
                              kMRWEventToolBoughtGold, kMRWEventPlayerLeveledUp, kMRWEventBuildingPainted,
                              kMRWEventToolUsed, kMRWEventPuzzlesCollected, kMRWEventPuzzleSelected146,
                              kMRWEventPuzzleSelected147, kMRWEventResourceGathered, kMRWEventEnterPuzzleBoard233,
                              kMRWEventResourceSold, kMRWEventPuzzleResearchCompleted, kMRWEventInfluenceGained,
                              kMRWEventDisableChallengesOnVillageDone, kMRWEventToolsBoosterBought,
                              kMRWEventDefeatedPirate, kMRWEventBuyTradeOffer})
        registerForEvent(this, type);
}

// Returns false for each event, whether or not it was acted on.
bool VillageChallengeManager::OnEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventActivateChallanges:
        // Without a bool payload the switch keeps its value. The slots are filled in either case,
        // even when the payload turns counting off.
        if (const bool* on = payload<bool>(event))
            mbSwitchedOn = *on;
        FillGeneric();
        break;
    case kMRWEventChangeChallangeTier:
        // The tier travels as two floats: (3.0, 1.0) means ChangeTier(3, true), and a second value
        // of 0 turns the tier off. Filling comes after it because the change may have added to the
        // pool or emptied slots.
        if (const auto* tier = payload<std::pair<float, float>>(event))
            ChangeTier(static_cast<int>(tier->first), tier->second != 0.0f);
        FillGeneric();
        break;
    case kMRWEventPuzzlesCollected:
    {
        const auto* collected = data<PuzzlesCollectedData>(event);
        // The order of the tests matters: with mbSecondFlag set, Progress isn't run at all, so the
        // pieces count for nothing. The village is saved only when a challenge matched.
        if (collected != nullptr && !collected->mbSecondFlag && Progress(event))
            SaveVillage();
        break;
    }
    case kMRWEventAchievementEventObstacleActivated159:
        SaveVillage();
        break;
    case kMRWEventAutocollectAllVillageChallenges:
        Autocollect();
        break;
    case kMRWEventRerollAllGenericChallenges:
        Reroll();
        break;
    case kMRWEventDisableUnlockPuzzleChallenge:
        if (const int* puzzleId = payload<int>(event))
            DisableUnlockPuzzle(*puzzleId);
        break;
    case kMRWEventResetOneMoveChallenges:
        ClearCountsOfTypes({1, 6});
        break;
    case kMRWEventResetOneYearChallenges:
        ClearCountsOfTypes({0, 5, 10, 11});
        break;
    case kMRWEventValidateEndYearChallenges:
        CompleteEndYearChallenges();
        break;
    case kMRWEventValidateGenericChallenges:
    {
        FillGeneric();
        // A payload of true asks for the refresh event as well; without it the slots are filled
        // silently.
        const bool* refresh = payload<bool>(event);
        if (refresh != nullptr && *refresh && MRWEventManager::GetInstance() != nullptr)
            sendEvent(new MRWEvent("MRWeventRefreshGenericChallenges", kMRWEventRefreshGenericChallenges));
        break;
    }
    case kMRWEventDisableChallengesOnVillageDone:
        // With an empty pool PickNextGeneric returns null, so free slots stay free until something
        // refills the pool. Challenges already shown remain.
        mvPool.clear();
        break;
    case kMRWEventEnableEndlessChallengeTier:
    case kMRWEventResourceGathered:
        break;
    default:
        Progress(event);
        break;
    }
    return false;
}

// Completed challenges are passed over, so a reset can't take back a goal that was reached but not
// yet claimed.
void VillageChallengeManager::ClearCountsOfTypes(std::initializer_list<int> types)
{
    for (const List* list : {&mvGenericShown, &mvStory})
        for (ChallengeDefinition* challenge : *list)
            if (!challenge->mbCompleted && std::find(types.begin(), types.end(), challenge->miType) != types.end())
                challenge->ResetProgress();
}

// Types 10 and 11 are won by having counted nothing: progress 0 completes them, progress 1 leaves
// them open. The year reset clears these same types, so it has to come after this check, or a
// cleared count would pass for an untouched one.
void VillageChallengeManager::CompleteEndYearChallenges()
{
    for (const List* list : {&mvGenericShown, &mvStory})
        for (ChallengeDefinition* challenge : List(*list))
            if (!challenge->mbCompleted && (challenge->miType == 10 || challenge->miType == 11) &&
                challenge->miProgress == 0)
                MarkCompleted(challenge);
}

// ApplyProgress stands left of the || so that it runs for each challenge, even after one has
// matched.
bool VillageChallengeManager::Count(int type, int value, int amount, CountChange change)
{
    bool matched = false;
    // Completion sends 159, whose listeners may change the lists.
    for (const List* list : {&mvGenericShown, &mvStory})
        for (ChallengeDefinition* challenge : List(*list))
            matched = ApplyProgress(*challenge, type, value, amount, change) || matched;
    return matched;
}

// Sends one Count per piece, so three pieces of the same puzzle add 1 three times. Null pieces are
// skipped.
bool VillageChallengeManager::CountPieces(int type, const std::vector<BoardPiece*>& pieces)
{
    bool matched = false;
    for (const BoardPiece* piece : pieces)
        if (piece != nullptr)
            matched = Count(type, piece->GetPuzzleId(), 1, CountChange::Add) || matched;
    return matched;
}

bool VillageChallengeManager::Progress(const MRWEvent& event)
{
    if (!mbSwitchedOn)
        return false;
    const auto add = [this](int type, int value, int amount) { return Count(type, value, amount, CountChange::Add); };
    switch (event.GetType())
    {
    case kMRWEventPuzzlesCollected:
    {
        const auto* collected = data<PuzzlesCollectedData>(event);
        if (collected == nullptr)
            return false;
        bool matched = false;
        // The same pieces feed three types that differ in when they are cleared: type 0 by the
        // year reset, type 1 by the move reset, type 2 by neither.
        for (int type : {0, 1, 2})
            matched = CountPieces(type, collected->mvPuzzles) || matched;
        // Puzzles 251 to 253 also add 1 each to type 25, the type that kMRWEventDefeatedPirate
        // feeds.
        for (const BoardPiece* piece : collected->mvPuzzles)
            if (piece != nullptr && piece->GetPuzzleId() >= 251 && piece->GetPuzzleId() <= 253)
                matched = add(25, -1, 1) || matched;
        return matched;
    }
    case kMRWEventWorkerBoughtResources:
    case kMRWEventWorkerBoughtGold:
    {
        const int entity = entityIdOf(event);
        // A portal is offered to type 20 first and counts as an ordinary type 14 entity only if no
        // type 20 challenge took it.
        if (entity == kPortalEntity && add(20, -1, 1))
            return true;
        return add(14, entity, 1);
    }
    case kMRWEventToolBought:
    case kMRWEventToolBoughtGold:
    {
        const auto* bought = data<ToolBoughtData>(event);
        return bought != nullptr && bought->mpTool != nullptr && add(12, bought->mpTool->GetId(), 1);
    }
    case kMRWEventResourceSold:
    {
        const ResourceDefinition* const* sold = payload<ResourceDefinition*>(event);
        if (sold == nullptr || *sold == nullptr)
            return false;
        const int id = (*sold)->GetId();
        // Both calls must run, as one sale can count for type 8 and type 24 alike. Storing the
        // first result keeps || from skipping the second call.
        const bool shop = add(8, id, 1);
        return add(24, id, 1) || shop;
    }
    case kMRWEventPlayerLeveledUp:
    {
        const int* level = payload<int>(event);
        // The new level is passed as the amount and compared by Equal, not added up.
        return level != nullptr && Count(16, -1, *level, CountChange::Equal);
    }
    case kMRWEventBuildingPainted:
        return add(15, -1, 1);
    case kMRWEventToolUsed:
    {
        const auto* used = data<ActionIntIntData>(event);
        const Config* config = Config::GetInstance();
        if (used == nullptr || config == nullptr || config->GetEntityDefinition(used->miFirst) == nullptr)
            return false;
        return add(9, used->miFirst, 1);
    }
    case kMRWEventPuzzleSelected146:
    {
        const int* puzzleId = payload<int>(event);
        // The puzzle id travels as the amount, since type 4 keeps its puzzle in miTargetAmount,
        // where CheckCompletion also looks.
        return puzzleId != nullptr && Count(4, -1, *puzzleId, CountChange::Equal);
    }
    case kMRWEventPuzzleSelected147:
    {
        const auto* gathered = data<ActionIntIntData>(event);
        if (gathered == nullptr)
            return false;
        bool matched = false;
        // As with types 0 to 2, the year reset clears type 5, the move reset clears type 6, and
        // neither clears type 7.
        for (int type : {5, 6, 7})
            matched = add(type, gathered->miFirst, gathered->miSecond) || matched;
        return matched;
    }
    case kMRWEventPuzzleResearchCompleted:
    {
        const auto* researched = data<PuzzleResearchedData>(event);
        return researched != nullptr && add(18, researched->miPuzzleId, 1);
    }
    case kMRWEventBuildingBoughtResources182:
        return add(13, entityIdOf(event), 1);
    case kMRWEventEnterPuzzleBoard233:
    {
        const auto* board = data<ActionIntIntData>(event);
        // Boards of kind 4 don't count as a visit; for others miFirst is the value to match.
        return board != nullptr && board->miSecond != kRoyalQuestBoardKind && add(17, board->miFirst, 1);
    }
    case kMRWEventToolsBoosterBought:
        return add(22, -1, 1);
    case kMRWEventInfluenceGained:
    {
        const Profile* profile = Profile::GetInstance();
        if (event.GetData() == nullptr || profile == nullptr)
            return false;
        // Sets the whole current balance instead of adding the gain, so balances of 40 and then 55
        // leave the count at 55, not 95.
        return Count(19, -1, profile->GetCurrencyAmount(kInfluence), CountChange::Set);
    }
    case kMRWEventBuyTradeOffer:
    {
        // Type 23 counts the purchase wherever it was made. Type 24 needs a trade in the current
        // village and adds the asked amount, so an offer asking for 20 adds 20 at once. The
        // mpVillage test matters because CurrentVillageId gives -1 without a village, which a
        // trade's id could equal.
        bool matched = add(23, -1, 1);
        const auto* trade = data<TradeOfferData>(event);
        if (trade != nullptr && trade->mpOffer != nullptr && trade->miVillageId == CurrentVillageId() &&
            mpVillage != nullptr)
            matched = add(24, trade->mpOffer->miAskedId, trade->mpOffer->miAskedAmount) || matched;
        return matched;
    }
    case kMRWEventDefeatedPirate:
        return add(25, -1, 1);
    default:
        return false;
    }
}
