#pragma once

#include "Online/ServerQuestParticipantData.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The player's royal quest user id, from the royal quests' manager, which the application
// connects. Unset, the id reads as empty.
struct ServerQuestDataHooks
{
    std::function<std::string()> getRoyalQuestsUserId;
};

// One royal quest on the server. QuestState: 1 running, 2 ended, 3 abandoned; -1 unset.
class ServerQuestData
{
public:
    // A quest of at most this many participants takes no one more.
    static constexpr std::size_t kMaxParticipants = 5;

    // Two versions of one quest, `a` the local one and `b` the server's, combined.
    static ServerQuestData Merge(const ServerQuestData& a, const ServerQuestData& b);

    static void SetHooks(ServerQuestDataHooks hooks);
    static const ServerQuestDataHooks& GetHooks();

    // Only what is set.
    void Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const;
    // Needs an object.
    void Deserialize(const rapidjson::Value& object);

    std::vector<ServerQuestParticipantData*> GetParticipants();
    // Best group first; the members of a group share one progress.
    std::vector<std::vector<ServerQuestParticipantData*>> GetParticipantsGroupedByProgress();
    // Empty when no participant owns the quest; `hasOwner` says which.
    std::string GetOwnerUserID(bool* hasOwner = nullptr) const;
    ServerQuestParticipantData* FindParticipant(const std::string& userId);
    const ServerQuestParticipantData* FindParticipant(const std::string& userId) const;
    // The participants' progress added up, a negative one as 0, and at most the goal (without a
    // goal, at most the largest int32).
    std::int32_t GetTotalProgress() const;
    // Ended with the goal of its definition reached; false without a definition or goal.
    bool IsGoalReached() const;
    bool IsOver() const { return QuestState == 2 || QuestState == 3; }
    // A running quest ends once more than four participants have reported or the goal is met.
    void UpdateStateFromProgress();
    bool HasParticipantUpdatedProgress(const std::string& userId) const;
    // Saturates at the int32 limits rather than wrapping.
    void AddParticipantProgress(const std::string& userId, std::int32_t amount);
    void SetParticipantProgressUpdated(const std::string& userId, bool updated);
    void SetParticipantRewardCollected(const std::string& userId, bool collected);
    void AddParticipantIfMissing(const ServerQuestParticipantData& participant);
    bool CanJoin(const std::string& userId) const;

    std::string QuestID;
    std::int32_t QuestDefinitionID = -1;
    std::int32_t QuestState = -1;
    std::vector<ServerQuestParticipantData> Participants;

    // The goal amount of the quest's definition, or false when there is none.
    bool GetGoal(std::int32_t* goal) const;
};
