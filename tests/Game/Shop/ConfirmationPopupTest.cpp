// The confirmation's layout rules with the real texts, its actions, the back key on a purchase
// result, and the factory's types that open it.
#include "Shop/ConfirmationPopup.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/InAppConfirmationPopupData.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/PassBarrierConfirmationPopupData.h"

#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareScene.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Rebuilds the singletons the popup leans on for each test, so that no texts, settings or
// registered events carry over from one test to the next.
class ConfirmationPopupTest : public ::testing::Test
{
protected:
    // As a member it outlives TearDown, so the writable folder object is still there while the
    // managers are destroyed.
    testsupport::TempDir _documents;
    engine::ENEAGLView* _view = nullptr;
    KVScene* _scene = nullptr;

    void SetUp() override
    {
        // Dropped first, so the two paths below are set on a fresh instance and not on one left by
        // an earlier test.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
        _view = support::openDirectorView(1024, 768);
        ASSERT_NE(_view, nullptr);
        // The sheet names are relative, so the bundle path must already be set.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/workers.plist");
        CloudSaveManager::DestroyInstance();
        MRWEventManager::Create();
        Settings::Create();
        LocalisationManager::Create();
        // The tests that ask the scene for types 20, 21 and 22 depend on these registrations.
        KVPopupFactory::RegisterCreators();
        ConfirmationPopup::Register();
        _scene = testsupport::BareScene::create();
        support::runScene(_scene);
    }

    void TearDown() override
    {
        engine::Director::getInstance()->getRenderer()->clean();
        // The popups' scene is replaced while texts, settings and events still exist; those
        // managers then go in the reverse order of their creation.
        support::runNewScene();
        LocalisationManager::Destroy();
        Settings::Destroy();
        MRWEventManager::Destroy();
        CloudSaveManager::DestroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        _view->release();
        engine::FileUtils::destroyInstance();
    }
};

TEST_F(ConfirmationPopupTest, TwoButtonsShareARowNoOnTheLeft)
{
    ConfirmationPopup* popup =
        ConfirmationPopup::create(_scene, "Header", "A question?", [] {}, [] {}, "Yes", "No");
    ASSERT_NE(popup, nullptr);
    KVButton* yes = popup->GetYesButton();
    KVButton* no = popup->GetNoButton();
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_FALSE(popup->HasCloseButton());
    EXPECT_EQ(yes->getPositionY(), 30);
    EXPECT_EQ(no->getPositionY(), 30);
    // Positions are button centres, so half a width is taken off each to get the facing edges. Two
    // buttons of 165 would have centres 185 apart, and a No on the right would make the gap
    // negative.
    const float gap = (yes->getPositionX() - yes->getContentSize().width / 2) -
                      (no->getPositionX() + no->getContentSize().width / 2);
    EXPECT_NEAR(gap, 20, 0.01);
    // With both buttons at 165 this asks for at least 165 + 165 + 20 + 60 = 410 points.
    EXPECT_GE(popup->getContentSize().width, yes->getContentSize().width + no->getContentSize().width + 20 + 60);
    // A two-letter label is still 150 points wide, so the button is 165.
    EXPECT_NEAR(yes->getContentSize().width, 165, 0.5);
}

TEST_F(ConfirmationPopupTest, WithoutANoLabelACornerButtonCancelsAndAHeaderAddsItsStrip)
{
    int noes = 0;
    // The empty last label is what turns the no button into a corner button; its callback is still
    // the one passed for no.
    ConfirmationPopup* plain = ConfirmationPopup::create(_scene, "", "Text", [] {}, [&noes] { ++noes; }, "", "");
    ConfirmationPopup* titled = ConfirmationPopup::create(_scene, "Header", "Text", [] {}, [] {}, "", "");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(titled, nullptr);
    EXPECT_TRUE(plain->HasCloseButton());
    EXPECT_EQ(plain->GetYesButton()->getPositionX(), plain->getContentSize().width / 2);
    const engine::Vec2 corner = plain->GetNoButton()->getPosition();
    // The button's position lies 13 points in from the right and top edges, so a popup 400 wide
    // has it at x = 387.
    EXPECT_EQ(corner.x, plain->getContentSize().width - 13);
    EXPECT_EQ(corner.y, plain->getContentSize().height - 13);
    // Text and labels are the same in both popups, so the header alone accounts for the 55 points.
    EXPECT_EQ(titled->getContentSize().height - plain->getContentSize().height, 55);
    EXPECT_EQ(plain->GetHeaderLabel(), nullptr);
    plain->GetNoButton()->activate();
    EXPECT_EQ(noes, 1);
}

TEST_F(ConfirmationPopupTest, APurchaseResultTakesTheBackKeyAsYes)
{
    int yeses = 0;
    ConfirmationPopup* result =
        ConfirmationPopup::createInAppConfirmation(_scene, "Thanks", "Bought", 1, nullptr, [&yeses] { ++yeses; }, "");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetPopupType(), 21);
    EXPECT_EQ(result->GetNoButton(), nullptr);
    // With no way to answer no, the back key has to run the yes callback, or the player could not
    // leave the result with it.
    EXPECT_TRUE(result->HandleBackButton());
    EXPECT_EQ(yeses, 1);
    ConfirmationPopup* question = ConfirmationPopup::create(_scene, "", "Text", [&yeses] { ++yeses; }, {}, "", "");
    ASSERT_NE(question, nullptr);
    // A question leaves the key unhandled. Both popups share the counter, so its staying at 1
    // shows that back did not accept the question.
    EXPECT_FALSE(question->HandleBackButton());
    EXPECT_EQ(yeses, 1);
}

TEST_F(ConfirmationPopupTest, TheScenesRequestsOpenEachPreset)
{
    bool passed = false;
    ASSERT_TRUE(_scene->TryToAddPopup(20, new ConfirmationPopupData("H", "T", [] {}, {}, "", true, ""), false));
    auto* generic = dynamic_cast<ConfirmationPopup*>(_scene->GetPopupOfType(20));
    ASSERT_NE(generic, nullptr);
    // Hidden before the next request, so that type 22 is not asked for while the generic popup is
    // still up.
    generic->HidePopup(true, 0);
    ASSERT_TRUE(_scene->TryToAddPopup(
        22, new PassBarrierConfirmationPopupData("H", "T", 5, [&passed] { passed = true; }, [] {}), false));
    auto* barrier = dynamic_cast<ConfirmationPopup*>(_scene->GetPopupOfType(22));
    ASSERT_NE(barrier, nullptr);
    EXPECT_TRUE(barrier->HasCloseButton());
    // The barrier's button has the fixed price width, whereas the plain popup's width above is
    // tied to its label.
    EXPECT_EQ(barrier->GetYesButton()->getContentSize().width, ConfirmationPopup::kPriceButtonWidth);
    barrier->GetYesButton()->activate();
    EXPECT_TRUE(passed);
}

TEST_F(ConfirmationPopupTest, TheScenesBackKeyReachesAPurchaseResult)
{
    int yeses = 0;
    ASSERT_TRUE(_scene->TryToAddPopup(
        21, new InAppConfirmationPopupData("Thanks", "Bought", true, nullptr, [&yeses] { ++yeses; }, "", true), false));
    ASSERT_NE(_scene->GetPopupOfType(21), nullptr);
    // The earlier test calls the popup directly; here the key goes in at the scene, so both the
    // true return and the single yes depend on the scene passing it on.
    EXPECT_TRUE(_scene->HandleBackButton());
    EXPECT_EQ(yeses, 1);
}

} // namespace
