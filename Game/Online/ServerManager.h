#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ServerKingdomData;
class ServerResponseData;

// The game's only client of its HTTPS JSON server. Each query becomes one request through the
// engine's HTTP client; its callback gets the parsed answer on the main thread, or null when the
// request failed. Its coming and going is recorded in the lifecycle log.
class ServerManager
{
public:
    // Null for a failed request; otherwise valid only during the call.
    using ResponseCallback = std::function<void(const ServerResponseData*)>;

    // Request types of the engine's requests.
    static constexpr int kGet = 0;
    static constexpr int kPost = 1;
    static constexpr int kDelete = 3;
    static constexpr int kConnectTimeoutSeconds = 15;

    // Made on first use, with the server's address from the settings.
    static ServerManager* getInstance();
    // Also ends the engine's HTTP client: requests in flight are dropped without callbacks.
    // Recorded even when there is none.
    static void destroyInstance();

    ServerManager(const ServerManager&) = delete;
    ServerManager& operator=(const ServerManager&) = delete;

    // The social or notification registration changed: logs in, re-sends the user record or
    // logs out. `callback` may be empty; it learns whether the server user is known.
    void onSocialFrameworkStatusChanged(std::function<void(bool)> callback);
    // Creates or fetches the server user from the social identities; does nothing while one is
    // known or being asked for.
    void authenticate(std::function<void(bool)> callback);
    void deauthenticate();

    // `type` is one of kGet, kPost, kDelete. Dropped without a callback while the server switch
    // is off; fails at once while the client is disabled or the address was refused.
    // `extraHeaders` go with this request alone.
    void sendHttpRequest(const std::string& url, const std::string& body, int type, ResponseCallback callback,
                         const std::vector<std::string>& extraHeaders = {});

    void queryCreateUserOrGetExisting(const std::string& facebookId, const std::string& gameCenterId,
                                      const std::string& playGamesId, const std::string& name,
                                      const std::string& token, ResponseCallback callback);
    void queryUpdateUserData(const std::string& userId, const std::string& facebookId,
                             const std::string& gameCenterId, const std::string& playGamesId,
                             const std::string& name, const std::string& token, ResponseCallback callback);
    void queryUpdateKingdomData(const ServerKingdomData& kingdom, ResponseCallback callback);
    void queryGetFriendsKingdomData(const std::vector<std::string>& userIds, ResponseCallback callback);
    // Both ids must be set, or the callback gets null at once.
    void querySendPresent(const std::string& senderUserId, const std::string& targetUserId, bool ambassadorReply,
                          ResponseCallback callback);
    void queryGetPresents(const std::string& userId, ResponseCallback callback);
    void queryReceivePresent(const std::string& presentId, ResponseCallback callback);
    // The debug menu's: frees the player's own present slots on a server with its debug routes
    // (any other answers 404).
    void queryRewindPresentSlots(const std::string& userId, ResponseCallback callback);
    void queryGetFriendsIds(const std::vector<std::string>& facebookIds, const std::vector<std::string>& gameCenterIds,
                            const std::vector<std::string>& playGamesIds, ResponseCallback callback);
    // The quest queries are dropped without a callback while royal quests are switched off.
    void queryGetQuestsStartedByPlayer(const std::string& userId, ResponseCallback callback);
    void queryGetQuestsStartedByFriends(const std::vector<std::string>& userIds, ResponseCallback callback);
    void queryStartQuest(const std::string& userId, std::int32_t questDefinitionId, ResponseCallback callback);
    void queryUpdateQuestProgress(const std::string& userId, const std::string& questId, std::int32_t progress,
                                  ResponseCallback callback);
    void queryAbandonQuest(const std::string& userId, const std::string& questId, ResponseCallback callback);
    void queryJoinQuest(const std::string& userId, const std::string& questId, ResponseCallback callback);
    void queryFinishQuest(const std::string& userId, const std::string& questId, ResponseCallback callback);
    void queryCollectQuestReward(const std::string& userId, const std::string& questId, ResponseCallback callback);
    void queryPing(ResponseCallback callback);

    const std::string& getBaseUrl() const { return msBaseUrl; }

    bool mbPendingStatusChange = false;
    std::function<void(bool)> mPendingStatusCallback;
    // Requests are sent only while set; the debug menu flips it.
    bool mbEnabled = true;
    bool mbAuthenticated = false;
    bool mbAuthenticating = false;
    // Handed to the HTTP client and not answered yet.
    std::int32_t miCurrentRequests = 0;
    // Sent with every request.
    std::vector<std::string> mvHeaders;

    // Proof of each social identity for the server to check; empty while there is none.
    struct IdentityProof
    {
        std::string gameCenterSignature;
        std::string gameCenterTimestamp;
        std::string facebookAccessToken;
    };

private:
    struct Identities
    {
        std::string facebookId;
        std::string gameCenterId;
        std::string playGamesId;
        std::string name;
        std::string token;
        IdentityProof proof;
    };

    ServerManager();
    ~ServerManager();

    Identities GatherIdentities() const;
    void SendUserRecord(const std::string& userId, const Identities& ids, ResponseCallback callback);
    void KeepSession(const ServerResponseData* answer);
    bool QuestsEnabled() const;
    void SendQuestProgress(const char* path, const std::string& userId, const std::string& questId,
                           std::int32_t progress, std::int32_t questDefinitionId, ResponseCallback callback);
    // One request as it was handed over, to send it again after a new log-in.
    struct Request
    {
        std::string url;
        std::string body;
        int type = kGet;
        std::vector<std::string> extraHeaders;
        bool withSession = false;
        bool sentAgain = false;
    };
    void Send(Request request, ResponseCallback callback);
    void HandleResponse(const Request& request, std::int64_t httpCode, const std::vector<char>& data,
                        const ResponseCallback& callback);
    // Drops the session the server refused and logs in again; `then` learns whether that worked.
    // Requests refused meanwhile wait for the same log-in.
    void LogInAgain(std::function<void(bool)> then);
    void EndLogInWaits(bool loggedIn);

    static ServerManager* spInstance;

    std::string msBaseUrl;
    std::string msCaFile;
    // False for an address that is not https://: every query then fails.
    bool mbBaseUrlUsable = false;
    // Answers check it, so none reaches a destroyed manager.
    std::shared_ptr<char> mpAlive;
    // Of the last log-in; kept in memory only and never logged.
    std::string msSessionToken;
    std::vector<std::function<void(bool)>> mvAfterLogIn;
};
