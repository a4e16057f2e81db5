/*
 * Tracks the challenges of the caravan under way and keeps them in a JSON save entry. mvAll owns
 * each challenge; mvActive borrows those whose tier matches the caravan. OnEvent sorts the events,
 * Progress turns one into a challenge type, a target and an amount, and Add or Equal finds the
 * matching active challenges and finishes them through ForceComplete. The entry holds counts and
 * claims but no completed flag, so Deserialize rebuilds completion from a count equal to the
 * target. Challenges have to be added before Deserialize, which skips unknown ids.
 */
#include "Progress/CaravanChallengeManager.h"

#include "Config/CaravanDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/ChallengeEventPayload.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/PuzzlesCollectedData.h"
#include "Rules/ToolBoughtData.h"

#include <rapidjson/document.h>

#include <algorithm>

namespace {

using Json = rapidjson::Value;
using namespace challengepayload;

constexpr int kChallengesTab = 2;

// Leaves `value` untouched on failure, so the caller's default stands. A number written as 3.0 or
// one too large for an int is refused as well as a missing key.
bool readInt(const Json& object, const char* key, int& value)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsInt())
        return false;
    value = member->value.GetInt();
    return true;
}


} // namespace

const char* const CaravanChallengeManager::kSaveName = "CaravanChallenges.mrw";

CaravanChallengeManager::~CaravanChallengeManager()
{
    // mvActive points at the same objects and must not be deleted too.
    for (ChallengeDefinition* challenge : mvAll)
        delete challenge;
}

void CaravanChallengeManager::AddChallenge(ChallengeDefinition* challenge)
{
    // The same pointer held twice would be deleted twice in the destructor. Only the pointer is
    // compared, so two challenges with one id can both be held.
    if (challenge != nullptr && std::find(mvAll.begin(), mvAll.end(), challenge) == mvAll.end())
        mvAll.push_back(challenge);
}

ChallengeDefinition* CaravanChallengeManager::GetChallengeById(int id) const
{
    // Searched from the back, so of two challenges with the same id the one added later is found.
    for (auto it = mvAll.rbegin(); it != mvAll.rend(); ++it)
        if ((*it)->miId == id)
            return *it;
    return nullptr;
}

ChallengeDefinition* CaravanChallengeManager::GetChallenge(int index, int /*category*/, int /*village*/) const
{
    if (index < 0 || index >= static_cast<int>(mvActive.size()))
        return nullptr;
    return mvActive[static_cast<std::size_t>(index)];
}

bool CaravanChallengeManager::AreAllChallengesCompleted() const
{
    // all_of is true for an empty list, so without the first test having no challenges would read
    // as having finished them.
    return !mvActive.empty() &&
           std::all_of(mvActive.begin(), mvActive.end(), [](const ChallengeDefinition* c) { return c->mbCompleted; });
}

void CaravanChallengeManager::ForceComplete(ChallengeDefinition& challenge)
{
    // The count is set to exactly the target because the entry stores no completed flag:
    // Deserialize takes a challenge as finished only when its count equals the target. A target of
    // 20 finished at 7 would load as open if 7 were saved.
    challenge.miProgress = challenge.miTargetAmount;
    Complete(challenge);
}

// Replaces the active list with the challenges of one tier, in the order they were added. `notify`
// is true for a newly activated caravan and false on loading, where the challenges are not new to
// the player.
void CaravanChallengeManager::SelectChallenges(int group, bool notify)
{
    mvActive.clear();
    for (ChallengeDefinition* challenge : mvAll)
        if (challenge->miTier == group)
        {
            mvActive.push_back(challenge);
            if (notify)
                postEvent("MRWEventNewChallenge", kMRWEventChallengeUnlocked, new MRWEventData<int>(challenge->miId));
        }
}

void CaravanChallengeManager::RegisterManagerEvents()
{
    // Each type here has its case in OnEvent. A new one needs both, since an event without a case
    // falls to the default and does nothing.
    for (MRWEventType type : {kMRWEventToolBought, kMRWEventToolBoughtGold, kMRWEventPlayerLeveledUp, kMRWEventToolUsed,
                              kMRWEventPuzzlesCollected, kMRWEventPuzzleSelected146, kMRWEventPuzzleSelected147,
                              kMRWEventActivateCaravanTier, kMRWEventCaravanArrivedSpot,
                              kMRWEventForceCaravanChallengeFinish, kMRWEventResetOneMoveChallenges,
                              kMRWEventResetOneYearChallenges, kMRWEventValidateEndYearChallenges,
                              kMRWEventDefeatedPirate})
        registerForEvent(this, type);
}

bool CaravanChallengeManager::OnEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventPuzzlesCollected:
    {
        const auto* collected = as<PuzzlesCollectedData>(event);
        // A collection with mbSecondFlag set is neither counted nor saved.
        if (collected == nullptr || collected->mbSecondFlag)
            break;
        Progress(event);
        Serialize();
        break;
    }
    case kMRWEventToolBought:
    case kMRWEventToolBoughtGold:
    case kMRWEventPlayerLeveledUp:
    case kMRWEventToolUsed:
    case kMRWEventPuzzleSelected146:
    case kMRWEventPuzzleSelected147:
    case kMRWEventDefeatedPirate:
        Progress(event);
        Serialize();
        break;
    case kMRWEventActivateCaravanTier:
    {
        CaravanDefinition* const* caravan = value<CaravanDefinition*>(event);
        if (caravan == nullptr || *caravan == nullptr)
            break;
        // Set before Serialize below, which writes this caravan's id as the active one.
        mpActiveCaravan = *caravan;
        SelectChallenges(mpActiveCaravan->miChallengeTier, true);
        // The challenge objects outlive a caravan, so a tier that was active before still carries
        // its old counts and has to start afresh.
        for (ChallengeDefinition* challenge : mvActive)
            challenge->ResetProgress();
        if (mpActiveCaravan->mpRuleset != nullptr)
            mpActiveCaravan->mpRuleset->ActivatePuzzleGroups();
        Serialize();
        break;
    }
    case kMRWEventCaravanArrivedSpot:
        // mvActive is left alone, so the challenges of the caravan stay listed and Claim can still
        // look through them.
        mpActiveCaravan = nullptr;
        Serialize();
        break;
    case kMRWEventForceCaravanChallengeFinish:
        if (ChallengeDefinition* const* challenge = value<ChallengeDefinition*>(event))
            if (*challenge != nullptr)
                ForceComplete(**challenge);
        Serialize();
        break;
    case kMRWEventResetOneMoveChallenges:
        ClearCountsOfTypes({1, 6});
        break;
    case kMRWEventResetOneYearChallenges:
        ClearCountsOfTypes({0, 5, 10, 11});
        break;
    case kMRWEventValidateEndYearChallenges:
        // Open challenges of types 10 and 11 are won by a count still at 0. This has to run before
        // the one-year reset, which touches the same two types and would take away the count
        // tested here.
        for (ChallengeDefinition* challenge : List(mvActive))
            if (!challenge->mbCompleted && (challenge->miType == 10 || challenge->miType == 11) &&
                challenge->miProgress == 0)
                ForceComplete(*challenge);
        break;
    default:
        break;
    }
    return false;
}

void CaravanChallengeManager::ClearCountsOfTypes(std::initializer_list<int> types)
{
    for (ChallengeDefinition* challenge : mvActive)
        if (!challenge->mbCompleted && std::find(types.begin(), types.end(), challenge->miType) != types.end())
            challenge->ResetProgress();
}

// Adds to every active challenge of the type whose target is `value`. A target of -1 stands for
// any value, but only for types that IsAnyType accepts; a caller passing -1 itself matches it
// directly. The answer tells whether a challenge matched, even if it was already completed.
bool CaravanChallengeManager::Add(int type, int value, int amount)
{
    bool matched = false;
    for (ChallengeDefinition* challenge : List(mvActive))
    {
        if (challenge->miType != type ||
            (challenge->miTargetId != value && !(challenge->miTargetId == -1 && IsAnyType(type))))
            continue;
        matched = true;
        // Going through ForceComplete also trims an overshoot: when 5 added to 8 finishes a target
        // of 10, the stored count is 10 and not 13.
        if (!challenge->mbCompleted && challenge->AddProgress(amount))
            ForceComplete(*challenge);
    }
    return matched;
}

// For values that must be hit exactly rather than summed up: level 12 finishes a type 16 challenge
// with a target amount of 12, level 13 does not. Stops at the first match.
bool CaravanChallengeManager::Equal(int type, int value)
{
    for (ChallengeDefinition* challenge : mvActive)
        if (challenge->miType == type && (challenge->miTargetId == -1 || challenge->miTargetId == value) &&
            challenge->miTargetAmount == value)
        {
            challenge->miProgress = value;
            ForceComplete(*challenge);
            return true;
        }
    return false;
}

bool CaravanChallengeManager::Progress(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventPuzzlesCollected:
    {
        // Used without a null test below, because OnEvent calls Progress for this event only after
        // checking the payload.
        const auto* collected = as<PuzzlesCollectedData>(event);
        bool matched = false;
        // One piece feeds all three types, which differ in when their counts are cleared: type 0
        // by the one-year reset, type 1 by the one-move reset, type 2 by neither. Add stands
        // before `|| matched` so that it still runs after an earlier match.
        for (int type : {0, 1, 2})
            for (const BoardPiece* piece : collected->mvPuzzles)
                if (piece != nullptr)
                    matched = Add(type, piece->GetPuzzleId(), 1) || matched;
        // Pieces 251 to 253 count a second time, one each towards type 25, which
        // kMRWEventDefeatedPirate raises as well.
        for (const BoardPiece* piece : collected->mvPuzzles)
            if (piece != nullptr && piece->GetPuzzleId() >= 251 && piece->GetPuzzleId() <= 253)
                matched = Add(25, -1, 1) || matched;
        return matched;
    }
    case kMRWEventToolBought:
    case kMRWEventToolBoughtGold:
    {
        const auto* bought = as<ToolBoughtData>(event);
        return bought != nullptr && bought->mpTool != nullptr && Add(12, bought->mpTool->GetId(), 1);
    }
    case kMRWEventPlayerLeveledUp:
    {
        const int* level = value<int>(event);
        return level != nullptr && Equal(16, *level);
    }
    case kMRWEventToolUsed:
    {
        const auto* used = as<ActionIntIntData>(event);
        const Config* config = Config::GetInstance();
        if (used == nullptr || config == nullptr || config->GetEntityDefinition(used->miFirst) == nullptr)
            return false;
        // One use counts as 1 whatever the second number of the payload is, and only for an entity
        // the config knows.
        return Add(9, used->miFirst, 1);
    }
    case kMRWEventPuzzleSelected146:
    {
        const int* puzzleId = value<int>(event);
        return puzzleId != nullptr && Equal(4, *puzzleId);
    }
    case kMRWEventPuzzleSelected147:
    {
        const auto* gathered = as<ActionIntIntData>(event);
        if (gathered == nullptr)
            return false;
        bool matched = false;
        // Same split as for collected pieces: type 5 is cleared by the one-year reset, type 6 by
        // the one-move reset, type 7 by neither. Here the payload brings the amount, so a single
        // event can add more than 1.
        for (int type : {5, 6, 7})
            matched = Add(type, gathered->miFirst, gathered->miSecond) || matched;
        return matched;
    }
    case kMRWEventDefeatedPirate:
        return Add(25, -1, 1);
    default:
        return false;
    }
}

void CaravanChallengeManager::Claim(ChallengeDefinition* challenge)
{
    if (challenge == nullptr)
        return;
    // Kept claimed, also in the entry, so that its reward cannot be collected twice.
    if (challenge->mbCompleted && std::find(mvAll.begin(), mvAll.end(), challenge) != mvAll.end())
        challenge->miState = kChallengeStateClaimed;
    // Worked out after the claim above, so the challenge just claimed no longer counts. With two
    // finished and one of them claimed now, the tab is still told that something is left to
    // collect.
    const bool claimable = std::any_of(mvActive.begin(), mvActive.end(), [](const ChallengeDefinition* c) {
        return c->mbCompleted && c->miState != kChallengeStateClaimed;
    });
    postEvent("MRWEventCaravanChallengeClaimed", kMRWEventCaravanChallengeClaimed);
    if (Profile* profile = Profile::GetInstance())
        profile->SetAlmanacTabState(kChallengesTab, 2, claimable, true);
    Serialize();
}

std::string CaravanChallengeManager::Write() const
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    Json challenges(rapidjson::kArrayType);
    // Covers all challenges and not just the active ones, so counts and claims of other tiers
    // survive in the entry.
    for (const ChallengeDefinition* challenge : mvAll)
    {
        Json item(rapidjson::kObjectType);
        item.AddMember("ID", challenge->miId, allocator);
        item.AddMember("CurrentCount", challenge->miProgress, allocator);
        if (challenge->miState == kChallengeStateClaimed)
            item.AddMember("Claimed", true, allocator);
        challenges.PushBack(item, allocator);
    }
    Json caravan(rapidjson::kObjectType);
    // AddMember moves its value and leaves the source null, so the array has to be filled before
    // this point, and the caravan object before it joins the document.
    caravan.AddMember("CaravanChallenges", challenges, allocator);
    caravan.AddMember("ActiveDefinition", mpActiveCaravan != nullptr ? mpActiveCaravan->miId : -1, allocator);
    document.AddMember("Caravan", caravan, allocator);
    return JsonToString(document, nullptr, true);
}

SaveLoadOperationStatus CaravanChallengeManager::Serialize()
{
    if (CloudSaveManager* saves = CloudSaveManager::GetInstance())
    {
        const std::string text = Write();
        // The size takes in the terminating zero: a text of 100 characters is written as 101
        // bytes.
        saves->writeSave(kSaveName, text.c_str(), static_cast<std::int64_t>(text.size()) + 1);
    }
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus CaravanChallengeManager::Deserialize()
{
    if (mbLoaded)
        return SaveLoadOperationStatus::Success;
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    const std::string text = saves != nullptr ? saves->readSave(kSaveName) : std::string();
    // An entry that holds nothing but the terminator counts as missing. mbLoaded stays false here
    // and on a parse error, so a later call tries again.
    if (text.empty() || text[0] == '\0')
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    ParseJsonText(document, text);
    if (document.HasParseError())
        return SaveLoadOperationStatus::Failure;
    // Cleared only once the text has parsed, so a broken entry leaves the running state as it was.
    mvActive.clear();
    mpActiveCaravan = nullptr;
    const Json* root = nullptr;
    if (document.IsObject())
    {
        const auto member = document.FindMember("Caravan");
        if (member != document.MemberEnd() && member->value.IsObject())
            root = &member->value;
    }
    if (root != nullptr)
    {
        // Anything but an int reads as no caravan.
        int active = -1;
        readInt(*root, "ActiveDefinition", active);
        const Config* config = Config::GetInstance();
        if (active != -1 && config != nullptr)
        {
            mpActiveCaravan = config->GetCaravanDefinition(active);
            // Looks through mvAll, so the tier's challenges must have been added by now; mbLoaded
            // keeps a second call from making up for it.
            if (mpActiveCaravan != nullptr)
                SelectChallenges(mpActiveCaravan->miChallengeTier, false);
        }
        const auto list = root->FindMember("CaravanChallenges");
        if (list != root->MemberEnd() && list->value.IsArray())
            for (const Json& item : list->value.GetArray())
            {
                int id = 0;
                int count = 0;
                // An item without both numbers is skipped on its own and the rest of the list is
                // still read.
                if (!item.IsObject() || !readInt(item, "ID", id) || !readInt(item, "CurrentCount", count))
                    continue;
                ChallengeDefinition* challenge = GetChallengeById(id);
                if (challenge == nullptr)
                    continue;
                challenge->miProgress = count;
                // Set directly and not through ForceComplete, so that loading does not run the
                // completion again. With a target of 20, a count of 20 is finished and 19 is left
                // as it was.
                if (count == challenge->miTargetAmount)
                {
                    challenge->mbCompleted = true;
                    challenge->miState = kChallengeStateCompleted;
                }
                const auto claimed = item.FindMember("Claimed");
                // A claim holds only for a finished challenge. If the target has since risen from
                // 20 to 30, an entry with 20 and a claim does not mark an open challenge as
                // claimed.
                if (claimed != item.MemberEnd() && claimed->value.IsBool() && claimed->value.GetBool() &&
                    challenge->mbCompleted)
                    challenge->miState = kChallengeStateClaimed;
            }
    }
    mbLoaded = true;
    return SaveLoadOperationStatus::Success;
}
