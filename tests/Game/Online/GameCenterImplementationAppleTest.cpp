/*
 * Drives the Game Center service through log-in, friends, scores, achievements and views, with a
 * LocalGameKit standing where the platform's kit would. A test writes the player's JSON file and
 * builds the kit over it with kit(), calls the service, then runs settle(), because the kit's
 * answers travel through the main queue. Where a check follows a call with no settle() between
 * them, the effect has to happen inside the call itself. Outcomes are read from an Answer, the
 * recorded log, the service's getters and the kit's own lists.
 */
#include "Online/GameCenterImplementationApple.h"

#include "LocalGameKit.h"

#include "platform/MainQueue.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using marrowick::korvalle::social::GameCenterHooks;
using marrowick::korvalle::social::GameCenterImplementationApple;

namespace {

// Test values only; the game's come with its configuration.
const std::string kKey = "0123456789abcdefghijklmnopqrstuv";
// One AES block, 16 characters; the key above has 32, the 256 bits that the openssl command below
// is told to use. Changing either length makes every encipherment come out empty.
const std::string kVector = "ABCDEFGHIJKLMNOP";

// Two digits per byte, so byte 0x0a gives "0a" and not "a". The loop variable is unsigned because
// a negative char would be widened and print as more than two digits.
std::string hex(const std::string& bytes)
{
    std::string text;
    char digits[3];
    for (unsigned char byte : bytes)
    {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// What the openssl command makes of the same bytes, as lowercase hexadecimal.
std::string opensslEncipher(const testsupport::TempDir& dir, const std::string& plain)
{
    // The bytes go through a file and not the command line, so the shell has no chance to
    // interpret them.
    const std::string input = dir.write("plain.bin", plain);
    const std::string command = "openssl enc -aes-256-cbc -K " + hex(kKey) + " -iv " + hex(kVector) + " -in " + input;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // Not hexadecimal on purpose: a pipe that cannot be opened makes the comparison fail visibly
    // instead of passing unnoticed.
    if (pipe == nullptr)
        return "(no openssl)";
    std::string out;
    char buffer[256];
    std::size_t read = 0;
    // The cipher text is binary and may hold zero bytes, so it is appended by the count read and
    // not as a C string.
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, read);
    ::pclose(pipe);
    return hex(out);
}

// A completion that counts its calls and keeps the last result.
struct Answer
{
    // Kept apart from the result so that a test can tell "not called" from "called with false" and
    // notice a second call.
    int calls = 0;
    std::optional<bool> result;
    // The returned function holds this object's address. The Answer must therefore stay where it
    // is, uncopied, for as long as the service may still call back.
    std::function<void(bool)> callback()
    {
        return [this](bool value) {
            ++calls;
            result = value;
        };
    }
};

class GameCenterImplementationAppleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The main queue is one object for the whole process, so work left by an earlier test
        // would otherwise run in this one.
        engine::MainQueue::getInstance()->clear();
        mService.setCipher(kKey, kVector);
        GameCenterHooks hooks;
        hooks.reportProfileScores = [this] { ++miScoreReports; };
        mService.setHooks(hooks);
    }
    // Runs while the members still exist, so queued calls that refer to the service or the kit are
    // dropped before those are destroyed.
    void TearDown() override { engine::MainQueue::getInstance()->clear(); }

    // The player's file, then the kit over it.
    LocalGameKit& kit(const std::string& json)
    {
        // The file has to be there first, since the kit reads it as it is constructed. A second
        // call in one test replaces both file and kit, and a reference from the first call is then
        // no longer valid.
        mDocuments.write(LocalGameKit::kFileName, json);
        mpKit = std::make_unique<LocalGameKit>(mDocuments.path());
        mService.setLayer(mpKit.get());
        return *mpKit;
    }
    // Until the kit has nothing more to answer.
    static void settle()
    {
        // One answer may queue the next, such as friends after the sign-in, so draining repeats
        // until a round runs nothing. The limit of 20 rounds keeps work that queues itself forever
        // from hanging the test.
        for (int i = 0; i < 20 && engine::MainQueue::getInstance()->drain() > 0; ++i)
        {
        }
    }
    std::string encipher(const std::string& id) const
    {
        return GameCenterImplementationApple::encipherIdentifier(id, kKey, kVector);
    }

    testsupport::TempDir mDocuments;
    testsupport::LogRecorder mLog;
    std::unique_ptr<LocalGameKit> mpKit;
    // Declared after the kit and the directory, so it is destroyed before them: it holds only a
    // plain pointer to the kit.
    GameCenterImplementationApple mService;
    int miScoreReports = 0;
};

// The friends are deliberately out of numeric order, which lets a test tell "order kept" from
// "sorted".
const char* const kSignedIn =
    R"({"playerID": "G:1001", "alias": "Ada", "signIn": "signedIn", "friends": ["G:7", "G:3", "G:5"]})";

TEST_F(GameCenterImplementationAppleTest, IdentifiersEncipherLikeTheOpensslCommandInWholeBlocks)
{
    // Lengths on both sides of a block edge, where the padding changes the number of blocks.
    for (std::size_t length : {1u, 15u, 16u, 17u, 32u})
    {
        SCOPED_TRACE(length);
        const std::string id(length, 'g');
        const std::string text = encipher(id);
        // Padding is added even to a full block. 15 characters give one block, 32 digits; 16 give
        // two, 64 digits; 32 give three, 96 digits.
        EXPECT_EQ(text.size(), 32 * (length / 16 + 1));
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(text, opensslEncipher(mDocuments, id));
    }
    EXPECT_EQ(encipher("G:1001"), encipher("G:1001")) << "one identifier, one text";
}

TEST_F(GameCenterImplementationAppleTest, AKeyOrVectorOfTheWrongLengthGivesTheEmptyText)
{
    // 31 characters of key here, 17 of vector on the next line: too short and too long are both
    // refused, neither cut nor filled up.
    EXPECT_EQ(GameCenterImplementationApple::encipherIdentifier("G:1", kKey.substr(1), kVector), "");
    EXPECT_EQ(GameCenterImplementationApple::encipherIdentifier("G:1", kKey, kVector + "Q"), "");
    EXPECT_EQ(GameCenterImplementationApple::encipherIdentifier("G:1", "", ""), "");
}

TEST_F(GameCenterImplementationAppleTest, ASignedInPlayerReportsScoresAndGetsEncipheredFriendsInOrder)
{
    kit(kSignedIn);
    Answer answer;
    mService.silentLogIn(answer.callback());
    settle();

    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.result, true);
    EXPECT_EQ(mLog.count("  GC authenticated! :)"), 1);
    EXPECT_EQ(mLog.count("GameCenterImplementationApple::requestGameCenterData"), 1);
    EXPECT_EQ(miScoreReports, 1);
    EXPECT_TRUE(mService.isFullyAuthenticated());
    EXPECT_TRUE(mService.isPlayerLoggedIn());
    // The getter gives the enciphered identifier, while the alias stays readable. The friends
    // below are enciphered one by one with the same key and vector.
    EXPECT_EQ(mService.getPlayerID(), encipher("G:1001"));
    EXPECT_EQ(mService.getPlayerAlias(), "Ada");
    EXPECT_EQ(mService.getFriendIDs(), (std::vector<std::string>{encipher("G:7"), encipher("G:3"), encipher("G:5")}));
    for (const std::string& line : mLog.all())
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}

TEST_F(GameCenterImplementationAppleTest, AFullyAuthenticatedPlayerLogsInAtOnceWithoutReportingAgain)
{
    kit(kSignedIn);
    // An empty completion is allowed for a log-in, unlike for addCallbackForFullAuthentication.
    mService.silentLogIn(nullptr);
    settle();
    ASSERT_TRUE(mService.isFullyAuthenticated());

    Answer again;
    mService.logInWithUI(again.callback());
    EXPECT_EQ(again.calls, 1) << "before the call returns";
    EXPECT_EQ(again.result, true);
    EXPECT_EQ(miScoreReports, 1);
}

TEST_F(GameCenterImplementationAppleTest, ADisabledServiceFailsTheLogInWithItsError)
{
    kit(R"({"signIn": "disabled", "error": "Account restricted"})");
    Answer answer;
    mService.logInWithUI(answer.callback());
    settle();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.result, false);
    // The message and the error text from the player's file form a single log entry with a line
    // break inside.
    EXPECT_EQ(mLog.count("  GC disabled! :(\n    error = Account restricted"), 1);
    EXPECT_EQ(mService.getAuthenticationState(), marrowick::korvalle::social::GameCenterAuthStateFailed);

    Answer later;
    mService.silentLogIn(later.callback());
    EXPECT_EQ(later.result, false) << "a failed state answers at once";
}

TEST_F(GameCenterImplementationAppleTest, ASilentLogInWaitsAtTheSignInViewAndALaterOneWithViewPresentsIt)
{
    LocalGameKit& gameKit = kit(R"({"signIn": "needsSignIn"})");
    Answer silent;
    mService.silentLogIn(silent.callback());
    settle();
    EXPECT_EQ(silent.calls, 0) << "pending";
    EXPECT_FALSE(gameKit.isSignInViewPresented());
    EXPECT_EQ(mLog.count("  GC showAuthenticationDialogWhenReasonable"), 1);

    Answer withView;
    // The kit asked for its view during the silent log-in, so the service already has it and can
    // present it without another round of the queue.
    mService.logInWithUI(withView.callback());
    EXPECT_TRUE(gameKit.isSignInViewPresented()) << "at once";
    gameKit.acceptSignIn();
    settle();
    EXPECT_EQ(silent.calls, 0) << "the newer request dropped it";
    EXPECT_EQ(withView.calls, 1);
    EXPECT_EQ(withView.result, true);
    EXPECT_FALSE(mService.getPlayerID().empty());
    // The kit's file writing has to be finished before the file is read back. It started with
    // "needsSignIn", so finding "signedIn" proves that the accepted sign-in was saved.
    gameKit.finishWrites();
    EXPECT_NE(testsupport::readFile(mDocuments.file(LocalGameKit::kFileName)).find("\"signedIn\""), std::string::npos);
}

// Held while the game asks the player something first, the sign-in view waits and comes on
// the release; a silent log-in since has dropped the request that wanted it.
TEST_F(GameCenterImplementationAppleTest, AHeldSignInViewComesOnTheReleaseUnlessNoLogInWantsItThen)
{
    for (const bool silentSince : {false, true})
    {
        SCOPED_TRACE(silentSince ? "a silent log-in since" : "the log-in still waits");
        // Each round needs a fresh file and kit, because the round without the silent log-in ends
        // signed in.
        LocalGameKit& gameKit = kit(R"({"signIn": "needsSignIn"})");
        // A service of its own for the same reason: its authentication state would carry over from
        // one round to the next.
        GameCenterImplementationApple service;
        service.setCipher(kKey, kVector);
        service.setLayer(&gameKit);
        service.holdSignInView(true);
        Answer answer;
        service.logInWithUI(answer.callback());
        settle();
        EXPECT_FALSE(gameKit.isSignInViewPresented()) << "held";
        Answer silent;
        if (silentSince)
            service.silentLogIn(silent.callback());
        // The release presents the view only if a log-in that wants it is still waiting. In the
        // second round the silent log-in has replaced that request, so nothing appears.
        service.holdSignInView(false);
        EXPECT_EQ(gameKit.isSignInViewPresented(), !silentSince);
        if (silentSince)
            continue;
        gameKit.acceptSignIn();
        settle();
        EXPECT_EQ(answer.result, true);
        service.holdSignInView(true);
        service.holdSignInView(false);
        EXPECT_FALSE(gameKit.isSignInViewPresented()) << "nothing waits once signed in";
    }
}

TEST_F(GameCenterImplementationAppleTest, RefusingTheSignInViewFailsTheLogIn)
{
    // A file without a "signIn" entry leads to the sign-in view, just as "needsSignIn" does.
    LocalGameKit& gameKit = kit("{}");
    Answer answer;
    mService.logInWithUI(answer.callback());
    settle();
    ASSERT_TRUE(gameKit.isSignInViewPresented());
    gameKit.refuseSignIn();
    settle();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.result, false);
    EXPECT_FALSE(mService.isPlayerLoggedIn());
}

TEST_F(GameCenterImplementationAppleTest, ZeroFriendsStillCompleteTheLogIn)
{
    kit(R"({"playerID": "G:1", "alias": "Bo", "signIn": "signedIn", "friends": []})");
    Answer answer;
    mService.silentLogIn(answer.callback());
    settle();
    EXPECT_EQ(answer.result, true);
    EXPECT_TRUE(mService.getFriendIDs().empty());
    EXPECT_EQ(mLog.count("    Found 0 friends."), 1);
}

TEST_F(GameCenterImplementationAppleTest, FailingFriendsKeepTheQueueUntilALaterSignInRunsItOnceInOrder)
{
    LocalGameKit& gameKit = kit(R"({"playerID": "G:1", "alias": "Bo", "signIn": "signedIn", "friendsFail": true})");
    std::vector<int> ran;
    mService.addCallbackForFullAuthentication([&ran] { ran.push_back(1); });
    mService.addCallbackForFullAuthentication([&ran] { ran.push_back(2); });
    Answer answer;
    mService.silentLogIn(answer.callback());
    settle();
    EXPECT_EQ(answer.result, false);
    EXPECT_EQ(mLog.count("    loadFriendsWithCompletionHandler error: "), 1);
    EXPECT_FALSE(mService.isFullyAuthenticated());
    // The identifier and alias are stored before the friends are loaded, so a filled player ID
    // alone does not mean full authentication.
    EXPECT_EQ(mService.getPlayerID(), encipher("G:1")) << "set although not sent";
    EXPECT_EQ(mService.getPlayerAlias(), "Bo");
    EXPECT_TRUE(ran.empty());

    mDocuments.write(LocalGameKit::kFileName, R"({"playerID": "G:1", "alias": "Bo", "signIn": "signedIn"})");
    // Reloading makes the kit sign the player in again from the new file. No log-in is called
    // here, yet the service completes and runs the two queued callbacks.
    gameKit.reload();
    settle();
    EXPECT_TRUE(mService.isFullyAuthenticated());
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    mService.silentLogIn(nullptr);
    settle();
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "once";

    mService.addCallbackForFullAuthentication([&ran] { ran.push_back(3); });
    EXPECT_EQ(ran.back(), 3) << "at once when fully authenticated";
}

TEST_F(GameCenterImplementationAppleTest, ClearedCallbacksNeverRun)
{
    kit(kSignedIn);
    bool ran = false;
    mService.addCallbackForFullAuthentication([&ran] { ran = true; });
    mService.clearCallbacksForFullAuthentication();
    mService.silentLogIn(nullptr);
    settle();
    EXPECT_TRUE(mService.isFullyAuthenticated());
    EXPECT_FALSE(ran);
}

TEST_F(GameCenterImplementationAppleTest, AnEmptyFullAuthenticationCallbackStops)
{
    // The call runs in a child process that must end, and "callback" is a pattern its error output
    // has to match.
    EXPECT_DEATH(mService.addCallbackForFullAuthentication(nullptr), "callback");
}

TEST_F(GameCenterImplementationAppleTest, ScoresWaitForTheSignInButAchievementsDoNot)
{
    LocalGameKit& gameKit = kit(R"({"signIn": "needsSignIn"})");
    // No log-in has been asked for, so both score reports stop at the service, each with its own
    // log line.
    mService.reportScore("korvalle2.experience", 40);
    mService.reportScoreToDefaultLeaderboard(41);
    EXPECT_EQ(mLog.count("  Player is not authenticated!"), 2);
    mService.reportAchievementProgress("ach.first", 1.0f);
    settle();
    EXPECT_TRUE(gameKit.getScores().empty());
    ASSERT_EQ(gameKit.getAchievements().size(), 1u);
    EXPECT_EQ(gameKit.getAchievements()[0].identifier, "ach.first");
    // The service takes a fraction and the kit a percentage: 1.0 becomes 100.0.
    EXPECT_DOUBLE_EQ(gameKit.getAchievements()[0].percentComplete, 100.0);
    EXPECT_FALSE(gameKit.getAchievements()[0].showsCompletionBanner);
}

TEST_F(GameCenterImplementationAppleTest, ASignedInPlayersScoresReachTheKitAndItsDefaultLeaderboard)
{
    LocalGameKit& gameKit = kit(R"({"playerID": "G:1", "signIn": "signedIn", "defaultLeaderboard": "korvalle2.distance"})");
    mService.silentLogIn(nullptr);
    settle();
    mService.reportScore("korvalle2.experience", 40);
    mService.reportScoreToDefaultLeaderboard(7);
    settle();
    ASSERT_EQ(gameKit.getScores().size(), 2u);
    EXPECT_EQ(gameKit.getScores()[0].leaderboardId, "korvalle2.experience");
    EXPECT_EQ(gameKit.getScores()[1].leaderboardId, "korvalle2.distance");
    EXPECT_EQ(gameKit.getScores()[1].value, 7);
    EXPECT_EQ(mLog.count("  Score report completed with SUCCESS!"), 2);
    EXPECT_EQ(mLog.count("  Default leaderboard ID loaded! LeaderboardID = korvalle2.distance"), 1);
    // Kept in the player's file over a restart.
    EXPECT_EQ(LocalGameKit(mDocuments.path()).getScores().size(), 2u);
}

TEST_F(GameCenterImplementationAppleTest, TheViewsOpenInTheirStatesAndCloseThroughTheDelegate)
{
    LocalGameKit& gameKit = kit(kSignedIn);
    mService.showGameCenter();
    mService.showAchievements();
    // GameKit's numbers for the view's state: -1 is the default page, 1 the achievements. Both
    // views open without a log-in.
    EXPECT_EQ(gameKit.getViewStates(), (std::vector<int>{-1, 1}));
    gameKit.finishGameCenterView();
    EXPECT_EQ(mLog.count("GameCenterControllerDelegate::gameCenterViewControllerDidFinish"), 1);
    EXPECT_FALSE(gameKit.isGameCenterViewPresented());

    gameKit.setGameCenterViewAvailable(false);
    mService.showGameCenter();
    EXPECT_EQ(gameKit.getViewStates().size(), 2u) << "nothing happens without the view";
}

TEST_F(GameCenterImplementationAppleTest, AMalformedIdentityFileIsSignedOutWithOneLineAndKept)
{
    const std::string broken = R"({"playerID": "G:1", "signIn": )";
    LocalGameKit& gameKit = kit(broken);
    // Logged while the kit is being built, before anyone logs in.
    EXPECT_EQ(mLog.count(mDocuments.file(LocalGameKit::kFileName)), 1);
    Answer answer;
    mService.silentLogIn(answer.callback());
    settle();
    EXPECT_EQ(answer.result, false);
    EXPECT_FALSE(gameKit.isAuthenticated());
    mService.reportAchievementProgress("ach.first", 0.5f);
    settle();
    // Neither the failed log-in nor the achievement report may replace the player's file, so its
    // text must match to the last character.
    EXPECT_EQ(testsupport::readFile(mDocuments.file(LocalGameKit::kFileName)), broken);
}

TEST_F(GameCenterImplementationAppleTest, WithoutAKitEveryLogInFails)
{
    // No kit() call, so the service has no layer and must refuse inside the call, without the
    // queue.
    Answer answer;
    mService.silentLogIn(answer.callback());
    EXPECT_EQ(answer.result, false);
    EXPECT_FALSE(mService.isPlayerLoggedIn());
}

} // namespace
