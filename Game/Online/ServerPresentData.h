#pragma once

#include "Online/ServerJson.h"

#include <string>

// A present sent from one player to another; the server makes its id.
class ServerPresentData
{
public:
    ServerPresentData() = default;
    ServerPresentData(std::string senderUserId, std::string targetUserId, bool ambassadorReply);

    // All four members, always.
    void Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const;
    // Needs an object.
    void Deserialize(const rapidjson::Value& object);

    std::string PresentID;
    std::string SenderUserID;
    std::string TargetUserID;
    bool AmbassadorReply = false;
};
