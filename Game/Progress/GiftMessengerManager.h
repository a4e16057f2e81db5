#pragma once

#include "Foundation/ISerializable.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/TimeManager.h"
#include "Online/ServerPresentData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class ServerResponseData;

// What the presents ask of the server data kept in step and of the platform. The server calls
// themselves go to the game-server client unless a test scripts them. Unset: no user id, no
// cached presents, refreshes fail, nobody is a friend, no social service, nothing scheduled.
struct GiftMessengerServices
{
    std::function<std::string()> userId;
    std::function<std::vector<ServerPresentData>()> cachedPresents;
    // Forced; answers whether the refresh succeeded.
    std::function<void(std::function<void(bool)> done)> refreshPresents;
    std::function<bool(const std::string& userId)> isServerFriend;
    std::function<bool()> isSocialServiceAvailable;
    std::function<void(std::int64_t time, std::uint64_t tag, bool enabled)> scheduleRegeneratedNotification;
    std::function<void(std::uint64_t tag)> cancelNotification;
    using Answer = std::function<void(const ServerResponseData* answer)>;
    std::function<void(const std::string& sender, const std::string& target, bool reply, Answer answer)> sendPresent;
    std::function<void(const ServerPresentData& present, Answer answer)> deletePresent;
};

// The presents sent between friends: the slots that regenerate one after another, which tool a
// friend's present gives, which friends have a new present waiting, and the server calls.
class GiftMessengerManager : public MRWEventListener, public ISerializable
{
public:
    static constexpr const char* kEntryName = "giftManager.mrw";
    static constexpr std::uint32_t kSlotEventKind = 10;

    using SendCallback = std::function<void(bool sent)>;
    using ReceiveCallback = std::function<void(bool success, int toolId, bool scripted)>;

    static void Create();
    static GiftMessengerManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();
    static void SetServices(GiftMessengerServices services);
    static const GiftMessengerServices& GetServices();
    static std::uint64_t SlotTag(int slot);

    ~GiftMessengerManager() override;

    void sendPresent(const std::string& friendId, SendCallback callback);
    void receivePresent(const std::string& friendId, ReceiveCallback callback);
    // Drawn once per present and kept until it is received; -1 for a player without tools.
    int getGiftToolIdForFriend(const std::string& friendId);
    bool HasSentPresentTo(const std::string& friendId) const;
    bool HasPresentFrom(const std::string& friendId) const;
    void MarkPresentSeen(const std::string& friendId);
    void AddScriptedPresents(const std::vector<std::string>& friendIds);
    void ResetSlots();

    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;
    bool onTimeEvent(const TimeManager::TimeEvent& event, bool finishedNow);
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    int GetAvailableSlots() const { return miAvailableGifts; }
    int GetSlotCount() const { return miMaxGifts; }
    std::int64_t GetNextReturnTime() const { return miNextRegenerationTime; }
    std::int64_t GetLastReturnTime() const { return miLastRegenerationTime; }
    const std::map<std::string, int>& GetFriendGiftMap() const { return mmFriendGiftMap; }
    const std::set<std::string>& GetFriendsWithSeenPresents() const { return msSeenPresents; }
    const std::set<std::string>& GetFriendsWithNewPresents() const { return msNewPresents; }
    // Friends the player has not seen before; not saved (the profile keeps who was seen).
    void AddNewFriends(const std::vector<std::string>& friendIds)
    {
        msNewFriends.insert(friendIds.begin(), friendIds.end());
    }
    const std::set<std::string>& GetNewFriends() const { return msNewFriends; }

    // Read by the counter widget; the counter's tests set them directly.
    int miAvailableGifts = 0;
    int miMaxGifts = 0;
    // Seconds; the largest value while nothing regenerates.
    std::int64_t miNextRegenerationTime = INT64_MAX;

private:
    GiftMessengerManager();

    static bool Enabled();
    bool TakeSlot();
    void RecomputeReturnTimes();
    void FinishReceive(const std::string& friendId, bool success, int toolId, bool scripted,
                       const ReceiveCallback& callback);

    static GiftMessengerManager* spInstance;

    std::int64_t miLastRegenerationTime = INT64_MIN;
    std::map<std::string, int> mmFriendGiftMap;
    std::set<std::string> msSeenPresents;
    std::set<std::string> msNewPresents;
    // Granted by scripted village actions; not saved.
    std::set<std::string> msScriptedPresents;
    std::set<std::string> msNewFriends;
};
