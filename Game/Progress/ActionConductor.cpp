/*
 * Runs numbered script actions against the profile, the config and the event hub, and turns four
 * hub events into profile changes and scheduled reminders. RunAction tries RunOwnAction first and
 * passes to the village only what that answers false to. HandleEvent feeds the friends, research
 * and bonus handlers, which fetch the singletons anew on each call and test them for null. The
 * instance hears events only once it has registered with a hub present, from the constructor or
 * from Create. After Destroy, the next GetInstance builds a new instance.
 */
#include "Progress/ActionConductor.h"

#include "Config/Config.h"
#include "Config/ConfigTableReader.h"
#include "Config/CrestDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerKingdomData.h"
#include "Online/SystemNotificationsManager.h"
#include "Progress/GiftMessengerManager.h"
#include "Progress/Profile.h"
#include "Progress/PuzzleResearchedData.h"

#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The experience bonus's end in the time manager, and the two reminders of it.
constexpr std::uint64_t kXPBonusEndTag = 8;
// Each tag both cancels and schedules its reminder, so the two must differ. With one shared value,
// cancelling the second reminder would remove the first one just scheduled.
constexpr std::uint64_t kXPBonusLowTimeNotification = 13;
constexpr std::uint64_t kXPBonusFinishedNotification = 14;

constexpr int kCrestByResearch = 3;
// Both ends are included: research of puzzle 1 or 269 can unlock crests, while 0 and 270 change
// nothing.
constexpr int kFirstCrestPuzzle = 1;
constexpr int kLastCrestPuzzle = 269;

} // namespace

ActionConductor* ActionConductor::spInstance = nullptr;

ActionConductor* ActionConductor::GetInstance()
{
    if (spInstance == nullptr)
        spInstance = new ActionConductor();
    return spInstance;
}

void ActionConductor::Create()
{
    LifecycleLog::Record("ActionConductor::Create");
    // Registering twice changes nothing, so a hub made since the first call is joined too.
    ActionConductor* conductor = GetInstance();
    if (MRWEventManager::GetInstance() != nullptr)
        conductor->RegisterForEvents();
}

void ActionConductor::Destroy()
{
    LifecycleLog::Record("ActionConductor::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

ActionConductor::ActionConductor()
{
    // An instance made before the hub exists skips this and hears nothing until Create runs with a
    // hub in place.
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterForEvents();
}

ActionConductor::~ActionConductor()
{
    // The hub was given this object's address, so it has to be taken out before the memory goes.
    unregisterFromAllEvents(this);
}

void ActionConductor::RegisterEvents()
{
    registerForEvent(this, kMRWEventFriendsListRefreshed);
    registerForEvent(this, kMRWEventLeaderboardsRefreshed);
    registerForEvent(this, kMRWEventPuzzleResearchCompleted);
    registerForEvent(this, kMRWEventXPBonusAdded);
}

void ActionConductor::RunAction(int actionId, VillageDefinition* village, float parameter1, float parameter2)
{
    // True means the id was the conductor's, even if a missing profile or config left it without
    // effect. The village therefore never sees such an id as well.
    if (RunOwnAction(actionId, parameter1, parameter2))
        return;
    if (village != nullptr)
        village->RunActionByIDWithParameters(actionId, parameter1, parameter2);
}

bool ActionConductor::RunOwnAction(int actionId, float parameter1, float parameter2)
{
    Profile* profile = Profile::GetInstance();
    Config* config = Config::GetInstance();
    // Script parameters arrive as floats, so ids and counts are converted once here. The on/off
    // actions 34 and 69 test the raw float instead: -1 switches 34 on, whereas 70 and 84 need a
    // converted value above 0.
    const int first = CheckedInt(parameter1);
    const int second = CheckedInt(parameter2);
    switch (actionId)
    {
    case 34:
        postEvent("MRWEventActivateChallanges", kMRWEventActivateChallanges,
                  new MRWEventData<bool>(parameter1 != 0.0f));
        return true;
    case 39:
        if (profile != nullptr)
            profile->UnlockCollection(first);
        return true;
    case 46:
        if (config != nullptr)
            config->mfScriptCounter += static_cast<float>(first);
        return true;
    case 65:
        // A missing dialog is the dialog system's to handle.
        postEvent("MRWEventDisplayDialog", kMRWEventDisplayingDialogNotification,
                  new DisplayDialogData(config != nullptr ? config->GetDialogDefinition(first) : nullptr, -1, nullptr,
                                        nullptr));
        return true;
    case 69:
        postEvent("MRWEventEnableRoyalQuestsByLevel", kMRWEventEnableRoyalQuestsByLevel,
                  new ActionIntBoolData(first, parameter2 != 0.0f));
        return true;
    case 70:
        if (profile != nullptr)
            profile->ShowLeaderboardsIcon = first > 0;
        return true;
    case 82:
        if (profile != nullptr)
            profile->AddExtraAvailabilityToAll(first);
        return true;
    case 83:
        if (profile != nullptr)
            profile->AddEntityExtraAvailability(first, second);
        return true;
    case 84:
        if (profile != nullptr)
            profile->SetEndlessPresetEnabled(first, second > 0);
        return true;
    case 85:
        // No village handler knows 85: once the unlock is done, passing it on would only end
        // in the village's "unsupported" box.
        return UnlockEntity(first);
    default:
        return false;
    }
}

// False sends action 85 on to the village, which happens for an unknown id as well as for an
// entity of another type. A worker already owned, or a missing profile, still answers true because
// the id itself was understood.
bool ActionConductor::UnlockEntity(int entityId)
{
    const Config* config = Config::GetInstance();
    EntityDefinition* entity = config != nullptr ? config->GetEntityDefinition(entityId) : nullptr;
    if (entity == nullptr)
        return false;
    Profile* profile = Profile::GetInstance();
    switch (entity->GetEntityType())
    {
    case EntityType::ENTITY_WORKER:
        // A count of 0 applies none of the worker's effects.
        if (profile != nullptr && !profile->HasWorker(entityId))
        {
            profile->AddWorkers(entityId, 0);
            entity->mbUnlocked = true;
        }
        return true;
    case EntityType::ENTITY_TOOL:
        if (profile != nullptr)
            profile->UnlockTool(entityId);
        return true;
    default:
        engine::showMessageBox("You are trying to unlock non-tool, non-worker entity via action", "WARNING");
        return false;
    }
}

bool ActionConductor::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventFriendsListRefreshed:
    case kMRWEventLeaderboardsRefreshed: OnFriendsDataRefreshed(event); break;
    case kMRWEventPuzzleResearchCompleted: OnPuzzleResearched(event); break;
    case kMRWEventXPBonusAdded: OnXPBonusAdded(); break;
    default: break;
    }
    return false;
}

void ActionConductor::OnFriendsDataRefreshed(const MRWEvent& event)
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return;
    const auto* changed = dynamic_cast<const MRWEventData<bool>*>(event.GetData());
    if (changed != nullptr && changed->GetValue())
    {
        ServerDataManager* server = ServerDataManager::GetInstance();
        if (server == nullptr)
            return;
        const std::vector<ServerKingdomData>& records = server->getLeaderboards(true);
        // An empty answer leaves the stored friend list as it is and posts no refresh, so a list
        // fetched earlier is not wiped.
        if (records.empty())
            return;
        std::vector<std::string> ids;
        ids.reserve(records.size());
        for (const ServerKingdomData& record : records)
            ids.push_back(record.UserID);
        profile->FriendList = ids;
        profile->AddBonusExperience(0.0);
        // Gathers the ids that are not yet in SeenFriendsList, each of them once. With A seen and
        // records A, B, B, only one B is left, so the inner search of unseen is what keeps a
        // repeated record from counting as two new friends.
        std::vector<std::string> unseen;
        for (const std::string& id : ids)
            if (std::find(profile->SeenFriendsList.begin(), profile->SeenFriendsList.end(), id) ==
                    profile->SeenFriendsList.end() &&
                std::find(unseen.begin(), unseen.end(), id) == unseen.end())
                unseen.push_back(id);
        // The list is worked out before AddSeenFriends runs below; the other way round, the new
        // ids would already be found as seen and no one would count as new.
        if (GiftMessengerManager* presents = GiftMessengerManager::GetInstance())
            presents->AddNewFriends(unseen);
        profile->AddSeenFriends(unseen);
    }
    // Also reached when the payload says nothing changed or is not a bool, so listeners are still
    // told to refresh.
    postEvent("", kMRWEventFriendXPBonusRefreshed);
}

void ActionConductor::OnPuzzleResearched(const MRWEvent& event)
{
    // The event may carry either a PuzzleResearchedData or a plain int. Any other payload gives no
    // puzzle id and is dropped.
    int puzzleId = 0;
    if (const auto* research = dynamic_cast<const PuzzleResearchedData*>(event.GetData()))
        puzzleId = research->miPuzzleId;
    else if (const auto* id = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
        puzzleId = id->GetValue();
    else
        return;
    Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    if (profile == nullptr || config == nullptr || puzzleId < kFirstCrestPuzzle || puzzleId > kLastCrestPuzzle)
        return;
    // Goes through the whole table without stopping at a match, since several crests may name the
    // same puzzle.
    for (const auto& crest : config->GetCrestDefinitions())
        if (crest.second.miUnlockKind == kCrestByResearch && crest.second.miUnlockValue == puzzleId)
            profile->UnlockCrest(crest.first);
}

void ActionConductor::OnXPBonusAdded()
{
    const TimeManager* time = TimeManager::GetInstance();
    SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance();
    if (time == nullptr || notifications == nullptr)
        return;
    const float left = time->GetTimeLeft(kXPBonusEndTag);
    // Written as a negation so that NaN is turned away too; `left <= 0.0f` would let it through to
    // the integer casts below.
    if (!(left > 0.0f))
        return;
    // A reminder outside the bonus's time would come after its end or before now.
    const Config* config = Config::GetInstance();
    float fraction = config != nullptr ? config->mfNotificationTimeFactor : 0.0f;
    // clamp passes NaN through, so a factor that is not finite becomes 0 first. The result is a
    // share of the remaining time: with 3600 left and a factor of 0.75, the low-time reminder
    // falls at now + 2700 and the finished one at now + 3600. Without a config the share is 0 and
    // the first reminder is due at once.
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    const std::int64_t now = TimeManager::GetCurrentTime();
    // Cancelled before scheduling, so that a bonus added while another runs replaces the reminder
    // set for the old end.
    notifications->cancelNotificationWithTag(kXPBonusLowTimeNotification);
    notifications->tryToScheduleXPBonusLowTimeNotification(static_cast<long>(now + static_cast<std::int64_t>(left * fraction)),
                                                           kXPBonusLowTimeNotification, true);
    notifications->cancelNotificationWithTag(kXPBonusFinishedNotification);
    notifications->tryToScheduleXPBonusFinishedNotification(static_cast<long>(now + static_cast<std::int64_t>(left)),
                                                            kXPBonusFinishedNotification, false);
}
