/*
 * Plays tutorial dialogs through the banner queue and checks which lines are queued and when their
 * callbacks and counts follow. A dialog is started either by calling DisplayDialog or by sending
 * an event with DisplayDialogData; the lines accepted become banners, and hiding these one by one
 * moves the dialog on. The fixture creates the manager and enters a kingdom scene before a dialog
 * is shown. The last tests turn to the waiting helpers: a function run once the queue is empty,
 * and a guard that cancels waits at a scene change.
 */
#include "ScriptedTutorialTest.h"

#include "Config/DialogDefinition.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Kingdom/KingdomScene.h"
#include "Tutorial/TutorialWait.h"
#include "UI/DialogNotification.h"
#include "UI/DisplayDialogNotifData.h"
#include "UI/PNManager.h"
#include "UI/RunWhenNotificationsFinish.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TutorialDialogTest : public ScriptedTutorialTest
{
protected:
    void SetUp() override
    {
        ScriptedTutorialTest::SetUp();
        createManager();
        enter(support::createKingdomScene());
    }

    // The line index of each banner in the queue, the showing one first.
    static std::vector<std::int32_t> bannerIndices()
    {
        std::vector<std::int32_t> indices;
        for (const support::QueuedBanner& banner : support::banners())
        {
            // The cast below is unchecked and holds just for dialog banners, so the type is tested
            // for each entry.
            EXPECT_EQ(banner.type, 1007);
            indices.push_back(static_cast<const DisplayDialogNotifData*>(banner.data)->miDialogIndex);
        }
        return indices;
    }
    // The reference points into the payload of a queued banner, so it must be used before that
    // banner is hidden.
    static const std::function<void()>& callbackOf(std::size_t banner)
    {
        return static_cast<const DisplayDialogNotifData*>(support::banners()[banner].data)->mCallback;
    }
    // Asks for a dialog by event instead of a direct call. An index of -1 means the whole dialog.
    // There is no flag to force it, so lines marked as once and already seen are left out.
    static void showDialog(DialogDefinition* dialog, std::int32_t index, std::function<void()> onFinished,
                           std::function<void()> onNothingShown)
    {
        sendEvent(new MRWEvent("Displaying dialog notification", kMRWEventDisplayingDialogNotification,
                               new DisplayDialogData(dialog, index, std::move(onFinished), std::move(onNothingShown))));
    }
};

TEST_F(TutorialDialogTest, ThreeLinesShowInOrderAndTheNextStepFollowsTheThird)
{
    // One flag for each line; true marks a line that is shown once unless forced. The third
    // argument of DisplayDialog is what forces it.
    DialogDefinition* dialog = addDialog(30, {false, true, false});
    int finished = 0;
    ASSERT_TRUE(manager()->DisplayDialog(dialog, -1, true, [&] { ++finished; }, nullptr));
    EXPECT_EQ(bannerIndices(), std::vector<std::int32_t>({0, 1, 2}));

    support::hideNextBanner();
    support::hideNextBanner();
    EXPECT_EQ(finished, 0);
    support::hideNextBanner();
    EXPECT_EQ(finished, 1);
    for (std::int32_t index = 0; index < 3; ++index)
    {
        EXPECT_EQ(manager()->GetDialogDisplayedCount(30, index), 1);
        EXPECT_FALSE(manager()->IsDialogBeingDisplayed(30, index));
    }
}

TEST_F(TutorialDialogTest, OnceLinesShowAgainOnlyWhenForced)
{
    DialogDefinition* dialog = addDialog(30, {true, true});
    manager()->DisplayDialog(dialog, -1, true, nullptr, nullptr);
    support::hideAllBanners();

    EXPECT_TRUE(manager()->DisplayDialog(dialog, -1, true, nullptr, nullptr)) << "a replay";
    EXPECT_EQ(bannerIndices(), std::vector<std::int32_t>({0, 1}));
    support::hideAllBanners();

    // Both once lines have been seen and this request is not forced, so nothing is queued. The
    // nothing-shown callback runs in place of the finish callback, and the direct call reports the
    // same by returning false.
    int nothingShown = 0;
    int finished = 0;
    showDialog(dialog, -1, [&] { ++finished; }, [&] { ++nothingShown; });
    EXPECT_TRUE(support::banners().empty());
    EXPECT_EQ(nothingShown, 1);
    EXPECT_FALSE(manager()->DisplayDialog(dialog, -1, false, nullptr, nullptr));
    EXPECT_EQ(finished, 0);
}

TEST_F(TutorialDialogTest, LineStillQueuedIsNotQueuedTwice)
{
    DialogDefinition* dialog = addDialog(30, {false, false});
    manager()->DisplayDialog(dialog, -1, true, nullptr, nullptr);
    int nothingShown = 0;
    showDialog(dialog, 1, nullptr, [&] { ++nothingShown; });
    // Forcing overrides the once rule but not this one: a line still waiting in the queue is not
    // added again.
    EXPECT_FALSE(manager()->DisplayDialog(dialog, -1, true, nullptr, nullptr));

    EXPECT_EQ(bannerIndices(), std::vector<std::int32_t>({0, 1}));
    EXPECT_EQ(nothingShown, 1);
}

TEST_F(TutorialDialogTest, FinishGoesOnTheLastLineQueued)
{
    DialogDefinition* dialog = addDialog(30, {false, false, true});
    manager()->DisplayDialog(dialog, 2, true, nullptr, nullptr);
    support::hideAllBanners();

    int finished = 0;
    showDialog(dialog, -1, [&] { ++finished; }, nullptr);
    ASSERT_EQ(bannerIndices(), std::vector<std::int32_t>({0, 1}));
    EXPECT_FALSE(callbackOf(0));
    EXPECT_TRUE(callbackOf(1));
    support::hideAllBanners();
    EXPECT_EQ(finished, 1);
}

TEST_F(TutorialDialogTest, LineOnScreenAtASceneChangeShowsInTheNextSceneAndItsStepFollows)
{
    DialogDefinition* dialog = addDialog(30, {true, true});
    int finished = 0;
    manager()->DisplayDialog(dialog, -1, false, [&] { ++finished; }, nullptr);
    support::hideNextBanner();
    // The last line is hiding when the scene goes.
    auto* leaving = dynamic_cast<DialogNotification*>(PNManager::GetInstance()->GetCurrentNotification());
    ASSERT_NE(leaving, nullptr);
    // The scene change lets the banner go, and the extra reference keeps it readable for the check
    // on its actions.
    leaving->retain();
    leaving->OnShowFinish();
    leaving->Hide();
    ASSERT_GT(leaving->getNumberOfRunningActions(), 0);

    sendSceneChange();
    EXPECT_EQ(leaving->getNumberOfRunningActions(), 0) << "its hide can no longer end";
    leaving->release();
    EXPECT_TRUE(manager()->IsDialogBeingDisplayed(30, 1));
    EXPECT_EQ(finished, 0);

    enter(support::createKingdomScene());
    ASSERT_EQ(bannerIndices(), std::vector<std::int32_t>({1}));
    support::hideNextBanner();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(manager()->GetDialogDisplayedCount(30, 1), 1);
    EXPECT_FALSE(manager()->IsDialogBeingDisplayed(30, 1));
    EXPECT_FALSE(manager()->DisplayDialog(dialog, -1, false, nullptr, nullptr)) << "both once lines were seen";
}

TEST_F(TutorialDialogTest, LineTheDialogDoesNotHaveShowsNothing)
{
    DialogDefinition* dialog = addDialog(30, {false, false});
    int nothingShown = 0;
    for (std::int32_t index : {2, 7, -2})
        showDialog(dialog, index, nullptr, [&] { ++nothingShown; });
    showDialog(nullptr, -1, nullptr, [&] { ++nothingShown; });
    EXPECT_TRUE(support::banners().empty());
    EXPECT_EQ(nothingShown, 4);
}

TEST_F(TutorialDialogTest, NegativeLineIndexInAPayloadStopsTheProgram)
{
    DialogDefinition* dialog = addDialog(30, {false});
    // A payload stands for one actual line, so -1, which is valid in a request, is refused here.
    EXPECT_DEATH(DisplayDialogNotifData(dialog, -1), "miDialogIndex >= 0");
}

TEST_F(TutorialDialogTest, HiddenLastLineCountsAfterTheStepAndAnnouncesTheEnd)
{
    DialogDefinition* dialog = addDialog(30, {false, false});
    std::vector<Notification*> announced;
    // Returning false keeps the wait alive, so a second announcement would be recorded too and
    // fail the size check below.
    TutorialWait end = TutorialWait::Run(kMRWEventNotificationHidden280, [&](const MRWEvent& event) {
        announced.push_back(static_cast<const MRWEventData<Notification*>*>(event.GetData())->GetValue());
        return false;
    });
    // Starts at -1 so that the expected 0 cannot be mistaken for a step that did not run.
    int countSeenByStep = -1;
    manager()->DisplayDialog(dialog, -1, true, [&] { countSeenByStep = manager()->GetDialogDisplayedCount(30, 1); },
                             nullptr);

    support::hideNextBanner();
    EXPECT_EQ(manager()->GetDialogDisplayedCount(30, 0), 1);
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(manager()->IsDialogBeingDisplayed(30, 1));

    support::hideNextBanner();
    EXPECT_EQ(countSeenByStep, 0) << "the step ran before the count";
    EXPECT_EQ(manager()->GetDialogDisplayedCount(30, 1), 1);
    ASSERT_EQ(announced.size(), 1u);
    auto* banner = dynamic_cast<DialogNotification*>(announced[0]);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetDialogIndex(), 1);
    // The wait's callback refers to locals of this test, so it has to go before they do.
    end.Remove();
}

TEST_F(TutorialDialogTest, LastLinesOfSomeDialogsRequestTutorials)
{
    scriptAll(TutorialStart::Failed);
    struct Case
    {
        std::int32_t dialog;
        std::vector<TutorialType> requests;
    };
    // Each row pairs a dialog with the tutorials its last line asks for: hiding the last line of
    // dialog 18 requests tutorial 32, while dialog 30 requests none.
    const Case cases[] = {{9, {9}}, {18, {32}}, {45, {36}}, {67, {18}}, {30, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dialog);
        // The list carries over from case to case, so it is emptied before each one is compared.
        _runs.clear();
        manager()->DisplayDialog(addDialog(c.dialog, {false, false}), -1, true, nullptr, nullptr);
        support::hideNextBanner();
        EXPECT_TRUE(_runs.empty()) << "not before the last line";
        support::hideNextBanner();
        EXPECT_EQ(startedTypes(), c.requests);
    }
}

TEST_F(TutorialDialogTest, RunWhenNotificationsFinishWaitsForTheLastBanner)
{
    int runs = 0;
    RunWhenNotificationsFinish([&] { ++runs; });
    EXPECT_EQ(runs, 1) << "idle: at once";

    manager()->DisplayDialog(addDialog(30, {false, false, false}), -1, true, nullptr, nullptr);
    // Registered while three banners are queued, so two hides leave the count at 1 and the third
    // raises it to 2.
    RunWhenNotificationsFinish([&] { ++runs; });
    support::hideNextBanner();
    support::hideNextBanner();
    EXPECT_EQ(runs, 1);
    support::hideNextBanner();
    EXPECT_EQ(runs, 2);
    manager()->DisplayDialog(addDialog(31, {false}), -1, true, nullptr, nullptr);
    support::hideNextBanner();
    EXPECT_EQ(runs, 2) << "once only";

    EXPECT_DEATH(RunWhenNotificationsFinish(nullptr), "needs a function");
}

TEST_F(TutorialDialogTest, GuardRemovesOnlyWaitsStillWaiting)
{
    int fired = 0;
    int cancelled = 0;
    // Returning true ends the wait at its first event, so the guard below is given a wait that is
    // already over.
    TutorialWait ended = TutorialWait::Run(kMRWEventEnteredRoyalQuestsTab, [&](const MRWEvent&) {
        ++fired;
        return true;
    });
    sendEvent(new MRWEvent("test", kMRWEventEnteredRoyalQuestsTab));
    ASSERT_FALSE(ended.IsWaiting());
    TutorialWait guard = GuardTutorialWaits({ended}, [&] { ++cancelled; });

    // Listeners made since may sit where the ended wait was; the guard must leave them alone.
    std::vector<TutorialWait> others;
    for (int i = 0; i < 8; ++i)
        others.push_back(TutorialWait::Run(kMRWEventEnteredRoyalQuestsTab, [&](const MRWEvent&) {
            ++fired;
            return false;
        }));
    sendSceneChange();
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(guard.IsWaiting());
    sendEvent(new MRWEvent("test", kMRWEventEnteredRoyalQuestsTab));
    // One from the ended wait at the first event and eight from the new listeners at the second. A
    // lower number would mean that the guard had removed a listener that was not its own.
    EXPECT_EQ(fired, 1 + 8);

    TutorialWait pending = TutorialWait::Run(kMRWEventEnteredRoyalQuestsTab, [](const MRWEvent&) { return true; });
    // Both waits are still live, yet the cancel callback runs once for the group and not once for
    // each wait. The returned handle is dropped; the guard works without it.
    GuardTutorialWaits({pending, others[0]}, [&] { ++cancelled; });
    sendSceneChange();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(pending.IsWaiting());
    EXPECT_FALSE(others[0].Remove()) << "removed by the guard already";
    // The list still holds the wait the guard has removed, next to seven live ones. These count
    // into a local of this test and must not outlast it.
    RemoveTutorialWaits(others);
    sendSceneChange();
    EXPECT_EQ(cancelled, 1) << "a guard acts once";
}

} // namespace
