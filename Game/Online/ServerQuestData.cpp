/*
 * Keeps one royal quest with its participants, reconciles two versions of it and converts it to
 * and from JSON. Progress is stored per participant and summed on demand; the goal is looked up in
 * the config by the quest's definition id, so without that definition the quest never counts as
 * reached. State 1 moves to 2 only through UpdateStateFromProgress, which callers run after
 * changing progress or flags. An empty id or a -1 means the value is not known.
 */
#include "Online/ServerQuestData.h"

#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/RoyalQuestDefinition.h"
#include "base/Macros.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The first of a version's tests that holds picks it whole when two different quests compete.
bool claims(const ServerQuestData& quest, const std::string& userId, std::int32_t state)
{
    const ServerQuestParticipantData* own = quest.FindParticipant(userId);
    if (own == nullptr || quest.QuestState != state)
        return false;
    // In state 1 the player's progress must still be open, in the other states the reward: a state
    // 3 quest with the reward collected claims nothing.
    return state == 1 ? !own->ProgressUpdated : !own->RewardCollected;
}

ServerQuestDataHooks& hooks()
{
    // Built on the first call, so hooks can be set during static initialisation too.
    static ServerQuestDataHooks value;
    return value;
}

} // namespace

void ServerQuestData::SetHooks(ServerQuestDataHooks value)
{
    hooks() = std::move(value);
}

const ServerQuestDataHooks& ServerQuestData::GetHooks()
{
    return hooks();
}

ServerQuestData ServerQuestData::Merge(const ServerQuestData& a, const ServerQuestData& b)
{
    // A version without an id counts as the same quest and is merged, not chosen against.
    if (!a.QuestID.empty() && !b.QuestID.empty() && a.QuestID != b.QuestID)
    {
        // With no hook set the id is empty; unless a participant has an empty id too, neither
        // version claims and `a` is returned.
        const std::string userId = GetHooks().getRoyalQuestsUserId ? GetHooks().getRoyalQuestsUserId() : std::string();
        // The state outranks the argument order: if `a` is in state 3 with its reward open and `b`
        // in state 1 with progress open, `b` wins.
        for (std::int32_t state : {1, 2, 3})
        {
            if (claims(a, userId, state))
                return a;
            if (claims(b, userId, state))
                return b;
        }
        return a;
    }

    ServerQuestData merged;
    merged.QuestID = a.QuestID.empty() ? b.QuestID : a.QuestID;
    merged.QuestDefinitionID = a.QuestDefinitionID != -1 ? a.QuestDefinitionID : b.QuestDefinitionID;
    // State 2 beats even 3, otherwise the higher one wins: 3 and 2 give 2, 1 and 3 give 3, -1 and
    // 1 give 1.
    merged.QuestState = (a.QuestState == 2 || b.QuestState == 2) ? 2 : std::max(a.QuestState, b.QuestState);
    // Only the longer list is walked: participants known to the shorter one alone are dropped.
    const bool walkA = a.Participants.size() >= b.Participants.size();
    const ServerQuestData& longer = walkA ? a : b;
    const ServerQuestData& other = walkA ? b : a;
    for (const ServerQuestParticipantData& participant : longer.Participants)
    {
        const ServerQuestParticipantData* match = other.FindParticipant(participant.UserID);
        merged.Participants.push_back(match != nullptr ? ServerQuestParticipantData::Merge(participant, *match)
                                                       : participant);
    }
    return merged;
}

void ServerQuestData::Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const
{
    ENGINE_ASSERT(object.IsObject());
    // Unknown values get no key at all, so a placeholder such as -1 is never written.
    if (!QuestID.empty())
        ServerJson::AddText(object, "QuestID", QuestID, allocator);
    if (QuestDefinitionID != -1)
        ServerJson::AddInt(object, "QuestDefinitionID", QuestDefinitionID, allocator);
    if (QuestState != -1)
        ServerJson::AddInt(object, "QuestState", QuestState, allocator);
    if (!Participants.empty())
        ServerJson::AddRecordList(object, "Participants", Participants, allocator);
}

void ServerQuestData::Deserialize(const rapidjson::Value& object)
{
    ENGINE_ASSERT(object.IsObject());
    ServerJson::ReadText(object, "QuestID", QuestID);
    ServerJson::ReadInt(object, "QuestDefinitionID", QuestDefinitionID);
    ServerJson::ReadInt(object, "QuestState", QuestState);
    ServerJson::ReadRecordList(object, "Participants", Participants);
}

// The pointers lead into Participants and end when that list grows or is replaced.
std::vector<ServerQuestParticipantData*> ServerQuestData::GetParticipants()
{
    std::vector<ServerQuestParticipantData*> participants;
    for (ServerQuestParticipantData& participant : Participants)
        participants.push_back(&participant);
    return participants;
}

std::vector<std::vector<ServerQuestParticipantData*>> ServerQuestData::GetParticipantsGroupedByProgress()
{
    std::vector<ServerQuestParticipantData*> sorted = GetParticipants();
    // Highest progress first; stable, so equal participants keep their list order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const ServerQuestParticipantData* a, const ServerQuestParticipantData* b) {
        return a->QuestProgress > b->QuestProgress;
    });
    std::vector<std::vector<ServerQuestParticipantData*>> groups;
    for (ServerQuestParticipantData* participant : sorted)
    {
        // Looking at the last group alone is enough because the list is sorted: progress 5, 9, 5
        // gives the groups 9 and 5, 5. Each new group gets its first member at once, so front()
        // always has one.
        if (groups.empty() || groups.back().front()->QuestProgress != participant->QuestProgress)
            groups.emplace_back();
        groups.back().push_back(participant);
    }
    return groups;
}

// The first participant marked as owner counts. `hasOwner` may be null; it tells a missing owner
// from one whose id is empty.
std::string ServerQuestData::GetOwnerUserID(bool* hasOwner) const
{
    for (const ServerQuestParticipantData& participant : Participants)
        if (participant.IsOwner)
        {
            if (hasOwner != nullptr)
                *hasOwner = true;
            return participant.UserID;
        }
    if (hasOwner != nullptr)
        *hasOwner = false;
    return std::string();
}

ServerQuestParticipantData* ServerQuestData::FindParticipant(const std::string& userId)
{
    for (ServerQuestParticipantData& participant : Participants)
        if (participant.UserID == userId)
            return &participant;
    return nullptr;
}

const ServerQuestParticipantData* ServerQuestData::FindParticipant(const std::string& userId) const
{
    // The cast only shares the search loop; the other overload changes nothing, and the result is
    // const again.
    return const_cast<ServerQuestData*>(this)->FindParticipant(userId);
}

std::int32_t ServerQuestData::GetTotalProgress() const
{
    // Any participant's number comes from the server: one huge or negative value must not wrap
    // or sink what every other client shows. Past the goal nothing more counts.
    std::int64_t total = 0;
    for (const ServerQuestParticipantData& participant : Participants)
        total += std::max<std::int32_t>(participant.QuestProgress, 0);
    std::int32_t goal = 0;
    // The ceiling always fits 32 bits, so the cast below loses nothing. With a goal of 100,
    // progress of 70, -20 and 50 counts as 70 + 0 + 50 = 120 and is returned as 100.
    const std::int64_t ceiling = GetGoal(&goal) && goal >= 0 ? goal : std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::min(total, ceiling));
}

// `goal` must not be null and keeps its value when false is returned.
bool ServerQuestData::GetGoal(std::int32_t* goal) const
{
    const Config* config = Config::GetInstance();
    const RoyalQuestDefinition* definition = config != nullptr ? config->GetRoyalQuestDefinition(QuestDefinitionID) : nullptr;
    if (definition == nullptr || definition->mpChallenge == nullptr)
        return false;
    *goal = definition->mpChallenge->miTargetAmount;
    return true;
}

bool ServerQuestData::IsGoalReached() const
{
    std::int32_t goal = 0;
    // The total is capped at a goal of 0 or more, so there this holds exactly when the two are
    // equal.
    return QuestState == 2 && GetGoal(&goal) && GetTotalProgress() >= goal;
}

void ServerQuestData::UpdateStateFromProgress()
{
    std::int32_t goal = 0;
    if (QuestState != 1 || !GetGoal(&goal))
        return;
    const auto updated = std::count_if(Participants.begin(), Participants.end(),
                                       [](const ServerQuestParticipantData& p) { return p.ProgressUpdated; });
    // Five updated participants end the quest even short of the goal: with 30 of 100 it moves to
    // 2, while four leave it in state 1.
    if (updated > 4 || GetTotalProgress() >= goal)
        QuestState = 2;
}

bool ServerQuestData::HasParticipantUpdatedProgress(const std::string& userId) const
{
    const ServerQuestParticipantData* participant = FindParticipant(userId);
    return participant != nullptr && participant->ProgressUpdated;
}

void ServerQuestData::AddParticipantProgress(const std::string& userId, std::int32_t amount)
{
    for (ServerQuestParticipantData& participant : Participants)
        if (participant.UserID == userId)
        {
            // Added in 64 bits and clamped, so the sum cannot overflow. A negative result is
            // stored as it is, though GetTotalProgress counts it as 0.
            const std::int64_t sum = std::int64_t{participant.QuestProgress} + amount;
            participant.QuestProgress = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()));
        }
}

void ServerQuestData::SetParticipantProgressUpdated(const std::string& userId, bool updated)
{
    // Every entry with this id is changed, so FindParticipant, which returns the first, sees the
    // new flag. An unknown id changes nothing.
    for (ServerQuestParticipantData& participant : Participants)
        if (participant.UserID == userId)
            participant.ProgressUpdated = updated;
}

void ServerQuestData::SetParticipantRewardCollected(const std::string& userId, bool collected)
{
    for (ServerQuestParticipantData& participant : Participants)
        if (participant.UserID == userId)
            participant.RewardCollected = collected;
}

void ServerQuestData::AddParticipantIfMissing(const ServerQuestParticipantData& participant)
{
    // A known participant keeps the present record; the one passed in is not merged into it.
    // Adding may move the list, which ends pointers taken from it earlier.
    if (FindParticipant(participant.UserID) == nullptr)
        Participants.push_back(participant);
}

bool ServerQuestData::CanJoin(const std::string& userId) const
{
    // Someone already in the quest cannot join again, even while there is room.
    return Participants.size() < kMaxParticipants && FindParticipant(userId) == nullptr;
}
