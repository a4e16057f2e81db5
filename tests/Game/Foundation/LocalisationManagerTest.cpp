/*
 * Checks the text LocalisationManager looks up, the language it chooses, its font styles and its
 * village names against small tables written to a temporary bundle, then draws labels with the
 * real resources. The fixtures share process-wide state: the singletons, the locale variables, the
 * captured log and the sequence of std::rand. A test that needs its own table, stored language or
 * locale sets it before the first call of manager(), which creates the instance. To have the
 * language detected afresh, a test stores an out-of-range one and destroys the manager first.
 */
#include "App/ProfileWiring.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "text/Label.h"

#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The log sink is a plain function with no object behind it, so the lines live in a function
// static. They outlast a test, which is why SetUp clears them.
std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void recordLog(const char* text)
{
    logLines().emplace_back(text);
}

// A substring match, so an expected line may leave out whatever stands before or after it in the
// log.
bool logged(const std::string& line)
{
    for (const std::string& text : logLines())
        if (text.find(line) != std::string::npos)
            return true;
    return false;
}

// One row of the string table: the key, then each language's male and female form.
std::string row(const std::string& key, const std::string& male, const std::string& female = "")
{
    std::string text = key;
    for (int language = 0; language < kLanguageCount; ++language)
    {
        // The suffix tells which language a text came from: row("mm_en", "English") gives
        // "English" for language 0 and "English@1" for language 1. An empty form gets no suffix,
        // because "@1" alone would count as a translation.
        const std::string suffix = language == 0 ? "" : "@" + std::to_string(language);
        text += "\t" + (male.empty() ? male : male + suffix) + "\t" + (female.empty() ? female : female + suffix);
    }
    return text;
}

// Gives each test fresh singletons, a bundle with a known string table and an empty writable
// directory. The manager itself is left to manager(), so a test can still change the table or the
// environment.
class LocalisationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file utilities are made anew and pointed at both directories before Settings is
        // created, so nothing later in set-up sees paths left by another test.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
        files->setBundlePath(_bundle.path());
        _bundle.write("savekey.bin", "test-key-0123456789!"); // the save archives' passphrase
        files->setWritablePath(_documents.path());
        // Each row is a special case: "Caps" has a capital in its key, "mm_en" comes twice and the
        // first must win, "short" ends after one cell, and "blank" has all its cells but no text.
        // "untranslated" has empty cells after English where "english_only" has none at all; both
        // must count as missing.
        _bundle.write("Config/stringdb.csv",
                      "key\tEnglish\n" + row("mm_en", "English") + "\n" + row("Caps", "Capital") + "\n"
                          + row("\"quoted\"", "say \"hi\"") + "\n" + row("her", "", "hers") + "\n"
                          + row("both", "his", "hers") + "\n" + row("mm_en", "second") + "\n" + "short\tonly\n"
                          + "untranslated\tPlain" + std::string(19, '\t') + "\n" + "english_only\tJust English\n" + "blank" + std::string(20, '\t'));
        CloudSaveManager::DestroyInstance();
        Settings::Create();
        // A valid stored language keeps the manager from detecting one, so tests start in English
        // whatever the machine's locale is.
        Settings::GetInstance()->miCurrentLanguage = 0;
        logLines().clear();
        // Installed last, so lines logged during set-up are not counted by tests that expect an
        // exact number.
        engine::setLogSink(recordLog);
    }
    void TearDown() override
    {
        // The sink goes first, so that tear-down logs nothing into the captured lines. The manager
        // is destroyed before the Settings it writes the language to.
        engine::setLogSink(nullptr);
        LocalisationManager::Destroy();
        Profile::Destroy();
        Settings::Destroy();
        CloudSaveManager::DestroyInstance();
        engine::FileUtils::destroyInstance();
        // Tests set this variable for the whole process; left in place, it would steer the
        // detection in later ones.
        unsetenv("LANGUAGE");
    }

    LocalisationManager* manager()
    {
        // Create asserts that no instance exists, hence the check. After a Destroy the next call
        // builds a new manager, which reads the table and the stored language again.
        if (LocalisationManager::GetInstance() == nullptr)
            LocalisationManager::Create();
        return LocalisationManager::GetInstance();
    }

    testsupport::TempDir _bundle;
    testsupport::TempDir _documents;
};

} // namespace

TEST_F(LocalisationTest, LooksKeysUpInLowerCase)
{
    LocalisationManager* strings = manager();
    EXPECT_EQ(strings->GetString("MM_EN"), "English");
    // Only the requested key is lowered, not the table's. "caps" therefore misses the row "Caps",
    // and a miss returns the lowered key itself. HasKey compares the key as given.
    EXPECT_EQ(strings->GetString("caps"), "caps");
    EXPECT_TRUE(strings->HasKey("Caps"));
    EXPECT_FALSE(strings->HasKey("caps"));
    EXPECT_EQ(strings->GetString("No_Such_Key"), "no_such_key");
    // The quotes are dropped from the key as well as from the text.
    EXPECT_EQ(strings->GetString("quoted"), "say hi");
    EXPECT_EQ(strings->GetString("short"), "only"); // a row cut short keeps what it has
    // An instance is already alive here, so the assertion must end the program. The death test
    // runs the statement in a child process, and this one carries on.
    EXPECT_DEATH(LocalisationManager::Create(), "spInstance == nullptr");
}

TEST_F(LocalisationTest, PicksTheFormForThePlayersSex)
{
    LocalisationManager* strings = manager();
    EXPECT_EQ(strings->GetString("both"), "hers"); // female forms until the profile says
    strings->SetPlayerSex(true);
    EXPECT_EQ(strings->GetString("both"), "his");
    // The male form does not fall back to the female one: an empty male cell gives an empty text.
    EXPECT_EQ(strings->GetString("her"), "");
    EXPECT_EQ(strings->GetStringFemale("her"), "hers");
    // The other direction does fall back: "mm_en" has no female form, so the male text is used.
    EXPECT_EQ(strings->GetStringFemale("mm_en"), "English");
    strings->SetPlayerSex(false);
    EXPECT_EQ(strings->GetString("her"), "hers");
    // The explicit getters ignore the player's sex, which is set to female at this point.
    EXPECT_EQ(strings->GetStringMale("both"), "his");
}

TEST_F(LocalisationTest, SwitchesOnlyToEnabledLanguages)
{
    LocalisationManager* strings = manager();
    strings->SetLanguage(3);
    // A refused language leaves the current one in place and reports no error.
    EXPECT_EQ(strings->GetCurrentLanguage(), 0);
    strings->SetLanguage(1);
    EXPECT_EQ(strings->GetCurrentLanguage(), 1);
    // A successful switch is also written to Settings, where the next manager finds it.
    EXPECT_EQ(Settings::GetInstance()->miCurrentLanguage, 1);
    EXPECT_EQ(strings->GetString("mm_en"), "English@1");
    EXPECT_EQ(strings->GetNextEnabledLanguage(), 2);
    // Languages not written out are never offered.
    for (int language : {3, 42})
    {
        // Which languages are offered is asked of the manager, so the refusal is checked just for
        // those it says it does not offer.
        if (LocalisationManager::IsLanguageOffered(language))
            continue;
        strings->SetLanguage(language);
        EXPECT_EQ(strings->GetCurrentLanguage(), 1) << language;
    }
    // The table's order, past the languages not offered, and round to English.
    strings->SetLanguage(2);
    EXPECT_EQ(strings->GetString("mm_en"), "English@2");
    // From 2 the next is 4, as language 3 is passed over.
    EXPECT_EQ(strings->GetNextEnabledLanguage(), 4);
    strings->SetLanguage(4);
    EXPECT_EQ(strings->GetNextEnabledLanguage(), 5);
    strings->SetLanguage(5);
    EXPECT_EQ(strings->GetCurrentLanguage(), 5);
    EXPECT_EQ(strings->GetNextEnabledLanguage(), 6);
    strings->SetLanguage(6);
    EXPECT_EQ(strings->GetNextEnabledLanguage(), 7);
    strings->SetLanguage(7);
    EXPECT_EQ(strings->GetNextEnabledLanguage(), 8);
    strings->SetLanguage(9);
    // 9 is the last language that can be chosen, so the search wraps to 0.
    EXPECT_EQ(strings->GetNextEnabledLanguage(), 0);
}

TEST_F(LocalisationTest, MissingTranslationShowsEnglishAndLogsOnce)
{
    LocalisationManager* strings = manager();
    strings->SetLanguage(1);
    // The counts below are exact, so lines logged while creating the manager or switching language
    // must not be among them.
    logLines().clear();
    EXPECT_EQ(strings->GetString("untranslated"), "Plain");
    EXPECT_EQ(strings->GetString("untranslated"), "Plain");
    EXPECT_EQ(strings->GetString("english_only"), "Just English");
    EXPECT_EQ(strings->GetString("both"), "hers@1");
    // Four requests give two lines: "untranslated" is reported on its first request only,
    // "english_only" once, and "both" has a text in language 1 and so logs nothing.
    EXPECT_EQ(logLines().size(), 2u);
    EXPECT_TRUE(logged("'untranslated' has no German text, English shown"));
    EXPECT_TRUE(logged("'english_only' has no German text, English shown"));
    strings->SetLanguage(0);
    EXPECT_EQ(strings->GetString("english_only"), "Just English");
    // With English current there is nothing to fall back from, so "english_only" adds no line.
    EXPECT_EQ(logLines().size(), 2u);
    // A text empty in every language is asked for nothing: said once, for the checks to find.
    EXPECT_EQ(strings->GetString("blank"), "");
    EXPECT_EQ(strings->GetString("blank"), "");
    // The two earlier lines plus one for "blank", although it was asked for twice.
    EXPECT_EQ(logLines().size(), 3u);
    EXPECT_TRUE(logged("'blank' has no text in English"));
}

TEST_F(LocalisationTest, UnsupportedDeviceLanguagesFallBackToEnglish)
{
    struct Case
    {
        const char* locale;
        int language;
        // The log line expected with the fallback; null where the locale is supported and no line
        // is checked.
        const char* line;
    };
    // The first two reach English in different ways: "nl" has no place in the table, while "ko"
    // maps to language 3, which is not enabled. For Chinese the region or script decides: TW, HK,
    // MO and Hant give 6, while CN, SG and a bare "zh" give 5. An encoding suffix such as ".UTF-8"
    // must make no difference.
    const Case cases[] = {
        {"nl", 0, "Locale (7) not supported, fallback to English"},
        {"ko", 0, "SupportedLanguage::3 not enabled, fallback to English"},
        {"zh_TW", 6, nullptr},
        {"zh_TW.UTF-8", 6, nullptr},
        {"zh_HK", 6, nullptr},
        {"zh-Hant", 6, nullptr},
        {"zh_MO.UTF-8", 6, nullptr},
        {"zh_CN.UTF-8", 5, nullptr},
        {"zh_SG", 5, nullptr},
        {"zh", 5, nullptr},
        {"de_DE.UTF-8", 1, nullptr},
        {"fr", 4, nullptr},
        {"es_ES.UTF-8", 8, nullptr},
        {"it", 9, nullptr},
        {"pl_PL.UTF-8", 2, nullptr},
        {"ru", 7, nullptr},
    };
    for (const Case& c : cases)
    {
        setenv("LANGUAGE", c.locale, 1);
        logLines().clear();
        // -1 is no valid language, so the next manager has to detect one. Detection happens when
        // the manager is created, hence the Destroy that follows.
        Settings::GetInstance()->miCurrentLanguage = -1;
        LocalisationManager::Destroy();
        EXPECT_EQ(manager()->GetCurrentLanguage(), c.language) << c.locale;
        // The detected language, or the English fallback, is stored as well, replacing the -1.
        EXPECT_EQ(Settings::GetInstance()->miCurrentLanguage, c.language) << c.locale;
        if (c.line != nullptr)
        {
            EXPECT_TRUE(logged(c.line)) << c.locale;
        }
    }
}

// A desktop says its language in any of four variables, the first set one winning.
TEST_F(LocalisationTest, PolishAndRussianAreTakenFromEachLocaleVariable)
{
    const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // The values are copied into strings because a pointer from getenv may become invalid once the
    // environment is changed.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : names)
        if (const char* value = std::getenv(name))
            saved.emplace_back(name, value);
    for (const char* name : names)
    {
        for (const auto& [locale, language] : {std::pair<const char*, int>{"pl_PL.UTF-8", kLanguagePolish},
                                               std::pair<const char*, int>{"ru_RU.UTF-8", kLanguageRussian}})
        {
            // All four are cleared before one is set, so the result can come from that variable
            // alone.
            for (const char* other : names)
                unsetenv(other);
            setenv(name, locale, 1);
            Settings::GetInstance()->miCurrentLanguage = -1;
            LocalisationManager::Destroy();
            EXPECT_EQ(manager()->GetCurrentLanguage(), language) << name << "=" << locale;
        }
    }
    // An earlier variable wins over a later one.
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    // The loop's last pass cleared the other variables and left LANG at Russian, so LANG is now
    // overwritten with Polish. Just LC_ALL and LANG are set, they disagree, and the Russian result
    // can come only from LC_ALL.
    setenv("LANG", "pl_PL.UTF-8", 1);
    Settings::GetInstance()->miCurrentLanguage = -1;
    LocalisationManager::Destroy();
    EXPECT_EQ(manager()->GetCurrentLanguage(), kLanguageRussian);
    for (const char* name : names)
        unsetenv(name);
    // Only variables that were set before are put back; the others stay unset, as they were.
    for (const auto& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
}

TEST_F(LocalisationTest, StoredLanguageOutsideTheTableIsDetectedAgain)
{
    setenv("LANGUAGE", "de", 1);
    // 12 is past the last language, so it is treated like no choice at all and LANGUAGE decides:
    // "de" gives 1. Used as an index, it would reach beyond the table's columns.
    Settings::GetInstance()->miCurrentLanguage = 12;
    EXPECT_EQ(manager()->GetCurrentLanguage(), 1);
    EXPECT_EQ(manager()->GetString("mm_en"), "English@1");
}

TEST_F(LocalisationTest, FontStylesFollowTheLanguage)
{
    LocalisationManager* strings = manager();
    EXPECT_EQ(strings->GetFontStyle(0).mFontName, "AmericanTypewriter");
    EXPECT_EQ(strings->GetFontStyle(1).mFontName, "AmericanTypewriter-CondensedBold");
    strings->SetLanguage(7);
    // Russian's regular styles read condensed; its bold is the bold of every language.
    const std::string regular = "AmericanTypewriter-Condensed";
    // Style 10 is even too but bold, so it is left out of this loop and checked on its own below.
    for (int style : {0, 2, 4, 6, 8})
        EXPECT_EQ(strings->GetFontStyle(style).mFontName, regular) << style;
    EXPECT_EQ(strings->GetFontStyle(10).mFontName, "AmericanTypewriter-CondensedBold");
    EXPECT_EQ(strings->GetFontStyle(10).miFontSize, 65);
    EXPECT_EQ(strings->GetTrueTypeConfig(5).fontSize, 12);
    // The font name asked for without a style follows the language as well.
    EXPECT_EQ(strings->GetRegularFontName(), regular);
}

// A translation that drops or changes a marker of the English text would print the wrong value:
// the key shows in English, said once.
TEST_F(LocalisationTest, ATranslationThatLosesAFormatMarkerShowsEnglish)
{
    // Builds a full row of twenty cells: the English male form, an empty female one, the two
    // German forms, and sixteen tabs for the other languages. The tab counts matter, since one too
    // few or too many would move German into another language's column.
    const auto cells = [](const std::string& key, const std::string& english, const std::string& german,
                          const std::string& germanFemale = "") {
        return key + "\t" + english + "\t\t" + german + "\t" + germanFemale + std::string(16, '\t');
    };
    // Replaces the table written by SetUp. It has to happen before manager() creates the instance.
    _bundle.write("Config/stringdb.csv",
                  "key\n" + cells("lost", "%d moves left", "Noch Züge") + "\n" + cells("swapped", "%s has %d", "%d hat %s")
                      + "\n" + cells("numbered", "{0} of {1}", "{1} von {0}") + "\n"
                      + cells("percent", "{0}% done", "{0} % geschafft") + "\n"
                      + cells("her_form", "You won %d", "Du hast %d gewonnen", "Du hast gewonnen") + "\n"
                      + cells("plain", "Harvest", "Ernte %s"));
    LocalisationManager* strings = manager();
    strings->SetLanguage(1);
    logLines().clear();
    EXPECT_EQ(strings->GetString("lost"), "%d moves left");
    EXPECT_EQ(strings->GetString("lost"), "%d moves left");
    // Unnumbered markers take their values by position. With "%d hat %s" the text would be read
    // from the number and the number from the text, so the same markers in another order count as
    // lost.
    EXPECT_EQ(strings->GetString("swapped"), "%s has %d") << "unnumbered markers keep their order";
    EXPECT_EQ(strings->GetString("numbered"), "{1} von {0}") << "numbered markers may change places";
    // "% d" in "{0}% done" and "% g" in "{0} % geschafft" would both be valid printf conversions
    // with a space flag. They must not be taken for markers, or this good translation would be
    // rejected.
    EXPECT_EQ(strings->GetString("percent"), "{0} % geschafft") << "a percent sign is no marker";
    // The male form here is complete, but the female one lacks its %d. The row is rejected as a
    // whole, so the male form shows English too.
    EXPECT_EQ(strings->GetStringMale("her_form"), "You won %d") << "either form losing one is enough";
    EXPECT_EQ(strings->GetString("plain"), "Ernte %s") << "an English text without markers is left alone";
    // One line each for "lost", "swapped" and "her_form"; the second request for "lost" adds none.
    EXPECT_EQ(logLines().size(), 3u);
    EXPECT_TRUE(logged("'lost' lost a format marker in German, English shown"));
    EXPECT_TRUE(logged("'swapped' lost a format marker in German"));
    EXPECT_TRUE(logged("'her_form' lost a format marker in German"));
}

TEST_F(LocalisationTest, CountsTakeTheFormTheirLanguageNeeds)
{
    // Polish and Russian: one, a few (2-4 but not 12-14), many; Russian's "one" also ends 21, 31...
    const long long counts[] = {0, 1, 2, 4, 5, 11, 12, 14, 21, 22, 25, 101, 112, 1000};
    // The values are form numbers: 0 for one, 1 for a few, 2 for many. The two languages part at
    // 21 and 101, which are "one" in Russian but "many" in Polish. 22 is "a few" in both, and 112
    // is "many" in both because it ends in 12.
    const int polish[] = {2, 0, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2};
    const int russian[] = {2, 0, 1, 1, 2, 2, 2, 2, 0, 1, 2, 0, 2, 2};
    // English and German know two cases: exactly 1 gives form 0, and everything else, zero
    // included, gives form 2.
    const int english[] = {2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    for (std::size_t i = 0; i < std::size(counts); ++i)
    {
        EXPECT_EQ(LocalisationManager::CountForm(kLanguagePolish, counts[i]), polish[i]) << counts[i];
        EXPECT_EQ(LocalisationManager::CountForm(kLanguageRussian, counts[i]), russian[i]) << counts[i];
        EXPECT_EQ(LocalisationManager::CountForm(kLanguageGerman, counts[i]), english[i]) << counts[i];
    }

    // Forms of one cell are parted by "|". The runs of tabs put each text in its language's male
    // column: Polish in field 5 after the key, Russian in field 15.
    const std::string hours = "hours\thour|hours\t\tStunde|Stunden\t\tgodzinę|godziny|godzin\t" + std::string(9, '\t')
                              + "час|часа|часов\t" + std::string(4, '\t');
    _bundle.write("Config/stringdb.csv", "key\n" + hours + "\n" + row("plain", "Level"));
    LocalisationManager* strings = manager();
    EXPECT_EQ(strings->GetCountString("hours", 1), "hour");
    // CountForm gives 2 for a count of 3, but the cell has just two forms, so the last one is
    // used.
    EXPECT_EQ(strings->GetCountString("hours", 3), "hours");
    EXPECT_EQ(strings->GetCountString("plain", 3), "Level") << "one form serves every count";
    strings->SetLanguage(1);
    EXPECT_EQ(strings->GetCountString("hours", 5), "Stunden");
    strings->SetLanguage(2);
    EXPECT_EQ(strings->GetCountString("hours", 1), "godzinę");
    EXPECT_EQ(strings->GetCountString("hours", 3), "godziny");
    EXPECT_EQ(strings->GetCountString("hours", 12), "godzin");
    strings->SetLanguage(7);
    // 21 ends in 1 and takes the "one" form, 24 ends in 4 and takes "a few", but 11 is an
    // exception and takes "many".
    EXPECT_EQ(strings->GetCountString("hours", 21), "час");
    EXPECT_EQ(strings->GetCountString("hours", 24), "часа");
    EXPECT_EQ(strings->GetCountString("hours", 11), "часов");
    // The static call goes through the live manager and its current language, here still Russian.
    EXPECT_EQ(LocalisationManager::LocalisedCount("hours", 2), "часа");
}

namespace {

// Adds a save, a profile and the hooks between profile and manager, so the manager can read and
// record which village names were used.
class VillageNameTest : public LocalisationTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: it creates the Settings and sets the paths that the rest
        // relies on. The string table is then replaced by one holding just the five names.
        LocalisationTest::SetUp();
        _bundle.write("Config/stringdb.csv", "key\n" + row("vn_a", "Ashford") + "\n" + row("vn_b", "Brook") + "\n"
                                                 + row("vn_c", "Cliff") + "\n" + row("vn_d", "Dale") + "\n"
                                                 + row("vn_e", "Elm"));
        mSave = std::make_unique<testsupport::BareSave>();
        Profile::Create();
        ProfileWiring::Connect();
    }
    void TearDown() override
    {
        // The profile goes before the save it was created on, and the base tear-down comes last.
        // That one destroys the profile again, so a second Destroy has to be harmless.
        Profile::Destroy();
        mSave.reset();
        LocalisationTest::TearDown();
    }

    void writeNames(int count)
    {
        std::string text = "id,key\r\n";
        const char* keys[] = {"vn_a", "vn_b", "vn_c", "vn_d", "vn_e"};
        // The rows are written with falling ids, 14 down to 10 for five names, so that file order
        // and id order differ. A pick made in file order would give the wrong name in the tests
        // below.
        for (int i = count - 1; i >= 0; --i)
            text += std::to_string(10 + i) + "," + keys[i] + "\r\n";
        _bundle.write("Config/village_names.csv", text);
    }

    std::unique_ptr<testsupport::BareSave> mSave;
};

} // namespace

TEST_F(VillageNameTest, PicksByRandomPositionInIdOrder)
{
    writeNames(5);
    // Id 11 is "Brook", so four names remain, in id order.
    Profile::GetInstance()->AddUsedVillageNameId(11);
    std::srand(7);
    const int draw = std::rand();
    // Seeding again makes the manager's own draw return the number just read. This holds only
    // while nothing else calls std::rand before the pick, the creation of the manager included.
    std::srand(7);
    const char* remaining[] = {"Ashford", "Cliff", "Dale", "Elm"};
    EXPECT_EQ(manager()->GetRandomPlaceholderVillageName(), remaining[draw % 4]);
    // The id added above and the id of the name just picked.
    EXPECT_EQ(Profile::GetInstance()->GetUsedVillageNameIds().size(), 2u);
}

TEST_F(VillageNameTest, StartsOverWhenEveryNameWasUsed)
{
    writeNames(5);
    for (int id = 10; id < 15; ++id)
        Profile::GetInstance()->AddUsedVillageNameId(id);
    EXPECT_FALSE(manager()->GetRandomPlaceholderVillageName().empty());
    EXPECT_TRUE(logged("LocalisationManager::GetRandomPlaceholderVillageName used all village names"));
    // The five used ids are cleared before the pick, so the new name's id is the only one left.
    EXPECT_EQ(Profile::GetInstance()->GetUsedVillageNameIds().size(), 1u);
}

TEST_F(VillageNameTest, UnconnectedEveryNameIsACandidateAndNoneIsRecorded)
{
    writeNames(5);
    Profile::GetInstance()->AddUsedVillageNameId(11);
    // With empty hooks the manager cannot see that 11 is used, so "Brook" is back among the
    // candidates and the draw is taken modulo 5. The pick cannot be recorded either, so the
    // profile still holds just 11. SetUp connects the hooks again for the next test.
    LocalisationManager::SetHooks({});
    std::srand(7);
    const int draw = std::rand();
    std::srand(7);
    const char* all[] = {"Ashford", "Brook", "Cliff", "Dale", "Elm"};
    EXPECT_EQ(manager()->GetRandomPlaceholderVillageName(), all[draw % 5]);
    EXPECT_EQ(Profile::GetInstance()->GetUsedVillageNameIds(), std::set<int>{11});
}

TEST_F(VillageNameTest, EmptyFileLeavesTheProfileAlone)
{
    _bundle.write("Config/village_names.csv", "");
    Profile::GetInstance()->AddUsedVillageNameId(3);
    EXPECT_EQ(manager()->GetRandomPlaceholderVillageName(), "");
    // No names at all is not the same as all names used: the recorded id stays and is not cleared
    // for a new round.
    EXPECT_EQ(Profile::GetInstance()->GetUsedVillageNameIds().size(), 1u);
}

namespace {

// Draws real labels into a view of 256 by 64 pixels, with the project's own resources in place of
// a temporary bundle.
class LabelStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
        CloudSaveManager::DestroyInstance();
        Settings::Create();
        Settings::GetInstance()->miCurrentLanguage = 0;
        LocalisationManager::Create();
        _view = support::openDirectorView(256, 64);
        // When this fails the test body is skipped but TearDown still runs, which is why that
        // checks the view for null.
        ASSERT_NE(_view, nullptr);
    }
    void TearDown() override
    {
        // Labels waiting in the pool are let go first, then the shader caches and the director.
        // The pool is cleared a second time for whatever the purge put into it, and the view is
        // released after all of them.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::GL::invalidateStateCache();
        if (_view != nullptr)
            _view->release();
        LocalisationManager::Destroy();
        Settings::Destroy();
        CloudSaveManager::DestroyInstance();
        engine::FileUtils::destroyInstance();
    }

    // The width of the lit pixels of a label drawn at the view's left edge.
    int inkWidth(engine::Label* label)
    {
        label->setAnchorPoint(engine::Vec2::ZERO);
        label->setPosition(engine::Vec2(2, 2));
        support::drawIntoView(_view, label);
        // Start values that any lit pixel replaces: left begins beyond every column, and right at
        // -1 marks that nothing was found.
        int left = 1 << 20;
        int right = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 256; ++x)
            {
                const testsupport::Pixel p = support::viewPixel(_view, x, y);
                // Faint edge pixels are skipped so that smoothing does not widen the result: a
                // grey of 60 sums to 180 and is ignored, one of 70 sums to 210 and counts.
                if (p.r + p.g + p.b < 200)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        // Both end columns belong to the ink, hence the 1: columns 2 to 41 are 40 wide. A blank
        // view gives 0.
        return right < 0 ? 0 : right - left + 1;
    }

    testsupport::TempDir _documents;
    engine::ENEAGLView* _view = nullptr;
};

} // namespace

TEST_F(LabelStyleTest, LabelsTakeTheStylesLook)
{
    LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* label = strings->CreateLabel("Harvest", 2, engine::TextHAlignment::CENTER, 120);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getSystemFontName(), "AmericanTypewriter");
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 20.0f);
    EXPECT_EQ(label->getMaxLineWidth(), 120u);
    EXPECT_EQ(label->getTextAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_EQ(label->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(label->isOpacityModifyRGB());
    EXPECT_FLOAT_EQ(label->getSystemFontRenderScale(), 1.0f);

    Settings::GetInstance()->miScaleClass = 3;
    for (int screen : {1, 2, 3})
    {
        // The screen class is read when a label is created, so each pass makes a new one. With
        // scale class 3, screen class 1 keeps a render scale of 1 and the two larger classes get
        // 2.
        Settings::GetInstance()->miScreenClass = screen;
        engine::Label* scaled = strings->CreateLabel("Harvest", 2, engine::TextHAlignment::LEFT, 0);
        EXPECT_FLOAT_EQ(scaled->getSystemFontRenderScale(), screen == 1 ? 1.0f : 2.0f) << screen;
    }

    engine::Label* plain = engine::Label::createWithSystemFont("Harvest", "Helvetica", 12);
    // Applying a style replaces both the face and the size the label was created with.
    strings->ApplyFontStyle(plain, 10);
    EXPECT_EQ(plain->getSystemFontName(), "AmericanTypewriter-CondensedBold");
    EXPECT_FLOAT_EQ(plain->getSystemFontSize(), 65.0f);
}

TEST_F(LabelStyleTest, CondensedTextIsNarrower)
{
    LocalisationManager* strings = LocalisationManager::GetInstance();
    const int regular = inkWidth(strings->CreateLabel("Harvest moon", 4, engine::TextHAlignment::LEFT, 0));
    const int condensed =
        inkWidth(engine::Label::createWithSystemFont("Harvest moon", "AmericanTypewriter-Condensed", 24.0f));
    // The lower bounds keep the comparison honest: a blank or cut-off drawing would also be
    // narrower.
    EXPECT_GT(regular, 60);
    EXPECT_LT(condensed, regular);
    EXPECT_GT(condensed, regular / 2);
}

// A Russian label in a regular style is drawn with the condensed serif face, Cyrillic and all: the
// same ink as that face named outright, narrower than the regular face's.
TEST_F(LabelStyleTest, ARussianRegularLabelIsDrawnWithTheCondensedFace)
{
    LocalisationManager* strings = LocalisationManager::GetInstance();
    strings->SetLanguage(kLanguageRussian);
    ASSERT_EQ(strings->GetCurrentLanguage(), kLanguageRussian);
    const std::string text = "Урожай собран";
    // Style 4 is compared with faces named outright at size 24, so the widths can differ only
    // through the face.
    const int russian = inkWidth(strings->CreateLabel(text, 4, engine::TextHAlignment::LEFT, 0));
    const int face = inkWidth(engine::Label::createWithSystemFont(text, "DejaVu Serif Condensed", 24.0f));
    const int regular = inkWidth(engine::Label::createWithSystemFont(text, "AmericanTypewriter", 24.0f));
    EXPECT_GT(russian, 80);
    EXPECT_EQ(russian, face);
    EXPECT_LT(russian, regular);
    strings->SetLanguage(kLanguageEnglish);
}

namespace {

// The code points of a UTF-8 text.
std::vector<char32_t> codePoints(const std::string& text)
{
    std::vector<char32_t> points;
    for (std::size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
        // otherwise four. The text must be valid UTF-8, since a stray continuation byte would be
        // taken for a lead.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves just the payload bits of the lead byte. For "ü", bytes C3 BC, the mask
        // is 0x1F and gives 3; the next byte adds 0x3C, and (3 << 6) | 0x3C is 0xFC. The bounds
        // check below stops a sequence cut off at the end of the text from reading past it.
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int i = 1; i < length && at + static_cast<std::size_t>(i) < text.size(); ++i)
            point = (point << 6) | (static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]) & 0x3F);
        points.push_back(point);
        at += static_cast<std::size_t>(length);
    }
    return points;
}

std::string utf8(char32_t point)
{
    // The reverse of codePoints: the lead byte carries the length and the top bits, each further
    // byte six more. U+0105 becomes C4 85, and U+E000 becomes EE 80 80.
    std::string out;
    if (point < 0x80)
        out += static_cast<char>(point);
    else if (point < 0x800)
        out += {static_cast<char>(0xC0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3F))};
    else if (point < 0x10000)
        out += {static_cast<char>(0xE0 | (point >> 12)), static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
                static_cast<char>(0x80 | (point & 0x3F))};
    else
        out += {static_cast<char>(0xF0 | (point >> 18)), static_cast<char>(0x80 | ((point >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((point >> 6) & 0x3F)), static_cast<char>(0x80 | (point & 0x3F))};
    return out;
}

} // namespace

// Every letter the nine languages' texts use is drawn by the label faces, in the regular and
// the bold style, rather than as the box a face draws for a letter it lacks.
TEST_F(LabelStyleTest, EveryLetterOfTheNineLanguagesIsDrawnNotBoxed)
{
    std::ifstream table(KV2_SOURCE_DIR "/Resources/Config/stringdb.csv");
    // Only code points above 0x7E are collected, and the set keeps each one once, so a letter is
    // drawn once per style however often the table uses it.
    std::set<char32_t> letters;
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line))
    {
        // Field 0 is the key, and language n has its male form in field 2n + 1 and its female form
        // in 2n + 2, so language 7 reads fields 15 and 16. Empty cells are kept, or later columns
        // would shift. Even an empty line gives one field, so fields[0] exists.
        std::vector<std::string> fields;
        for (std::size_t start = 0, tab = 0; tab != std::string::npos; start = tab + 1)
        {
            tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        }
        // A language's own name shows only while it is offered: the options name the language in use.
        const std::pair<const char*, int> names[] = {{"mm_pl", kLanguagePolish},
                                                     {"mm_ko", kLanguageKorean},
                                                     {"mm_zh_hans", kLanguageChineseSimplified},
                                                     {"mm_zh_hant", kLanguageChineseTraditional},
                                                     {"mm_ru", kLanguageRussian}};
        if (std::any_of(std::begin(names), std::end(names), [&](const auto& name) {
                return fields[0] == name.first && !LocalisationManager::IsLanguageOffered(name.second);
            }))
            continue;
        // Korean keeps its columns but is never chosen.
        for (int language = 0; language < kLanguageCount; ++language)
            for (std::size_t field = 2 * static_cast<std::size_t>(language) + 1;
                 language != kLanguageKorean && field < fields.size() && field <= 2 * static_cast<std::size_t>(language) + 2;
                 ++field)
                for (const char32_t point : codePoints(fields[field]))
                    if (point > 0x7E)
                        letters.insert(point);
    }
    // Without this, a table that could not be opened would leave the set empty and the loops below
    // would pass without drawing a letter.
    ASSERT_GT(letters.size(), 20u) << "the offered languages' accented letters";

    LocalisationManager* strings = LocalisationManager::GetInstance();
    // Each text is drawn at the same place, so two drawings can be compared pixel by pixel. Only
    // the first of the four bytes per pixel is kept, from the left 64 columns, which hold a single
    // letter.
    const auto drawn = [&](const std::string& text, int style) {
        engine::Label* label = strings->CreateLabel(text, style, engine::TextHAlignment::LEFT, 0);
        label->setAnchorPoint(engine::Vec2::ZERO);
        label->setPosition(engine::Vec2(2, 2));
        support::drawIntoView(_view, label);
        // One read of the frame: thousands of letters are drawn.
        const std::vector<std::uint8_t> frame = _view->readFramePixels();
        std::vector<int> pixels;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                pixels.push_back(frame[static_cast<std::size_t>((y * _view->getWidth() + x) * 4)]);
        return pixels;
    };
    for (const int style : {4, 5})
    {
        // A private-use letter no face draws: the box.
        const std::vector<int> box = drawn(utf8(0xE000), style);
        for (const char32_t letter : letters)
            EXPECT_NE(drawn(utf8(letter), style), box) << "U+" << std::hex << static_cast<unsigned>(letter) << " in style "
                                                       << std::dec << style;
    }
}
