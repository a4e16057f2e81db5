#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ServerQuestData;

// What the royal quests need of the game server's data cache: the player's server id, the
// server's clock, the cached quests and the queued quest calls. Answers of refreshes come back
// as events 245, 246 and 282.
class RoyalQuestServer
{
public:
    virtual ~RoyalQuestServer() = default;

    // Empty before authentication.
    virtual std::string GetUserID() const = 0;
    // Seconds since 1970 by the server's clock; `refresh` asks for a newer value too.
    virtual std::uint64_t GetServerTime(bool refresh) = 0;
    virtual void RefreshServerTime() = 0;
    // The caches as last received; reading them may ask for a refresh that is not forced.
    virtual const ServerQuestData* GetOwnQuest() = 0;
    virtual std::vector<ServerQuestData> GetFriendsQuests() = 0;
    virtual void ForgetOwnQuest() = 0;

    virtual void UpdateQuestProgress(const std::string& userId, const std::string& questId, std::int32_t progress) = 0;
    virtual void FinishQuest(const std::string& userId, const std::string& questId) = 0;
    virtual void AbandonQuest(const std::string& userId, const std::string& questId) = 0;
    virtual void CollectQuestReward(const std::string& userId, const std::string& questId) = 0;
    // Of this user and quest, also while the call is in flight.
    virtual bool IsFinishQueued(const std::string& userId, const std::string& questId) const = 0;
    virtual bool IsAbandonQueued(const std::string& userId, const std::string& questId) const = 0;
    virtual bool IsCollectQueued(const std::string& userId, const std::string& questId) const = 0;
};
