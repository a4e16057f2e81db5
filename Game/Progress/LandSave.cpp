/*
 * Holds what the player has done on one land, writes it as a JSON entry and reads it back, and
 * answers which decorations can be placed or bought. AddDecorToSpot keeps the counts and the spot
 * histories in step, and the last id in a history is the decoration now standing there. The
 * available decorations are a snapshot that RefreshAvailableDecors rebuilds; after changes to
 * counts or unlocks it has to run again before HasBuyableDecor is asked. Unlocks from village
 * actions are not written, so the actions have to be applied again after a Clear.
 */
#include "Progress/LandSave.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"
#include "Progress/Profile.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "platform/MessageBox.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>
#include <deque>

namespace {

// Upper bound for counts read from a save: 5000000 becomes 1000000 and -3 becomes 0. It keeps a
// damaged entry from overflowing the sums over all counts. SetDecorCount does not apply it.
constexpr int kMaxSavedCount = 1000000;
// These colours serve twice: as defaults when the configuration has none, and in readColor as the
// stored values that stand for the configured default. Changing them changes how existing saves
// are read.
constexpr engine::Color3B kFallbackRoofColor(169, 40, 8);
constexpr engine::Color3B kFallbackWallsColor(255, 213, 179);

using Value = rapidjson::Value;
using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

engine::Color3B colorOr(const ColorDefinition* color, const engine::Color3B& fallback)
{
    return color != nullptr ? color->mColor : fallback;
}

const ColorDefinition* defaultRoofColor()
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->mpDefaultColor2 : nullptr;
}

const ColorDefinition* defaultWallsColor()
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->mpDefaultColor3 : nullptr;
}

const Value* find(const Value& object, const char* key)
{
    const auto member = object.FindMember(key);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

const Value* findArray(const Value& object, const char* key)
{
    const Value* value = find(object, key);
    return value != nullptr && value->IsArray() ? value : nullptr;
}

std::string colorText(const engine::Color3B& color)
{
    // Has to stay in the form readColor parses, three decimal numbers with commas, such as
    // 169,40,8.
    return engine::formatToString("%u,%u,%u", color.r, color.g, color.b);
}

// The stored colour, where the text names one; the old built-in colour stands for the
// configuration's default.
void readColor(const Value& object, const char* key, const engine::Color3B& fallback, const ColorDefinition* configured,
               engine::Color3B& target)
{
    // On every early return the target keeps the colour it had, so a missing or bad text is not an
    // error.
    const Value* value = find(object, key);
    if (value == nullptr || !value->IsString() || value->GetStringLength() == 0)
        return;
    unsigned r = 0;
    unsigned g = 0;
    unsigned b = 0;
    // The range check comes before the narrowing to 8 bits, where 300 would turn into 44. A text
    // such as 12,300,5 is refused as a whole.
    if (std::sscanf(value->GetString(), "%u,%u,%u", &r, &g, &b) != 3 || r > 255 || g > 255 || b > 255)
        return;
    const engine::Color3B parsed(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
    // A stored 169,40,8 for the roof therefore follows the configured default when there is one;
    // other colours are kept exactly.
    target = parsed == fallback && configured != nullptr ? configured->mColor : parsed;
}

void writeInt(Writer& writer, const char* key, int value)
{
    writer.Key(key);
    writer.Int(value);
}

} // namespace

LandSave::LandSave(const LandDefinition* land) : mpLand(land)
{
    // Set here because neither Clear nor Reset touches the colours; a save without them leaves
    // these in place.
    mCastleRoofColor = colorOr(defaultRoofColor(), kFallbackRoofColor);
    mCastleWallsColor = colorOr(defaultWallsColor(), kFallbackWallsColor);
}

LandSave::~LandSave() = default;

std::string LandSave::GetEntryName() const
{
    return "Land/" + (mpLand != nullptr ? mpLand->msName : std::string()) + ".mrw";
}

// ---- Persistence ----

std::string LandSave::BuildSaveText() const
{
    // The keys and the shape of each element have to match Deserialize, which passes over anything
    // of another shape. Counts and gating flags are written as two-element arrays, [id, value],
    // since JSON object keys could not be integers.
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();

    writer.Key("DecorsCounts");
    writer.StartArray();
    for (const auto& entry : mmDecorsCounts)
    {
        writer.StartArray();
        writer.Int(entry.first);
        writer.Int(entry.second);
        writer.EndArray();
    }
    writer.EndArray();

    writer.Key("SpotsStates");
    writer.StartArray();
    for (const auto& entry : mmSpotsStates)
    {
        writer.StartObject();
        writeInt(writer, "SpotId", entry.first);
        writeInt(writer, "State", entry.second);
        writer.EndObject();
    }
    writer.EndArray();

    writeInt(writer, "CurrentObstacleIndex", miCurrentObstacleIndex);
    writeInt(writer, "TravellingToSpot", miTravellingToSpot);

    writer.Key("BonusDrops");
    writer.StartArray();
    // All five fields are needed on reading: a drop that lacks one of them is left out.
    for (const auto& drop : mvBonusDrops)
    {
        writer.StartObject();
        writeInt(writer, "DropType", drop->miDropType);
        writeInt(writer, "Count", drop->miCount);
        writer.Key("PosX");
        writer.Double(drop->mfX);
        writer.Key("PosY");
        writer.Double(drop->mfY);
        writeInt(writer, "AdditionalParameter", drop->miParameter);
        writer.EndObject();
    }
    writer.EndArray();

    writer.Key("SpotsDecorsHistory");
    writer.StartArray();
    // The ids are written oldest first, because their order decides which decoration is the
    // current one.
    for (const auto& spot : mmSpotsDecorsHistory)
    {
        writer.StartObject();
        writeInt(writer, "DecorSpotID", spot.first);
        writer.Key("History");
        writer.StartArray();
        for (int id : spot.second)
            writer.Int(id);
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();

    writer.Key("CastleRoofColor");
    writer.String(colorText(mCastleRoofColor).c_str());
    writer.Key("CastleWallsColor");
    writer.String(colorText(mCastleWallsColor).c_str());

    writer.Key("SpotsUnlockedByRunes");
    writer.StartArray();
    for (int spot : msSpotsUnlockedByRunes)
        writer.Int(spot);
    writer.EndArray();

    writer.Key("HasShownContentGating");
    writer.StartArray();
    for (const auto& entry : mmContentGatingShown)
    {
        writer.StartArray();
        writer.Int(entry.first);
        writer.Bool(entry.second);
        writer.EndArray();
    }
    writer.EndArray();

    writer.EndObject();
    return buffer.GetString();
}

SaveLoadOperationStatus LandSave::Serialize()
{
    const std::string text = BuildSaveText();
    CloudSaveManager::GetInstance()->writeSave(GetEntryName(), text.c_str(), -1);
    // What was written is what is held: reading it back on demand would only drop the villages'
    // actions (a fresh land's unlocked castle entities), which are never written.
    mbLoaded = true;
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus LandSave::Deserialize()
{
    const Config* config = Config::GetInstance();
    const std::string text = CloudSaveManager::GetInstance()->readSave(GetEntryName());
    // No entry yet: each configured spot is set to -1. Nothing else is cleared, and mbLoaded stays
    // as it was.
    if (text.empty() || text[0] == '\0')
    {
        if (config != nullptr)
            for (const auto& spot : config->GetLandSpotDefinitions())
                mmSpotsStates[spot.first] = -1;
        return SaveLoadOperationStatus::FileNotFound;
    }
    rapidjson::Document document;
    ParseJsonText(document, text);
    // Parse errors and a root that is not an object return before Clear, so the land held in
    // memory survives a damaged entry.
    if (document.HasParseError())
        return SaveLoadOperationStatus::Failure;

    if (!document.IsObject())
    {
        engine::log("LandSave::Deserialize %s is not an object", GetEntryName().c_str());
        return SaveLoadOperationStatus::Failure;
    }
    Clear();
    const Value& object = document;
    // Elements of the wrong shape can only come from a damaged or edited entry: each is skipped
    // with one line, and the rest of the land is kept.
    const auto skipped = [this](const char* what) {
        engine::log("LandSave::Deserialize %s: skipping a damaged %s element", GetEntryName().c_str(), what);
    };

    if (const Value* counts = findArray(object, "DecorsCounts"))
        for (const Value& pair : counts->GetArray())
        {
            // If an id appears twice, the later pair wins.
            if (pair.IsArray() && pair.Size() == 2 && pair[0].IsInt() && pair[1].IsInt())
                mmDecorsCounts[pair[0].GetInt()] = std::clamp(pair[1].GetInt(), 0, kMaxSavedCount);
            else
                skipped("DecorsCounts");
        }

    if (const Value* states = findArray(object, "SpotsStates"))
        for (const Value& entry : states->GetArray())
        {
            const Value* spot = entry.IsObject() ? find(entry, "SpotId") : nullptr;
            const Value* state = entry.IsObject() ? find(entry, "State") : nullptr;
            if (spot == nullptr || state == nullptr || !spot->IsInt() || !state->IsInt())
            {
                skipped("SpotsStates");
                continue;
            }
            mmSpotsStates[spot->GetInt()] = state->GetInt();
        }

    if (const Value* index = find(object, "CurrentObstacleIndex"); index != nullptr && index->IsInt())
        miCurrentObstacleIndex = index->GetInt();
    if (const Value* spot = find(object, "TravellingToSpot"); spot != nullptr && spot->IsInt())
        miTravellingToSpot = spot->GetInt();

    if (const Value* drops = findArray(object, "BonusDrops"))
        for (const Value& entry : drops->GetArray())
        {
            if (!entry.IsObject())
                continue;
            const Value* type = find(entry, "DropType");
            const Value* count = find(entry, "Count");
            const Value* parameter = find(entry, "AdditionalParameter");
            const Value* x = find(entry, "PosX");
            const Value* y = find(entry, "PosY");
            const auto isNumber = [](const Value* v) { return v != nullptr && v->IsNumber(); };
            // A drop with a missing or non-numeric field is passed over silently. One whose type,
            // count or parameter is a number but not an integer, such as a count of 1.5, is passed
            // over with a log line.
            if (!isNumber(type) || !isNumber(count) || !isNumber(parameter) || !isNumber(x) || !isNumber(y))
                continue;
            if (!type->IsInt() || !count->IsInt() || !parameter->IsInt())
            {
                skipped("BonusDrops");
                continue;
            }
            auto drop = std::make_unique<BonusDropInfo>();
            drop->miDropType = type->GetInt();
            drop->miCount = count->GetInt();
            drop->miParameter = parameter->GetInt();
            drop->mfX = x->GetFloat();
            drop->mfY = y->GetFloat();
            mvBonusDrops.push_back(std::move(drop));
        }

    if (const Value* histories = findArray(object, "SpotsDecorsHistory"))
        for (const Value& entry : histories->GetArray())
        {
            const Value* spot = entry.IsObject() ? find(entry, "DecorSpotID") : nullptr;
            if (spot == nullptr || !spot->IsInt())
                continue;
            // Creates the history even if the entry has no ids; HasSpotHistory treats an empty one
            // as none. Two entries for the same spot are joined in order.
            std::vector<int>& history = mmSpotsDecorsHistory[spot->GetInt()];
            if (const Value* ids = findArray(entry, "History"))
                for (const Value& id : ids->GetArray())
                    if (id.IsInt())
                        history.push_back(id.GetInt());
        }

    readColor(object, "CastleRoofColor", kFallbackRoofColor, defaultRoofColor(), mCastleRoofColor);
    readColor(object, "CastleWallsColor", kFallbackWallsColor, defaultWallsColor(), mCastleWallsColor);

    // Cleared only when the entry has the array. Clear leaves this set alone, so an entry without
    // the key keeps what is held; the gating flags below work the same way.
    if (const Value* spots = findArray(object, "SpotsUnlockedByRunes"))
    {
        msSpotsUnlockedByRunes.clear();
        for (const Value& spot : spots->GetArray())
            if (spot.IsInt())
                msSpotsUnlockedByRunes.insert(spot.GetInt());
    }

    if (const Value* gating = findArray(object, "HasShownContentGating"))
    {
        mmContentGatingShown.clear();
        for (const Value& pair : gating->GetArray())
        {
            if (pair.IsArray() && pair.Size() == 2 && pair[0].IsInt() && pair[1].IsBool())
                mmContentGatingShown[pair[0].GetInt()] = pair[1].GetBool();
            else
                skipped("HasShownContentGating");
        }
    }

    // Here emplace adds only what is absent, so saved states win and a configured spot the entry
    // does not mention starts at -1.
    if (config != nullptr)
        for (const auto& spot : config->GetLandSpotDefinitions())
            mmSpotsStates.emplace(spot.first, -1);

    // Has to follow the reading of the counts, because decorations already placed are left out of
    // the list.
    RefreshAvailableDecors();
    mbLoaded = true;
    return SaveLoadOperationStatus::Success;
}

void LandSave::Clear()
{
    // Forgets which villages' actions have run together with the unlocks they gave. If only the
    // unlocks were dropped, applyActions would refuse to grant them again.
    mbLoaded = false;
    msVillagesUnlockActionsRun.clear();
    msVillagesCompletionActionsRun.clear();
    mvAvailableDecors.clear();
    msUnlockedCastleEntities.clear();
    mbCastleMenuUnlocked = false;
    mmDecorsCounts.clear();
    mmSpotsDecorsHistory.clear();
    mmSpotsStates.clear();
    mvBonusDrops.clear();
    miCurrentObstacleIndex = -1;
    miTravellingToSpot = -1;
}

void LandSave::Reset()
{
    // Goes further than Clear by dropping the rune unlocks and gating flags, which Deserialize
    // keeps when the entry has no such keys.
    Clear();
    msSpotsUnlockedByRunes.clear();
    mmContentGatingShown.clear();
}

// ---- Castle entities ----

std::int32_t LandSave::CountBuiltCastles() const
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return 0;
    std::int32_t built = 0;
    // Adds up counts rather than entries: two matching castle entities with counts 2 and 1 give 3.
    // Ids without a definition and entities with a fixed price are left out.
    for (const auto& entry : mmDecorsCounts)
    {
        const CastleEntityDefinition* castle = config->GetCastleEntityDefinition(entry.first);
        if (castle != nullptr && !castle->mbFixedPrice)
            built += entry.second;
    }
    return built;
}

std::int32_t LandSave::GetPlacedDecorationCount() const
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return 0;
    std::int32_t placed = 0;
    // The same sum over the entities that are not castle parts.
    for (const auto& entry : mmDecorsCounts)
    {
        const CastleEntityDefinition* castle = config->GetCastleEntityDefinition(entry.first);
        if (castle != nullptr && !castle->IsCastlePart())
            placed += entry.second;
    }
    return placed;
}

void LandSave::applyActions(VillageDefinition* village, bool completion)
{
    if (village == nullptr)
        return;
    // Unlock and completion actions are tracked apart, so a village can run each list once.
    std::set<const VillageDefinition*>& done = completion ? msVillagesCompletionActionsRun : msVillagesUnlockActionsRun;
    // The village is recorded before its actions run; a second call does nothing until Clear
    // empties the set.
    if (!done.insert(village).second)
        return;
    // The result is ignored, because the lists also hold actions that runAction leaves to others.
    for (const VillageAction& action : completion ? village->GetLandActions() : village->GetStartActions())
        runAction(action.miId, action.mfFirst);
}

void LandSave::ApplyVillageUnlockActions(VillageDefinition* village)
{
    applyActions(village, false);
}

void LandSave::ApplyVillageCompletionActions(VillageDefinition* village)
{
    applyActions(village, true);
}

bool LandSave::runAction(int actionId, float value)
{
    switch (actionId)
    {
    case 67:
        // Any value but zero unlocks the menu, and zero locks it again.
        mbCastleMenuUnlocked = value != 0.0f;
        return true;
    case 68:
    {
        // The entity id travels as a float and is cut to an integer: 12.0 gives 12.
        const int id = static_cast<int>(value);
        // A repeated unlock shows a message but still counts as handled; inserting the id again
        // changes nothing.
        if (msUnlockedCastleEntities.count(id) > 0)
        {
            const std::string message = engine::formatToString(
                "LandSave::runAction kMRWEventUnlockCastleEntity already unlocked ( CastleEntityId id = %i)", id);
            engine::showMessageBox(message.c_str(), "Oops");
        }
        msUnlockedCastleEntities.insert(id);
        return true;
    }
    // The village's own actions: they come through the same lists.
    case 9: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 22:
    case 29: case 30: case 31: case 32: case 33: case 34: case 35: case 36:
    case 39: case 46: case 51: case 52: case 65: case 66: case 81:
        // These ids are known and answered with false quietly. A new village action has to be
        // listed here too, or it ends in the message box below.
        return false;
    default:
    {
        const std::string message =
            engine::formatToString("LandSave::runAction Unsupported action call ( action id = %i)", actionId);
        engine::showMessageBox(message.c_str(), "Oops");
        return false;
    }
    }
}

// ---- Decoration spots ----

void LandSave::AddDecorToSpot(int spotId, int castleEntityId)
{
    // Appends instead of replacing: placing 5 and then 8 on one spot gives the history 5, 8 and
    // raises both counts, so the replaced 5 still counts as placed.
    mmSpotsDecorsHistory[spotId].push_back(castleEntityId);
    ++mmDecorsCounts[castleEntityId];
}

std::int32_t LandSave::GetDecorCount(std::int32_t castleEntityId) const
{
    const auto found = mmDecorsCounts.find(castleEntityId);
    return found == mmDecorsCounts.end() ? 0 : found->second;
}

void LandSave::SetDecorCount(std::int32_t castleEntityId, std::int32_t count)
{
    // Changes the count alone; the spot histories stay as they are.
    mmDecorsCounts[castleEntityId] = count;
}

const std::vector<int>* LandSave::GetSpotHistory(int spotId) const
{
    // Null for a spot without an entry. The pointer leads into the map, so it must not be kept
    // across Clear or Reset.
    const auto found = mmSpotsDecorsHistory.find(spotId);
    return found == mmSpotsDecorsHistory.end() ? nullptr : &found->second;
}

bool LandSave::HasSpotHistory(int spotId) const
{
    const std::vector<int>* history = GetSpotHistory(spotId);
    return history != nullptr && !history->empty();
}

int LandSave::GetSpotCurrentDecor(int spotId) const
{
    return HasSpotHistory(spotId) ? GetSpotHistory(spotId)->back() : -1;
}

bool LandSave::IsDecorOnAnySpot(int castleEntityId) const
{
    // Looks only at the last id of each history: with 5, 8 on a spot, 8 is found and 5 is not.
    return std::any_of(mmSpotsDecorsHistory.begin(), mmSpotsDecorsHistory.end(), [&](const auto& spot) {
        return !spot.second.empty() && spot.second.back() == castleEntityId;
    });
}

std::vector<int> LandSave::GetAllSpotHistories() const
{
    // Includes replaced decorations, so an id can appear more than once.
    std::vector<int> all;
    for (const auto& spot : mmSpotsDecorsHistory)
        all.insert(all.end(), spot.second.begin(), spot.second.end());
    return all;
}

bool LandSave::CanPlaceOnSpot(const CastleEntityDefinition* entity, int spotId) const
{
    if (entity == nullptr)
        return false;
    const std::vector<std::int32_t>& predecessors = entity->GetPredecessors();
    const bool spotEmpty = !HasSpotHistory(spotId);
    // An entity without predecessors goes only on an empty spot, and one with predecessors never
    // does.
    if (predecessors.empty() || spotEmpty)
        return predecessors.empty() && spotEmpty;
    // The spot's current decoration has to be a predecessor. With predecessor 4, a spot with
    // history 2, 4 accepts the entity, while one with 4, 7 does not.
    return std::find(predecessors.begin(), predecessors.end(), GetSpotCurrentDecor(spotId)) != predecessors.end();
}

// ---- Availability ----

void LandSave::RefreshAvailableDecors()
{
    // Emptied first, so without a configuration or a land the list ends up empty rather than
    // stale.
    mvAvailableDecors.clear();
    const Config* config = Config::GetInstance();
    const std::vector<CastleEntityDefinition*>* decorations =
        config != nullptr && mpLand != nullptr ? config->GetCastleEntitiesOfLand(mpLand->miId) : nullptr;
    if (decorations == nullptr)
        return;
    for (CastleEntityDefinition* decoration : *decorations)
    {
        const auto count = mmDecorsCounts.find(decoration->GetId());
        const bool placed = count != mmDecorsCounts.end() && count->second > 0;
        if (IsCastleEntityUnlocked(decoration->GetId()) && !placed)
            mvAvailableDecors.push_back(decoration);
    }
    // The stable sort keeps the configuration's sequence among decorations of equal order.
    std::stable_sort(mvAvailableDecors.begin(), mvAvailableDecors.end(),
                     [](const CastleEntityDefinition* a, const CastleEntityDefinition* b) { return a->GetOrder() < b->GetOrder(); });
}

bool LandSave::HasRequiredDecors(const CastleEntityDefinition* entity) const
{
    // Needs a non-null entity, which CanPlaceDecor checks before calling. An entity that requires
    // nothing passes.
    return std::all_of(entity->mvRequiredEntities.begin(), entity->mvRequiredEntities.end(), [this](int id) {
        const auto found = mmDecorsCounts.find(id);
        return found != mmDecorsCounts.end() && found->second != 0;
    });
}

bool LandSave::CanPlaceDecor(const CastleEntityDefinition* entity) const
{
    const Profile* profile = Profile::GetInstance();
    if (entity == nullptr || profile == nullptr)
        return false;
    // Covers progress only: level, completed villages, collections and required decorations. Price
    // and resources are checked by HasBuyableDecor and HasResourcesFor.
    if (profile->Level < entity->miUnlockLevel || profile->miCompletedVillagesCount < entity->GetRequiredCompletedVillages())
        return false;
    for (int collection : entity->mvRequiredCollections)
        if (!profile->IsCollectionComplete(collection))
            return false;
    return HasRequiredDecors(entity);
}

bool LandSave::HasResourcesFor(const CastleEntityDefinition* entity) const
{
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    if (entity == nullptr || config == nullptr || profile == nullptr)
        return false;
    // A resource the configuration does not know counts as missing, whatever the amount asked.
    for (const auto& requirement : entity->mmRequirements)
        if (config->GetResourceDefinition(requirement.first) == nullptr ||
            profile->GetKingdomResourceQuantity(requirement.first) < requirement.second)
            return false;
    return true;
}

bool LandSave::HasBuyableDecor(bool checkPrice) const
{
    const Profile* profile = Profile::GetInstance();
    if (profile == nullptr)
        return false;
    for (const CastleEntityDefinition* decoration : mvAvailableDecors)
    {
        if (!CanPlaceDecor(decoration))
            continue;
        // Without checkPrice the price is ignored, but resources still have to suffice. With it,
        // only currencies 3 and 1 can be paid here, and a decoration priced in another is passed
        // over.
        if (checkPrice)
        {
            int balance = 0;
            if (decoration->miPriceCurrency == 3)
                balance = profile->GetInfluence();
            else if (decoration->miPriceCurrency == 1)
                balance = profile->GetCurrencyAmount(1);
            else
                continue;
            if (balance < decoration->GetPrice())
                continue;
        }
        if (HasResourcesFor(decoration))
            return true;
    }
    return false;
}

// ---- Spots and flags ----

int LandSave::GetSpotState(int spotId) const
{
    const auto found = mmSpotsStates.find(spotId);
    return found == mmSpotsStates.end() ? -1 : found->second;
}

void LandSave::SetSpotState(int spotId, int state)
{
    // A missing spot reads as -1 in GetSpotState, so -1 is stored by removing the entry.
    if (state == -1)
        mmSpotsStates.erase(spotId);
    else
        mmSpotsStates[spotId] = state;
}

bool LandSave::HasShownContentGating(int id) const
{
    const auto found = mmContentGatingShown.find(id);
    return found != mmContentGatingShown.end() && found->second;
}

// ---- The 1.5.0 repair ----

void LandSave::ApplyFixFor1_5_0()
{
    const Config* config = Config::GetInstance();
    if (config == nullptr)
        return;
    const auto isCastlePart = [config](int id) {
        const CastleEntityDefinition* castle = config->GetCastleEntityDefinition(id);
        return castle != nullptr && castle->IsCastlePart();
    };
    // Counts each occurrence of a castle part in the histories. This number later limits how many
    // parts are put back.
    int removed = 0;
    for (const auto& spot : mmSpotsDecorsHistory)
        removed += static_cast<int>(std::count_if(spot.second.begin(), spot.second.end(), isCastlePart));
    // Without removed parts there is nothing to rebuild, so the map is not needed.
    if (removed == 0)
        return;

    // The profile's current land names the map; a profile on no land still has this one.
    const Profile* profile = Profile::GetInstance();
    const LandDefinition* land = profile != nullptr ? config->GetLandDefinition(profile->CurrentLand) : nullptr;
    if (land == nullptr)
        land = mpLand;
    const std::string name = land != nullptr ? land->msName : std::string();
    const std::string path = "Land/" + name + ".json";
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    rapidjson::Document doc;
    ParseJsonText(doc, text);
    std::map<int, int> firstSpotOfType;
    bool mapUsable = !doc.HasParseError() && doc.IsObject() && doc.HasMember("decors") && doc["decors"].IsArray();
    if (mapUsable)
        for (const Value& decor : doc["decors"].GetArray())
        {
            // One misshapen entry makes the whole map unusable, since a spot type could otherwise
            // be missing unnoticed and its parts would not be placed.
            if (!decor.IsObject() || !decor.HasMember("decorSpotType") || !decor["decorSpotType"].IsInt() ||
                !decor.HasMember("decorSpotId") || !decor["decorSpotId"].IsInt())
            {
                mapUsable = false;
                break;
            }
            // Here emplace keeps the first spot of each type, so later spots of the same type are
            // ignored.
            firstSpotOfType.emplace(decor["decorSpotType"].GetInt(), decor["decorSpotId"].GetInt());
        }
    // Definition 1 is the root from which the castle is rebuilt. It is looked up before anything
    // is changed, so that a refusal leaves the histories and counts intact.
    const CastleEntityDefinition* castle = config->GetCastleEntityDefinition(1);
    // The castle stays as it is rather than losing parts that could not be put back.
    if (!mapUsable || castle == nullptr)
    {
        engine::log("LandSave::ApplyFixFor1_5_0 refused: %s", !mapUsable ? ("the land map " + path + " is missing or damaged").c_str()
                                                                         : "the castle has no definition 1");
        return;
    }

    for (auto& spot : mmSpotsDecorsHistory)
    {
        bool foundPart = false;
        for (int id : spot.second)
        {
            if (!isCastlePart(id))
                continue;
            // Set to zero before the rebuild, where AddDecorToSpot counts up again; otherwise the
            // old and new placements would add up.
            if (const auto count = mmDecorsCounts.find(id); count != mmDecorsCounts.end())
                count->second = 0;
            foundPart = true;
        }
        if (foundPart)
            spot.second.clear();
    }
    // Walks the follow-ups breadth first, so earlier stages are placed before later ones. With 3
    // removed parts, where 1 leads to 2 and 3, and 2 leads to 4, it places 1, 2 and 3. The limit
    // also ends the walk if follow-ups form a circle.
    std::deque<const CastleEntityDefinition*> queue{castle};
    for (int i = 0; i < removed && !queue.empty(); ++i)
    {
        const CastleEntityDefinition* part = queue.front();
        queue.pop_front();
        const auto spot = firstSpotOfType.find(part->GetSpotType());
        // A part whose spot type is not on the map uses up a turn, and its follow-ups are not
        // queued.
        if (spot == firstSpotOfType.end())
            continue;
        AddDecorToSpot(spot->second, part->GetId());
        for (int next : part->GetFollowUps())
            if (const CastleEntityDefinition* followUp = config->GetCastleEntityDefinition(next);
                followUp != nullptr && followUp->IsCastlePart())
                queue.push_back(followUp);
    }
}
