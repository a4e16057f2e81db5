#pragma once

#include "Online/RoyalQuestServer.h"

#include <cstdint>
#include <string>
#include <vector>

// The royal quests' side of the server data cache: every call goes to `ServerDataManager`
// (made on first use), the quest steps through its saved queue with empty callbacks.
class ServerQuestCalls : public RoyalQuestServer
{
public:
    std::string GetUserID() const override;
    std::uint64_t GetServerTime(bool refresh) override;
    // Forced: the daily reset waits for this answer and must not be spaced out.
    void RefreshServerTime() override;
    const ServerQuestData* GetOwnQuest() override;
    std::vector<ServerQuestData> GetFriendsQuests() override;
    void ForgetOwnQuest() override;

    void UpdateQuestProgress(const std::string& userId, const std::string& questId, std::int32_t progress) override;
    void FinishQuest(const std::string& userId, const std::string& questId) override;
    void AbandonQuest(const std::string& userId, const std::string& questId) override;
    void CollectQuestReward(const std::string& userId, const std::string& questId) override;
    bool IsFinishQueued(const std::string& userId, const std::string& questId) const override;
    bool IsAbandonQueued(const std::string& userId, const std::string& questId) const override;
    bool IsCollectQueued(const std::string& userId, const std::string& questId) const override;
};
