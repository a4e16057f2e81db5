/*
 * Drives LocalShareSheets over a temporary documents folder and checks which files it shares and
 * which sheets it shows. A compose sheet is presented at once, but its answer comes through
 * engine::MainQueue. Compose therefore keeps the two results apart: whether the sheet was shown
 * and what it answered.
 */
#include "LocalShareSheets.h"

#include "platform/MainQueue.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class LocalShareSheetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::MainQueue::getInstance()->clear();
        mDocuments.write("shot.jpg", "picture");
    }
    void TearDown() override { engine::MainQueue::getInstance()->clear(); }

    // The sheet's answer once the main queue has run; nullopt when it did not answer.
    std::optional<bool> Compose(const std::string& path, const std::string& service = "twitter")
    {
        std::optional<bool> answer;
        ShareSheetLayer::ComposeSheet sheet{service, "text", path};
        // The callback writes to a local variable by reference, so the queue is drained before
        // this method returns.
        mbPresented = mSheets.presentComposeSheet(sheet, [&answer](bool done) { answer = done; });
        engine::MainQueue::getInstance()->drain();
        return answer;
    }

    testsupport::TempDir mDocuments;
    // Declared after mDocuments, whose path it is built from: members are initialised in the order
    // of their declaration.
    LocalShareSheets mSheets{mDocuments.path()};
    bool mbPresented = false;
};

TEST_F(LocalShareSheetsTest, OnlyFilesOfTheDocumentsFolderAreCopiedIntoTheSharedFolder)
{
    testsupport::TempDir elsewhere;
    const std::string outside = elsewhere.write("shot.jpg", "not the player's");
    struct Case
    {
        std::string path;
        bool done;
    };
    // The paths with ".." start with the documents folder as text and are still refused, the
    // fourth even though it leads back to shot.jpg inside it. The last names the folder and no
    // file.
    const Case cases[] = {
        {mDocuments.file("shot.jpg"), true},
        {outside, false},
        {mDocuments.file("../shot.jpg"), false},
        {mDocuments.file("Shared/../shot.jpg"), false},
        {mDocuments.path() + "/", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Compose(c.path), std::optional<bool>(c.done));
        // A refused file still gets a sheet; the refusal is the answer of false.
        EXPECT_TRUE(mbPresented);
    }
    EXPECT_EQ(testsupport::readFile(mDocuments.file("Shared/shot.jpg")), "picture");
    EXPECT_EQ(testsupport::readFile(mDocuments.file("Shared/shot.jpg.txt")), "text");
    // Nothing may be written beside the outside file either.
    EXPECT_EQ(testsupport::readFile(elsewhere.file("Shared/shot.jpg")), "");

    ShareSheetLayer::Document document{outside, "type", {}};
    EXPECT_FALSE(mSheets.presentOpenInMenu(document));
    EXPECT_EQ(mSheets.getDocumentSheetsShown(), 0);
}

TEST_F(LocalShareSheetsTest, ACancelledSheetWritesNothingAndAMissingSheetIsNotShown)
{
    mSheets.setComposeDone(false);
    EXPECT_EQ(Compose(mDocuments.file("shot.jpg")), std::optional<bool>(false));
    EXPECT_EQ(testsupport::readFile(mDocuments.file("Shared/shot.jpg")), "");

    EXPECT_EQ(Compose(mDocuments.file("shot.jpg"), "elsewhere"), std::nullopt);
    EXPECT_FALSE(mbPresented) << "a sheet only for the short-message network";
    mSheets.setComposeSheetAvailable(false);
    EXPECT_FALSE(mSheets.canComposeFor("twitter"));
    EXPECT_EQ(Compose(mDocuments.file("shot.jpg")), std::nullopt);
    EXPECT_FALSE(mbPresented);
    // The cancelled sheet counts as shown; the two that were not presented do not.
    EXPECT_EQ(mSheets.getComposeSheetsShown(), 1);
}

TEST_F(LocalShareSheetsTest, ThePictureNetworkIsInstalledOnlyWhenSwitchedOn)
{
    EXPECT_FALSE(mSheets.canOpenURL("instagram://"));
    mSheets.setInstagramInstalled(true);
    EXPECT_TRUE(mSheets.canOpenURL("instagram://"));
    EXPECT_FALSE(mSheets.canOpenURL("fb://"));
}

} // namespace
