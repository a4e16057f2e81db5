#include "Online/ServerJson.h"

namespace ServerJson {

namespace {

const rapidjson::Value* find(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

} // namespace

void ReadText(const rapidjson::Value& object, const char* key, std::string& target)
{
    if (const rapidjson::Value* value = find(object, key); value != nullptr && value->IsString())
        target.assign(value->GetString(), value->GetStringLength());
}

void ReadInt(const rapidjson::Value& object, const char* key, std::int32_t& target)
{
    if (const rapidjson::Value* value = find(object, key); value != nullptr && value->IsInt())
        target = value->GetInt();
}

void ReadBool(const rapidjson::Value& object, const char* key, bool& target)
{
    if (const rapidjson::Value* value = find(object, key); value != nullptr && value->IsBool())
        target = value->GetBool();
}

void ReadTextList(const rapidjson::Value& object, const char* key, std::vector<std::string>& target)
{
    target.clear();
    const rapidjson::Value* value = find(object, key);
    if (value == nullptr || !value->IsArray())
        return;
    target.resize(value->Size());
    for (rapidjson::SizeType i = 0; i < value->Size(); ++i)
        if ((*value)[i].IsString())
            target[i].assign((*value)[i].GetString(), (*value)[i].GetStringLength());
}

void ReadIntList(const rapidjson::Value& object, const char* key, std::vector<std::int32_t>& target)
{
    target.clear();
    const rapidjson::Value* value = find(object, key);
    if (value == nullptr || !value->IsArray())
        return;
    target.resize(value->Size(), 0);
    for (rapidjson::SizeType i = 0; i < value->Size(); ++i)
        if ((*value)[i].IsInt())
            target[i] = (*value)[i].GetInt();
}

void AddText(rapidjson::Value& object, const char* key, const std::string& value, Allocator& allocator)
{
    object.AddMember(rapidjson::Value(key, allocator),
                     rapidjson::Value(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator),
                     allocator);
}

void AddInt(rapidjson::Value& object, const char* key, std::int32_t value, Allocator& allocator)
{
    object.AddMember(rapidjson::Value(key, allocator), rapidjson::Value(value), allocator);
}

void AddBool(rapidjson::Value& object, const char* key, bool value, Allocator& allocator)
{
    object.AddMember(rapidjson::Value(key, allocator), rapidjson::Value(value), allocator);
}

} // namespace ServerJson
