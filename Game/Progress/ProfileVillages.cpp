// The profile's villages: statuses, history, names, the kingdom's buildings and what each entity
// may be bought, and the queued challenges.
#include "Progress/Profile.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/ActionConductor.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Rules/GameRuleset.h"

#include "base/Log.h"

#include <algorithm>

namespace {

// Does nothing while no recorder is set.
void recordStep(const char* name)
{
    if (Profile::StepRecorder())
        Profile::StepRecorder()(name);
}

// Keeps the list free of duplicates and in order of arrival; an id already present keeps its
// place.
template <typename List>
void appendUnlessPresent(List& list, int id)
{
    if (std::find(list.begin(), list.end(), id) == list.end())
        list.push_back(id);
}

// Null stands both for a missing configuration and for an id it does not know, so callers test one
// result.
const CastleEntityDefinition* castleOf(int id)
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetCastleEntityDefinition(id) : nullptr;
}

} // namespace

// Returned by reference so that a caller can install the hook by assignment. While it is empty,
// ReportStartedVillages only gathers its list.
std::function<void(const std::vector<int>&)>& Profile::StartedVillagesHook()
{
    static std::function<void(const std::vector<int>&)> hook;
    return hook;
}

void Profile::SetCurrentVillage(int villageId)
{
    recordStep("SetCurrentVillage");
    CurrentVillage = villageId;
    const Config* config = Config::GetInstance();
    // Becomes null when there is no configuration; the active-village checks below then pass and
    // the buildings history is left as it is.
    mpActiveVillage = config != nullptr ? config->GetVillageDefinition(villageId) : nullptr;
    UpdateLevelThresholds();
}

void Profile::SetCurrentLand(LandDefinition* land)
{
    mpCurrentLand = land;
    // The id is kept beside the pointer, with -1 for no land, so the two must change together.
    CurrentLand = land != nullptr ? land->miId : -1;
}

// ---- Statuses ----

int Profile::GetVillageStatus(int villageId) const
{
    const auto found = Villages.find(villageId);
    // A village without an entry reads as status 0, the same as one that is listed but not begun.
    return found == Villages.end() ? 0 : found->second;
}

// Stores the status and carries out what the change brings: the completed count, the report of
// started villages and, for status 1, the level correction. The count rises only when a village
// crosses from 2 or below to above 2, so 1 to 3 counts and 3 to 4 does not.
void Profile::SetVillageStatus(int villageId, int status)
{
    int old = 0;
    const auto found = Villages.find(villageId);
    if (found == Villages.end())
    {
        if (status > 2)
            ++miCompletedVillagesCount;
        Villages.emplace(villageId, status);
    }
    else
    {
        old = found->second;
        if (status > 2 && old <= 2)
            ++miCompletedVillagesCount;
        found->second = status;
    }
    // A village begun in this session puts its in-app offers on sale at once; the load's own
    // report covers the villages it reads.
    if (mbLoaded && old <= 0 && status > 0)
        ReportStartedVillages();
    // Everything below concerns only a village that becomes active, which is status 1.
    if (status != 1)
        return;
    // Must be set before GetLastActiveVillageLevel is called, as that method looks up the start
    // level of this id.
    LastActiveVillageID = villageId;
    // While the entry is read the saved increase already holds.
    if (old == 1 || !mbLoaded)
        return;
    const int level = GetLastActiveVillageLevel();
    if (level >= 0)
    {
        engine::log("Profile is loaded, village %i changes its state to Active  = level correction", villageId);
        engine::log("Before correction: Global level: %i, Local level: %i, activeVillageLevelIncrease: %i", Level,
                    Level - ActiveVillageLevelIncrease, ActiveVillageLevelIncrease);
        // Makes the local level, Level minus the increase, equal to the village's start level.
        // With Level 12 and a start level of 5 the increase becomes 7, and the local level is 5
        // again.
        ActiveVillageLevelIncrease = Level - level;
    }
    // The new status is already stored, so this village's ruleset is included in the rebuild.
    RebuildEntityAvailability();
}

int Profile::GetLastActiveVillageLevel() const
{
    const Config* config = Config::GetInstance();
    const VillageDefinition* village = config != nullptr ? config->GetVillageDefinition(LastActiveVillageID) : nullptr;
    // An unknown village gives 0, which SetVillageStatus accepts as a valid start level.
    return village != nullptr ? village->GetStartLevel() : 0;
}

// Counts statuses above zero only, while CountStartedVillages also counts negative ones.
int Profile::CountActiveVillages() const
{
    return static_cast<int>(std::count_if(Villages.begin(), Villages.end(), [](const auto& v) { return v.second > 0; }));
}

int Profile::CountStartedVillages() const
{
    return static_cast<int>(std::count_if(Villages.begin(), Villages.end(), [](const auto& v) { return v.second != 0; }));
}

// Uses the same test as CountStartedVillages, so the size of this list equals that count.
std::vector<int> Profile::GetStartedVillages() const
{
    std::vector<int> started;
    for (const auto& village : Villages)
        if (village.second != 0)
            started.push_back(village.first);
    return started;
}

void Profile::EnsureDefaultVillages()
{
    recordStep("EnsureDefaultVillages");
    for (int id : {1, 2, 3, 4, 5, 7})
    {
        mvDefaultVillages.push_back(id);
        // An existing status is left alone, because emplace does not overwrite; only absent
        // villages get 0.
        Villages.emplace(id, 0);
    }
}

void Profile::ReportStartedVillages()
{
    recordStep("ReportStartedVillages");
    std::vector<int> villages;
    for (const auto& village : Villages)
        if (village.second > 0)
            villages.push_back(village.first);
    // The hook gets the whole list of villages above status 0, not just the one that changed, and
    // is called even when the list is empty.
    if (StartedVillagesHook())
        StartedVillagesHook()(villages);
}

// ---- History and names ----

void Profile::AddVillageToHistory(int villageId)
{
    // Going back to a village cuts off whatever followed it: with {1, 2, 3}, adding 2 leaves {1,
    // 2}. A village not in the list goes to the end, so none appears twice.
    const auto found = std::find(VillagesHistory.begin(), VillagesHistory.end(), villageId);
    if (found != VillagesHistory.end())
        VillagesHistory.erase(found + 1, VillagesHistory.end());
    else
        VillagesHistory.push_back(villageId);
}

int Profile::GetLastVillageWithStatus(int status) const
{
    // Walks from the newest entry back and compares the present status, not the one the village
    // had when it was added.
    for (auto village = VillagesHistory.rbegin(); village != VillagesHistory.rend(); ++village)
        if (GetVillageStatus(*village) == status)
            return *village;
    return -1;
}

std::string Profile::GetVillageName(int villageId) const
{
    const auto found = VillagesNames.find(villageId);
    return found == VillagesNames.end() ? std::string() : found->second;
}

void Profile::SetVillageName(int villageId, const std::string& name)
{
    // An empty name removes the entry, so the map holds no blank names and GetVillageName returns
    // an empty string either way.
    if (name.empty())
        VillagesNames.erase(villageId);
    else
        VillagesNames[villageId] = name;
}

std::string Profile::GetKingdomName() const
{
    // The default is looked up at each call and not stored, so an unnamed kingdom follows the
    // localisation in use.
    return KingdomName.empty() ? GetDefaultKingdomName() : KingdomName;
}

std::string Profile::GetDefaultKingdomName() const
{
    const LocalisationManager* localisation = LocalisationManager::GetInstance();
    return localisation != nullptr ? localisation->GetString("DEFAULT_KINGDOM_NAME") : std::string();
}

void Profile::SetKingdomResource(int resourceId, int quantity)
{
    KingdomResources[resourceId] = quantity;
}

void Profile::CountBuildingBuilt(int villageId, int buildingId)
{
    // A missing counter is created at zero by the index operator and then raised to one.
    ++BuildingsBuiltByPlayerCountersPerVillage[villageId];
    ++BuildingsBuiltByPlayerCountersPerID[buildingId];
}

// ---- Kingdom buildings ----

void Profile::RefreshKingdomBuildingsHistory()
{
    recordStep("RefreshKingdomBuildingsHistory");
    const Config* config = Config::GetInstance();
    if (mpActiveVillage == nullptr || config == nullptr)
        return;
    const LandDefinition* land = config->GetLandDefinition(mpActiveVillage->GetLandId());
    LandSave* save = land != nullptr ? land->GetLandSave() : nullptr;
    if (save == nullptr)
        return;
    // The land save is read only if it is not loaded yet. When reading fails, the method leaves
    // before the assignment and the former history stays.
    if (!save->IsLoaded() && save->Deserialize() != SaveLoadOperationStatus::Success)
        return;
    // Once, as the profile's flag says: run again, the repair would tear down parts built since.
    if (!HasAppliedFixVersion1_5_0)
        save->ApplyFixFor1_5_0();
    KingdomBuildingsHistory = save->GetAllSpotHistories();
}

// Runs the scripted actions and adds the experience bonus of each building in the history. No
// record is kept of an earlier run, so a second call applies them all again.
void Profile::ApplyKingdomBuildingEffects()
{
    recordStep("ApplyKingdomBuildingEffects");
    ActionConductor* conductor = ActionConductor::GetInstance();
    for (int id : KingdomBuildingsHistory)
    {
        const CastleEntityDefinition* castle = castleOf(id);
        if (castle == nullptr)
            continue;
        // A missing conductor skips the actions alone; the experience bonus below is still added.
        if (conductor != nullptr)
            for (const CastleEntry& action : castle->GetScriptedActions())
                conductor->RunAction(action.miValue, nullptr, action.mfValue1, action.mfValue2);
        if (castle->GetExperienceBonus() > 0.0)
            AddBonusExperience(castle->GetExperienceBonus());
    }
}

void Profile::UpdateNextKingdomBuilding()
{
    recordStep("UpdateNextKingdomBuilding");
    // Sorted in place, which changes the member's order, because the search below is binary.
    std::sort(KingdomBuildingsHistory.begin(), KingdomBuildingsHistory.end());
    std::vector<int> successors;
    for (int id : KingdomBuildingsHistory)
        if (const CastleEntityDefinition* castle = castleOf(id))
            for (int next : castle->GetFollowUps())
                if (const CastleEntityDefinition* successor = castleOf(next); successor != nullptr && successor->IsKingdomBuilding())
                    successors.push_back(next);
    std::sort(successors.begin(), successors.end());
    mpNextKingdomBuilding = nullptr;
    // Picks the lowest successor id not yet built. With history {10, 11} and follow-ups 11, 14 and
    // 12, the result is 12. When none is left the pointer stays null from the reset above.
    for (int id : successors)
        if (!std::binary_search(KingdomBuildingsHistory.begin(), KingdomBuildingsHistory.end(), id))
        {
            // The configuration needs no check here: successors has entries only if castleOf found
            // them through it.
            mpNextKingdomBuilding = Config::GetInstance()->GetCastleEntityDefinition(id);
            return;
        }
}

// ---- Entity availability ----

void Profile::RebuildEntityAvailability()
{
    // Only raises base counts and never clears them, so repeated calls are harmless. An entity
    // offered by several started villages gets the largest of their counts, not the sum.
    recordStep("RebuildEntityAvailability");
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    for (const auto& village : Villages)
    {
        if (village.second == 0)
            continue;
        const VillageDefinition* definition = config->GetVillageDefinition(village.first);
        if (definition == nullptr || definition->GetGameRuleset() == nullptr)
            continue;
        for (const auto& entity : definition->GetGameRuleset()->GetEntityAvailabilityCounts())
            RaiseEntityBaseAvailability(entity.first, entity.second);
    }
}

// Base plus extra, not below zero: base 2 and extra 3 give 5. An entity without a base entry is
// unavailable whatever its extra.
int Profile::GetEntityAvailability(int entityId) const
{
    const auto base = mmEntityBaseAvailability.find(entityId);
    if (base == mmEntityBaseAvailability.end())
        return 0;
    const auto extra = mmEntityExtraAvailability.find(entityId);
    return extra == mmEntityExtraAvailability.end() ? base->second : std::max(0, base->second + extra->second);
}

void Profile::RaiseEntityBaseAvailability(int entityId, int value)
{
    const auto inserted = mmEntityBaseAvailability.emplace(entityId, value);
    if (!inserted.second)
        inserted.first->second = std::max(inserted.first->second, value);
}

void Profile::AddEntityExtraAvailability(int entityId, int amount)
{
    const auto found = mmEntityExtraAvailability.find(entityId);
    // The stored extra cannot fall below zero, so a large deduction leaves no debt: 2 with -5
    // gives 0, and a later 3 gives 3.
    if (found == mmEntityExtraAvailability.end())
        mmEntityExtraAvailability.emplace(entityId, std::max(0, amount));
    else
        found->second = std::max(0, found->second + amount);
    // GetEntityAvailability ignores the extra of an entity without a base entry, so one is made at
    // 0; an existing base is untouched.
    mmEntityBaseAvailability.emplace(entityId, 0);
}

void Profile::AddExtraAvailabilityToAll(int amount)
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    for (const auto& entity : config->GetEntityDefinitions())
        AddEntityExtraAvailability(entity.first, amount);
}

void Profile::SetEndlessPresetEnabled(int presetId, bool enabled)
{
    // The list is kept sorted and without duplicates. The position found serves for the test, the
    // insertion and the removal, so asking for the state already in force changes nothing.
    const auto at = std::lower_bound(mvEnabledEndlessPresets.begin(), mvEnabledEndlessPresets.end(), presetId);
    const bool present = at != mvEnabledEndlessPresets.end() && *at == presetId;
    if (enabled && !present)
        mvEnabledEndlessPresets.insert(at, presetId);
    else if (!enabled && present)
        mvEnabledEndlessPresets.erase(at);
}

// ---- Active-village checks ----

namespace {

bool hasRequiredEntity(const VillageDefinition* village, int entityId)
{
    // The entity is demanded only when there is a village and its workers switch is 1; otherwise
    // the check passes.
    return village == nullptr || village->GetWorkersSwitch() != 1 || village->GetEntityCount(entityId) != 0;
}

} // namespace

bool Profile::CheckActiveVillageState() const
{
    return hasRequiredEntity(mpActiveVillage, 3);
}

bool Profile::CheckActiveVillageSecondState() const
{
    return hasRequiredEntity(mpActiveVillage, 68);
}

// ---- Challenge queues ----

void Profile::QueueImportantChallenge(int challengeId)
{
    appendUnlessPresent(QueuedImportantChallengesIDs, challengeId);
}

void Profile::AddOneTimeChallengeToSkip(int challengeId)
{
    appendUnlessPresent(OneTimeChallengesToBeSkippedIDs, challengeId);
}

bool Profile::IsOneTimeChallengeSkipped(int challengeId) const
{
    // Reading leaves the list unchanged, so a skipped challenge stays skipped for later queries.
    return std::find(OneTimeChallengesToBeSkippedIDs.begin(), OneTimeChallengesToBeSkippedIDs.end(), challengeId) !=
           OneTimeChallengesToBeSkippedIDs.end();
}

ChallengeDefinition* Profile::TakeQueuedImportantChallenge(const VillageDefinition* village)
{
    const ChallengeManager* challenges = ChallengeManager::GetInstance();
    if (challenges == nullptr || village == nullptr)
        return nullptr;
    // The oldest queued challenge that fits the village wins. Unknown ids and those meant for
    // other villages stay queued.
    for (auto id = QueuedImportantChallengesIDs.begin(); id != QueuedImportantChallengesIDs.end(); ++id)
    {
        ChallengeDefinition* challenge = challenges->FindChallengeById(*id);
        if (challenge == nullptr || !challenge->HasParameter(village->GetId()))
            continue;
        // Erasing invalidates the loop's iterator, so the method must return right after it.
        QueuedImportantChallengesIDs.erase(id);
        return challenge;
    }
    return nullptr;
}
