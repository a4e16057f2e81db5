/*
 * Runs LocalGameKit over a temporary folder and checks what it answers, what it holds in memory
 * and what it leaves in its JSON file. One fixture has a director, a scene and the sign-in
 * overlay, whose menu items the tests activate. The other has no view and follows reported scores
 * and achievements through restarts, damaged files and failed writes. Answers come through
 * engine::MainQueue, so a test drains the queue before it looks at them. The file is written apart
 * from the report, so finishWrites or the kit's end comes before the file is read.
 */
#include "LocalGameKit.h"

#include "Foundation/LocalisationManager.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/MainQueue.h"
#include "scene/MenuItemLabel.h"
#include "scene/Scene.h"
#include "support/DirectorView.h"
#include "support/LogRecorder.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Searches the tree depth first, the node itself before its children, and returns the first menu
// item whose label is an engine::Label with exactly this text. An item that does not match is
// still searched below. Null means that no such item is in the tree.
engine::MenuItemLabel* itemReading(engine::Node* node, const std::string& text)
{
    if (auto* item = dynamic_cast<engine::MenuItemLabel*>(node))
        if (auto* label = dynamic_cast<engine::Label*>(item->getLabel()); label != nullptr && label->getString() == text)
            return item;
    for (engine::Node* child : node->getChildren())
        if (engine::MenuItemLabel* found = itemReading(child, text))
            return found;
    return nullptr;
}

// The kit over a running scene, where its sign-in view is an overlay the player answers.
class LocalGameKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops work an earlier test left on the shared queue, so that the drain below runs this
        // kit's answers alone.
        engine::MainQueue::getInstance()->clear();
        mView = support::openDirectorView(320, 240);
        ASSERT_NE(mView, nullptr);
        support::runScene(engine::Scene::create());
        mpKit = std::make_unique<LocalGameKit>(mDocuments.path());
        // A null error means success and is stored as an empty string. The text is copied, so the
        // tests can read it after the call has returned.
        mpKit->setAuthenticateHandler([this](std::shared_ptr<GameKitLayer::SignInView> view, const std::string* error) {
            mView_ = view;
            mError = error != nullptr ? *error : "";
            ++miCalls;
        });
        // Delivers the kit's first answer, so each test of this fixture starts with one handler
        // call already counted.
        engine::MainQueue::getInstance()->drain();
    }
    void TearDown() override
    {
        // The kit goes while the scene that may hold its overlay is still there. The queue is
        // cleared next, so that no callback bound to this fixture runs in a later test.
        mpKit.reset();
        engine::MainQueue::getInstance()->clear();
        // The launch tests beside these start a director of their own.
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        // Lets go of what was autoreleased during the test, after the director has dropped its own
        // references and before the view is released.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        if (mView != nullptr)
            mView->release();
    }

    // Held from SetUp to TearDown, which releases it; it stays null when the view could not be
    // opened.
    engine::ENEAGLView* mView = nullptr;
    testsupport::TempDir mDocuments;
    std::unique_ptr<LocalGameKit> mpKit;
    std::shared_ptr<GameKitLayer::SignInView> mView_;
    std::string mError;
    // Counts the handler's calls: 1 after SetUp and 2 once the player has answered the overlay.
    int miCalls = 0;
};

TEST_F(LocalGameKitTest, ThePlayerSignsInThroughTheOverlayAndTheHandlerHearsIt)
{
    ASSERT_EQ(miCalls, 1);
    ASSERT_NE(mView_, nullptr) << "a fresh installation offers the sign-in view";
    mpKit->presentSignInView(mView_);
    engine::Node* overlay = mpKit->getSignInOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), engine::Director::getInstance()->getRunningScene());

    engine::MenuItemLabel* signIn = itemReading(overlay, LocalisationManager::Localised("gpgs_signin"));
    ASSERT_NE(signIn, nullptr);
    signIn->activate();
    // The item's activation does not reach the handler by itself: the overlay's end and the second
    // call are checked after the queue has run.
    engine::MainQueue::getInstance()->drain();
    EXPECT_EQ(mpKit->getSignInOverlay(), nullptr);
    EXPECT_EQ(miCalls, 2);
    EXPECT_EQ(mView_, nullptr);
    EXPECT_EQ(mError, "");
    EXPECT_TRUE(mpKit->isAuthenticated());
    // rfind from position 0 can match only at the start, so a result of 0 means that the
    // identifier begins with "G:".
    EXPECT_EQ(mpKit->playerID().rfind("G:", 0), 0u);
    mpKit->finishWrites();
    EXPECT_NE(testsupport::readFile(mDocuments.file(LocalGameKit::kFileName)).find(mpKit->playerID()), std::string::npos);
}

TEST_F(LocalGameKitTest, NotNowClosesTheOverlayWithTheCancelledError)
{
    mpKit->presentSignInView(mView_);
    engine::MenuItemLabel* notNow = itemReading(mpKit->getSignInOverlay(), LocalisationManager::Localised("gs_not_now"));
    ASSERT_NE(notNow, nullptr);
    notNow->activate();
    engine::MainQueue::getInstance()->drain();
    EXPECT_EQ(mpKit->getSignInOverlay(), nullptr);
    EXPECT_EQ(miCalls, 2);
    // A refusal is told from a sign-in by the error alone: both make the second handler call.
    EXPECT_FALSE(mError.empty());
    EXPECT_FALSE(mpKit->isAuthenticated());
    EXPECT_EQ(testsupport::readFile(mDocuments.file(LocalGameKit::kFileName)), "") << "nothing written";
}

// The reports a signed-in player's kit keeps, with no view: the kit answers on the main queue.
class LocalGameKitReportsTest : public ::testing::Test
{
protected:
    void SetUp() override { engine::MainQueue::getInstance()->clear(); }
    void TearDown() override { engine::MainQueue::getInstance()->clear(); }

    // Writes the given JSON as the kit's file and starts a kit over it. The default is a signed-in
    // player without scores or achievements; an empty string writes no file and leaves the folder
    // as it is.
    std::unique_ptr<LocalGameKit> start(const std::string& json = R"({"playerID": "G:1", "signIn": "signedIn"})")
    {
        if (!json.empty())
            mDocuments.write(LocalGameKit::kFileName, json);
        return restart();
    }
    // A new kit over the same file, as the next run of the game makes it.
    std::unique_ptr<LocalGameKit> restart()
    {
        auto kit = std::make_unique<LocalGameKit>(mDocuments.path());
        kit->setAuthenticateHandler([](std::shared_ptr<GameKitLayer::SignInView>, const std::string*) {});
        // Runs the answer to the authentication now, so that a test's later drain sees nothing but
        // its own reports.
        engine::MainQueue::getInstance()->drain();
        return kit;
    }
    // Parses the file as it is on disk at this moment. Text that does not parse leaves a document
    // that is no object, so callers that go on to read members check IsObject first.
    rapidjson::Document file() const
    {
        rapidjson::Document document;
        const std::string text = testsupport::readFile(mDocuments.file(LocalGameKit::kFileName));
        document.Parse(text.c_str(), text.size());
        return document;
    }
    using Scores = std::vector<std::pair<std::string, std::int64_t>>;
    using Achievements = std::vector<std::pair<std::string, double>>;
    // Copies the scores in the order the kit holds them, so a comparison checks the order as well
    // as the values.
    static Scores scoresOf(const LocalGameKit& kit)
    {
        Scores scores;
        for (const LocalGameKit::Score& score : kit.getScores())
            scores.emplace_back(score.leaderboardId, score.value);
        return scores;
    }
    static Achievements achievementsOf(const LocalGameKit& kit)
    {
        Achievements achievements;
        for (const LocalGameKit::Achievement& achievement : kit.getAchievements())
            achievements.emplace_back(achievement.identifier, achievement.percentComplete);
        return achievements;
    }

    // One folder for the whole test: it outlives the single kits, which is what lets restart find
    // the file of the kit before.
    testsupport::TempDir mDocuments;
};

TEST_F(LocalGameKitReportsTest, TheKitKeepsTheBestScoreAndTheHighestProgressAndARestartReadsThemBack)
{
    std::unique_ptr<LocalGameKit> kit = start();
    int answered = 0;
    // Counts through a reference to a local variable, so the queue has to be drained while the
    // test is still running.
    const auto answer = [&answered](const std::string* error) {
        EXPECT_EQ(error, nullptr);
        ++answered;
    };
    for (const auto& [leaderboard, value, context] :
         std::vector<std::tuple<std::string, std::int64_t, std::uint64_t>>{{"kv2.xp", 40, 1},
                                                                            {"kv2.distance", 7, 2},
                                                                            {"kv2.xp", 12, 3}, // lower: kept is 40
                                                                            {"kv2.xp", 41, 4},
                                                                            {"kv2.distance", 7, 5}}) // the same
        kit->reportScore(leaderboard, value, context, answer);
    // ach.first goes 50, then 20, which is lower and changes nothing, then 75.5, which is kept.
    for (const auto& [identifier, percent] : Achievements{{"ach.first", 50.0}, {"ach.second", 100.0},
                                                          {"ach.first", 20.0}, {"ach.first", 75.5}})
        kit->reportAchievement(identifier, percent, true, answer);
    engine::MainQueue::getInstance()->drain();
    // Five score reports and four achievement reports make nine answers, although three of the
    // nine change nothing.
    EXPECT_EQ(answered, 9) << "a report that keeps nothing new is answered as well";
    // Listed by first report: kv2.xp stays ahead of kv2.distance although its best value came
    // later.
    const Scores scores{{"kv2.xp", 41}, {"kv2.distance", 7}};
    const Achievements achievements{{"ach.first", 75.5}, {"ach.second", 100.0}};
    EXPECT_EQ(scoresOf(*kit), scores);
    // 41 came with context 4, so the context is replaced together with the value. For kv2.distance
    // the second 7 came with context 5 and changed neither.
    EXPECT_EQ(kit->getScores()[0].context, 4u) << "the context of the kept score";
    EXPECT_EQ(kit->getScores()[1].context, 2u) << "an equal score keeps the first";
    EXPECT_EQ(achievementsOf(*kit), achievements);

    kit->finishWrites();
    const rapidjson::Document written = file();
    ASSERT_TRUE(written.IsObject());
    EXPECT_EQ(written["scores"].Size(), 2u);
    EXPECT_EQ(written["achievements"].Size(), 2u);
    EXPECT_STREQ(written["playerID"].GetString(), "G:1");
    // The old kit has to be gone before restart reads the file. Assigning straight away would
    // build the new kit while the old one was still alive over the same file.
    kit.reset();
    kit = restart();
    EXPECT_EQ(scoresOf(*kit), scores);
    EXPECT_EQ(achievementsOf(*kit), achievements);
    EXPECT_TRUE(kit->isAuthenticated());
}

TEST_F(LocalGameKitReportsTest, AFileOfEveryReportSoFarFoldsOnLoadWithNothingEarnedLost)
{
    // The former kit logged every report: a long save leaves tens of thousands of them.
    std::string scores;
    std::string achievements;
    for (int i = 0; i < 25000; ++i)
    {
        // The values jump about, so the best is not simply the last: i = 0 to 4 give 0, 7919,
        // 15838, 23757 and 6663. Even steps go to kv2.xp and odd ones to kv2.distance.
        scores += std::string(i == 0 ? "" : ",") + R"({"leaderboard": "kv2.)" + (i % 2 == 0 ? "xp" : "distance") +
                  R"(", "value": )" + std::to_string((i * 7919) % 25013) + R"(, "context": 0})";
        // One step in a hundred adds an achievement, 250 in all, spread in turn over five
        // identifiers. The percentage climbs from 0 to 99, as 24900 / 250 is 99 in whole numbers.
        if (i % 100 == 0)
            achievements += std::string(i == 0 ? "" : ",") + R"({"identifier": "ach.)" + std::to_string(i / 100 % 5) +
                            R"(", "percentComplete": )" + std::to_string(i / 250) + R"(, "showsCompletionBanner": false})";
    }
    std::unique_ptr<LocalGameKit> kit =
        start(R"({"playerID": "G:1", "alias": "Ada", "signIn": "signedIn", "friends": ["G:2"], )"
              R"("defaultLeaderboard": "kv2.xp", "unknown": {"kept": true}, "scores": [)" +
              scores + R"(], "achievements": [)" + achievements + "]}");
    // The expected bests are worked out with the same formula as the log, in the order in which
    // the two leaderboards first appear in it.
    Scores best{{"kv2.xp", 0}, {"kv2.distance", 0}};
    for (int i = 0; i < 25000; ++i)
        best[i % 2].second = std::max<std::int64_t>(best[i % 2].second, (i * 7919) % 25013);
    Achievements highest{{"ach.0", 0}, {"ach.1", 0}, {"ach.2", 0}, {"ach.3", 0}, {"ach.4", 0}};
    // i / 250 is divided as integers here too, so the doubles hold the whole numbers that were
    // written and can be compared exactly.
    for (int i = 0; i < 25000; i += 100)
        highest[i / 100 % 5].second = std::max<double>(highest[i / 100 % 5].second, i / 250);
    EXPECT_EQ(scoresOf(*kit), best);
    EXPECT_EQ(achievementsOf(*kit), highest);
    EXPECT_TRUE(kit->isAuthenticated()) << "the game goes on with the same player";
    EXPECT_EQ(kit->alias(), "Ada");

    // The folded file replaces the log, with the members the kit does not own as they were.
    kit->finishWrites();
    const rapidjson::Document written = file();
    ASSERT_TRUE(written.IsObject());
    EXPECT_EQ(written["scores"].Size(), 2u);
    EXPECT_EQ(written["achievements"].Size(), 5u);
    EXPECT_EQ(written["friends"].Size(), 1u);
    EXPECT_STREQ(written["defaultLeaderboard"].GetString(), "kv2.xp");
    EXPECT_TRUE(written["unknown"]["kept"].GetBool());
    // The 25000 logged scores alone take over a million characters, so a file below 2000 bytes can
    // hold none of the old log beyond the folded entries.
    EXPECT_LT(testsupport::readFile(mDocuments.file(LocalGameKit::kFileName)).size(), 2000u);
    kit.reset();
    // The folded file has to load to the same bests as the log it replaced.
    EXPECT_EQ(scoresOf(*restart()), best);
}

TEST_F(LocalGameKitReportsTest, DamagedEntriesAreSkippedAndADamagedFileIsKeptWhileTheGameGoesOn)
{
    // Entries of the wrong shape among good ones: the good ones stay, the rest go with the fold.
    std::unique_ptr<LocalGameKit> kit = start(
        R"({"playerID": "G:1", "signIn": "signedIn", "scores": [{"leaderboard": "kv2.xp", "value": 5}, 7, )"
        R"({"leaderboard": "kv2.xp", "value": "many"}, {"leaderboard": "kv2.xp"}], "achievements": {"ach.first": 50}})");
    // Of the four score entries one is good; the others are a bare number, a text as value and an
    // entry without a value. The achievements are an object where a list belongs and count as
    // none.
    EXPECT_EQ(scoresOf(*kit), (Scores{{"kv2.xp", 5}}));
    EXPECT_TRUE(kit->getAchievements().empty());
    // The callback may be null when nobody waits for the answer.
    kit->reportScore("kv2.xp", 6, 0, nullptr);
    kit->finishWrites();
    kit.reset();
    EXPECT_EQ(scoresOf(*restart()), (Scores{{"kv2.xp", 6}}));

    // A file cut short is not the player's to lose: signed out, never written over.
    const std::string cut = R"({"playerID": "G:1", "signIn": "signedIn", "scores": [{"leaderboard": "kv2.xp", "val)";
    // Set up before the kit starts, because the line it has to catch is logged while the file is
    // loaded.
    testsupport::LogRecorder log;
    kit = start(cut);
    EXPECT_FALSE(kit->isAuthenticated());
    kit->reportAchievement("ach.first", 100.0, false, nullptr);
    kit->finishWrites();
    // The kit still takes reports in memory while it is signed out; it is the file that it leaves
    // alone.
    EXPECT_EQ(kit->getAchievements().size(), 1u);
    // The kit's end is a further chance to write, so the file is compared after it.
    kit.reset();
    EXPECT_EQ(testsupport::readFile(mDocuments.file(LocalGameKit::kFileName)), cut);
    EXPECT_EQ(log.count("is not a game-service identity"), 1);
}

TEST_F(LocalGameKitReportsTest, AWriteThatFailsIsLoggedOnceAndTheNextChangeWritesEverything)
{
    std::unique_ptr<LocalGameKit> kit = start();
    // The temporary file's place is taken, so no write can be made.
    const std::string blocker = mDocuments.file(std::string(LocalGameKit::kFileName) + ".tmp");
    // A directory under the temporary file's name makes opening it for writing fail whoever runs
    // the test, which taking away permissions would not do for root.
    ASSERT_EQ(::mkdir(blocker.c_str(), 0755), 0);
    testsupport::LogRecorder log;
    kit->reportScore("kv2.xp", 10, 0, nullptr);
    kit->finishWrites();
    EXPECT_EQ(log.count("LocalGameKit: cannot write"), 1);
    // HasMember needs an object, which the file still is: start wrote it before the write was
    // blocked.
    EXPECT_FALSE(file().HasMember("scores")) << "the file is as it was";
    EXPECT_EQ(scoresOf(*kit), (Scores{{"kv2.xp", 10}})) << "memory keeps it";

    ::rmdir(blocker.c_str());
    // Only the achievement is reported after the failure. The score of 10 must reach the file as
    // well, so a write carries the whole state and not the latest change.
    kit->reportAchievement("ach.first", 10.0, false, nullptr);
    // No finishWrites here: the kit's end has to complete the write that is still waiting.
    kit.reset();
    kit = restart();
    EXPECT_EQ(scoresOf(*kit), (Scores{{"kv2.xp", 10}}));
    EXPECT_EQ(achievementsOf(*kit), (Achievements{{"ach.first", 10.0}}));
}

TEST_F(LocalGameKitReportsTest, AFailedLastWriteIsTriedOnceMoreWhenTheKitEnds)
{
    std::unique_ptr<LocalGameKit> kit = start();
    const std::string blocker = mDocuments.file(std::string(LocalGameKit::kFileName) + ".tmp");
    ASSERT_EQ(::mkdir(blocker.c_str(), 0755), 0);
    kit->reportScore("kv2.xp", 10, 0, nullptr);
    // Waits for the write to fail while the blocker is in place. No report follows, so only the
    // kit's end can bring the score to the file.
    kit->finishWrites();
    ::rmdir(blocker.c_str());
    kit.reset();
    EXPECT_EQ(scoresOf(*restart()), (Scores{{"kv2.xp", 10}}));
}

} // namespace
