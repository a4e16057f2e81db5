/*
 * Converts a snapshot of the board to JSON text and back, and stores it as a named entry in the
 * cloud save container. Saving runs from Save or SaveKeptBoard through WriteEntry and ToText to
 * Serialize; loading runs through ReadEntry to Deserialize. The small Add and Read helpers fix the
 * JSON shape of each kind of value, and the record types use them for their own fields. Fields are
 * matched by key text, so a key must be spelled the same on both sides. mbUseCache decides whether
 * an object works on the cache or on the save store.
 */
#include "Board/BoardSave.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/JsonText.h"

#include "base/Log.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace {

using Allocator = rapidjson::Document::AllocatorType;

// StringRef keeps the pointer without copying the text, so the key must outlive the document. The
// string literals passed in this code do. The other Add helpers rely on the same rule.
void AddInt(rapidjson::Value& object, const char* key, std::int32_t value, Allocator& allocator)
{
    object.AddMember(rapidjson::StringRef(key), rapidjson::Value(value), allocator);
}

// Written as a JSON true or false, not as 0 or 1, because ReadBool accepts nothing else.
void AddBool(rapidjson::Value& object, const char* key, bool value, Allocator& allocator)
{
    object.AddMember(rapidjson::StringRef(key), rapidjson::Value(value), allocator);
}

// JSON object keys must be strings, so the map becomes an array of pairs: {3: 7, 5: 1} is stored
// as [[3,7],[5,1]].
void AddMap(rapidjson::Value& object, const char* key, const std::map<int, int>& map, Allocator& allocator)
{
    rapidjson::Value array(rapidjson::kArrayType);
    for (const auto& [first, second] : map)
    {
        rapidjson::Value pair(rapidjson::kArrayType);
        pair.PushBack(first, allocator);
        pair.PushBack(second, allocator);
        // PushBack moves the pair's content into the array and leaves the local value null, which
        // is why a new pair is made for each entry.
        array.PushBack(pair, allocator);
    }
    object.AddMember(rapidjson::StringRef(key), array, allocator);
}

// Order is kept, and ReadInts restores each number at the same index.
void AddInts(rapidjson::Value& object, const char* key, const std::vector<std::int32_t>& values, Allocator& allocator)
{
    rapidjson::Value array(rapidjson::kArrayType);
    for (const std::int32_t value : values)
        array.PushBack(value, allocator);
    object.AddMember(rapidjson::StringRef(key), array, allocator);
}

// Nests a record as an object under the key. Record can be any type with a matching Serialize;
// ReadRecord needs the Deserialize counterpart.
template <typename Record>
void AddRecord(rapidjson::Value& object, const char* key, const Record& record, Allocator& allocator)
{
    rapidjson::Value member(rapidjson::kObjectType);
    record.Serialize(member, allocator);
    object.AddMember(rapidjson::StringRef(key), member, allocator);
}

// An empty vector is still written, as an empty array.
template <typename Record>
void AddRecords(rapidjson::Value& object, const char* key, const std::vector<Record>& records, Allocator& allocator)
{
    rapidjson::Value array(rapidjson::kArrayType);
    for (const Record& record : records)
    {
        rapidjson::Value element(rapidjson::kObjectType);
        record.Serialize(element, allocator);
        array.PushBack(element, allocator);
    }
    object.AddMember(rapidjson::StringRef(key), array, allocator);
}

// A missing key or a value that is not a 32-bit integer, such as 1.5 or 3000000000, leaves out as
// it was. The caller's earlier value thus acts as the default, which lets entries without a newer
// key still load.
void ReadInt(const rapidjson::Value& object, const char* key, std::int32_t& out)
{
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsInt())
        out = member->value.GetInt();
}

// Same fallback as ReadInt: a missing key, or a number in place of true or false, keeps the old
// value.
void ReadBool(const rapidjson::Value& object, const char* key, bool& out)
{
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsBool())
        out = member->value.GetBool();
}

// Unlike the single value readers, this empties the target first, so a missing key gives an empty
// map and not the old content.
void ReadMap(const rapidjson::Value& object, const char* key, std::map<int, int>& out)
{
    out.clear();
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsArray())
        return;
    for (const rapidjson::Value& pair : member->value.GetArray())
    {
        // Malformed pairs are skipped one by one. emplace does not replace an existing key, so
        // [[3,7],[3,9]] gives 3 the value 7.
        if (pair.IsArray() && pair.Size() == 2 && pair[0].IsInt() && pair[1].IsInt())
            out.emplace(pair[0].GetInt(), pair[1].GetInt());
    }
}

// A missing or wrongly typed array empties the target; otherwise the target takes the size of the
// array.
void ReadInts(const rapidjson::Value& object, const char* key, std::vector<std::int32_t>& out)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsArray())
    {
        out.clear();
        return;
    }
    const auto array = member->value.GetArray();
    out.resize(array.Size());
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
    {
        // A wrong element is passed over but keeps its slot, so later numbers stay at their index:
        // [4,"x",6] read into an empty vector gives 4, 0, 6.
        if (array[i].IsInt())
            out[i] = array[i].GetInt();
    }
}

// If the object is missing, the record stays untouched; if it is present, keys it lacks keep their
// values through the record's own readers.
template <typename Record>
void ReadRecord(const rapidjson::Value& object, const char* key, Record& out)
{
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsObject())
        out.Deserialize(member->value);
}

// Existing elements are reused by resize, so a key absent from the JSON keeps what that element
// held before; new elements start from the record's defaults.
template <typename Record>
void ReadRecords(const rapidjson::Value& object, const char* key, std::vector<Record>& out)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsArray())
    {
        out.clear();
        return;
    }
    const auto array = member->value.GetArray();
    out.resize(array.Size());
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
    {
        // A wrong element keeps its slot here as well. That matters for mvPuzzles, whose records
        // carry no column or row, so their place in the array must not shift.
        if (array[i].IsObject())
            out[i].Deserialize(array[i]);
    }
}

} // namespace

// Each key here has its twin in Deserialize. A field added to one side alone is lost on the next
// load without any error.
void PuzzleSave::Serialize(rapidjson::Value& object, Allocator& allocator) const
{
    AddInt(object, "puzzleId", puzzleId, allocator);
    AddBool(object, "isObstacleActive", isObstacleActive, allocator);
    AddBool(object, "isObstacleGroup", isObstacleGroup, allocator);
    AddBool(object, "isPoisoned", isPoisoned, allocator);
    AddBool(object, "isAlreadyTicked", isAlreadyTicked, allocator);
    AddBool(object, "isAlreadyFired", isAlreadyFired, allocator);
    AddBool(object, "wasActivatedThisTurn", wasActivatedThisTurn, allocator);
    AddBool(object, "isResultOfLongChain", isResultOfLongChain, allocator);
    AddBool(object, "isLastPuzzle", isLastPuzzle, allocator);
    AddInt(object, "obstacleCounter", obstacleCounter, allocator);
    AddInt(object, "power", power, allocator);
}

// Fields are looked up by name, so an entry with a few keys missing still loads and those fields
// keep their current values.
void PuzzleSave::Deserialize(const rapidjson::Value& object)
{
    ReadInt(object, "puzzleId", puzzleId);
    ReadBool(object, "isObstacleActive", isObstacleActive);
    ReadBool(object, "isObstacleGroup", isObstacleGroup);
    ReadBool(object, "isPoisoned", isPoisoned);
    ReadBool(object, "isAlreadyTicked", isAlreadyTicked);
    ReadBool(object, "isAlreadyFired", isAlreadyFired);
    ReadBool(object, "wasActivatedThisTurn", wasActivatedThisTurn);
    ReadBool(object, "isResultOfLongChain", isResultOfLongChain);
    ReadBool(object, "isLastPuzzle", isLastPuzzle);
    ReadInt(object, "obstacleCounter", obstacleCounter);
    ReadInt(object, "power", power);
}

// Presents carry their own column and row, so the order of the list does not matter for placing
// them.
void PresentSave::Serialize(rapidjson::Value& object, Allocator& allocator) const
{
    AddInt(object, "puzzleId", puzzleId, allocator);
    AddInt(object, "column", column, allocator);
    AddInt(object, "row", row, allocator);
}

void PresentSave::Deserialize(const rapidjson::Value& object)
{
    ReadInt(object, "puzzleId", puzzleId);
    ReadInt(object, "column", column);
    ReadInt(object, "row", row);
}

// The key is spelled "puzzleID" here, while the other records use "puzzleId". Key lookup is case
// sensitive, so aligning the spelling would make stored background pieces lose their id on load.
void BackgroundPuzzleSave::Serialize(rapidjson::Value& object, Allocator& allocator) const
{
    AddInt(object, "puzzleID", puzzleID, allocator);
    AddInt(object, "column", column, allocator);
    AddInt(object, "row", row, allocator);
}

void BackgroundPuzzleSave::Deserialize(const rapidjson::Value& object)
{
    ReadInt(object, "puzzleID", puzzleID);
    ReadInt(object, "column", column);
    ReadInt(object, "row", row);
}

// Stores ids of definitions rather than the definitions themselves, next to the two flags for map
// and chest.
void TreasureSave::Serialize(rapidjson::Value& object, Allocator& allocator) const
{
    AddInt(object, "chestDefinitionId", chestDefinitionId, allocator);
    AddInt(object, "treasureDefinitionId", treasureDefinitionId, allocator);
    AddInt(object, "collectionDefinitionId", collectionDefinitionId, allocator);
    AddBool(object, "isMapPresent", isMapPresent, allocator);
    AddBool(object, "isChestPresent", isChestPresent, allocator);
}

void TreasureSave::Deserialize(const rapidjson::Value& object)
{
    ReadInt(object, "chestDefinitionId", chestDefinitionId);
    ReadInt(object, "treasureDefinitionId", treasureDefinitionId);
    ReadInt(object, "collectionDefinitionId", collectionDefinitionId);
    ReadBool(object, "isMapPresent", isMapPresent);
    ReadBool(object, "isChestPresent", isChestPresent);
}

// The ship is stored apart from the puzzle list, together with the puzzle beneath it.
void ShipSave::Serialize(rapidjson::Value& object, Allocator& allocator) const
{
    AddInt(object, "column", column, allocator);
    AddInt(object, "row", row, allocator);
    AddInt(object, "direction", direction, allocator);
    AddInt(object, "puzzleBeneath", puzzleBeneath, allocator);
}

void ShipSave::Deserialize(const rapidjson::Value& object)
{
    ReadInt(object, "column", column);
    ReadInt(object, "row", row);
    ReadInt(object, "direction", direction);
    ReadInt(object, "puzzleBeneath", puzzleBeneath);
}

// mbUseCache is not written to the JSON and stays as set here through a load, whereas
// mbPreviousMove is replaced by the stored value if there is one.
BoardSave::BoardSave(bool previousMove, bool useCache) : mbPreviousMove(previousMove), mbUseCache(useCache) {}

// Takes over a gathered snapshot but keeps what belongs to this object: the choice of store and
// the ship. Because the ship survives, SetShip may be called before or after this method.
void BoardSave::SetState(const BoardSave& gathered, bool previousMove)
{
    // Both values must be copied out first, since the assignment below overwrites every member.
    const bool useCache = mbUseCache;
    const ShipSave ship = mShip;
    *this = gathered;
    mbUseCache = useCache;
    mShip = ship;
    // In-app definitions from the snapshot are dropped, and mbCleared is reset because Serialize
    // would otherwise write nothing but that flag.
    mvInAppDefinitions.clear();
    mbCleared = false;
    mbPreviousMove = previousMove;
}

// Column and row come in the first pair, direction and the puzzle beneath in the second: {2, 4},
// {3, 7} means column 2, row 4, direction 3, puzzle 7 beneath.
void BoardSave::SetShip(std::pair<int, int> cell, std::pair<int, int> directionAndBeneath)
{
    mShip.column = cell.first;
    mShip.row = cell.second;
    mShip.direction = directionAndBeneath.first;
    mShip.puzzleBeneath = directionAndBeneath.second;
}

// Writes the whole snapshot into an object value owned by the caller; the allocator must belong to
// the same document.
void BoardSave::Serialize(rapidjson::Value& object, Allocator& allocator) const
{
    AddBool(object, "mbCleared", mbCleared, allocator);
    // A cleared board is stored as this one flag, and Deserialize stops at the same point.
    if (mbCleared)
        return;
    AddBool(object, "mbPreviousMove", mbPreviousMove, allocator);
    AddBool(object, "mbBonusIslandSpawned", mbBonusIslandSpawned, allocator);
    AddBool(object, "mbBonusIslandJustSpawned", mbBonusIslandJustSpawned, allocator);
    AddRecords(object, "mvPuzzles", mvPuzzles, allocator);
    AddRecords(object, "mvPresents", mvPresents, allocator);
    AddRecords(object, "mvBackgroundPuzzles", mvBackgroundPuzzles, allocator);
    AddMap(object, "mmFreeMovesDone", mmFreeMovesDone, allocator);
    AddMap(object, "mmPuzzlesFreeMoves", mmPuzzlesFreeMoves, allocator);
    AddInt(object, "miGold", miGold, allocator);
    AddInt(object, "miRunes", miRunes, allocator);
    AddInt(object, "miMoves", miMoves, allocator);
    AddInt(object, "miMaxMoves", miMaxMoves, allocator);
    AddInt(object, "miMaxMineMoves", miMaxMineMoves, allocator);
    AddInt(object, "miIslandMoves", miIslandMoves, allocator);
    AddInt(object, "miMaxIslandMoves", miMaxIslandMoves, allocator);
    AddInt(object, "miMovesMultiplier", miMovesMultiplier, allocator);
    AddInt(object, "miMineMovesExtensions", miMineMovesExtensions, allocator);
    AddInt(object, "miExperienceGained", miExperienceGained, allocator);
    AddInt(object, "miPuzzlesCollected", miPuzzlesCollected, allocator);
    AddInts(object, "mvSeasonsLengths", mvSeasonsLengths, allocator);
    AddInts(object, "mvSeasonsIndices", mvSeasonsIndices, allocator);
    AddInt(object, "miCurrentSeason", miCurrentSeason, allocator);
    AddMap(object, "mmToolsQuantities", mmToolsQuantities, allocator);
    AddMap(object, "mmCollectiblesQuantities", mmCollectiblesQuantities, allocator);
    AddMap(object, "mmResourcesQuantities", mmResourcesQuantities, allocator);
    AddMap(object, "mmResearchProgress", mmResearchProgress, allocator);
    AddMap(object, "mmPuzzleCooldownMap", mmPuzzleCooldownMap, allocator);
    AddRecord(object, "mTreasure", mTreasure, allocator);
    AddMap(object, "mmMorphers", mmMorphers, allocator);
    // These three are stored as plain numbers, so renumbering the values they stand for changes
    // the meaning of entries already written.
    AddInt(object, "meSpawningMode", meSpawningMode, allocator);
    AddInt(object, "meSpawningType", meSpawningType, allocator);
    AddInt(object, "meQueuedChest", meQueuedChest, allocator);
    AddRecord(object, "mShip", mShip, allocator);
    AddInts(object, "mvInAppDefinitions", mvInAppDefinitions, allocator);
    AddInt(object, "miPrevNextPuzzleGroup", miPrevNextPuzzleGroup, allocator);
}

// Fills this object from a parsed object value. Single values missing from it stay as they are,
// while maps and lists become empty.
void BoardSave::Deserialize(const rapidjson::Value& object)
{
    ReadBool(object, "mbCleared", mbCleared);
    // The remaining members keep their earlier content for a cleared board, so check mbCleared
    // after a load before using them. If the flag is missing from the entry, its current value
    // decides.
    if (mbCleared)
        return;
    ReadBool(object, "mbPreviousMove", mbPreviousMove);
    // Read in a different order than written, which is harmless since each value is found by its
    // key.
    ReadBool(object, "mbBonusIslandJustSpawned", mbBonusIslandJustSpawned);
    ReadBool(object, "mbBonusIslandSpawned", mbBonusIslandSpawned);
    ReadRecords(object, "mvPuzzles", mvPuzzles);
    ReadRecords(object, "mvPresents", mvPresents);
    ReadRecords(object, "mvBackgroundPuzzles", mvBackgroundPuzzles);
    ReadMap(object, "mmFreeMovesDone", mmFreeMovesDone);
    ReadMap(object, "mmPuzzlesFreeMoves", mmPuzzlesFreeMoves);
    ReadInt(object, "miGold", miGold);
    ReadInt(object, "miRunes", miRunes);
    ReadInt(object, "miMoves", miMoves);
    ReadInt(object, "miMaxMoves", miMaxMoves);
    ReadInt(object, "miMaxMineMoves", miMaxMineMoves);
    ReadInt(object, "miIslandMoves", miIslandMoves);
    ReadInt(object, "miMaxIslandMoves", miMaxIslandMoves);
    ReadInt(object, "miMovesMultiplier", miMovesMultiplier);
    ReadInt(object, "miMineMovesExtensions", miMineMovesExtensions);
    ReadInt(object, "miExperienceGained", miExperienceGained);
    ReadInt(object, "miPuzzlesCollected", miPuzzlesCollected);
    ReadInts(object, "mvSeasonsLengths", mvSeasonsLengths);
    ReadInts(object, "mvSeasonsIndices", mvSeasonsIndices);
    ReadInt(object, "miCurrentSeason", miCurrentSeason);
    ReadMap(object, "mmToolsQuantities", mmToolsQuantities);
    ReadMap(object, "mmCollectiblesQuantities", mmCollectiblesQuantities);
    ReadMap(object, "mmResourcesQuantities", mmResourcesQuantities);
    ReadMap(object, "mmResearchProgress", mmResearchProgress);
    ReadMap(object, "mmPuzzleCooldownMap", mmPuzzleCooldownMap);
    ReadRecord(object, "mTreasure", mTreasure);
    ReadMap(object, "mmMorphers", mmMorphers);
    ReadInt(object, "meSpawningMode", meSpawningMode);
    ReadInt(object, "meSpawningType", meSpawningType);
    ReadInt(object, "meQueuedChest", meQueuedChest);
    // An entry without this object leaves the ship that was set earlier.
    ReadRecord(object, "mShip", mShip);
    ReadInts(object, "mvInAppDefinitions", mvInAppDefinitions);
    ReadInt(object, "miPrevNextPuzzleGroup", miPrevNextPuzzleGroup);
}

// The document starts out as an object because AddMember requires one, and its allocator owns the
// memory of the values, so it has to live until the writer is done.
std::string BoardSave::ToText() const
{
    rapidjson::Document document(rapidjson::kObjectType);
    Serialize(document, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The full text is built before the container is called, and a refused write is logged and
// reported as Failure.
SaveLoadOperationStatus BoardSave::WriteEntry(const std::string& name)
{
    const std::string text = ToText();
    CloudSaveManager* container = CloudSaveManager::GetInstance();
    const bool written = mbUseCache ? container->writeCache(name, text.c_str(), -1)
                                    : container->writeSave(name, text.c_str(), -1);
    if (!written)
    {
        engine::log("BoardSave::Save: the archive refused \"%s\"", name.c_str());
        return SaveLoadOperationStatus::Failure;
    }
    return SaveLoadOperationStatus::Success;
}

// Must run with the same mbUseCache as the write, otherwise it looks in the other store. Neither
// error return changes this object.
SaveLoadOperationStatus BoardSave::ReadEntry(const std::string& name)
{
    CloudSaveManager* container = CloudSaveManager::GetInstance();
    const std::string text = mbUseCache ? container->readCache(name) : container->readSave(name);
    // An empty text, or one starting with a zero byte, is reported as a missing entry and not as a
    // broken one, so callers can tell the two cases apart.
    if (text.empty() || text[0] == '\0')
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    ParseJsonText(document, text);
    // Valid JSON of another type, such as [1,2], is refused too, because the readers use
    // FindMember, which requires an object.
    if (document.HasParseError() || !document.IsObject())
    {
        engine::log("BoardSave::Load: \"%s\" holds no JSON object", name.c_str());
        return SaveLoadOperationStatus::Failure;
    }
    Deserialize(document);
    return SaveLoadOperationStatus::Success;
}

// Uses the name from GetEntryName, so this entry is separate from the kept boards, which are named
// by mode and village.
SaveLoadOperationStatus BoardSave::Save()
{
    return WriteEntry(GetEntryName());
}

SaveLoadOperationStatus BoardSave::Load()
{
    return ReadEntry(GetEntryName());
}

// The village comes first in the name although it is the second argument: mode 3 in village 5
// gives "Board/board_5_3.mrw". Changing the pattern would make boards already stored unreachable.
std::string BoardSave::KeptBoardEntryName(int boardMode, int villageId)
{
    return "Board/board_" + std::to_string(villageId) + "_" + std::to_string(boardMode) + ".mrw";
}

// Stores this snapshot under the name for its mode and village, one entry per pair, so a second
// save for the same pair goes to the same name.
SaveLoadOperationStatus BoardSave::SaveKeptBoard(int boardMode, int villageId)
{
    return WriteEntry(KeptBoardEntryName(boardMode, villageId));
}

// Returns FileNotFound when no board was kept for this mode and village, with this object
// unchanged.
SaveLoadOperationStatus BoardSave::LoadKeptBoard(int boardMode, int villageId)
{
    return ReadEntry(KeptBoardEntryName(boardMode, villageId));
}

// Takes the store as an argument and does not look at mbUseCache; pass the value that the saving
// object was built with. It tests for the entry without parsing it, so a true result does not
// promise that loading succeeds.
bool BoardSave::DoesKeptBoardExist(int boardMode, int villageId, bool useCache)
{
    CloudSaveManager* container = CloudSaveManager::GetInstance();
    const std::string name = KeptBoardEntryName(boardMode, villageId);
    return useCache ? container->doesCacheExist(name) : container->doesSaveExist(name);
}

// Works on one store, so a board kept in both the cache and the save store needs two calls. The
// result is the container's own answer.
bool BoardSave::RemoveKeptBoard(int boardMode, int villageId, bool useCache)
{
    CloudSaveManager* container = CloudSaveManager::GetInstance();
    const std::string name = KeptBoardEntryName(boardMode, villageId);
    return useCache ? container->removeCache(name) : container->removeSave(name);
}
