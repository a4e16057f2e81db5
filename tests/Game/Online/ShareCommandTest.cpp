/*
 * Drives ShareCommand::Share from the scene hooks through the Twitter, Facebook and Instagram
 * managers down to local sheets that write files instead of opening a network. A share asks the
 * hooks for a running scene and a picture, hands the picture to the chosen service, and gets the
 * answer later through the main queue, so the tests call Drain before they look at most results.
 * An answer first restores the share button, then goes to the callback or to a message. The
 * command, the managers and the queue are singletons, which is why the fixture connects and
 * disconnects them for each test.
 */
#include "Online/FacebookDelegateIOS.h"
#include "Online/FacebookImplementationIOS.h"
#include "Online/FacebookManager.h"
#include "Online/InstagramIOS.h"
#include "Online/InstagramManager.h"
#include "Online/ShareCommand.h"
#include "Online/TwitterIOS.h"
#include "Online/TwitterManager.h"

#include "LocalShareSheets.h"
#include "LocalSocialSdk.h"

#include "platform/FileUtilsApple.h"
#include "platform/MainQueue.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using marrowick::korvalle::social::FacebookManager;
using marrowick::korvalle::social::ShareCommand;
using marrowick::korvalle::social::ShareCommandHooks;

namespace {

const char* const kVillageShot = "villageSceneScreenshot.jpg";
const char* const kKingdomShot = "kingdomSceneScreenshot.jpg";

// Keeps each answer in order, so a test can tell no answer from one answer or two. The callback
// holds a pointer to this object, so the Outcome must stay in place until the queue has been
// drained.
struct Outcome
{
    std::vector<bool> results;
    std::function<void(bool)> callback()
    {
        return [this](bool success) { results.push_back(success); };
    }
};

// The command over the desktop's sheets and social-network SDK, with a scene of hooks whose picture
// is a file of the test's documents directory.
class ShareCommandTest : public ::testing::Test
{
protected:
    // The singletons get raw pointers to the sheets and the SDK, which stay owned by the fixture.
    // The queue is cleared before anything is connected, so no task left by an earlier test can
    // run against them.
    void SetUp() override
    {
        engine::FileUtilsApple::getInstance()->setWritablePath(mDocuments.path());
        engine::MainQueue::getInstance()->clear();
        mpSheets = std::make_unique<LocalShareSheets>(mDocuments.path());
        TwitterIOS::SetLayer(mpSheets.get());
        InstagramIOS::SetLayer(mpSheets.get());
        mpSdk = std::make_unique<LocalSocialSdk>(mDocuments.path(), "", "");
        FacebookManager::GetInstance()->getImplementation()->setLayer(mpSdk.get());
        mDocuments.write(kVillageShot, "picture bytes");
        mDocuments.write(kKingdomShot, "kingdom bytes");

        // The hooks capture the fixture and read mbScene and msScreenshot when they are called, so
        // a test can change either between two shares without setting the hooks again.
        ShareCommandHooks hooks;
        hooks.isGameSceneRunning = [this] { return mbScene; };
        hooks.prepareSceneScreenshot = [this] {
            mvCalls.push_back("screenshot");
            return msScreenshot;
        };
        hooks.restoreShareButton = [this] { mvCalls.push_back("restore"); };
        hooks.showMessage = [this](const std::string& header, const std::string& text, const std::string& button) {
            mvCalls.push_back("message " + header + " " + text + " " + button);
        };
        ShareCommand::SetHooks(std::move(hooks));
    }
    // The hooks go first because they capture this fixture. The layers are set to null here
    // because the sheets and the SDK die with the fixture's members, after TearDown, while the
    // singletons live on. Clearing the queue drops answers that would otherwise reach a dead
    // Outcome.
    void TearDown() override
    {
        ShareCommand::SetHooks({});
        ShareCommand::DestroyInstance();
        TwitterManager::DestroyInstance();
        InstagramManager::DestroyInstance();
        TwitterIOS::SetLayer(nullptr);
        InstagramIOS::SetLayer(nullptr);
        FacebookManager::GetInstance()->getImplementation()->setLayer(nullptr);
        FacebookDelegateIOS::getInstance()->registerShareCompletionCallback(nullptr);
        engine::MainQueue::getInstance()->clear();
    }

    // Drains several times, so that work queued by a drained task also runs before the test goes
    // on.
    static void Drain()
    {
        for (int i = 0; i < 4; ++i)
            engine::MainQueue::getInstance()->drain();
    }
    // Adds the sheets and dialogs of both local layers, so zero means that no service got as far
    // as showing anything.
    int ServicesReached() const
    {
        return mpSdk->getComposeSheetsShown() + mpSdk->getShareDialogsShown() + mpSheets->getComposeSheetsShown() +
               mpSheets->getDocumentSheetsShown();
    }

    testsupport::TempDir mDocuments;
    std::unique_ptr<LocalShareSheets> mpSheets;
    std::unique_ptr<LocalSocialSdk> mpSdk;
    bool mbScene = true;
    // The name the screenshot hook returns, relative to the documents directory. An empty string
    // means that no picture could be made.
    std::string msScreenshot = kVillageShot;
    // The log of hook calls in the order they happened; tests compare it whole, so an extra or
    // missing call fails too.
    std::vector<std::string> mvCalls;
};

TEST_F(ShareCommandTest, WithoutAGameSceneTheCallbackGetsFalseAtOnceAndTheStoredRequestStays)
{
    Outcome first;
    ShareCommand::Share(ShareCommand::kTwitter, first.callback(), false);
    ASSERT_EQ(ShareCommand::GetInstance()->GetService(), ShareCommand::kTwitter);

    mbScene = false;
    Outcome refused;
    ShareCommand::Share(ShareCommand::kFacebook, refused.callback(), true);
    // Checked before any Drain: the refusal is given inside the call, not through the queue.
    EXPECT_EQ(refused.results, std::vector<bool>{false});
    EXPECT_EQ(ShareCommand::GetInstance()->GetService(), ShareCommand::kTwitter);

    // The first share's answer finds no scene either: it is dropped, nothing is restored.
    Drain();
    EXPECT_TRUE(first.results.empty());
    // One screenshot, taken by the first share. The refused one stopped at the scene check and
    // never asked for a picture.
    EXPECT_EQ(mvCalls, std::vector<std::string>{"screenshot"});
}

TEST_F(ShareCommandTest, ASceneWithoutAPictureReportsFalseAndTouchesNoService)
{
    msScreenshot.clear();
    for (const int service : {ShareCommand::kFacebook, ShareCommand::kTwitter, ShareCommand::kInstagram})
    {
        Outcome outcome;
        ShareCommand::Share(service, outcome.callback(), true);
        Drain();
        EXPECT_EQ(outcome.results, std::vector<bool>{false}) << service;
    }
    // Without a callback and with the popup asked for, a missing picture still shows no message.
    ShareCommand::Share(ShareCommand::kTwitter, nullptr, true);
    Drain();
    EXPECT_EQ(ServicesReached(), 0);
    // Three shares from the loop and this last one make four screenshots.
    EXPECT_EQ(mvCalls, std::vector<std::string>(4, "screenshot")) << "no message and no restore";
}

TEST_F(ShareCommandTest, EachServiceNumberReachesItsNetworkAndAnyOtherDoesNothing)
{
    mpSheets->setInstagramInstalled(true);
    struct Case
    {
        int service;
        int socialSheets, tweets, documents;
        std::vector<bool> results;
    };
    // Each row gives the service, the expected growth of the three sheet counters and the expected
    // answers. Instagram opens its document sheet but never answers, so its results are empty like
    // those of the unknown numbers.
    const Case cases[] = {
        {ShareCommand::kFacebook, 1, 0, 0, {true}},
        {ShareCommand::kTwitter, 0, 1, 0, {true}},
        {ShareCommand::kInstagram, 0, 0, 1, {}},
        {0, 0, 0, 0, {}},
        {4, 0, 0, 0, {}},
        {-1, 0, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.service);
        // The counters run on through the loop, so each row compares the difference with the value
        // before its share.
        const int socialBefore = mpSdk->getComposeSheetsShown();
        const int tweetsBefore = mpSheets->getComposeSheetsShown();
        const int documentsBefore = mpSheets->getDocumentSheetsShown();
        // The Instagram route renames its picture away, so it uses the kingdom shot and leaves the
        // village shot for the other rows.
        msScreenshot = c.service == ShareCommand::kInstagram ? kKingdomShot : kVillageShot;
        mvCalls.clear();
        Outcome outcome;
        ShareCommand::Share(c.service, outcome.callback(), true);
        Drain();
        EXPECT_EQ(mpSdk->getComposeSheetsShown() - socialBefore, c.socialSheets);
        EXPECT_EQ(mpSheets->getComposeSheetsShown() - tweetsBefore, c.tweets);
        EXPECT_EQ(mpSheets->getDocumentSheetsShown() - documentsBefore, c.documents);
        EXPECT_EQ(outcome.results, c.results);
        const bool answered = !c.results.empty();
        // An unknown number still costs a screenshot, because the picture is taken before the
        // service is chosen. The button is restored only when an answer arrives.
        EXPECT_EQ(mvCalls, (answered ? std::vector<std::string>{"screenshot", "restore"}
                                     : std::vector<std::string>{"screenshot"}));
    }
}

TEST_F(ShareCommandTest, TheOutcomeGoesToTheCallbackElseToAMessageWhenAskedAfterTheShareButtonIsBack)
{
    struct Case
    {
        bool callback, popup, done;
        std::vector<std::string> calls;
    };
    // A callback wins over the popup: the first row asks for both and shows no message. Without a
    // callback the popup flag decides, and with neither the outcome is dropped once the button is
    // restored.
    const Case cases[] = {
        {true, true, true, {"screenshot", "restore"}},
        {true, false, false, {"screenshot", "restore"}},
        {false, true, true, {"screenshot", "restore", "message share_success_h share_success_t ok_button"}},
        {false, true, false, {"screenshot", "restore", "message share_failed_h share_failed_t ok_button"}},
        {false, false, true, {"screenshot", "restore"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "callback " << c.callback << " popup " << c.popup << " done " << c.done);
        mvCalls.clear();
        mpSheets->setComposeDone(c.done);
        Outcome outcome;
        std::vector<std::string> callsWhenReported;
        std::function<void(bool)> callback;
        if (c.callback)
            callback = [&](bool success) {
                // Copies the calls at the moment of the answer, so the test can prove that the
                // restore came before it and not merely at some time during the drain.
                callsWhenReported = mvCalls;
                outcome.results.push_back(success);
            };
        ShareCommand::Share(ShareCommand::kTwitter, callback, c.popup);
        Drain();
        EXPECT_EQ(mvCalls, c.calls);
        if (c.callback)
        {
            EXPECT_EQ(outcome.results, std::vector<bool>{c.done});
            EXPECT_EQ(callsWhenReported, c.calls) << "the share button is back before the caller hears";
        }
    }
}

TEST_F(ShareCommandTest, AShareStartedWhileOneRunsTakesTheFirstOnesOutcomeOnce)
{
    Outcome first, second;
    ShareCommand::Share(ShareCommand::kTwitter, first.callback(), false);
    // Set after the first share, whose outcome is already fixed as done. The true that arrives
    // below can therefore only come from the first share, as the second would report false.
    mpSheets->setComposeDone(false);
    ShareCommand::Share(ShareCommand::kTwitter, second.callback(), false);
    Drain();
    // The second Share replaced the stored callback, so the first caller is never told.
    EXPECT_TRUE(first.results.empty());
    EXPECT_EQ(second.results, std::vector<bool>{true}) << "the first share's answer, and only it";
}

TEST_F(ShareCommandTest, TheTweetCarriesThePictureAndTheTextOfItsNameIntoTheSharedFolder)
{
    Outcome outcome;
    ShareCommand::Share(ShareCommand::kTwitter, outcome.callback(), false);
    Drain();
    ASSERT_EQ(outcome.results, std::vector<bool>{true});
    // The local sheet stores what was tweeted as two files in Shared: the picture under its own
    // name, and the text under that name with .txt added.
    const std::string shared = mDocuments.file(std::string("Shared/") + kVillageShot);
    EXPECT_EQ(testsupport::readFile(shared), "picture bytes");
    // No texts loaded: the text is its key, the picture's file name.
    EXPECT_EQ(testsupport::readFile(shared + ".txt"), kVillageShot);

    mpSheets->setComposeDone(false);
    ShareCommand::Share(ShareCommand::kTwitter, outcome.callback(), false);
    Drain();
    EXPECT_EQ(outcome.results.back(), false) << "cancelled";

    mpSheets->setComposeSheetAvailable(false);
    EXPECT_FALSE(TwitterManager::IsSupported());
    ShareCommand::Share(ShareCommand::kTwitter, outcome.callback(), false);
    Drain();
    // The two answers are the true and the false from above; the third share adds none.
    EXPECT_EQ(outcome.results.size(), 2u) << "no sheet: nothing reported";
}

TEST_F(ShareCommandTest, ATweetOfAMissingOrUnwritablePictureIsAFailure)
{
    testsupport::LogRecorder log;
    // The scene returns a name with no file behind it. The share fails before a sheet is counted,
    // but the caller still gets its false.
    msScreenshot = "noSuchPicture.jpg";
    Outcome outcome;
    ShareCommand::Share(ShareCommand::kTwitter, outcome.callback(), false);
    Drain();
    EXPECT_EQ(outcome.results, std::vector<bool>{false});
    EXPECT_EQ(mpSheets->getComposeSheetsShown(), 0);

    // A "Shared" that is a file cannot take the picture.
    msScreenshot = kVillageShot;
    // With a plain file named Shared, the folder cannot be created and the copy fails. The second
    // false is added to the first in the same Outcome.
    mDocuments.write("Shared", "in the way");
    ShareCommand::Share(ShareCommand::kTwitter, outcome.callback(), false);
    Drain();
    EXPECT_EQ(outcome.results, (std::vector<bool>{false, false}));
    EXPECT_TRUE(log.hasPrefix("LocalShareSheets: "));
}

TEST_F(ShareCommandTest, TheKingdomPictureGoesToThePictureNetworkUnderItsIgoNameAndReportsNothing)
{
    mpSheets->setInstagramInstalled(true);
    EXPECT_TRUE(InstagramManager::IsSupported());
    EXPECT_TRUE(InstagramManager::GetInstance()->isInstagramInstalled());
    msScreenshot = kKingdomShot;
    Outcome outcome;
    ShareCommand::Share(ShareCommand::kInstagram, outcome.callback(), true);
    Drain();
    EXPECT_TRUE(outcome.results.empty());
    EXPECT_EQ(mvCalls, std::vector<std::string>{"screenshot"});
    struct stat info;
    // stat returns 0 for a file that exists, so any other value shows that the picture was renamed
    // to .igo and not copied.
    EXPECT_NE(::stat(mDocuments.file(kKingdomShot).c_str(), &info), 0) << "no JPEG until the next picture";
    EXPECT_EQ(testsupport::readFile(mDocuments.file(std::string(kKingdomShot) + ".igo")), "kingdom bytes");
    const std::string shared = mDocuments.file(std::string("Shared/") + kKingdomShot + ".igo");
    EXPECT_EQ(testsupport::readFile(shared), "kingdom bytes");
    rapidjson::Document description;
    // The sheet describes the shared document in a JSON file beside it, with the type identifier
    // and the annotation that carries the caption.
    description.Parse(testsupport::readFile(shared + ".json").c_str());
    ASSERT_TRUE(description.IsObject());
    EXPECT_STREQ(description["UTI"].GetString(), "com.instagram.exclusivegram");
    ASSERT_TRUE(description["annotation"].IsObject());
    EXPECT_EQ(description["annotation"].MemberCount(), 1u);
    // No texts loaded: the caption is its key.
    EXPECT_STREQ(description["annotation"]["InstagramCaption"].GetString(), kKingdomShot);
}

TEST_F(ShareCommandTest, ThePictureNetworkOnlyLogsNamesItCannotTakeAndFailedRenames)
{
    mpSheets->setInstagramInstalled(true);
    // The table below keeps pointers into this string, so it must outlive the cases.
    const std::string unsupported = "Instagram sharing doesn't support any other files than .jpg and .png!";
    struct Case
    {
        const char* name;
        const char* logged;
    };
    // The name a.j is shorter than the ending .jpg, which covers the length check as well as the
    // comparison. The name missing.jpg has a valid ending and fails only at the rename. The last
    // name would leave the documents directory and is refused.
    const Case cases[] = {
        {"a.j", unsupported.c_str()},
        {"picture.gif", unsupported.c_str()},
        {"missing.jpg", "File couldn't be renamed, sorry!"},
        {"../kingdomSceneScreenshot.jpg", "InstagramIOS::sharePhoto: '../kingdomSceneScreenshot.jpg' is not a file of the documents directory"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::LogRecorder log;
        msScreenshot = c.name;
        Outcome outcome;
        ShareCommand::Share(ShareCommand::kInstagram, outcome.callback(), true);
        Drain();
        EXPECT_TRUE(log.has(c.logged));
        EXPECT_TRUE(outcome.results.empty());
        EXPECT_EQ(mpSheets->getDocumentSheetsShown(), 0);
    }
    EXPECT_EQ(testsupport::readFile(mDocuments.file(kKingdomShot)), "kingdom bytes") << "nothing moved";
}

TEST_F(ShareCommandTest, WithoutTheSheetsNeitherRouteIsOffered)
{
    // Support depends only on a layer being present: null turns both routes off and setting the
    // sheets brings them back. Whether the application is installed is a separate answer, which
    // stays false until a test sets it.
    TwitterIOS::SetLayer(nullptr);
    InstagramIOS::SetLayer(nullptr);
    EXPECT_FALSE(TwitterManager::IsSupported());
    EXPECT_FALSE(InstagramManager::IsSupported());
    EXPECT_FALSE(InstagramManager::GetInstance()->isInstagramInstalled());
    TwitterIOS::SetLayer(mpSheets.get());
    InstagramIOS::SetLayer(mpSheets.get());
    EXPECT_TRUE(TwitterManager::IsSupported());
    EXPECT_TRUE(InstagramManager::IsSupported());
    EXPECT_FALSE(InstagramManager::GetInstance()->isInstagramInstalled()) << "no such application on a desktop";
}

} // namespace
