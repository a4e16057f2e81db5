#include "Online/ServerResponseData.h"

#include <cstring>

namespace {

// Whether the text nests arrays and objects no deeper than `limit`; texts are skipped whole.
bool nestsWithin(const std::string& text, int limit)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    int depth = 0;
    while (p < end)
    {
        const char c = *p;
        if (c == '"')
        {
            // To the closing quote: one preceded by an even number of backslashes.
            for (;;)
            {
                const char* quote = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<std::size_t>(end - p - 1)));
                if (quote == nullptr)
                    return true; // unterminated: the parser refuses it
                const char* back = quote;
                while (back > p + 1 && back[-1] == '\\')
                    --back;
                p = quote;
                if ((quote - back) % 2 == 0)
                    break;
            }
        }
        else if (c == '{' || c == '[')
        {
            if (++depth > limit)
                return false;
        }
        else if (c == '}' || c == ']')
            --depth;
        ++p;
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

ServerResponseData::ServerResponseData(std::string body)
{
    // The nesting limit keeps the parser's recursion shallow whatever the answer holds.
    if (body.size() > kMaxBodyBytes || !nestsWithin(body, kMaxNesting))
        return;
    // Parsed in place: the texts need no copies of their own.
    rapidjson::Document document;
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
    if (stamp != object.MemberEnd() && stamp->value.IsUint64())
        timestamp = stamp->value.GetUint64();
}
