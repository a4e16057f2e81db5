/*
 * Describes a player to the server and reads the server's description back. Serialize sends more
 * than Deserialize takes in: the application version and the device go out when asked for, while
 * the reading side fills just the ids and the name.
 */
#include "Online/ServerUserData.h"

#include "Foundation/DeviceInfo.h"
#include "base/Macros.h"

#include <utility>

namespace {
// The server keys its platform on this text, so it stays what the protocol has always sent.
const char* const kPlatform = "iOS";
} // namespace

ServerUserData::ServerUserData(std::string userId, std::string facebookId, std::string gameCenterId,
                               std::string googleGamesId, std::string name, std::string token,
                               bool includeAppVersion)
    : UserID(std::move(userId)), FacebookID(std::move(facebookId)), GameCenterID(std::move(gameCenterId)),
      GoogleGamesID(std::move(googleGamesId)), Name(std::move(name)), Token(std::move(token)),
      IncludeAppVersion(includeAppVersion)
{
}

void ServerUserData::Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const
{
    ENGINE_ASSERT(object.IsObject());
    // Pairs each JSON name with a pointer to its member, so the loop copies no text to test it. A
    // text added here needs its own line in Deserialize to be read back.
    const std::pair<const char*, const std::string*> texts[] = {
        {"UserID", &UserID}, {"FacebookID", &FacebookID}, {"GameCenterID", &GameCenterID},
        {"GoogleGamesID", &GoogleGamesID}, {"Name", &Name}};
    for (const auto& [key, value] : texts)
        if (!value->empty())
            ServerJson::AddText(object, key, *value, allocator);
    // The platform and the version share one text with a space between them: version 1.2 is sent
    // as "iOS 1.2".
    if (IncludeAppVersion)
        ServerJson::AddText(object, "AppVersion", std::string(kPlatform) + " " + DeviceInfo::GetAppVersion(),
                            allocator);
    // The push of a nested object depends on the token alone: without one there is no "Device"
    // member at all, not even one naming the platform.
    if (!Token.empty())
    {
        rapidjson::Value device(rapidjson::kObjectType);
        ServerJson::AddText(device, "OS", kPlatform, allocator);
        ServerJson::AddText(device, "Token", Token, allocator);
        object.AddMember("Device", device, allocator);
    }
}

void ServerUserData::Deserialize(const rapidjson::Value& object)
{
    // Anything but an object leaves the record as it was.
    if (!object.IsObject())
        return;
    ServerJson::ReadText(object, "UserID", UserID);
    ServerJson::ReadText(object, "FacebookID", FacebookID);
    ServerJson::ReadText(object, "GameCenterID", GameCenterID);
    ServerJson::ReadText(object, "GoogleGamesID", GoogleGamesID);
    ServerJson::ReadText(object, "Name", Name);
}
