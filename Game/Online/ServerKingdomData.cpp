/*
 * Converts a kingdom record to and from JSON with the help of two key tables. Writing follows the
 * order of the record. Reading walks the incoming members once: FindField turns each name into a
 * field index, and ReadField picks the target by that index. The index ties together kFieldKeys,
 * the constants of the class and the case numbers in ReadField, so a new member has to take the
 * same place in all of them.
 */
#include "Online/ServerKingdomData.h"

#include "base/Macros.h"

#include <cstring>
#include <string>

namespace {

// Pairs a JSON key with a pointer to the member it belongs to, so that the counts are written and
// read through one table.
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

// Every member in the order of the record; the counts keep the order of kCounts.
const char* const kFieldKeys[] = {"UserID", "Name", "IsMale", "Score", "Level", "KingdomLevel", "VillagesCount",
                                  "BuildingsCount", "WorkersCount", "GoldCount", "RunesCount", "ResourcesCount",
                                  "ToolsCount", "PlayerNicknameID", "KingdomName", "CrestDescription", "Puzzles",
                                  "Achievements", "Collections", "Badges"};
// The index of "Score" in kFieldKeys; UserID, Name and IsMale take 0 to 2.
constexpr std::size_t kFirstCountField = 3;

// The lengths are compared first, which keeps memcmp from reading past the end of the shorter
// text.
bool keyIs(const rapidjson::Value& name, const char* key)
{
    const std::size_t length = std::char_traits<char>::length(key);
    return name.GetStringLength() == length && std::memcmp(name.GetString(), key, length) == 0;
}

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
    // The counts go between IsMale and KingdomName, the order that lets Deserialize match each
    // name at the first try.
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
    // Leaderboards carry hundreds of these: one pass over the members, trying first the key
    // that follows the last one matched, as writers keep this record's order.
    bool seen[kFieldCount] = {};
    // After "Name" (index 1) is matched, index 2, "IsMale", is tried first. An unknown or repeated
    // member leaves the guess as it is.
    std::size_t expected = 0;
    for (const auto& member : object.GetObject())
    {
        const std::size_t field = FindField(member.name, expected);
        if (field >= kFieldCount || seen[field])
            continue; // unknown, or a repeated key: the first one counts
        // Marked before the value is looked at: a first member of the wrong type still shuts out a
        // later one with the same key.
        seen[field] = true;
        expected = field + 1;
        ReadField(field, member.value);
    }
    // Missing lists are emptied.
    for (std::size_t field = kFirstListField; field < kFieldCount; ++field)
        if (!seen[field])
            ReadField(field, rapidjson::Value());
}

bool ServerKingdomData::IsValid() const
{
    // Level and KingdomLevel start at -1, so a record that never received them is not valid. The
    // crest needs exactly its three texts.
    return !UserID.empty() && !Name.empty() && !KingdomName.empty() && Score >= 0 && Level >= 0 &&
           KingdomLevel >= 0 && CrestDescription.size() == 3;
}

// Tries the guessed field first and then all keys in turn. The guess is 20 after the last field,
// "Badges", so it is checked against the table's size before it is used.
std::size_t ServerKingdomData::FindField(const rapidjson::Value& name, std::size_t expected)
{
    static_assert(sizeof(kFieldKeys) / sizeof(kFieldKeys[0]) == kFieldCount, "one key per field");
    // 14 - 3 = 11, the number of rows in kCounts. A count added to one table alone stops the build
    // here.
    static_assert(sizeof(kCounts) / sizeof(kCounts[0]) == kFirstTextFieldAfterCounts - kFirstCountField,
                  "the counts sit between IsMale and KingdomName");
    if (expected < kFieldCount && keyIs(name, kFieldKeys[expected]))
        return expected;
    for (std::size_t field = 0; field < kFieldCount; ++field)
        if (keyIs(name, kFieldKeys[field]))
            return field;
    return kFieldCount;
}

// Deserialize also calls this with a null value for a list that was missing; as null is not an
// array, the list readers then empty their target.
void ServerKingdomData::ReadField(std::size_t field, const rapidjson::Value& value)
{
    // The counts form one block, so their row follows by subtraction: field 5, "KingdomLevel", is
    // row 5 - 3 = 2 of kCounts.
    if (field >= kFirstCountField && field < kFirstTextFieldAfterCounts)
    {
        ServerJson::ReadIntValue(value, this->*kCounts[field - kFirstCountField].member);
        return;
    }
    // The case numbers are positions in kFieldKeys; moving a key there without its case would read
    // values into the wrong member.
    switch (field)
    {
    case 0: ServerJson::ReadTextValue(value, UserID); break;
    case 1: ServerJson::ReadTextValue(value, Name); break;
    case 2: ServerJson::ReadBoolValue(value, IsMale); break;
    case kFirstTextFieldAfterCounts: ServerJson::ReadTextValue(value, KingdomName); break;
    case 15: ServerJson::ReadTextListValue(value, CrestDescription); break;
    case 16: ServerJson::ReadIntListValue(value, Puzzles); break;
    case 17: ServerJson::ReadIntListValue(value, Achievements); break;
    case 18: ServerJson::ReadRecordList(value, Collections); break;
    case 19: ServerJson::ReadRecordList(value, Badges); break;
    default: break;
    }
}
