/*
 * Keeps what the server knows about the player and friends in memory, and drives a saved queue of
 * royal-quest steps through ServerManager. A refresh tests the switches and its stamp, sends a
 * query wrapped by guard, stores a good answer and then reports it by event and callback. Quest
 * steps take another path: queueQuery appends and saves, refreshQueriesCache sends the front, and
 * onQueryAnswered removes it, lowers it or plans a retry before the replay goes on.
 * mbQueryInFlight holds that replay to one step at a time. Leaderboards and friends' quests are
 * asked for by mvFriendIDs, so a friends list has to arrive before either can be fetched.
 */
#include "Online/ServerDataManager.h"

#include "Config/Config.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Online/ServerManager.h"
#include "Online/ServerResponseData.h"
#include "Online/ServerUserData.h"
#include "Foundation/KVPopupType.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "scene/Node.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <utility>

namespace {

constexpr std::int32_t kAnswerOk = 200;
constexpr std::int32_t kAnswerNoFriends = 201;

// Built on first use and independent of the manager, so hooks can be installed before GetInstance
// creates it and they outlast Destroy.
ServerDataManagerHooks& hooks()
{
    static ServerDataManagerHooks installed;
    return installed;
}

// Unset switches read as Config builds them: on.
bool serverOn()
{
    const Config* config = Config::GetInstance();
    return config == nullptr || config->mbServerEnabled;
}

bool royalQuestsOn()
{
    const Config* config = Config::GetInstance();
    return config == nullptr || config->mbRoyalQuestsEnabled;
}

bool presentsOn()
{
    const Config* config = Config::GetInstance();
    return config == nullptr || config->mbPresentsEnabled;
}

bool refreshOnSceneChange()
{
    const Config* config = Config::GetInstance();
    return config == nullptr || config->mbServerRefreshOnSceneChange;
}

// Without an event manager the result goes unannounced, but report still runs the caller's
// callback.
void sendResult(std::int32_t type, bool result)
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent("", type, new MRWEventData<bool>(result)));
}

// Callers store the new data before they come here, so a listener that reads the cache while
// handling the event already sees it.
void report(std::int32_t type, bool result, const std::function<void(bool)>& callback)
{
    sendResult(type, result);
    if (callback)
        callback(result);
}

// A null answer counts as a failure, and so does kAnswerNoFriends: refreshFriendsList reports
// false for 201 and leaves the known ids as they were.
bool isOk(const ServerResponseData* answer)
{
    return answer != nullptr && answer->code == kAnswerOk;
}

// Gives the ids one fixed form, so that refreshFriendsList can compare lists with == whatever
// order the server used. An answer of b, a, b becomes a, b.
std::vector<std::string> sortedIds(const std::vector<ServerUserData>& users)
{
    std::vector<std::string> ids;
    ids.reserve(users.size());
    for (const ServerUserData& user : users)
        ids.push_back(user.UserID);
    // std::unique removes equal neighbours only, so the sort has to come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Calling an unset std::function would throw, so a missing hook is turned into an empty list here.
std::vector<std::string> idsFrom(const std::function<std::vector<std::string>()>& source)
{
    return source ? source() : std::vector<std::string>{};
}

} // namespace

ServerDataManager* ServerDataManager::spInstance = nullptr;

ServerDataManager* ServerDataManager::GetInstance()
{
    if (spInstance == nullptr)
    {
        spInstance = new ServerDataManager();
        LifecycleLog::Record("ServerDataManager::Create");
        // After the pointer is set, so that an answer arriving at once finds the manager.
        spInstance->refreshQueriesCache();
    }
    return spInstance;
}

void ServerDataManager::Destroy()
{
    LifecycleLog::Record("ServerDataManager::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

void ServerDataManager::SetHooks(ServerDataManagerHooks installed)
{
    hooks() = std::move(installed);
}

const ServerDataManagerHooks& ServerDataManager::GetHooks()
{
    return hooks();
}

// mpAlive exists before the body runs, since guard hands out weak references to it. The queue is
// loaded here but not sent; GetInstance starts the replay once spInstance is set. If there is no
// event manager at this moment, the manager is not registered for events.
ServerDataManager::ServerDataManager() : mpAlive(std::make_shared<char>(0))
{
    mpTimerNode = engine::Node::create();
    mpTimerNode->retain();
    mpTimerNode->onEnter();
    loadCache();
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
}

ServerDataManager::~ServerDataManager()
{
    // Expires the guarded handlers first, so an answer delivered from here on is ignored. The
    // retry needs its own cancelling, because its action captures a plain `this`, and that has to
    // happen while mpTimerNode still exists.
    mpAlive.reset();
    cancelRetry();
    if (mpTimerNode->getActionManager() != nullptr)
        mpTimerNode->stopAllActions();
    mpTimerNode->onExit();
    mpTimerNode->release();
}

void ServerDataManager::RegisterEvents()
{
    registerForEvent(this, kMRWEventSceneChangedEvent);
    registerForEvent(this, kMRWEventPopupDestroyed);
    registerForEvent(this, kMRWEventPopupWillOpen);
}

// Wraps a handler that captures `this`. The weak reference does not keep the manager alive; it
// only shows whether the destructor has run. Any new query whose handler touches a member needs
// this wrapper.
std::function<void(const ServerResponseData*)>
ServerDataManager::guard(std::function<void(const ServerResponseData*)> handler)
{
    return [alive = std::weak_ptr<char>(mpAlive), handler = std::move(handler)](const ServerResponseData* answer) {
        if (!alive.expired())
            handler(answer);
    };
}

// With an interval of 600 and a stamp of 1000, a call at 1599 is held back (1600 > 1599) and one
// at 1600 passes. The caller tests the switches itself.
bool ServerDataManager::passes(std::int64_t& stamp, int intervalSeconds, bool force)
{
    const std::int64_t now = TimeManager::GetCurrentTime();
    if (!force && stamp + intervalSeconds > now)
        return false;
    // The stamp moves when a refresh starts, not when it succeeds. A forced refresh therefore also
    // delays the next unforced one, and after a failure unforced calls wait out the interval.
    stamp = now;
    return true;
}

// ---- Refreshes ----

void ServerDataManager::refreshDataUserRoyalQuest(bool force, std::function<void(bool)> callback)
{
    // The switches stand before passes so that the short circuit leaves the stamp alone while one
    // is off; the first call after switching on is then not held back by those attempts.
    if (!royalQuestsOn() || !serverOn() ||
        !passes(miUserRoyalQuestStamp, Config::GetServerDataRefreshInterval(), force))
        return;
    if (msUserID.empty())
        return report(kMRWEventUserRoyalQuestRefreshed, false, callback);
    ServerManager::getInstance()->queryGetQuestsStartedByPlayer(
        msUserID, guard([this, callback](const ServerResponseData* answer) {
            if (!isOk(answer))
                return report(kMRWEventUserRoyalQuestRefreshed, false, callback);
            // A good answer without QuestData means there is no quest and clears the cached one.
            // The list refreshes below differ: for them a missing list is a failure and the old
            // data stays.
            mpUserRoyalQuest =
                answer->QuestData != nullptr ? std::make_unique<ServerQuestData>(*answer->QuestData) : nullptr;
            report(kMRWEventUserRoyalQuestRefreshed, true, callback);
        }));
}

void ServerDataManager::refreshDataUserPresents(bool force, std::function<void(bool)> callback)
{
    if (!presentsOn() || !serverOn() || !passes(miPresentsStamp, Config::GetServerDataRefreshInterval(), force))
        return;
    if (msUserID.empty())
        return report(kMRWEventUserPresentsRefreshed, false, callback);
    ServerManager::getInstance()->queryGetPresents(msUserID, guard([this, callback](const ServerResponseData* answer) {
        if (!isOk(answer) || answer->Presents == nullptr)
            return report(kMRWEventUserPresentsRefreshed, false, callback);
        mvPresents = *answer->Presents;
        report(kMRWEventUserPresentsRefreshed, true, callback);
        engine::log("refreshDataUserPresents success. Contents:");
        for (const ServerPresentData& present : mvPresents)
            engine::log("* id=%s, sender=%s, target=%s, isReply=%d", present.PresentID.c_str(),
                        present.SenderUserID.c_str(), present.TargetUserID.c_str(), present.AmbassadorReply ? 1 : 0);
    }));
}

void ServerDataManager::refreshDataLeaderboards(bool force, std::function<void(bool)> callback)
{
    if (!serverOn() || !passes(miLeaderboardsStamp, Config::GetServerDataRefreshInterval(), force))
        return;
    // Without friends there is nothing to ask for, so the failure is reported within the call
    // itself and no query is sent.
    if (mvFriendIDs.empty())
        return report(kMRWEventLeaderboardsRefreshed, false, callback);
    ServerManager::getInstance()->queryGetFriendsKingdomData(
        std::vector<std::string>(mvFriendIDs), guard([this, callback](const ServerResponseData* answer) {
            if (!isOk(answer) || answer->LeaderboardData == nullptr)
                return report(kMRWEventLeaderboardsRefreshed, false, callback);
            mvLeaderboards = *answer->LeaderboardData;
            report(kMRWEventLeaderboardsRefreshed, true, callback);
        }));
}

void ServerDataManager::refreshDataFriendsRoyalQuests(bool force, std::function<void(bool)> callback)
{
    if (!royalQuestsOn() || !serverOn() ||
        !passes(miFriendsRoyalQuestsStamp, Config::GetServerDataRefreshInterval(), force))
        return;
    if (mvFriendIDs.empty())
        return report(kMRWEventFriendsRoyalQuestsRefreshed, false, callback);
    ServerManager::getInstance()->queryGetQuestsStartedByFriends(
        std::vector<std::string>(mvFriendIDs), guard([this, callback](const ServerResponseData* answer) {
            if (!isOk(answer) || answer->QuestsData == nullptr)
                return report(kMRWEventFriendsRoyalQuestsRefreshed, false, callback);
            mvFriendsRoyalQuests = *answer->QuestsData;
            report(kMRWEventFriendsRoyalQuestsRefreshed, true, callback);
        }));
}

void ServerDataManager::refreshServerTime(bool force, std::function<void(bool)> callback)
{
    if (!serverOn() || !passes(miServerTimeStamp, Config::GetServerDataRefreshInterval(), force))
        return;
    ServerManager::getInstance()->queryPing(guard([this, callback](const ServerResponseData* answer) {
        // A zero timestamp is treated as a failure, so it cannot overwrite a time received
        // earlier.
        if (!isOk(answer) || answer->timestamp == 0)
            return report(kMRWEventServerTimeRefreshed, false, callback);
        miServerTime = static_cast<std::int64_t>(answer->timestamp);
        report(kMRWEventServerTimeRefreshed, true, callback);
    }));
}

// Adds the guard itself, so refreshFriendsList and cacheBasicData pass plain lambdas that capture
// `this`.
void ServerDataManager::queryFriendIds(std::function<void(const ServerResponseData*)> handler)
{
    // The games service of the other platform has no friends here.
    ServerManager::getInstance()->queryGetFriendsIds(idsFrom(hooks().getFacebookFriendIds),
                                                     idsFrom(hooks().getGameCenterFriendIds), {},
                                                     guard(std::move(handler)));
}

// False reaches the callback both for a failed query and for an unchanged list; true means that
// mvFriendIDs was replaced. A caller that wants to act in both cases has to ignore the value, as
// HandleEvent does on a scene change.
void ServerDataManager::refreshFriendsList(bool force, bool refreshDependents, std::function<void(bool)> callback)
{
    if (!serverOn() || !passes(miFriendsListStamp, Config::GetFriendsListRefreshInterval(), force))
        return;
    queryFriendIds([this, refreshDependents, callback](const ServerResponseData* answer) {
        if (!isOk(answer) || answer->Friends == nullptr)
            return report(kMRWEventFriendsListRefreshed, false, callback);
        std::vector<std::string> ids = sortedIds(*answer->Friends);
        // An unchanged list ends here, so the dependents are refreshed only for a new set of
        // friends.
        if (ids == mvFriendIDs)
            return report(kMRWEventFriendsListRefreshed, false, callback);
        mvFriendIDs = std::move(ids);
        sendResult(kMRWEventFriendsListRefreshed, true);
        if (!refreshDependents)
        {
            if (callback)
                callback(true);
            return;
        }
        if (!callback)
        {
            // Forced, because the data cached for the former friends is out of date even if its
            // own interval has not passed.
            refreshDataLeaderboards(true, nullptr);
            refreshDataFriendsRoyalQuests(true, nullptr);
            refreshDataUserPresents(true, nullptr);
            return;
        }
        // With a callback the two refreshes run one after the other, so that the caller gets a
        // single result: false as soon as the leaderboards fail, otherwise the outcome of the
        // friends' quests.
        refreshDataLeaderboards(true, [this, callback](bool leaderboards) {
            if (!leaderboards)
                return callback(false);
            refreshDataFriendsRoyalQuests(true, callback);
        });
    });
}

void ServerDataManager::sendCurrentUserKingdomData(bool force)
{
    if (!serverOn() || !passes(miKingdomDataStamp, Config::GetKingdomDataRefreshInterval(), force))
        return;
    if (msUserID.empty())
        return;
    const std::unique_ptr<ServerKingdomData> record = createCurrentUserKingdomData();
    if (record == nullptr)
        return;
    // The handler touches no member, so it needs no guard and may run after the manager is gone.
    ServerManager::getInstance()->queryUpdateKingdomData(*record, [](const ServerResponseData* answer) {
        engine::log(isOk(answer) ? "ServerDataManager::sendUserKingdomData SUCCESS"
                                 : "ServerDataManager::sendUserKingdomData ERROR");
    });
}

// mbFriendsFetched marks the fetch as done and is set only by a good answer that carries a list.
// After an error or a 201 the next unforced call therefore asks again.
void ServerDataManager::cacheBasicData(bool force)
{
    if (!force && mbFriendsFetched)
        return;
    ServerManager* server = ServerManager::getInstance();
    if (!server->mbAuthenticated)
        return;
    queryFriendIds([this](const ServerResponseData* answer) {
        if (answer != nullptr && answer->code == kAnswerNoFriends)
            engine::log("ServerDataManager::cacheBasicData queryGetFriendsIds NO FRIENDS FOUND. There, there :(");
        else if (isOk(answer) && answer->Friends != nullptr)
        {
            mvFriendIDs = sortedIds(*answer->Friends);
            mbFriendsFetched = true;
            engine::log("ServerDataManager::cacheBasicData queryGetFriendsIds SUCCESS");
            sendResult(kMRWEventFriendsListRefreshed, true);
        }
        else
            engine::log("ServerDataManager::cacheBasicData queryGetFriendsIds ERROR");
        // Runs for every outcome. After a failed query the friend refreshes use the ids known so
        // far, and with none they report false at once. They are started from this handler because
        // they read mvFriendIDs.
        saveCache();
        refreshDataLeaderboards(true, nullptr);
        refreshDataFriendsRoyalQuests(true, nullptr);
    });
    // These two depend on the user id alone, so they need not wait for the friends answer.
    refreshDataUserRoyalQuest(true, nullptr);
    refreshDataUserPresents(true, nullptr);
}

// ---- Readers ----

const std::vector<ServerKingdomData>& ServerDataManager::getLeaderboards(bool refresh)
{
    if (refresh)
        refreshDataLeaderboards(false, nullptr);
    return mvLeaderboards;
}

// The pointer leads into mvLeaderboards, so the next successful leaderboard refresh invalidates
// it. Null means that the cached records hold nobody with this id, which is also the case before
// the first good answer.
const ServerKingdomData* ServerDataManager::getFriendKingdomData(const std::string& userId)
{
    refreshDataLeaderboards(false, nullptr);
    for (const ServerKingdomData& record : mvLeaderboards)
        if (record.UserID == userId)
            return &record;
    return nullptr;
}

const std::vector<ServerQuestData>& ServerDataManager::getFriendsRoyalQuests()
{
    refreshDataFriendsRoyalQuests(false, nullptr);
    return mvFriendsRoyalQuests;
}

// Null when no quest is cached. The pointer ends with the next good answer or with
// clearUserRoyalQuest, whichever comes first.
const ServerQuestData* ServerDataManager::getUserRoyalQuest()
{
    refreshDataUserRoyalQuest(false, nullptr);
    return mpUserRoyalQuest.get();
}

const std::vector<ServerPresentData>& ServerDataManager::getUserPresents()
{
    refreshDataUserPresents(false, nullptr);
    return mvPresents;
}

const ServerPresentData* ServerDataManager::findPresent(const std::string& targetUserId,
                                                        const std::string& senderUserId, bool isReply)
{
    refreshDataUserPresents(false, nullptr);
    for (const ServerPresentData& present : mvPresents)
        if (present.AmbassadorReply == isReply && present.TargetUserID == targetUserId &&
            present.SenderUserID == senderUserId)
            return &present;
    return nullptr;
}

// Returns the time carried by the last good ping, not a running clock: it stands still between
// answers and is 0 until the first one.
std::int64_t ServerDataManager::getServerTime(bool refresh)
{
    if (refresh)
        refreshServerTime(false, nullptr);
    return miServerTime;
}

std::unique_ptr<ServerKingdomData> ServerDataManager::createCurrentUserKingdomData() const
{
    return ServerKingdomData::CreateFromProfile(msUserID, msUserName);
}

// ---- Events ----

bool ServerDataManager::HandleEvent(const MRWEvent& event)
{
    // Evaluated only where a case needs it. An event with another kind of data, a null popup or an
    // unset hook gives -1.
    const auto popupType = [&event]() {
        const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
        if (data == nullptr || data->GetValue() == nullptr || !hooks().getPopupType)
            return -1;
        return hooks().getPopupType(data->GetValue());
    };
    switch (event.GetType())
    {
    case kMRWEventSceneChangedEvent:
        if (!refreshOnSceneChange() || !serverOn())
            break;
        sendCurrentUserKingdomData(false);
        refreshDataUserRoyalQuest(false, nullptr);
        // The refreshes inside are forced and ignore the result, so they also run when the friends
        // are unchanged. What spaces them is the friends list's own interval: while that holds the
        // list back, this callback is not called.
        refreshFriendsList(false, false, [this](bool) {
            refreshDataLeaderboards(true, nullptr);
            refreshDataFriendsRoyalQuests(true, nullptr);
            refreshDataUserPresents(true, nullptr);
        });
        refreshServerTime(true, nullptr);
        break;
    case kMRWEventPopupWillOpen:
        // With refreshing on scene changes active, the data is already kept up there and the popup
        // adds nothing. Otherwise opening the leaderboard popup is the moment that forces
        // everything to be fetched.
        if ((refreshOnSceneChange() && serverOn()) || popupType() != KVPopupTypeLeaderboard)
            break;
        sendCurrentUserKingdomData(true);
        refreshDataUserRoyalQuest(true, nullptr);
        refreshFriendsList(true, true, nullptr);
        refreshDataUserPresents(true, nullptr);
        refreshServerTime(true, nullptr);
        break;
    case kMRWEventPopupDestroyed:
        if (popupType() == KVPopupTypeCoatOfArms)
            refreshDataUserPresents(false, nullptr);
        break;
    default:
        break;
    }
    return false;
}

// ---- The queue of quest queries ----

void ServerDataManager::updateQuestProgress(const std::string& userId, const std::string& questId,
                                            std::int32_t progress, QueryCallback callback, bool queued)
{
    // While a switch is off the step is dropped, neither queued nor sent, and its callback is not
    // called. Abandoning and finishing follow the same rule.
    if (!royalQuestsOn() || !serverOn())
        return;
    queueQuery({kQueuedQueryUpdateProgress, userId, questId, progress, std::move(callback)}, queued);
}

void ServerDataManager::abandonQuest(const std::string& userId, const std::string& questId, QueryCallback callback,
                                     bool queued)
{
    if (!royalQuestsOn() || !serverOn())
        return;
    queueQuery({kQueuedQueryAbandon, userId, questId, -1, std::move(callback)}, queued);
}

void ServerDataManager::finishQuest(const std::string& userId, const std::string& questId, QueryCallback callback,
                                    bool queued)
{
    if (!royalQuestsOn() || !serverOn())
        return;
    queueQuery({kQueuedQueryFinish, userId, questId, -1, std::move(callback)}, queued);
}

void ServerDataManager::collectQuestReward(const std::string& userId, const std::string& questId,
                                           QueryCallback callback, bool queued)
{
    // This step is not dropped while a switch is off. When queued it is saved, and
    // refreshQueriesCache holds it until both switches are on.
    queueQuery({kQueuedQueryCollectReward, userId, questId, -1, std::move(callback)}, queued);
}

void ServerDataManager::queueQuery(QueuedQuery query, bool queued)
{
    if (!queued)
    {
        // Sent directly, it is neither saved nor retried, and it does not wait for steps already
        // in the queue.
        sendQuery(query, query.callback);
        return;
    }
    // Append, save, then send: the step is handed to storage before its query leaves. If another
    // step is in flight, the last call sends nothing and this one waits its turn.
    mlQueuedQueries.push_back(std::move(query));
    saveCache();
    refreshQueriesCache();
}

bool ServerDataManager::isQueued(std::int32_t type, const std::string& userId, const std::string& questId) const
{
    // The -1 equals the progress that abandon, finish and collect steps are queued with.
    const QueuedQuery wanted{type, userId, questId, -1, nullptr};
    return std::find(mlQueuedQueries.begin(), mlQueuedQueries.end(), wanted) != mlQueuedQueries.end();
}

bool ServerDataManager::isAbandonQuestQueued(const std::string& userId, const std::string& questId) const
{
    return isQueued(kQueuedQueryAbandon, userId, questId);
}

bool ServerDataManager::isFinishQuestQueued(const std::string& userId, const std::string& questId) const
{
    return isQueued(kQueuedQueryFinish, userId, questId);
}

bool ServerDataManager::isCollectQuestRewardQueued(const std::string& userId, const std::string& questId) const
{
    return isQueued(kQueuedQueryCollectReward, userId, questId);
}

void ServerDataManager::sendQuery(const QueuedQuery& query, std::function<void(const ServerResponseData*)> handler) const
{
    ServerManager* server = ServerManager::getInstance();
    switch (query.Type)
    {
    case kQueuedQueryUpdateProgress:
        server->queryUpdateQuestProgress(query.UserID, query.QuestID, query.QuestProgress, std::move(handler));
        break;
    case kQueuedQueryAbandon: server->queryAbandonQuest(query.UserID, query.QuestID, std::move(handler)); break;
    case kQueuedQueryFinish: server->queryFinishQuest(query.UserID, query.QuestID, std::move(handler)); break;
    case kQueuedQueryCollectReward:
        server->queryCollectQuestReward(query.UserID, query.QuestID, std::move(handler));
        break;
    // No query leaves for an unknown type, so its handler would never be called and
    // mbQueryInFlight would stay set. Deserialize filters such types out for that reason.
    default: break;
    }
}

// The single place that sends queued steps; appending, answering, retrying and synchronising all
// come through here. It is harmless to call at any time, since it sends nothing while a step is in
// flight. When the replay stops because the queue is empty or held back, a waiting synchronisation
// is told.
void ServerDataManager::refreshQueriesCache()
{
    engine::log("ServerDataManager::refreshQueriesCache cacheSize=%lu",
                static_cast<unsigned long>(mlQueuedQueries.size()));
    if (mlQueuedQueries.empty())
    {
        runSynchronisationCallback();
        return;
    }
    // A waiting synchronisation is not told yet; the answer to the step in flight leads back here
    // or to a retry.
    if (mbQueryInFlight)
        return;
    // The client drops quest queries unanswered while a switch is off; sent then, the front
    // would stay in flight for the run. It waits in the queue instead.
    if (!serverOn() || !royalQuestsOn())
    {
        engine::log("ServerDataManager::refreshQueriesCache held back: server or royal quests switched off");
        runSynchronisationCallback();
        return;
    }
    cancelRetry();
    // Set before sending, so that an answer delivered within the call clears it afterwards and not
    // the other way round.
    mbQueryInFlight = true;
    // A copy, because the handler needs the step as it was sent, while the queue's front may be
    // changed or removed.
    const QueuedQuery sent = mlQueuedQueries.front();
    sendQuery(sent, guard([this, sent](const ServerResponseData* answer) { onQueryAnswered(sent, answer); }));
}

// Null means that no answer came: the step stays at the front and is retried. Any answer, a
// refusal included, removes the step, except for a progress that can be lowered to the goal. A
// step's callback hears each attempt, so it can run several times and with null.
void ServerDataManager::onQueryAnswered(const QueuedQuery& sent, const ServerResponseData* answer)
{
    // Runs while the step still counts as in flight. A step queued from within the callback is
    // then only appended and saved; were the flag already cleared, the front would be sent a
    // second time before its removal.
    if (sent.callback)
        sent.callback(answer);
    mbQueryInFlight = false;
    if (answer != nullptr)
    {
        engine::log("ServerDataManager::refreshQueriesCache callback data.code=%i", answer->code);
        if (takeProgressAtGoal(sent, *answer))
        {
            saveCache();
            refreshQueriesCache();
            return;
        }
        // Steps are appended at the back, so the front is still the one that was answered.
        if (!mlQueuedQueries.empty())
            mlQueuedQueries.pop_front();
        saveCache();
        refreshQueriesCache();
        return;
    }
    engine::log("ServerDataManager::refreshQueriesCache callback data=nullptr");
    scheduleRetry();
    // Tells a waiting synchronisation after the first failed attempt. The failed step is still
    // queued, so the caller gets false while the retry goes on by itself.
    runSynchronisationCallback();
}

// Sent with 12 against a goal of 10 and answered 400, the front is lowered to 10 and sent again.
// If 10 is refused as well, 10 <= 10 returns false and the step is dropped. The progress falls
// with each resend, so this cannot go on for ever. A negative QuestGoal counts as no goal given.
bool ServerDataManager::takeProgressAtGoal(const QueuedQuery& sent, const ServerResponseData& answer)
{
    // Progress past the quest's goal is refused whole; the part up to the goal is still the
    // player's, so the step goes again at the goal instead of being dropped.
    if (sent.Type != kQueuedQueryUpdateProgress || answer.code != 400 || answer.QuestGoal < 0 ||
        sent.QuestProgress <= answer.QuestGoal || mlQueuedQueries.empty() || !(mlQueuedQueries.front() == sent))
        return false;
    engine::log("ServerDataManager::refreshQueriesCache progress %i is past the quest's goal %i: sent again at the goal",
                sent.QuestProgress, answer.QuestGoal);
    // Changes the step in place, which keeps it ahead of later steps such as finishing the same
    // quest.
    mlQueuedQueries.front().QuestProgress = answer.QuestGoal;
    return true;
}

void ServerDataManager::scheduleRetry()
{
    // Keeps at most one retry pending; mpPendingRetry can hold only one.
    cancelRetry();
    // Made before the director (tools, some tests): the next append or start sends it again.
    if (mpTimerNode->getActionManager() == nullptr)
        return;
    mpPendingRetry = engine::Sequence::create(
        engine::DelayTime::create(static_cast<float>(Config::GetQueriesCacheRefreshInterval())),
        engine::CallFunc::create([this] {
            // The running sequence is still held by its manager while this runs.
            engine::Action* fired = mpPendingRetry;
            // Cleared and released before the replay resumes. Otherwise cancelRetry, called from
            // refreshQueriesCache, would stop the very sequence that is running, and a later
            // failure could not store its own retry cleanly.
            mpPendingRetry = nullptr;
            if (fired != nullptr)
                fired->release();
            refreshQueriesCache();
        }));
    // Held while pending: whatever stops the node's actions may free it before it is cancelled.
    mpPendingRetry->retain();
    mpTimerNode->runAction(mpPendingRetry);
}

void ServerDataManager::cancelRetry()
{
    if (mpPendingRetry == nullptr)
        return;
    if (mpTimerNode->getActionManager() != nullptr)
        mpTimerNode->stopAction(mpPendingRetry);
    // Balances the retain in scheduleRetry. This happens even if the node has no action manager
    // any more.
    mpPendingRetry->release();
    mpPendingRetry = nullptr;
}

void ServerDataManager::runSynchronisationCallback()
{
    if (mSynchronisationCallback)
    {
        // A copy: the callback removes itself from the manager first.
        const std::function<void()> callback = mSynchronisationCallback;
        callback();
    }
}

// There is room for one waiting caller, and a new call replaces the former. With an empty queue or
// a switch off, the callback runs before this method returns. A pending retry is not waited for:
// the front is sent at once.
void ServerDataManager::forceSynchronizeQueriesCache(std::function<void(bool)> callback)
{
    mSynchronisationCallback = [this, callback] {
        // Cleared before the caller is told, so the caller may ask for another synchronisation
        // from its callback without having that request erased.
        mSynchronisationCallback = nullptr;
        if (callback)
            callback(mlQueuedQueries.empty());
    };
    refreshQueriesCache();
}

// Writes the steps from front to back, because their order is the order of the replay. AddMember
// does not look for an existing key, so the object must not hold QueuedQueriesCache yet.
void ServerDataManager::Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const
{
    rapidjson::Value array(rapidjson::kArrayType);
    for (const QueuedQuery& query : mlQueuedQueries)
    {
        rapidjson::Value element(rapidjson::kObjectType);
        query.Serialize(element, allocator);
        array.PushBack(element, allocator);
    }
    object.AddMember("QueuedQueriesCache", array, allocator);
}

void ServerDataManager::Deserialize(const rapidjson::Value& object)
{
    // The stored queue replaces the present one and is not merged with it; if the member is
    // missing or not an array, the queue ends up empty.
    mlQueuedQueries.clear();
    const auto found = object.FindMember("QueuedQueriesCache");
    if (found == object.MemberEnd() || !found->value.IsArray())
        return;
    for (const rapidjson::Value& element : found->value.GetArray())
    {
        if (!element.IsObject())
            continue;
        QueuedQuery query;
        query.Deserialize(element);
        // Never written by the game; sent, it would stall the queue.
        if (!QueuedQuery::IsKnownType(query.Type))
        {
            engine::log("ServerDataManager::Deserialize dropping a query of unknown type %i", query.Type);
            continue;
        }
        mlQueuedQueries.push_back(std::move(query));
    }
}

// Writes the whole queue anew each time, so it has to follow every change to mlQueuedQueries. A
// step removed but not saved would be sent again after the next start.
void ServerDataManager::saveCache() const
{
    rapidjson::Document document;
    document.SetObject();
    Serialize(document, document.GetAllocator());
    std::size_t length = 0;
    const std::string text = JsonToString(document, &length, true);
    CloudSaveManager::GetInstance()->writeCache(kCacheEntryName, text.c_str(), static_cast<std::int64_t>(length));
}

void ServerDataManager::loadCache()
{
    const std::string text = CloudSaveManager::GetInstance()->readCache(kCacheEntryName);
    if (text.empty())
        return;
    rapidjson::Document document;
    ParseJsonText(document, text);
    // Text that does not parse, or is not an object, is ignored and the queue stays as it is;
    // FindMember in Deserialize needs an object.
    if (document.HasParseError() || !document.IsObject())
        return;
    Deserialize(document);
}
