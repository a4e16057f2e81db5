/*
 * Ranks save copies by progress and answers small questions about a single archive. The readers
 * share one path: parseEntry picks the archive, extracts a named entry and parses it, then member
 * and intOr0 walk the JSON without asserting on missing or mistyped values. getBestSaveIndex loads
 * the copies one after the other into a single buffer, turns each into a record and lets isBetter
 * order them. What cannot be read becomes zero, false or an empty list, so callers cannot tell a
 * damaged entry from one that really holds such values.
 */
#include "Foundation/SaveHelper.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

const char* const kProfileEntry = "profile.mrw";
const char* const kCaravanEntry = "CaravanChallenges.mrw";

// The entry parsed, or false when it is missing, unreadable or no JSON.
bool parseEntry(rapidjson::Document& document, const char* buffer, std::int64_t length, const std::string& name)
{
    // The save manager's own archive replaces both arguments here, so a length passed with a null
    // buffer is ignored.
    if (buffer == nullptr)
    {
        CloudSaveManager* save = CloudSaveManager::GetInstance();
        buffer = save->getSaveMemoryArchive();
        length = save->getSaveMemoryArchiveUsed();
    }
    const std::string text = CloudSaveManager::readMemoryArchive(buffer, length, name);
    if (text.empty())
        return false;
    ParseJsonText(document, text);
    return !document.HasParseError();
}

// The pointer leads into the caller's document and is valid only while that document lives
// unchanged. The object check comes first because RapidJSON's FindMember asserts on other types,
// and the null result lets callers chain lookups.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(key);
    return found != object.MemberEnd() ? &found->value : nullptr;
}

// IsInt refuses fractions, strings and numbers beyond 32 bits: 7 gives 7, while 7.0 and 3000000000
// give 0.
int intOr0(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = member(object, key);
    return value != nullptr && value->IsInt() ? value->GetInt() : 0;
}

} // namespace

SaveProgressCounters SaveHelper::readProgressCounters(const char* buffer, std::int64_t length)
{
    SaveProgressCounters counters;
    rapidjson::Document document;
    if (!parseEntry(document, buffer, length, kProfileEntry))
        return counters;
    const rapidjson::Value* info = member(document, "ProfileInfo");
    if (info == nullptr || !info->IsObject())
        return counters;
    // Only a number written with a fraction or exponent counts, as the value is always kept so.
    const rapidjson::Value* inApp = member(*info, "InappsValueSum");
    // NaN has to stay out, as it would break the strict ordering that isBetter owes to its caller.
    if (inApp != nullptr && inApp->IsDouble() && std::isfinite(inApp->GetDouble()))
        counters.inAppValue = inApp->GetDouble();
    const rapidjson::Value* experience = member(*info, "ExpTotal");
    if (experience != nullptr && experience->IsUint64())
        counters.experienceTotal = experience->GetUint64();
    counters.villagesConstructions = intOr0(*info, "ConstructionsInAllVillagesCount");
    counters.landsConstructions = intOr0(*info, "ConstructionsInAllLandsCount");
    counters.obstacleIndex = intOr0(*info, "ObstacleIndex");
    return counters;
}

int SaveHelper::sumCaravanChallengeCounts(const char* buffer, std::int64_t length)
{
    rapidjson::Document document;
    if (!parseEntry(document, buffer, length, kCaravanEntry))
        return 0;
    const rapidjson::Value* caravan = member(document, "Caravan");
    const rapidjson::Value* challenges = caravan != nullptr ? member(*caravan, "CaravanChallenges") : nullptr;
    if (challenges == nullptr || !challenges->IsArray())
        return 0;
    // Summed wide and clamped, so that edited counts cannot wrap round to a small number.
    std::int64_t sum = 0;
    for (const rapidjson::Value& challenge : challenges->GetArray())
        sum += intOr0(challenge, "CurrentCount");
    // Two counts of 2000000000 add up to 4000000000 and come out as 2147483647, where 32 bits
    // would wrap to -294967296.
    sum = std::min<std::int64_t>(sum, std::numeric_limits<int>::max());
    sum = std::max<std::int64_t>(sum, std::numeric_limits<int>::min());
    return static_cast<int>(sum);
}

// The first counter that differs decides and later ones are not looked at, so 5.0 against 0.0 in
// inAppValue wins whatever the experience. A record is not better than itself, which
// std::min_element needs of its comparison.
bool SaveHelper::isBetter(const SaveProgressCounters& a, const SaveProgressCounters& b)
{
    if (a.inAppValue != b.inAppValue)
        return a.inAppValue > b.inAppValue;
    if (a.experienceTotal != b.experienceTotal)
        return a.experienceTotal > b.experienceTotal;
    if (a.obstacleIndex != b.obstacleIndex)
        return a.obstacleIndex > b.obstacleIndex;
    if (a.caravanProgress != b.caravanProgress)
        return a.caravanProgress > b.caravanProgress;
    if (a.villagesConstructions != b.villagesConstructions)
        return a.villagesConstructions > b.villagesConstructions;
    if (a.landsConstructions != b.landsConstructions)
        return a.landsConstructions > b.landsConstructions;
    return a.index > b.index;
}

long SaveHelper::getBestSaveIndex(const std::vector<std::string>& paths)
{
    engine::log("SaveHelper::getBestSaveIndex pathsSize=%li", static_cast<long>(paths.size()));
    ENGINE_ASSERT(!paths.empty());
    CloudSaveManager* save = CloudSaveManager::GetInstance();
    // One heap buffer of full archive capacity serves all the paths, so a record must be complete
    // before the next read overwrites it.
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(CloudSaveManager::kArchiveCapacity));
    std::vector<SaveProgressCounters> records;
    records.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        std::int32_t version = 0;
        std::uint32_t checksum = 0;
        const std::int64_t length =
            save->readMRWFileToMemory(paths[i], buffer.get(), CloudSaveManager::kArchiveCapacity, version, checksum);
        SaveProgressCounters record;
        // After a failed read the buffer may still hold the previous path's archive; parsing it
        // would credit this copy with another's progress.
        if (length > 0)
        {
            // This replaces the whole record, so caravanProgress and index have to be set after
            // it.
            record = readProgressCounters(buffer.get(), length);
            record.caravanProgress = sumCaravanChallengeCounts(buffer.get(), length);
        }
        record.index = static_cast<int>(i);
        records.push_back(record);
    }
    // isBetter stands in for less-than, so the minimum is the best record. If only the experience
    // totals differ, at 100, 250 and 250, the index breaks the tie and 2 is returned.
    const SaveProgressCounters& best = *std::min_element(
        records.begin(), records.end(), [](const SaveProgressCounters& a, const SaveProgressCounters& b) { return isBetter(a, b); });
    engine::log("Chose better save with tag=%i", best.index);
    return best.index;
}

std::vector<int> SaveHelper::getVillageBuildingsHistory(int villageId, const char* buffer, std::int64_t length)
{
    std::vector<int> history;
    rapidjson::Document document;
    if (!parseEntry(document, buffer, length, "VillageDefs/villageDefSave" + std::to_string(villageId) + ".mrw"))
        return history;
    const rapidjson::Value* definition = member(document, "VillageDefinition");
    const rapidjson::Value* buildings = definition != nullptr ? member(*definition, "BuildingsHistory") : nullptr;
    if (buildings == nullptr || !buildings->IsArray())
        return history;
    for (const rapidjson::Value& entity : buildings->GetArray())
    {
        // Order and duplicates are kept: [12, 12, 3.5, "x", 7] gives 12, 12, 7, with a log line
        // for 3.5 and none for the text.
        if (entity.IsInt())
            history.push_back(entity.GetInt());
        else if (entity.IsNumber())
            engine::log("SaveHelper::getVillageBuildingsHistory village %d: %g is no entity id; skipped", villageId,
                        entity.GetDouble());
    }
    return history;
}

bool SaveHelper::isVillageLocked(int villageId, const char* buffer, std::int64_t length)
{
    rapidjson::Document document;
    if (!parseEntry(document, buffer, length, "VillageScenes/villageSceneSave" + std::to_string(villageId) + ".mrw"))
        return false;
    const rapidjson::Value* info = member(document, "VillageInfo");
    const rapidjson::Value* locked = info != nullptr ? member(*info, "VillageLocked") : nullptr;
    // The number 1 or the text "true" does not count, and a missing key reads as unlocked.
    return locked != nullptr && locked->IsTrue();
}
