/*
 * Follows the land map's caravan through its cycle: parked at a village, walking a leg, waiting at
 * an obstacle and arriving at a spot. The tests write a land save and the profile's active
 * caravan, then enter the scene so that the map rebuilds the caravan from both. After that they
 * call map methods, send events or run time, and compare the caravan, the save and the recorded
 * popups, events and message boxes. Config, Profile and the challenge manager are shared between
 * entries, so changed definitions are put back and a finished scene is replaced by an empty one
 * before the next entry.
 */
#include "KingdomStage.h"

#include "Config/CaravanDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TransitionCloudsZoomIn.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/PathCaravan.h"
#include "Progress/CaravanChallengeManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialArrow.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CaravanPopupData.h"
#include "UI/ChallengeNotification.h"
#include "Village/MapPath.h"

#include "director/Director.h"
#include "platform/MessageBox.h"
#include "support/RunningScene.h"

#include <algorithm>

namespace {

constexpr int kOpen = static_cast<int>(LandSpotState::Open);
constexpr int kTravelTarget = static_cast<int>(LandSpotState::TravelTarget);
constexpr int kArrived = static_cast<int>(LandSpotState::CaravanArrived);
constexpr int kCurrent = static_cast<int>(LandSpotState::Current);
constexpr int kFinished = static_cast<int>(LandSpotState::Finished);
constexpr int kFinishedLeft = static_cast<int>(LandSpotState::FinishedCaravanLeft);

int boxesTitled(const std::string& title, const std::string& message)
{
    // Title and text must both match exactly. The count covers the boxes shown since SetUp cleared
    // them, so it adds up over the cases of one test.
    const auto& boxes = engine::getShownMessageBoxes();
    return static_cast<int>(std::count_if(boxes.begin(), boxes.end(), [&](const engine::MessageBoxRecord& box) {
        return box.title == title && box.message == message;
    }));
}

class LandLayerCaravans : public KingdomStage
{
protected:
    void SetUp() override
    {
        KingdomStage::SetUp();
        engine::clearShownMessageBoxes();
        // Caravan 2's challenges, as the tables hand them to the managers at start-up.
        for (int id : {970, 971})
        {
            auto* challenge = new ChallengeDefinition(id);
            // Tier 2 ties the challenge to caravan 2, and manager type 3 puts it in the list that
            // startChallenges reads back.
            challenge->miTier = 2;
            challenge->miManagerType = 3;
            challenge->miType = 0;
            challenge->miTargetAmount = 10;
            ChallengeManager::GetInstance()->AddChallenge(challenge);
        }
    }

    // The demo's land 1 with village 1 finished and the states, travelling as asked.
    LandLayer* enterWith(std::initializer_list<std::pair<int, int>> states, int target = -1, int index = -1,
                         int activeCaravan = -1, bool castle = false)
    {
        // The caller's states are applied after village 1 is set to finished, so an entry for spot
        // 1 would override it. Spots that are not named have no entry at all, since the map of
        // states is emptied first.
        LandSave* land = demoSave();
        land->Deserialize();
        land->mmSpotsStates.clear();
        land->SetSpotState(1, kFinished);
        for (const auto& state : states)
            land->SetSpotState(state.first, state.second);
        // A target of -1 means that no journey is under way. The index counts along the route of
        // the target spot: for spot 2, index 0 is obstacle 2 and index 1 is already past the end.
        land->miTravellingToSpot = target;
        land->miCurrentObstacleIndex = index;
        land->SetDecorCount(1, castle ? 1 : 0);
        land->Serialize();
        // Set before the scene is entered, because the map compares it with the current obstacle
        // while restoring the caravan.
        Profile::GetInstance()->ActiveCaravan = activeCaravan;
        _events.clear();
        enterKingdom();
        return layer();
    }

    // The first point of the obstacle's path, which is where a caravan waits. The id must be in
    // mPaths, or at() throws, and the path needs at least one edge.
    static engine::Vec2 start(const LandLayer* map, int obstacle) { return map->mPaths.at(obstacle)->mvEdges.front().mStart; }

    static CaravanDefinition* caravan(int id) { return Config::GetInstance()->GetCaravanDefinition(id); }

    // The caravan challenges of a caravan made current, and all of them done when asked.
    static void startChallenges(int caravanId, bool done)
    {
        // The event has to come first: it makes the tier's challenges current, and the list is
        // read straight after it.
        sendEvent(new MRWEventCaravanStart("Activate caravan tier", kMRWEventActivateCaravanTier,
                                           new MRWEventData<CaravanDefinition*>(caravan(caravanId))));
        const auto* list = ChallengeManager::GetInstance()->GetChallengeList(3, -1);
        // A failed ASSERT leaves this helper but not the test that called it, which is also why
        // the helper returns void.
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(list->empty());
        for (ChallengeDefinition* challenge : *list)
        {
            challenge->mbCompleted = done;
            // Done means state 3 with the full progress, here 10 of 10; not done means state 1
            // with progress 0.
            challenge->miState = done ? 3 : 1;
            challenge->miProgress = done ? challenge->miTargetAmount : 0;
        }
    }

    int opened(int type) const
    {
        return static_cast<int>(
            std::count_if(_opened.begin(), _opened.end(), [type](const Opened& o) { return o.type == type; }));
    }

    // Null when the scene has no child with the tag, and also when that child is not an arrow.
    TutorialArrow* arrow() const { return dynamic_cast<TutorialArrow*>(_scene->getChildByTag(LandLayer::kCaravanArrowTag)); }
};

// ---- The journey ----

TEST_F(LandLayerCaravans, AJourneyFromVillageOneToTheSpotOfVillageTwo)
{
    LandLayer* map = enterWith({{2, kOpen}});
    ASSERT_NE(map, nullptr);
    // Idle: the wagon waits beside village 1, whose own route is empty.
    ASSERT_NE(map->mpCaravan, nullptr);
    EXPECT_TRUE(map->mpCaravan->mbWagon);
    EXPECT_TRUE(map->mpCaravan->mbParkedAtVillage);
    EXPECT_EQ(map->mpCaravan->getPosition(), map->mCaravanSpotPositions.at(1));
    EXPECT_FALSE(map->mbNoCaravanActive);
    EXPECT_EQ(arrow(), nullptr) << "no arrow over a parked caravan";

    // The first leg: from village 1 (the spot that leads to 2) to the first obstacle, caravan 2.
    map->setTravelTarget(2);
    // Fetched again after the call, since the checks are about the caravan that walks now, whether
    // or not it is the one that was parked.
    PathCaravan* walker = map->mpCaravan;
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->miState, kPathCaravanWalking);
    EXPECT_EQ(walker->mTarget, start(map, 2));
    EXPECT_EQ(soundCount(73), 1);
    const int dialogs = eventCount(kMRWEventDisplayingDialogNotification);
    // Emptied so that the later counts of popup 25 belong to this leg alone.
    _opened.clear();
    map->onCaravanClicked(walker);
    EXPECT_EQ(opened(25), 0) << "a walking caravan takes no taps";

    // Obstacle 2 without a castle: the castle tutorial, and the caravan waits.
    runFor(2.1f);
    EXPECT_EQ(walker->miState, kPathCaravanArrived);
    EXPECT_EQ(tutorialCount(16), 1);
    // Still -1 and without a tier event: the obstacle's arrival is held back until a castle
    // stands.
    EXPECT_EQ(Profile::GetInstance()->ActiveCaravan, -1);
    EXPECT_EQ(eventCount(kMRWEventActivateCaravanTier), 0);

    // With the castle the walk's end is the obstacle's arrival.
    demoSave()->SetDecorCount(1, 1);
    demoSave()->mbCastleButtonEnabled = false;
    // The log line marks a completed save, so the difference shows that the whole arrival is
    // written in one transaction.
    const int saves = logCount("finishSaveTransaction received");
    const int managers = eventCount(kMRWEventActivateGivenChallengeManager);
    // Called by hand to repeat the end of the walk, now that the castle is there.
    map->onCaravanTravelFinished();
    EXPECT_TRUE(demoSave()->mbCastleButtonEnabled);
    EXPECT_EQ(eventCount(kMRWEventDisplayingDialogNotification) - dialogs, 1);
    EXPECT_EQ(eventCount(kMRWEventActivateGivenChallengeManager) - managers, 1);
    // The tier event must be the last one sent, after those for the dialog and the challenge
    // manager.
    EXPECT_EQ(_events.back().first, kMRWEventActivateCaravanTier);
    EXPECT_EQ(eventCount(kMRWEventActivateCaravanTier), 1);
    EXPECT_EQ(Profile::GetInstance()->ActiveCaravan, 2);
    EXPECT_EQ(logCount("finishSaveTransaction received") - saves, 1);
    ASSERT_NE(arrow(), nullptr) << "the waiting caravan is pointed at";

    // The dialog's end (nothing is shown here) taps the caravan: its popup.
    ASSERT_EQ(opened(25), 1);
    auto* data = dynamic_cast<CaravanPopupData*>(_opened.back().payload.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->miFirstValue, 0);
    EXPECT_EQ(data->miSecondValue, 1);
    EXPECT_TRUE(data->mbFlag);
    EXPECT_EQ(data->mpObject, caravan(2));
    EXPECT_EQ(soundCount(1), 1);

    mainLoop(30);
    _scene->ClosePopupOfType(25);
    mainLoop(30);
    EXPECT_EQ(_scene->GetPopupOfType(25), nullptr);

    // The challenge done: after a second the caravan walks the obstacle's path to the spot.
    map->startTravellingToNextObstacle(0, true);
    // The two runs bracket the one-second delay: at 0.9 seconds the index is still 0, at 1.1
    // seconds it has become 1.
    runFor(0.9f);
    EXPECT_EQ(demoSave()->miCurrentObstacleIndex, 0);
    runFor(0.2f);
    EXPECT_EQ(demoSave()->miCurrentObstacleIndex, 1);
    EXPECT_EQ(Profile::GetInstance()->ObstacleIndex, 1);
    ASSERT_NE(map->mpCaravan, nullptr);
    EXPECT_EQ(map->mpCaravan->miState, kPathCaravanWalking);
    // The index has already moved to 1, past the route's end, yet the path walked is that of
    // obstacle 2, because it leads from that obstacle to the spot.
    EXPECT_EQ(map->mpCaravan->mpPath, map->mPaths.at(2));
    EXPECT_EQ(arrow(), nullptr);

    // At the spot: arrived, village 1 left, the naming a second later.
    runFor(2.1f);
    EXPECT_EQ(demoSave()->GetSpotState(2), kArrived);
    EXPECT_EQ(demoSave()->GetSpotState(1), kFinishedLeft);
    EXPECT_EQ(demoSave()->miTravellingToSpot, -1);
    EXPECT_EQ(Profile::GetInstance()->ActiveCaravan, -1);
    EXPECT_EQ(eventCount(kMRWEventCaravanArrivedSpot), 1);
    // Village taps stay blocked between the arrival and the naming, which is why popup 14 is not
    // there yet.
    EXPECT_TRUE(map->mbVillageTapBlocked);
    EXPECT_EQ(opened(14), 0);
    EXPECT_EQ(_scene->GetPopupOfType(25), nullptr);
    runFor(1.05f);
    EXPECT_EQ(map->miPendingSpotId, -1);
    EXPECT_EQ(opened(14), 1);
    // The spot goes from arrived to current together with the naming, a second after the caravan
    // got there.
    EXPECT_EQ(demoSave()->GetSpotState(2), kCurrent);

    // What was saved reads back the same.
    LandSave* land = demoSave();
    // Forgets the state in memory first, so that the values below come from the stored save.
    land->Reset();
    land->Deserialize();
    EXPECT_EQ(land->GetSpotState(2), kCurrent);
    EXPECT_EQ(land->GetSpotState(1), kFinishedLeft);
    EXPECT_EQ(land->miCurrentObstacleIndex, 1);
}

// ---- Re-entering the map ----

TEST_F(LandLayerCaravans, ReEnteringTheMapRestoresTheCaravanFromTheSave)
{
    struct Case
    {
        const char* what;
        // The array behind the list lives as long as the cases array it initialises; a Case copied
        // out of this test would be left pointing at nothing.
        std::initializer_list<std::pair<int, int>> states;
        int index;
        int activeCaravan;
        bool castle;
        bool challengesDone;
        int arrivals; // tier events 210
        int state;    // of the caravan
        bool walksOn;
        bool arrow;
    };
    // Obstacle 2 is current in each case. An active caravan of -1 differs from it and replays the
    // arrival, giving one tier event, while 2 matches and gives none. Finished challenges send the
    // caravan on after a second, from index 0 to 1. Without a castle neither the arrival nor the
    // arrow comes.
    const Case cases[] = {
        {"a differing caravan replays the arrival", {{2, kTravelTarget}}, 0, -1, true, false, 1, kPathCaravanWaiting, false, true},
        {"an equal one does not", {{2, kTravelTarget}}, 0, 2, true, false, 0, kPathCaravanWaiting, false, true},
        {"equal and done moves on", {{2, kTravelTarget}}, 0, 2, true, true, 0, kPathCaravanWaiting, true, false},
        {"obstacle 2 without a castle waits", {{2, kTravelTarget}}, 0, -1, false, false, 0, kPathCaravanWaiting, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Done before entering, because the map looks at the challenges while it restores the
        // caravan.
        if (c.challengesDone)
            startChallenges(2, true);
        LandLayer* map = enterWith(c.states, 2, c.index, c.activeCaravan, c.castle);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(eventCount(kMRWEventActivateCaravanTier), c.arrivals);
        ASSERT_NE(map->mpCaravan, nullptr);
        EXPECT_EQ(map->mpCaravan->miState, c.state);
        EXPECT_EQ(map->mpCaravan->getPosition(), start(map, 2));
        EXPECT_EQ(arrow() != nullptr, c.arrow);
        EXPECT_FALSE(map->mbNoCaravanActive);
        runFor(1.05f);
        EXPECT_EQ(demoSave()->miCurrentObstacleIndex, c.walksOn ? 1 : 0);
        EXPECT_EQ(map->mpCaravan->miState, c.walksOn ? kPathCaravanWalking : c.state);
        // An active caravan of -1 counts as none chosen yet, so the first case replays the arrival
        // without the warning.
        EXPECT_EQ(boxesTitled("Warning", "ActiveCaravan in Profile is not equal to obstacle id on kingdom scene. "
                                         "Fixing.... 0%....56%...100% Done!"),
                  0);
        // The empty scene takes the old one off the director and the drained pool lets go of what
        // was waiting for release, so the next case starts with a map of its own.
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        // The challenges outlive the scene, so they are set back for the next case, which expects
        // them unfinished.
        if (c.challengesDone)
            startChallenges(2, false);
    }
}

TEST_F(LandLayerCaravans, ObstacleTwoWithoutACastleOffersItsTutorialOnceTheSceneHasChanged)
{
    LandLayer* map = enterWith({{2, kTravelTarget}}, 2, 0, 2);
    ASSERT_NE(map, nullptr);
    // The scene's own change, once it is on the screen.
    EXPECT_EQ(tutorialCount(16), 1);
    EXPECT_EQ(Profile::GetInstance()->ActiveCaravan, 2);
    // Sent by hand a second time; the tutorial was already started during the entry and must not
    // start again.
    postEvent("scene changed", kMRWEventSceneChangedEvent278);
    EXPECT_EQ(tutorialCount(16), 1) << "once";
}

TEST_F(LandLayerCaravans, AMismatchedActiveCaravanIsFixedWithAWarning)
{
    // The castle tutorial was seen but no castle stands: the caravan waits, the save is mended.
    enterWith({{2, kTravelTarget}}, 2, 0, 2);
    // The second entry relies on this: with the tutorial already played, the map goes on to
    // compare the caravans.
    ASSERT_TRUE(TutorialManager::GetInstance()->WasTutorialPlayed(16));
    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
    // Caravan 7 is neither -1 nor the current obstacle 2, so the profile is corrected to 2 and one
    // warning is shown.
    LandLayer* map = enterWith({{2, kTravelTarget}}, 2, 0, 7);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(boxesTitled("Warning", "ActiveCaravan in Profile is not equal to obstacle id on kingdom scene. "
                                     "Fixing.... 0%....56%...100% Done!"),
              1);
    EXPECT_EQ(Profile::GetInstance()->ActiveCaravan, 2);
}

TEST_F(LandLayerCaravans, ACaravanPastTheRouteOrAlreadyArrivedArrivesAtItsSpot)
{
    for (int state : {kTravelTarget, kArrived})
    {
        SCOPED_TRACE(state);
        // Index 1 lies past the route of spot 2, so a spot still marked as travel target is
        // treated as reached. The second round starts with the spot already marked as arrived.
        LandLayer* map = enterWith({{2, state}}, 2, 1, -1, true);
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->mpCaravan, nullptr);
        EXPECT_EQ(demoSave()->GetSpotState(2), kArrived);
        EXPECT_EQ(demoSave()->GetSpotState(1), kFinishedLeft);
        EXPECT_EQ(eventCount(kMRWEventCaravanArrivedSpot), 1);
        // A restored arrival stands on the spot itself, while a caravan that has just run out of
        // route stands at the end of its last path.
        const engine::Vec2 at =
            state == kArrived ? map->mSpots.at(2)->getPosition() : map->mPaths.at(2)->mvEdges.back().mEnd;
        EXPECT_EQ(map->mpCaravan->getPosition(), at);
        // Drops the popups of the previous round, so that the naming counted below is this round's
        // own.
        _opened.clear();
        runFor(1.05f);
        EXPECT_EQ(opened(14), 1) << "the naming";
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
    }
}

TEST_F(LandLayerCaravans, ACurrentBarrierKeepsTheCaravanBesideIt)
{
    LandLayer* map = enterWith({{2, kFinished}, {3, kFinished}, {101, kCurrent}});
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->mpCaravan, nullptr);
    // The place comes from the table of caravan positions by spot id, the same table that places
    // the wagon beside village 1.
    EXPECT_EQ(map->mpCaravan->getPosition(), map->mCaravanSpotPositions.at(101));
    // The barrier's route (caravan 4) walks on foot.
    EXPECT_FALSE(map->mpCaravan->mbWagon);
    EXPECT_FALSE(map->mpCaravan->mbParkedAtVillage);
}

TEST_F(LandLayerCaravans, NoOpenSpotLeavesTheMapWithoutACaravan)
{
    // Every spot finished: nowhere left to go.
    LandLayer* map = enterWith({{2, kFinished}, {3, kFinished}, {101, kFinished}, {4, kFinished}, {5, kFinished},
                                {7, kFinished}});
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mpCaravan, nullptr);
    // The flag and the null pointer go together; code that reads mpCaravan has to expect null on
    // such a map.
    EXPECT_TRUE(map->mbNoCaravanActive);
}

TEST_F(LandLayerCaravans, AHiddenBannerOfADoneCaravanChallengeMovesTheCaravanOn)
{
    LandLayer* map = enterWith({{2, kTravelTarget}}, 2, 0, 2, true);
    ASSERT_NE(map, nullptr);
    ChallengeDefinition* challenge = ChallengeManager::GetInstance()->FindChallengeById(970);
    ASSERT_NE(challenge, nullptr);
    for (int state : {1, 3, 4})
    {
        SCOPED_TRACE(state);
        // An earlier round may have moved the caravan on, so the index and the waiting caravan are
        // set up again for each state.
        demoSave()->miCurrentObstacleIndex = 0;
        map->spawnWaitingCaravanOnCurrentObstacle(false);
        challenge->miState = state;
        ChallengeNotification* banner = ChallengeNotification::create(1, challenge, 0);
        ASSERT_NE(banner, nullptr);
        ASSERT_EQ(banner->GetNotificationType(), 1003);
        // Sent in place of a real banner leaving the screen. State 1 leaves the index at 0, while
        // 3 and 4 raise it to 1 after the delay.
        sendEvent(new MRWEvent("Notification hidden", kMRWEventNotificationHidden, new MRWEventData<Notification*>(banner)));
        runFor(1.05f);
        // Claimed on its way out (4) is done as well.
        EXPECT_EQ(demoSave()->miCurrentObstacleIndex, state == 1 ? 0 : 1);
    }
}

// ---- The caravan board ----

TEST_F(LandLayerCaravans, TheBoardRequestEntersTheObstaclesBoardOnlyWhileTravelling)
{
    // Without a travel target.
    LandLayer* map = enterWith({{2, kOpen}});
    ASSERT_NE(map, nullptr);
    // Started from zero because each request is counted, even one that enters no board: the three
    // requests of this test bring it to 3.
    ChallengeManager::GetInstance()->GetCaravanManager()->miCaravanBoardEntries = 0;
    postEvent("enter caravan board request", kMRWEventEnterCaravanBoardRequest);
    EXPECT_EQ(ChallengeManager::GetInstance()->GetCaravanManager()->miCaravanBoardEntries, 1);
    EXPECT_EQ(boxesTitled("Stop, Hammer time!", "You've touched FinishObstacle button when it shouldn't be possible."), 1);

    // An obstacle without a definition enters nothing.
    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
    LandSpotDefinition* spot = Config::GetInstance()->GetLandSpotDefinition(2);
    // A copy, since the definition is shared through Config and its route is overwritten below.
    const std::vector<int> route = spot->mvIndexedValues;
    map = enterWith({{2, kTravelTarget}}, 2, 0, 2, true);
    ASSERT_NE(map, nullptr);
    // Replaced after entering, so the caravan was restored on the real route. Index 0 now gives
    // obstacle 99, which has no caravan definition.
    spot->mvIndexedValues = {99};
    postEvent("enter caravan board request", kMRWEventEnterCaravanBoardRequest);
    spot->mvIndexedValues = route;
    EXPECT_EQ(boxesTitled("Oops", "Brak definicji karawany!"), 1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), _scene);

    // Travelling: the clouds zoom in at the caravan.
    postEvent("enter caravan board request", kMRWEventEnterCaravanBoardRequest);
    EXPECT_EQ(ChallengeManager::GetInstance()->GetCaravanManager()->miCaravanBoardEntries, 3);
    // The transition becomes the running scene in a whole director frame, so stepping the
    // scheduler would not be enough.
    mainLoop(2);
    EXPECT_NE(dynamic_cast<TransitionCloudsZoomIn*>(engine::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(LandLayerCaravans, AnObstacleWithoutADefinitionOrDialogSaysSo)
{
    LandLayer* map = enterWith({{2, kTravelTarget}}, 2, 0, 2, true);
    ASSERT_NE(map, nullptr);
    // No caravan has the id 99, so the call ends at the message box, before the tier event.
    map->onCaravanArrivedToObstacle(99);
    EXPECT_EQ(boxesTitled("Oops", "Brak definicji karawany!"), 1);
    EXPECT_EQ(eventCount(kMRWEventActivateCaravanTier), 0);

    CaravanDefinition* two = caravan(2);
    const int dialog = two->miColumn24Value;
    // A value of -1 stands for a caravan without a dialog. The old value goes back right after the
    // call, as the definition is shared.
    two->miColumn24Value = -1;
    map->onCaravanArrivedToObstacle(2);
    two->miColumn24Value = dialog;
    EXPECT_EQ(boxesTitled("oops", "Brak dialogu dla karawany!"), 1);
    EXPECT_EQ(eventCount(kMRWEventActivateCaravanTier), 1) << "the obstacle still starts";

    // Nothing once the map is being left.
    map->mbLeavingScene = true;
    map->onCaravanArrivedToObstacle(2);
    // The count is still the 1 from the call before, so leaving the scene stops the arrival ahead
    // of its event.
    EXPECT_EQ(eventCount(kMRWEventActivateCaravanTier), 1);
}

// ---- Placing and hints ----

TEST_F(LandLayerCaravans, ACaravanIsReusedOnlyNearTheNextStartWithTheRightPicture)
{
    LandLayer* map = enterWith({{2, kTravelTarget}}, 2, 0, 2, true);
    ASSERT_NE(map, nullptr);
    struct Case
    {
        const char* what;
        float offset;
        bool wagon;
        bool reused;
    };
    // Path 2 calls for a wagon. A wagon 3.0 points from the start is kept and one at 3.5 is
    // replaced; the third case stands exactly on the start but has no wagon, so it is replaced
    // too.
    const Case cases[] = {
        {"within 3 points", 3.0f, true, true},
        {"farther away", 3.5f, true, false},
        {"other picture", 0.0f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        map->removeCaravan(false);
        PathCaravan* placed = c.wagon ? PathCaravan::createWagon() : PathCaravan::createWithoutWagon();
        ASSERT_NE(placed, nullptr);
        // Added to the map root and stored in mpCaravan, so that the map treats it as the caravan
        // it placed itself.
        map->mpMapRoot->addChild(placed, 2);
        map->mpCaravan = placed;
        placed->setPosition(start(map, 2) + engine::Vec2(c.offset, 0));
        // Index 1 makes the map walk path 2, the leg after obstacle 2, whose start the offset is
        // measured from.
        demoSave()->miCurrentObstacleIndex = 1;
        map->spawnWalkingCaravanToCurrentObstacle();
        // Only the address is compared: a replaced caravan may have been released by now, so
        // nothing may read through placed.
        EXPECT_EQ(map->mpCaravan == placed, c.reused);
        EXPECT_EQ(map->mpCaravan->miState, kPathCaravanWalking);
    }
    // A missing entry of the wagon table reads false and stays.
    map->mPathHasWagon.erase(2);
    // Taken away so that the map has to make a new caravan and look the wagon up again.
    map->removeCaravan(false);
    demoSave()->miCurrentObstacleIndex = 0;
    map->spawnWaitingCaravanOnCurrentObstacle(false);
    ASSERT_NE(map->mpCaravan, nullptr);
    EXPECT_FALSE(map->mpCaravan->mbWagon);
    // The entry was erased above, so a count of 1 shows that the lookup itself put it back.
    EXPECT_EQ(map->mPathHasWagon.count(2), 1u);

    // A path missing from the land file is a fault of the file.
    const auto keep = map->mPaths.find(2)->second;
    map->mPaths.erase(2);
    // The abort happens in a child process, and the expected text is the method's name in the
    // failure output.
    EXPECT_DEATH(map->spawnWaitingCaravanOnCurrentObstacle(false), "spawnWaitingCaravanOnCurrentObstacle");
    // Put back so that the map is complete again when the scene is taken down.
    map->mPaths.emplace(2, keep);
}

TEST_F(LandLayerCaravans, TheArrowStandsOverAWaitingCaravanUnlessAnExclamationWaits)
{
    LandLayer* map = enterWith({{2, kTravelTarget}}, 2, 0, 2, true);
    ASSERT_NE(map, nullptr);
    TutorialArrow* shown = arrow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getLocalZOrder(), LandLayer::kCaravanArrowZ);
    EXPECT_EQ(shown->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    PathCaravan* caravan = map->mpCaravan;
    // The caravan's position is relative to its parent, while the arrow is a child of the scene,
    // so the point goes through world space into scene space.
    const engine::Vec2 at = _scene->convertToNodeSpace(caravan->getParent()->convertToWorldSpace(caravan->getPosition()));
    // The arrow is shifted in proportion to its place: for a caravan at (200, 100) with a height
    // of 50 it stands at (210, 130).
    EXPECT_FLOAT_EQ(shown->getPositionX(), at.x * 1.05f);
    EXPECT_FLOAT_EQ(shown->getPositionY(), at.y + caravan->getContentSize().height * 0.6f);
    EXPECT_TRUE(caravan->isPulsing());

    // A village's exclamation wins over the caravan.
    map->mVillages.at(1)->showExclamation();
    // Called by hand, because the exclamation was set on the village directly and the hints are
    // then worked out afresh.
    map->updateHints();
    EXPECT_EQ(arrow(), nullptr);
    EXPECT_FALSE(caravan->isPulsing());
}

} // namespace
