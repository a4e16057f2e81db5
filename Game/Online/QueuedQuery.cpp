/*
 * Writes a queued step to JSON and reads it back under the same four names, which must match in
 * both methods.
 */
#include "Online/QueuedQuery.h"

void QueuedQuery::Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const
{
    ServerJson::AddInt(object, "Type", Type, allocator);
    ServerJson::AddText(object, "UserID", UserID, allocator);
    ServerJson::AddText(object, "QuestID", QuestID, allocator);
    ServerJson::AddInt(object, "QuestProgress", QuestProgress, allocator);
}

void QueuedQuery::Deserialize(const rapidjson::Value& object)
{
    // Left at -1 when missing, a value IsKnownType refuses.
    ServerJson::ReadInt(object, "Type", Type);
    ServerJson::ReadText(object, "UserID", UserID);
    ServerJson::ReadText(object, "QuestID", QuestID);
    ServerJson::ReadInt(object, "QuestProgress", QuestProgress);
}
