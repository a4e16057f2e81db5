// The rewarded-ad service over the local ad service, its geolocation answer from the local
// game server, and the game's reactions to what the ad service reports.
#include "App/ProfileWiring.h"
#include "Online/AdAvailabilityData.h"
#include "Online/AdService.h"
#include "Online/AdServiceDelegateIOS.h"
#include "Online/Ads.h"
#include "Online/DownloadManager.h"
#include "Online/LocalAdService.h"

#include "Config/AdRewardDefinition.h"
#include "Config/Config.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Foundation/TimeManager.h"
#include "Progress/Profile.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "network/HttpClient.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/Scene.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/GameServer.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using marrowick::korvalle::ads::AdService;
using marrowick::korvalle::ads::AdServiceIOS;
using testsupport::GameServer;
using Change = LocalAdService::PrivacyChange;

namespace {

// A function-local static, so the list exists from the first use on and is shared by the log sink
// and the tests. The fixture's SetUp empties it for each test.
std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Compares whole lines, not parts of them. This relies on the sink in SetUp having removed the
// line break at the end.
bool logged(const std::string& line)
{
    for (const std::string& text : logLines())
        if (text == line)
            return true;
    return false;
}

// Record 1 has weight 1 against 4 for record 2, so a plain weighted draw would pick it in one case
// out of five. That makes the expected first reward of 150 tell the first-video rule from a lucky
// draw.
const char* const kRewards = "id,currency,amount,weight\r\n1,3,150,1\r\n2,1,200,4\r\n";

// The local server started by the very shell functions `make run` uses, with their defaults and
// no control paths, its data in `dataDir`. The shell stays until this object goes (or the test
// program does: its end of the pipe closes), and its exit stops the server.
class RunScriptServer
{
public:
    // Blocks until the shell has printed its two lines or its output has ended. If the shell fails
    // to start the server, the strings stay empty and isRunning is false.
    explicit RunScriptServer(const std::string& dataDir)
    {
        int toShell[2];
        int fromShell[2];
        // Leaves mPid and mStdin at -1, which the destructor takes as nothing to close or wait
        // for.
        if (::pipe(toShell) != 0 || ::pipe(fromShell) != 0)
            return;
        // The script path and the data directory reach bash as $1 and $2, so spaces in them do no
        // harm. The start function's own output is sent to stderr, which keeps stdout to the two
        // lines read below. The final read holds the shell until its input closes.
        const std::string script = std::string(KV2_SOURCE_DIR) + "/scripts/local-server";
        // The child wires the pipes to its stdin and stdout and becomes bash. If that fails it
        // leaves through _exit, so the exit handlers and buffered output copied from the test
        // program are not run a second time.
        mPid = ::fork();
        if (mPid == 0)
        {
            ::dup2(toShell[0], 0);
            ::dup2(fromShell[1], 1);
            ::close(toShell[1]);
            ::close(fromShell[0]);
            ::execlp("bash", "bash", "-c",
                     "source \"$1\" && start_local_server --data-dir \"$2\" >&2 && "
                     "printf '%s\\n%s\\n' \"$KV2_SERVER_URL\" \"$KV2_CA_FILE\" && read -r _",
                     "bash", script.c_str(), dataDir.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(toShell[0]);
        ::close(fromShell[1]);
        // This end must stay open as long as the server is needed: closing it ends the shell's
        // read.
        mStdin = toShell[1];
        // The URL comes before the certificate file, in the order of the printf. The parent has
        // closed its own copy of the write end by now; otherwise a shell that died early would
        // never show up as end of file and this would hang.
        mUrl = readLine(fromShell[0]);
        mCaFile = readLine(fromShell[0]);
        ::close(fromShell[0]);
    }
    // The order matters: closing the pipe lets the shell finish, and waitpid then collects it.
    // Waiting first would block for ever, since the shell itself waits for its input to end.
    ~RunScriptServer()
    {
        if (mStdin >= 0)
            ::close(mStdin);
        if (mPid > 0)
            ::waitpid(mPid, nullptr, 0);
    }
    // A copy would close the same descriptor and wait for the same process a second time.
    RunScriptServer(const RunScriptServer&) = delete;
    RunScriptServer& operator=(const RunScriptServer&) = delete;

    // rfind with position 0 tests for a prefix without searching the rest. Both lines must have
    // arrived for the server to count as running.
    bool isRunning() const { return mUrl.rfind("https://127.0.0.1:", 0) == 0 && !mCaFile.empty(); }
    const std::string& url() const { return mUrl; }
    const std::string& caFile() const { return mCaFile; }

private:
    // Reads one byte at a time so that nothing past the line break is consumed; the next call
    // needs those bytes. End of file or an error also ends the line and returns what has come so
    // far.
    static std::string readLine(int fd)
    {
        std::string line;
        char c = 0;
        while (::read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    pid_t mPid = -1;
    int mStdin = -1;
    std::string mUrl;
    std::string mCaFile;
};

// Runs the ad service against two local partners: the suite's game server for the geolocation
// answer and LocalAdService as the ad platform. Log lines, recorded events and the platform's
// privacy changes are what the tests look at. The reward table is not loaded by SetUp, so a test
// that needs rewards calls loadRewards before it initializes the ads.
class AdServiceTest : public testsupport::GameServerSuite
{
protected:
    void SetUp() override
    {
        GameServerSuite::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before the server is used.
        if (HasFatalFailure())
            return;
        ProfileWiring::Connect();
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", "en_GB.UTF-8", 1);
        logLines().clear();
        // Drops one line break at the end so that tests can compare plain text with logged().
        engine::setLogSink([](const char* text) {
            std::string line(text);
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            logLines().push_back(line);
        });
        // A fresh instance forgets the bundle of the previous test before the path is set to this
        // test's directory.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
        mSave = std::make_unique<testsupport::BareSave>(mBundle.path());
        spServer->pointSettingsAtIt();
        mView = support::openDirectorView(64, 48);
        ASSERT_NE(mView, nullptr);
        mScene = engine::Scene::create();
        support::runScene(mScene);

        MRWEventManager::Create();
        Settings::Create();
        AudioManager::Create();
        TimeManager::Create();
        Profile::Create();
        // Turns each event into a short text in mEvents: availability data gives name, flag and
        // tag, as in "Ads Available 1 sorceress", and a string payload gives "AdClosed sorceress".
        // Events with other data leave no trace.
        mRecorder = std::make_unique<MRWEventListenerFunctional>([this](MRWEventListenerFunctional*, const MRWEvent& event) {
            if (const auto* data = dynamic_cast<const AdAvailabilityData*>(event.GetData()))
                mEvents.push_back(event.GetName() + " " + std::to_string(data->miAvailable) + " " + data->msTag);
            else if (const auto* tag = dynamic_cast<const MRWEventData<std::string>*>(event.GetData()))
                mEvents.push_back(event.GetName() + " " + tag->GetValue());
            return false;
        });
        registerForEvent(mRecorder.get(), 271);
        registerForEvent(mRecorder.get(), 272);
        // The platform is started before a test creates the ad service. The privacy values of this
        // launch open the history that gdprChanges reads.
        LocalAdService::sharedInstance()->start("test", "key", LocalAdService::Privacy());
    }

    void TearDown() override
    {
        // The ad service goes before the platform and the HTTP client it works with, so neither is
        // taken away under it.
        AdService::Destroy();
        LocalAdService::destroyInstance();
        marrowick::korvalle::DownloadManager::destroyInstance();
        engine::network::HttpClient::destroyInstance();
        // The recorder goes while the event manager it was registered for still exists.
        mRecorder.reset();
        Profile::Destroy();
        TimeManager::Destroy();
        AudioManager::Destroy();
        Settings::Destroy();
        MRWEventManager::Destroy();
        Config::Destroy();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        // The view is released after the director has been purged and the pool cleared.
        engine::safeRelease(mView);
        mSave.reset();
        engine::FileUtils::destroyInstance();
        engine::setLogSink(nullptr);
        // Environment variables belong to the process, not to the fixture, and would otherwise
        // steer the tests that follow.
        for (const char* name : {"KV2_SERVER_URL", "KV2_CA_FILE", "LANG"})
            ::unsetenv(name);
    }

    // The table has to be in the bundle before the configuration is read. SetUp has already
    // pointed the file utilities at that bundle.
    void loadRewards(const std::string& table)
    {
        mBundle.write("Config/ad_reward.csv", table);
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
    }

    // Frames on a virtual clock; the HTTP worker runs meanwhile in real time.
    static void runFor(float seconds)
    {
        // The frame count is cut to a whole number: 0.5 seconds gives 30 frames. Each one sleeps
        // for a millisecond, so those 30 frames take at least 30 milliseconds of real time, while
        // the game sees half a second.
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame)
        {
            support::stepFrame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The limit of ten seconds is real time, because the answers come from a real server. The
    // condition is asked again after the loop, so one met by the last frame still counts; it may
    // be called many times and should have no side effects.
    static bool runUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            support::stepFrame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Lists the GDPR values set after the launch. A history with the values 0, 1, 0 gives {1, 0};
    // entries with other names are skipped and do not use up the launch's place.
    static std::vector<int> gdprChanges()
    {
        std::vector<int> values;
        bool launch = true; // the first is the launch's
        for (const Change& change : LocalAdService::sharedInstance()->getPrivacyChanges())
        {
            if (change.name != "subjectToGDPR")
                continue;
            if (!launch)
                values.push_back(change.value);
            launch = false;
        }
        return values;
    }

    // Valid between Profile::Create in SetUp and Profile::Destroy in TearDown.
    static Profile& profile() { return *Profile::GetInstance(); }

    testsupport::TempDir mBundle;
    std::unique_ptr<testsupport::BareSave> mSave;
    engine::ENEAGLView* mView = nullptr;
    engine::Scene* mScene = nullptr;
    std::unique_ptr<MRWEventListenerFunctional> mRecorder;
    std::vector<std::string> mEvents;
};


TEST_F(AdServiceTest, AWatchedVideoGoesFromPreloadToSilenceToTheFirstRewardAndBack)
{
    loadRewards(kRewards);
    // The two levels differ so that a mix-up of music and effects would show when they are
    // restored.
    Settings::GetInstance()->mfMusicLevel = 0.3f;
    Settings::GetInstance()->mfSfxLevel = 0.7f;
    marrowick::korvalle::ads::initializeAds();
    AdService* ads = AdService::GetInstance();
    ASSERT_NE(ads, nullptr);

    // The platform's configuration preloads the sorceress.
    runFor(LocalAdService::kConfigurationDelay + 0.1f);
    // The extra 0.1 seconds gets past the configuration but not past the load, so the ad has been
    // asked for and is not there yet. The next wait of kLoadDelay completes it.
    EXPECT_TRUE(logged("Loading ad for tag sorceress."));
    EXPECT_FALSE(ads->IsAdAvailable("sorceress", false));
    runFor(LocalAdService::kLoadDelay);
    EXPECT_EQ(mEvents, std::vector<std::string>{"Ads Available 1 sorceress"});
    EXPECT_TRUE(ads->IsAdAvailable("sorceress", false));

    ads->Show("sorceress");
    EXPECT_TRUE(logged("Trying to show ad for tag sorceress."));
    EXPECT_FALSE(ads->IsAdAvailable("sorceress", false)) << "unavailable from will-display on";
    EXPECT_FLOAT_EQ(AudioManager::GetInstance()->GetMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(AudioManager::GetInstance()->GetSfxVolume(), 0.0f);
    ASSERT_TRUE(LocalAdService::sharedInstance()->isShowing());

    // The placeholder covers the whole screen.
    support::drawIntoView(mView, mScene);
    // The view is 64 x 48, so two of these points lie one pixel in from opposite corners.
    for (const auto& [x, y] : {std::make_pair(1, 1), std::make_pair(62, 46), std::make_pair(5, 40)})
    {
        const testsupport::Pixel pixel = support::viewPixel(mView, x, y);
        EXPECT_EQ(pixel, (testsupport::Pixel{16, 16, 24, 255})) << x << "," << y;
    }

    runFor(LocalAdService::kShowDuration + 0.1f);
    EXPECT_FALSE(LocalAdService::sharedInstance()->isShowing());
    // The volumes return to the levels in the settings, not to full.
    EXPECT_FLOAT_EQ(AudioManager::GetInstance()->GetMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioManager::GetInstance()->GetSfxVolume(), 0.7f);
    EXPECT_EQ(mEvents, (std::vector<std::string>{"Ads Available 1 sorceress", "AdClosed sorceress"}));

    // The first video ever gives record 1: currency 3, amount 150.
    EXPECT_TRUE(logged("Random reward for ad drawn - currency type: 3, amount: 150."));
    // The tag packs three values: 2 in the low bits, the currency from bit 32 and the amount from
    // bit 48. For currency 3 and amount 150 (0x96) that is 0x0096000300000002.
    const std::uint64_t tag = 2ull | 3ull << 32 | 150ull << 48;
    EXPECT_EQ(marrowick::korvalle::ads::AdRewardEventTag(3, 150), tag);
    EXPECT_TRUE(TimeManager::GetInstance()->HasEvent(tag));
    EXPECT_EQ(profile().WatchedRewardAds, 1);
    EXPECT_EQ(profile().WatchedRewardAdsToday, 1);
    // The field holds whole days of the clock, not a day within the year: the time in seconds is
    // divided by 86400 and the remainder dropped.
    EXPECT_EQ(profile().DayOfTheYear, static_cast<int>(TimeManager::GetCurrentTime() / 86400));

    // Saved: a new time manager reads the due event back.
    TimeManager::Destroy();
    TimeManager::Create();
    EXPECT_TRUE(TimeManager::GetInstance()->HasEvent(tag));
}

TEST_F(AdServiceTest, AvailabilityAsksForALoadOnlyWhenToldAndAFailedStepGrantsNothing)
{
    loadRewards(kRewards);
    marrowick::korvalle::ads::initializeAds();
    AdService* ads = AdService::GetInstance();
    runFor(LocalAdService::kConfigurationDelay + LocalAdService::kLoadDelay + 0.1f);
    // The sorceress is loaded by now. Clearing the log makes sure that the lines checked below
    // come from the calls below.
    logLines().clear();

    // With false the question has no side effect. With true it still answers false, but it starts
    // a load that makes the tag available later.
    EXPECT_FALSE(ads->IsAdAvailable("chest", false));
    EXPECT_FALSE(logged("Loading ad for tag chest."));
    EXPECT_FALSE(ads->IsAdAvailable("chest", true));
    EXPECT_TRUE(logged("Loading ad for tag chest."));
    runFor(LocalAdService::kLoadDelay + 0.1f);
    EXPECT_TRUE(ads->IsAdAvailable("chest", false));

    // A failed display and a failed validation are only logged.
    LocalAdService::Script script;
    script.failDisplay = true;
    LocalAdService::sharedInstance()->setScript(script);
    ads->Show("sorceress");
    EXPECT_TRUE(logged("Failed to load requested ad sorceress without any errors."));
    // An ad that could not be displayed has not been used up, so it stays available and can be
    // shown again below.
    EXPECT_TRUE(ads->IsAdAvailable("sorceress", false));
    script.failDisplay = false;
    script.failRewardValidation = true;
    // The changed script is handed over again, so that the next Show meets the new failure instead
    // of the old one.
    LocalAdService::sharedInstance()->setScript(script);
    ads->Show("sorceress");
    runFor(LocalAdService::kShowDuration + 0.1f);
    EXPECT_TRUE(logged("Did fail to validate reward for ad request sorceress with reward Random."));
    EXPECT_EQ(profile().WatchedRewardAds, 0);
    // The video itself ran and closed as usual; the missing validation withholds the reward and
    // the count, not the closing event.
    EXPECT_EQ(mEvents.back(), "AdClosed sorceress");
}

TEST_F(AdServiceTest, OnlyTheSorceresssRandomRewardCountsAndATableWithoutWeightsGivesNothingLater)
{
    // With both weights at 0 a weighted draw has nothing to pick from. The amount of 70000 is
    // chosen because it does not fit into 16 bits.
    loadRewards("id,currency,amount,weight\r\n1,2,70000,0\r\n2,1,200,0\r\n");
    marrowick::korvalle::ads::initializeAds();
    AdServiceIOS* service = AdService::GetInstance()->GetService();

    // Calls the service directly, without a video: first the wrong tag with the right reward name,
    // then the other way round. Neither may count.
    service->OnRewardValidated("chest", "Random", 1);
    service->OnRewardValidated("sorceress", "Gold", 1);
    EXPECT_EQ(profile().WatchedRewardAds, 0);

    // The first is record 1 whatever its weight; its amount keeps its low 16 bits in the tag.
    service->OnRewardValidated("sorceress", "Random", 1);
    EXPECT_EQ(profile().WatchedRewardAds, 1);
    // 70000 is 65536 + 4464, so the tag carries 4464 as the amount.
    EXPECT_TRUE(TimeManager::GetInstance()->HasEvent(2ull | 2ull << 32 | (70000ull & 0xFFFF) << 48));

    service->OnRewardValidated("sorceress", "Random", 1);
    EXPECT_TRUE(logged("Couldn't retrieve random reward."));
    // The counters stay at 1, so a validated video without a drawn reward is not counted as
    // watched.
    EXPECT_EQ(profile().WatchedRewardAds, 1);
    EXPECT_EQ(profile().WatchedRewardAdsToday, 1);
}

TEST(AdConsentTest, TheGeolocationAnswerDecidesWhenItCanElseTheDeviceRegion)
{
    struct Case
    {
        std::string answer;
        const char* country;
        bool subject;
    };
    // 100000 opening brackets: an answer nested this deeply must be turned down without exhausting
    // the stack, and the region then decides.
    std::string nested(100000, '[');
    // An answer decides when its status is the text "success" and its continent is a text; it then
    // overrules the region, as in the North America case with DE. In the other cases the country
    // counts: DE and GR are subject, GB and CH are not, and an unknown country is. The last answer
    // names Europe in valid JSON, yet its length of over 70000 characters leaves the decision to
    // GB.
    const Case cases[] = {
        {R"({"status":"success","continent":"Europe","countryCode":"GB"})", "US", true},
        {R"({"status":"success","continent":"North America"})", "DE", false},
        {R"({"status":"fail","continent":"Europe"})", "GB", false},
        {R"({"status":"fail","continent":"Europe"})", "GR", true},
        {R"({"status":"success"})", "CH", false},
        {R"({"status":"success","continent":7})", "DE", true},
        {R"({"continent":"Europe"})", "GB", false},
        {R"({"status":true,"continent":"Europe"})", "GB", false},
        {"not json", "DE", true},
        {"", "GB", false},
        {"", "de", false}, // the codes compare case-sensitively
        {"", "", true},
        {nested, "GB", false},
        {"{\"status\":\"success\",\"continent\":\"Europe\",\"pad\":\"" + std::string(70000, 'x') + "\"}", "GB", false},
    };
    // The message shows the first 60 characters, so a failing long case does not flood the output.
    for (const Case& c : cases)
        EXPECT_EQ(AdServiceIOS::IsSubjectToGDPR(c.answer, c.country), c.subject)
            << c.answer.substr(0, 60) << " / " << c.country;
}

TEST(AdConsentTest, TheDeviceRegionComesFromTheLocale)
{
    struct Case
    {
        const char* all;
        const char* lang;
        const char* country;
    };
    // The country is the part after the underscore, up to a dot or an at sign: "pt_BR@euro" gives
    // BR. LC_ALL wins over LANG, and a locale without a country gives an empty string.
    const Case cases[] = {
        {nullptr, "de_DE.UTF-8", "DE"}, {nullptr, "en_GB", "GB"},       {nullptr, "pt_BR@euro", "BR"},
        {nullptr, "C", ""},             {nullptr, nullptr, ""},         {"fr_FR.UTF-8", "en_GB.UTF-8", "FR"},
    };
    ::unsetenv("LC_MESSAGES");
    for (const Case& c : cases)
    {
        // A null entry removes the variable, which is a different case from setting it to an empty
        // text.
        c.all != nullptr ? ::setenv("LC_ALL", c.all, 1) : ::unsetenv("LC_ALL");
        c.lang != nullptr ? ::setenv("LANG", c.lang, 1) : ::unsetenv("LANG");
        EXPECT_EQ(AdServiceIOS::DeviceCountryCode(), c.country) << (c.lang != nullptr ? c.lang : "none");
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LANG");
}

TEST_F(AdServiceTest, TheServerAnswerSetsTheGdprFlagOnceAndTheAgeAnswerSetsTheRestriction)
{
    struct Case
    {
        const char* answers;
        const char* lang;
        int subject;
    };
    // In the first two cases the region alone would give the opposite flag, so they prove that the
    // answer was used. The other three have no usable answer: a failed status, a closed connection
    // and an empty body. There the region decides, giving 1 for DE, 0 for GB and 1 for GR.
    const Case cases[] = {
        {R"([{"status": 200, "body": "{\"status\":\"success\",\"continent\":\"Europe\"}"}])", "en_GB.UTF-8", 1},
        {R"([{"status": 200, "body": "{\"status\":\"success\",\"continent\":\"Asia\"}"}])", "de_DE.UTF-8", 0},
        {R"([{"status": 200, "body": "{\"status\":\"fail\",\"message\":\"private range\"}"}])", "de_DE.UTF-8", 1},
        {R"([{"action": "close"}])", "en_GB.UTF-8", 0},
        {R"([{"status": 200, "body": ""}])", "el_GR.UTF-8", 1},
    };
    for (const Case& c : cases)
    {
        // Starts each case with a clean server, so the request count of 1 below belongs to this
        // case alone.
        ASSERT_TRUE(spServer->reset());
        ASSERT_TRUE(spServer->script("GET", "/json/", c.answers));
        ::setenv("LANG", c.lang, 1);
        const std::size_t before = LocalAdService::sharedInstance()->getPrivacyChanges().size();
        marrowick::korvalle::ads::initializeAds();
        // One new entry is not enough to wait for: the age restriction is recorded without waiting
        // for the server, and the GDPR flag follows with the answer.
        ASSERT_TRUE(runUntil([before] { return LocalAdService::sharedInstance()->getPrivacyChanges().size() >= before + 2; }))
            << c.answers;
        EXPECT_EQ(gdprChanges().back(), c.subject) << c.answers;
        const auto requests = spServer->requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, "/json/?fields=status,message,continent,countryCode");
    }
    // The platform's history runs on through the loop, so five services must have left five
    // values, with the launch's left out.
    EXPECT_EQ(gdprChanges().size(), std::size(cases)) << "once per service";

    const std::vector<Change>& changes = LocalAdService::sharedInstance()->getPrivacyChanges();
    EXPECT_EQ(changes[3], (Change{"ageRestrictedUser", 0})) << "the question unanswered";
    // The mode is set before the new service starts. The entry is checked without running a frame,
    // which shows that the restriction does not depend on the geolocation answer.
    Settings::GetInstance()->meCoppaMode = marrowick::korvalle::settings::kCoppaModeRestricted;
    marrowick::korvalle::ads::initializeAds();
    EXPECT_EQ(LocalAdService::sharedInstance()->getPrivacyChanges().back(), (Change{"ageRestrictedUser", 1}));
}

TEST_F(AdServiceTest, TheLocalServerOfARunPlacesTheDeviceInEurope)
{
    testsupport::TempDir data;
    // Declared after its data directory, so the server is stopped before the directory goes. The
    // two variables set below replace the suite's server for this test.
    RunScriptServer local(data.path());
    ASSERT_TRUE(local.isRunning()) << local.url();
    ::setenv("KV2_SERVER_URL", local.url().c_str(), 1);
    ::setenv("KV2_CA_FILE", local.caFile().c_str(), 1);
    ::setenv("LANG", "en_US.UTF-8", 1); // a region outside: only the answer can say Europe

    marrowick::korvalle::ads::initializeAds();
    ASSERT_TRUE(runUntil([] { return !gdprChanges().empty(); }));
    EXPECT_EQ(gdprChanges(), std::vector<int>{1});
    // The flag alone does not tell where it came from; this line confirms that an answer was
    // received.
    EXPECT_TRUE(logged("AdServiceIOS: subject to the GDPR: 1 (geolocation answered)"));
}

TEST_F(AdServiceTest, AnOverlongGeolocationAnswerIsCutOffAndTheRegionDecides)
{
    // The body is a JSON text inside the JSON of the server script, so its quotes must reach the
    // server with a backslash. The padding alone is as long as the limit, and the text around it
    // takes the answer over.
    const std::string big = "{\\\"status\\\":\\\"success\\\",\\\"continent\\\":\\\"Europe\\\",\\\"pad\\\":\\\"" +
                            std::string(AdServiceIOS::kMaxGeolocationAnswer, 'x') + "\\\"}";
    ASSERT_TRUE(spServer->script("GET", "/json/", "[{\"status\": 200, \"body\": \"" + big + "\"}]"));
    ::setenv("LANG", "en_US.UTF-8", 1);
    marrowick::korvalle::ads::initializeAds();
    ASSERT_TRUE(runUntil([] { return !gdprChanges().empty(); }));
    // The answer says Europe, which would give 1; the region US gives 0, so this value shows that
    // the cut-off answer was not used.
    EXPECT_EQ(gdprChanges(), std::vector<int>{0});
    bool cutOff = false;
    // Looks for a part of the line, unlike logged(), which needs the whole text.
    for (const std::string& line : logLines())
        cutOff = cutOff || line.find("larger than the 65536 bytes allowed") != std::string::npos;
    EXPECT_TRUE(cutOff);
}

TEST_F(AdServiceTest, AReplacedOrDestroyedServiceNeverHearsItsGeolocationAnswer)
{
    // The answers are handed out in order, Europe to the first request and Asia to the second. The
    // delay leaves time to replace the first service while its request is still under way.
    ASSERT_TRUE(spServer->script("GET", "/json/", R"([{"status": 200, "delay": 0.3, "body": "{\"status\":\"success\",\"continent\":\"Europe\"}"},
        {"status": 200, "delay": 0.3, "body": "{\"status\":\"success\",\"continent\":\"Asia\"}"}])"));
    marrowick::korvalle::ads::initializeAds();
    AdServiceIOS* first = AdService::GetInstance()->GetService();
    // The number is copied now because the first service is not to be touched once the next call
    // has replaced it.
    const std::int64_t firstRequest = first->GetGeolocationRequestId();
    marrowick::korvalle::ads::initializeAds();
    AdServiceIOS* second = AdService::GetInstance()->GetService();
    EXPECT_NE(second->GetGeolocationRequestId(), firstRequest);
    EXPECT_EQ(LocalAdService::sharedInstance()->getDelegate(), second->GetDelegate());

    // Waits for both requests to reach the server, not just for a flag, so that the first
    // service's request is known to have been sent.
    ASSERT_TRUE(runUntil([] { return spServer->requests().size() >= 2 && !gdprChanges().empty(); }));
    runFor(0.5f);
    // Had the first service still been listening, its answer would have added a 1 to this list.
    EXPECT_EQ(gdprChanges(), std::vector<int>{0}) << "only the second service's answer (Asia)";

    // Destroyed before its answer arrives: nothing reaches it, and the platform has no delegate.
    ASSERT_TRUE(spServer->script("GET", "/json/", R"([{"status": 200, "delay": 0.3, "body": "{}"}])"));
    marrowick::korvalle::ads::initializeAds();
    AdService::Destroy();
    EXPECT_EQ(LocalAdService::sharedInstance()->getDelegate(), nullptr);
    runUntil([] { return spServer->requests().size() >= 3; });
    runFor(0.8f);
    // The list is the same as before the third service, so the destroyed service has set no flag.
    EXPECT_EQ(gdprChanges(), std::vector<int>{0});
}

} // namespace
