/*
 * Turns the text of a server answer into typed parts. The constructor turns away a body that is
 * too large, too deeply nested, malformed or not an object, and then hands the parsed document to
 * Read, which fills the members one by one. A list or record that is absent stays a null pointer,
 * so callers test the pointer before using a part.
 */
#include "Online/ServerResponseData.h"

namespace {

// The member when it is there and not null.
const rapidjson::Value* part(const rapidjson::Value& object, const char* key)
{
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() || found->value.IsNull() ? nullptr : &found->value;
}

// Presence and content are kept apart: a null or missing member gives a null pointer, while one of
// the wrong kind, such as the number 5, gives a record with its defaults.
template <typename Record>
std::unique_ptr<Record> readRecord(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = part(object, key);
    if (value == nullptr)
        return nullptr;
    auto record = std::make_unique<Record>();
    if (value->IsObject())
        record->Deserialize(*value);
    return record;
}

template <typename Record>
std::unique_ptr<std::vector<Record>> readList(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = part(object, key);
    if (value == nullptr)
        return nullptr;
    auto list = std::make_unique<std::vector<Record>>();
    ServerJson::ReadRecordList(*value, *list);
    return list;
}

} // namespace

// Each refusal returns with the members at their defaults. A body of exactly 2097152 bytes still
// passes the size test; one byte more does not.
ServerResponseData::ServerResponseData(std::string body)
{
    // The nesting limit keeps the parser's recursion shallow whatever the answer holds.
    if (body.size() > kMaxBodyBytes || !ServerJson::NestsWithin(body, kMaxNesting))
        return;
    // Parsed in place: the texts need no copies of their own.
    rapidjson::Document document;
    // The parser writes into `body` and the document's texts point there, so `body` has to stay
    // alive and unchanged until Read is done.
    document.ParseInsitu(body.data());
    if (document.HasParseError() || !document.IsObject())
        return;
    Read(document);
}

void ServerResponseData::Read(const rapidjson::Value& object)
{
    ServerJson::ReadInt(object, "code", code);
    UserData = readRecord<ServerUserData>(object, "UserData");
    KingdomData = readRecord<ServerKingdomData>(object, "KingdomData");
    LeaderboardData = readList<ServerKingdomData>(object, "LeaderboardData");
    Friends = readList<ServerUserData>(object, "Friends");
    Presents = readList<ServerPresentData>(object, "Presents");
    QuestData = readRecord<ServerQuestData>(object, "QuestData");
    QuestsData = readList<ServerQuestData>(object, "QuestsData");
    ServerJson::ReadText(object, "QuestID", QuestID);
    ServerJson::ReadInt(object, "QuestGoal", QuestGoal);
    ServerJson::ReadText(object, "SessionToken", SessionToken);
    const auto stamp = object.FindMember("timestamp");
    // A negative, fractional or textual stamp fails this test and leaves 0.
    if (stamp != object.MemberEnd() && stamp->value.IsUint64())
        timestamp = stamp->value.GetUint64();
}
