/*
 * Sends events to a live tutorial manager and checks which tutorial types each one requests. The
 * fixture gives the manager scripts that fail and enters a scene of the first village, so a
 * request shows up in _runs but leaves no tutorial running to block the next one. The manager is
 * created in SetUp, ahead of the listeners that tests add, which lets them check what a later
 * listener sees. A table pairs events and payloads with expected types; the other tests cover the
 * order of flag and request, a condition read from the scene, and the stop at a scene change.
 */
#include "ScriptedTutorialTest.h"

#include "Config/AchievementDefinition.h"
#include "Config/BaseEntity.h"
#include "Config/ChallengeDefinition.h"
#include "Config/DialogDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "UI/ChallengeNotification.h"
#include "UI/KVPopup.h"
#include "UI/PNManager.h"
#include "Village/VillageScene.h"

#include "scene/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// Every script fails and records the request, so each request reaches a script and nothing runs.
class TutorialEventsTest : public ScriptedTutorialTest
{
protected:
    void SetUp() override
    {
        ScriptedTutorialTest::SetUp();
        createManager();
        // A script that returned Started would stay current, and the next request would be queued
        // instead of reaching its script.
        scriptAll(TutorialStart::Failed);
        // The scene has to belong to village 1: the table expects types 2, 6 and 7, and the
        // manager refuses types this low elsewhere.
        _scene = support::createVillageScene(village(1));
        enter(_scene);
    }

    // T decides the payload class, MRWEventData<T>. It is deduced from the argument, so 159
    // travels as an int and &portal as a BaseEntity*; name T explicitly where the payload must be
    // a base class pointer.
    template <typename T>
    static MRWEvent* withValue(std::int32_t type, T value)
    {
        return new MRWEvent("test", type, new MRWEventData<T>(value));
    }

    VillageScene* _scene = nullptr;
};

TEST_F(TutorialEventsTest, EventsRequestTheirTutorials)
{
    KVPopup* leaderboards = support::openPopup(_scene, 31);
    KVPopup* shop = support::openPopup(_scene, 1);
    BaseEntity portal(17), paintShop(118), harbour(130), house(5);
    PuzzleDefinition researched, finished;
    researched.miID = 40;
    finished.miID = 41;
    // The two definitions differ in nothing but their id, so the value stored in the profile tells
    // them apart: 1 for puzzle 40 leads to tutorial 22, 2 for puzzle 41 leads to none.
    Profile::GetInstance()->ResearchedPuzzles[40] = 1;
    Profile::GetInstance()->ResearchedPuzzles[41] = 2;
    auto makeAchievement = [](std::int32_t id, bool badge, bool rewardTaken, bool done) {
        AchievementDefinition record;
        record.miId = id;
        record.mbBadge = badge;
        record.mbRewardTaken = rewardTaken;
        record.mbDone = done;
        return record;
    };
    // Each record that expects nothing differs in one flag from one that expects a request:
    // takenBadge from badge by the taken reward, openAchievement from achievement by not being
    // done. mbBadge picks between tutorials 19 and 20.
    AchievementDefinition badge = makeAchievement(1, true, false, true), takenBadge = makeAchievement(2, true, true, true),
                          achievement = makeAchievement(3, false, false, true),
                          openAchievement = makeAchievement(4, false, false, false);
    ChallengeDefinition challenge1(1), challenge5(5);
    // Without the explicit Notification* the payload would be deduced as the pointer type that
    // create() returns, a different MRWEventData class. Kind 2 with challenge 1 requests tutorial
    // 2; changing either the kind to 1 or the challenge to 5 requests nothing.
    auto banner = [](std::int32_t kind, ChallengeDefinition* challenge) {
        return withValue<Notification*>(kMRWEventNotificationHidden, ChallengeNotification::create(kind, challenge, 2));
    };

    // Later listeners see every event the manager saw.
    std::set<std::int32_t> seenLater;
    // Registration takes raw pointers, so this vector keeps the listeners alive while events are
    // sent. It is declared after seenLater, which the callbacks write to by reference.
    std::vector<std::unique_ptr<MRWEventListenerFunctional>> later;
    for (std::int32_t type : {65, 108, 140, 146, 159, 192, 193, 239, 242, 288, 320})
    {
        later.push_back(std::make_unique<MRWEventListenerFunctional>(
            [&seenLater](MRWEventListenerFunctional*, const MRWEvent& event) {
                seenLater.insert(event.GetType());
                return false;
            }));
        registerForEvent(later.back().get(), type);
    }

    // The event is a factory, so each one is built just before it is sent. An empty requests list
    // means that no script may be called at all.
    struct Case
    {
        const char* what;
        std::function<MRWEvent*()> event;
        std::vector<TutorialType> requests;
    };
    const Case cases[] = {
        {"leaderboards popup opened", [&] { return withValue(kMRWEventPopupOpened, leaderboards); }, {38}},
        {"shop opened", [&] { return withValue(kMRWEventPopupOpened, shop); }, {}},
        {"portal built", [&] { return withValue(kMRWEventBuildModeEnded, &portal); }, {33}},
        {"paint shop built", [&] { return withValue(kMRWEventBuildModeEnded, &paintShop); }, {40}},
        {"harbour built", [&] { return withValue(kMRWEventBuildModeEnded, &harbour); }, {31}},
        {"house built", [&] { return withValue(kMRWEventBuildModeEnded, &house); }, {}},
        {"puzzle 159 selected", [&] { return withValue(kMRWEventPuzzleSelected146, 159); }, {66}},
        {"puzzle 2 selected", [&] { return withValue(kMRWEventPuzzleSelected146, 2); }, {18}},
        {"challenge 3 completed", [&] { return withValue(kMRWEventAchievementEventObstacleActivated159, 3); }, {6}},
        {"challenge 4 completed", [&] { return withValue(kMRWEventAchievementEventObstacleActivated159, 4); }, {7}},
        {"challenge 5 completed", [&] { return withValue(kMRWEventAchievementEventObstacleActivated159, 5); }, {}},
        {"silent banner of challenge 1", [&] { return banner(2, &challenge1); }, {2}},
        {"visible banner of challenge 1", [&] { return banner(1, &challenge1); }, {}},
        {"silent banner of challenge 5", [&] { return banner(2, &challenge5); }, {}},
        {"research started", [&] { return withValue(kMRWEventResearchStatusChanged, &researched); }, {22}},
        {"research finished", [&] { return withValue(kMRWEventResearchStatusChanged, &finished); }, {}},
        {"badge done", [&] { return withValue(kMRWEventAchievementOrBadgeValueChanged, &badge); }, {19}},
        {"badge reward taken", [&] { return withValue(kMRWEventAchievementOrBadgeValueChanged, &takenBadge); }, {}},
        {"achievement done", [&] { return withValue(kMRWEventAchievementOrBadgeValueChanged, &achievement); }, {20}},
        {"achievement open", [&] { return withValue(kMRWEventAchievementOrBadgeValueChanged, &openAchievement); }, {}},
        {"royal quests tab", [] { return new MRWEvent("test", kMRWEventEnteredRoyalQuestsTab); }, {39}},
        {"village spoiler", [] { return new MRWEvent("test", kMRWEventVillageSpoilerShown); }, {65}},
        {"payload missing", [] { return new MRWEvent("test", kMRWEventPuzzleSelected146); }, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Failed requests stay queued, but the queue is retried after a finish, a cancel or a
        // scene entry, and none of these happens in this loop. Clearing _runs is therefore enough
        // to separate the cases.
        _runs.clear();
        sendEvent(c.event());
        EXPECT_EQ(startedTypes(), c.requests);
    }
    // The flags live in the profile and outlast the case that set them, so one check after the
    // table is enough.
    EXPECT_TRUE(Profile::GetInstance()->GetAlmanacTabFlag(0, 0));
    EXPECT_TRUE(Profile::GetInstance()->GetAlmanacTabFlag(0, 1));
    // Types 65 and 192 are registered but not expected, since no case sends them. A missing type
    // here would mean that an event did not get past the manager.
    EXPECT_EQ(seenLater, (std::set<std::int32_t>{108, 140, 146, 159, 193, 239, 242, 288, 320}));
    // The listeners and the set they write to die at the end of this body, so no registration may
    // be left pointing at them.
    for (auto& listener : later)
        unregisterFromAllEvents(listener.get());
}

TEST_F(TutorialEventsTest, AlmanacTabsAreSetBeforeTheUnlockRequest)
{
    bool tabOpenAtRequest = false;
    // The flag is read inside the script, because a check after sendEvent() could not tell which
    // came first. If the script is not called, the variable stays false and the test fails too.
    manager()->SetTutorialScript(18, [&](TutorialManager&, const TutorialRun&) {
        tabOpenAtRequest = Profile::GetInstance()->GetAlmanacTabFlag(0, 0);
        return TutorialStart::Failed;
    });
    sendEvent(withValue(kMRWEventPuzzleSelected146, 2));
    EXPECT_TRUE(tabOpenAtRequest);
}

TEST_F(TutorialEventsTest, BuildingWithTheLeaderboardsIconShownRequestsTutorial37)
{
    // Entity 5 requests nothing by itself, as the table above shows, so tutorial 37 below can come
    // from nothing but the icon.
    BaseEntity house(5);
    sendEvent(withValue(kMRWEventBuildModeEnded, &house));
    EXPECT_TRUE(_runs.empty()) << "no leaderboards icon yet";

    support::sceneState(_scene).answers["HasIconWithTag 202"] = true;
    sendEvent(withValue(kMRWEventBuildModeEnded, &house));
    EXPECT_EQ(startedTypes(), std::vector<TutorialType>({37}));

    // Not while another tutorial runs.
    _runs.clear();
    // This replaces the failing script of type 12 with one that starts and keeps running. _runs is
    // cleared after the start so that 12 itself is not counted.
    script(12);
    manager()->TryToPlayTutorial(_scene, 12);
    _runs.clear();
    sendEvent(withValue(kMRWEventBuildModeEnded, &house));
    EXPECT_TRUE(_runs.empty());
}

TEST_F(TutorialEventsTest, SceneChangeStopsStartsBeforeAnyGuardOfAScript)
{
    // A script's guard registers after the manager, as every script does.
    bool startedWhenGuardRan = true;
    // Cancelling normally lets a waiting tutorial start at once, and a request starts directly
    // while the manager is started. The guard does both, so a manager that stopped too late would
    // run 30 here. The flag begins as true, so a guard that is not called also fails the test.
    MRWEventListenerFunctional* guard = runOnEvent(kMRWEventSceneChangingEvent, [&](const MRWEvent&) {
        startedWhenGuardRan = manager()->IsStarted();
        manager()->CancelTutorial();
        manager()->TryToPlayTutorial(nullptr, 30);
        return true;
    });
    (void)guard;
    // Both scripts can start, so an empty _runs after the change is due to the stopped manager and
    // not to a failing script.
    script(12);
    script(30);
    manager()->TryToPlayTutorial(_scene, 12);
    _runs.clear();

    sendSceneChange();
    EXPECT_FALSE(startedWhenGuardRan);
    EXPECT_TRUE(_runs.empty()) << "nothing starts during the change";
    // The refused request is not lost; it waits in the queue for a later entry.
    EXPECT_EQ(manager()->GetQueue().back(), 30);
}

} // namespace
