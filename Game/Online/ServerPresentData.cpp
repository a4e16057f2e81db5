/*
 * Turns one present into a JSON object and back through the ServerJson helpers, under the same
 * four keys both ways. A key renamed in one method has to be renamed in the other too, or the
 * member is lost on the way.
 */
#include "Online/ServerPresentData.h"

#include "base/Macros.h"

#include <utility>

// PresentID stays empty, as the server has yet to make it.
ServerPresentData::ServerPresentData(std::string senderUserId, std::string targetUserId, bool ambassadorReply)
    : SenderUserID(std::move(senderUserId)), TargetUserID(std::move(targetUserId)), AmbassadorReply(ambassadorReply)
{
}

void ServerPresentData::Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const
{
    ENGINE_ASSERT(object.IsObject());
    ServerJson::AddText(object, "PresentID", PresentID, allocator);
    ServerJson::AddText(object, "SenderUserID", SenderUserID, allocator);
    ServerJson::AddText(object, "TargetUserID", TargetUserID, allocator);
    ServerJson::AddBool(object, "AmbassadorReply", AmbassadorReply, allocator);
}

void ServerPresentData::Deserialize(const rapidjson::Value& object)
{
    ENGINE_ASSERT(object.IsObject());
    ServerJson::ReadText(object, "PresentID", PresentID);
    ServerJson::ReadText(object, "SenderUserID", SenderUserID);
    ServerJson::ReadText(object, "TargetUserID", TargetUserID);
    ServerJson::ReadBool(object, "AmbassadorReply", AmbassadorReply);
}
