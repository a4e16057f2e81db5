#pragma once

#include "Online/ServerJson.h"

#include <cstdint>
#include <string>

// The body of the quest queries; "" and -1 are left out.
class ServerQuestProgressData
{
public:
    ServerQuestProgressData(std::string userId, std::string questId, std::int32_t questProgress,
                            std::int32_t questDefinitionId);

    void Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const;

    std::string UserID;
    std::string QuestID;
    std::int32_t QuestProgress = -1;
    std::int32_t QuestDefinitionID = -1;
};
