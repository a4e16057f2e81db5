#pragma once

#include "Online/ServerKingdomData.h"

#include <cstdint>
#include <string>

// One player taking part in a royal quest.
class ServerQuestParticipantData
{
public:
    ServerQuestParticipantData() = default;
    // Without a kingdom record the participant's keeps its defaults.
    ServerQuestParticipantData(std::string userId, bool isOwner, std::int32_t questProgress, bool progressUpdated,
                               bool rewardCollected, const ServerKingdomData* kingdomData = nullptr);

    // A's, with the larger progress and either's flags.
    static ServerQuestParticipantData Merge(const ServerQuestParticipantData& a, const ServerQuestParticipantData& b);

    void Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const;
    void Deserialize(const rapidjson::Value& object);

    std::string UserID;
    bool IsOwner = false;
    std::int32_t QuestProgress = -1;
    bool ProgressUpdated = false;
    bool RewardCollected = false;
    ServerKingdomData KingdomData;
};
