/*
 * Builds the body of a quest query, adding to an object the caller has already made just those
 * fields that differ from their unset values.
 */
#include "Online/ServerQuestProgressData.h"

#include "base/Macros.h"

#include <utility>

ServerQuestProgressData::ServerQuestProgressData(std::string userId, std::string questId, std::int32_t questProgress,
                                                 std::int32_t questDefinitionId)
    : UserID(std::move(userId)), QuestID(std::move(questId)), QuestProgress(questProgress),
      QuestDefinitionID(questDefinitionId)
{
}

void ServerQuestProgressData::Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const
{
    ENGINE_ASSERT(object.IsObject());
    if (!UserID.empty())
        ServerJson::AddText(object, "UserID", UserID, allocator);
    if (!QuestID.empty())
        ServerJson::AddText(object, "QuestID", QuestID, allocator);
    // The test is against -1 and not against 0, so a progress of 0 is still sent.
    if (QuestProgress != -1)
        ServerJson::AddInt(object, "QuestProgress", QuestProgress, allocator);
    // A definition id of 0 counts as set too, for the same reason.
    if (QuestDefinitionID != -1)
        ServerJson::AddInt(object, "QuestDefinitionID", QuestDefinitionID, allocator);
}
