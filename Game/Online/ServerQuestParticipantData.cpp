/*
 * Holds one participant's record, combines two copies of it and carries it to and from JSON.
 * Serialize writes its members whatever their values, so an unset progress goes out as -1, and
 * Deserialize reads the same names back: a name changed in one has to change in the other. The
 * nested kingdom record is left to KingdomData's own pair of methods.
 */
#include "Online/ServerQuestParticipantData.h"

#include "base/Macros.h"

#include <algorithm>
#include <utility>

ServerQuestParticipantData::ServerQuestParticipantData(std::string userId, bool isOwner, std::int32_t questProgress,
                                                       bool progressUpdated, bool rewardCollected,
                                                       const ServerKingdomData* kingdomData)
    : UserID(std::move(userId)), IsOwner(isOwner), QuestProgress(questProgress), ProgressUpdated(progressUpdated),
      RewardCollected(rewardCollected)
{
    if (kingdomData != nullptr)
        KingdomData = *kingdomData;
}

// The order of the arguments matters: the user id, the owner flag and the kingdom record come from
// `a` alone. The ids are not compared, so the caller has to pair records of the same player.
ServerQuestParticipantData ServerQuestParticipantData::Merge(const ServerQuestParticipantData& a,
                                                             const ServerQuestParticipantData& b)
{
    ServerQuestParticipantData merged = a;
    // An unset -1 loses to any real progress: -1 and 0 give 0, 3 and 7 give 7.
    merged.QuestProgress = std::max(a.QuestProgress, b.QuestProgress);
    merged.ProgressUpdated = a.ProgressUpdated || b.ProgressUpdated;
    merged.RewardCollected = a.RewardCollected || b.RewardCollected;
    return merged;
}

void ServerQuestParticipantData::Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const
{
    ENGINE_ASSERT(object.IsObject());
    ServerJson::AddText(object, "UserID", UserID, allocator);
    ServerJson::AddBool(object, "IsOwner", IsOwner, allocator);
    ServerJson::AddInt(object, "QuestProgress", QuestProgress, allocator);
    ServerJson::AddBool(object, "ProgressUpdated", ProgressUpdated, allocator);
    ServerJson::AddBool(object, "RewardCollected", RewardCollected, allocator);
    rapidjson::Value kingdom(rapidjson::kObjectType);
    KingdomData.Serialize(kingdom, allocator);
    object.AddMember("KingdomData", kingdom, allocator);
}

void ServerQuestParticipantData::Deserialize(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return;
    ServerJson::ReadText(object, "UserID", UserID);
    ServerJson::ReadBool(object, "IsOwner", IsOwner);
    ServerJson::ReadInt(object, "QuestProgress", QuestProgress);
    ServerJson::ReadBool(object, "ProgressUpdated", ProgressUpdated);
    ServerJson::ReadBool(object, "RewardCollected", RewardCollected);
    const auto kingdom = object.FindMember("KingdomData");
    if (kingdom != object.MemberEnd())
    {
        // Reset first, so that a field the incoming record lacks falls back to its default instead
        // of keeping an earlier read's value. Without the member the earlier record stays whole.
        KingdomData = ServerKingdomData();
        KingdomData.Deserialize(kingdom->value);
    }
}
