/*
 * Checks how the game settings are loaded, checked, saved and matched to a device, along with the
 * version and identifier texts. Settings are stored as a JSON entry written and read through
 * CloudSaveManager, so most tests put raw text into that entry and then create or load the
 * singleton. Values that are missing or of the wrong type leave the defaults in place. Create must
 * run before the instance is used, and Destroy must come before another Create.
 */
#include "Foundation/CloudSaveManager.h"
#include "Foundation/DeviceInfo.h"
#include "Foundation/DeviceProfile.h"
#include "Foundation/Settings.h"

#include "platform/FileUtilsApple.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Gives each test an empty documents directory and a small bundle. The file utilities, the save
// manager and the settings are all process-wide, so each is dropped before and after a test to
// keep paths and values from carrying over.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
        files->setBundlePath(_bundle.path());
        // Has to be in the bundle before the first archive is written or read.
        _bundle.write("savekey.bin", "test-key-0123456789!"); // the save archives' passphrase
        files->setWritablePath(_documents.path());
        CloudSaveManager::DestroyInstance();
        Settings::Destroy();
    }
    void TearDown() override
    {
        Settings::Destroy();
        CloudSaveManager::DestroyInstance();
        // The override is set through a static call and would otherwise still be in force for the
        // next test.
        DeviceProfile::SetOverride(nullptr);
        engine::FileUtils::destroyInstance();
    }

    // Goes around Settings, so that text which Save would never produce can be stored under its
    // entry name. The write runs in the background and is waited for, since a load right after it
    // could otherwise miss the entry.
    void storeEntry(const std::string& text)
    {
        CloudSaveManager::GetInstance()->writeSettings(Settings::kEntryName, text.c_str(), -1);
        CloudSaveManager::GetInstance()->finishBackgroundWrites();
    }

    testsupport::TempDir _bundle;
    testsupport::TempDir _documents;
};

} // namespace

TEST_F(SettingsTest, FirstStartHasTheDefaults)
{
    Settings::Create();
    const Settings* settings = Settings::GetInstance();
    EXPECT_EQ(settings->miCurrentLanguage, -1);
    EXPECT_FLOAT_EQ(settings->mfSfxLevel, 0.8f);
    EXPECT_FLOAT_EQ(settings->mfMusicLevel, 0.5f);
    EXPECT_TRUE(settings->mbShowGPGCloudWarnings);
    EXPECT_EQ(settings->meNotificationPlayReminder, 0);
    EXPECT_EQ(settings->meSelectedSaveStorage, 0);
    EXPECT_FALSE(settings->IsCoppaModeSet());
    // A second Create ends the process on an assertion. The death test runs it in a child process,
    // so the instance here is unharmed.
    EXPECT_DEATH(Settings::Create(), "spInstance == nullptr");
}

TEST_F(SettingsTest, ReadsOnlyValuesOfTheirOwnType)
{
    // The types must match exactly. The integer 1 is refused for a level while 1.0 is accepted, 1
    // is no boolean, and 2.0 is no integer for the battery mode. A refused value or an unknown key
    // does not stop the values after it from being read.
    storeEntry(R"({"mfSfxLevel": "loud", "mfMusicLevel": 1, "mfOldMusicLevel": 1.0, "miCurrentLanguage": 4,
                  "meCoppaMode": 2, "mbIsGermanUser": 1, "mbShowGPGCloudWarnings": false, "meBatteryMode": 2.0,
                  "unknown": 3})");
    Settings::Create();
    const Settings* settings = Settings::GetInstance();
    EXPECT_FLOAT_EQ(settings->mfSfxLevel, 0.8f);
    EXPECT_FLOAT_EQ(settings->mfMusicLevel, 0.5f);
    EXPECT_FLOAT_EQ(settings->mfOldMusicLevel, 1.0f);
    EXPECT_EQ(settings->miCurrentLanguage, 4);
    EXPECT_TRUE(settings->IsCoppaRestricted());
    EXPECT_FALSE(settings->mbIsGermanUser);
    EXPECT_FALSE(settings->mbShowGPGCloudWarnings);
    EXPECT_EQ(settings->meBatteryMode, 0);
}

TEST_F(SettingsTest, LevelsAreHeldToZeroToOne)
{
    // 7.5 becomes 1 and -0.25 becomes 0. The number 1e300 is a valid double but far beyond the
    // range of a float, and it must still end at 1.
    storeEntry(R"({"mfSfxLevel": 7.5, "mfMusicLevel": -0.25, "mfOldSfxLevel": 1e300, "mfOldMusicLevel": 0.25})");
    Settings::Create();
    const Settings* settings = Settings::GetInstance();
    EXPECT_FLOAT_EQ(settings->mfSfxLevel, 1.0f);
    EXPECT_FLOAT_EQ(settings->mfMusicLevel, 0.0f);
    EXPECT_FLOAT_EQ(settings->mfOldSfxLevel, 1.0f);
    EXPECT_FLOAT_EQ(settings->mfOldMusicLevel, 0.25f);
}

TEST_F(SettingsTest, ADamagedSettingsFileLeavesTheDefaults)
{
    storeEntry(R"({"miCurrentLanguage": 4, "padding": ")" + std::string(3000, 'x') + R"("})");
    const std::string path = _documents.file("stgs.mrwsave");
    std::string bytes = testsupport::readFile(path);
    // Half of the archive remains, so the file exists but no longer opens. Create must go on with
    // the defaults all the same.
    _documents.write("stgs.mrwsave", bytes.substr(0, bytes.size() / 2));
    Settings::Create();
    EXPECT_EQ(Settings::GetInstance()->miCurrentLanguage, -1);
    // Saving over the damaged file must work, and the load after it shows that the file is whole
    // again.
    EXPECT_EQ(Settings::GetInstance()->Save(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(Settings::GetInstance()->Load(), SaveLoadOperationStatus::Success);
}

TEST_F(SettingsTest, LoadAnswersWhatItFound)
{
    Settings::Create();
    Settings* settings = Settings::GetInstance();
    // Create writes nothing by itself, so there is no file to find yet.
    EXPECT_EQ(settings->Load(), SaveLoadOperationStatus::FileNotFound);
    storeEntry("not json");
    EXPECT_EQ(settings->Load(), SaveLoadOperationStatus::Failure);
    storeEntry("{\"miCurrentLanguage\": [[[[");
    EXPECT_EQ(settings->Load(), SaveLoadOperationStatus::Failure);
    // The brackets balance, but parsing them by recursion would go 100000 levels deep and could
    // use up the stack. The load must answer with a failure instead.
    storeEntry(std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_EQ(settings->Load(), SaveLoadOperationStatus::Failure);
    // An object without members is a success, because missing keys simply keep their values.
    storeEntry("{}");
    EXPECT_EQ(settings->Load(), SaveLoadOperationStatus::Success);
}

TEST_F(SettingsTest, SavesThePrettyEntryInTableOrder)
{
    Settings::Create();
    Settings* settings = Settings::GetInstance();
    settings->miCurrentLanguage = 2;
    settings->meCoppaMode = 1;
    EXPECT_EQ(settings->Save(), SaveLoadOperationStatus::Success);
    const std::string entry = CloudSaveManager::GetInstance()->readSettings(Settings::kEntryName);
    ASSERT_FALSE(entry.empty());
    // The entry as read back includes its terminating zero as a character, which matters to code
    // that uses the string's length.
    EXPECT_EQ(entry.back(), '\0');
    // The thirty characters are the brace with its line break, four spaces, the quoted key, the
    // value 2 and the comma with its line break.
    EXPECT_EQ(entry.compare(0, 30, "{\n    \"miCurrentLanguage\": 2,\n"), 0) << entry;
    const char* order[] = {"miCurrentLanguage", "mfSfxLevel", "mfOldSfxLevel", "mfMusicLevel", "mfOldMusicLevel",
                           "mbPictureShareEnabled", "meSelectedSaveStorage", "meBatteryMode", "meCoppaMode",
                           "meNotificationVillageBonusDrop", "meNotificationCastleBonusDrop",
                           "meNotificationGiftMessengerRegenerated", "meNotificationPlayReminder",
                           "meNotificationDailyReward", "meNotificationXPBonus", "mbCloudBeingTurnedOffBefore",
                           "mbShowGPGCloudWarnings", "mbIsGermanUser"};
    // Each key must lie further on than the one before it. The first is at offset 6, behind the
    // brace, the line break and four spaces, so it passes the comparison with 0.
    std::size_t last = 0;
    for (const char* key : order)
    {
        // The quotes keep a key from matching inside a longer name.
        const std::size_t at = entry.find(std::string("\"") + key + "\"");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last == 0 ? 0 : last) << key;
        last = at;
    }
    // The first and the last match are the same, so the key is written once.
    EXPECT_EQ(entry.find("meCoppaMode"), entry.rfind("meCoppaMode"));

    // A new instance can know the changed language only from the file, which shows that Create
    // loads what Save wrote.
    Settings::Destroy();
    Settings::Create();
    EXPECT_EQ(Settings::GetInstance()->miCurrentLanguage, 2);
    EXPECT_FLOAT_EQ(Settings::GetInstance()->mfSfxLevel, 0.8f);
    EXPECT_EQ(Settings::GetInstance()->meCoppaMode, 1);
}

TEST_F(SettingsTest, SerializeNeedsAnObject)
{
    Settings::Create();
    rapidjson::Document document;
    document.SetArray();
    // The expected message is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(Settings::GetInstance()->Serialize(document, document.GetAllocator()), "object.IsObject\\(\\)");
}

TEST_F(SettingsTest, DetectsTheDeviceClasses)
{
    Settings::Create();
    struct Case
    {
        const char* machine;
        int idiom;
        float width;
        float height;
        float scale;
        int model;
        int screen;
        int scaleClass;
    };
    // In these rows a scale of 2 or 3 gives scale class 3, while 1.5 stays in class 1 and is not
    // rounded up. The two iPhone7 rows share a model class but differ in screen class, and the
    // desktop row stays in screen class 1 although it is wider than the tablet.
    const Case cases[] = {
        {"iPhone6,1", DeviceProfile::kIdiomPhone, 320, 568, 2, 3, 1, 3},
        {"iPhone7,2", DeviceProfile::kIdiomPhone, 375, 667, 2, 4, 1, 3},
        {"iPhone7,1", DeviceProfile::kIdiomPhone, 414, 736, 3, 4, 2, 3},
        {"iPad2,5", DeviceProfile::kIdiomTablet, 1024, 768, 1, 2, 3, 1},
        {"iPod4,1", DeviceProfile::kIdiomPhone, 320, 480, 2, 2, 1, 3},
        {"iPhone3,1", DeviceProfile::kIdiomPhone, 320, 480, 1.5f, 2, 1, 1},
        {"", DeviceProfile::kIdiomDesktop, 1136, 640, 1, 4, 1, 1},
    };
    for (const Case& c : cases)
    {
        DeviceProfile profile;
        profile.machineName = c.machine;
        profile.idiom = c.idiom;
        profile.screenWidth = c.width;
        profile.screenHeight = c.height;
        profile.scale = c.scale;
        // The profile must be in force before DetectDevice runs, which stores the classes in the
        // existing instance. That is why Create comes first.
        DeviceProfile::SetOverride(&profile);
        Settings::DetectDevice();
        const Settings* settings = Settings::GetInstance();
        EXPECT_EQ(settings->miModelClass, c.model) << c.machine;
        EXPECT_EQ(settings->miScreenClass, c.screen) << c.machine;
        EXPECT_EQ(settings->miScaleClass, c.scaleClass) << c.machine;
    }
}

TEST_F(SettingsTest, VersionsComeFromTheBundle)
{
    // The long form joins both values, the short version 2.0 and the bundle version 15, into "v.
    // 2.0 (15)"; the short form uses the first alone.
    _bundle.write("Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>CFBundleShortVersionString</key><string>2.0</string>
<key>CFBundleVersion</key><string>15</string>
</dict></plist>
)");
    EXPECT_EQ(DeviceInfo::GetAppVersion(), "v. 2.0 (15)");
    EXPECT_EQ(DeviceInfo::GetShortAppVersion(), "2.0");
}

TEST_F(SettingsTest, AdvertisingIdentifierIsKept)
{
    const std::string identifier = DeviceInfo::GetAdvertisingIdentifier();
    // A UUID in text form has 32 hexadecimal digits and 4 hyphens. The loop accepts upper-case
    // digits only and does not check where the hyphens are.
    ASSERT_EQ(identifier.size(), 36u);
    for (char c : identifier)
        EXPECT_TRUE(c == '-' || std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << identifier;
    // A second call must return the same identifier, not a newly made one.
    EXPECT_EQ(DeviceInfo::GetAdvertisingIdentifier(), identifier);
}
