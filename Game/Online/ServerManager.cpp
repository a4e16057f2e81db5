/*
 * Talks to the game server over HTTP. The query methods build a JSON body and pass it through
 * sendHttpRequest to Send; the response comes back in HandleResponse, which gives the caller's
 * callback a parsed answer, or null for a failure. The log-in state is shared between them:
 * authenticate obtains a session token, Send attaches it, and a 403 to a request that carried it
 * leads through LogInAgain to one repeat. The manager can be destroyed while requests are under
 * way, so response callbacks hold a weak pointer to mpAlive and test it before they touch a
 * member.
 */
#include "Online/ServerManager.h"

#include "Config/Config.h"
#include "Foundation/DeviceInfo.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/Settings.h"
#include "Online/FacebookManager.h"
#include "Online/GameCenterManager.h"
#include "Online/JSONHelper.h"
#include "Online/PlayGames.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerFriendsData.h"
#include "Online/ServerKingdomData.h"
#include "Online/ServerPresentData.h"
#include "Online/ServerQuestProgressData.h"
#include "Online/ServerResponseData.h"
#include "Online/ServerSettings.h"
#include "Online/ServerUserData.h"
#include "Online/SocialManager.h"
#include "Online/SystemNotificationsManager.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

#include <random>
#include <utility>

namespace {

// compare stops at the end of a shorter text, which then is simply unequal to the prefix.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// One path segment, whatever the text holds: the server's ids never change the path.
std::string percentEncodeSegment(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The bytes are taken as unsigned, so that the shift below gives an index from 0 to 15 for
    // bytes from 0x80 up too.
    for (unsigned char c : text)
    {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
            encoded += static_cast<char>(c);
        else
        {
            encoded += '%';
            // A slash is 0x2F, so "a/b" becomes "a%2Fb". Text beyond ASCII is encoded byte by
            // byte.
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

// {"Friends": [{"UserID": id}, ...]}, in list order; an empty id is sent as it is.
std::string friendsBody(const std::vector<std::string>& userIds)
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value friends(rapidjson::kArrayType);
    for (const std::string& id : userIds)
    {
        rapidjson::Value entry(rapidjson::kObjectType);
        ServerJson::AddText(entry, "UserID", id, allocator);
        // PushBack moves the entry into the array and leaves it null, which is why each turn makes
        // a new one.
        friends.PushBack(entry, allocator);
    }
    document.AddMember("Friends", friends, allocator);
    return JsonToString(document, nullptr, true);
}

const Config* config()
{
    return Config::GetInstance();
}

// The switches are on unless the configuration says otherwise.
bool serverEnabled()
{
    return config() == nullptr || config()->mbServerEnabled;
}

} // namespace

ServerManager* ServerManager::spInstance = nullptr;

ServerManager* ServerManager::getInstance()
{
    if (spInstance == nullptr)
    {
        spInstance = new ServerManager();
        LifecycleLog::Record("ServerManager::getInstance created");
    }
    return spInstance;
}

// The next getInstance builds a new manager without a session, so the player has to be logged in
// again.
void ServerManager::destroyInstance()
{
    LifecycleLog::Record("ServerManager::destroyInstance");
    delete spInstance;
    spInstance = nullptr;
}

// The char behind mpAlive is never read; only its lifetime matters, as it ends with the manager.
ServerManager::ServerManager() : mpAlive(std::make_shared<char>(0))
{
    mvHeaders.push_back("kv2version:" + DeviceInfo::GetAppVersion());
    mvHeaders.push_back("kv2platform:iOS");

    const ServerSettings settings = ServerSettings::Load();
    msBaseUrl = settings.msBaseUrl;
    msCaFile = settings.msCaFile;
    mbBaseUrlUsable = startsWith(msBaseUrl, "https://") && msBaseUrl.size() > 8;
    if (!mbBaseUrlUsable)
        engine::log("ServerManager refuses the server address '%s': only https:// addresses are used",
                    msBaseUrl.c_str());
}

ServerManager::~ServerManager()
{
    // Goes first, so that a response callback run while the client is torn down finds the pointer
    // expired and leaves the manager alone.
    mpAlive.reset();
    engine::network::HttpClient::destroyInstance();
}

// Collects the ids and proofs of the services the player is signed in to. Each service overwrites
// the name, so the last one wins: Play Games before Facebook before Game Center. Although const,
// the method also stores the name in ServerDataManager, even when it is empty.
ServerManager::Identities ServerManager::GatherIdentities() const
{
    using marrowick::korvalle::social::FacebookManager;
    using marrowick::korvalle::social::GameCenterManager;
    Identities ids;
    const Settings* settings = Settings::GetInstance();
    const bool restricted = settings != nullptr && settings->IsCoppaRestricted();
    if (SocialManager::IsGameCenterSupported())
    {
        GameCenterManager* gameCenter = GameCenterManager::getInstance();
        if (gameCenter->isFullyAuthenticated())
        {
            ids.gameCenterId = gameCenter->getPlayerID();
            ids.name = gameCenter->getPlayerAlias();
            gameCenter->getIdentitySignature(&ids.proof.gameCenterSignature, &ids.proof.gameCenterTimestamp);
        }
    }
    if (SocialManager::isFacebookAllowed())
    {
        FacebookManager* facebook = FacebookManager::GetInstance();
        if (facebook->isFullyAuthenticated())
        {
            ids.facebookId = facebook->getUserID();
            ids.name = facebook->getUserName();
            ids.proof.facebookAccessToken = facebook->getAccessToken();
        }
    }
    if (SocialManager::IsPlayGamesSupported())
    {
        PlayGamesService* service = PlayGamesGetInstance();
        if (PlayGamesIsPlayerLoggedIn(service))
        {
            ids.playGamesId = PlayGamesGetPlayerID(service);
            ids.name = PlayGamesGetPlayerAlias(service);
        }
    }
    if (!restricted && SystemNotificationsManager::IsSupported())
        if (SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance())
            ids.token = notifications->getDeviceToken();
    ServerDataManager::GetInstance()->setUserName(ids.name);
    return ids;
}

// Posts the user record for log-ins, status changes and the public user queries. An empty userId
// means that the user is to be found by the other ids. Proof headers are added only for the proofs
// that are present.
void ServerManager::SendUserRecord(const std::string& userId, const Identities& ids, ResponseCallback callback)
{
    const ServerUserData user(userId, ids.facebookId, ids.gameCenterId, ids.playGamesId, ids.name, ids.token, true);
    // The server binds an identity only with its proof; these go with the user record alone.
    std::vector<std::string> proof;
    if (!ids.proof.gameCenterSignature.empty())
    {
        proof.push_back("kv2gcsignature:" + ids.proof.gameCenterSignature);
        proof.push_back("kv2gctimestamp:" + ids.proof.gameCenterTimestamp);
    }
    if (!ids.proof.facebookAccessToken.empty())
        proof.push_back("kv2fbtoken:" + ids.proof.facebookAccessToken);
    sendHttpRequest(msBaseUrl + "/v1/user", stringifySerializable("UserData", user), kPost, std::move(callback), proof);
}

// An answer without a token leaves the current one in use.
void ServerManager::KeepSession(const ServerResponseData* answer)
{
    if (answer != nullptr && !answer->SessionToken.empty())
        msSessionToken = answer->SessionToken;
}

// Starts a log-in, whose result arrives through the callback. When a log-in is done or under way,
// the call returns without using the callback, so onSocialFrameworkStatusChanged checks both
// states before it comes here.
void ServerManager::authenticate(std::function<void(bool)> callback)
{
    if (mbAuthenticated || mbAuthenticating)
        return;
    const Identities ids = GatherIdentities();
    ServerDataManager* cache = ServerDataManager::GetInstance();
    if (ids.facebookId.empty() && ids.gameCenterId.empty() && ids.playGamesId.empty() && cache->getUserID().empty())
    {
        if (callback)
            callback(false);
        return;
    }
    // The name comes only from a signed-in service; without one no user record is sent.
    if (ids.name.empty())
    {
        if (callback)
            callback(false);
        return;
    }
    // Set before sending because Send can call back with null inside this very call, for instance
    // while the client is disabled. The callback clears the flag, so setting it afterwards would
    // leave it on for good.
    mbAuthenticating = true;
    std::weak_ptr<char> alive = mpAlive;
    SendUserRecord("", ids, [this, alive, callback = std::move(callback)](const ServerResponseData* answer) {
        if (alive.expired())
            return;
        ServerDataManager* data = ServerDataManager::GetInstance();
        // A code of 200 is not enough: without UserData there is no user id to keep, and the
        // log-in counts as failed.
        if (answer != nullptr && answer->code == 200 && answer->UserData)
        {
            engine::log("ServerManager::authenticate SUCCESSFULLY AUTHENTICATED!");
            mbAuthenticated = true;
            // Kept before any callback runs, so that requests sent from the callbacks already
            // carry the new token.
            KeepSession(answer);
            data->setUserID(answer->UserData->UserID);
            data->cacheBasicData(true);
        }
        else
        {
            engine::log("ServerManager::authenticate FAILED TO AUTHENTICATE (queryCreateUserOrGetExisting ERROR)");
            data->setUserID("");
        }
        // Cleared before the callbacks, so that one of them can start a new log-in after a
        // failure.
        mbAuthenticating = false;
        if (callback)
            callback(mbAuthenticated);
        // The callback may have destroyed the manager, so the pointer is tested again after each
        // call that runs foreign code.
        if (alive.expired())
            return;
        // Requests parked by LogInAgain are sent again or failed here, ahead of a status change
        // that waited for the log-in.
        EndLogInWaits(mbAuthenticated);
        if (alive.expired())
            return;
        if (mbPendingStatusChange && mbAuthenticated)
        {
            // Cleared before the call, so that the same change is not handled twice. With the
            // log-in done, the call takes the path for a player who is logged in.
            mbPendingStatusChange = false;
            onSocialFrameworkStatusChanged(mPendingStatusCallback);
        }
    });
}

// Works on local state alone; no request tells the server. Without the token, later requests go
// out with no session header.
void ServerManager::deauthenticate()
{
    if (!mbAuthenticated)
        return;
    mbAuthenticated = false;
    msSessionToken.clear();
    ServerDataManager::GetInstance()->setUserID("");
    engine::log("ServerManager::deauthenticate SUCCESSFULLY DEAUTHENTICATED");
}

// Acts on one of three states. With no log-in, it starts one; with a log-in under way, it leaves
// the change for the end of authenticate; when logged in, it logs out if no social service is left
// and otherwise sends the server the current identities.
void ServerManager::onSocialFrameworkStatusChanged(std::function<void(bool)> callback)
{
    LifecycleLog::Record("ServerManager::onSocialFrameworkStatusChanged");
    if (!mbAuthenticated)
    {
        if (mbAuthenticating)
        {
            // There is a single place for a waiting callback: a later change during the same
            // log-in replaces the earlier one's.
            mPendingStatusCallback = std::move(callback);
            mbPendingStatusChange = true;
            return;
        }
        authenticate(std::move(callback));
        return;
    }
    if (!SocialManager::isLoggedInToAnySocialService())
    {
        deauthenticate();
        if (callback)
            callback(false);
        return;
    }
    const Identities ids = GatherIdentities();
    std::weak_ptr<char> alive = mpAlive;
    // Unlike in authenticate, the known user id goes along, so the record names the user it
    // belongs to.
    SendUserRecord(ServerDataManager::GetInstance()->getUserID(), ids,
                   [this, alive, callback = std::move(callback)](const ServerResponseData* answer) {
                       if (alive.expired())
                           return;
                       // A failed update is only reported: the player stays logged in and the
                       // session token is kept.
                       const bool ok = answer != nullptr && answer->code == 200;
                       if (ok)
                       {
                           KeepSession(answer);
                           ServerDataManager::GetInstance()->cacheBasicData(true);
                       }
                       if (callback)
                           callback(ok);
                   });
}

// Queues the callback and starts a log-in unless one is running. If three requests are refused at
// about the same time, the first starts the log-in and the other two only join the queue, so the
// server sees one log-in instead of three.
void ServerManager::LogInAgain(std::function<void(bool)> then)
{
    mvAfterLogIn.push_back(std::move(then));
    // A log-in under way answers every request that waits for one.
    if (mvAfterLogIn.size() > 1 || mbAuthenticating)
        return;
    // Without the token, the log-in request itself carries no session, so a 403 to it cannot lead
    // back here. The flag has to be cleared too, or authenticate would return at once.
    msSessionToken.clear();
    mbAuthenticated = false;
    authenticate(nullptr);
    if (!mbAuthenticating)
        EndLogInWaits(false); // nothing to log in with
}

void ServerManager::EndLogInWaits(bool loggedIn)
{
    // The queue is emptied before the callbacks run. One of them may call LogInAgain, which then
    // appends to the member and not to the vector being walked, and finds it empty enough to start
    // a new log-in.
    std::vector<std::function<void(bool)>> waiting;
    waiting.swap(mvAfterLogIn);
    for (const auto& then : waiting)
        then(loggedIn);
}

void ServerManager::sendHttpRequest(const std::string& url, const std::string& body, int type,
                                    ResponseCallback callback, const std::vector<std::string>& extraHeaders)
{
    Request request;
    request.url = url;
    request.body = body;
    request.type = type;
    request.extraHeaders = extraHeaders;
    Send(std::move(request), std::move(callback));
}

// Sends a request for the first time or as a repeat. With the server switched off, the request is
// dropped and the callback is not called. With an unusable address or a disabled client, the
// callback gets null before this method returns, so callers must have their state ready
// beforehand.
void ServerManager::Send(Request sent, ResponseCallback callback)
{
    if (!serverEnabled())
        return;
    if (!mbBaseUrlUsable || (!mbEnabled && callback))
    {
        // A request nobody waits for still goes out while the client is disabled.
        if (callback)
            callback(nullptr);
        return;
    }

    // Counted only once the request is sure to go out; HandleResponse takes it back as its first
    // step. The early returns above must stay ahead of this line to keep the two in balance.
    ++miCurrentRequests;
    auto* request = new engine::network::HttpRequest();
    request->setUrl(sent.url);
    request->setRequestType(static_cast<engine::network::HttpRequest::Type>(sent.type));
    request->setRequestData(sent.body.data(), sent.body.size());
    std::vector<std::string> headers = mvHeaders;
    // Notes whether this attempt carries a token. It has to be set before the callback below
    // copies the request, because HandleResponse uses it to tell a refused session from a 403 to a
    // request without one.
    sent.withSession = !msSessionToken.empty();
    if (sent.withSession)
        headers.push_back("kv2session:" + msSessionToken);
    headers.insert(headers.end(), sent.extraHeaders.begin(), sent.extraHeaders.end());
    request->setHeaders(headers);
    // Nothing longer could be read anyway: the transfer stops there instead of buffering it.
    request->setMaxResponseSize(ServerResponseData::kMaxBodyBytes);
    std::weak_ptr<char> alive = mpAlive;
    request->setResponseCallback([this, alive, sent, callback = std::move(callback)](
                                     engine::network::HttpClient*, engine::network::HttpResponse* response) {
        if (alive.expired())
            return;
        HandleResponse(sent, response->getResponseCode(), response->getResponseData(), callback);
    });

    // Fetched for each request instead of being kept, and set up before sending, so that the
    // timeout and the certificate file apply to this request.
    engine::network::HttpClient* client = engine::network::HttpClient::getInstance();
    client->setTimeoutForConnect(kConnectTimeoutSeconds);
    client->setSSLVerification(msCaFile);
    client->send(request);
    // Gives up this method's own reference; the request is not touched after this.
    request->release();
}

// Ends a request in one of three ways: a repeat after a new log-in, null for a failure, or the
// parsed answer. A code such as 404 with a readable body still reaches the callback as an answer,
// so callers look at its code and not only for null.
void ServerManager::HandleResponse(const Request& sent, std::int64_t httpCode, const std::vector<char>& data,
                                   const ResponseCallback& callback)
{
    --miCurrentRequests;
    ENGINE_ASSERT(miCurrentRequests >= 0);
    const std::string& url = sent.url;

    // The session has expired or was replaced: a new log-in, then the request once more. Its
    // caller hears of the first answer only as a failure, so a queued query is kept.
    if (httpCode == 403 && sent.withSession && !sent.sentAgain)
    {
        engine::log("ServerManager::sendHttpRequest '%s': the server refused the session: logging in again",
                    url.c_str());
        // The copy is marked, so a second 403 skips this branch and is handled like other answers.
        // This limits a request to one repeat.
        Request again = sent;
        again.sentAgain = true;
        // Runs from EndLogInWaits. Send builds the headers anew, so the repeat carries the new
        // token with the same body and extra headers.
        LogInAgain([this, again, callback](bool loggedIn) {
            if (loggedIn)
                Send(again, callback);
            else if (callback)
                callback(nullptr);
        });
        return;
    }

    const ServerResponseData answer(std::string(data.begin(), data.end())); // parsed in place
    // From 500 up, the body does not matter: the caller gets null even if it could be read.
    if (httpCode > 499 || answer.code == -1)
    {
        engine::log("ServerManager::sendHttpRequest '%s' request returned with HttpCode: %ld.", url.c_str(),
                    static_cast<long>(httpCode));
        if (callback)
            callback(nullptr);
        return;
    }
    // The answer is a local object: the pointer is valid only until the callback returns, and
    // whatever is needed later must be copied.
    if (callback)
        callback(&answer);
}

// Quests need both switches on, or no configuration at all. When this is false, the quest queries
// return without sending and without calling back.
bool ServerManager::QuestsEnabled() const
{
    return config() == nullptr || (config()->mbRoyalQuestsEnabled && config()->mbServerEnabled);
}

void ServerManager::queryCreateUserOrGetExisting(const std::string& facebookId, const std::string& gameCenterId,
                                                 const std::string& playGamesId, const std::string& name,
                                                 const std::string& token, ResponseCallback callback)
{
    // The same record without a user id: the server makes the user or finds it by its ids.
    queryUpdateUserData("", facebookId, gameCenterId, playGamesId, name, token, std::move(callback));
}

void ServerManager::queryUpdateUserData(const std::string& userId, const std::string& facebookId,
                                        const std::string& gameCenterId, const std::string& playGamesId,
                                        const std::string& name, const std::string& token, ResponseCallback callback)
{
    // The proof stays empty, since the caller passes only ids, name and token; SendUserRecord then
    // adds no proof headers.
    Identities ids;
    ids.facebookId = facebookId;
    ids.gameCenterId = gameCenterId;
    ids.playGamesId = playGamesId;
    ids.name = name;
    ids.token = token;
    SendUserRecord(userId, ids, std::move(callback));
}

void ServerManager::queryUpdateKingdomData(const ServerKingdomData& kingdom, ResponseCallback callback)
{
    sendHttpRequest(msBaseUrl + "/v1/kingdom", stringifySerializable("KingdomData", kingdom), kPost,
                    std::move(callback));
}

void ServerManager::queryGetFriendsKingdomData(const std::vector<std::string>& userIds, ResponseCallback callback)
{
    sendHttpRequest(msBaseUrl + "/v1/users/friends/getkingdomdata", friendsBody(userIds), kPost, std::move(callback));
}

// An empty sender or target is answered with null right away, and no request goes out.
void ServerManager::querySendPresent(const std::string& senderUserId, const std::string& targetUserId,
                                     bool ambassadorReply, ResponseCallback callback)
{
    if (senderUserId.empty() || targetUserId.empty())
    {
        if (callback)
            callback(nullptr);
        return;
    }
    const ServerPresentData present(senderUserId, targetUserId, ambassadorReply);
    // One key per send: a request the transport repeats makes no second present.
    std::random_device device;
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    std::string key;
    // 32 hex digits of 4 bits each make a key of 128 bits. It is made here and not in Send, so a
    // repeat after a new log-in carries the same key as the first attempt.
    for (int i = 0; i < 32; ++i)
        key += "0123456789abcdef"[nibble(device)];
    sendHttpRequest(msBaseUrl + "/v1/user/sendpresent", stringifySerializable("Present", present), kPost,
                    std::move(callback), {"kv2idempotency:" + key});
}

// The user record serves only to carry the user id; the other texts stay empty.
void ServerManager::queryGetPresents(const std::string& userId, ResponseCallback callback)
{
    const ServerUserData user(userId, "", "", "", "", "", true);
    sendHttpRequest(msBaseUrl + "/v1/user/getpresents", stringifySerializable("UserData", user), kPost,
                    std::move(callback));
}

// The present is named by the path alone, so the body is empty and the id has to be encoded to
// remain one segment.
void ServerManager::queryReceivePresent(const std::string& presentId, ResponseCallback callback)
{
    sendHttpRequest(msBaseUrl + "/v1/user/present/" + percentEncodeSegment(presentId), "", kDelete,
                    std::move(callback));
}

void ServerManager::queryRewindPresentSlots(const std::string& userId, ResponseCallback callback)
{
    const ServerUserData user(userId, "", "", "", "", "", true);
    sendHttpRequest(msBaseUrl + "/v1/debug/rewind-present-slots", stringifySerializable(user), kPost,
                    std::move(callback));
}

// Makes one record for each id, with only the field of its own service filled: first Facebook,
// then Game Center, then Play Games. Two Facebook ids and one Game Center id give three records. A
// friend known on two services appears twice, as nothing here joins the ids.
void ServerManager::queryGetFriendsIds(const std::vector<std::string>& facebookIds,
                                       const std::vector<std::string>& gameCenterIds,
                                       const std::vector<std::string>& playGamesIds, ResponseCallback callback)
{
    ServerFriendsData friends;
    for (const std::string& id : facebookIds)
        friends.Friends.emplace_back("", id, "", "", "", "", false);
    for (const std::string& id : gameCenterIds)
        friends.Friends.emplace_back("", "", id, "", "", "", false);
    for (const std::string& id : playGamesIds)
        friends.Friends.emplace_back("", "", "", id, "", "", false);
    sendHttpRequest(msBaseUrl + "/v1/user/getfrienddata", stringifySerializable(friends), kPost, std::move(callback));
}

void ServerManager::queryGetQuestsStartedByPlayer(const std::string& userId, ResponseCallback callback)
{
    if (!QuestsEnabled())
        return;
    const ServerUserData user(userId, "", "", "", "", "", true);
    sendHttpRequest(msBaseUrl + "/v1/quest/started-by-player", stringifySerializable(user), kPost,
                    std::move(callback));
}

void ServerManager::queryGetQuestsStartedByFriends(const std::vector<std::string>& userIds, ResponseCallback callback)
{
    if (!QuestsEnabled())
        return;
    sendHttpRequest(msBaseUrl + "/v1/quest/started-by-friends", friendsBody(userIds), kPost, std::move(callback));
}

// Common path of the quest actions, which differ in the address and in the fields they fill. A
// field an action does not use is passed as "" or -1.
void ServerManager::SendQuestProgress(const char* path, const std::string& userId, const std::string& questId,
                                      std::int32_t progress, std::int32_t questDefinitionId, ResponseCallback callback)
{
    if (!QuestsEnabled())
        return;
    const ServerQuestProgressData body(userId, questId, progress, questDefinitionId);
    sendHttpRequest(msBaseUrl + path, stringifySerializable(body), kPost, std::move(callback));
}

// A quest being started is named by its definition and has no quest id yet; the other actions name
// it by quest id and pass -1 as the definition.
void ServerManager::queryStartQuest(const std::string& userId, std::int32_t questDefinitionId, ResponseCallback callback)
{
    SendQuestProgress("/v1/quest/start", userId, "", -1, questDefinitionId, std::move(callback));
}

// The one action that sends a progress value from its caller; the others pass -1.
void ServerManager::queryUpdateQuestProgress(const std::string& userId, const std::string& questId,
                                             std::int32_t progress, ResponseCallback callback)
{
    SendQuestProgress("/v1/quest/update-progress", userId, questId, progress, -1, std::move(callback));
}

void ServerManager::queryAbandonQuest(const std::string& userId, const std::string& questId, ResponseCallback callback)
{
    SendQuestProgress("/v1/quest/abandon", userId, questId, -1, -1, std::move(callback));
}

void ServerManager::queryJoinQuest(const std::string& userId, const std::string& questId, ResponseCallback callback)
{
    SendQuestProgress("/v1/quest/join", userId, questId, -1, -1, std::move(callback));
}

void ServerManager::queryFinishQuest(const std::string& userId, const std::string& questId, ResponseCallback callback)
{
    SendQuestProgress("/v1/quest/finish", userId, questId, -1, -1, std::move(callback));
}

void ServerManager::queryCollectQuestReward(const std::string& userId, const std::string& questId,
                                            ResponseCallback callback)
{
    SendQuestProgress("/v1/quest/collect-reward", userId, questId, -1, -1, std::move(callback));
}

// Goes through Send like the other queries, so it carries the session token when there is one, and
// a 403 then starts a new log-in.
void ServerManager::queryPing(ResponseCallback callback)
{
    sendHttpRequest(msBaseUrl + "/v1/ping", "", kGet, std::move(callback));
}
