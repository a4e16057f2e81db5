#pragma once

#include "Online/ServerJson.h"

#include <cstdint>

// One badge group of a kingdom record: the id of its lowest tier and the group's best score.
class ServerKingdomBadgeData
{
public:
    void Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const;
    void Deserialize(const rapidjson::Value& object);

    std::int32_t BadgeID = 0;
    std::int32_t Progress = 0;
};
