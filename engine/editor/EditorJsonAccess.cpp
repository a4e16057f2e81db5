/*
 * Reads JSON members without the caller having to check kinds first. Member lookups go through
 * findMember, and the reference-returning ones turn a miss into one shared null value, so lookups
 * can be chained and the typed getters need only test the kind of what they receive. The object
 * holds no data of its own; returned references and strings belong to the caller's document or to
 * that shared value.
 */
#include "editor/EditorJsonAccess.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace editor {

EditorJsonAccess* EditorJsonAccess::getInstance()
{
    static EditorJsonAccess instance;
    return &instance;
}

const rapidjson::Value& EditorJsonAccess::nullValue()
{
    // A default-constructed rapidjson value is null; being static, it can be returned by reference
    // at any time.
    static const rapidjson::Value null;
    return null;
}

// Returns a pointer so that isPresent can tell a member holding null from one that isn't there.
const rapidjson::Value* EditorJsonAccess::findMember(const rapidjson::Value& root, const char* key)
{
    if (!root.IsObject() || key == nullptr)
        return nullptr;
    // Linear and first match wins, so duplicate keys in a file read as their first occurrence.
    const rapidjson::SizeType length = static_cast<rapidjson::SizeType>(std::strlen(key));
    for (auto it = root.MemberBegin(); it != root.MemberEnd(); ++it)
    {
        const rapidjson::Value& name = it->name;
        // Lengths are compared first, so memcmp doesn't read past a shorter name.
        if (name.GetStringLength() == length && std::memcmp(name.GetString(), key, length) == 0)
            return &it->value;
    }
    return nullptr;
}

const rapidjson::Value& EditorJsonAccess::getSubValue(const rapidjson::Value& root, const char* key) const
{
    const rapidjson::Value* member = findMember(root, key);
    return member != nullptr ? *member : nullValue();
}

const rapidjson::Value& EditorJsonAccess::getSubValue(const rapidjson::Value& root, const char* key,
                                                      int index) const
{
    // A missing key passes the null value on, which getArrayElement rejects as no array, so both
    // kinds of miss end alike.
    return getArrayElement(getSubValue(root, key), index);
}

const rapidjson::Value& EditorJsonAccess::getArrayElement(const rapidjson::Value& array, int index) const
{
    if (!isPresent(array, index))
        return nullValue();
    return array[static_cast<rapidjson::SizeType>(index)];
}

const rapidjson::Value& EditorJsonAccess::getValueFromArray(const rapidjson::Value& root, const char* key,
                                                            int index) const
{
    return getSubValue(root, key, index);
}

int EditorJsonAccess::getIntValue(const rapidjson::Value& root, const char* key, int def) const
{
    const rapidjson::Value& member = getSubValue(root, key);
    // IsInt holds only for integers stored as such and within int range: 3.0 and 3000000000 both
    // give the default.
    return member.IsInt() ? member.GetInt() : def;
}

namespace {

// Whatever form the number was stored in, narrowed to float.
bool numberAsFloat(const rapidjson::Value& value, float& out)
{
    // A double beyond float range has no defined conversion, so it is clamped first: 1e300 becomes
    // FLT_MAX. Integers are tried from the narrowest type up, since a small one such as 5
    // satisfies several of these tests.
    if (value.IsDouble())
        out = static_cast<float>(std::max(-static_cast<double>(FLT_MAX),
                                          std::min(static_cast<double>(FLT_MAX), value.GetDouble())));
    else if (value.IsInt())
        out = static_cast<float>(value.GetInt());
    else if (value.IsUint())
        out = static_cast<float>(value.GetUint());
    else if (value.IsInt64())
        out = static_cast<float>(value.GetInt64());
    else if (value.IsUint64())
        out = static_cast<float>(value.GetUint64());
    else
        return false;
    return true;
}

} // namespace

float EditorJsonAccess::getFloatValue(const rapidjson::Value& root, const char* key, float def) const
{
    float result = def;
    return numberAsFloat(getSubValue(root, key), result) ? result : def;
}

// Only an absent or null member gives the default. Any other value but true reads as false, so 1
// or "true" gives false even when the default is true.
bool EditorJsonAccess::getBoolValue(const rapidjson::Value& root, const char* key, bool def) const
{
    const rapidjson::Value& member = getSubValue(root, key);
    if (member.IsNull())
        return def;
    return member.IsTrue();
}

const char* EditorJsonAccess::getStringValue(const rapidjson::Value& root, const char* key,
                                             const char* def) const
{
    const rapidjson::Value& member = getSubValue(root, key);
    // The text lives in the document, so the pointer is valid only as long as the document keeps
    // that value.
    return member.IsString() ? member.GetString() : def;
}

int EditorJsonAccess::getArrayCount(const rapidjson::Value& root, const char* key, int def) const
{
    const rapidjson::Value& member = getSubValue(root, key);
    // An empty array counts as 0, not as the default.
    return member.IsArray() ? static_cast<int>(member.Size()) : def;
}

float EditorJsonAccess::getFloatFromArray(const rapidjson::Value& root, const char* key, int index,
                                          float def) const
{
    float result = def;
    return numberAsFloat(getSubValue(root, key, index), result) ? result : def;
}

const char* EditorJsonAccess::getStringFromArray(const rapidjson::Value& root, const char* key, int index,
                                                 const char* def) const
{
    const rapidjson::Value& element = getSubValue(root, key, index);
    return element.IsString() ? element.GetString() : def;
}

bool EditorJsonAccess::isPresent(const rapidjson::Value& value) const
{
    return !value.IsNull();
}

bool EditorJsonAccess::isPresent(const rapidjson::Value& root, const char* key) const
{
    // A member holding null is present here, while the overload taking a value reports that same
    // null as not present.
    return findMember(root, key) != nullptr;
}

bool EditorJsonAccess::isPresent(const rapidjson::Value& array, int index) const
{
    // The sign is tested before the cast to unsigned; an array of 3 accepts 0 to 2.
    return array.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < array.Size();
}

} // namespace editor
