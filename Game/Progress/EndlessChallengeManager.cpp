/*
 * Runs the endless challenges, which are handed out per village one tier at a time. The manager
 * owns the definitions by id, while the village lists only point at them, so taking a challenge
 * off a list does not free it. Events enter through OnEvent: one activates a tier, the gameplay
 * ones go through Progress and Count to the current village's list, and others clear or complete
 * counts. Claim removes entries until the list is empty, which is what marks the tier as finished.
 * Definitions have to be added before Load, which finds them by id.
 */
#include "Progress/EndlessChallengeManager.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Progress/ChallengeEventPayload.h"
#include "Progress/Profile.h"
#include "Rules/PuzzlesCollectedData.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "director/Director.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>

namespace {

using Json = rapidjson::Value;
using namespace challengepayload;

constexpr int kAlmanacChallengesKind = 2;

// Ascending by miColumn14Value; equal values keep the order in which they came.
void sortByOrder(EndlessChallengeManager::List& list)
{
    std::stable_sort(list.begin(), list.end(), [](const ChallengeDefinition* a, const ChallengeDefinition* b) {
        return a->miColumn14Value < b->miColumn14Value;
    });
}

void noChallengesFound(int tier, int village)
{
    char text[128];
    std::snprintf(text, sizeof text, "No challenges found for tier ID - %i and village ID - %i!", tier, village);
    engine::showMessageBox(text, "Hola, hola");
}

bool readInt(const Json& object, const char* key, int& value)
{
    // FindMember may only be called on an object, so this test comes first. On failure `value`
    // keeps what the caller put in it.
    if (!object.IsObject())
        return false;
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsInt())
        return false;
    value = member->value.GetInt();
    return true;
}

bool skipped(const ChallengeDefinition& challenge)
{
    const Profile* profile = Profile::GetInstance();
    // Without a profile no challenge counts as skipped.
    return profile != nullptr && profile->IsOneTimeChallengeSkipped(challenge.miId);
}

int currentVillage()
{
    const Profile* profile = Profile::GetInstance();
    // Without a profile the village is -1, and the callers then find a list only if one is stored
    // under -1.
    return profile != nullptr ? profile->CurrentVillage : -1;
}


} // namespace

// Save and Load share this entry name; a changed name would no longer find the progress saved
// under the old one.
const char* const EndlessChallengeManager::kSaveName = "endlessVillages.mrw";

EndlessChallengeManager::~EndlessChallengeManager()
{
    // mmVillages needs no clean-up of its own, since its lists hold the same pointers as mmAll.
    for (auto& entry : mmAll)
        delete entry.second;
    for (ChallengeDefinition* challenge : mvRefused)
        delete challenge;
    if (TimeManager* time = TimeManager::GetInstance())
        time->removeCallback(this);
}

void EndlessChallengeManager::AddChallenge(ChallengeDefinition* challenge)
{
    if (challenge == nullptr)
        return;
    // The first definition with an id stays. A duplicate is never looked up, but it is kept in
    // mvRefused because ownership has passed to the manager and the destructor must free it.
    if (!mmAll.emplace(challenge->miId, challenge).second)
        mvRefused.push_back(challenge);
}

ChallengeDefinition* EndlessChallengeManager::GetChallengeById(int id) const
{
    const auto found = mmAll.find(id);
    return found == mmAll.end() ? nullptr : found->second;
}

const EndlessChallengeManager::List* EndlessChallengeManager::listOf(int village) const
{
    const auto found = mmVillages.find(village);
    return found == mmVillages.end() ? nullptr : &found->second;
}

EndlessChallengeManager::List* EndlessChallengeManager::currentList()
{
    const auto found = mmVillages.find(currentVillage());
    return found == mmVillages.end() ? nullptr : &found->second;
}

// The category plays no part, as these lists are keyed by village alone. An unknown village or an
// index out of range gives null.
ChallengeDefinition* EndlessChallengeManager::GetChallenge(int index, int /*category*/, int village) const
{
    const List* list = listOf(village);
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->size()))
        return nullptr;
    return (*list)[static_cast<std::size_t>(index)];
}

const EndlessChallengeManager::List* EndlessChallengeManager::GetChallengeList(int /*category*/, int village) const
{
    return listOf(village);
}

int EndlessChallengeManager::GetEndlessTier(int village) const
{
    const List* list = listOf(village);
    // ActivateTier fills a list from a single tier, so the first entry speaks for the whole list.
    // Once all are claimed the list is empty and the answer is -1.
    return list == nullptr || list->empty() ? -1 : list->front()->miTier;
}

// Counts what is completed but still on the list; Claim erases entries, so claimed ones drop out
// of this count and of GetChallengeCount.
int EndlessChallengeManager::GetCompletedCount(int village) const
{
    const List* list = listOf(village);
    return list == nullptr ? 0
                           : static_cast<int>(std::count_if(list->begin(), list->end(), [](const ChallengeDefinition* c) {
                                 return c->mbCompleted;
                             }));
}

int EndlessChallengeManager::GetChallengeCount(int village) const
{
    const List* list = listOf(village);
    return list == nullptr ? 0 : static_cast<int>(list->size());
}

bool EndlessChallengeManager::AreAllClaimed(int village) const
{
    const List* list = listOf(village);
    // An empty list answers true, and that is the usual way to get there: after the third of three
    // claims nothing is left on the list. A village that never had a list answers false.
    return list != nullptr && std::all_of(list->begin(), list->end(), [](const ChallengeDefinition* c) {
               return c->miState == kChallengeStateClaimed;
           });
}

// Gathers the tier's candidates first, then checks that the village has finished its old tier, and
// only then changes any challenge. An early return therefore leaves the flags and the old list as
// they were.
void EndlessChallengeManager::ActivateTier(int village, int tier)
{
    List candidates;
    for (const auto& entry : mmAll)
    {
        ChallengeDefinition* challenge = entry.second;
        // ActivateTier and Load both set mbEnabled, so a challenge that was already handed out is
        // not picked again while the flag stands.
        if (challenge->miTier != tier || challenge->mbEnabled)
            continue;
        // A challenge not yet enabled is expected to be below its target. A target of 0 is
        // reported here too, since a progress of 0 already reaches it.
        if (challenge->miProgress >= challenge->miTargetAmount)
        {
            engine::showMessageBox("Challenge is completed! This shouldn't happen!", "Endlesso Managerro");
            continue;
        }
        if (!skipped(*challenge))
            candidates.push_back(challenge);
    }
    sortByOrder(candidates);
    if (candidates.empty())
    {
        noChallengesFound(tier, village);
        Save();
        return;
    }
    const auto found = mmVillages.find(village);
    if (found != mmVillages.end())
    {
        const List& old = found->second;
        // Each challenge left on the old list must be in the completed state; one that is still
        // running blocks the change. A list emptied by claims passes, as there is nothing left to
        // object.
        if (std::any_of(old.begin(), old.end(),
                        [](const ChallengeDefinition* c) { return c->miState != kChallengeStateCompleted; }))
        {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Not all challenges have been finished from village ID - %i! You cannot change to new tier!",
                          village);
            engine::showMessageBox(text, "Hola, hola");
            Save();
            return;
        }
        found->second = candidates;
    }
    else
        mmVillages.emplace(village, candidates);
    // Walks the local copy rather than the stored list, which keeps the loop independent of
    // changes to mmVillages.
    for (ChallengeDefinition* challenge : candidates)
    {
        challenge->mbShown = true;
        challenge->mbEnabled = true;
        challenge->mbCompleted = false;
        challenge->miState = kChallengeStateRunning;
        postEvent("MRWEventNewEndlessChallenge", kMRWEventNewEndlessChallenge, new MRWEventData<int>(challenge->miId));
    }
    Save();
}

void EndlessChallengeManager::RegisterManagerEvents()
{
    const std::int32_t types[] = {kMRWEventEnableEndlessChallengeTier, kMRWUnsentEventEndlessChallenges,
                                  kMRWEventToolUsed, kMRWEventPuzzlesCollected, kMRWEventPuzzleSelected147,
                                  kMRWEventResourceGathered, kMRWEventEnterPuzzleBoard, kMRWEventResourceCountChanged,
                                  kMRWEventDefeatedPirate, kMRWEventShowEndlessChallenges,
                                  kMRWEventResetOneMoveChallenges, kMRWEventResetOneYearChallenges,
                                  kMRWEventValidateEndYearChallenges};
    for (std::int32_t type : types)
        registerForEvent(this, type);
}

bool EndlessChallengeManager::OnEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventEnableEndlessChallengeTier:
        // The payload holds the village first and the tier second.
        if (const auto* tier = as<ActionIntIntData>(event))
            ActivateTier(tier->miFirst, tier->miSecond);
        break;
    case kMRWEventShowEndlessChallenges:
    {
        int village = -1;
        if (!firstInt(event, village))
            break;
        // Announces each listed challenge again without changing it. The loop runs on a copy, so
        // it does not depend on the stored list staying as it is.
        if (const List* list = listOf(village))
            for (const ChallengeDefinition* challenge : List(*list))
                postEvent("MRWEventNewEndlessChallenge", kMRWEventNewEndlessChallenge,
                     new MRWEventData<int>(challenge->miId));
        break;
    }
    case kMRWEventPuzzlesCollected:
    {
        const auto* collected = as<PuzzlesCollectedData>(event);
        // Collections with mbSecondFlag set do not count. The save is written only when some
        // challenge matched, which spares a write for each unrelated collection.
        if (collected != nullptr && !collected->mbSecondFlag && Progress(event))
            Save();
        break;
    }
    case kMRWEventToolUsed:
    case kMRWEventPuzzleSelected147:
    case kMRWEventEnterPuzzleBoard:
    case kMRWEventDefeatedPirate:
        if (Progress(event))
            Save();
        break;
    case kMRWEventResetOneMoveChallenges:
        // Types 1 and 6 are cleared by this event and 0, 5, 10 and 11 by the next one. Types 2 and
        // 7 are in neither list, so their counts run on across both.
        ClearCountsOfTypes({1, 6});
        break;
    case kMRWEventResetOneYearChallenges:
        ClearCountsOfTypes({0, 5, 10, 11});
        Save();
        break;
    case kMRWEventValidateEndYearChallenges:
        // Has to be handled before the one-year reset: a type 10 or 11 challenge that had counted
        // something would otherwise stand at 0 as well and be completed here.
        CompleteEndYearChallenges();
        Save();
        break;
    default:
        break;
    }
    return false;
}

bool EndlessChallengeManager::Count(int type, int value, int amount)
{
    List* list = currentList();
    if (list == nullptr)
        return false;
    bool matched = false;
    // Completion sends 159, whose listeners may claim and so change the list.
    for (ChallengeDefinition* challenge : List(*list))
        matched = ApplyProgress(*challenge, type, value, amount, CountChange::Add) || matched;
    return matched;
}

// Translates an event into challenge types and amounts and answers whether any challenge matched,
// which OnEvent uses to decide on saving. A payload of the wrong kind counts as no match.
bool EndlessChallengeManager::Progress(const MRWEvent& event)
{
    if (currentList() == nullptr)
        return false;
    switch (event.GetType())
    {
    case kMRWEventPuzzlesCollected:
    {
        const auto* collected = as<PuzzlesCollectedData>(event);
        if (collected == nullptr)
            return false;
        bool matched = false;
        // Each piece adds 1 to all three types: three pieces with id 40 give 3 to a type 0
        // challenge that asks for 40, and likewise for types 1 and 2.
        for (int type : {0, 1, 2})
            for (const BoardPiece* piece : collected->mvPuzzles)
                if (piece != nullptr)
                    matched = Count(type, piece->GetPuzzleId(), 1) || matched;
        for (const BoardPiece* piece : collected->mvPuzzles)
            if (piece != nullptr && piece->GetPuzzleId() >= 251 && piece->GetPuzzleId() <= 253)
                matched = Count(25, -1, 1) || matched;
        return matched;
    }
    case kMRWEventToolUsed:
    {
        const auto* used = as<ActionIntIntData>(event);
        const Config* config = Config::GetInstance();
        // A tool id without an entity definition in the config is not counted.
        if (used == nullptr || config == nullptr || config->GetEntityDefinition(used->miFirst) == nullptr)
            return false;
        return Count(9, used->miFirst, 1);
    }
    case kMRWEventPuzzleSelected147:
    {
        const auto* gathered = as<ActionIntIntData>(event);
        if (gathered == nullptr)
            return false;
        bool matched = false;
        for (int type : {5, 6, 7})
            matched = Count(type, gathered->miFirst, gathered->miSecond) || matched;
        return matched;
    }
    case kMRWEventEnterPuzzleBoard:
    {
        int mode = -1;
        return firstInt(event, mode) && Count(17, mode, 1);
    }
    case kMRWEventDefeatedPirate:
        return Count(25, -1, 1);
    default:
        return false;
    }
}

void EndlessChallengeManager::ClearCountsOfTypes(std::initializer_list<int> types)
{
    if (List* list = currentList())
        for (ChallengeDefinition* challenge : *list)
            if (!challenge->mbCompleted && std::find(types.begin(), types.end(), challenge->miType) != types.end())
                challenge->ResetProgress();
}

// Types 10 and 11 are won by still standing at 0 when the year ends. The fields are set directly,
// so unlike a completion through ApplyProgress this sends no event 159.
void EndlessChallengeManager::CompleteEndYearChallenges()
{
    if (List* list = currentList())
        for (ChallengeDefinition* challenge : *list)
            if (!challenge->mbCompleted && (challenge->miType == 10 || challenge->miType == 11) &&
                challenge->miProgress == 0)
            {
                challenge->mbCompleted = true;
                challenge->miState = kChallengeStateCompleted;
            }
}

// Looks only in the current village's list. A challenge that is not on it is left alone, yet the
// tier check and the save still run.
void EndlessChallengeManager::Claim(ChallengeDefinition* challenge)
{
    if (challenge == nullptr)
        return;
    const int village = currentVillage();
    const auto found = mmVillages.find(village);
    if (found != mmVillages.end())
    {
        List& list = found->second;
        const auto at = std::find(list.begin(), list.end(), challenge);
        if (at != list.end())
        {
            challenge->ResetProgress();
            challenge->mbShown = false;
            challenge->miState = kChallengeStateClaimed;
            if (Profile* profile = Profile::GetInstance())
                profile->RemoveNewlyUnlocked(kAlmanacChallengesKind, challenge->miId, true, village);
            // Comes last because the list is what the tier check below reads: with the final entry
            // gone, AreAllClaimed turns true.
            list.erase(at);
        }
    }
    CheckTierFinishConditions(village);
    Save();
}

// Takes challenges the profile has since marked as skipped off the village's list. If that empties
// the list, the tier counts as finished just as after the last claim.
void EndlessChallengeManager::Validate(int village)
{
    const auto found = mmVillages.find(village);
    if (found != mmVillages.end())
    {
        List& list = found->second;
        list.erase(std::remove_if(list.begin(), list.end(), [](const ChallengeDefinition* c) { return skipped(*c); }),
                   list.end());
    }
    CheckTierFinishConditions(village);
}

void EndlessChallengeManager::CheckTierFinishConditions(int village)
{
    if (!AreAllClaimed(village))
        return;
    const Profile* profile = Profile::GetInstance();
    // The refresh goes out only while the active village has an endless preset and a scene is
    // running to carry the delayed action.
    if (profile == nullptr || profile->mpActiveVillage == nullptr ||
        profile->mpActiveVillage->GetCurrentEndlessPreset() == nullptr)
        return;
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    if (scene == nullptr)
        return;
    // A frame later, so the claim's own listeners run before the almanac refreshes.
    scene->runAction(engine::Sequence::create(engine::DelayTime::create(0.0f), engine::CallFunc::create([] {
        postEvent("MRWeventRefreshStoryChallenges ", kMRWEventRefreshStoryChallenges);
        postEvent("EndlessChallengesInstructions", kMRWEventEndlessChallengesInstructions);
    })));
}

// Stores only the id and count of each listed challenge; Load rebuilds the flags and state from
// them. A village whose list is empty is written as well, so a finished tier is still known as
// finished after loading.
std::string EndlessChallengeManager::Write() const
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    Json villages(rapidjson::kArrayType);
    for (const auto& entry : mmVillages)
    {
        Json challenges(rapidjson::kArrayType);
        for (const ChallengeDefinition* challenge : entry.second)
        {
            Json item(rapidjson::kObjectType);
            item.AddMember("ID", challenge->miId, allocator);
            item.AddMember("CurrentCount", challenge->miProgress, allocator);
            // PushBack and AddMember move their argument and leave it null, which is why each item
            // and village is built anew inside its loop.
            challenges.PushBack(item, allocator);
        }
        Json village(rapidjson::kObjectType);
        village.AddMember("ID", entry.first, allocator);
        village.AddMember("Challenges", challenges, allocator);
        villages.PushBack(village, allocator);
    }
    Json root(rapidjson::kObjectType);
    root.AddMember("EndlessChallenges", villages, allocator);
    document.AddMember("EndlessVillages", root, allocator);
    return JsonToString(document, nullptr, true);
}

void EndlessChallengeManager::Save()
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    if (saves == nullptr)
        return;
    const std::string text = Write();
    // The extra 1 stores the terminating NUL: a text of 20 characters is written as 21 bytes.
    saves->writeSave(kSaveName, text.c_str(), static_cast<std::int64_t>(text.size()) + 1);
}

SaveLoadOperationStatus EndlessChallengeManager::Load()
{
    // Only a successful load sets mbLoaded. After a missing or unreadable save the next call tries
    // again, while after a success further calls leave the running progress alone.
    if (mbLoaded)
        return SaveLoadOperationStatus::Success;
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    const std::string text = saves != nullptr ? saves->readSave(kSaveName) : std::string();
    // A lone NUL counts as no save, since Save writes the terminator along with the text.
    if (text.empty() || text[0] == '\0')
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    ParseJsonText(document, text);
    if (document.HasParseError())
        return SaveLoadOperationStatus::Failure;
    // Cleared only after the text has parsed, so a broken save does not wipe lists already in
    // memory. Valid JSON without the expected members still succeeds and leaves no villages.
    mmVillages.clear();
    const Json* villages = nullptr;
    if (document.IsObject())
    {
        const auto root = document.FindMember("EndlessVillages");
        if (root != document.MemberEnd() && root->value.IsObject())
        {
            const auto list = root->value.FindMember("EndlessChallenges");
            if (list != root->value.MemberEnd() && list->value.IsArray())
                villages = &list->value;
        }
    }
    if (villages != nullptr)
        for (const Json& element : villages->GetArray())
        {
            int villageId = 0;
            if (!readInt(element, "ID", villageId))
                continue;
            // readInt has already turned away elements that are not objects, as FindMember
            // requires.
            const auto challenges = element.FindMember("Challenges");
            // A village met again keeps its first list and its challenges as read there.
            if (challenges == element.MemberEnd() || !challenges->value.IsArray() || mmVillages.count(villageId) != 0)
                continue;
            List taken;
            for (const Json& item : challenges->value.GetArray())
            {
                int id = 0;
                int count = 0;
                ChallengeDefinition* challenge = nullptr;
                // Entries with a missing number, or an id no definition was added for, are dropped
                // without failing the load.
                if (!readInt(item, "ID", id) || !readInt(item, "CurrentCount", count) ||
                    (challenge = GetChallengeById(id)) == nullptr)
                    continue;
                challenge->mbShown = true;
                challenge->mbEnabled = true;
                challenge->miState = kChallengeStateRunning;
                challenge->miProgress = count;
                // With a target of 10, a saved count of 10 returns as completed and 9 as running.
                // No completion event is sent for it here.
                if (count >= challenge->miTargetAmount)
                {
                    challenge->mbCompleted = true;
                    challenge->miState = kChallengeStateCompleted;
                }
                // An id listed twice enters the list once, with the count read last.
                if (std::find(taken.begin(), taken.end(), challenge) == taken.end())
                    taken.push_back(challenge);
            }
            sortByOrder(taken);
            mmVillages.emplace(villageId, taken);
        }
    mbLoaded = true;
    return SaveLoadOperationStatus::Success;
}
