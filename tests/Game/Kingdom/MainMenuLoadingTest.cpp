/*
 * Checks the stages the main menu goes through behind its loading popup before it shows itself.
 * runMenu starts the menu; _stages records each stage asked for and finishes one only when the
 * test says so, which lets the test look at the menu between stages. The order is save, terms,
 * then social and dynamic together, and the menu appears once the loading popup has closed. The
 * last test breaks that order in several ways and expects the program to stop on an assertion.
 */
#include "MenuStage.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Shop/LoadingPopup.h"
#include "UI/LoadingPopupData.h"

#include "support/RunningScene.h"
#include "text/Label.h"

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class MainMenuLoadingTest : public MenuStage
{
protected:
    void SetUp() override
    {
        // In this style a death test starts the test program anew for its child instead of only
        // forking, so the child goes through SetUp itself.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        MenuStage::SetUp();
    }

    // The loading popup's text, as its label shows it.
    static std::string loadingText(KVPopup* popup)
    {
        // Gives the first label directly under the popup's content, or an empty text when the
        // popup is of another type, has no content or holds no label.
        auto* loading = dynamic_cast<LoadingPopup*>(popup);
        if (loading == nullptr || loading->GetContent() == nullptr)
            return "";
        for (engine::Node* child : loading->GetContent()->getChildren())
        {
            if (auto* label = dynamic_cast<engine::Label*>(child))
                return label->getString();
        }
        return "";
    }

    // Only announces the closing; the popup itself is not touched. This lets a test report a popup
    // the menu never opened.
    static void postClosed(KVPopup* popup)
    {
        sendEvent(new MRWEvent("MRWEventType::kMRWEventPopupClosed", kMRWEventPopupClosed,
                               new MRWEventData<KVPopup*>(popup)));
    }
};

TEST_F(MainMenuLoadingTest, TheStagesRunInOrderBehindTheLoadingPopupAndTheMenuFollowsItsClosing)
{
    menusupport::RecordingMainMenuScene* menu = runMenu(true, false);
    ASSERT_FALSE(menu->requests.empty());
    EXPECT_EQ(menu->requests[0].type, 30);
    EXPECT_TRUE(menu->requests[0].queued);
    KVPopup* loading = menu->GetPopupOfType(30);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loadingText(loading), LocalisationManager::GetInstance()->GetString("mm_loading"));
    EXPECT_TRUE(_stages->calls.empty()) << "the save waits until the popup has opened";
    EXPECT_EQ(menu->GetState(), MainMenuScene::State::Initialization);

    // Time for the popup to open, which is what sets off the save.
    runFor(0.3f);
    EXPECT_EQ(_stages->calls, Calls{"save"});
    _stages->completeSave();
    EXPECT_EQ(_stages->calls, (Calls{"save", "terms"}));

    // Another popup closing meanwhile starts nothing.
    menusupport::FakeMenuPopup* other = menusupport::FakeMenuPopup::create(menu, 24);
    // The menu must look at which popup closed, not just that one did: type 24 is not the loading
    // popup of type 30.
    postClosed(other);
    EXPECT_EQ(menu->GetState(), MainMenuScene::State::Initialization);

    _stages->completeTerms();
    // Social and dynamic need no answer from the test: both are asked for as soon as the terms are
    // done.
    EXPECT_EQ(_stages->calls, (Calls{"save", "terms", "social", "dynamic"}));
    EXPECT_EQ(menu->GetState(), MainMenuScene::State::Initialization) << "the popup is still hiding";
    runFor(0.15f);
    EXPECT_EQ(menu->GetPopupOfType(30), nullptr);
    EXPECT_EQ(menu->GetState(), MainMenuScene::State::DisplayingMenu);
    EXPECT_EQ(_stages->count("notifications"), 1) << "a returning player";

    // Once: a later loading popup closing does not start the menu again (that would assert).
    ASSERT_TRUE(menu->TryToAddPopup(30, new LoadingPopupData("again", nullptr, false, false), false));
    runFor(0.3f);
    menu->ClosePopupOfType(30);
    runFor(0.2f);
    EXPECT_EQ(menu->GetState(), MainMenuScene::State::DisplayingMenu);
    EXPECT_EQ(_stages->count("notifications"), 1);
}

TEST_F(MainMenuLoadingTest, WithoutInitializingTheMenuShowsAtOnce)
{
    menusupport::RecordingMainMenuScene* menu = runMenu(false, false);
    // No loading popup was even requested, so there is no closing to wait for.
    EXPECT_EQ(menu->count(30), 0);
    EXPECT_EQ(menu->GetState(), MainMenuScene::State::DisplayingMenu);
    runFor(0.5f);
    EXPECT_EQ(_stages->calls, Calls{"notifications"});
}

TEST_F(MainMenuLoadingTest, BrokenOrderStopsTheProgram)
{
    struct Case
    {
        const char* name;
        std::function<void()> run;
        const char* assertion;
    };
    // Each run happens in a child process, so its failure leaves this one's stage as it was. The
    // last column is a piece of the asserted expression, which tells the expected stop from any
    // other crash.
    const Case cases[] = {
        {"second start",
         [this] {
             MainMenuScene* menu = runMenu(true, false);
             menu->startInitialization();
         },
         "meState == State::None"},
        {"loading popup refused",
         [] {
             auto* menu = menusupport::RecordingMainMenuScene::create(true);
             // The refusal must be in place before the scene runs, which is why this menu is
             // created by hand and not by runMenu.
             menu->refuse.insert(30);
             support::runScene(menu);
         },
         "waitPopupResult"},
        {"another popup opened first",
         [this] {
             MainMenuScene* menu = runMenu(true, false);
             // The first popup reported open is of type 24, where the menu waits for its loading
             // popup.
             menusupport::FakeMenuPopup* other = menusupport::FakeMenuPopup::create(menu, 24);
             sendEvent(new MRWEvent("MRWEventType::kMRWEventPopupOpened", kMRWEventPopupOpened,
                                    new MRWEventData<KVPopup*>(other)));
         },
         "KVPopupType::KVPopupTypeLoading"},
        {"loading popup gone early",
         [this] {
             MainMenuScene* menu = runMenu(true, false);
             // The popup opens and the save is done, then the popup closes while the terms are
             // still pending. Their completion finds no popup left to close.
             runFor(0.3f);
             _stages->completeSave();
             menu->ClosePopupOfType(30);
             runFor(0.2f);
             _stages->completeTerms();
         },
         "waitPopup"},
        {"intro outside the menu",
         [this] {
             // The menu is still initializing here, as no stage has been completed.
             MainMenuScene* menu = runMenu(true, true);
             menu->startPlayingIntro();
         },
         "meState == State::DisplayingMenu"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.run(), std::string("Assertion failed in .*") + c.assertion);
    }
}

} // namespace
