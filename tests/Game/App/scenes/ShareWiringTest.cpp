#include "Game/Village/VillageFlowFixture.h"

#include "LocalShareSheets.h"
#include "LocalSocialSdk.h"

#include "App/KingdomWiring.h"
#include "App/ShareWiring.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/Settings.h"
#include "Online/FacebookDelegateIOS.h"
#include "Online/FacebookImplementationIOS.h"
#include "Online/FacebookManager.h"
#include "Online/InstagramIOS.h"
#include "Online/InstagramManager.h"
#include "Online/ShareCommand.h"
#include "Online/TwitterIOS.h"
#include "Online/TwitterManager.h"
#include "Shop/ConfirmationPopup.h"
#include "Shop/SharePopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/PNManager.h"
#include "Village/VillageScene.h"
#include "Village/VillageScreenshotHooks.h"

#include "platform/FileUtilsApple.h"
#include "platform/MainQueue.h"
#include "scene/MenuItemSprite.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using marrowick::korvalle::social::FacebookManager;
using marrowick::korvalle::social::ShareCommand;

namespace {

const char* const kFile = "villageSceneScreenshot.jpg";

// What identify says of the file ("JPEG 1137x768"), empty when it cannot run.
std::string identify(const std::string& path)
{
    // The output is read in pieces of at most 255 characters and joined, so its length does not
    // matter. If the pipe cannot be opened, both checks fall through to the empty string.
    std::FILE* pipe = popen(("identify -format '%m %wx%h' '" + path + "' 2>/dev/null").c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    if (pipe != nullptr)
        pclose(pipe);
    return output;
}

// The shell's command -v exits with 0 when it finds the program, so this asks without running
// identify itself.
bool hasIdentify()
{
    return std::system("command -v identify >/dev/null 2>&1") == 0;
}

// The village with the start-up's share wiring, the real popups and the desktop's sheets and
// social-network SDK in the player's documents directory.
class ShareWiringTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        // A fatal failure in the base's SetUp returns from that function only, so it is asked for
        // here before anything is built on the village.
        if (HasFatalFailure())
            return;
        PNManager::Create();
        Settings::Create();
        // Set by hand, so the tests do not depend on the values Settings starts with.
        Settings::GetInstance()->meCoppaMode = 1;
        Settings::GetInstance()->mbPictureShareEnabled = true;
        // The player has come far enough to share.
        mBarHooks = BottomMenuBar::GetHooks();
        // A copy with one hook replaced: the bar's other hooks go on working, and mBarHooks stays
        // as it was for TearDown.
        BottomMenuBarHooks bar = mBarHooks;
        bar.sharingUnlocked = [] { return true; };
        BottomMenuBar::SetHooks(bar);
        KVPopupFactory::RegisterCreators();
        ConfirmationPopup::Register();
        KingdomWiring::ConnectScreenshots();
        ShareWiring::Connect();
        mDocuments = engine::FileUtilsApple::getInstance()->getWritablePath();
        // The sheets work in the documents directory, and the tests read the shared copies back
        // from Shared/ below it.
        mpSheets = std::make_unique<LocalShareSheets>(mDocuments);
        TwitterIOS::SetLayer(mpSheets.get());
        InstagramIOS::SetLayer(mpSheets.get());
        mpSdk = std::make_unique<LocalSocialSdk>(mDocuments, "", "");
        FacebookManager::GetInstance()->getImplementation()->setLayer(mpSdk.get());
        // Work left on the queue by an earlier test would otherwise run in this test's first
        // drain.
        engine::MainQueue::getInstance()->clear();
    }
    void TearDown() override
    {
        ShareCommand::SetHooks({});
        ShareCommand::DestroyInstance();
        // The platform classes hold plain pointers into mpSheets and mpSdk. They are set to null
        // here, because the two objects are destroyed with the fixture right after TearDown.
        TwitterIOS::SetLayer(nullptr);
        InstagramIOS::SetLayer(nullptr);
        TwitterManager::DestroyInstance();
        InstagramManager::DestroyInstance();
        FacebookManager::GetInstance()->getImplementation()->setLayer(nullptr);
        FacebookDelegateIOS::getInstance()->registerShareCompletionCallback(nullptr);
        // Dropped and not drained: what still waits may refer to the scene that is about to go.
        engine::MainQueue::getInstance()->clear();
        VillageScreenshotHooks::SetHooks({});
        VillageFlowFixture::TearDown();
        BottomMenuBar::SetHooks(mBarHooks);
        KVPopupFactory::ClearCreateFunctions();
        Settings::Destroy();
        PNManager::Destroy();
    }

    // The bottom bar's share button pressed: the share popup of the village.
    SharePopup* PressShare(VillageScene* scene)
    {
        BottomMenuBar* bar = BottomMenuBar::GetCurrent();
        if (bar == nullptr || bar->GetShareButton() == nullptr)
            return nullptr;
        // Activated directly and not by a touch, so the button's place on the screen plays no
        // part.
        bar->GetShareButton()->activate();
        Frames(0.5f);
        return dynamic_cast<SharePopup*>(scene->GetPopupOfType(SharePopup::kType));
    }
    void Answer()
    {
        // Several drains, so that work queued by other work also gets its turn. The frames
        // afterwards give the message popup time to appear.
        for (int i = 0; i < 4; ++i)
            engine::MainQueue::getInstance()->drain();
        Frames(0.5f);
    }
    // Null when no message is shown, which the tests also use to check that it has closed.
    static ConfirmationPopup* Message(VillageScene* scene)
    {
        return dynamic_cast<ConfirmationPopup*>(scene->GetPopupOfType(SharePopup::kMessageType));
    }

    BottomMenuBarHooks mBarHooks;
    std::string mDocuments;
    std::unique_ptr<LocalShareSheets> mpSheets;
    std::unique_ptr<LocalSocialSdk> mpSdk;
};

TEST_F(ShareWiringTest, TheVillagesPictureGoesToTheShortMessageNetworkAndThePlayerIsToldItWent)
{
    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    // Removed first, so the picture read below can only be the one this test made. It does not
    // matter if there was none.
    std::remove((mDocuments + kFile).c_str());
    SharePopup* popup = PressShare(scene);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetShareType(), 2);
    ASSERT_EQ(popup->GetServiceButtons().size(), 2u) << "no picture network's application on a desktop";

    // Button 0 is the social network and button 1 the short message network, as the next test
    // shows from the other side.
    popup->GetServiceButtons()[1]->activate();
    Answer();
    ConfirmationPopup* message = Message(scene);
    ASSERT_NE(message, nullptr);
    // Both sides come from the string table, so the check holds whatever the wording is.
    EXPECT_EQ(message->GetHeaderLabel()->getString(), LocalisationManager::Localised("share_success_h"));

    const std::string picture = testsupport::readFile(mDocuments + kFile);
    ASSERT_FALSE(picture.empty());
    // The shared copy must equal the written file byte for byte, which shows that this very
    // picture went out.
    EXPECT_EQ(testsupport::readFile(mDocuments + "Shared/" + kFile), picture);
    const std::string text = testsupport::readFile(mDocuments + "Shared/" + kFile + ".txt");
    EXPECT_EQ(text, "Look at my village in Korvalle 2!") << "the string table's text of the picture's name";

    message->GetYesButton()->activate();
    Frames(0.5f);
    EXPECT_EQ(Message(scene), nullptr);
    EXPECT_EQ(scene->GetPopupOfType(SharePopup::kType), nullptr) << "a success closes the share popup too";

    // Skipping returns from the test, so it stands after all the checks that do not need the tool.
    if (!hasIdentify())
        GTEST_SKIP() << "ImageMagick's identify is not installed (scripts/setup installs it): size and format unchecked";
    EXPECT_EQ(identify(mDocuments + kFile), "JPEG 1137x768");
}

TEST_F(ShareWiringTest, TheSocialNetworkButtonReachesTheNetworksLayer)
{
    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    SharePopup* popup = PressShare(scene);
    ASSERT_NE(popup, nullptr);
    popup->GetServiceButtons()[0]->activate();
    Answer();
    // Without the network's application the platform's compose sheet takes the photo.
    EXPECT_EQ(mpSdk->getComposeSheetsShown(), 1);
    EXPECT_FALSE(testsupport::readFile(mDocuments + "Shared/" + kFile).empty());
    // The outcome reaches the player by the same message popup as for the other network.
    ASSERT_NE(Message(scene), nullptr);
    EXPECT_EQ(Message(scene)->GetHeaderLabel()->getString(), LocalisationManager::Localised("share_success_h"));
}

TEST_F(ShareWiringTest, APictureThatCannotBeWrittenIsAFailureAndNoOlderPictureIsShared)
{
    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    SharePopup* popup = PressShare(scene);
    ASSERT_NE(popup, nullptr);
    // An older picture lies in the documents, and the disk takes no new one.
    std::ofstream(mDocuments + kFile) << "an older picture";
    VillageScreenshotHooks full;
    // Acts as a disk that takes no file: it returns false at once and touches none of its
    // arguments.
    full.decorateSceneScreenshot = [](const std::string&, engine::Size&, KVScene*, std::vector<engine::Node*>&,
                                      std::vector<engine::Node*>&, const std::vector<engine::Node*>&,
                                      const std::function<void(bool)>&, const engine::Size&,
                                      const engine::Vec2&) { return false; };
    // Set only after the share popup is open, so the popup comes up under the normal hooks and the
    // picture alone fails.
    VillageScreenshotHooks::SetHooks(full);
    popup->GetServiceButtons()[1]->activate();
    Answer();

    ConfirmationPopup* message = Message(scene);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetHeaderLabel()->getString(), LocalisationManager::Localised("share_failed_h"));
    // The older picture still lies in the documents, so its presence proves nothing. That no sheet
    // was shown and no copy exists in Shared/ is what shows it was not sent.
    EXPECT_EQ(mpSheets->getComposeSheetsShown(), 0);
    EXPECT_TRUE(testsupport::readFile(mDocuments + "Shared/" + kFile).empty());
    // Declining after a failure closes the message only, while confirming a success closes the
    // share popup as well.
    message->GetNoButton()->activate();
    Frames(0.5f);
    EXPECT_EQ(Message(scene), nullptr);
    EXPECT_NE(scene->GetPopupOfType(SharePopup::kType), nullptr) << "the player may try again";
}

} // namespace
