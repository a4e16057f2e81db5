#pragma once

#include "Online/ServerJson.h"

#include <string>

// A player as the game server knows it.
class ServerUserData
{
public:
    ServerUserData() = default;
    ServerUserData(std::string userId, std::string facebookId, std::string gameCenterId,
                   std::string googleGamesId, std::string name, std::string token, bool includeAppVersion);

    // Only the non-empty texts; "AppVersion" and "Device" as the flag and the token say.
    void Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const;
    // The token and the flag are never read.
    void Deserialize(const rapidjson::Value& object);

    std::string UserID;
    std::string FacebookID;
    std::string GameCenterID; // enciphered, in hexadecimal
    std::string GoogleGamesID;
    std::string Name;
    std::string Token;
    bool IncludeAppVersion = false;
};
