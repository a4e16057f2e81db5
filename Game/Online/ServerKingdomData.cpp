#include "Online/ServerKingdomData.h"

#include "core/Macros.h"

namespace {

struct IntMember
{
    const char* key;
    std::int32_t ServerKingdomData::*member;
};

// In the order of the record.
const IntMember kCounts[] = {
    {"Score", &ServerKingdomData::Score},
    {"Level", &ServerKingdomData::Level},
    {"KingdomLevel", &ServerKingdomData::KingdomLevel},
    {"VillagesCount", &ServerKingdomData::VillagesCount},
    {"BuildingsCount", &ServerKingdomData::BuildingsCount},
    {"WorkersCount", &ServerKingdomData::WorkersCount},
    {"GoldCount", &ServerKingdomData::GoldCount},
    {"RunesCount", &ServerKingdomData::RunesCount},
    {"ResourcesCount", &ServerKingdomData::ResourcesCount},
    {"ToolsCount", &ServerKingdomData::ToolsCount},
    {"PlayerNicknameID", &ServerKingdomData::PlayerNicknameID},
};

void addIntList(rapidjson::Value& object, const char* key, const std::vector<std::int32_t>& values,
                ServerJson::Allocator& allocator)
{
    rapidjson::Value array(rapidjson::kArrayType);
    for (std::int32_t value : values)
        array.PushBack(value, allocator);
    object.AddMember(rapidjson::Value(key, allocator), array, allocator);
}

} // namespace

void ServerKingdomData::Serialize(rapidjson::Value& object, ServerJson::Allocator& allocator) const
{
    ENGINE_ASSERT(object.IsObject());
    ServerJson::AddText(object, "UserID", UserID, allocator);
    ServerJson::AddText(object, "Name", Name, allocator);
    ServerJson::AddBool(object, "IsMale", IsMale, allocator);
    for (const IntMember& count : kCounts)
        ServerJson::AddInt(object, count.key, this->*count.member, allocator);
    ServerJson::AddText(object, "KingdomName", KingdomName, allocator);
    rapidjson::Value crest(rapidjson::kArrayType);
    for (const std::string& text : CrestDescription)
        crest.PushBack(rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator),
                       allocator);
    object.AddMember("CrestDescription", crest, allocator);
    addIntList(object, "Puzzles", Puzzles, allocator);
    addIntList(object, "Achievements", Achievements, allocator);
    ServerJson::AddRecordList(object, "Collections", Collections, allocator);
    ServerJson::AddRecordList(object, "Badges", Badges, allocator);
}

void ServerKingdomData::Deserialize(const rapidjson::Value& object)
{
    if (!object.IsObject())
        return;
    ServerJson::ReadText(object, "UserID", UserID);
    ServerJson::ReadText(object, "Name", Name);
    ServerJson::ReadBool(object, "IsMale", IsMale);
    for (const IntMember& count : kCounts)
        ServerJson::ReadInt(object, count.key, this->*count.member);
    ServerJson::ReadText(object, "KingdomName", KingdomName);
    ServerJson::ReadTextList(object, "CrestDescription", CrestDescription);
    ServerJson::ReadIntList(object, "Puzzles", Puzzles);
    ServerJson::ReadIntList(object, "Achievements", Achievements);
    ServerJson::ReadRecordList(object, "Collections", Collections);
    ServerJson::ReadRecordList(object, "Badges", Badges);
}

bool ServerKingdomData::IsValid() const
{
    return !UserID.empty() && !Name.empty() && !KingdomName.empty() && Score >= 0 && Level >= 0 &&
           KingdomLevel >= 0 && CrestDescription.size() == 3;
}
