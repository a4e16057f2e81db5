/*
 * Turns game events into progress on achievements and badges, finishes those that reach their
 * target, and keeps that progress in one save entry. HandleEvent maps an event to counter keys and
 * sub types and passes them through NormalProgressAchievement or SetAchievementsToGivenScore to
 * Update, which finds the definitions in the key index and hands new completions to Complete. The
 * definitions are owned by the id map, and the key, category and badge group indexes hold plain
 * pointers into it. So all definitions have to be added before BuildIndexes runs, and before Load,
 * which skips ids it can't find. Completing something posts an event that this class also listens
 * to, so one completion can count towards another.
 */
#include "Progress/AchievementManager.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/ResourceCountChangedData.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/PuzzleFreeMoveDoneData.h"
#include "Rules/PuzzlesCollectedData.h"
#include "Rules/PuzzlesMoveDoneData.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/MessageBox.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>

// The chained event's payload names the board's piece; only its flags are read here.
class Puzzle;

AchievementManager* AchievementManager::spInstance = nullptr;

namespace {

constexpr int kAny = AchievementManager::kAnySubType;

// The static is built on first use and isn't tied to the manager instance, so hooks can be set
// before Create and are still there after Destroy.
AchievementServices& services()
{
    static AchievementServices value;
    return value;
}

// Null when the event has no data or data of another class, so callers test the result instead of
// relying on the event type alone.
template <typename T>
const T* payload(const MRWEvent& event)
{
    return dynamic_cast<const T*>(event.GetData());
}

// The match is on the exact template argument: a payload posted as MRWEventData<int> can't be read
// as a std::uint64_t, nor one holding a derived pointer as one holding its base pointer. On a
// mismatch `out` keeps its earlier value, so callers must check the result.
template <typename T>
bool value(const MRWEvent& event, T& out)
{
    const auto* data = payload<MRWEventData<T>>(event);
    if (data == nullptr)
        return false;
    out = data->GetValue();
    return true;
}

// Takes over `data` in both cases: it travels with the event, or is deleted here when there is no
// event manager to send it through. Callers must not use the pointer afterwards.
void post(const char* name, std::int32_t type, IMRWEventData* data = nullptr)
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent(name, type, data));
    else
        delete data;
}

void saveProfile()
{
    if (Profile* profile = Profile::GetInstance())
        profile->Save();
}

// Decides whether a definition still takes progress. An achievement closes once it is done; a
// finished badge stays open while its keep-counting flag is set, which CompleteBadge does for the
// last tier of a group.
bool isOpen(const AchievementDefinition* definition)
{
    return !definition->mbDone || (definition->mbBadge && definition->mbIncreaseProgressAfterFinished);
}

// Registration order decides who sees an event first; keep it.
constexpr std::int32_t kEventTypes[] = {kMRWEventPuzzleSelected146, kMRWEventPuzzleSelected152,
                                        kMRWUnsentEventReturnedToGame, kMRWEventAchievementEventObstacleActivated159,
                                        kMRWEventToolUsed, kMRWEventAchievementEventNewToolUnlocked,
                                        kMRWEventPuzzlesCollected, kMRWEventResourceGathered,
                                        kMRWEventAchievementEventNewMoneyValueIncreased,
                                        kMRWEventAchievementEventRunesValueIncreased,
                                        kMRWEventAchievementEventObstacleActivated, kMRWEventGainedExperienceOnBoard,
                                        kMRWEventPlayerLeveledUp, kMRWEventPuzzlesMoveDone,
                                        kMRWEventPuzzlesFreeMoveDone, kMRWEventEnterPuzzleBoard,
                                        kMRWEventPuzzleResearchCompleted, kMRWEventCollectionCompleted,
                                        kMRWEventWorkerBoughtGold, kMRWEventWorkerBoughtResources,
                                        kMRWEventBuildingBoughtResources182, kMRWEventResourceCountChanged,
                                        kMRWEventBuildingBoughtResources183, kMRWEventGainedExperience,
                                        kMRWEventSeaMovesSet, kMRWEventUsedAllTypesOfFoodWhenEnteringMine,
                                        kMRWEventMineMovesSet, kMRWEventReachedMineTier, kMRWEventPuzzleChained,
                                        kMRWEventRunesCollectedFromTaxesOnKingdom, kMRWEventBonusExperienceValueChanged,
                                        kMRWEventBadgerRewardCollected, kMRWEventAchievementRewardTaken,
                                        kMRWEventInfluenceGained, kMRWEventRoyalQuestFinished,
                                        kMRWEventAchievementOrBadgeValueChanged, kMRWEventMRWAchievementSurferActivated,
                                        kMRWEventDefeatedPirate, kMRWEventBuyTradeOffer, kMRWEventUniqueToolGathered,
                                        kMRWEventPuzzleSelected151, kMRWEventBuildModeEnded};

} // namespace

// Expects no live instance: a second Create without Destroy would trip the assertion, or leak the
// first manager where assertions are compiled out.
void AchievementManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr && "mpInstance == nullptr");
    spInstance = new AchievementManager();
    LifecycleLog::Record("AchievementManager::Create");
}

// The pointer is cleared after the delete, so GetInstance-style checks see null again and Create
// may follow. Calling it without an instance is harmless, since deleting null does nothing.
void AchievementManager::Destroy()
{
    LifecycleLog::Record("AchievementManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

void AchievementManager::SetServices(AchievementServices value)
{
    services() = std::move(value);
}

const AchievementServices& AchievementManager::GetServices()
{
    return services();
}

// Registers right away if the event manager already exists. If it doesn't, no event arrives until
// RegisterEvents is called separately.
AchievementManager::AchievementManager()
{
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
}

// The event manager was given this object's address, so it must be withdrawn before the memory
// goes.
AchievementManager::~AchievementManager()
{
    unregisterFromAllEvents(this);
}

void AchievementManager::RegisterEvents()
{
    for (std::int32_t type : kEventTypes)
        registerForEvent(this, type);
}

// Definitions must already be registered, as Load fills existing ones and creates none. A missing
// entry is answered by writing a fresh one from the current state; an unreadable entry is reported
// to the player and left as it is, not overwritten here.
void AchievementManager::LoadAchievements()
{
    LifecycleLog::Record("AchievementManager::LoadAchievements");
    switch (Load())
    {
    case SaveLoadOperationStatus::Success:
        break;
    case SaveLoadOperationStatus::FileNotFound:
        Save();
        break;
    case SaveLoadOperationStatus::Failure:
        engine::showMessageBox("Failure in loading achievements!", "Oops!");
        break;
    default:
        engine::showMessageBox("Unknown error in loading achievements", "Oops!");
        break;
    }
}

// Reads the save entry into the registered definitions. Members that are missing or of the wrong
// type leave the current value alone, so a partly filled entry still loads; only text that isn't a
// JSON object counts as a failure.
SaveLoadOperationStatus AchievementManager::Load()
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    std::string text = saves != nullptr ? saves->readSave(kEntryName) : std::string();
    // The entry is written with its terminating NUL.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    // Reached with no save manager, no entry, or an entry made up of NULs alone; all three are
    // treated as a first start.
    if (text.empty())
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    ParseJsonText(document, text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return SaveLoadOperationStatus::Failure;

    const auto flag = [&document](const char* key, bool& out) {
        const auto found = document.FindMember(key);
        if (found != document.MemberEnd() && found->value.IsBool())
            out = found->value.GetBool();
    };
    flag("FirstAchievementCompleted", mbFirstAchievementCompleted);
    flag("FirstBadgeCompleted", mbFirstBadgeCompleted);

    const auto progress = document.FindMember("AchievementsProgress");
    // The two first-completion flags have been taken over by now, so an entry without a progress
    // list is still a success and the definitions keep their values.
    if (progress == document.MemberEnd() || !progress->value.IsArray())
        return SaveLoadOperationStatus::Success;
    for (const auto& element : progress->value.GetArray())
    {
        if (!element.IsObject())
            continue;
        const auto id = element.FindMember("ID");
        // Only whole ids in range name a definition; anything else is skipped, never trusted.
        if (id == element.MemberEnd() || !id->value.IsInt())
            continue;
        // Progress for an id without a definition is dropped, and since Save writes registered
        // definitions only, it is gone from the entry after the next save.
        AchievementDefinition* definition = FindAchievement(id->value.GetInt());
        if (definition == nullptr)
            continue;
        const auto readInt = [&element](const char* key, std::int32_t& out) {
            const auto found = element.FindMember(key);
            if (found != element.MemberEnd() && found->value.IsInt())
                out = found->value.GetInt();
        };
        // Returns true only if the member is present, is a bool and is true. The result therefore
        // tells the value, not whether the member was found.
        const auto readBool = [&element](const char* key, bool& out) {
            const auto found = element.FindMember(key);
            if (found != element.MemberEnd() && found->value.IsBool())
                out = found->value.GetBool();
            return found != element.MemberEnd() && found->value.IsBool() && found->value.GetBool();
        };
        readInt("Highscore", definition->miValue);
        readInt("CurrentScore", definition->miRunningTotal);
        bool done = false;
        const bool doneRead = readBool("IsDone", done);
        const bool rewardTaken = readBool("RewardTaken", definition->mbRewardTaken);
        const bool popupShown = readBool("PopupShown", definition->mbPopupShown);
        const bool keepCounting = readBool("IncreaseProgressAfterFinished", definition->mbIncreaseProgressAfterFinished);
        // Any of the four flags proves completion: an element with RewardTaken true and no IsDone
        // still loads as done, so its reward can't be earned again. The result is assigned, not
        // merged, so an element with none of them true makes the definition unfinished.
        definition->mbDone = doneRead || rewardTaken || popupShown || keepCounting;
    }
    return SaveLoadOperationStatus::Success;
}

// Writes one element per registered definition plus the two first-completion flags. The member
// names must match those in Load, which ignores names it doesn't know.
void AchievementManager::Save()
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value progress(rapidjson::kArrayType);
    for (const auto& entry : mmAchievements)
    {
        const AchievementDefinition& definition = *entry.second;
        rapidjson::Value element(rapidjson::kObjectType);
        // The names are string literals, which rapidjson references without copying; a name built
        // at run time would need a copy made with the allocator.
        element.AddMember("ID", definition.miId, allocator);
        element.AddMember("Highscore", definition.miValue, allocator);
        element.AddMember("IsDone", definition.mbDone, allocator);
        element.AddMember("CurrentScore", definition.miRunningTotal, allocator);
        element.AddMember("RewardTaken", definition.mbRewardTaken, allocator);
        element.AddMember("PopupShown", definition.mbPopupShown, allocator);
        element.AddMember("IncreaseProgressAfterFinished", definition.mbIncreaseProgressAfterFinished, allocator);
        // rapidjson moves the element into the array and leaves `element` null, so it can't be
        // used after this line.
        progress.PushBack(element, allocator);
    }
    document.AddMember("AchievementsProgress", progress, allocator);
    document.AddMember("FirstAchievementCompleted", mbFirstAchievementCompleted, allocator);
    document.AddMember("FirstBadgeCompleted", mbFirstBadgeCompleted, allocator);
    const std::string text = JsonToString(document, nullptr, true);
    // The extra byte is the terminating NUL that c_str() guarantees; Load strips it again. Without
    // a save manager nothing is written.
    if (CloudSaveManager* saves = CloudSaveManager::GetInstance())
        saves->writeSave(kEntryName, text.c_str(), static_cast<std::int64_t>(text.size()) + 1);
}

// Sends the current state of each achievement, for instance to bring the social service up to date
// in one go. Badges are left out, as they are in the event path that reports single changes.
void AchievementManager::ReportAllProgress()
{
    LifecycleLog::Record("AchievementManager::ReportAllProgress");
    for (const auto& entry : mmAchievements)
        if (!entry.second->mbBadge)
            AchievementProgressChanged(entry.second.get());
}

// Logs the progress as a ratio, then passes it to the social service if the definition has a
// service id and the hooks report the service as available.
void AchievementManager::AchievementProgressChanged(const AchievementDefinition* definition)
{
    if (definition == nullptr)
        return;
    // The ratio is capped at 1: 30 of 40 gives 0.75, and 50 of 40 gives 1. A target of 0 would
    // mean a division by zero, so there any value above 0 counts as complete and anything else as
    // 0.
    float ratio = 1.0f;
    if (definition->miTargetValue != 0)
        ratio = std::min(1.0f, static_cast<float>(definition->miValue) / static_cast<float>(definition->miTargetValue));
    else
        ratio = definition->miValue > 0 ? 1.0f : 0.0f;
    engine::log("AchievementManager::AchievementProgressChanged name:%s GAMECENTERID:%s id:%d progress:%f",
                definition->msNameKey.c_str(), definition->msServiceId.c_str(), static_cast<int>(definition->miId),
                static_cast<double>(ratio));
    const AchievementServices& hooks = services();
    // The hooks are optional functions and calling an empty one would throw, so each is tested
    // before use. An unset availability hook counts as unavailable.
    if (definition->msServiceId.empty() || !hooks.isSocialServiceAvailable || !hooks.isSocialServiceAvailable())
        return;
    if (hooks.reportProgress)
        hooks.reportProgress(definition->msServiceId, ratio);
}

// Takes ownership at once, whatever the outcome. If the id is already registered, the first
// definition stays, the new one is deleted and false is returned, so the caller's pointer is then
// dangling.
bool AchievementManager::AddAchievement(AchievementDefinition* definition)
{
    if (definition == nullptr)
        return false;
    std::unique_ptr<AchievementDefinition> owned(definition);
    return mmAchievements.emplace(definition->miId, std::move(owned)).second;
}

// Rebuilds the three indexes from the id map. Clearing them first lets it run again without
// listing a definition twice. Definitions added later stay out of Update and the category and
// group queries until it runs once more.
void AchievementManager::BuildIndexes()
{
    mmByKey.clear();
    mmCategories.clear();
    mmBadgeGroups.clear();
    for (const auto& entry : mmAchievements)
    {
        AchievementDefinition* definition = entry.second.get();
        mmByKey[definition->miCounterKey].push_back(definition);
        if (definition->IsBadge())
            mmBadgeGroups[definition->miGroup].push_back(definition);
        else
            mmCategories[definition->miTrophyTier].push_back(definition);
    }
    // Achievements are grouped by trophy tier and sorted by miGroup, while badges are grouped by
    // miGroup and sorted by trophy tier. The two fields swap roles, so a badge group reads from
    // its lowest tier to its highest, which RecheckAll and CompleteBadge depend on.
    const auto byPlace = [](const AchievementDefinition* a, const AchievementDefinition* b) { return a->miGroup < b->miGroup; };
    const auto byTier = [](const AchievementDefinition* a, const AchievementDefinition* b) {
        return a->miTrophyTier < b->miTrophyTier;
    };
    for (auto& category : mmCategories)
        std::stable_sort(category.second.begin(), category.second.end(), byPlace);
    for (auto& group : mmBadgeGroups)
        std::stable_sort(group.second.begin(), group.second.end(), byTier);
}

// Null for an unknown id. The manager keeps ownership of what it returns.
AchievementDefinition* AchievementManager::FindAchievement(std::int32_t id) const
{
    const auto found = mmAchievements.find(id);
    return found == mmAchievements.end() ? nullptr : found->second.get();
}

// The category is matched against the trophy tier, the key BuildIndexes used. The result points
// into the index, is null when nothing is filed there, and goes stale when the indexes are
// rebuilt.
const std::vector<AchievementDefinition*>* AchievementManager::GetAchievementsOfCategory(std::int32_t category) const
{
    const auto found = mmCategories.find(category);
    return found == mmCategories.end() ? nullptr : &found->second;
}

// Finds badges only, lowest tier first. Returns a copy of the list, empty for an unknown group,
// though the definitions in it still belong to the manager.
std::vector<AchievementDefinition*> AchievementManager::GetAchievementsOfGroup(std::int32_t group) const
{
    const auto found = mmBadgeGroups.find(group);
    return found == mmBadgeGroups.end() ? std::vector<AchievementDefinition*>{} : found->second;
}

int AchievementManager::GetBadgeCountOfGroup(std::int32_t group) const
{
    const auto found = mmBadgeGroups.find(group);
    return found == mmBadgeGroups.end() ? 0 : static_cast<int>(found->second.size());
}

// Joins the badge groups one after another, each in tier order. Achievements that aren't badges do
// not appear in the result.
std::vector<AchievementDefinition*> AchievementManager::GetAllAchievements() const
{
    std::vector<AchievementDefinition*> badges;
    for (const auto& group : mmBadgeGroups)
        badges.insert(badges.end(), group.second.begin(), group.second.end());
    return badges;
}

// HandleEvent asks this after a reward was taken, to see whether the almanac mark can go. It scans
// the definitions each time, so there is no cached count to keep in step.
bool AchievementManager::HasUncollectedAchievementReward() const
{
    for (const auto& entry : mmAchievements)
        if (!entry.second->mbBadge && entry.second->mbDone && !entry.second->mbRewardTaken)
            return true;
    return false;
}

bool AchievementManager::HasUncollectedBadgeReward() const
{
    for (const auto& entry : mmAchievements)
        if (entry.second->mbBadge && entry.second->mbDone && !entry.second->mbRewardTaken)
            return true;
    return false;
}

// Adds to the counters, for events that say how much was gained. The sibling below is for events
// that give a total.
void AchievementManager::NormalProgressAchievement(AchievementType key, int subType, int amount)
{
    Update(key, subType, true, amount);
}

// Raises the counters to a total instead of adding to them, so repeating the same total doesn't
// count twice. For example, 3,000,000,000 is stored as 2,147,483,647.
void AchievementManager::SetAchievementsToGivenScore(AchievementType key, long long value, int subType)
{
    // Counters are 32-bit: a larger total is held at the limit rather than wrapped.
    const long long clamped = std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, value));
    Update(key, subType, false, static_cast<std::int32_t>(clamped));
}

// The single path by which events change progress. A definition is touched if it is still open and
// the sub type is kAny or equals its own; a key without definitions is simply ignored.
void AchievementManager::Update(AchievementType key, int subType, bool add, std::int32_t value)
{
    const auto found = mmByKey.find(key);
    if (found == mmByKey.end())
        return;
    // A copy: completions re-enter the manager, which never changes the lists, but stay safe.
    const std::vector<AchievementDefinition*> definitions = found->second;
    for (AchievementDefinition* definition : definitions)
    {
        if (isOpen(definition) && (subType == kAny || subType == definition->miSubType))
        {
            // The calls below return the completed flag, which is also true for a finished badge
            // that keeps counting. Comparing with the state before the change makes Complete run
            // once, at the moment the target is reached.
            const bool wasDone = definition->mbDone;
            const bool done = add ? definition->AddValue(value) : definition->SetValueAtLeast(value);
            if (!wasDone && done)
            {
                Complete(definition);
                engine::log("Tutaj informuję o zakonczeniu achievementu");
            }
        }
        else if (!definition->mbBadge && definition->mbDone && !definition->mbPopupShown)
        {
            // The achievement was finished earlier but its popup hasn't been shown, so its notice
            // is queued again. This happens whatever sub type the event carried.
            msPendingDoneNotices.insert(definition->miId);
        }
    }
}

// Sets the running total back to 0 and, with `alsoBest`, the stored value too. Definitions that
// are no longer open are skipped, so a finished achievement keeps the value it was finished with.
void AchievementManager::ResetCounters(AchievementType key, int subType, bool alsoBest)
{
    const auto found = mmByKey.find(key);
    if (found == mmByKey.end())
        return;
    for (AchievementDefinition* definition : found->second)
    {
        if (!isOpen(definition) || (subType != kAny && subType != definition->miSubType))
            continue;
        definition->miRunningTotal = 0;
        if (alsoBest)
            definition->miValue = 0;
    }
}

// Brings the completion state in line with the current values without any event. It walks the
// category and group indexes, so BuildIndexes must have run before.
void AchievementManager::RecheckAll()
{
    for (const auto& category : mmCategories)
        for (AchievementDefinition* definition : category.second)
        {
            if (definition->mbDone)
            {
                if (!definition->mbPopupShown)
                    msPendingDoneNotices.insert(definition->miId);
            }
            else if (definition->AddValue(0))
            {
                // Adding 0 changes no amount but returns the completed flag, so an achievement
                // whose value already meets its target is completed here.
                Complete(definition);
            }
        }
    // Progress climbs through the tiers of a group: each open tier is raised to at least the value
    // of the tier below. With values 12 and 0, the second tier goes to 12 and is completed at once
    // if its target is 10.
    for (const auto& group : mmBadgeGroups)
    {
        std::int32_t carried = 0;
        AchievementDefinition* previous = nullptr;
        for (AchievementDefinition* tier : group.second)
        {
            if (!tier->mbDone)
            {
                if (tier->SetValueAtLeast(carried))
                {
                    Complete(tier);
                    // Completing the last tier has just set its keep-counting flag. If the tier
                    // below still has that flag, for example from loaded progress, it is cleared
                    // so that just one of the two goes on counting.
                    if (previous != nullptr && tier->mbIncreaseProgressAfterFinished &&
                        previous->mbIncreaseProgressAfterFinished)
                        previous->mbIncreaseProgressAfterFinished = false;
                }
            }
            else if (tier->mbIncreaseProgressAfterFinished)
            {
                // A finished tier that still counts follows the value from below, but isn't
                // completed a second time.
                tier->SetValueAtLeast(carried);
            }
            // Taken after the update, so the next tier receives the raised value and not the one
            // this tier started with.
            carried = tier->miValue;
            previous = tier;
        }
    }
}

// Must be called once per definition, on the change from open to done; Update and RecheckAll both
// check that first.
void AchievementManager::Complete(AchievementDefinition* definition)
{
    if (definition->mbBadge)
        CompleteBadge(definition);
    else
        CompleteAchievement(definition);
    // HandleEvent receives this too and counts finished achievements by trophy tier, which may
    // complete a further one. The chain ends because a definition that is done isn't completed
    // again.
    post("Puzzle Selected", kMRWEventPuzzleSelected151, new MRWEventData<AchievementDefinition*>(definition));
}

// Queues the notice and asks the views to refresh. The almanac tab is changed for the very first
// achievement only.
void AchievementManager::CompleteAchievement(AchievementDefinition* definition)
{
    msPendingDoneNotices.insert(definition->miId);
    if (!mbFirstAchievementCompleted)
    {
        if (Profile* profile = Profile::GetInstance())
            profile->SetAlmanacTabStates(3, true, true);
        // This stores the profile alone. The flag set next goes into the achievement entry, so it
        // lasts beyond this session once Save has run.
        saveProfile();
        mbFirstAchievementCompleted = true;
    }
    post("RefreshAchievements", kMRWEventRefreshAchievements);
}

void AchievementManager::CompleteBadge(AchievementDefinition* definition)
{
    // The group exists already, because the badge was indexed under this same key. The subscript
    // therefore inserts nothing, which matters while RecheckAll is iterating over this map.
    const std::vector<AchievementDefinition*>& tiers = mmBadgeGroups[definition->miGroup];
    // The list is sorted by tier, so the last element is the highest one. It has no successor to
    // carry the count on, so it stays open after completion.
    if (!tiers.empty() && tiers.back() == definition)
        definition->mbIncreaseProgressAfterFinished = true;
    if (Profile* profile = Profile::GetInstance())
        profile->SetAlmanacTabState(1, 2, true, true);
    saveProfile();
    // Sent after the profile was changed and saved, so listeners that read the tab state find the
    // new one.
    post("kMRWEventAlmanacTabStateChanged", kMRWEventAlmanacTabStateChanged, new ActionIntIntData(1, 2));
    if (!mbFirstBadgeCompleted)
    {
        if (Profile* profile = Profile::GetInstance())
            profile->SetAlmanacTabStates(1, true, true);
        saveProfile();
        mbFirstBadgeCompleted = true;
    }
    post("RefreshBadges", kMRWEventRefreshBadges);
}

// Undoes the mark for one tab, in the same slot 2 that CompleteBadge sets, and then tells the
// almanac and the bottom menu bar. With `save` false the change stays in memory until the profile
// is next saved.
void AchievementManager::ClearAlmanacMark(int tab, bool save)
{
    if (Profile* profile = Profile::GetInstance())
        profile->SetAlmanacTabState(tab, 2, false, true);
    if (save)
        saveProfile();
    post("kMRWEventAlmanacTabStateChanged", kMRWEventAlmanacTabStateChanged, new ActionIntIntData(tab, 2));
    post("RefreshBottomMenuBar", kMRWEventRefreshBottomMenuBar);
}

// Counts the collected pieces per definition first and then reports each kind once with its
// number, so five pieces of one kind make one update of 5 instead of five of 1.
void AchievementManager::HandleCollected(const MRWEvent& event)
{
    const auto* data = payload<PuzzlesCollectedData>(event);
    if (data == nullptr)
        return;
    // Ordered by definition so the updates come in a stable order.
    std::map<const PuzzleDefinition*, int, bool (*)(const PuzzleDefinition*, const PuzzleDefinition*)> counts(
        [](const PuzzleDefinition* a, const PuzzleDefinition* b) { return a->miID < b->miID; });
    int attached = 0;
    for (const BoardPiece* piece : data->mvPuzzles)
    {
        // Needed for more than the count: the map's comparison reads miID from both keys, so a
        // null definition must not get in.
        if (piece == nullptr || piece->GetDefinition() == nullptr)
            continue;
        ++counts[piece->GetDefinition()];
        const BoardPiece* linked = piece->GetLinkedPiece();
        // A piece counts if it has a linked piece and either of the two passes the IsPuzzleId263B
        // test. The linked piece's definition may be null, so it is checked before use.
        if (linked != nullptr &&
            (piece->GetDefinition()->IsPuzzleId263B() ||
             (linked->GetDefinition() != nullptr && linked->GetDefinition()->IsPuzzleId263B())))
            ++attached;
    }
    // Collections with this flag raise the WithIslands counter and nothing else. Unflagged ones
    // raise that counter as well, further down, so it covers both while the others cover unflagged
    // collections only.
    if (data->mbSecondFlag)
    {
        for (const auto& kind : counts)
            if (kind.first->miID != 38)
                NormalProgressAchievement(kAchievementPiecesOfKindCollectedWithIslands, kind.first->miID, kind.second);
        return;
    }
    NormalProgressAchievement(kAchievementCarryingPiecesCollected, kAny, attached);
    for (const auto& kind : counts)
    {
        const PuzzleDefinition* puzzle = kind.first;
        const int id = puzzle->miID;
        const int n = kind.second;
        // Kind 38 is left out of the per-kind counters, here and in the flagged branch, but is
        // still part of the totals at the end.
        if (id == 38)
            continue;
        NormalProgressAchievement(kAchievementPiecesOfKindCollected, id, n);
        NormalProgressAchievement(kAchievementPiecesOfGroupCollected, puzzle->miGroupId, n);
        NormalProgressAchievement(kAchievementPiecesOfKindCollectedOnBoard, id, n);
        NormalProgressAchievement(kAchievementPiecesOfClassCollectedOnBoard, puzzle->miClass, n);
        NormalProgressAchievement(kAchievementPiecesOfFamilyCollected, puzzle->miDisplayKind, n);
        NormalProgressAchievement(kAchievementPiecesOfKindCollectedWithIslands, id, n);
        if (data->mbByChain)
            NormalProgressAchievement(kAchievementPiecesOfKindInChain, id, n);
        // Pieces 251 to 253 also count as defeated pirates. The pirate event in HandleEvent feeds
        // the same two counters.
        if (id >= 251 && id <= 253)
        {
            NormalProgressAchievement(kAchievementPiratesOfKindDefeated, id, n);
            NormalProgressAchievement(kAchievementPiratesDefeated, kAny, n);
        }
    }
    // Taken from the whole list, so it includes what the loops above skipped: with four pieces of
    // which one is kind 38, the totals grow by 4.
    const int pieces = static_cast<int>(data->mvPuzzles.size());
    NormalProgressAchievement(kAchievementPiecesCollectedOnBoard, kAny, pieces);
    NormalProgressAchievement(kAchievementPiecesCollected, kAny, pieces);
}

// Translates each event into counter updates. A payload that is missing or of another class skips
// the updates that need it, but some cases also count without one. The result is true for the
// finished village, the return to the game and the unlocked tool, whatever the payload held, and
// false for everything else.
bool AchievementManager::HandleEvent(const MRWEvent& event)
{
    const Config* config = Config::GetInstance();
    int number = 0;
    // Read up front because many cases share this payload class; it is null for events that carry
    // something else. What the two numbers mean differs from case to case.
    const auto* pair = payload<ActionIntIntData>(event);
    switch (event.GetType())
    {
    case kMRWEventPuzzlesCollected:
        HandleCollected(event);
        break;
    case kMRWEventPuzzlesMoveDone:
        if (const auto* move = payload<PuzzlesMoveDoneData>(event))
            if (!move->mbFirstFlag)
                NormalProgressAchievement(kAchievementMoves, move->miBoardMode, 1);
        break;
    case kMRWEventPuzzlesFreeMoveDone:
        if (const auto* move = payload<PuzzleFreeMoveDoneData>(event))
            NormalProgressAchievement(kAchievementMoves, move->miBoardMode, 1);
        break;
    case kMRWEventPuzzleChained:
    {
        std::tuple<Puzzle*, bool, bool> chained;
        Profile* profile = Profile::GetInstance();
        if (value(event, chained) && std::get<2>(chained) && profile != nullptr)
        {
            // Each such event adds 2 and the score is the total divided by 100, so starting from
            // zero it takes 50 events to reach a score of 1. The running total lives in the
            // profile, so without one nothing is counted.
            profile->TotalDistanceTraced += 2;
            SetAchievementsToGivenScore(kAchievementChainDistance, profile->TotalDistanceTraced / 100, kAny);
        }
        break;
    }
    case kMRWEventWorkerBoughtResources:
    case kMRWEventWorkerBoughtGold:
    {
        EntityDefinition* worker = nullptr;
        // The definition with id 2012 arrives through the same events but isn't counted as a
        // worker.
        if (value(event, worker) && worker != nullptr && worker->GetId() != 2012)
            NormalProgressAchievement(kAchievementWorkersBought, kAny, 1);
        break;
    }
    case kMRWEventRunesCollectedFromTaxesOnKingdom:
        if (value(event, number))
            NormalProgressAchievement(kAchievementRunesFromTaxes, kAny, number);
        break;
    case kMRWEventPlayerLeveledUp:
        if (value(event, number))
            SetAchievementsToGivenScore(kAchievementLevel, number, kAny);
        break;
    case kMRWEventBuildModeEnded:
    {
        BaseEntity* built = nullptr;
        // The event carries a general entity, and the cast picks out castle definitions. It gives
        // null for any other entity and for a null pointer, so both end at the check below.
        const auto* castle = value(event, built) ? dynamic_cast<const CastleEntityDefinition*>(built) : nullptr;
        if (castle != nullptr && castle->IsCastlePart())
            NormalProgressAchievement(kAchievementCastlePartsBuilt, -1, 1);
        break;
    }
    case kMRWEventToolUsed:
        if (pair != nullptr)
        {
            NormalProgressAchievement(kAchievementToolsUsed, kAny, 1);
            NormalProgressAchievement(kAchievementToolsUsedInVillage, kAny, 1);
            // The general counters above grow for every tool event with a number pair; the two
            // specific ones need an id the configuration knows.
            if (config != nullptr && config->GetEntityDefinition(pair->miFirst) != nullptr)
            {
                NormalProgressAchievement(kAchievementSameToolUsed, pair->miFirst, 1);
                NormalProgressAchievement(kAchievementToolsUsedOnBoardKind, pair->miSecond, 1);
            }
        }
        break;
    case kMRWEventPuzzleSelected146:
        // Of the pieces reported, only those the configuration hides until they are unlocked count
        // as discoveries.
        if (value(event, number) && config != nullptr)
            if (const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(number))
                if (puzzle->mbHiddenUntilUnlocked)
                {
                    NormalProgressAchievement(kAchievementPieceOfKindDiscovered, number, 1);
                    NormalProgressAchievement(kAchievementPiecesOfGroupDiscovered, puzzle->miGroupId, 1);
                    NormalProgressAchievement(kAchievementPiecesDiscovered, kAny, 1);
                }
        break;
    case kMRWEventResourceGathered:
        if (pair != nullptr)
            NormalProgressAchievement(kAchievementResourcesGathered, kAny, pair->miSecond);
        break;
    case kMRWEventResourceCountChanged:
        if (const auto* count = payload<ResourceCountChangedData>(event))
        {
            // The amount held can fall, but setting a score only raises it. Clearing first lets it
            // follow: when 500 drops to 200, the value goes to 0 and then to 200, where it would
            // otherwise stay at 500. Achievements already done aren't reopened.
            ResetCounters(kAchievementResourceStored, count->miResourceId, true);
            SetAchievementsToGivenScore(kAchievementResourceStored, count->miNewCount, count->miResourceId);
        }
        break;
    case kMRWEventPuzzleSelected151:
    {
        AchievementDefinition* completed = nullptr;
        // Posted by Complete for badges as well; those are filtered out, so the counter is about
        // achievements alone.
        if (value(event, completed) && completed != nullptr && !completed->mbBadge)
            NormalProgressAchievement(kAchievementAchievementsCompleted, completed->miTrophyTier, 1);
        break;
    }
    case kMRWEventPuzzleSelected152:
        if (value(event, number))
            NormalProgressAchievement(kAchievementVillageFinished, number, 1);
        NormalProgressAchievement(kAchievementVillagesFinished, kAny, 1);
        return true;
    case kMRWUnsentEventReturnedToGame:
        NormalProgressAchievement(kAchievementReturnsToGame, kAny, 1);
        return true;
    case kMRWEventAchievementEventNewToolUnlocked:
    {
        EntityDefinition* tool = nullptr;
        if (value(event, tool) && tool != nullptr)
        {
            NormalProgressAchievement(kAchievementToolsUnlocked, tool->miToolBoardMode, 1);
            if (tool->IsFreeTool())
                NormalProgressAchievement(kAchievementFreeToolsUnlocked, kAny, 1);
        }
        return true;
    }
    case kMRWEventAchievementEventNewMoneyValueIncreased:
        if (value(event, number))
            NormalProgressAchievement(kAchievementGoldEarned, kAny, number);
        break;
    case kMRWEventAchievementEventRunesValueIncreased:
        if (value(event, number))
            NormalProgressAchievement(kAchievementRunesEarned, kAny, number);
        break;
    case kMRWEventAchievementEventObstacleActivated:
        if (value(event, number))
            NormalProgressAchievement(kAchievementObstaclesCleared, number, 1);
        break;
    case kMRWEventMRWAchievementSurferActivated:
        NormalProgressAchievement(kAchievementWavesRidden, kAny, 1);
        break;
    case kMRWEventAchievementEventObstacleActivated159:
    {
        const ChallengeManager* challenges = ChallengeManager::GetInstance();
        // An unknown id or a missing challenge manager gives null, which matches neither branch
        // below. Manager types other than 0 and 1 aren't counted either.
        const ChallengeDefinition* challenge =
            value(event, number) && challenges != nullptr ? challenges->FindChallengeById(number) : nullptr;
        if (challenge != nullptr && challenge->miManagerType == 0)
            NormalProgressAchievement(kAchievementGenericChallengesCompleted, kAny, 1);
        else if (challenge != nullptr && challenge->miManagerType == 1)
            NormalProgressAchievement(kAchievementStoryChallengesCompleted, kAny, 1);
        break;
    }
    case kMRWEventPuzzleResearchCompleted:
        NormalProgressAchievement(kAchievementResearchFinished, kAny, 1);
        break;
    case kMRWEventAchievementRewardTaken:
        // The mark stays until the last finished achievement has its reward taken. The definition
        // must therefore be flagged as taken before this event is sent.
        if (!HasUncollectedAchievementReward())
            ClearAlmanacMark(3, false);
        break;
    case kMRWEventBadgerRewardCollected:
        if (!HasUncollectedBadgeReward())
            ClearAlmanacMark(1, true);
        break;
    case kMRWEventEnterPuzzleBoard:
        if (value(event, number))
        {
            NormalProgressAchievement(kAchievementBoardsPlayed, number, 1);
            NormalProgressAchievement(kAchievementBoardsPlayedInVillage, number, 1);
        }
        break;
    case kMRWEventGainedExperienceOnBoard:
        if (pair != nullptr)
        {
            // Here the first number is the amount and the second the board kind: a pair of 30 and
            // 2 adds 30 to the counter for kind 2 and 30 to the general one.
            NormalProgressAchievement(kAchievementExperienceOnBoardOfKind, pair->miSecond, pair->miFirst);
            NormalProgressAchievement(kAchievementExperienceOnBoard, kAny, pair->miFirst);
        }
        break;
    case kMRWEventGainedExperience:
    {
        std::uint64_t total = 0;
        // The total is unsigned, and a value above INT64_MAX would turn negative in the cast, so
        // it is capped first. The setter then narrows it to 32 bits.
        if (value(event, total))
            SetAchievementsToGivenScore(kAchievementExperience,
                                        static_cast<long long>(std::min<std::uint64_t>(total, INT64_MAX)), kAny);
        break;
    }
    case kMRWEventCollectionCompleted:
        if (pair != nullptr)
        {
            NormalProgressAchievement(kAchievementCollectionsCompleted, kAny, 1);
            NormalProgressAchievement(kAchievementSameCollectionCompleted, pair->miFirst, 1);
            NormalProgressAchievement(kAchievementCollectionsOfGroupCompleted, pair->miSecond, 1);
        }
        break;
    case kMRWEventBuildingBoughtResources182:
    {
        EntityDefinition* building = nullptr;
        if (value(event, building) && building != nullptr)
        {
            NormalProgressAchievement(kAchievementBuildingsBuilt, kAny, 1);
            NormalProgressAchievement(kAchievementBuildingsOfKindBuilt, building->GetId(), 1);
            NormalProgressAchievement(kAchievementBuildingsBuiltInVillage, kAny, 1);
        }
        break;
    }
    case kMRWEventBuildingBoughtResources183:
        if (value(event, number))
            SetAchievementsToGivenScore(kAchievementFarmYearLength, number, kAny);
        break;
    case kMRWEventSeaMovesSet:
        if (pair != nullptr)
        {
            SetAchievementsToGivenScore(kAchievementSeaShipMoves, pair->miFirst, kAny);
            SetAchievementsToGivenScore(kAchievementSeaIslandMoves, pair->miSecond, kAny);
        }
        break;
    case kMRWEventUsedAllTypesOfFoodWhenEnteringMine:
        NormalProgressAchievement(kAchievementMineEnteredWithAllFood, kAny, 1);
        break;
    case kMRWEventMineMovesSet:
        if (value(event, number))
            SetAchievementsToGivenScore(kAchievementMineStartMoves, number, kAny);
        break;
    case kMRWEventReachedMineTier:
        // Reaching a tier counts for the ones before it too: with 3, the sub types 1, 2 and 3 are
        // each set to a score of 1. Zero or less sets nothing.
        if (value(event, number))
            for (int tier = 1; tier <= number; ++tier)
                SetAchievementsToGivenScore(kAchievementMineTierReached, 1, tier);
        break;
    case kMRWEventBonusExperienceValueChanged:
        if (value(event, number))
            SetAchievementsToGivenScore(kAchievementExperienceBonus, number, kAny);
        break;
    case kMRWEventAchievementOrBadgeValueChanged:
    {
        AchievementDefinition* changed = nullptr;
        // This is how a change in a definition's value gets to the social service; it doesn't
        // touch any counter.
        if (value(event, changed) && changed != nullptr && !changed->mbBadge)
            AchievementProgressChanged(changed);
        break;
    }
    case kMRWEventRoyalQuestFinished:
        if (pair != nullptr && pair->miSecond >= 1)
            NormalProgressAchievement(kAchievementRoyalQuestsFinished, kAny, 1);
        break;
    case kMRWEventInfluenceGained:
        // The event serves as a signal only: the amount is read from the profile, which must
        // already hold the new value.
        if (const Profile* profile = Profile::GetInstance())
            SetAchievementsToGivenScore(kAchievementInfluence, profile->GetInfluence(), kAny);
        break;
    case kMRWEventBuyTradeOffer:
        NormalProgressAchievement(kAchievementTradeOffersAccepted, kAny, 1);
        // The general counter has grown by now even without a payload; the offer's kind is counted
        // only when the number pair is there.
        if (pair != nullptr)
            NormalProgressAchievement(kAchievementTradeOffersOfKindAccepted, pair->miFirst, 1);
        break;
    case kMRWEventDefeatedPirate:
        if (value(event, number))
        {
            NormalProgressAchievement(kAchievementPiratesOfKindDefeated, number, 1);
            NormalProgressAchievement(kAchievementPiratesDefeated, kAny, 1);
        }
        break;
    case kMRWEventUniqueToolGathered:
        if (pair != nullptr)
            NormalProgressAchievement(kAchievementUniqueToolsGathered, -1, pair->miSecond);
        break;
    default:
        break;
    }
    return false;
}
