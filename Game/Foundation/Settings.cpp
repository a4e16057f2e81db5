/*
 * Stores the player's preferences as one JSON object and sorts the device into classes. kFields
 * ties a key to a member pointer, and Serialize and Deserialize both walk that table, so one new
 * row is enough to have a preference saved and restored. Create builds the single instance and
 * loads it before publishing it; Save and Load pass the text through CloudSaveManager, which must
 * be available first. DetectDevice needs the instance and fills the three class fields, which have
 * no row and so are not written.
 */
#include "Foundation/Settings.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/DeviceProfile.h"
#include "Foundation/JsonText.h"

#include "base/Log.h"
#include "base/Macros.h"

#include <algorithm>
#include <cstring>

Settings* Settings::spInstance = nullptr;

namespace {

// The entry's keys, in the order they are written; each names its field.
struct Field
{
    // The key is the stored name: after a change, values saved under the old one are no longer
    // found.
    const char* key;
    // One of the three pointers is set per row and the others are null; the one that is set
    // selects the JSON type.
    int Settings::*intField;
    float Settings::*floatField;
    bool Settings::*boolField;
};

constexpr Field intField(const char* key, int Settings::*field) { return {key, field, nullptr, nullptr}; }
constexpr Field floatField(const char* key, float Settings::*field) { return {key, nullptr, field, nullptr}; }
constexpr Field boolField(const char* key, bool Settings::*field) { return {key, nullptr, nullptr, field}; }

const Field kFields[] = {
    intField("miCurrentLanguage", &Settings::miCurrentLanguage),
    floatField("mfSfxLevel", &Settings::mfSfxLevel),
    floatField("mfOldSfxLevel", &Settings::mfOldSfxLevel),
    floatField("mfMusicLevel", &Settings::mfMusicLevel),
    floatField("mfOldMusicLevel", &Settings::mfOldMusicLevel),
    boolField("mbPictureShareEnabled", &Settings::mbPictureShareEnabled),
    intField("meSelectedSaveStorage", &Settings::meSelectedSaveStorage),
    intField("meBatteryMode", &Settings::meBatteryMode),
    intField("meCoppaMode", &Settings::meCoppaMode),
    intField("meNotificationVillageBonusDrop", &Settings::meNotificationVillageBonusDrop),
    intField("meNotificationCastleBonusDrop", &Settings::meNotificationCastleBonusDrop),
    intField("meNotificationGiftMessengerRegenerated", &Settings::meNotificationGiftMessengerRegenerated),
    intField("meNotificationPlayReminder", &Settings::meNotificationPlayReminder),
    intField("meNotificationDailyReward", &Settings::meNotificationDailyReward),
    intField("meNotificationXPBonus", &Settings::meNotificationXPBonus),
    boolField("mbCloudBeingTurnedOffBefore", &Settings::mbCloudBeingTurnedOffBefore),
    boolField("mbShowGPGCloudWarnings", &Settings::mbShowGPGCloudWarnings),
    boolField("mbIsGermanUser", &Settings::mbIsGermanUser),
};

// compare cuts the range to the text's length, so a text shorter than the prefix is simply
// unequal.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

void Settings::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    Settings* settings = new Settings();
    settings->Load(); // what does not load keeps its default
    // Published last, so GetInstance still returns null while Load runs.
    spInstance = settings;
}

void Settings::Destroy()
{
    delete spInstance;
    // Create asserts that the pointer is null, so clearing it allows a fresh start.
    spInstance = nullptr;
}

SaveLoadOperationStatus Settings::Save()
{
    rapidjson::Document document;
    document.SetObject();
    Serialize(document, document.GetAllocator());
    const std::string text = JsonToString(document, nullptr, true);
    CloudSaveManager::GetInstance()->writeSettings(kEntryName, text.c_str(), -1);
    return SaveLoadOperationStatus::Success;
}

SaveLoadOperationStatus Settings::Load()
{
    const std::string text = CloudSaveManager::GetInstance()->readSettings(kEntryName);
    if (text.empty() || text[0] == '\0')
        return SaveLoadOperationStatus::FileNotFound;
    rapidjson::Document document;
    // Iterative parsing, so a deeply nested entry cannot overflow the stack.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(text.c_str());
    // A failure here leaves the fields untouched, because Deserialize has not run yet.
    if (document.HasParseError() || !document.IsObject())
        return SaveLoadOperationStatus::Failure;
    Deserialize(document);
    return SaveLoadOperationStatus::Success;
}

void Settings::Serialize(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const
{
    // AddMember does not look for existing keys, so an object that already holds them would get
    // duplicates.
    ENGINE_ASSERT(object.IsObject());
    for (const Field& field : kFields)
    {
        // StringRef does not copy the key; the literals in kFields outlive any document.
        rapidjson::Value key(rapidjson::StringRef(field.key));
        if (field.intField != nullptr)
            object.AddMember(key, this->*field.intField, allocator);
        else if (field.floatField != nullptr)
            object.AddMember(key, static_cast<double>(this->*field.floatField), allocator);
        else
            object.AddMember(key, this->*field.boolField, allocator);
    }
}

void Settings::Deserialize(const rapidjson::Value& object)
{
    ENGINE_ASSERT(object.IsObject());
    // Looping over the table rather than the object means that unknown keys are ignored and
    // missing ones keep the field's current value.
    for (const Field& field : kFields)
    {
        const auto found = object.FindMember(field.key);
        if (found == object.MemberEnd())
            continue;
        const rapidjson::Value& value = found->value;
        // An int stored as 3.0 fails IsInt and ends in the log branch, leaving the field as it
        // was.
        if (field.intField != nullptr && value.IsInt())
            this->*field.intField = value.GetInt();
        // Only numbers written in floating-point form: a bare 1 is skipped, 1.0 is taken. Every
        // float is a level, which the mixer takes from 0 to 1.
        else if (field.floatField != nullptr && value.IsDouble())
        {
            // A stored 1.7 becomes 1 and -0.2 becomes 0.
            const double level = std::clamp(value.GetDouble(), 0.0, 1.0);
            if (level != value.GetDouble())
                engine::log("Settings: the stored %s %g is outside 0..1; reading %g", field.key, value.GetDouble(), level);
            this->*field.floatField = static_cast<float>(level);
        }
        else if (field.boolField != nullptr && value.IsBool())
            this->*field.boolField = value.GetBool();
        else
            engine::log("Settings: the stored %s has the wrong type; keeping the default", field.key);
    }
}

void Settings::DetectDevice()
{
    ENGINE_ASSERT(spInstance != nullptr);
    const DeviceProfile device = DeviceProfile::Current();

    // Names that match no prefix below stay in class 4: iPad2,5 gives 2, iPhone6,1 gives 3 and
    // iPhone7,2 gives 4.
    int modelClass = 4;
    const std::string& name = device.machineName;
    if (startsWith(name, "iPhone3") || startsWith(name, "iPod4,1") || startsWith(name, "iPad2"))
        modelClass = 2;
    else if (startsWith(name, "iPhone4") || startsWith(name, "iPod5") || startsWith(name, "iPhone5")
             || startsWith(name, "iPhone6") || startsWith(name, "iPad3"))
        modelClass = 3;

    int screenClass = 1;
    if (device.idiom == DeviceProfile::kIdiomTablet)
        screenClass = 3;
    else if (device.idiom == DeviceProfile::kIdiomPhone)
    {
        // The longer side is taken so that rotation does not matter: 414 by 736 and 736 by 414
        // both give class 2, while 375 by 667 gives 1.
        const float longSide = device.screenWidth > device.screenHeight ? device.screenWidth : device.screenHeight;
        screenClass = longSide == 736.0f ? 2 : 1;
    }

    spInstance->miModelClass = modelClass;
    spInstance->miScreenClass = screenClass;
    // Scales 2 and 3 both give class 3; anything below 2 gives 1.
    spInstance->miScaleClass = device.scale >= 2.0f ? 3 : 1;
}
