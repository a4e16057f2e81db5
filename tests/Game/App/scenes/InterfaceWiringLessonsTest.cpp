#include "Game/Village/VillageFlowFixture.h"

#include "App/InterfaceWiring.h"
#include "Foundation/CloudSaveManager.h"
#include "Progress/Profile.h"
#include "Tutorial/TooltipsManager.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/DialogNotification.h"
#include "UI/HeroldNotification.h"
#include "UI/KVRewardButton.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"

#include <gtest/gtest.h>

// The interface's wiring on the real village: what the interface's lessons stand on.
class InterfaceWiringLessonsTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        _scene = KVScene::GetHooks();
        _topBar = TopBar::GetHooks();
        _bottomBar = BottomMenuBar::GetHooks();
        _herold = HeroldNotification::GetHooks();
        _dialog = DialogNotification::GetHooks();
        _challenge = ChallengeNotification::GetHooks();
        _rewards = KVRewardButton::GetHooks();
        InterfaceWiring::Connect();
        PNManager::Create();
    }
    void TearDown() override
    {
        TutorialManager::Destroy();
        VillageFlowFixture::TearDown();
        PNManager::Destroy();
        TooltipsManager::Destroy();
        KVScene::SetHooks(_scene);
        TopBar::SetHooks(_topBar);
        BottomMenuBar::SetHooks(_bottomBar);
        HeroldNotification::SetHooks(_herold);
        DialogNotification::SetHooks(_dialog);
        ChallengeNotification::SetHooks(_challenge);
        KVRewardButton::SetHooks(_rewards);
    }

private:
    KVSceneHooks _scene;
    TopBarHooks _topBar;
    BottomMenuBarHooks _bottomBar;
    HeroldNotificationHooks _herold;
    DialogNotificationHooks _dialog;
    ChallengeNotificationHooks _challenge;
    KVRewardButtonHooks _rewards;
};

// The top bar registers its influence tooltip through the wiring; once the influence shows, the
// influence lesson starts over it.
TEST_F(InterfaceWiringLessonsTest, TheInfluenceLessonStartsOverTheTopBarsInfluence)
{
    Profile::GetInstance()->InfluenceUnlocked = true;
    VillageScene* scene = Run(1);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetTopBar(), nullptr);
    ASSERT_TRUE(TooltipsManager::HasInstance() && TooltipsManager::GetInstance()->HasTooltip(1))
        << "the bar's influence tooltip";
    CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, "", -1);
    TutorialManager::Create();
    TutorialManager* lessons = TutorialManager::GetInstance();
    lessons->ResumeTutorials(scene);
    if (lessons->GetCurrentTutorial() != -1)
        lessons->CancelTutorial();
    EXPECT_TRUE(lessons->playTutorial(scene, 46));
    EXPECT_EQ(lessons->GetCurrentTutorial(), 46);
}
