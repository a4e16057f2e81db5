/*
 * Runs the interface's lessons on a live village with the application's hooks connected, and
 * checks them by the hands, tooltips and popups that appear. The fixture keeps the static hooks of
 * seven interface classes, lets the wiring replace them, and puts them back at the end, so no
 * later test inherits them. Both tests write the lessons' save entry before they create
 * TutorialManager, then move the scene on by frames and taps. The second test is one long story in
 * which each step needs the state the step before it left behind.
 */
#include "Game/Village/VillageFlowFixture.h"

#include "Almanac/AchievementDescriptionTab.h"
#include "Almanac/AchievementsTab.h"
#include "Almanac/Almanac.h"
#include "App/InterfaceWiring.h"
#include "Config/AchievementDefinition.h"
#include "Config/Config.h"
#include "Foundation/CloudSaveManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"
#include "Tutorial/TooltipNode.h"
#include "Tutorial/TooltipsManager.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/DialogNotification.h"
#include "UI/FingerPointer.h"
#include "UI/HeroldNotification.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVRewardButton.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"

#include "support/DemoPackView.h"
#include "support/LessonHand.h"

#include <gtest/gtest.h>

// The interface's wiring on the real village: what the interface's lessons stand on.
class InterfaceWiringLessonsTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        // The hooks are read before Connect, so the copies hold the state from before the wiring.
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
        // The lessons go before the base takes the village down, the notification and tooltip
        // managers after it. The hooks return last, when everything this test set up has been
        // taken down.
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
    // Held by value, so replacing the static hooks cannot change what TearDown puts back.
    KVSceneHooks _scene;
    TopBarHooks _topBar;
    BottomMenuBarHooks _bottomBar;
    HeroldNotificationHooks _herold;
    DialogNotificationHooks _dialog;
    ChallengeNotificationHooks _challenge;
    KVRewardButtonHooks _rewards;
};

// The top bar registers its influence tooltip through the wiring. The first village's end brings
// the first influence: the next village's entry asks for the influence lesson, which starts over
// the bar's counter.
TEST_F(InterfaceWiringLessonsTest, TheNextVillagesEntryStartsTheInfluenceLessonOverTheCounter)
{
    Profile* profile = Profile::GetInstance();
    // Unlocking and the first point both come before Run, so the entry into village 2 already
    // finds influence to teach about.
    profile->InfluenceUnlocked = true;
    profile->AddInfluence(1, false);
    // Overwritten before the manager is created, so nothing an earlier run left under this name
    // decides which lesson starts.
    CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, "", -1);
    TutorialManager::Create();
    VillageScene* scene = Run(2);
    ASSERT_NE(scene, nullptr);
    // HasInstance is asked first: without a manager the check stops here with its message and
    // GetInstance is not used.
    ASSERT_TRUE(TooltipsManager::HasInstance() && TooltipsManager::GetInstance()->HasTooltip(1))
        << "the bar's influence tooltip";
    EXPECT_EQ(TutorialManager::GetInstance()->GetCurrentTutorial(), 46);
    EXPECT_TRUE(scene->GetTopBar()->HasInfluencePointer());
}

namespace {

// Null both without a bar and without a hand on it, so the dialog loop below can poll it from the
// first frame.
FingerPointer* barHand(VillageScene* scene)
{
    return scene->GetBottomMenuBar() != nullptr ? scene->GetBottomMenuBar()->GetFingerPointer() : nullptr;
}

} // namespace

// The achievement lesson on the real village, as a player meets it: while the lesson holds the
// touches for the almanac, the buildings button says why it does not open; the hand on the
// almanac button opens the book, and the book's hands lead to the achievement.
TEST_F(InterfaceWiringLessonsTest, TheAchievementLessonsHandsLeadThroughTheBookAndTheBarSaysWhyItWaits)
{
    AchievementManager::Create();
    Config::GetInstance()->ClearDynamicConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    // Filled only after the configs have been loaded again, so the reload cannot take the
    // definition away from under this pointer. The manager keeps ownership, and the pointer ends
    // with AchievementManager::Destroy in Restore.
    AchievementDefinition* achievement = nullptr;
    // Takes the first entry that is no badge. The loop runs on to the end, and the null check
    // keeps later entries from replacing it.
    for (const auto& entry : AchievementManager::GetInstance()->GetAchievements())
        if (!entry.second->IsBadge() && achievement == nullptr)
            achievement = entry.second.get();
    ASSERT_NE(achievement, nullptr);
    // Marked done by hand, so a reward waits to be taken without the achievement being played for.
    achievement->mbDone = true;
    const KVPopupFactory::Hooks factory = KVPopupFactory::GetHooks();
    KVScene::ClearPopupCreators();
    KVPopupFactory::RegisterCreators();
    Almanac::Register();
    // A local guard and not lines at the end of the test, because a failed ASSERT returns at once
    // and the destructor still runs then. It also runs before TearDown, so the achievements go
    // before the village does.
    struct Restore
    {
        KVPopupFactory::Hooks factory;
        ~Restore()
        {
            KVPopupFactory::ClearCreateFunctions();
            KVPopupFactory::SetHooks(factory);
            AchievementManager::Destroy();
        }
    } restore{factory};

    VillageScene* scene = Run(1);
    ASSERT_NE(scene, nullptr);
    // A saved state with no current lesson and an empty queue, written before Create so that the
    // manager begins from it.
    CloudSaveManager::GetInstance()->writeSave(
        TutorialManager::kSaveEntryName,
        R"({"meCurrentTutorial": -1, "mmDialogDisplayedCounts": [], "mmTutorialPlaysCounts": [[1, 1]], "mvTutorialQueue": []})",
        -1);
    TutorialManager::Create();
    TutorialManager* lessons = TutorialManager::GetInstance();
    lessons->ResumeTutorials(scene);
    // Resuming may have started a lesson of its own. It is cancelled, so that lesson 20 is asked
    // for while none runs; -1 means none.
    if (lessons->GetCurrentTutorial() != -1)
        lessons->CancelTutorial();
    ASSERT_TRUE(lessons->playTutorial(scene, 20));
    // The player reads the dialog to its end.
    for (int i = 0; i < 10 && barHand(scene) == nullptr; ++i)
    {
        // Ten rounds of half a second at most, about 5 seconds of village time: a dialog that
        // never ends fails at the assertion below and does not hang the test. Each notification is
        // told directly that it has hidden, so the next one can follow without a tap.
        Frames(0.5f);
        if (PNManager::GetInstance()->GetCurrentNotification() != nullptr)
            PNManager::GetInstance()->GetCurrentNotification()->OnHideFinished();
    }
    Frames(0.5f);
    BottomMenuBar* bar = scene->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetFingerPointer(), nullptr) << "the dialog read, the hand on the almanac button";
    // The hand is a child of the button it points at, so its parent tells which button that is.
    ASSERT_EQ(bar->GetFingerPointer()->getParent(), bar->GetAlmanacButton());

    testsupport::tapAt(testsupport::worldCentre(bar->GetBuildingsButton()));
    Frames(0.2f);
    EXPECT_EQ(scene->GetPopupOfType(1), nullptr) << "the shop waits for the lesson";
    TooltipsManager::TooltipNode* tip = TooltipsManager::GetInstance()->GetCurrentTooltip();
    ASSERT_NE(tip, nullptr) << "the tapped button says why it waits";
    EXPECT_EQ(tip->GetId(), 40);

    // The player taps the hand's picture, which stands beside what it points at, where it lies
    // over nothing else.
    const auto tapTheHand = [this](const FingerPointer* hand, const engine::Node* target, const engine::Node* controls) {
        // A failed ASSERT in here returns from the lambda only; the test goes on to the checks
        // that follow the call.
        ASSERT_NE(hand, nullptr);
        ASSERT_GT(hand->getOpacity(), 0) << "a hand the player sees";
        engine::Vec2 point;
        ASSERT_TRUE(support::handPoint(hand, target, controls, point)) << "the hand shows off its target";
        testsupport::tapAt(point);
        Frames(1.0f);
    };
    tapTheHand(bar->GetFingerPointer(), bar->GetAlmanacButton(), bar);
    // The cast gives null for no popup and for a popup of another kind, so one check covers both.
    auto* book = dynamic_cast<Almanac*>(scene->GetTopPopup());
    ASSERT_NE(book, nullptr) << "the hand on the almanac button opens the book";
    // While the book is open the bar keeps its hand and only the opacity falls to 0, which lets
    // the same hand be tapped again later. At the lesson's end the pointer itself is null.
    EXPECT_EQ(bar->GetFingerPointer()->getOpacity(), 0) << "the bar's hand fades under the open book";
    // Two steps inside the book, first the tab and then the page. Hand and target are asked for
    // anew before each tap, since they move on with the lesson.
    tapTheHand(book->GetTutorialPointer(), book->GetPointerTarget(), book);
    EXPECT_EQ(book->GetCurrentLeftTab(), Almanac::kBadgesTab);
    tapTheHand(book->GetTutorialPointer(), book->GetPointerTarget(), book);
    EXPECT_EQ(book->GetRightPage(), Almanac::kAchievementsPage);
    auto* records = dynamic_cast<AchievementsTab*>(book->GetRightPageNode());
    ASSERT_NE(records, nullptr);
    ASSERT_NE(records->FindRecord(achievement->miId), nullptr);
    EXPECT_TRUE(records->FindRecord(achievement->miId)->IsHighlighted()) << "the achievement the lesson asks for";
    EXPECT_EQ(lessons->GetCurrentTutorial(), 20);
    EXPECT_EQ(book->GetTutorialPointer(), nullptr) << "the page it pointed at shows: its hand goes";

    // Closed before the reward: the bar's hand opens the book again, and the book's hand leads
    // to the page again, which the book does not keep.
    scene->CloseAllPopups();
    Frames(1.0f);
    EXPECT_EQ(lessons->GetCurrentTutorial(), 20) << "the reward is still to take";
    tapTheHand(bar->GetFingerPointer(), bar->GetAlmanacButton(), bar);
    // The earlier book and its records belong to the popup that was closed, so both pointers are
    // fetched again before use.
    book = dynamic_cast<Almanac*>(scene->GetTopPopup());
    ASSERT_NE(book, nullptr);
    // At most two taps, tab and page, and fewer if the book already opens closer to the page.
    for (int i = 0; i < 2 && book->GetRightPage() != Almanac::kAchievementsPage; ++i)
        tapTheHand(book->GetTutorialPointer(), book->GetPointerTarget(), book);
    ASSERT_EQ(book->GetRightPage(), Almanac::kAchievementsPage);
    EXPECT_EQ(book->GetTutorialPointer(), nullptr);

    // The reward taken ends the lesson: no hand is left in the book or on the bar, then or after.
    records = dynamic_cast<AchievementsTab*>(book->GetRightPageNode());
    ASSERT_NE(records, nullptr);
    AchievementDescriptionTab* record = records->FindRecord(achievement->miId);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->GetRewardButton(), nullptr);
    // The tap goes to a point in the world, so a button lying outside the page would be missed.
    // This check tells that case from a reward that was tapped and not given.
    EXPECT_TRUE(support::worldBox(records).containsPoint(testsupport::worldCentre(record->GetRewardButton())))
        << "the reward to take stands on the page";
    testsupport::tapAt(testsupport::worldCentre(record->GetRewardButton()));
    Frames(1.0f);
    EXPECT_TRUE(achievement->IsRewardTaken());
    EXPECT_EQ(lessons->GetCurrentTutorial(), -1) << "the reward taken ends the lesson";
    EXPECT_EQ(book->GetTutorialPointer(), nullptr);
    EXPECT_EQ(bar->GetFingerPointer(), nullptr) << "no hand left on the bar";
    scene->CloseAllPopups();
    Frames(1.0f);
    testsupport::tapAt(testsupport::worldCentre(bar->GetAlmanacButton()));
    Frames(1.0f);
    book = dynamic_cast<Almanac*>(scene->GetTopPopup());
    ASSERT_NE(book, nullptr) << "the book opens at its own button";
    EXPECT_EQ(book->GetTutorialPointer(), nullptr) << "the lesson over, the book points at nothing";

    // Normally nothing runs here. A failed EXPECT does not stop the test, though, so a lesson
    // still running is cancelled before the popups close.
    if (lessons->GetCurrentTutorial() != -1)
        lessons->CancelTutorial();
    scene->CloseAllPopups();
    Frames(1.0f);
}
