/*
 * Tracks a fixed number of present slots and the presents exchanged with friends, asking the
 * server through hooks or ServerManager. A successful send runs the server call, a refresh of the
 * cached presents and then TakeSlot, which books a TimeManager event; when that event ends,
 * onTimeEvent frees the slot. A receive picks a cached present, has the server delete it,
 * refreshes and ends in FinishReceive. The slot counter and return times mirror the TimeManager
 * events tagged by SlotTag, so they have to change together with them.
 */
#include "Progress/GiftMessengerManager.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/ServerManager.h"
#include "Online/ServerResponseData.h"
#include "Progress/Profile.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

GiftMessengerManager* GiftMessengerManager::spInstance = nullptr;

namespace {

GiftMessengerServices& services()
{
    // Function-local static, so the hooks exist from their first use and can be set before Create
    // builds the manager.
    static GiftMessengerServices value;
    return value;
}

std::string userId()
{
    return services().userId ? services().userId() : std::string();
}

std::vector<ServerPresentData> cachedPresents()
{
    return services().cachedPresents ? services().cachedPresents() : std::vector<ServerPresentData>{};
}

void refreshPresents(std::function<void(bool)> done)
{
    // Without a hook, done runs before this returns; a hook may run it later. Callers therefore
    // capture what they need by value.
    if (services().refreshPresents)
        services().refreshPresents(std::move(done));
    else
        done(false);
}

void cancelNotification(std::uint64_t tag)
{
    if (services().cancelNotification)
        services().cancelNotification(tag);
}

bool isSlotTag(std::uint64_t tag)
{
    // Only the low 32 bits name the kind; the slot number in the high half is ignored. Tag
    // 0x20000000A, slot 2, matches because its low half is 10.
    return (tag & 0xffffffffu) == GiftMessengerManager::kSlotEventKind;
}

bool answeredOk(const ServerResponseData* answer)
{
    // A null answer counts as a refusal, which lets callers report having no server with
    // answer(nullptr).
    return answer != nullptr && answer->code == 200;
}

void readTexts(const rapidjson::Document& document, const char* key, std::set<std::string>& out)
{
    // Cleared before the lookup, so a missing or misshapen key gives an empty set instead of
    // keeping old entries.
    out.clear();
    const auto found = document.FindMember(key);
    if (found == document.MemberEnd() || !found->value.IsArray())
        return;
    for (const auto& element : found->value.GetArray())
        if (element.IsString())
            out.insert(element.GetString());
}

void writeTexts(rapidjson::Document& document, const char* key, const std::set<std::string>& texts)
{
    auto& allocator = document.GetAllocator();
    rapidjson::Value array(rapidjson::kArrayType);
    // The texts are copied into the document's allocator, while StringRef keeps only the pointer
    // to the key. The key has to outlive the document, as string literals do.
    for (const std::string& text : texts)
        array.PushBack(rapidjson::Value(text.c_str(), allocator), allocator);
    document.AddMember(rapidjson::StringRef(key), array, allocator);
}

} // namespace

void GiftMessengerManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr && "mpSharedInstance == nullptr");
    spInstance = new GiftMessengerManager();
    LifecycleLog::Record("GiftMessengerManager::Create");
}

void GiftMessengerManager::Destroy()
{
    LifecycleLog::Record("GiftMessengerManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

void GiftMessengerManager::SetServices(GiftMessengerServices value)
{
    services() = std::move(value);
}

const GiftMessengerServices& GiftMessengerManager::GetServices()
{
    return services();
}

std::uint64_t GiftMessengerManager::SlotTag(int slot)
{
    // The widening to 64 bits has to come before the shift, because shifting a 32-bit value by 32
    // is undefined. Slot 2 gives 2 * 4294967296 + 10 = 8589934602.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(slot)) << 32) | kSlotEventKind;
}

bool GiftMessengerManager::Enabled()
{
    const Config* config = Config::GetInstance();
    return config != nullptr && config->mbPresentsEnabled && config->mbServerEnabled;
}

GiftMessengerManager::GiftMessengerManager()
{
    Load();
    const Config* config = Config::GetInstance();
    miMaxGifts = config != nullptr ? config->GetPresentsMax() : 0;
    // Starts with every slot free and takes one off for each slot that has an event. With 5 slots,
    // slot 0 running and slot 1 finished, the loop leaves 3; handling slot 1 in onTimeEvent then
    // makes it 4.
    miAvailableGifts = miMaxGifts;
    TimeManager* time = TimeManager::GetInstance();
    if (time != nullptr)
    {
        for (int slot = 0; slot < miMaxGifts; ++slot)
        {
            if (!time->HasEvent(SlotTag(slot)))
                continue;
            --miAvailableGifts;
            const std::int64_t end = time->GetEventEndTime(SlotTag(slot));
            if (end == INT64_MIN)
                continue; // finished already; it comes back below
            miNextRegenerationTime = std::min(miNextRegenerationTime, end);
            miLastRegenerationTime = std::max(miLastRegenerationTime, end);
        }
        // Slots whose regeneration ended while the game was closed come back at once.
        time->addCallback(
            this, [this](const TimeManager::TimeEvent& event, bool finishedNow) { return onTimeEvent(event, finishedNow); },
            true);
    }
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
}

GiftMessengerManager::~GiftMessengerManager()
{
    // The callback holds a raw this, so it has to be removed before the object is gone.
    if (TimeManager* time = TimeManager::GetInstance())
        time->removeCallback(this);
    unregisterFromAllEvents(this);
}

void GiftMessengerManager::RegisterEvents()
{
    registerForEvent(this, kMRWEventUserPresentsRefreshed);
    registerForEvent(this, kMRWEventLeaderboardsRefreshed);
}

void GiftMessengerManager::sendPresent(const std::string& friendId, SendCallback callback)
{
    if (!Enabled())
        return;
    // Runs when the server answers, possibly after sendPresent has returned, hence the callback
    // captured by value. A slot is taken only after the server accepted and the refresh worked, so
    // a refused send costs none.
    auto answer = [this, callback](const ServerResponseData* response) {
        if (!answeredOk(response))
        {
            if (callback)
                callback(false);
            return;
        }
        refreshPresents([this, callback](bool refreshed) {
            if (!refreshed)
            {
                if (callback)
                    callback(false);
                return;
            }
            // Two sends under way at once may both reach the server with one slot left; the
            // present went out, so the send still succeeds.
            if (!TakeSlot())
                engine::log("GiftMessengerManager::sendPresent present sent but no slot was free to take");
            if (callback)
                callback(true);
        });
    };
    // The hook wins over the game-server client. With neither, the null answer reports the failure
    // through the same path as a refusal.
    if (services().sendPresent)
        services().sendPresent(userId(), friendId, false, std::move(answer));
    else if (ServerManager* server = ServerManager::getInstance())
        server->querySendPresent(userId(), friendId, false, std::move(answer));
    else
        answer(nullptr);
}

bool GiftMessengerManager::TakeSlot()
{
    // Slots return one after another, so each new end is stacked on the latest one. With a
    // regeneration time of 3600 and nothing running, a send at 1000 ends at 4600; a second at 1500
    // ends at 8200, not at 5100.
    TimeManager* time = TimeManager::GetInstance();
    const Config* config = Config::GetInstance();
    if (miAvailableGifts <= 0 || time == nullptr || config == nullptr)
        return false;
    const std::int64_t now = TimeManager::GetCurrentTime();
    // Lifts the base to now when nothing is running, where it is INT64_MIN, or when the latest end
    // has passed. Otherwise the new end could already lie in the past.
    miLastRegenerationTime = std::max(miLastRegenerationTime, now);
    int slot = 0;
    // Finds the lowest slot number without an event. A finished event that is not yet removed
    // still holds its number.
    while (slot < miMaxGifts && time->HasEvent(SlotTag(slot)))
        ++slot;
    if (slot >= miMaxGifts)
        return false;
    const std::int64_t regeneration = config->GetPresentRegenerationTime();
    const std::int64_t end = miLastRegenerationTime + regeneration;
    // Has to be updated before the comparison at the end. After the first send above, 4600 is
    // below INT64_MAX and becomes the next return; after the second, 8200 is not below 4600, so
    // the next return stays.
    miLastRegenerationTime = end;
    if (services().scheduleRegeneratedNotification)
        services().scheduleRegeneratedNotification(end, SlotTag(slot), true);
    time->AddEventAt(end, SlotTag(slot));
    time->Save(false);
    --miAvailableGifts;
    // Only when nothing was regenerating does this slot decide the next return.
    if (miLastRegenerationTime < miNextRegenerationTime)
        miNextRegenerationTime = now + regeneration;
    return true;
}

bool GiftMessengerManager::onTimeEvent(const TimeManager::TimeEvent& event, bool /*finishedNow*/)
{
    if (!Enabled() || !isSlotTag(event.tag))
        return false;
    cancelNotification(event.tag);
    // The event has to go before the times are recomputed and listeners are told, since TakeSlot
    // passes over numbers that still have one.
    if (TimeManager* time = TimeManager::GetInstance())
        time->RemoveEvent(event.tag);
    // The cap holds the count at the maximum if an event arrives when all slots are free already.
    miAvailableGifts = std::min(miMaxGifts, miAvailableGifts + 1);
    RecomputeReturnTimes();
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent("GiftMessengerRegenerated", kMRWEventGiftMessengerRegenerated));
    int running = 0;
    int finished = 0;
    if (const TimeManager* time = TimeManager::GetInstance())
        for (int slot = 0; slot < miMaxGifts; ++slot)
        {
            running += time->IsEventRunning(SlotTag(slot)) ? 1 : 0;
            finished += time->IsEventFinished(SlotTag(slot)) ? 1 : 0;
        }
    engine::log("GiftMessengerManager::onTimeEvent");
    engine::log(" ambassadorRegenerateEventsRunning  %d", running);
    engine::log(" ambassadorRegenerateEventsFinished %d", finished);
    return true;
}

void GiftMessengerManager::RecomputeReturnTimes()
{
    // Rebuilt from the remaining events rather than adjusted. With none left, both limits stay at
    // their extremes, which makes TakeSlot count from now.
    miNextRegenerationTime = INT64_MAX;
    miLastRegenerationTime = INT64_MIN;
    const TimeManager* time = TimeManager::GetInstance();
    if (time == nullptr)
        return;
    for (int slot = 0; slot < miMaxGifts; ++slot)
    {
        const std::int64_t end = time->GetEventEndTime(SlotTag(slot));
        // Such a slot has no end to wait for; taking it in would make INT64_MIN the next return.
        if (end == INT64_MIN)
            continue;
        miNextRegenerationTime = std::min(miNextRegenerationTime, end);
        miLastRegenerationTime = std::max(miLastRegenerationTime, end);
    }
}

void GiftMessengerManager::ResetSlots()
{
    miAvailableGifts = miMaxGifts;
    miNextRegenerationTime = INT64_MAX;
    miLastRegenerationTime = INT64_MIN;
    TimeManager* time = TimeManager::GetInstance();
    for (int slot = 0; slot < miMaxGifts; ++slot)
    {
        if (time != nullptr)
            time->RemoveEvent(SlotTag(slot));
        cancelNotification(SlotTag(slot));
    }
    if (time != nullptr)
        time->Save(false);
}

void GiftMessengerManager::receivePresent(const std::string& friendId, ReceiveCallback callback)
{
    // Looked up before anything is removed: an accepted receive erases the drawn tool, but the
    // callback still has to name it.
    const int toolId = getGiftToolIdForFriend(friendId);
    // A scripted present is finished here without a server call and goes ahead of a server present
    // from the same friend.
    if (msScriptedPresents.count(friendId) != 0)
    {
        FinishReceive(friendId, true, toolId, true, callback);
        return;
    }
    const std::string self = userId();
    // Kept as a named copy because chosen points into it. The present handed to the deletePresent
    // hook lives only until this method returns.
    const std::vector<ServerPresentData> presents = cachedPresents();
    const ServerPresentData* chosen = nullptr;
    // The first pass looks for an ambassador reply, the second for an ordinary present, so a
    // waiting reply is received first.
    for (int reply = 1; reply >= 0 && chosen == nullptr; --reply)
        for (const ServerPresentData& present : presents)
            if (present.TargetUserID == self && present.SenderUserID == friendId && present.AmbassadorReply == (reply == 1))
            {
                chosen = &present;
                break;
            }
    if (chosen == nullptr)
    {
        if (callback)
            callback(false, -1, false);
        return;
    }
    auto answer = [this, friendId, toolId, callback](const ServerResponseData* response) {
        if (!answeredOk(response))
        {
            FinishReceive(friendId, false, toolId, false, callback);
            return;
        }
        // Forgotten as soon as the server accepts, so the friend's next present gets a new draw.
        mmFriendGiftMap.erase(friendId);
        refreshPresents([this, friendId, toolId, callback](bool refreshed) {
            FinishReceive(friendId, refreshed, toolId, false, callback);
        });
    };
    if (services().deletePresent)
        services().deletePresent(*chosen, std::move(answer));
    else if (ServerManager* server = ServerManager::getInstance())
        server->queryReceivePresent(chosen->PresentID, std::move(answer));
    else
        answer(nullptr);
}

void GiftMessengerManager::FinishReceive(const std::string& friendId, bool success, int toolId, bool scripted,
                                         const ReceiveCallback& callback)
{
    if (success)
    {
        // Each kind clears only its own marks. Dropping both server marks lets HandleEvent report
        // a later present from this friend as new.
        if (scripted)
        {
            msScriptedPresents.erase(friendId);
        }
        else
        {
            msSeenPresents.erase(friendId);
            msNewPresents.erase(friendId);
        }
    }
    if (callback)
        callback(success, toolId, scripted);
}

int GiftMessengerManager::getGiftToolIdForFriend(const std::string& friendId)
{
    // A stored draw is returned as it is, even if the player's tools have changed since.
    const auto known = mmFriendGiftMap.find(friendId);
    if (known != mmFriendGiftMap.end())
        return known->second;
    const Profile* profile = Profile::GetInstance();
    const Config* config = Config::GetInstance();
    if (profile == nullptr || profile->Tools.empty())
    {
        engine::log("GiftMessengerManager::getGiftToolIdForFriend LOLOLOLOL you're getting gifts from                          friends while you still haven't unlocked any tools LOLOLOL");
        return -1;
    }
    int chosen = -1;
    float sum = 0.0f;
    // Weighted draw in one pass: each tool replaces the earlier choice with the chance weight /
    // sum so far. With weights 1 and 3, the first is taken at 1/1 and the second replaces it at
    // 3/4, leaving shares of 1/4 and 3/4.
    for (int toolId : profile->Tools)
    {
        const EntityDefinition* tool = config != nullptr ? config->GetToolDefinition(toolId) : nullptr;
        float weight = config != nullptr ? config->GetDefaultGiftToolWeight() : 0.0f;
        // A price in currency 2 counts 200 times, so a price of 5 weighs 1000, while a price in
        // currency 1 weighs itself. Tools with another currency or no definition keep the default
        // weight.
        if (tool != nullptr && tool->miPriceCurrency == 2)
            weight = static_cast<float>(tool->GetPrice()) * 200.0f;
        else if (tool != nullptr && tool->miPriceCurrency == 1)
            weight = static_cast<float>(tool->GetPrice());
        sum += weight;
        const float draw = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
        if (weight > 0.0f && sum > 0.0f && draw <= weight / sum)
            chosen = toolId;
    }
    // No tool with a positive weight: answered like having no tools, and nothing is kept.
    if (chosen == -1)
        return -1;
    mmFriendGiftMap.emplace(friendId, chosen);
    return chosen;
}

bool GiftMessengerManager::HasSentPresentTo(const std::string& friendId) const
{
    // Ambassador replies are passed over, so having answered a friend does not count as having
    // sent a present.
    const std::string self = userId();
    for (const ServerPresentData& present : cachedPresents())
        if (present.SenderUserID == self && present.TargetUserID == friendId && !present.AmbassadorReply)
            return true;
    return false;
}

bool GiftMessengerManager::HasPresentFrom(const std::string& friendId) const
{
    if (msScriptedPresents.count(friendId) != 0)
        return true;
    // Replies count here as well, unlike in HasSentPresentTo.
    const std::string self = userId();
    for (const ServerPresentData& present : cachedPresents())
        if (present.SenderUserID == friendId && present.TargetUserID == self)
            return true;
    return false;
}

void GiftMessengerManager::MarkPresentSeen(const std::string& friendId)
{
    // The friend moves from one set to the other. HandleEvent skips friends in either, so a
    // present once seen is not announced again.
    msNewPresents.erase(friendId);
    msSeenPresents.insert(friendId);
    Save();
}

void GiftMessengerManager::AddScriptedPresents(const std::vector<std::string>& friendIds)
{
    msScriptedPresents.insert(friendIds.begin(), friendIds.end());
}

bool GiftMessengerManager::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() != kMRWEventUserPresentsRefreshed && event.GetType() != kMRWEventLeaderboardsRefreshed)
        return false;
    const Profile* profile = Profile::GetInstance();
    // The cast gives null for an event without data or with data of another type; such an event
    // marks nothing, just like a failed refresh.
    const auto* success = dynamic_cast<const MRWEventData<bool>*>(event.GetData());
    const GiftMessengerServices& hooks = services();
    if (!Enabled() || profile == nullptr || !profile->CanUseFriendFeatures() || !hooks.isSocialServiceAvailable ||
        !hooks.isSocialServiceAvailable() || success == nullptr || !success->GetValue() || profile->Tools.empty())
        return false;
    bool added = false;
    const std::string self = userId();
    for (const ServerPresentData& present : cachedPresents())
    {
        const std::string& sender = present.SenderUserID;
        // Marks are kept per sender, not per present: two presents from one friend add a single
        // entry.
        if (present.TargetUserID != self || msSeenPresents.count(sender) != 0 || msNewPresents.count(sender) != 0)
            continue;
        if (!hooks.isServerFriend || !hooks.isServerFriend(sender))
            continue;
        msNewPresents.insert(sender);
        added = true;
    }
    // One save and one event cover the whole batch, and the save comes first so listeners find the
    // marks stored.
    if (added)
    {
        Save();
        sendEvent(new MRWEvent("NewPresentReceived", kMRWEventNewPresentReceived));
    }
    return false;
}

SaveLoadOperationStatus GiftMessengerManager::Save()
{
    // While the feature is off nothing is written, yet success is reported; the stored entry stays
    // as it was.
    if (!Enabled())
        return SaveLoadOperationStatus::Success;
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value gifts(rapidjson::kArrayType);
    for (const auto& entry : mmFriendGiftMap)
    {
        rapidjson::Value pair(rapidjson::kArrayType);
        pair.PushBack(rapidjson::Value(entry.first.c_str(), allocator), allocator);
        pair.PushBack(entry.second, allocator);
        gifts.PushBack(pair, allocator);
    }
    document.AddMember("FriendGiftMap", gifts, allocator);
    writeTexts(document, "FriendsIDsWithSeenPresents", msSeenPresents);
    writeTexts(document, "FriendsIDsWithNewPresents", msNewPresents);
    const std::string text = JsonToString(document, nullptr, true);
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // The length includes the terminating zero, which Load strips again before parsing.
    if (saves == nullptr || !saves->writeCache(kEntryName, text.c_str(), static_cast<std::int64_t>(text.size()) + 1))
        return SaveLoadOperationStatus::Failure;
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus GiftMessengerManager::Load()
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    std::string text = saves != nullptr ? saves->readCache(kEntryName) : std::string();
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    if (text.empty())
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    ParseJsonText(document, text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return SaveLoadOperationStatus::Failure;
    // Held data is dropped only once the text has parsed to an object; a missing or broken entry
    // leaves it untouched.
    mmFriendGiftMap.clear();
    const auto gifts = document.FindMember("FriendGiftMap");
    if (gifts != document.MemberEnd() && gifts->value.IsArray())
        for (const auto& element : gifts->value.GetArray())
        {
            // Elements of another shape are skipped rather than trusted.
            if (!element.IsArray() || element.Size() != 2 || !element[0].IsString() || !element[1].IsInt())
                continue;
            mmFriendGiftMap.emplace(element[0].GetString(), element[1].GetInt());
        }
    readTexts(document, "FriendsIDsWithSeenPresents", msSeenPresents);
    readTexts(document, "FriendsIDsWithNewPresents", msNewPresents);
    return SaveLoadOperationStatus::Success;
}
