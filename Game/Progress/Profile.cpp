/*
 * Keeps the player's profile in memory, turns it into JSON text and back, and changes its
 * experience and currencies while play goes on. Create makes the single instance and has init read
 * the entry through Deserialize and Load; ProcessAfterLoad then does the work that needs the
 * configuration and the other managers. Save leads through Serialize to BuildSaveText, whose keys
 * must match those that Load looks up. mbLoaded joins the two ways: it stays false after damaged
 * text, and then nothing is written. Screens are reached through replaceable hooks, which are
 * tested before they are called.
 */
#include "Progress/Profile.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/CollectionDefinition.h"
#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/CrestDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/InAppDefinition.h"
#include "Config/PromoDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MoveSaveHold.h"
#include "Foundation/DeviceInfo.h"
#include "Foundation/JsonText.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SaveHelper.h"
#include "Foundation/TimeManager.h"
#include "Online/GameCenterManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/DailyRewardsManager.h"
#include "Progress/ResearchUnlockListener.h"
#include "Rules/GameRuleset.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "director/Director.h"
#include "platform/MessageBox.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Set by Create before init runs and null again after Destroy, so code called during loading can
// already reach the instance.
Profile* Profile::spInstance = nullptr;

namespace {

// Key of the timed experience bonus in TimeManager. IsXPBonusActive and AddXPBonusTime have to use
// the same one, or the bonus would run without being noticed.
constexpr std::uint64_t kXPBonusTag = 8;
constexpr const char* kDataCheckTitle = "Data check";

using Value = rapidjson::Value;
using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Returns a pointer into the parsed document, valid only as long as that document lives, or null
// when the key is absent. The value passed in must be a JSON object, since FindMember requires
// one; callers test IsObject first.
const Value* find(const Value& object, const char* key)
{
    const auto member = object.FindMember(key);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

// A value of the wrong type keeps the default; the log says so, so that no loss is silent.
void logMistyped(const char* key, const char* kept)
{
    // The text is completed by the caller: key is the saved name, kept is the type that was
    // expected, article included, as in "an integer".
    engine::log("Profile: the saved %s is not %s; keeping the default", key, kept);
}

// An absent key leaves the target untouched without a log line, so fields new to an old entry keep
// their defaults. IsInt also refuses 3.0 and anything beyond 32 bits, such as 2147483648; those
// are logged and the default stays.
void readInt(const Value& object, const char* key, int& target)
{
    const Value* value = find(object, key);
    if (value == nullptr)
        return;
    if (value->IsInt())
        target = value->GetInt();
    else
        logMistyped(key, "an integer");
}

// Only true and false count as flags. A saved 0 or 1 is a number to rapidjson, so it is logged and
// the default stays.
void readBool(const Value& object, const char* key, bool& target)
{
    const Value* value = find(object, key);
    if (value == nullptr)
        return;
    if (value->IsBool())
        target = value->GetBool();
    else
        logMistyped(key, "a flag");
}

// A string of any content is taken, the empty one included, so an empty saved text does replace a
// default that is not empty.
void readString(const Value& object, const char* key, std::string& target)
{
    const Value* value = find(object, key);
    if (value == nullptr)
        return;
    if (value->IsString())
        target = value->GetString();
    else
        logMistyped(key, "a text");
}

// Counts that the game multiplies or loops over: a hand-edited or cheated value must neither
// go below zero nor grow past what play can reach.
constexpr int kMaxSavedCount = 1000000;

// Clamps a saved count to 0..kMaxSavedCount: -5 becomes 0, 2000000 becomes 1000000, and 1000000
// itself passes unchanged. The id serves the log line alone, so a count that belongs to no id can
// pass 0.
int heldCount(const char* key, int id, int count)
{
    if (count < 0)
    {
        engine::log("Profile: the saved %s of %d is %d; reading 0", key, id, count);
        return 0;
    }
    if (count > kMaxSavedCount)
    {
        engine::log("Profile: the saved %s of %d is %d; reading %d", key, id, count, kMaxSavedCount);
        return kMaxSavedCount;
    }
    return count;
}

// Any number that fits; a negative or too large one would have no defined unsigned value.
void readTruncatedUnsigned(const Value& object, const char* key, unsigned& target)
{
    const Value* value = find(object, key);
    if (value == nullptr)
        return;
    // Anything that is not a number becomes -1.0, so the one range test below handles both a wrong
    // type and a wrong size. The fraction is dropped: 12.7 reads 12. The upper bound is 2 to the
    // power of 32, the first value an unsigned cannot hold.
    const double number = value->IsNumber() ? value->GetDouble() : -1.0;
    if (number >= 0.0 && number < 4294967296.0)
        target = static_cast<unsigned>(number);
    else
        logMistyped(key, "a count");
}

// Needs a whole number; a negative one is treated like a wrong type, so the target keeps the
// caller's start value.
void readNonNegativeInt64(const Value& object, const char* key, std::int64_t& target)
{
    const Value* value = find(object, key);
    if (value == nullptr)
        return;
    if (value->IsInt64() && value->GetInt64() >= 0)
        target = value->GetInt64();
    else
        logMistyped(key, "a time");
}

// Visits the elements in the order of the text, which matters to callers that append or let the
// first entry win. An absent key and a value that is no array both give no calls and no log line.
template <typename Each>
void forEachElement(const Value& object, const char* key, Each each)
{
    const Value* value = find(object, key);
    if (value == nullptr || !value->IsArray())
        return;
    for (const Value& element : value->GetArray())
        each(element);
}

// Elements that are not 32-bit integers are passed over without a log line; the rest of the list
// is still read.
template <typename Each>
void forEachInt(const Value& object, const char* key, Each each)
{
    forEachElement(object, key, [&](const Value& element) {
        if (element.IsInt())
            each(element.GetInt());
    });
}

// Inserts into what the target already holds and clears nothing, so values present before loading
// survive. Repeated values collapse in a set.
template <typename Container>
void readIntSet(const Value& object, const char* key, Container& target)
{
    forEachInt(object, key, [&](int value) { target.insert(value); });
}

// Appends without clearing, and repeated values are kept. The list has to be empty beforehand if
// it is to equal the saved one.
void readIntList(const Value& object, const char* key, std::vector<int>& target)
{
    forEachInt(object, key, [&](int value) { target.push_back(value); });
}

void readStringList(const Value& object, const char* key, std::vector<std::string>& target)
{
    // Elements that are not strings are left out, so the result can be shorter than the saved
    // array.
    forEachElement(object, key, [&](const Value& element) {
        if (element.IsString())
            target.emplace_back(element.GetString());
    });
}

// Calls `each` with both ints of every element that has them.
template <typename Each>
void forEachPair(const Value& object, const char* key, const char* first, const char* second, Each each)
{
    // A bad element costs only itself. One that is no object is skipped silently, while an object
    // lacking one of the two integers is logged under the list's key.
    forEachElement(object, key, [&](const Value& element) {
        if (!element.IsObject())
            return;
        const Value* a = find(element, first);
        const Value* b = find(element, second);
        if (a != nullptr && b != nullptr && a->IsInt() && b->IsInt())
            each(a->GetInt(), b->GetInt());
        else
            logMistyped(key, "a list of integer pairs");
    });
}

// The first element of a repeated id stays.
void readFirstWinsMap(const Value& object, const char* key, const char* first, const char* second,
                      std::map<int, int>& target)
{
    // emplace does nothing when the key exists, so the pairs (1, 5) and (1, 9) leave 1 -> 5.
    // Entries already in the target before loading win in the same way.
    forEachPair(object, key, first, second, [&](int a, int b) { target.emplace(a, b); });
}

// For values that the helpers below do not cover: 64-bit numbers, doubles and nested arrays or
// objects. The value must be written directly after it, because the writer expects key and value
// in turn.
void writeKey(Writer& writer, const char* key)
{
    writer.Key(key);
}

void writeInt(Writer& writer, const char* key, int value)
{
    writer.Key(key);
    writer.Int(value);
}

void writeBool(Writer& writer, const char* key, bool value)
{
    writer.Key(key);
    writer.Bool(value);
}

void writeUint(Writer& writer, const char* key, unsigned value)
{
    writer.Key(key);
    writer.Uint(value);
}

// Passes the length along, so the writer takes it from the string instead of searching for the
// terminator.
void writeString(Writer& writer, const char* key, const std::string& value)
{
    writer.Key(key);
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// Writes in the container's own order. An empty container still gives its key with an empty array.
template <typename Container>
void writeInts(Writer& writer, const char* key, const Container& values)
{
    writer.Key(key);
    writer.StartArray();
    for (int value : values)
        writer.Int(value);
    writer.EndArray();
}

void writeStrings(Writer& writer, const char* key, const std::vector<std::string>& values)
{
    writer.Key(key);
    writer.StartArray();
    for (const std::string& value : values)
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    writer.EndArray();
}

// The inverse of forEachPair: the two member names must be the ones Load passes for the same key.
// With "Villages", an entry 2 -> 3 becomes an object with VillageID 2 and VillageStatus 3. The map
// makes the ids ascending.
void writePairs(Writer& writer, const char* key, const char* first, const char* second, const std::map<int, int>& values)
{
    writer.Key(key);
    writer.StartArray();
    for (const auto& entry : values)
    {
        writer.StartObject();
        writeInt(writer, first, entry.first);
        writeInt(writer, second, entry.second);
        writer.EndObject();
    }
    writer.EndArray();
}

// Callers hand over the whole current total, not an increase, so pushing the same state twice
// repeats the same number. The sub type narrows the score to one kind, village or group;
// kAnySubType stands for no narrowing.
void pushScore(AchievementManager* achievements, AchievementType key, long long value, int subType)
{
    achievements->SetAchievementsToGivenScore(key, value, subType);
}

// A static inside the function is built at first use, so hooks can be installed even while other
// static objects are still being set up. SetHooks, GetHooks and BoardSceneRunningHook share this
// one object.
ProfileHooks& hooks()
{
    static ProfileHooks value;
    return value;
}

} // namespace

// Replaces the whole set at once: a hook left empty in the argument is empty afterwards, even if
// it was set before. The parameter hides the helper of the same name, hence the leading colons in
// the body.
void Profile::SetHooks(ProfileHooks hooks)
{
    ::hooks() = std::move(hooks);
}

// Gives the live set, so a later SetHooks shows through a reference that was kept. A hook may be
// empty and has to be tested before it is called.
const ProfileHooks& Profile::GetHooks()
{
    return hooks();
}

// A writable reference into the shared set. What is assigned here is lost when SetHooks is called
// afterwards.
std::function<bool()>& Profile::BoardSceneRunningHook()
{
    return hooks().isBoardSceneRunning;
}

// Kept apart from ProfileHooks, so SetHooks does not touch it. Empty until someone assigns it;
// recordStep then stays silent.
std::function<void(const char*)>& Profile::StepRecorder()
{
    static std::function<void(const char*)> recorder;
    return recorder;
}

// When set, it decides in place of the active village's ruleset; see experienceAllowed.
std::function<bool(const VillageDefinition*)>& Profile::ExperienceAllowedHook()
{
    static std::function<bool(const VillageDefinition*)> hook;
    return hook;
}

// Asked in ProcessAfterLoad for some offers; while it is empty they count as shown and no message
// appears.
std::function<bool(const InAppDefinition*)>& Profile::InAppGraphicsHook()
{
    static std::function<bool(const InAppDefinition*)> hook;
    return hook;
}

// Announces a step just before it runs, so that a recorder sees the order of the steps.
static void recordStep(const char* name)
{
    if (Profile::StepRecorder())
        Profile::StepRecorder()(name);
}

// The almanac tabs must exist before loading, because Load fills existing tabs and ignores unknown
// ones. The rewards manager must exist too: Load and BuildSaveText use it without a test.
Profile::Profile()
{
    InitAlmanacTabs();
    mpDailyRewardsManager = new DailyRewardsManager();
    mpResearchUnlockListener = new ResearchUnlockListener();
}

// Save may have left a callback with MoveSaveHold that captures this object, so it is withdrawn
// before anything is deleted. The two raw pointers are owned here.
Profile::~Profile()
{
    MoveSaveHold::Forget(this);
    delete mpResearchUnlockListener;
    delete mpDailyRewardsManager;
}

// At most one instance may exist, so Destroy must come before a second Create. The pointer is
// stored before init, not after, for the sake of code that asks for the profile during loading.
// ProcessAfterLoad is not run from here; it is a separate call.
void Profile::Create()
{
    ENGINE_ASSERT(spInstance == nullptr && "mpInstance == nullptr");
    spInstance = new Profile();
    LifecycleLog::Record("Profile::Create");
    spInstance->init();
}

// Does not save: changes since the last Save are lost unless the caller saves first. Calling it
// without an instance does no harm, as deleting null has no effect.
void Profile::Destroy()
{
    LifecycleLog::Record("Profile::Destroy");
    delete spInstance;
    spInstance = nullptr;
}

// Decides whether the profile may ever be saved. A read entry and a missing one both set mbLoaded;
// damaged text leaves it false, and the game goes on with defaults that Save and Serialize refuse
// to write.
void Profile::init()
{
    switch (Deserialize())
    {
    case SaveLoadOperationStatus::Success:
        mbLoaded = true;
        break;
    case SaveLoadOperationStatus::FileNotFound:
        engine::log("Profile::init SaveLoadOperationStatus::FileNotFound");
        // Without an entry Load never runs, and with it InitFromProfile does not either, so the
        // daily rewards get their start here.
        mpDailyRewardsManager->InitFresh();
        UpdateAchievementCounters();
        mbLoaded = true;
        break;
    case SaveLoadOperationStatus::Failure:
        engine::log("Profile::init SaveLoadOperationStatus::Failure");
        engine::showMessageBox("Failure in loading profile!", "Oops!");
        break;
    default:
        engine::log("Profile::init unknown loading error");
        engine::showMessageBox("Unknown error in loading profile", "Oops!");
        break;
    }
}

void Profile::Save()
{
    // The defaults of a profile that failed to load would replace the player's villages and kingdom.
    if (!mbLoaded)
    {
        engine::log("Profile::Save skipped: the profile did not load, its entry is kept as it was");
        return;
    }
    // When Defer returns true it has taken the callback, and nothing is written now. The later
    // call enters Save from the top and passes the loaded check again.
    if (MoveSaveHold::Defer(this, [this] { Save(); }))
        return;
    CloudSaveManager* save = CloudSaveManager::GetInstance();
    // Puts the profile entry and the achievements entry into one transaction. Every path below
    // must reach finishSaveTransaction, so add no return in between.
    save->startSaveTransaction();
    // Achievements are saved only after the profile was serialised, so a failure does not leave
    // new achievements beside an old profile.
    if (Serialize() != SaveLoadOperationStatus::Success)
        engine::showMessageBox("Error while saving profile!", "Oops!");
    else if (AchievementManager* achievements = AchievementManager::GetInstance())
        achievements->Save();
    save->finishSaveTransaction();
}

// Repeats the loaded check because it can be called without Save. Success means that the text was
// handed to the save manager; the write itself reports nothing back here.
SaveLoadOperationStatus Profile::Serialize()
{
    if (!mbLoaded || (SerializeFailureHook() && SerializeFailureHook()()))
        return SaveLoadOperationStatus::Failure;
    const std::string text = BuildSaveText();
    CloudSaveManager::GetInstance()->writeSave(kEntryName, text.c_str(), -1);
    return SaveLoadOperationStatus::Success;
}

// When set and returning true, it makes Serialize fail before any text is built, which sends Save
// down its error path. Empty by default.
std::function<bool()>& Profile::SerializeFailureHook()
{
    static std::function<bool()> hook;
    return hook;
}

// Its three results steer init: FileNotFound for empty text, Failure for text that does not parse
// or holds no profile, Success once Load has run. No member is changed before the text has been
// accepted.
SaveLoadOperationStatus Profile::Deserialize()
{
    const std::string text = CloudSaveManager::GetInstance()->readSave(kEntryName);
    if (text.empty() || text[0] == '\0')
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    ParseJsonText(document, text);
    if (document.HasParseError())
        return SaveLoadOperationStatus::Failure;
    // Well-formed text that is no profile is as damaged as a broken one: read as defaults, it
    // would be saved over the player's villages.
    const auto info = document.IsObject() ? document.FindMember("ProfileInfo") : document.MemberEnd();
    // An object without "ProfileInfo" passes and loads as defaults, while one whose "ProfileInfo"
    // is, say, the number 3 is refused.
    if (!document.IsObject() || (info != document.MemberEnd() && !info->value.IsObject()))
    {
        engine::log("Profile::Deserialize \"%s\" holds no profile", kEntryName);
        return SaveLoadOperationStatus::Failure;
    }
    Load(document);
    return SaveLoadOperationStatus::Success;
}

// Builds the text without changing the profile or asking whether it was loaded; that check is up
// to Serialize. Load finds members by key, so their order here is free, but renaming a key makes
// old entries lose that value.
std::string Profile::BuildSaveText() const
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    writer.Key("ProfileInfo");
    writer.StartObject();

    writeBool(writer, "ShowLeaderboardsIcon", ShowLeaderboardsIcon);
    writeUint(writer, "TotalDistanceTraced", TotalDistanceTraced);
    writeBool(writer, "IsFreshStart", IsFreshStart);
    writeInt(writer, "Gold", Gold);
    writeInt(writer, "Runes", Runes);
    writeInt(writer, "WipeoutPlayCount", WipeoutPlayCount);
    writeUint(writer, "Influence", Influence);
    writeUint(writer, "MaxInfluence", MaxInfluence);
    writeUint(writer, "DelayedInfluence", DelayedInfluence);
    writeInt(writer, "LastActiveVillageID", LastActiveVillageID);
    writeInt(writer, "ActiveVillageLevelIncrease", ActiveVillageLevelIncrease);
    writeInt(writer, "CurrentVillage", CurrentVillage);
    writeInt(writer, "CurrentLand", CurrentLand);
    writeInt(writer, "CurrentBoard", CurrentBoard);
    writeBool(writer, "PlayerOnKingdom", PlayerOnKingdom);
    writeBool(writer, "PlayerOnCaravan", PlayerOnCaravan);
    writeInt(writer, "ActiveCaravan", ActiveCaravan);
    writeInt(writer, "ObstacleIndex", ObstacleIndex);
    writeBool(writer, "GoldUnlocked", GoldUnlocked);
    writeBool(writer, "RunesUnlocked", RunesUnlocked);
    writeBool(writer, "InfluenceUnlocked", InfluenceUnlocked);
    writeBool(writer, "InAppsUnlocked", InAppsUnlocked);
    writeBool(writer, "SharingUnlocked", SharingUnlocked);
    writeInt(writer, "WorkersFromPortalCount", WorkersFromPortalCount);
    writeBool(writer, "SeenEndOfPlaytest", SeenEndOfPlaytest);
    // The same member as under "ShowLeaderboardsIcon" above. Load reads both keys into it, so the
    // two must be written alike.
    writeBool(writer, "CanShowLeaderboardsIcon", ShowLeaderboardsIcon);
    writeInt(writer, "WatchedRewardAds", WatchedRewardAds);
    writeInt(writer, "WatchedRewardAdsToday", WatchedRewardAdsToday);
    writeInt(writer, "DayOfTheYear", DayOfTheYear);
    writeBool(writer, "DefeatedPirateBoss", DefeatedPirateBoss);
    writeBool(writer, "IsLastActiveVillageLocked", IsLastActiveVillageLocked);
    writeBool(writer, "HasAppliedFixVersion1_3_0", HasAppliedFixVersion1_3_0);
    writeBool(writer, "HasAppliedFixVersion1_4_0", HasAppliedFixVersion1_4_0);
    writeBool(writer, "HasAppliedFixVersion1_5_0", HasAppliedFixVersion1_5_0);
    writeBool(writer, "HasAppliedFixVersion1_4_0_1", HasAppliedFixVersion1_4_0_1);
    // The window times are 64-bit and live in the rewards manager, not in the profile, so they are
    // fetched from there at each save.
    writeKey(writer, "DailyRewardWindowStartTime");
    writer.Int64(mpDailyRewardsManager->GetWindowStartTime());
    writeKey(writer, "DailyRewardWindowEndTime");
    writer.Int64(mpDailyRewardsManager->GetWindowEndTime());
    writeInt(writer, "DailyRewardCurrentDay", mpDailyRewardsManager->GetCurrentDay());
    writeInts(writer, "DailyRewardTakenAlternativeRewards", mpDailyRewardsManager->GetTakenAlternativeRewards());
    writeKey(writer, "CurrentVillagePosition");
    writer.StartObject();
    writeKey(writer, "x");
    writer.Double(CurrentVillagePosition.first);
    writeKey(writer, "y");
    writer.Double(CurrentVillagePosition.second);
    writer.EndObject();
    writeInt(writer, "FreeWorkers", FreeWorkers);
    writeString(writer, "CoatIconName", CoatIconName);
    writeInt(writer, "CoatLeftColorR", CoatLeftColor[0]);
    writeInt(writer, "CoatLeftColorG", CoatLeftColor[1]);
    writeInt(writer, "CoatLeftColorB", CoatLeftColor[2]);
    writeInt(writer, "CoatRightColorR", CoatRightColor[0]);
    writeInt(writer, "CoatRightColorG", CoatRightColor[1]);
    writeInt(writer, "CoatRightColorB", CoatRightColor[2]);
    writeBool(writer, "MandatoryRuneCollected", MandatoryRuneCollected);
    // Taken from Workers, not from mmPendingWorkers. Counts that still wait for ProcessAfterLoad
    // are therefore not part of the text.
    writePairs(writer, "Workers", "WorkerID", "Count", Workers);
    writePairs(writer, "ToolMap", "ToolID", "Count", ToolMap);
    writeInts(writer, "Tools", Tools);
    writeInts(writer, "ChangedPuzzles", ChangedPuzzles);
    writePairs(writer, "Villages", "VillageID", "VillageStatus", Villages);
    writeInts(writer, "VillagesHistory", VillagesHistory);
    writeKey(writer, "VillagesNames");
    writer.StartArray();
    for (const auto& name : VillagesNames)
    {
        writer.StartObject();
        writeInt(writer, "VillageID", name.first);
        writeString(writer, "VillageName", name.second);
        writer.EndObject();
    }
    writer.EndArray();
    writeInt(writer, "Level", Level);
    writeUint(writer, "ExpCurrent", ExpCurrent);
    writeUint(writer, "ExpPool", ExpPool);
    // Written as unsigned 64-bit, because the total can outgrow what the 32-bit helpers hold.
    writeKey(writer, "ExpTotal");
    writer.Uint64(ExpTotal);
    writeInt(writer, "KingdomLevel", KingdomLevel);
    writeString(writer, "KingdomName", KingdomName);
    writePairs(writer, "BuildingsBuiltByPlayerCountersPerVillage", "VillageID", "BuildingsCount",
               BuildingsBuiltByPlayerCountersPerVillage);
    writePairs(writer, "BuildingsBuiltByPlayerCountersPerID", "BuildingID", "BuildingsCount",
               BuildingsBuiltByPlayerCountersPerID);
    writePairs(writer, "BoardHighscore", "BoardID", "Highscore", BoardHighscore);
    writeKey(writer, "CollectionRewardStatus");
    writer.StartArray();
    for (const auto& status : CollectionRewardStatus)
    {
        writer.StartObject();
        writeInt(writer, "ID", status.first);
        writeBool(writer, "RewardStatus", status.second);
        writer.EndObject();
    }
    writer.EndArray();
    writeInts(writer, "UnlockedResources", UnlockedResources);
    writeInts(writer, "VisibleResources", VisibleResources);
    writeInts(writer, "CompletedUnlockPuzzleChallenges", CompletedUnlockPuzzleChallenges);
    writeInts(writer, "UnlockedPuzzles", UnlockedPuzzles);
    writeInts(writer, "UnlockedCollections", UnlockedCollections);
    writeKey(writer, "FoundCollectionItems");
    writer.StartArray();
    for (const auto& found : FoundCollectionItems)
    {
        writer.StartObject();
        writeInt(writer, "ID", found.first);
        writeKey(writer, "Items");
        writer.StartArray();
        // Five flags per collection. Load drops an entry of any other length, so a change of the
        // size has to be made on both sides.
        for (bool item : found.second)
            writer.Bool(item);
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writePairs(writer, "ResearchedPuzzles", "ID", "Researched", ResearchedPuzzles);
    writePairs(writer, "PuzzleResearchProgress", "ID", "Progress", PuzzleResearchProgress);
    writeInts(writer, "UsedVillagesNamesIds", UsedVillagesNamesIds);
    writeKey(writer, "NewlyUnlockedObjects");
    writer.StartArray();
    // Flattens the nested container into one object per id: kind 1 with ids 4 and 7 gives two
    // objects, both with ObjectType 1. A kind without ids leaves no trace.
    for (const auto& kind : NewlyUnlockedObjects)
        for (int id : kind.second)
        {
            writer.StartObject();
            writeInt(writer, "ObjectType", kind.first);
            writeInt(writer, "ObjectID", id);
            writer.EndObject();
        }
    writer.EndArray();
    writeKey(writer, "NewlyUnlockedChallenges");
    writer.StartArray();
    for (const auto& village : NewlyUnlockedChallenges)
        for (int id : village.second)
        {
            writer.StartObject();
            writeInt(writer, "ChallengeVillage", village.first);
            writeInt(writer, "ChallengeID", id);
            writer.EndObject();
        }
    writer.EndArray();
    writeInt(writer, "ConstructionsInAllVillagesCount", ConstructionsInAllVillagesCount);
    writeInt(writer, "ConstructionsInAllLandsCount", ConstructionsInAllLandsCount);
    writeInt(writer, "ResourcesCountInCurrentVillage", ResourcesCountInCurrentVillage);
    writeBool(writer, "PayUser", PayUser);
    writeKey(writer, "InappsValueSum");
    // rapidjson writes a double with a decimal point or exponent, 5 as 5.0. Load depends on that,
    // since it accepts only values that parse as doubles.
    writer.Double(InappsValueSum);
    writeInt(writer, "InAppPurchasesBalance", InAppPurchasesBalance);
    writeKey(writer, "UnlockedAlmanacTabs");
    writer.StartArray();
    for (const auto& tab : UnlockedAlmanacTabs)
    {
        writer.StartObject();
        writeInt(writer, "Tab", tab.first);
        writeKey(writer, "Members");
        writer.StartArray();
        for (bool member : tab.second)
            writer.Bool(member);
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writeKey(writer, "InAppOneTimeOffers");
    writer.StartArray();
    for (bool offer : InAppOneTimeOffers)
        writer.Bool(offer);
    writer.EndArray();
    writeInts(writer, "QueuedImportantChallengesIDs", QueuedImportantChallengesIDs);
    writeInts(writer, "OneTimeChallengesToBeSkippedIDs", OneTimeChallengesToBeSkippedIDs);
    writeInt(writer, "DailyIAPIndex", DailyIAPIndex);
    writeInt(writer, "DailyIAPDay", DailyIAPDay);
    writeInt(writer, "CurrentInApp", CurrentInApp);
    writeInt(writer, "RateGameDelay", RateGameDelay);
    writeInt(writer, "RateGameReminderCount", RateGameReminderCount);
    writeBool(writer, "ShowRateGamePopup", ShowRateGamePopup);
    writeString(writer, "PreviousGameVersionString", PreviousGameVersionString);
    writeInts(writer, "CurrentBundleIndeces", CurrentBundleIndeces);
    writeInts(writer, "UsedBundleIndeces", UsedBundleIndeces);
    writeInts(writer, "AlreadySeenSpecialOffers", AlreadySeenSpecialOffers);
    // Only the number that finds the promo again is saved. Without a promo the key is left out,
    // and Load then leaves the pointer as it was.
    if (PreviousGlobalLevelPromo != nullptr)
        writeInt(writer, "PreviousGlobalLevelPromo", PreviousGlobalLevelPromo->miSecondKey);
    // Two numbers identify this promo, so both keys are written or neither; Load needs the pair.
    if (PreviousLevelPromo != nullptr)
    {
        writeInt(writer, "PreviousLevelPromoVillageID", PreviousLevelPromo->miFirstKey);
        writeInt(writer, "PreviousLevelPromoVillageLocalLevel", PreviousLevelPromo->miSecondKey);
    }
    writePairs(writer, "KingdomResources", "ResID", "Quantity", KingdomResources);
    writeInts(writer, "PurchasedNonConsumableIAPs", PurchasedNonConsumableIAPs);
    writeBool(writer, "PlayerSex", PlayerSex);
    writeBool(writer, "ShouldSpawnTutorialMorpher", ShouldSpawnTutorialMorpher);
    writePairs(writer, "LongChainsCounters", "PuzzleID", "Count", LongChainsCounters);
    // A number rather than a flag, because -1 means not yet known. ReadSavedVillageFlags turns it
    // into 0 or 1.
    writeInt(writer, "IsPortalBuiltInAnyVillage", IsPortalBuiltInAnyVillage);
    writeInt(writer, "IsSettlementBuiltInSecondVillage", IsSettlementBuiltInSecondVillage);
    writeInts(writer, "PreviousActiveFarmPuzzles", PreviousActiveFarmPuzzles);
    writeInts(writer, "SeenUpdatePopups", SeenUpdatePopups);
    writeInts(writer, "KingdomBuildingsHistory", KingdomBuildingsHistory);
    writeStrings(writer, "FriendList", FriendList);
    writeStrings(writer, "SeenFriendsList", SeenFriendsList);
    writeInts(writer, "UnlockedCrests", UnlockedCrests);
    // Saved by id and looked up again in the configuration when loading, so a pointer never
    // outlives its run.
    if (CurrentCrest != nullptr)
        writeInt(writer, "CurrentCrest", CurrentCrest->miId);
    writeInt(writer, "CurrentXPBonusBoost", CurrentXPBonusBoost);

    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void Profile::Load(const rapidjson::Value& document)
{
    // These get fixed start values, so an entry lacking their keys reads as locked and zero
    // whatever the class defaults are. Most other members simply keep what they held. It happens
    // before the check for "ProfileInfo" and so also applies without one.
    GoldUnlocked = RunesUnlocked = InfluenceUnlocked = false;
    Runes = 0;
    Influence = MaxInfluence = DelayedInfluence = 0;
    std::int64_t windowStart = 0;
    std::int64_t windowEnd = 0;
    int rewardDay = 0;
    std::vector<int> takenAlternatives;

    const Value* info = document.IsObject() ? find(document, "ProfileInfo") : nullptr;
    if (info == nullptr || !info->IsObject())
    {
        // The rewards manager is initialised on this path too, with an empty window, day 0 and no
        // taken rewards.
        mpDailyRewardsManager->InitFromProfile(windowStart, windowEnd, rewardDay, takenAlternatives);
        return;
    }
    const Value& p = *info;
    Config* config = Config::GetInstance();
    LocalisationManager* localisation = LocalisationManager::GetInstance();

    readBool(p, "ShowLeaderboardsIcon", ShowLeaderboardsIcon);
    // Reported to the leaderboard as soon as it is read. If the key is absent or no unsigned
    // 32-bit number, there is neither a change nor a report.
    if (const Value* distance = find(p, "TotalDistanceTraced"); distance != nullptr && distance->IsUint())
    {
        TotalDistanceTraced = distance->GetUint();
        ReportDistanceToLeaderboards();
    }
    readBool(p, "IsFreshStart", IsFreshStart);
    // Amounts are assigned directly rather than through AddGold or SetRunes. Loading therefore
    // posts no gain events, and the unlocked flags come from their own keys further down.
    readInt(p, "Gold", Gold);
    readInt(p, "Runes", Runes);
    readInt(p, "WipeoutPlayCount", WipeoutPlayCount);
    readTruncatedUnsigned(p, "Influence", Influence);
    readTruncatedUnsigned(p, "MaxInfluence", MaxInfluence);
    readTruncatedUnsigned(p, "DelayedInfluence", DelayedInfluence);
    readInt(p, "LastActiveVillageID", LastActiveVillageID);
    readInt(p, "ActiveVillageLevelIncrease", ActiveVillageLevelIncrease);
    readInt(p, "CurrentVillage", CurrentVillage);
    readInt(p, "CurrentLand", CurrentLand);
    readInt(p, "CurrentBoard", CurrentBoard);
    readBool(p, "PlayerOnKingdom", PlayerOnKingdom);
    readBool(p, "PlayerOnCaravan", PlayerOnCaravan);
    readInt(p, "ActiveCaravan", ActiveCaravan);
    readInt(p, "ObstacleIndex", ObstacleIndex);
    readBool(p, "GoldUnlocked", GoldUnlocked);
    readBool(p, "RunesUnlocked", RunesUnlocked);
    readBool(p, "InfluenceUnlocked", InfluenceUnlocked);
    readBool(p, "InAppsUnlocked", InAppsUnlocked);
    readBool(p, "SharingUnlocked", SharingUnlocked);
    readInt(p, "WorkersFromPortalCount", WorkersFromPortalCount);
    readBool(p, "SeenEndOfPlaytest", SeenEndOfPlaytest);
    // Read after "ShowLeaderboardsIcon" into the same member, so this key wins if the two differ.
    readBool(p, "CanShowLeaderboardsIcon", ShowLeaderboardsIcon);
    readInt(p, "WatchedRewardAds", WatchedRewardAds);
    readInt(p, "WatchedRewardAdsToday", WatchedRewardAdsToday);
    readInt(p, "DayOfTheYear", DayOfTheYear);
    readBool(p, "DefeatedPirateBoss", DefeatedPirateBoss);
    readBool(p, "IsLastActiveVillageLocked", IsLastActiveVillageLocked);
    readBool(p, "HasAppliedFixVersion1_3_0", HasAppliedFixVersion1_3_0);
    readBool(p, "HasAppliedFixVersion1_4_0", HasAppliedFixVersion1_4_0);
    readBool(p, "HasAppliedFixVersion1_5_0", HasAppliedFixVersion1_5_0);
    readBool(p, "HasAppliedFixVersion1_4_0_1", HasAppliedFixVersion1_4_0_1);
    readNonNegativeInt64(p, "DailyRewardWindowStartTime", windowStart);
    readNonNegativeInt64(p, "DailyRewardWindowEndTime", windowEnd);
    readInt(p, "DailyRewardCurrentDay", rewardDay);
    readIntList(p, "DailyRewardTakenAlternativeRewards", takenAlternatives);
    // Called once, after all four values are read; a value that was missing or mistyped is passed
    // as zero or as an empty list.
    mpDailyRewardsManager->InitFromProfile(windowStart, windowEnd, rewardDay, takenAlternatives);
    if (const Value* position = find(p, "CurrentVillagePosition"); position != nullptr && position->IsObject())
    {
        const Value* x = find(*position, "x");
        const Value* y = find(*position, "y");
        // Both coordinates or neither: a half-read pair would put the player at a mixed position.
        if (x != nullptr && y != nullptr && x->IsNumber() && y->IsNumber())
            CurrentVillagePosition = {x->GetDouble(), y->GetDouble()};
    }
    readInt(p, "FreeWorkers", FreeWorkers);
    // Clamped after reading, so the value is in range whether it came from the text or was kept.
    // There is no id here, and 0 fills its place in the log.
    FreeWorkers = heldCount("FreeWorkers", 0, FreeWorkers);
    readString(p, "CoatIconName", CoatIconName);
    readInt(p, "CoatLeftColorR", CoatLeftColor[0]);
    readInt(p, "CoatLeftColorG", CoatLeftColor[1]);
    readInt(p, "CoatLeftColorB", CoatLeftColor[2]);
    readInt(p, "CoatRightColorR", CoatRightColor[0]);
    readInt(p, "CoatRightColorG", CoatRightColor[1]);
    readInt(p, "CoatRightColorB", CoatRightColor[2]);
    readBool(p, "MandatoryRuneCollected", MandatoryRuneCollected);
    // Workers are only collected here; ProcessAfterLoad passes them to AddWorkers once levels and
    // the current village are in place. Of a repeated id the first count stays.
    mmPendingWorkers.clear();
    forEachPair(p, "Workers", "WorkerID", "Count",
                [this](int id, int count) { mmPendingWorkers.emplace(id, heldCount("Workers", id, count)); });
    forEachPair(p, "ToolMap", "ToolID", "Count",
                [this](int id, int count) { ToolMap.emplace(id, heldCount("ToolMap", id, count)); });
    readIntSet(p, "Tools", Tools);
    readIntList(p, "ChangedPuzzles", ChangedPuzzles);
    forEachPair(p, "Villages", "VillageID", "VillageStatus", [this](int id, int status) { SetVillageStatus(id, status); });
    forEachInt(p, "VillagesHistory", [this](int id) { AddVillageToHistory(id); });
    forEachElement(p, "VillagesNames", [&](const Value& element) {
        if (!element.IsObject())
            return;
        const Value* id = find(element, "VillageID");
        const Value* name = find(element, "VillageName");
        if (id == nullptr || name == nullptr || !id->IsInt() || !name->IsString())
            return;
        std::string text = name->GetString();
        // An empty saved name removes the village's entry instead of storing an empty text.
        if (text.empty())
        {
            VillagesNames.erase(id->GetInt());
            return;
        }
        // A blocked name is replaced by a random placeholder. Without a localisation manager the
        // text becomes empty, and the test below removes the entry. Without a configuration no
        // name is checked.
        if (config != nullptr && config->ContainsBlacklistedWord(text))
            text = localisation != nullptr ? localisation->GetRandomPlaceholderVillageName() : std::string();
        if (text.empty())
            VillagesNames.erase(id->GetInt());
        else
            VillagesNames[id->GetInt()] = text;
    });
    readInt(p, "Level", Level);
    readTruncatedUnsigned(p, "ExpCurrent", ExpCurrent);
    readTruncatedUnsigned(p, "ExpPool", ExpPool);
    if (const Value* total = find(p, "ExpTotal"); total != nullptr && total->IsUint64())
        ExpTotal = total->GetUint64();
    readInt(p, "KingdomLevel", KingdomLevel);
    readString(p, "KingdomName", KingdomName);
    // Same check as for the villages, but with one fixed default name. Without a localisation
    // manager the kingdom's name ends up empty.
    if (config != nullptr && config->ContainsBlacklistedWord(KingdomName))
        KingdomName = localisation != nullptr ? localisation->GetString("DEFAULT_KINGDOM_NAME") : std::string();
    readFirstWinsMap(p, "BuildingsBuiltByPlayerCountersPerVillage", "VillageID", "BuildingsCount",
                     BuildingsBuiltByPlayerCountersPerVillage);
    readFirstWinsMap(p, "BuildingsBuiltByPlayerCountersPerID", "BuildingID", "BuildingsCount",
                     BuildingsBuiltByPlayerCountersPerID);
    readFirstWinsMap(p, "BoardHighscore", "BoardID", "Highscore", BoardHighscore);
    forEachElement(p, "CollectionRewardStatus", [this](const Value& element) {
        if (!element.IsObject())
            return;
        const Value* id = find(element, "ID");
        const Value* status = find(element, "RewardStatus");
        if (id != nullptr && status != nullptr && id->IsInt() && status->IsBool())
            CollectionRewardStatus.emplace(id->GetInt(), status->GetBool());
    });
    readIntSet(p, "UnlockedResources", UnlockedResources);
    readIntSet(p, "VisibleResources", VisibleResources);
    readIntSet(p, "CompletedUnlockPuzzleChallenges", CompletedUnlockPuzzleChallenges);
    readIntSet(p, "UnlockedPuzzles", UnlockedPuzzles);
    readIntSet(p, "UnlockedCollections", UnlockedCollections);
    forEachElement(p, "FoundCollectionItems", [this](const Value& element) {
        if (!element.IsObject())
            return;
        const Value* id = find(element, "ID");
        const Value* items = find(element, "Items");
        // Accepts exactly five items. A shorter or longer list is skipped whole, because there
        // would be no telling which item each flag belongs to.
        if (id == nullptr || items == nullptr || !id->IsInt() || !items->IsArray() || items->Size() != 5)
            return;
        std::array<bool, 5> found{};
        for (rapidjson::SizeType i = 0; i < 5; ++i)
        {
            // The flags are gathered in a local array, so one bad flag drops the collection
            // without leaving half of it in the profile.
            if (!(*items)[i].IsBool())
                return;
            found[i] = (*items)[i].GetBool();
        }
        FoundCollectionItems.emplace(id->GetInt(), found);
    });
    forEachElement(p, "ResearchedPuzzles", [this](const Value& element) {
        if (!element.IsObject())
            return;
        const Value* id = find(element, "ID");
        const Value* state = find(element, "Researched");
        if (id == nullptr || state == nullptr || !id->IsInt())
            return;
        // A flag is accepted beside the number: true reads 1 and false 0.
        // UpdateAchievementCounters counts only state 2 as finished, so a saved true never counts
        // there.
        if (state->IsInt())
            ResearchedPuzzles.emplace(id->GetInt(), state->GetInt());
        else if (state->IsBool())
            ResearchedPuzzles.emplace(id->GetInt(), state->GetBool() ? 1 : 0);
    });
    readFirstWinsMap(p, "PuzzleResearchProgress", "ID", "Progress", PuzzleResearchProgress);
    readIntSet(p, "UsedVillagesNamesIds", UsedVillagesNamesIds);
    // Kind and id go through AddNewlyUnlocked with -1 in the place of the village; challenges
    // below go in as kind 2 with their village.
    forEachPair(p, "NewlyUnlockedObjects", "ObjectType", "ObjectID",
                [this](int kind, int id) { AddNewlyUnlocked(kind, id, false, -1); });
    forEachPair(p, "NewlyUnlockedChallenges", "ChallengeVillage", "ChallengeID",
                [this](int village, int id) { AddNewlyUnlocked(2, id, false, village); });
    readInt(p, "ConstructionsInAllVillagesCount", ConstructionsInAllVillagesCount);
    readInt(p, "ConstructionsInAllLandsCount", ConstructionsInAllLandsCount);
    readInt(p, "ResourcesCountInCurrentVillage", ResourcesCountInCurrentVillage);
    readBool(p, "PayUser", PayUser);
    if (const Value* sum = find(p, "InappsValueSum"); sum != nullptr && sum->IsDouble())
        InappsValueSum = sum->GetDouble();
    readInt(p, "InAppPurchasesBalance", InAppPurchasesBalance);
    forEachElement(p, "UnlockedAlmanacTabs", [this](const Value& element) {
        if (!element.IsObject())
            return;
        const Value* tab = find(element, "Tab");
        const Value* members = find(element, "Members");
        if (tab == nullptr || members == nullptr || !tab->IsInt() || !members->IsArray())
            return;
        // Tabs are never created by loading: an id that the constructor's InitAlmanacTabs did not
        // set up is ignored.
        auto existing = UnlockedAlmanacTabs.find(tab->GetInt());
        if (existing == UnlockedAlmanacTabs.end())
            return;
        // At most four members are read. A shorter list changes only the leading ones, and an
        // element that is no flag leaves its member as it was.
        for (rapidjson::SizeType i = 0; i < members->Size() && i < 4; ++i)
            if ((*members)[i].IsBool())
                existing->second[i] = (*members)[i].GetBool();
    });
    // Offers are matched by position. Extra ones are ignored, and missing or mistyped ones keep
    // their current value.
    if (const Value* offers = find(p, "InAppOneTimeOffers"); offers != nullptr && offers->IsArray())
        for (rapidjson::SizeType i = 0; i < offers->Size() && i < 4; ++i)
            if ((*offers)[i].IsBool())
                InAppOneTimeOffers[i] = (*offers)[i].GetBool();
    forEachInt(p, "QueuedImportantChallengesIDs", [this](int id) { QueueImportantChallenge(id); });
    forEachInt(p, "OneTimeChallengesToBeSkippedIDs", [this](int id) { AddOneTimeChallengeToSkip(id); });
    readInt(p, "DailyIAPIndex", DailyIAPIndex);
    readInt(p, "DailyIAPDay", DailyIAPDay);
    readInt(p, "CurrentInApp", CurrentInApp);
    readInt(p, "RateGameDelay", RateGameDelay);
    readInt(p, "RateGameReminderCount", RateGameReminderCount);
    readBool(p, "ShowRateGamePopup", ShowRateGamePopup);
    readString(p, "PreviousGameVersionString", PreviousGameVersionString);
    readIntList(p, "CurrentBundleIndeces", CurrentBundleIndeces);
    readIntList(p, "UsedBundleIndeces", UsedBundleIndeces);
    readIntSet(p, "AlreadySeenSpecialOffers", AlreadySeenSpecialOffers);
    // The saved number is only a key, so the promo itself is fetched from the configuration.
    // Without a configuration the pointer stays unchanged.
    if (const Value* level = find(p, "PreviousGlobalLevelPromo"); level != nullptr && level->IsInt() && config != nullptr)
        PreviousGlobalLevelPromo = config->GetDefaultPromoDefinition(level->GetInt());
    {
        const Value* village = find(p, "PreviousLevelPromoVillageID");
        const Value* local = find(p, "PreviousLevelPromoVillageLocalLevel");
        // Needs both numbers; with one alone the previous promo is not touched.
        if (village != nullptr && local != nullptr && village->IsInt() && local->IsInt() && config != nullptr)
            PreviousLevelPromo = config->GetPromoDefinition(village->GetInt(), local->GetInt());
    }
    // Quantities are clamped before they reach the setter, so a negative or huge saved value never
    // gets into the kingdom's stock.
    forEachPair(p, "KingdomResources", "ResID", "Quantity",
                [this](int id, int quantity) { SetKingdomResource(id, heldCount("KingdomResources", id, quantity)); });
    readIntSet(p, "PurchasedNonConsumableIAPs", PurchasedNonConsumableIAPs);
    readBool(p, "PlayerSex", PlayerSex);
    readBool(p, "ShouldSpawnTutorialMorpher", ShouldSpawnTutorialMorpher);
    forEachPair(p, "LongChainsCounters", "PuzzleID", "Count", [this](int id, int count) { AddLongChainCount(id, count); });
    readInt(p, "IsPortalBuiltInAnyVillage", IsPortalBuiltInAnyVillage);
    readInt(p, "IsSettlementBuiltInSecondVillage", IsSettlementBuiltInSecondVillage);
    readIntList(p, "PreviousActiveFarmPuzzles", PreviousActiveFarmPuzzles);
    readIntSet(p, "SeenUpdatePopups", SeenUpdatePopups);
    readIntList(p, "KingdomBuildingsHistory", KingdomBuildingsHistory);
    // The list is ascending from here on, whatever the order in the text; duplicates stay.
    std::sort(KingdomBuildingsHistory.begin(), KingdomBuildingsHistory.end());
    readStringList(p, "FriendList", FriendList);
    readStringList(p, "SeenFriendsList", SeenFriendsList);
    readIntSet(p, "UnlockedCrests", UnlockedCrests);
    if (const Value* crest = find(p, "CurrentCrest"); crest != nullptr && crest->IsInt())
    {
        CurrentCrest = config != nullptr ? config->GetCrestDefinition(crest->GetInt()) : nullptr;
        // An id without a definition leaves no crest selected and tells the player. An absent key
        // shows no message and keeps the current crest.
        if (CurrentCrest == nullptr)
            engine::showMessageBox("No crest of given ID!", "Crusty Crest");
    }
    readInt(p, "CurrentXPBonusBoost", CurrentXPBonusBoost);
}

// ---- After loading ----

void Profile::ProcessAfterLoad()
{
    // Order matters from here to the end: thresholds come before the experience repair, workers
    // before the achievement counters, and the current village is loaded before the steps that
    // follow it.
    EnsureDefaultVillages();
    if (LocalisationManager* localisation = LocalisationManager::GetInstance())
        localisation->SetPlayerSex(PlayerSex);
    Config* config = Config::GetInstance();
    if (config != nullptr && config->mpDefaultCoatColor != nullptr)
    {
        const engine::Color3B& colour = config->mpDefaultCoatColor->mColor;
        const std::array<int, 3> fallback{colour.r, colour.g, colour.b};
        // All three parts at zero are taken as never chosen, so a coat side that is pure black
        // also gets the default colour. The sides are tested separately: one can be replaced while
        // the other stays.
        if (CoatLeftColor == std::array<int, 3>{0, 0, 0})
            CoatLeftColor = fallback;
        if (CoatRightColor == std::array<int, 3>{0, 0, 0})
            CoatRightColor = fallback;
    }
    SetCurrentVillage(CurrentVillage);
    UpdateLevelThresholds();
    // Experience may not lie below the start of the current level. With a level starting at 100,
    // ExpCurrent 80 and pool 10, the shortfall is 10: ExpCurrent becomes 90, and with the pool 100
    // is reached. The sum is taken in 64 bits so that it cannot wrap, which also keeps the
    // subtraction below from going under zero.
    if (static_cast<std::uint64_t>(ExpCurrent) + ExpPool < miCurrentLevelExperience)
    {
        const unsigned shortfall = miCurrentLevelExperience - ExpCurrent - ExpPool;
        ExpCurrent += shortfall;
        // The total grows by the same amount, so that it does not fall behind what was added to
        // the current value.
        ExpTotal += shortfall;
    }
    // The counts set aside by Load are applied now. The list is cleared afterwards, so a second
    // run of this method adds nobody twice.
    for (const auto& pending : mmPendingWorkers)
        AddWorkers(pending.first, pending.second);
    mmPendingWorkers.clear();
    recordStep("SkipChallengesOfUnlockedPuzzles");
    if (ChallengeManager* challenges = ChallengeManager::GetInstance())
        challenges->SkipChallengesOfUnlockedPuzzles();
    UpdateAchievementCounters();
    InitEnabledVillageItems();
    ProcessUnlockedObjectsAfterLoad();
    ReapplyCollectionRewards();
    RefreshUnlockedCrests();
    recordStep("LoadCurrentVillage");
    // A village that already has its save loaded is left alone; loading again would read the entry
    // over its present state.
    if (VillageDefinition* village = config != nullptr ? config->GetVillageDefinition(CurrentVillage) : nullptr;
        village != nullptr && !village->IsSaveLoaded())
        village->Load();
    RefreshAlmanacTabs();
    ReportStartedVillages();
    ReapplyNonConsumables();
    UpdateDailyBundle(true);
    UpdateRateGameAndVersion();
    RebuildEntityAvailability();
    RefreshKingdomBuildingsHistory();
    ApplyVersionFixes();
    ApplyKingdomBuildingEffects();
    UpdateNextKingdomBuilding();
    // What follows only checks the offers in the configuration, so without one the work is
    // finished.
    if (config == nullptr)
        return;
    for (const auto& offer : config->GetAllInAppDefinitions())
    {
        const int mode = offer.second->GetMode();
        if (mode != 4 && mode != 10)
            continue;
        // No hook means shown, and the offer is then passed over. A message appears only when an
        // installed hook returns false.
        const bool shown = !InAppGraphicsHook() || InAppGraphicsHook()(offer.second.get());
        if (shown)
            continue;
        char text[96];
        std::snprintf(text, sizeof text, "In App ID: %i has asynchronous rewards to the graphics!", offer.second->GetId());
        engine::showMessageBox(text, kDataCheckTitle);
    }
}

namespace {

constexpr int kSecondVillageId = 2;
constexpr int kPortalEntityId = 17;
constexpr int kSettlementEntityId = 66;

} // namespace

// The buildings flags come from village 2's saved definition, the locked flag from the last
// active village's saved scene; each is read once and then kept in the profile.
void Profile::ReadSavedVillageFlags()
{
    // -1 stands for not yet known. The history is fetched once for both flags, and a flag that
    // already holds 0 or 1 is not overwritten: with the portal at 1 and the settlement at -1, only
    // the settlement is set.
    if (IsPortalBuiltInAnyVillage == -1 || IsSettlementBuiltInSecondVillage == -1)
    {
        const std::vector<int> history = SaveHelper::getVillageBuildingsHistory(kSecondVillageId);
        const auto contains = [&history](int entity) {
            return std::find(history.begin(), history.end(), entity) != history.end() ? 1 : 0;
        };
        if (IsPortalBuiltInAnyVillage == -1)
            IsPortalBuiltInAnyVillage = contains(kPortalEntityId);
        if (IsSettlementBuiltInSecondVillage == -1)
            IsSettlementBuiltInSecondVillage = contains(kSettlementEntityId);
    }
    if (!HasAppliedFixVersion1_3_0)
    {
        // The saved scene is asked only while the 1_3_0 mark is missing. Setting the mark right
        // after makes the value in the profile the one that counts from then on.
        IsLastActiveVillageLocked = SaveHelper::isVillageLocked(LastActiveVillageID);
        HasAppliedFixVersion1_3_0 = true;
    }
}

// Each fix is guarded by a mark that is saved with the profile, so it is meant to run once per
// player and not once per start. The fresh start part has no such mark and runs at every call
// while IsFreshStart holds.
void Profile::ApplyVersionFixes()
{
    LifecycleLog::Record("Profile::ApplyVersionFixes");
    recordStep("ApplyVersionFixes");
    // The two buildings flags and the locked flag come from the saved village entries.
    if (IsPortalBuiltInAnyVillage == -1 || IsSettlementBuiltInSecondVillage == -1 || !HasAppliedFixVersion1_3_0)
        ReadSavedVillageFlags();
    if (!HasAppliedFixVersion1_4_0)
        ApplyFixFor1_4_0();
    if (!HasAppliedFixVersion1_5_0)
        ApplyFixFor1_5_0();
    if (!HasAppliedFixVersion1_4_0_1 && mpDailyRewardsManager != nullptr)
    {
        // The mark is set only where the work was done; without a rewards manager the fix stays
        // open for a later call.
        mpDailyRewardsManager->MarkOwnedAlternativesTaken();
        HasAppliedFixVersion1_4_0_1 = true;
    }
    if (IsFreshStart)
        ApplyFreshStartVersion(DeviceInfo::GetShortAppVersion());
}

void Profile::ApplyFreshStartVersion(const std::string& shortVersion)
{
    // Major and minor as numbers: "1.10.3" is later than "1.5.0".
    int major = 0;
    int minor = 0;
    // sscanf returns how many numbers it read. A bare "2" gives major 2 and minor 0 and goes on;
    // text with no leading number returns here and leaves the three marks as they were.
    if (std::sscanf(shortVersion.c_str(), "%d.%d", &major, &minor) < 1)
        return;
    // A higher major number passes whatever the minor: "2.0" sets both marks, while "1.4.2" sets
    // the first and not the second.
    const bool from1_4 = major > 1 || (major == 1 && minor >= 4);
    const bool from1_5 = major > 1 || (major == 1 && minor >= 5);
    // The marks are only ever raised here, so a later call with a lower version does not take them
    // back.
    mbFreshStartFrom1_4 = mbFreshStartFrom1_4 || from1_4;
    mbFreshStartFrom1_5 = mbFreshStartFrom1_5 || from1_5;

    // The minor number is the first two digits after the first dot, the later dots left out.
    const std::size_t dot = shortVersion.find('.');
    std::string digits;
    // Without a dot the loop starts at the end and collects nothing. Dots are passed over, and any
    // other character that is no digit ends the scan.
    for (std::size_t i = dot == std::string::npos ? shortVersion.size() : dot + 1; i < shortVersion.size(); ++i)
    {
        if (shortVersion[i] >= '0' && shortVersion[i] <= '9')
            digits += shortVersion[i];
        else if (shortVersion[i] != '.')
            break;
    }
    // "1.10.3" collects "103", is cut to "10" and is not above 13; "1.14" gives 14, which is. The
    // cut also keeps the number small enough for std::stoi, and the test for empty text prevents
    // the exception it throws without digits.
    digits = digits.substr(0, 2);
    mbNewVersionStart = mbNewVersionStart || (!digits.empty() && std::stoi(digits) > 13);
}

// Recomputes the scores from the profile's own state, so it can run again at any time without
// counting twice. Called for a new profile by init and for a loaded one by ProcessAfterLoad.
// Without a configuration the counts that need definitions come out as zero.
void Profile::UpdateAchievementCounters()
{
    AchievementManager* achievements = AchievementManager::GetInstance();
    if (achievements == nullptr)
        return;
    recordStep("UpdateAchievementCounters");
    Config* config = Config::GetInstance();
    pushScore(achievements, kAchievementLevel, Level, kAnySubType);

    int kind[4] = {0, 0, 0, 0};
    int freeTools = 0;
    for (int toolId : Tools)
    {
        const EntityDefinition* tool = config != nullptr ? config->GetToolDefinition(toolId) : nullptr;
        if (tool == nullptr)
            continue;
        // A tool with board mode 0 counts for all three modes, another only for its own. Tools
        // with modes 0 and 2 give 1, 2, 1. Index 0 of the array stays unused so that mode and
        // index agree.
        for (int sub = 1; sub <= 3; ++sub)
            if (tool->miToolBoardMode == 0 || tool->miToolBoardMode == sub)
                ++kind[sub];
        if (tool->IsFreeTool())
            ++freeTools;
    }
    for (int sub = 1; sub <= 3; ++sub)
        pushScore(achievements, kAchievementToolsUnlocked, kind[sub], sub);
    pushScore(achievements, kAchievementFreeToolsUnlocked, freeTools, kAnySubType);

    int finished = 0;
    // Status 3 is the finished one. Each such village scores 1 under its own id, and their number
    // goes out as a total afterwards.
    for (const auto& village : Villages)
        if (village.second == 3)
        {
            pushScore(achievements, kAchievementVillageFinished, 1, village.first);
            ++finished;
        }
    pushScore(achievements, kAchievementVillagesFinished, finished, kAnySubType);

    int discoverable = 0;
    std::map<int, int> byClass;
    for (int puzzleId : UnlockedPuzzles)
    {
        const PuzzleDefinition* puzzle = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
        if (puzzle == nullptr)
            continue;
        pushScore(achievements, kAchievementPieceOfKindDiscovered, 1, puzzleId);
        // The overall count takes only pieces that were hidden at first, while the count per class
        // below takes every unlocked piece with a definition.
        if (puzzle->mbHiddenUntilUnlocked)
            ++discoverable;
        ++byClass[puzzle->miClass];
    }
    pushScore(achievements, kAchievementPiecesDiscovered, discoverable, kAnySubType);
    for (const auto& puzzleClass : byClass)
        pushScore(achievements, kAchievementPiecesOfGroupDiscovered, puzzleClass.second, puzzleClass.first);

    int researched = 0;
    // State 2 is a finished research; lower states add nothing.
    for (const auto& research : ResearchedPuzzles)
        researched += research.second == 2 ? 1 : 0;
    pushScore(achievements, kAchievementResearchFinished, researched, kAnySubType);

    int complete = 0;
    std::map<int, int> byGroup;
    // A complete collection counts three ways: under its own id, in its chest group and in the
    // total. Groups without a complete collection get no score pushed at all.
    if (config != nullptr)
        for (const CollectionDefinition* collection : config->GetCollectionDefinitions())
            if (IsCollectionComplete(collection->GetId()))
            {
                pushScore(achievements, kAchievementSameCollectionCompleted, 1, collection->GetId());
                ++byGroup[collection->GetChestNumber()];
                ++complete;
            }
    for (const auto& group : byGroup)
        pushScore(achievements, kAchievementCollectionsOfGroupCompleted, group.second, group.first);
    pushScore(achievements, kAchievementCollectionsCompleted, complete, kAnySubType);

    // Summed in 64 bits, because many kinds with large counts could exceed an int.
    long long workers = 0;
    for (const auto& worker : Workers)
        workers += worker.second;
    pushScore(achievements, kAchievementWorkersBought, workers, kAnySubType);
    int most = 0;
    // The best single village counts, not the sum: 12 buildings in one and 30 in another give 30.
    for (const auto& village : BuildingsBuiltByPlayerCountersPerVillage)
        most = std::max(most, village.second);
    pushScore(achievements, kAchievementBuildingsBuiltInVillage, BuildingsBuiltByPlayerCountersPerVillage.empty() ? 0 : most,
              kAnySubType);
    pushScore(achievements, kAchievementBuildingsBuilt, ConstructionsInAllVillagesCount, kAnySubType);
    for (const auto& building : BuildingsBuiltByPlayerCountersPerID)
        pushScore(achievements, kAchievementBuildingsOfKindBuilt, building.second, building.first);
    pushScore(achievements, kAchievementInfluence, Influence, kAnySubType);
    // The loop below asks IsDone, so the recheck comes after the scores above and before that
    // loop.
    achievements->RecheckAll();

    int categories[7] = {0, 0, 0, 0, 0, 0, 0};
    for (const auto& entry : achievements->GetAchievements())
    {
        const AchievementDefinition& definition = *entry.second;
        if (!definition.IsDone())
            continue;
        // Badges are not counted by tier. The bounds also protect the array, whose index 0 is
        // unused.
        if (!definition.IsBadge() && definition.miTrophyTier >= 1 && definition.miTrophyTier <= 6)
            ++categories[definition.miTrophyTier];
        // A finished achievement with its reward still waiting marks an almanac tab: 1 for badges,
        // 3 for the others.
        if (!definition.IsRewardTaken())
            SetAlmanacTabState(definition.IsBadge() ? 1 : 3, 2, true, true);
    }
    for (int category = 1; category <= 6; ++category)
        pushScore(achievements, kAchievementAchievementsCompleted, categories[category], category);

    // Adds up the bonus values of the kingdom's buildings rather than their number; ids without a
    // definition add nothing.
    long long kingdom = 0;
    for (int castleId : KingdomBuildingsHistory)
        if (const CastleEntityDefinition* castle = config != nullptr ? config->GetCastleEntityDefinition(castleId) : nullptr)
            kingdom += castle->GetBonusValue();
    pushScore(achievements, kAchievementCastlePartsBuilt, kingdom, -1);
}

// ---- Members read from the entry ----

int Profile::GetPuzzleResearchedFor(const PuzzleDefinition* puzzle) const
{
    // Null reads 0, the same as a piece without an entry, so callers cannot tell the two apart.
    return puzzle == nullptr ? 0 : GetPuzzleResearched(puzzle->miID);
}

int Profile::GetPuzzleResearched(int puzzleId) const
{
    const auto found = ResearchedPuzzles.find(puzzleId);
    return found == ResearchedPuzzles.end() ? 0 : found->second;
}

// ---- Experience and levels ----

static bool experienceAllowed(const VillageDefinition* village)
{
    // The hook, when set, has the last word and the ruleset is not asked. Otherwise the village
    // must not be null, which callers check first; a village without a ruleset gives no
    // experience.
    if (Profile::ExperienceAllowedHook())
        return Profile::ExperienceAllowedHook()(village);
    const GameRuleset* ruleset = village->GetGameRuleset();
    return ruleset != nullptr && ruleset->IsExperienceEnabled();
}

// Gained experience goes to the pool and the lifetime total at once, but not to ExpCurrent;
// ProcessExperiencePool moves it there bit by bit. Without an active village, or where experience
// is off, the amount is dropped.
void Profile::AddExperience(unsigned amount)
{
    if (mpActiveVillage == nullptr || !experienceAllowed(mpActiveVillage))
        return;
    ExpPool += amount;
    ExpTotal += amount;
    postEvent("MRWEventType::kMRWEventGainedExperience", kMRWEventGainedExperience,
              new MRWEventData<std::uint64_t>(ExpTotal));
    ReportExperienceToLeaderboards();
}

// Moves a part of the pool into the current experience and returns what happened: 3 when
// experience is off in the active village, 0 for an empty pool, 1 for a plain move, 2 for a new
// level. At most one level is gained per call, so call again until the result is 0.
int Profile::ProcessExperiencePool(float step)
{
    if (mpActiveVillage != nullptr && !experienceAllowed(mpActiveVillage))
        return 3;
    if (ExpPool == 0)
        return 0;
    // The share is ten times the step: with 0.05 and a pool of 100, 50 points move. The sign of
    // the step does not matter. The product is formed in 64 bits, since ten times a large pool
    // would wrap.
    const float scaled = std::fabs(step) * static_cast<float>(static_cast<std::uint64_t>(ExpPool) * 10);
    // Converting a float too large for the target is undefined, so such a value simply takes the
    // whole pool.
    unsigned moved = scaled >= 4294967296.0f ? ExpPool : static_cast<unsigned>(scaled);
    // At least one point moves, so small steps still empty the pool: 5 points at step 0.01 give
    // 0.5, cut to 0 and raised to 1. The upper limit keeps the pool from wrapping below zero.
    moved = std::min(std::max(moved, 1u), ExpPool);
    ExpPool -= moved;
    ExpCurrent += moved;
    // A next threshold of 0 means that none is known, and then no level is gained.
    if (miNextLevelExperience == 0 || ExpCurrent < miNextLevelExperience)
        return 1;

    // What exceeds the threshold goes back to the pool for the next call. With 130 reached, a
    // threshold of 100 and 20 left in the pool, the pool becomes 50 and ExpCurrent 100. ExpCurrent
    // is not reset, because the thresholds count from the very beginning.
    ExpPool = ExpPool + ExpCurrent - miNextLevelExperience;
    ExpCurrent = miNextLevelExperience;
    Level += 1;
    // Must follow the change of Level and come before the next call, which compares against the
    // new threshold.
    UpdateLevelThresholds();
    if (const Config* config = Config::GetInstance())
    {
        // Rows without a reward name no currency.
        const int currency = config->GetLevelUpRewardCurrency(Level);
        // These are the four types that IncreaseCurrencyBy knows; anything else would only produce
        // its log line.
        if (currency >= 1 && currency <= 4)
            IncreaseCurrencyBy(currency, config->GetLevelUpRewardAmount(Level));
        for (const auto& offer : config->GetAllInAppDefinitions())
            offer.second->ResetAvailabilityOverride();
    }
    ApplyLevelPromotions();
    return 2;
}

void Profile::UpdateLevelThresholds()
{
    const Config* config = Config::GetInstance();
    // Without a configuration the old thresholds stay.
    if (config == nullptr)
        return;
    // The level used for the table is lowered by the village's increase. Level 12 with an increase
    // of 5 gives 8; level 3 with the same increase would give -1 and is held at 1. Increases of 1
    // or less change nothing.
    const int m = ActiveVillageLevelIncrease > 1 ? ActiveVillageLevelIncrease : 1;
    const int L = std::max(1, Level - m + 1);
    long long next = config->GetLevelExperience(L + 1);
    long long current = config->GetLevelExperience(L);
    // Equal values would leave no distance to climb, so the table is continued by its last step.
    // With 10 levels, 800 at index 8 and 900 at index 9, the step is 100: for L = 10 the current
    // threshold is 800 + 100 * 2 = 1000 and the next 1100.
    if (next == current)
    {
        const int n = config->GetLevelCount();
        const long long last = config->GetLevelExperience(n - 1);
        const long long secondLast = config->GetLevelExperience(n >= 2 ? n - 2 : 0);
        // With fewer than two levels no step can be measured, and 1 is used.
        const long long step = n >= 2 ? last - secondLast : 1;
        current = secondLast + step * (L - n + 2);
        next = current + step;
    }
    // Worked out in signed 64 bits and held at zero, so a negative result does not become a huge
    // unsigned threshold.
    miNextLevelExperience = static_cast<unsigned>(std::max(0LL, next));
    miCurrentLevelExperience = static_cast<unsigned>(std::max(0LL, current));
}

double Profile::GetFriendsExperienceBonus() const
{
    const Config* config = Config::GetInstance();
    const float perFriend = config != nullptr ? config->mfFriendExperienceBonus : 0.0f;
    // The configured value is in percent per friend: 5 friends at 2.0 give 0.1, which is 10
    // percent. No configuration means no bonus.
    return static_cast<float>(FriendList.size()) * perFriend / 10.0f / 10.0f;
}

double Profile::GetExperienceBonus(bool withTimedBonus) const
{
    // Friends count only while friend features are usable, which depends on the leaderboard icon
    // and the server switch.
    const double friends = CanUseFriendFeatures() ? GetFriendsExperienceBonus() : 0.0;
    const double bonus = mfBonusExperience + friends;
    // The timed boost doubles the whole gain and not just the bonus: 0.25 means 1.25 times,
    // doubled 2.5 times, so 1.5 is returned. Even without any other bonus the result is 1.
    if (withTimedBonus && IsXPBonusActive())
        return bonus * 2 + 1;
    return bonus;
}

void Profile::AddBonusExperience(double value)
{
    // Adds to the running sum, so a negative value takes an earlier bonus back. The event carries
    // the new bonus in whole percent without the timed boost, 0.25 as 25.
    mfBonusExperience += value;
    postEvent("MRWEventType::kMRWEventBonusExperienceValueChanged", kMRWEventBonusExperienceValueChanged,
              new MRWEventData<int>(static_cast<int>(GetExperienceBonus(false) * 100)));
}

// Without a time manager no boost is running; nothing about it is kept in the profile itself.
bool Profile::IsXPBonusActive() const
{
    const TimeManager* time = TimeManager::GetInstance();
    return time != nullptr && time->IsEventRunning(kXPBonusTag);
}

// Extends a running boost instead of starting a second one: 600 seconds left and 300 added make
// one event of 900. A time manager is required.
void Profile::AddXPBonusTime(int seconds)
{
    TimeManager* time = TimeManager::GetInstance();
    ENGINE_ASSERT(time != nullptr);
    int remaining = 0;
    if (time->IsEventRunning(kXPBonusTag))
    {
        remaining = static_cast<int>(time->GetTimeLeft(kXPBonusTag));
        time->RemoveEvent(kXPBonusTag);
    }
    else if (time->IsEventFinished(kXPBonusTag))
    {
        // A finished event still occupies the tag, so it is removed before a new one is added
        // under it.
        time->RemoveEvent(kXPBonusTag);
    }
    const int total = seconds + remaining;
    // seconds may be negative, so the sum is tested; at zero or below no event is added.
    if (total <= 0)
    {
        engine::showMessageBox("XP bonus boosts can't have negative time!", "WUAT M8?");
        return;
    }
    time->AddEventIn(total, kXPBonusTag, false);
    // Saved at once, so that the bought time does not depend on the next profile save.
    time->Save(false);
    engine::log("New time for XP Bonus Time: %i", total);
}

// ---- Currencies ----

void Profile::AddGold(int amount)
{
    // Only gains are announced; SpendCurrency comes through here with a negative amount. The event
    // goes out before Gold changes, so a listener that reads Gold at once still sees the old sum.
    if (amount >= 1)
        postEvent("Achievement event new money value increased", kMRWEventAchievementEventNewMoneyValueIncreased,
                  new MRWEventData<int>(amount));
    Gold += amount;
    // Once set, the flag stays even when the gold returns to zero, so the currency does not
    // disappear again.
    GoldUnlocked = GoldUnlocked || Gold != 0;
}

// Sets the sum without the gain event of AddGold, so achievements that listen for it do not count
// this change.
void Profile::SetGold(int value)
{
    Gold = value;
    GoldUnlocked = GoldUnlocked || value != 0;
}

void Profile::AddRunes(int amount)
{
    if (amount > 0)
        postEvent("Achievement event runes value increased", kMRWEventAchievementEventRunesValueIncreased,
                  new MRWEventData<int>(amount));
    // Goes through SetRunes, so every change of the runes, gain or loss, also posts the event for
    // the new total.
    SetRunes(Runes + amount);
}

void Profile::SetRunes(int value)
{
    Runes = value;
    RunesUnlocked = RunesUnlocked || value != 0;
    postEvent("Rune total changed", kMRWEventRuneTotalChanged);
}

void Profile::AddInfluence(int amount, bool delayed)
{
    // Delayed influence is only put aside: no event, no new maximum and no unlocking until
    // ApplyDelayedInfluence pays it out.
    if (delayed)
    {
        // A negative amount would wrap the unsigned store.
        const long long delayedTotal = static_cast<long long>(DelayedInfluence) + amount;
        DelayedInfluence = static_cast<unsigned>(std::max(0LL, std::min(delayedTotal, 4294967295LL)));
        return;
    }
    // Computed in 64 bits and held within the unsigned range. Taking 8 from 5 gives 0, not a
    // number near four billion.
    const long long updated = static_cast<long long>(Influence) + amount;
    Influence = static_cast<unsigned>(std::max(0LL, std::min(updated, 4294967295LL)));
    // The maximum only rises, so influence that is spent does not take back what it unlocked.
    // Decorations are tested only at a new high, since earning back spent influence cannot unlock
    // more.
    if (MaxInfluence < Influence)
    {
        MaxInfluence = Influence;
        if (mpActiveVillage != nullptr)
            mpActiveVillage->UnlockDecorationsByInfluence(true);
    }
    // Carries the requested amount, which can differ from the real change when the sum was held at
    // a limit.
    if (amount != 0)
        postEvent("influenceGained", kMRWEventInfluenceGained, new MRWEventData<int>(amount));
    InfluenceUnlocked = InfluenceUnlocked || Influence != 0;
}

bool Profile::ApplyDelayedInfluence()
{
    if (DelayedInfluence == 0)
        return false;
    // The normal path does not touch DelayedInfluence, so the store is cleared afterwards. The
    // result tells the caller whether there was anything to pay.
    AddInfluence(static_cast<int>(DelayedInfluence), false);
    DelayedInfluence = 0;
    return true;
}

// Types are 1 for gold, 2 for runes and 3 for influence; others have no balance and read 0. The
// adjustments change what counts as affordable, yet BuildSaveText does not write them.
int Profile::GetCurrencyAmount(int type) const
{
    switch (type)
    {
    case 1: return Gold + miGoldAdjustment;
    case 2: return Runes + miRunesAdjustment;
    case 3: return static_cast<int>(Influence);
    default: return 0;
    }
}

bool Profile::SpendCurrency(int type, int amount)
{
    // Nothing has changed when false is returned. An unknown type reads 0, so it fails for any
    // positive amount, but a price of 0 succeeds in the default branch without a refresh.
    if (GetCurrencyAmount(type) < amount)
        return false;
    // Tells the top bar which currency changed: 1 for gold, 32 for runes, 64 for influence. These
    // are not the type numbers.
    int mask = 0;
    switch (type)
    {
    case 3:
        AddInfluence(-amount, false);
        mask = 64;
        break;
    case 2:
        AddRunes(-amount);
        mask = 32;
        break;
    case 1:
        AddGold(-amount);
        mask = 1;
        break;
    default:
        return true;
    }
    if (GetHooks().refreshTopBar)
        GetHooks().refreshTopBar(mask, true);
    return true;
}

// Type 4 is no balance: its amount is a number of seconds for the experience boost, which is why
// GetCurrencyAmount does not know it.
void Profile::IncreaseCurrencyBy(int type, int amount)
{
    switch (type)
    {
    case 1: AddGold(amount); break;
    case 2: AddRunes(amount); break;
    case 3: AddInfluence(amount, false); break;
    case 4: AddXPBonusTime(amount); break;
    // Bad content: what else was granted with it stays granted.
    default: engine::log("Profile::IncreaseCurrencyBy %d is not a currency; %d not granted", type, amount); break;
    }
}

// The kinds here are not the currency types of IncreaseCurrencyBy: 3 is a package and 4 is
// influence, where there 3 is influence and 4 boost time. The two numbers must not be mixed up.
void Profile::GrantReward(const RewardRecord* record)
{
    if (record == nullptr)
        return;
    switch (record->miKind)
    {
    // A negative amount is raised to zero, because the conversion to unsigned would turn -1 into
    // over four billion points.
    case 0: AddExperience(static_cast<unsigned>(std::max(0, record->miAmount))); break;
    case 1: AddGold(record->miAmount); break;
    case 2: AddRunes(record->miAmount); break;
    // For this kind the amount field holds the id of the piece and not a quantity.
    case 3: GrantPackage(record->miAmount); break;
    case 4: AddInfluence(record->miAmount, false); break;
    case 5: GrantToolFromBonus(record->miId, record->miAmount, record->miForce != 0); break;
    default: break;
    }
}

// The piece is handed over by the showPieceDiscovery hook, which gets the running scene, possibly
// null. If the piece is unknown, the hook absent or its answer false, a log line is all that
// happens.
void Profile::GrantPackage(int puzzleId)
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    const Config* config = Config::GetInstance();
    PuzzleDefinition* puzzle = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    const ProfileHooks& screens = GetHooks();
    if (puzzle == nullptr || !screens.showPieceDiscovery || !screens.showPieceDiscovery(scene, puzzle))
        engine::log("Profile::GrantPackage: piece %d not granted (%s)", puzzleId,
                    puzzle == nullptr ? "no such piece" : "no game scene running");
}

// The player's flag alone is not enough; the server must also be switched on in the configuration.
// CanUseFriendFeatures, and through it the friends' bonus, follows the same answer.
bool Profile::CanShowLeaderboardsIcon() const
{
    const Config* config = Config::GetInstance();
    return ShowLeaderboardsIcon && config != nullptr && config->mbServerEnabled;
}

bool Profile::CanUseFriendFeatures() const
{
    return CanShowLeaderboardsIcon();
}

// Sends the lifetime total, not the last gain. Where the platform's service is not supported the
// call does nothing.
void Profile::ReportExperienceToLeaderboards()
{
    LifecycleLog::Record("Profile::ReportExperienceToLeaderboards");
    using marrowick::korvalle::social::GameCenterManager;
    if (GameCenterManager::isSupported())
        GameCenterManager::getInstance()->reportScore(kExperienceLeaderboardId, static_cast<std::int64_t>(ExpTotal));
}

// Also called from Load, right after the distance has been read.
void Profile::ReportDistanceToLeaderboards()
{
    LifecycleLog::Record("Profile::ReportDistanceToLeaderboards");
    using marrowick::korvalle::social::GameCenterManager;
    if (GameCenterManager::isSupported())
        GameCenterManager::getInstance()->reportScore(kDistanceLeaderboardId, TotalDistanceTraced);
}

// ---- What the villages read and change ----

void Profile::ChangeFreeWorkerCount(int amount)
{
    // A negative amount takes workers away. The caller must make sure enough are free, since the
    // count may not go below zero.
    FreeWorkers += amount;
    ENGINE_ASSERT(FreeWorkers >= 0);
}

// Uses the currency in which the resource is priced. Null reads 0, like an empty balance.
int Profile::GetCurrencyAmountFor(const BaseEntity* resource) const
{
    return resource == nullptr ? 0 : GetCurrencyAmount(resource->miPriceCurrency);
}

// Null is refused without spending; otherwise the rules of SpendCurrency hold, and false means
// that nothing was taken.
bool Profile::SpendCurrencyFor(const BaseEntity* resource, int amount)
{
    return resource != nullptr && SpendCurrency(resource->miPriceCurrency, amount);
}
