#include "Online/ServerResponseData.h"

namespace {

// Whether the text nests arrays and objects no deeper than `limit`; strings are skipped.
bool nestsWithin(const std::string& text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > limit)
                return false;
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    return true;
}

// The member when it is there and not null.
const rapidjson::Value* part(const rapidjson::Value& object, const char* key)
{
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() || found->value.IsNull() ? nullptr : &found->value;
}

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

ServerResponseData::ServerResponseData(const std::string& body)
{
    // Iterative parsing and a nesting limit: a hostile answer costs neither stack nor much time.
    if (body.size() > kMaxBodyBytes || !nestsWithin(body, kMaxNesting))
        return;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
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
    const auto stamp = object.FindMember("timestamp");
    if (stamp != object.MemberEnd() && stamp->value.IsUint64())
        timestamp = stamp->value.GetUint64();
}
