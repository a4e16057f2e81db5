/*
 * Moves values between JSON and the fields of the server records. An answer first passes
 * ParseAnswer, which checks length and nesting before the parser sees the text. Records then pull
 * out members through the Read functions, where a lookup by key hands the value found to the
 * matching function for its type. The Add functions go the other way and copy key and text with
 * the document's allocator, so the source strings need not outlive the call.
 */
#include "Online/ServerJson.h"

#include <cstring>

namespace ServerJson {

namespace {

// Null stands both for a missing key and for a value that is not an object, so the readers by key
// need no object check of their own. FindMember may only be called on an object.
const rapidjson::Value* find(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

} // namespace

bool NestsWithin(const std::string& text, int limit)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    // Kinds of bracket are not matched here. A stray closing bracket can take the depth below
    // zero, but the parser stops at that bracket anyway.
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
                // Counts the backslashes right before the quote. One backslash escapes the quote,
                // so the search goes on behind it; two are an escaped backslash, so the quote ends
                // the string. Brackets inside strings are thus never counted.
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
            // With a limit of 64, the 64th open bracket still passes and the 65th ends the scan.
            if (++depth > limit)
                return false;
        }
        else if (c == '}' || c == ']')
            --depth;
        ++p;
    }
    return true;
}

const char* ParseAnswer(rapidjson::Document& document, const std::string& text, std::size_t maxBytes)
{
    if (text.size() > maxBytes)
        return "the answer is too long";
    if (!NestsWithin(text, kMaxAnswerNesting))
        return "the answer is nested too deep";
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return "not a JSON object";
    return nullptr;
}

void ReadTextValue(const rapidjson::Value& value, std::string& target)
{
    if (value.IsString())
        target.assign(value.GetString(), value.GetStringLength());
}

void ReadIntValue(const rapidjson::Value& value, std::int32_t& target)
{
    // IsInt refuses 3.0 and 2147483648 as well as text, so the target keeps its value for these.
    if (value.IsInt())
        target = value.GetInt();
}

void ReadBoolValue(const rapidjson::Value& value, bool& target)
{
    if (value.IsBool())
        target = value.GetBool();
}

void ReadTextListValue(const rapidjson::Value& value, std::vector<std::string>& target)
{
    target.clear();
    if (!value.IsArray())
        return;
    // The list was cleared first, so resizing makes fresh empty strings and no old text shows
    // through. An array of "a", 5, "b" gives "a", "", "b": positions are kept.
    target.resize(value.Size());
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
        ReadTextValue(value[i], target[i]);
}

void ReadIntListValue(const rapidjson::Value& value, std::vector<std::int32_t>& target)
{
    target.clear();
    if (!value.IsArray())
        return;
    target.resize(value.Size(), 0);
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
        ReadIntValue(value[i], target[i]);
}

void ReadText(const rapidjson::Value& object, const char* key, std::string& target)
{
    if (const rapidjson::Value* value = find(object, key))
        ReadTextValue(*value, target);
}

void ReadInt(const rapidjson::Value& object, const char* key, std::int32_t& target)
{
    if (const rapidjson::Value* value = find(object, key))
        ReadIntValue(*value, target);
}

void ReadBool(const rapidjson::Value& object, const char* key, bool& target)
{
    if (const rapidjson::Value* value = find(object, key))
        ReadBoolValue(*value, target);
}

void ReadTextList(const rapidjson::Value& object, const char* key, std::vector<std::string>& target)
{
    const rapidjson::Value* value = find(object, key);
    if (value == nullptr)
        target.clear();
    else
        ReadTextListValue(*value, target);
}

void ReadIntList(const rapidjson::Value& object, const char* key, std::vector<std::int32_t>& target)
{
    const rapidjson::Value* value = find(object, key);
    if (value == nullptr)
        target.clear();
    else
        ReadIntListValue(*value, target);
}

void AddText(rapidjson::Value& object, const char* key, const std::string& value, Allocator& allocator)
{
    // AddMember does not look for an existing key: adding the same key twice writes it twice.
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
