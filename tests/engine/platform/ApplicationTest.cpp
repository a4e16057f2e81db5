/*
 * Tests the application object, its language and URL services, and the recorded message boxes.
 * TestApplication supplies a launch result, and the effects of run() and of interval changes are
 * read back from the shared ENDirectorCaller, which the fixture destroys around each test.
 * Language and opener tests change the process environment through ScopedEnvironment, which
 * restores it when the test ends. The opener test puts its own xdg-open script first in PATH and
 * follows the child process through /proc.
 */
#include "platform/Application.h"

#include "director/Director.h"
#include "platform/ENDirectorCaller.h"
#include "platform/MessageBox.h"

#include "support/TempDir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>

using engine::Application;
using engine::ENDirectorCaller;
using engine::PlatformLanguage;

namespace {

class TestApplication : public Application
{
public:
    // The flag becomes the result of applicationDidFinishLaunching(), so a test can choose a
    // failed launch.
    explicit TestApplication(bool launches) : _launches(launches) {}
    bool applicationDidFinishLaunching() override
    {
        ++launchCalls;
        return _launches;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    int launchCalls = 0;

private:
    bool _launches;
};

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment
{
public:
    // A variable that did not exist before is removed again rather than left behind as an empty
    // string.
    ~ScopedEnvironment()
    {
        for (const auto& saved : _saved)
        {
            if (saved.second.first)
                setenv(saved.first.c_str(), saved.second.second.c_str(), 1);
            else
                unsetenv(saved.first.c_str());
        }
    }
    void set(const char* name, const char* value)
    {
        // Only the first change of a name saves its value. Setting LANG three times, as the
        // language test does, still restores what was there before the test.
        if (_saved.count(name) == 0)
        {
            const char* old = std::getenv(name);
            // The old text is copied into a std::string because the pointer from getenv may not
            // survive the setenv below.
            _saved[name] = {old != nullptr, old != nullptr ? old : ""};
        }
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    std::map<std::string, std::pair<bool, std::string>> _saved;
};

class ApplicationTest : public ::testing::Test
{
protected:
    // Destroying the shared caller on both sides keeps a display link or interval of one test from
    // showing up in the next.
    void SetUp() override { ENDirectorCaller::destroy(); }
    void TearDown() override { ENDirectorCaller::destroy(); }
};

TEST_F(ApplicationTest, TheApplicationIsTheOneInstanceWhileItLives)
{
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        TestApplication application(true);
        EXPECT_EQ(Application::getInstance(), &application);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(ApplicationTest, RunStartsTheDisplayLinkOnlyWhenTheLaunchSucceeds)
{
    {
        // The inner scope ends this application before the second one is constructed. The shared
        // caller is not destroyed in between, so the link found at the end can only come from the
        // second run().
        TestApplication application(false);
        EXPECT_EQ(application.run(), 0);
        EXPECT_EQ(application.launchCalls, 1);
        EXPECT_FALSE(ENDirectorCaller::sharedDirectorCaller()->hasDisplayLink());
    }
    TestApplication application(true);
    EXPECT_EQ(application.run(), 0);
    EXPECT_TRUE(ENDirectorCaller::sharedDirectorCaller()->hasDisplayLink());
}

TEST_F(ApplicationTest, FrameIntervalIsTheTruncatedNumberOfRefreshes)
{
    TestApplication application(true);
    const struct
    {
        double seconds;
        // Seconds times 60 refreshes, with the fraction dropped: 0.04 * 60 = 2.4 gives 2, and 0.25
        // * 60 gives 15.
        int refreshes;
    } cases[] = {{1.0 / 60.0, 1}, {1.0 / 30.0, 2}, {0.25, 15}, {0.04, 2}, {0.5, 30}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        // Read anew in each round, because every interval change is expected to create exactly one
        // more display link.
        const std::uint64_t linksBefore = ENDirectorCaller::sharedDirectorCaller()->getDisplayLinkCount();
        application.setAnimationInterval(c.seconds);
        EXPECT_EQ(ENDirectorCaller::sharedDirectorCaller()->interval(), c.refreshes);
        EXPECT_EQ(ENDirectorCaller::sharedDirectorCaller()->getDisplayLinkCount(), linksBefore + 1);
    }
}

TEST_F(ApplicationTest, DirectorIntervalChangesReachTheDisplayLink)
{
    // Nothing below calls the application directly; the director's own interval changes have to
    // arrive at the caller.
    TestApplication application(true);
    engine::Director::createInstance();
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    EXPECT_EQ(ENDirectorCaller::sharedDirectorCaller()->interval(), 1);
    director->pause();
    // Pausing slows the link to 15 refreshes, a quarter of a second at 60 per second.
    EXPECT_EQ(ENDirectorCaller::sharedDirectorCaller()->interval(), 15);
    director->resume();
    EXPECT_EQ(ENDirectorCaller::sharedDirectorCaller()->interval(), 1);
    director->end();
    director->mainLoop();
}

TEST_F(ApplicationTest, PreferredLanguageMapsToThePlatformLanguage)
{
    // For Chinese, the script (Hant) or the region (TW, HK, MO) selects traditional, and a bare
    // "zh" means simplified. "TR" shows that case does not matter, and "sv-SE" that a language
    // outside the supported set becomes English.
    const struct
    {
        const char* identifier;
        PlatformLanguage language;
    } cases[] = {
        {"zh-Hans-CN", PlatformLanguage::CHINESE_SIMPLIFIED}, {"zh-Hant-TW", PlatformLanguage::CHINESE_TRADITIONAL},
        {"zh-HK", PlatformLanguage::CHINESE_TRADITIONAL},     {"zh-TW", PlatformLanguage::CHINESE_TRADITIONAL},
        {"zh-MO", PlatformLanguage::CHINESE_TRADITIONAL},     {"zh", PlatformLanguage::CHINESE_SIMPLIFIED},
        {"en-GB", PlatformLanguage::ENGLISH},                 {"nb-NO", PlatformLanguage::NORWEGIAN_BOKMAL},
        {"sv-SE", PlatformLanguage::ENGLISH},                 {"pt-BR", PlatformLanguage::PORTUGUESE},
        {"TR", PlatformLanguage::TURKISH},                    {"de", PlatformLanguage::GERMAN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(Application::languageForIdentifier(c.identifier), c.language);
    }
    EXPECT_EQ(Application::languageCodeForIdentifier("pt-BR"), "pt");
}

TEST_F(ApplicationTest, LanguageComesFromTheEnvironmentsPreferenceList)
{
    TestApplication application(true);
    ScopedEnvironment environment;
    // LC_ALL and LC_MESSAGES rank above LANG in the POSIX locale rules, so values from the
    // developer's shell could otherwise decide the result.
    environment.set("LC_ALL", nullptr);
    environment.set("LC_MESSAGES", nullptr);

    // The first entry of the colon-separated list wins over both "en" and LANG. The code is just
    // "zh", while the language value still tells traditional from simplified.
    environment.set("LANGUAGE", "zh_TW.UTF-8:en");
    environment.set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(application.getCurrentLanguage(), PlatformLanguage::CHINESE_TRADITIONAL);
    EXPECT_STREQ(application.getCurrentLanguageCode(), "zh");

    // The application was built before these changes, so the answers must come from the
    // environment at the time of each call.
    environment.set("LANGUAGE", nullptr);
    EXPECT_EQ(application.getCurrentLanguage(), PlatformLanguage::FRENCH);
    environment.set("LANG", "pt_BR.UTF-8");
    EXPECT_STREQ(application.getCurrentLanguageCode(), "pt");

    // The "C" locale names no language, and English is the expected default.
    environment.set("LANG", "C");
    EXPECT_EQ(application.getCurrentLanguage(), PlatformLanguage::ENGLISH);
    EXPECT_STREQ(application.getCurrentLanguageCode(), "en");
}

TEST_F(ApplicationTest, OpenURLRefusesEmptyTextsAndTextsWithoutAScheme)
{
    TestApplication application(true);
    EXPECT_FALSE(application.openURL(""));
    EXPECT_FALSE(application.openURL("no scheme here"));
    // A colon alone is not enough: the scheme before it must not be empty.
    EXPECT_FALSE(application.openURL(":missing"));
}

namespace {

// Child processes of this test program, zombies included, from /proc.
int childProcessCount()
{
    int count = 0;
    const std::string parent = std::to_string(getpid());
    if (DIR* proc = opendir("/proc"))
    {
        while (dirent* entry = readdir(proc))
        {
            // Only the numeric directory names in /proc are processes.
            if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
                continue;
            const std::string stat = testsupport::readFile(std::string("/proc/") + entry->d_name + "/stat");
            // The program name stands in parentheses and may itself hold spaces or ")", so parsing
            // starts after the last one. From "42 (a) b) S 7" the remainder " S 7" gives state S
            // and parent 7.
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream fields(stat.substr(close + 1));
            std::string state, ppid;
            fields >> state >> ppid;
            if (ppid == parent)
                ++count;
        }
        closedir(proc);
    }
    return count;
}

// Polls for up to five seconds.
template <typename Condition>
bool eventually(Condition condition)
{
    // 500 rounds of 10 ms make the five seconds; the condition is checked once more after the last
    // sleep.
    for (int i = 0; i < 500; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

} // namespace

TEST_F(ApplicationTest, OpenURLReturnsWhileTheOpenerRunsAndCollectsItsEnd)
{
    // An opener that stays until the test lets it go (giving up after five seconds).
    testsupport::TempDir dir;
    // The script finds its directory from $0, waits there for a file "go" and then writes its
    // first argument to "opened". printf %s adds no newline, so the file can be compared with the
    // URL exactly.
    const std::string opener = dir.write("xdg-open", "#!/bin/sh\n"
                                                     "d=$(dirname \"$0\"); i=0\n"
                                                     "while [ ! -e \"$d/go\" ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done\n"
                                                     "[ -e \"$d/go\" ] || exit 1\n"
                                                     "printf %s \"$1\" > \"$d/opened\"\n");
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    ScopedEnvironment environment;
    const char* path = std::getenv("PATH");
    // The test's directory goes first so that its xdg-open is the one found; the rest of PATH
    // stays because the script needs dirname and sleep.
    environment.set("PATH", (dir.path() + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str());

    // With no children at the start, the one counted after openURL must be the opener.
    ASSERT_EQ(childProcessCount(), 0);
    TestApplication application(true);
    EXPECT_TRUE(application.openURL("https://example.org/news?a=1&b=2"));
    // "go" does not exist yet, so a child still present here shows that openURL did not wait for
    // it.
    EXPECT_EQ(childProcessCount(), 1);
    dir.write("go", "");
    EXPECT_TRUE(eventually([&] { return testsupport::readFile(dir.file("opened")) == "https://example.org/news?a=1&b=2"; }));
    // Zombies are counted too, so zero means the ended child was also waited for, not merely that
    // it exited.
    EXPECT_TRUE(eventually([] { return childProcessCount() == 0; }));
}

TEST(MessageBoxTest, MessageBoxesReturnAtOnceAndAreRecorded)
{
    // The record is shared by the whole process, so it is emptied before and after the test.
    engine::clearShownMessageBoxes();
    engine::showMessageBox("Config/level.csv: bad row 3", "Data error");
    engine::showMessageBox("no title", nullptr);
    engine::showMessageBox(nullptr, nullptr);

    const auto& shown = engine::getShownMessageBoxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "Data error");
    EXPECT_EQ(shown[0].message, "Config/level.csv: bad row 3");
    // The flags tell a null title or message apart from an empty text.
    EXPECT_FALSE(shown[1].hasTitle);
    EXPECT_TRUE(shown[1].hasMessage);
    EXPECT_FALSE(shown[2].hasTitle);
    EXPECT_FALSE(shown[2].hasMessage);
    engine::clearShownMessageBoxes();
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

} // namespace
