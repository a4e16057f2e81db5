#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How every server record reads and writes its members: a member of the wrong JSON type keeps
// the current value; a list that is missing or not an array is emptied.
namespace ServerJson {

using Allocator = rapidjson::Document::AllocatorType;

// Deeper than this, no answer of the server or the social network is read: the reader's and the
// records' recursion stays shallow whatever a peer sends.
constexpr int kMaxAnswerNesting = 64;

// Whether the text nests arrays and objects no deeper than `limit`; texts are skipped whole.
bool NestsWithin(const std::string& text, int limit);
// Reads a peer's answer into `document` without recursion, after refusing unread one longer
// than `maxBytes` or nested deeper than kMaxAnswerNesting. Null when the answer is a JSON
// object; otherwise why it was refused, for the caller's log line.
const char* ParseAnswer(rapidjson::Document& document, const std::string& text, std::size_t maxBytes);

// Of one value already found.
void ReadTextValue(const rapidjson::Value& value, std::string& target);
void ReadIntValue(const rapidjson::Value& value, std::int32_t& target);
void ReadBoolValue(const rapidjson::Value& value, bool& target);
// A value that is not an array empties the list.
void ReadTextListValue(const rapidjson::Value& value, std::vector<std::string>& target);
void ReadIntListValue(const rapidjson::Value& value, std::vector<std::int32_t>& target);

// Of the member `key` of an object.
void ReadText(const rapidjson::Value& object, const char* key, std::string& target);
// Only integers that fit in 32 bits.
void ReadInt(const rapidjson::Value& object, const char* key, std::int32_t& target);
void ReadBool(const rapidjson::Value& object, const char* key, bool& target);
// Elements of the wrong kind become "" or 0.
void ReadTextList(const rapidjson::Value& object, const char* key, std::vector<std::string>& target);
void ReadIntList(const rapidjson::Value& object, const char* key, std::vector<std::int32_t>& target);

// Records of a list are read from object elements only; other elements stay default records.
template <typename Record>
void ReadRecordList(const rapidjson::Value& array, std::vector<Record>& target)
{
    target.clear();
    if (!array.IsArray())
        return;
    target.resize(array.Size());
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
        if (array[i].IsObject())
            target[i].Deserialize(array[i]);
}

template <typename Record>
void ReadRecordList(const rapidjson::Value& object, const char* key, std::vector<Record>& target)
{
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd())
    {
        target.clear();
        return;
    }
    ReadRecordList(found->value, target);
}

void AddText(rapidjson::Value& object, const char* key, const std::string& value, Allocator& allocator);
void AddInt(rapidjson::Value& object, const char* key, std::int32_t value, Allocator& allocator);
void AddBool(rapidjson::Value& object, const char* key, bool value, Allocator& allocator);

template <typename Record>
void AddRecordList(rapidjson::Value& object, const char* key, const std::vector<Record>& records,
                   Allocator& allocator)
{
    rapidjson::Value array(rapidjson::kArrayType);
    for (const Record& record : records)
    {
        rapidjson::Value element(rapidjson::kObjectType);
        record.Serialize(element, allocator);
        array.PushBack(element, allocator);
    }
    object.AddMember(rapidjson::Value(key, allocator), array, allocator);
}

} // namespace ServerJson
