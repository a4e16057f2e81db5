/*
 * Drives a village scene's labor office through whole frames and checks what its walkers, ships,
 * challenge bubble and wipeout ride do. The fixture starts one running scene; NewOffice then swaps
 * in an office built from the free workers, paths and trails a test picks. From there a test
 * changes the profile, sends events or steps time, and reads the office's idle and busy lists
 * back. The profile, configuration and challenge manager are global, so values must be in place
 * before the office that reads them is made, and TearDown takes the scene down before the
 * challenge manager.
 */
#include "VillageSceneFixture.h"

#include "App/VillageMapWiring.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeFlowSequence.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/Profile.h"
#include "Progress/VillageChallengeManager.h"
#include "Village/MapPath.h"
#include "Village/PathSurfer.h"
#include "Village/PathWalker.h"
#include "Village/TrailShip.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"

#include "director/Director.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/SpriteFrameCache.h"

#include "support/ScriptedRand.h"
#include "support/board/StraightEdge.h"
#include "support/RunningScene.h"

#include <algorithm>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

using support::straightEdge;

// The tests read the office right after this returns, so they count on listeners having handled
// the event by then, with no frame stepped in between.
void Send(int type)
{
    sendEvent(new MRWEvent("test", type, nullptr));
}

// Busy villagers marked to retire are left out, as they no longer count towards the target: two
// busy ones, one of them retiring, give 1.
int genericCount(const WalkerLaborOffice* office)
{
    int count = 0;
    for (const auto& mover : office->GetIdle())
        count += mover.first->IsGeneric() ? 1 : 0;
    for (const auto& mover : office->GetBusy())
        count += mover.first->IsGeneric() && !mover.first->mbRetire ? 1 : 0;
    return count;
}

// Looks through the busy list alone, since the mark is for a walker that still has a job to
// finish; an idle one can go at once.
int retiring(const WalkerLaborOffice* office)
{
    int count = 0;
    for (const auto& mover : office->GetBusy())
        count += mover.first->mbRetire ? 1 : 0;
    return count;
}

// A worker kind the village offers, owned `count` times.
const EntityDefinition* OwnWorker(VillageDefinition* village, int count)
{
    for (const auto& entry : Config::GetInstance()->GetEntityDefinitions())
    {
        EntityDefinition* entity = entry.second.get();
        // A kind without a graphic name is passed over because the first test recognises its
        // walker by comparing the walker's name with that graphic name.
        if (entity->GetEntityType() != EntityType::ENTITY_WORKER || entity->GetId() == 2012 ||
            entity->GetGraphicName().empty())
            continue;
        // Raised only from zero, so a kind the village already offers keeps its configured count.
        if (village->GetEntityAvailabilityCount(entity->GetId()) == 0)
            village->SetEntityAvailabilityCount(entity->GetId(), 1);
        // The workers are added before the village preprocesses its entities, and both come before
        // the office is made. An office that already exists is replaced through NewOffice rather
        // than updated here.
        Profile::GetInstance()->AddWorkers(entity->GetId(), count);
        village->PreprocessEntities();
        return entity;
    }
    // No kind fits the conditions above; callers assert on this before they use the result.
    return nullptr;
}

} // namespace

class WalkerLaborOfficeTest : public VillageSceneFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it supplies the driver and CreateScene, which the rest of this
        // set-up uses.
        VillageSceneFixture::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/walkers.plist");
        VillageMapWiring::ConnectShips();
        // On screen (the view is 1024 x 768): 15 points, a second at the slowest pace.
        mWalk.mvEdges = {straightEdge({300, 300}, {315, 300})};
        // Two edges of 300 points each. At the slowest pace of 15 points a second that is 40 s, so
        // such a walker is still on its way when a test of a few seconds ends.
        mLong.mvEdges = {straightEdge({200, 400}, {500, 400}), straightEdge({500, 400}, {800, 400})};
        // Both ends have negative coordinates, so a walker here stays outside the view for the
        // whole path.
        mFarAway.mvEdges = {straightEdge({-500, -500}, {-400, -500})};
        mpScene = CreateScene(1);
        ASSERT_NE(mpScene, nullptr);
        support::startScene(mpScene);
        mDriver->step(3);
    }

    void TearDown() override
    {
        // The hooks are set through a static call and would outlast this test's office; a
        // default-constructed set keeps them from reaching the next test.
        WalkerLaborOffice::SetHooks(WalkerLaborOfficeHooks());
        if (engine::Director::getInstance()->getRunningScene() != nullptr)
        {
            // An empty scene takes the village's place and two frames are stepped, so that the
            // change happens while the challenge manager and the shared frames still exist.
            engine::Director::getInstance()->replaceScene(engine::Scene::create());
            mDriver->step(2);
        }
        // Only the challenge tests create this manager, so for the others there is nothing to
        // destroy.
        if (ChallengeManager::GetInstance() != nullptr)
            ChallengeManager::Destroy();
        PathWalker::ReleaseSharedFrames();
        VillageSceneFixture::TearDown();
    }

    // A new office for the scene, in place of the one init made, on the test's paths and trails.
    WalkerLaborOffice* NewOffice(int freeWorkers, std::vector<MapPath*> paths, std::vector<MapPath*> trails = {})
    {
        // Walkers are children of the map node, not of the office, so they are taken off the map
        // one by one before the office is released. Left there, they would stand among the new
        // office's walkers and upset the child count that the retirement test compares.
        if (WalkerLaborOffice* old = mpScene->mpWalkerLaborOffice)
        {
            for (const auto& mover : old->GetIdle())
                mover.first->removeFromParent();
            for (const auto& mover : old->GetBusy())
                mover.first->removeFromParent();
            old->release();
            mpScene->mpWalkerLaborOffice = nullptr;
        }
        // Free workers, paths and trails have to be set before the office is created: it hands out
        // its first jobs during creation, and tests check the lists as soon as this method
        // returns.
        Profile::GetInstance()->FreeWorkers = freeWorkers;
        mpScene->mvEnabledPaths = std::move(paths);
        mpScene->mvEnabledTrails = std::move(trails);
        mpScene->CreateWalkerLaborOffice();
        return mpScene->mpWalkerLaborOffice;
    }

    // Turns seconds into frames at 60 a second; adding 0.5 rounds to the nearest frame instead of
    // cutting off. 0.55 s gives 33 frames and 1.35 s gives 81.
    void Step(float seconds) { mDriver->step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // The scene holds plain pointers to these paths. As fixture members they outlive TearDown,
    // which still steps frames.
    MapPath mWalk{1, false};
    MapPath mLong{2, false};
    MapPath mFarAway{3, false};
    VillageScene* mpScene = nullptr;
};

TEST_F(WalkerLaborOfficeTest, OneGenericVillagerPerFiveFreeWorkersPlusOnePerOwnedKind)
{
    struct Case
    {
        int freeWorkers;
        int generic;
    };
    // The target is the free workers divided by five and rounded up: 5 gives 1, 6 gives 2, 11
    // gives 3. A negative count gives 0, not a negative target.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{5, 1}, Case{6, 2}, Case{11, 3}, Case{-7, 0}})
        EXPECT_EQ(WalkerLaborOffice::GenericTarget(c.freeWorkers), c.generic) << c.freeWorkers;

    const EntityDefinition* kind = OwnWorker(mpScene->GetVillageDefinition(), 3);
    ASSERT_NE(kind, nullptr);
    // Six free workers make two generic villagers, and the owned kind adds one walker although
    // three are owned. The three are fewer than the twenty first jobs, so nobody is left idle.
    WalkerLaborOffice* office = NewOffice(6, {&mWalk});
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(office->getParent(), nullptr) << "outside the scene graph";
    EXPECT_TRUE(office->GetIdle().empty());
    ASSERT_EQ(office->GetBusy().size(), 3u);
    EXPECT_EQ(genericCount(office), 2);
    int ofKind = 0;
    for (const auto& mover : office->GetBusy())
    {
        EXPECT_EQ(mover.first->getParent(), mpScene->mpMapNode);
        EXPECT_TRUE(mover.first->isVisible());
        ofKind += mover.first->GetName() == kind->GetGraphicName() ? 1 : 0;
    }
    EXPECT_EQ(ofKind, 1) << "one walker per kind, whatever the count";
}

TEST_F(WalkerLaborOfficeTest, TwentyTakeJobsFromTheQueueButRefreshedAndSpawnedOnesWalkAtOnce)
{
    // 105 free workers make 21 villagers. Twenty get a job while the office is created, and the
    // 21st waits in the idle list, hidden.
    WalkerLaborOffice* office = NewOffice(105, {&mLong});
    EXPECT_EQ(office->GetBusy().size(), 20u);
    ASSERT_EQ(office->GetIdle().size(), 1u);
    EXPECT_FALSE(office->GetIdle().front().first->isVisible());

    // The target rises from 21 to 23. The two new villagers start walking straight away, past the
    // limit of twenty and past the one still waiting: 22 busy, 1 idle.
    Profile::GetInstance()->FreeWorkers = 115;
    office->RefreshWalkers();
    EXPECT_EQ(office->GetBusy().size(), 22u);
    EXPECT_EQ(office->GetIdle().size(), 1u);
    office->spawnWalker(nullptr, -1, 1);
    EXPECT_EQ(office->GetBusy().size(), 23u);
}

TEST_F(WalkerLaborOfficeTest, FewerFreeWorkersRemoveAnIdleVillagerFirstElseABusyOneAfterItsJob)
{
    {
        SCOPED_TRACE("idle");
        // Ten free workers make two villagers, and with no path neither can start. Three free
        // workers then need only one, so an idle villager goes at once.
        WalkerLaborOffice* office = NewOffice(10, {});
        EXPECT_EQ(office->GetIdle().size(), 2u) << "without a path everyone waits";
        EXPECT_TRUE(office->GetBusy().empty());
        Profile::GetInstance()->FreeWorkers = 3;
        office->RefreshWalkers();
        EXPECT_EQ(office->GetIdle().size(), 1u);
    }
    {
        SCOPED_TRACE("busy");
        WalkerLaborOffice* office = NewOffice(10, {&mWalk});
        ASSERT_EQ(office->GetBusy().size(), 2u);
        Profile::GetInstance()->FreeWorkers = 3;
        // Both villagers are walking, so one is marked rather than removed in the middle of its
        // path.
        office->RefreshWalkers();
        EXPECT_EQ(retiring(office), 1);
        // One unmarked villager already meets the target of 1. Were the marked one still counted,
        // this refresh would mark the other as well.
        office->RefreshWalkers();
        EXPECT_EQ(retiring(office), 1) << "a second refresh retires no second villager";
        // Counted before the jobs end, so the drop by one shows that the retired walker was
        // removed from the map and not merely hidden.
        const std::size_t onMap = mpScene->mpMapNode->getChildrenCount();
        // The 15-point path takes at most a second, so 1.2 s is enough for both walkers to finish
        // and for the remaining one to be sent out again.
        Step(1.2f);
        EXPECT_EQ(office->GetBusy().size() + office->GetIdle().size(), 1u);
        EXPECT_EQ(retiring(office), 0);
        EXPECT_EQ(mpScene->mpMapNode->getChildrenCount(), onMap - 1) << "the retired one left the map";
        EXPECT_EQ(office->GetBusy().size(), 1u) << "the other one walks again";
    }
}

TEST_F(WalkerLaborOfficeTest, ShipsSailOnePerTrailIdAndTakeTurns)
{
    MapPath first(1, false);
    first.mvEdges = {straightEdge({0, 0}, {10, 0}), straightEdge({10, 0}, {20, 0})};
    MapPath second(2, false);
    second.mvEdges = {straightEdge({0, 50}, {600, 50})};
    MapPath twin(1, false);
    // The twin has the id of the first trail but the course of the second, so if it is refused a
    // ship, the shared id is the reason and not the shape.
    twin.mvEdges = second.mvEdges;
    {
        SCOPED_TRACE("two trails");
        WalkerLaborOffice* office = NewOffice(0, {&mWalk}, {&first, &second});
        // Ships under way are keyed by trail id. Three ships and two trails leave one waiting:
        // ship 01 sails, ship 03 is on the map but hidden and has no path.
        ASSERT_EQ(office->GetShipsOnTrails().size(), 2u);
        ASSERT_EQ(office->GetIdleShips().size(), 1u);
        auto* onFirst = dynamic_cast<TrailShip*>(office->GetShipsOnTrails().at(1));
        auto* onSecond = dynamic_cast<TrailShip*>(office->GetShipsOnTrails().at(2));
        auto* waiting = dynamic_cast<TrailShip*>(office->GetIdleShips().front());
        ASSERT_TRUE(onFirst != nullptr && onSecond != nullptr && waiting != nullptr);
        EXPECT_EQ(onFirst->GetFile(), "Animations/trade_port_ship_01.sam");
        EXPECT_EQ(waiting->GetFile(), "Animations/trade_port_ship_03.sam");
        EXPECT_EQ(onFirst->getParent(), mpScene->mpMapNode);
        EXPECT_EQ(waiting->getParent(), mpScene->mpMapNode);
        EXPECT_TRUE(onFirst->isVisible());
        EXPECT_FALSE(waiting->isVisible());
        EXPECT_EQ(waiting->GetPath(), nullptr);

        // 20 points at 10 to 20 points a second, then five seconds at the end: the short trail
        // is free within seven seconds, the long one (600 points) is not.
        int frames = 0;
        // Ends on the frame in which trail 1 changes hands, so the new ship is seen near its
        // start: at 20 points a second one frame moves it a third of a point, well under the limit
        // of 1. The frame count ends the loop if no change comes.
        while (office->GetShipsOnTrails().at(1) == onFirst && frames++ < 7 * 60)
            mDriver->step(1);
        EXPECT_FALSE(onFirst->isVisible());
        EXPECT_EQ(office->GetShipsOnTrails().at(1), waiting) << "the waiting ship takes the free trail";
        EXPECT_EQ(office->GetShipsOnTrails().at(2), onSecond);
        EXPECT_EQ(waiting->GetPath(), &first);
        EXPECT_TRUE(waiting->isVisible());
        EXPECT_LE(waiting->getPosition().x, 1.0f) << "later jobs start at the trail's beginning";
        ASSERT_EQ(office->GetIdleShips().size(), 1u);
        // The ship that finished goes back to the waiting list, which is how the ships take turns.
        EXPECT_EQ(office->GetIdleShips().front(), onFirst);
    }
    {
        SCOPED_TRACE("one id on two trails");
        WalkerLaborOffice* office = NewOffice(0, {&mWalk}, {&first, &twin});
        // Two trails with one id make a single entry, so one ship sails and the other two wait.
        EXPECT_EQ(office->GetShipsOnTrails().size(), 1u);
        EXPECT_EQ(office->GetIdleShips().size(), 2u);
    }
}

TEST_F(WalkerLaborOfficeTest, ModesFadeTheShipsAndTheVillageHaltPausesTheWalkers)
{
    MapPath trail(1, false);
    trail.mvEdges = {straightEdge({0, 0}, {10, 0})};
    WalkerLaborOffice* office = NewOffice(10, {&mLong}, {&trail});
    // Gathers the waiting ships along with the sailing one, because the fade has to reach all
    // three. They are noted once, before any event is sent.
    std::vector<engine::Node*> ships(office->GetIdleShips().begin(), office->GetIdleShips().end());
    for (const auto& entry : office->GetShipsOnTrails())
        ships.push_back(entry.second);
    ASSERT_EQ(ships.size(), 3u);
    struct Case
    {
        int event;
        bool modeActive;
        int opacity;
    };
    // The rows run on one office, each starting from the state the row before it left. 139 appears
    // twice because 141 and 140 both end that mode, and each has to be tried while it is active.
    const Case cases[] = {{137, true, 0}, {138, false, 255}, {139, true, 0}, {141, false, 255}, {139, true, 0},
                          {140, false, 255}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.event);
        Send(c.event);
        EXPECT_EQ(office->IsModeActive(), c.modeActive);
        // The mode flag changes with the event itself, whereas the opacity gets 0.3 s, or 18
        // frames, to reach its end value.
        Step(0.3f);
        for (const engine::Node* ship : ships)
            EXPECT_EQ(ship->getOpacity(), c.opacity);
    }

    // Halting sets the time factor of each walk to 0 and resuming sets it back to 1, so the walk
    // sequence stays in place and can carry on from where it stood.
    Send(kMRWEventHaltVillageAnimations);
    for (const auto& mover : office->GetBusy())
        EXPECT_FLOAT_EQ(mover.first->GetWalkSequence()->GetTimeFactor(), 0.0f);
    Send(kMRWEventResumeVillageAnimations);
    for (const auto& mover : office->GetBusy())
        EXPECT_FLOAT_EQ(mover.first->GetWalkSequence()->GetTimeFactor(), 1.0f);
}

TEST_F(WalkerLaborOfficeTest, ChallengesByVillageState)
{
    ChallengeManager::Create();
    ChallengeManager* manager = ChallengeManager::GetInstance();
    auto* story = new ChallengeDefinition(9001);
    story->miManagerType = kChallengeCategoryStory;
    // The tier has to match the one given to ChangeTier below, or the story challenge would not be
    // the current one.
    story->miTier = 77;
    story->SetParameterList("0");
    story->mvRewards = {{0, 5}};
    ASSERT_TRUE(manager->AddChallenge(story));
    VillageDefinition* village = mpScene->GetVillageDefinition();
    village->meVillageState = 1;
    manager->SetCurrentVillage(village);
    static_cast<VillageChallengeManager*>(manager->GetManagerForCategory(kChallengeCategoryStory))->ChangeTier(77, true);
    // Checks the set-up itself: a missing challenge would make the cases that expect null pass for
    // the wrong reason.
    ASSERT_EQ(manager->GetChallengeAt(0, kChallengeCategoryStory, village->GetId()), story);
    // Every building beyond the player's level: the story challenge is the one to show.
    Profile::GetInstance()->ActiveVillageLevelIncrease = 1000;

    struct Case
    {
        int state;
        ChallengeDefinition* expected;
    };
    // Of the four states only 1 yields the challenge. A new office is made for each, as the
    // challenge is read right after creation.
    for (const Case& c : {Case{1, story}, Case{0, nullptr}, Case{2, nullptr}, Case{3, nullptr}})
    {
        SCOPED_TRACE(c.state);
        village->meVillageState = c.state;
        WalkerLaborOffice* office = NewOffice(0, {&mWalk});
        EXPECT_EQ(office->GetChallenge(), c.expected);
    }
    village->meVillageState = 1;
    // Neither reward will do: the first has an amount but is of kind 1, the second is of kind 0
    // but has an amount of 0. Both conditions must hold in one entry, as in {0, 5} above.
    story->mvRewards = {{1, 5}, {0, 0}};
    EXPECT_EQ(NewOffice(0, {&mWalk})->GetChallenge(), nullptr) << "no kind 0 above 0";
}

TEST_F(WalkerLaborOfficeTest, TheChallengeBubbleRidesTheLeastAdvancedWalkerOnScreenOnlyWhenNothingElseShows)
{
    ChallengeManager::Create();
    ChallengeManager* manager = ChallengeManager::GetInstance();
    auto* story = new ChallengeDefinition(9002);
    story->miManagerType = kChallengeCategoryStory;
    story->miTier = 78;
    story->miType = 5;
    story->SetParameterList("0");
    story->mvRewards = {{0, 5}};
    manager->AddChallenge(story);
    VillageDefinition* village = mpScene->GetVillageDefinition();
    village->meVillageState = 1;
    manager->SetCurrentVillage(village);
    static_cast<VillageChallengeManager*>(manager->GetManagerForCategory(kChallengeCategoryStory))->ChangeTier(78, true);
    Profile::GetInstance()->ActiveVillageLevelIncrease = 1000;
    const EntityDefinition* worker = OwnWorker(village, 1);
    ASSERT_NE(worker, nullptr);

    MapPath far(9, false);
    far.mvEdges = mFarAway.mvEdges;
    // Index 0 in this list is the long path on screen and index 1 the one outside the view; the
    // spawnWalker calls below choose by these indices.
    WalkerLaborOffice* office = NewOffice(0, {&mLong, &far});
    ASSERT_EQ(office->GetChallenge(), story);
    office->spawnWalker(worker, 1, 0); // off screen
    office->spawnWalker(worker, 0, 0);
    Step(1.0f);
    // Spawned after the second has passed, so this walker is the one that has not moved. The exact
    // comparison with 0 below relies on no frame being stepped before it.
    office->spawnWalker(worker, 0, 0);
    PathWalker* youngest = nullptr;
    for (const auto& mover : office->GetBusy())
        if (mover.first->GetWalkProgress() == 0.0f)
            youngest = mover.first;
    ASSERT_NE(youngest, nullptr);

    office->SetDisplayingChallenge(true);
    EXPECT_EQ(office->GetChallengeWalker(), youngest);
    ASSERT_TRUE(youngest->HasQuestBubble());
    // The bubble hangs on the overlay layer, not on its walker, so hiding or showing it is
    // separate from the walker itself.
    EXPECT_EQ(youngest->GetBubbleFlipNode()->getParent(), mpScene->mpOverlayLayer);

    struct Case
    {
        const char* name;
        int hide;
        int show;
    };
    for (const Case& c : {Case{"popup", 107, 106}, Case{"banners", 227, 228}, Case{"build mode", 139, 140},
                          Case{"swap mode", 137, 138}})
    {
        SCOPED_TRACE(c.name);
        // Each event of the first kind takes the bubble away at once, and a full second of checks
        // does not bring it back. The second kind only permits it again; the next check, within
        // 0.55 s, picks a walker.
        Send(c.hide);
        EXPECT_EQ(office->GetChallengeWalker(), nullptr);
        Step(1.0f);
        EXPECT_EQ(office->GetChallengeWalker(), nullptr) << "not while it lasts";
        Send(c.show);
        EXPECT_EQ(office->GetChallengeWalker(), nullptr) << "only at the next check";
        Step(0.55f);
        EXPECT_NE(office->GetChallengeWalker(), nullptr) << "the check runs outside the scene graph";
    }

    // The tap asks for the almanac on its challenges page.
    Profile::GetInstance()->miAlmanacMode = 0;
    // Asked for afresh, since after four rounds of hiding and showing another walker may carry the
    // bubble.
    PathWalker* carrier = office->GetChallengeWalker();
    auto* item = dynamic_cast<engine::MenuItem*>(carrier->GetQuestMenu()->getChildren().at(0));
    ASSERT_NE(item, nullptr);
    // Fires the item's callback without a touch. The mode was set to 0 beforehand, so the 2 must
    // come from this call.
    item->activate();
    EXPECT_EQ(Profile::GetInstance()->miAlmanacMode, 2);

    // This switches only the visibility: the carrier keeps its bubble node, unlike
    // SetDisplayingChallenge(false), after which no walker carries the challenge.
    office->setChallengeBubbleVisible(false);
    EXPECT_FALSE(carrier->GetBubbleFlipNode()->isVisible());
    office->setChallengeBubbleVisible(true);
    EXPECT_TRUE(carrier->GetBubbleFlipNode()->isVisible());

    office->SetDisplayingChallenge(false);
    EXPECT_EQ(office->GetChallengeWalker(), nullptr);
    Step(1.0f);
    EXPECT_EQ(office->GetChallengeWalker(), nullptr);
}

TEST_F(WalkerLaborOfficeTest, TheWipeoutNeedsAStreamAndWalkersCheerInTurnsUntilTheRideEnds)
{
    WalkerLaborOffice* office = NewOffice(10, {&mLong});
    mpScene->mvEnabledStreams.clear();
    int completions = 0;
    // Without a stream the call is refused: no surfer, no cheering, and the callback is not kept
    // for later, as the count is still 0 near the end of the ride below.
    EXPECT_FALSE(office->wipeout([&completions] { ++completions; }));
    EXPECT_EQ(office->GetSurfer(), nullptr);
    for (const auto& mover : office->GetBusy())
        EXPECT_EQ(mover.first->GetCheerNode(), nullptr);

    // 40 points a second at the slowest: 120 points take 3 s.
    MapPath stream(5, false);
    stream.mvEdges = {straightEdge({100, 100}, {220, 100})};
    mpScene->mvEnabledStreams = {&stream};
    // Two scripted zeros fix the random draws, so the ride takes the 3 s on which the steps below
    // are timed.
    support::ScriptedRand rand({0, 0});
    ASSERT_TRUE(office->wipeout([&completions] { ++completions; }));
    PathSurfer* surfer = office->GetSurfer();
    ASSERT_NE(surfer, nullptr);
    EXPECT_EQ(surfer->getParent(), mpScene->mpMapNode);
    auto cheering = [office] {
        int count = 0;
        for (const auto& mover : office->GetBusy())
            count += mover.first->GetCheerNode() != nullptr ? 1 : 0;
        return count;
    };
    const int busy = static_cast<int>(office->GetBusy().size());
    ASSERT_EQ(busy, 2);
    EXPECT_EQ(cheering(), busy);
    // The checks fall at 1.3 s, 1.6 s, 2.95 s and 3.15 s. Cheering lasts until 1.44 s, rests until
    // 2.88 s and starts again; the ride ends at 3 s, in the middle of that second cheer, and cuts
    // it off.
    Step(1.3f);
    EXPECT_EQ(cheering(), busy);
    Step(0.3f);
    EXPECT_EQ(cheering(), 0) << "a rest after 1.44 s";
    Step(1.35f);
    EXPECT_EQ(cheering(), busy) << "and again from 2.88 s";
    EXPECT_EQ(completions, 0);
    Step(0.2f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(cheering(), 0);
    EXPECT_EQ(office->GetSurfer(), nullptr);
    // Two more seconds show that the callback ran once and that the cheering cycle does not start
    // again without a surfer.
    Step(2.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(cheering(), 0);
}
