#pragma once

#include "Online/RoyalQuestServer.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The royal quests' calls sent straight through the game-server client. A call counts as
// queued until its answer (or failure) comes back. The player's server id and the quest caches
// belong to the server data cache, which this does not keep: they read empty here.
class ServerQuestCalls : public RoyalQuestServer
{
public:
    std::string GetUserID() const override { return std::string(); }
    // The last answered time, with `refresh` moved on by the time passed since.
    std::uint64_t GetServerTime(bool refresh) override;
    // A ping; a code-200 answer with a timestamp keeps it and posts 282 with true.
    void RefreshServerTime() override;
    const ServerQuestData* GetOwnQuest() override { return nullptr; }
    std::vector<ServerQuestData> GetFriendsQuests() override;
    void ForgetOwnQuest() override {}

    void UpdateQuestProgress(const std::string& userId, const std::string& questId, std::int32_t progress) override;
    void FinishQuest(const std::string& userId, const std::string& questId) override;
    void AbandonQuest(const std::string& userId, const std::string& questId) override;
    void CollectQuestReward(const std::string& userId, const std::string& questId) override;
    bool IsFinishQueued(const std::string& questId) const override { return mFinishing.count(questId) != 0; }
    bool IsAbandonQueued(const std::string& questId) const override { return mAbandoning.count(questId) != 0; }
    bool IsCollectQueued(const std::string& questId) const override { return mCollecting.count(questId) != 0; }

private:
    std::uint64_t muServerTime = 0;
    std::chrono::steady_clock::time_point mAnsweredAt;
    bool mbPinging = false;
    std::set<std::string> mFinishing;
    std::set<std::string> mAbandoning;
    std::set<std::string> mCollecting;
};
