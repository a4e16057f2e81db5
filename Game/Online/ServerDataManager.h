#pragma once

#include "Foundation/MRWEventListener.h"
#include "Online/QueuedQuery.h"
#include "Online/ServerJson.h"
#include "Online/ServerKingdomData.h"
#include "Online/ServerPresentData.h"
#include "Online/ServerQuestData.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class KVPopup;
class ServerResponseData;

namespace engine {
class Action;
class Node;
}

// What the cache asks of services on higher floors or not built here: the friend identifiers
// of the social network and of the game centre (unset: empty lists), and the type of a popup
// carried by the popup events (unset: -1, so no popup reaction runs).
struct ServerDataManagerHooks
{
    std::function<std::vector<std::string>()> getFacebookFriendIds;
    std::function<std::vector<std::string>()> getGameCenterFriendIds;
    std::function<int(const KVPopup*)> getPopupType;
};

// The game's memory of what its server knows about the player and the friends, refreshed with
// a spacing of 600 seconds per item, each refresh ending with its event (empty name, a bool
// result) before its callback. Holds the saved queue of royal-quest steps, replayed one at a
// time until the server has answered each. Nothing but the queue is stored on the device.
// Main thread only.
class ServerDataManager : public MRWEventListener
{
public:
    static constexpr const char* kCacheEntryName = "serverDataCache.mrw";

    // Made on the first call: the queue is restored and its replay starts at once.
    static ServerDataManager* GetInstance();
    static bool HasInstance() { return spInstance != nullptr; }
    // Answers still in flight are dropped and a pending retry never fires. Recorded even when
    // there is none.
    static void Destroy();

    static void SetHooks(ServerDataManagerHooks hooks);
    static const ServerDataManagerHooks& GetHooks();

    ServerDataManager(const ServerDataManager&) = delete;
    ServerDataManager& operator=(const ServerDataManager&) = delete;
    ~ServerDataManager() override;

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    // Empty while the player is not authenticated.
    std::string getUserID() const { return msUserID; }
    std::string getUserName() const { return msUserName; }
    void setUserID(const std::string& userId) { msUserID = userId; }
    void setUserName(const std::string& userName) { msUserName = userName; }

    // Every callback may be empty; one held back by a switch or by the spacing is never called.
    void refreshDataUserRoyalQuest(bool force, std::function<void(bool)> callback);
    void refreshDataUserPresents(bool force, std::function<void(bool)> callback);
    void refreshDataLeaderboards(bool force, std::function<void(bool)> callback);
    void refreshDataFriendsRoyalQuests(bool force, std::function<void(bool)> callback);
    void refreshServerTime(bool force, std::function<void(bool)> callback);
    void refreshFriendsList(bool force, bool refreshDependents, std::function<void(bool)> callback);
    void sendCurrentUserKingdomData(bool force);
    // The first fetch after authentication.
    void cacheBasicData(bool force);

    // The readers answer what is cached now; references stay valid until that item's next
    // successful refresh. Those that refresh first start an unforced one.
    const std::vector<ServerKingdomData>& getLeaderboards(bool refresh);
    const ServerKingdomData* getFriendKingdomData(const std::string& userId);
    const std::vector<ServerQuestData>& getFriendsRoyalQuests();
    const ServerQuestData* getUserRoyalQuest();
    const std::vector<ServerPresentData>& getUserPresents();
    const ServerPresentData* findPresent(const std::string& targetUserId, const std::string& senderUserId,
                                         bool isReply);
    std::int64_t getServerTime(bool refresh);
    const std::vector<std::string>& getFriendIDs() const { return mvFriendIDs; }
    bool areFriendsFetched() const { return mbFriendsFetched; }
    void clearUserRoyalQuest() { mpUserRoyalQuest.reset(); }
    // Null while the profile or the achievements do not exist.
    std::unique_ptr<ServerKingdomData> createCurrentUserKingdomData() const;
    // For tests of the readers' callers.
    void SetLeaderboards(std::vector<ServerKingdomData> records) { mvLeaderboards = std::move(records); }

    // The royal-quest steps. With `queued` the step is appended, written and replayed in
    // order until answered; without, it is sent once and its callback is the answer handler.
    using QueryCallback = std::function<void(const ServerResponseData*)>;
    void updateQuestProgress(const std::string& userId, const std::string& questId, std::int32_t progress,
                             QueryCallback callback, bool queued);
    void abandonQuest(const std::string& userId, const std::string& questId, QueryCallback callback, bool queued);
    void finishQuest(const std::string& userId, const std::string& questId, QueryCallback callback, bool queued);
    void collectQuestReward(const std::string& userId, const std::string& questId, QueryCallback callback,
                            bool queued);
    // The query in flight counts: it stays queued until answered.
    bool isAbandonQuestQueued(const std::string& userId, const std::string& questId) const;
    bool isFinishQuestQueued(const std::string& userId, const std::string& questId) const;
    bool isCollectQuestRewardQueued(const std::string& userId, const std::string& questId) const;
    // Sends the front query unless one is in flight.
    void refreshQueriesCache();
    // Reports once, true when the queue is empty as the replay stops (emptied, or after the
    // first failed attempt). A caller still waiting is dropped unanswered.
    void forceSynchronizeQueriesCache(std::function<void(bool)> callback);
    // Both need an object.
    void Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const;
    void Deserialize(const rapidjson::Value& object);
    void saveCache() const;
    void loadCache();

    const std::list<QueuedQuery>& getQueuedQueries() const { return mlQueuedQueries; }
    bool isQueryInFlight() const { return mbQueryInFlight; }
    bool isRetryPending() const { return mpPendingRetry != nullptr; }

private:
    ServerDataManager();

    // The common spacing steps: false when a switch is off or the interval has not passed;
    // otherwise the stamp moves to now.
    static bool passes(std::int64_t& stamp, int intervalSeconds, bool force);
    // The answer handler reaches the manager only while it lives.
    std::function<void(const ServerResponseData*)> guard(std::function<void(const ServerResponseData*)> handler);
    void queueQuery(QueuedQuery query, bool queued);
    bool isQueued(std::int32_t type, const std::string& userId, const std::string& questId) const;
    void sendQuery(const QueuedQuery& query, std::function<void(const ServerResponseData*)> handler) const;
    void onQueryAnswered(const QueuedQuery& sent, const ServerResponseData* answer);
    // A progress refused for going past the quest's goal becomes the goal at the queue's front.
    bool takeProgressAtGoal(const QueuedQuery& sent, const ServerResponseData& answer);
    void scheduleRetry();
    void cancelRetry();
    void runSynchronisationCallback();
    void queryFriendIds(std::function<void(const ServerResponseData*)> handler);

    static ServerDataManager* spInstance;

    engine::Node* mpTimerNode = nullptr; // retained; entered without a scene so its actions run
    std::int64_t miFriendsListStamp = 0;
    std::int64_t miKingdomDataStamp = 0;
    std::int64_t miLeaderboardsStamp = 0;
    std::int64_t miUserRoyalQuestStamp = 0;
    std::int64_t miFriendsRoyalQuestsStamp = 0;
    std::int64_t miPresentsStamp = 0;
    std::int64_t miServerTimeStamp = 0;
    bool mbFriendsFetched = false;
    bool mbQueryInFlight = false;
    std::vector<ServerKingdomData> mvLeaderboards;
    std::vector<ServerPresentData> mvPresents;
    std::function<void()> mSynchronisationCallback;
    engine::Action* mpPendingRetry = nullptr; // retained while pending
    std::string msUserID;
    std::string msUserName;
    std::unique_ptr<ServerQuestData> mpUserRoyalQuest;
    std::vector<std::string> mvFriendIDs;
    std::vector<ServerQuestData> mvFriendsRoyalQuests;
    std::int64_t miServerTime = 0;
    std::list<QueuedQuery> mlQueuedQueries;
    // Answers hold a weak reference, so none reaches a destroyed manager.
    std::shared_ptr<char> mpAlive;
};
