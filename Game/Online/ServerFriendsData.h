#pragma once

#include "Online/ServerUserData.h"

#include <vector>

// The players a friends query asks about, or the server's answer to it.
class ServerFriendsData
{
public:
    // Does nothing for a value that is not an object.
    void Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const;
    void Deserialize(const rapidjson::Value& object);

    std::vector<ServerUserData> Friends;
};
