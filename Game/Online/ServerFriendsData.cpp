/*
 * Writes and reads a list of user records under the single member "Friends", leaving the work on
 * each record to ServerJson's list templates.
 */
#include "Online/ServerFriendsData.h"

void ServerFriendsData::Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const
{
    if (!object.IsObject())
        return;
    ServerJson::AddRecordList(object, "Friends", Friends, allocator);
}

void ServerFriendsData::Deserialize(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return;
    ServerJson::ReadRecordList(object, "Friends", Friends);
}
