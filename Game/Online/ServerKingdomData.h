#pragma once

#include "Online/ServerKingdomBadgeData.h"
#include "Online/ServerKingdomCollectionData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The public summary of a player's kingdom, shown on friends' and leaderboard pages and carried
// by quest participants.
class ServerKingdomData
{
public:
    // The player's own record from the profile, the achievements and the game data; none while
    // the profile or the achievements do not exist.
    static std::unique_ptr<ServerKingdomData> CreateFromProfile(const std::string& userId, const std::string& name);
    // The score the player's own record would carry: the profile's influence (0 without one).
    static std::int32_t GetProfileScore();

    // Every member, always.
    void Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const;
    void Deserialize(const rapidjson::Value& object);
    // Only valid records are listed on the leaderboard.
    bool IsValid() const;

    std::string UserID;
    std::string Name;
    bool IsMale = false;
    std::int32_t Score = 0;
    std::int32_t Level = -1;
    std::int32_t KingdomLevel = -1;
    std::int32_t VillagesCount = -1;
    std::int32_t BuildingsCount = -1;
    std::int32_t WorkersCount = -1;
    std::int32_t GoldCount = -1;
    std::int32_t RunesCount = -1;
    std::int32_t ResourcesCount = -1;
    std::int32_t ToolsCount = -1;
    std::int32_t PlayerNicknameID = -1;
    std::string KingdomName;
    // Left colour, crest text, right colour.
    std::vector<std::string> CrestDescription;
    std::vector<std::int32_t> Puzzles;
    std::vector<std::int32_t> Achievements;
    std::vector<ServerKingdomCollectionData> Collections;
    std::vector<ServerKingdomBadgeData> Badges;

private:
    static constexpr std::size_t kFieldCount = 20;
    static constexpr std::size_t kFirstTextFieldAfterCounts = 14; // KingdomName
    static constexpr std::size_t kFirstListField = 15;

    // The field of a member name, kFieldCount for none.
    static std::size_t FindField(const rapidjson::Value& name, std::size_t expected);
    void ReadField(std::size_t field, const rapidjson::Value& value);
};
