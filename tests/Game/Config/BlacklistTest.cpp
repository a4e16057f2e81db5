/*
 * Checks how Config refuses names found in per-language word lists. A test hands CSV files to
 * load, picks the device language through the LANGUAGE environment variable, then asks
 * ContainsBlacklistedWord about sample names. Recorded message boxes show whether loading
 * complained. The variable belongs to the whole process, so the fixture saves it before each test
 * and puts it back afterwards.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// The device's preferred language comes from the environment when no application runs.
class BlacklistTest : public PuzzleTableTest
{
protected:
    // Starts each test in English, so tests that never call setLanguage use the ENG list whatever
    // the locale of the machine.
    void SetUp() override
    {
        PuzzleTableTest::SetUp();
        // getenv returns a pointer into the environment that a later setenv may invalidate, so the
        // text is copied before setLanguage runs.
        const char* saved = std::getenv("LANGUAGE");
        mbHadLanguage = saved != nullptr;
        msSavedLanguage = saved != nullptr ? saved : "";
        setLanguage("en");
    }

    void TearDown() override
    {
        // A variable that was absent is removed again, because setting it to an empty string would
        // leave a different environment behind.
        if (mbHadLanguage)
            setenv("LANGUAGE", msSavedLanguage.c_str(), 1);
        else
            unsetenv("LANGUAGE");
        PuzzleTableTest::TearDown();
    }

    static void setLanguage(const char* identifier) { setenv("LANGUAGE", identifier, 1); }

    // The first row of each file is a header and gives no word, so the FR file loads as a list
    // without entries. The entry "Bad Word" has a space and capitals to show that entries are
    // normalised like the names: both become "badword".
    Config* loadLists()
    {
        return load({}, {{"Config/blacklist_ENG.csv", "word,note\r\nBad Word,x\r\nfoo\r\n"},
                         {"Config/blacklist_DE.csv", "word\r\nSchimpf\r\n"},
                         {"Config/blacklist_PL.csv", "word\r\nŻaba\r\n"},
                         {"Config/blacklist_FR.csv", "word\r\n"}});
    }

    // Tells an unset variable from one set to an empty string, since msSavedLanguage is empty in
    // both cases.
    bool mbHadLanguage = false;
    std::string msSavedLanguage;
};

} // namespace

TEST_F(BlacklistTest, WholeNamesMatchInAnyCaseAndSpacing)
{
    const Config* config = loadLists();
    struct Case
    {
        const char* name;
        bool blacklisted;
    };
    // White space is dropped and letters are lowered before the whole result is compared. " b a
    // d\tW o r d\n" becomes "badword" and matches, while "bad word foo" becomes "badwordfoo" and
    // does not, although it contains two listed words.
    const Case cases[] = {{"badword", true},      {"BAD WORD", true},  {" b a d\tW o r d\n", true},
                          {"BadWords", false},    {"bad word foo", false}, {"bad", false},
                          {"", false},            {"   ", false},    {"FOO", true}};
    for (const Case& c : cases)
        EXPECT_EQ(config->ContainsBlacklistedWord(c.name), c.blacklisted) << "'" << c.name << "'";
}

TEST_F(BlacklistTest, OnlyAsciiLettersAreLowered)
{
    const Config* config = loadLists();
    setLanguage("pl");
    EXPECT_TRUE(config->ContainsBlacklistedWord("ŻABA"));
    EXPECT_TRUE(config->ContainsBlacklistedWord("Ż a b a"));
    // Ż is outside ASCII and keeps its case: "ŻABA" turns into "Żaba", which is the entry, but
    // "żaba" begins with different bytes.
    EXPECT_FALSE(config->ContainsBlacklistedWord("żaba"));
}

TEST_F(BlacklistTest, WhiteSpaceOnlyNameIsCheckedAsTheEmptyWord)
{
    // The second row has an empty first field, which puts the empty word on the list. " \t "
    // shrinks to that word and matches, whereas a name that is empty from the start is accepted
    // despite the entry.
    const Config* config = load({}, {{"Config/blacklist_ENG.csv", "word\r\n,empty first field\r\n"}});
    EXPECT_TRUE(config->ContainsBlacklistedWord(" \t "));
    EXPECT_FALSE(config->ContainsBlacklistedWord(""));
}

TEST_F(BlacklistTest, DeviceLanguageListElseEnglish)
{
    const Config* config = loadLists();
    struct Case
    {
        const char* language;
        const char* name;
        bool blacklisted;
    };
    const Case cases[] = {
        {"de", "schimpf", true}, {"de", "badword", false}, // its own list only
        {"nl", "badword", true},                           // Dutch has no list
        {"fr", "badword", true},                           // an empty list counts as none
        {"it", "foo", true},                               // a missing file too
    };
    for (const Case& c : cases)
    {
        // The language is read at each lookup, so one loaded Config can serve all the cases.
        setLanguage(c.language);
        EXPECT_EQ(config->ContainsBlacklistedWord(c.name), c.blacklisted) << c.language << " " << c.name;
    }
}

TEST_F(BlacklistTest, WithoutAnEnglishListNothingIsBlacklisted)
{
    // Dutch falls back to English, which has no list here either, so the lookup has to answer
    // false.
    const Config* config = load({});
    setLanguage("nl");
    EXPECT_FALSE(config->ContainsBlacklistedWord("anything"));
}

TEST_F(BlacklistTest, SecondLoadOfALanguageKeepsTheFirstList)
{
    Config* config = loadLists();
    // Languages without a file load silently, so the boxes counted below come from the two direct
    // calls.
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    // Changing the file makes a second read visible: "other" would then match and "foo" would not.
    mBundle.write("Config/blacklist_ENG.csv", "word\r\nother\r\n");
    config->LoadLanguageBlacklist(0);
    config->LoadLanguageBlacklist(7);
    // The size is asserted because the lines below index both boxes.
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 2u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "oops");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Already added the langauge");
    EXPECT_EQ(engine::getShownMessageBoxes()[1].title, "Oops!");
    EXPECT_EQ(engine::getShownMessageBoxes()[1].message, "unknown country code");
    EXPECT_TRUE(config->ContainsBlacklistedWord("foo"));
    EXPECT_FALSE(config->ContainsBlacklistedWord("other"));
    setLanguage("nl");
    EXPECT_TRUE(config->ContainsBlacklistedWord("foo")); // 7 got no list
}

TEST_F(BlacklistTest, TenLanguagesLoadFromTheirFiles)
{
    const std::int32_t order[] = {0, 5, 6, 3, 4, 10, 9, 8, 16, 15};
    // Equal sizes are required first, as the loop indexes both arrays with the same counter.
    ASSERT_EQ(std::size(Config::kBlacklistLanguages), std::size(order));
    for (std::size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(Config::kBlacklistLanguages[i], order[i]) << i;

    struct Case
    {
        const char* identifier;
        const char* suffix;
    };
    // File suffixes do not always follow the language identifier, as with ja and JP or tr and TU.
    const Case cases[] = {{"en", "ENG"}, {"de", "DE"}, {"es", "ES"}, {"fr", "FR"}, {"it", "IT"},
                          {"ja", "JP"},  {"ko", "KO"}, {"ru", "RU"}, {"tr", "TU"}, {"pl", "PL"}};
    std::map<std::string, std::string> files;
    // Each file holds one word of its own, such as word_DE, and ends without a line break, so the
    // last row must count without one.
    for (const Case& c : cases)
        files[std::string("Config/blacklist_") + c.suffix + ".csv"] = std::string("w\r\nword_") + c.suffix;
    const Config* config = load({}, files);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    for (const Case& c : cases)
    {
        setLanguage(c.identifier);
        EXPECT_TRUE(config->ContainsBlacklistedWord(std::string("WORD_") + c.suffix)) << c.identifier;
        // Only English may match word_ENG; a match elsewhere would mean the fallback was used
        // instead of the language's own list.
        EXPECT_EQ(config->ContainsBlacklistedWord("word_ENG"), std::string(c.suffix) == "ENG") << c.identifier;
    }
}

// The pack's own lists refuse the common offensive words of the player's language, however
// spaced and cased, and leave ordinary names alone.
TEST_F(BlacklistTest, ThePacksListsRefuseOffensiveWordsInThePlayersLanguage)
{
    std::map<std::string, std::string> files;
    for (const char* suffix : {"ENG", "DE", "ES", "FR", "IT", "JP", "KO", "RU", "TU", "PL"})
    {
        const std::string path = std::string("Config/blacklist_") + suffix + ".csv";
        // Binary mode and istreambuf_iterator copy the bytes unchanged, including white space and
        // line endings.
        std::ifstream in(KV2_SOURCE_DIR "/Resources/" + path, std::ios::binary);
        files[path].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const Config* config = load({}, files);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    struct Case
    {
        const char* language;
        const char* name;
        bool blacklisted;
    };
    // Spaced phrases are compared as one run of letters, so "Huren Sohn" is looked up as
    // "hurensohn". Letters such as ş are not lowered, so the list must spell them in the same case
    // as the name.
    const Case cases[] = {
        {"en", "Son of a Bitch", true}, {"en", "FUCK", true},         {"en", "Ashford", false},
        {"de", "Arschloch", true},      {"de", "Huren Sohn", true},   {"de", "Sonnental", false},
        {"es", "Hijo de Puta", true},   {"es", "gilipollas", true},   {"es", "Villaverde", false},
        {"fr", "Connard", true},        {"fr", "Fils de Pute", true}, {"fr", "Beaulieu", false},
        {"it", "Vaffanculo", true},     {"it", "Stronzo", true},      {"it", "Montebello", false},
        {"ja", "バカ", true},           {"ja", "くそ", true},         {"ja", "さくら村", false},
        {"ko", "씨발", true},           {"ko", "병신", true},         {"ko", "햇살마을", false},
        {"tr", "Orospu", true},         {"tr", "şerefsiz", true},     {"tr", "Yeşilköy", false},
        // Chinese has no list of its own: the English one applies.
        {"zh_CN", "Fuck", true},        {"zh_TW", "Bastard", true},   {"zh_CN", "Ashford", false},
    };
    for (const Case& c : cases)
    {
        setLanguage(c.language);
        EXPECT_EQ(config->ContainsBlacklistedWord(c.name), c.blacklisted) << c.language << " " << c.name;
    }
}
