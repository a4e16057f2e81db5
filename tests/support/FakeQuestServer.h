/*
 * Stands in for the quest server with plain public data, so a test decides what the code under
 * test sees and checks what it asked for. Queries answer from the fields as they are at that
 * moment. Requests are written to one ordered log, and the finish, abandon and collect requests
 * also mark their quest as queued until the test answers them. Nothing here changes quest data in
 * reply to a request.
 */
#pragma once

#include "Online/RoyalQuestServer.h"
#include "Online/ServerQuestData.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// The royal quests' side of the game server's data cache, with caches, user id and clock that
// tests set and calls that tests read. Queued calls stay queued until a test clears them.
class FakeQuestServer : public RoyalQuestServer
{
public:
    struct Call
    {
        std::string kind;
        std::string userId;
        std::string questId;
        // Stays -1 for the kinds that carry no progress, so an expected {"finish", user, quest}
        // compares equal without naming it.
        std::int32_t progress = -1;
        bool operator==(const Call& other) const
        {
            return kind == other.kind && userId == other.userId && questId == other.questId &&
                   progress == other.progress;
        }
    };

    std::string GetUserID() const override { return userId; }
    // The refresh flag is ignored and not counted; only RefreshServerTime raises timeRefreshes.
    std::uint64_t GetServerTime(bool /*refresh*/) override { return serverTime; }
    void RefreshServerTime() override { ++timeRefreshes; }
    // The pointer leads into this object, so later edits to ownQuest show through it.
    const ServerQuestData* GetOwnQuest() override { return hasOwnQuest ? &ownQuest : nullptr; }
    std::vector<ServerQuestData> GetFriendsQuests() override { return friendsQuests; }
    // Only the flag drops: ownQuest keeps its contents, and setting hasOwnQuest again brings them
    // back.
    void ForgetOwnQuest() override
    {
        hasOwnQuest = false;
        ++ownQuestForgotten;
    }
    // Progress is logged but never queued.
    void UpdateQuestProgress(const std::string& user, const std::string& quest, std::int32_t progress) override
    {
        calls.push_back({"progress", user, quest, progress});
    }
    void FinishQuest(const std::string& user, const std::string& quest) override
    {
        calls.push_back({"finish", user, quest});
        // A set, so finishing one quest twice gives two log entries but one queued mark.
        finishQueued.insert(quest);
    }
    void AbandonQuest(const std::string& user, const std::string& quest) override
    {
        calls.push_back({"abandon", user, quest});
        abandonQueued.insert(quest);
    }
    void CollectQuestReward(const std::string& user, const std::string& quest) override
    {
        calls.push_back({"collect", user, quest});
        collectQueued.insert(quest);
    }
    // Queues are keyed by quest alone; the user is not compared here or in the two queries below.
    bool IsFinishQueued(const std::string& /*user*/, const std::string& quest) const override { return finishQueued.count(quest) != 0; }
    bool IsAbandonQueued(const std::string& /*user*/, const std::string& quest) const override { return abandonQueued.count(quest) != 0; }
    bool IsCollectQueued(const std::string& /*user*/, const std::string& quest) const override { return collectQueued.count(quest) != 0; }

    // Empties the queues as answered calls would.
    void Answer()
    {
        // The call log is left as it is, so it can still be checked after answering.
        finishQueued.clear();
        abandonQueued.clear();
        collectQueued.clear();
    }

    std::string userId;
    std::uint64_t serverTime = 0;
    int timeRefreshes = 0;
    bool hasOwnQuest = false;
    ServerQuestData ownQuest;
    int ownQuestForgotten = 0;
    std::vector<ServerQuestData> friendsQuests;
    std::vector<Call> calls;
    std::set<std::string> finishQueued;
    std::set<std::string> abandonQueued;
    std::set<std::string> collectQueued;
};

} // namespace testsupport
