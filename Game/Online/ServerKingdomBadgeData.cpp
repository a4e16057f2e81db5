/*
 * Maps one badge record to a JSON object with two integers; writing needs an object, while reading
 * ignores other values and keeps fields whose members are missing.
 */
#include "Online/ServerKingdomBadgeData.h"

#include "base/Macros.h"

void ServerKingdomBadgeData::Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const
{
    ENGINE_ASSERT(object.IsObject());
    ServerJson::AddInt(object, "BadgeID", BadgeID, allocator);
    ServerJson::AddInt(object, "Progress", Progress, allocator);
}

void ServerKingdomBadgeData::Deserialize(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return;
    ServerJson::ReadInt(object, "BadgeID", BadgeID);
    ServerJson::ReadInt(object, "Progress", Progress);
}
