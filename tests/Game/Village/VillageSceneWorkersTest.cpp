/*
 * Runs a village scene frame by frame and checks how walkers and the wipeout ride enter it. The
 * fixture swaps in a sound hook and event listeners before the scene is created, so sounds, banner
 * requests and surfer events collect in its fields. A purchase goes from SpawnWorker through an
 * event to a stored banner callback, and calling that callback with a sprite starts a jump that
 * ends as a busy walker in the labor office. Tests put their own small paths into the scene and
 * step time by hand, so the result depends on frames stepped and not on the clock.
 */
#include "VillageSceneFixture.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "UI/WorkerBoughtNotifData.h"
#include "Village/MapPath.h"
#include "Village/PathWalker.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"

#include "director/Director.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include "support/EndMark.h"
#include "support/ScriptedRand.h"
#include "support/board/StraightEdge.h"
#include "support/RunningScene.h"

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

using support::straightEdge;

// Joins neighbouring points with straight edges, so n points give n - 1 edges: five points make
// edges 0 to 3. With no point or a single one the loop never runs and the path stays without
// edges.
MapPath line(int id, std::vector<Vec2> points)
{
    MapPath path(id, false);
    for (std::size_t i = 1; i < points.size(); ++i)
        path.mvEdges.push_back(straightEdge(points[i - 1], points[i]));
    return path;
}

// Returns the first match in the order of the config's container, or null when there is none. The
// graphic name must not be empty because the tests later find the walker by that name.
const EntityDefinition* AnyWorker()
{
    for (const auto& entry : Config::GetInstance()->GetEntityDefinitions())
        if (entry.second->GetEntityType() == EntityType::ENTITY_WORKER && entry.second->GetId() != 2012 &&
            !entry.second->GetGraphicName().empty())
            return entry.second.get();
    return nullptr;
}

} // namespace

class VillageSceneWorkersTest : public VillageSceneFixture
{
protected:
    void SetUp() override
    {
        VillageSceneFixture::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/walkers.plist");
        // The hook captures this fixture, so TearDown has to reset it before the fixture goes
        // away.
        SoundPlayHook::Set([this](int id, bool, float, float) { mvSounds.push_back(id); });
        mvListeners.push_back(runOnEvent(kMRWEventCreatingWorkerBoughtNotification, [this](const MRWEvent& event) {
            const auto* data = dynamic_cast<const MRWEventData<WorkerBoughtNotifData*>*>(event.GetData());
            if (data == nullptr || data->GetValue() == nullptr)
                return false;
            // A copy, as the banners' queue keeps: the request goes with the event.
            const WorkerBoughtNotifData& from = *data->GetValue();
            // Just the latest request is kept; the fixture owns the copy, and deleting the initial
            // null does nothing.
            delete mpBanner;
            mpBanner = new WorkerBoughtNotifData(from.miKind, from.miWorkerId, from.miFirstParameter,
                                                 from.miSecondParameter, from.miThirdParameter, from.mCallback);
            return false;
        }));
        mvListeners.push_back(runOnEvent(kMRWEventMRWAchievementSurferActivated, [this](const MRWEvent&) {
            ++miSurferEvents;
            return false;
        }));
        // Set before the scene exists, so that it starts without generic walkers; the bonus test
        // relies on a count of 0.
        Profile::GetInstance()->FreeWorkers = 0;
        mpScene = CreateScene(1);
        ASSERT_NE(mpScene, nullptr);
        ASSERT_NE(mpScene->mpWalkerLaborOffice, nullptr) << "init makes the office";
        support::startScene(mpScene);
        mDriver->step(3);
        mpOffice = mpScene->mpWalkerLaborOffice;
    }

    void TearDown() override
    {
        SoundPlayHook::Set(nullptr);
        if (engine::Director::getInstance()->getRunningScene() != nullptr)
        {
            // The swap takes effect while frames run, hence the steps after it. The village goes
            // first, and the walkers' shared frames are released after that.
            engine::Director::getInstance()->replaceScene(engine::Scene::create());
            mDriver->step(2);
        }
        delete mpBanner;
        PathWalker::ReleaseSharedFrames();
        VillageSceneFixture::TearDown();
    }

    // The banner's picture of the worker, at the top of the screen.
    engine::Sprite* BannerSprite()
    {
        // The sprite is a child of the scene, not of the map, so (500, 700) is not a map position.
        // Tests that compare it with the jumper must convert it first.
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("worker_base_small.png");
        sprite->setPosition(Vec2(500, 700));
        mpScene->addChild(sprite, 100);
        return sprite;
    }

    // Gives the first busy walker with this name, or null, which the tests read as "not landed
    // yet".
    PathWalker* BusyWalkerNamed(const std::string& name) const
    {
        for (const auto& mover : mpOffice->GetBusy())
            if (mover.first->GetName() == name)
                return mover.first;
        return nullptr;
    }

    // The jumping sprite is recognised by its place in the map: a direct child with the highest
    // possible z order. The top layer is left out by pointer, and children that are not sprites
    // are skipped by the cast.
    engine::Sprite* Jumper() const
    {
        for (engine::Node* child : mpScene->mpMapNode->getChildren())
            if (child->getLocalZOrder() == INT_MAX && child != mpScene->mpMapTopLayer)
                if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                    return sprite;
        return nullptr;
    }

    // Turns seconds into frames at 60 per second. Adding 0.5 rounds to the nearest frame, so 0.2
    // gives 12 even if the product falls just under it.
    void Step(float seconds) { mDriver->step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // The scene and its office are borrowed: both pointers go stale once the director drops the
    // scene.
    VillageScene* mpScene = nullptr;
    WalkerLaborOffice* mpOffice = nullptr;
    WorkerBoughtNotifData* mpBanner = nullptr;
    std::vector<int> mvSounds;
    int miSurferEvents = 0;
};

TEST_F(VillageSceneWorkersTest, ABoughtWorkerJumpsFromTheBannerOntoTheMiddleEdgeOfARandomPath)
{
    const EntityDefinition* worker = AnyWorker();
    ASSERT_NE(worker, nullptr);
    MapPath three = line(1, {{100, 100}, {200, 100}, {300, 100}, {400, 100}});
    MapPath four = line(2, {{100, 300}, {200, 300}, {300, 300}, {400, 300}, {500, 300}});
    mpScene->mvEnabledPaths = {&three, &four};

    mpScene->SpawnWorker(worker);
    ASSERT_NE(mpBanner, nullptr) << "the purchase asks for the banner";
    ASSERT_TRUE(mpBanner->mCallback);
    // Drops whatever the purchase itself played, so the comparison below sees the jump's sounds
    // alone.
    mvSounds.clear();
    {
        // The scripted 1 selects index 1 of the two enabled paths, which is four; the landing
        // height of 300 confirms it. The script covers just the callback, so the path is chosen
        // there and not on landing.
        support::ScriptedRand rand({1});
        mpBanner->mCallback(BannerSprite());
    }
    EXPECT_EQ(mvSounds, std::vector<int>{94});
    engine::Sprite* jumper = Jumper();
    ASSERT_NE(jumper, nullptr);
    EXPECT_EQ(jumper->getParent(), mpScene->mpMapNode);
    // The jumper hangs in the map node, so the banner's position is converted to that node's space
    // before comparing.
    const Vec2 start = mpScene->mpMapNode->convertToNodeSpace(Vec2(500, 700));
    EXPECT_NEAR(jumper->getPosition().distance(start), 0.0f, 0.01f) << "it starts where the banner shows it";
    EXPECT_EQ(BusyWalkerNamed(worker->GetGraphicName()), nullptr);

    Step(0.2f);
    EXPECT_LT(jumper->getScale(), 1.0f);
    // Together 12 + 15 = 27 frames, enough for the jump to end, its sprite to leave the map and
    // the walker to take over.
    Step(0.25f);
    EXPECT_EQ(Jumper(), nullptr);
    PathWalker* walker = BusyWalkerNamed(worker->GetGraphicName());
    ASSERT_NE(walker, nullptr);
    // The middle of four edges is edge 2, which starts at (300, 300).
    EXPECT_NEAR(walker->getPosition().y, 300.0f, 0.01f);
    // The looser tolerance leaves room for steps already walked along the horizontal edge since
    // landing; y cannot change there.
    EXPECT_NEAR(walker->getPosition().x, 300.0f, 2.0f);
    EXPECT_TRUE(walker->isVisible());
}

// The banner may still wait in the queue when the village is left: it keeps no hold on the
// village, and shown later it brings no worker.
TEST_F(VillageSceneWorkersTest, AQueuedBannerKeepsNoHoldOnTheVillageLeftBehind)
{
    const EntityDefinition* worker = AnyWorker();
    ASSERT_NE(worker, nullptr);
    // Taken before the purchase, so a callback that retained the scene would show up as a higher
    // count.
    const auto references = mpScene->getReferenceCount();
    mpScene->SpawnWorker(worker);
    ASSERT_NE(mpBanner, nullptr);
    EXPECT_EQ(mpScene->getReferenceCount(), references);
    // The flag is shared with the test, so it can still be read after the scene is destroyed.
    const std::shared_ptr<bool> gone = testsupport::EndMark::Attach(mpScene);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    Step(0.1f);
    ASSERT_TRUE(*gone) << "the village outlived the scene that replaced it";
    mpScene = nullptr;
    mpOffice = nullptr;
    mvSounds.clear();
    // The callback belongs to the fixture's copy, so it can still be called here and has to notice
    // by itself that its scene is gone.
    mpBanner->mCallback(engine::Sprite::createWithSpriteFrameName("worker_base_small.png"));
    EXPECT_TRUE(mvSounds.empty()) << "no worker jumps into a village that is gone";
}

TEST_F(VillageSceneWorkersTest, ANullBannerSpriteIsReportedAndWithoutAPathNoWorkerJumps)
{
    const EntityDefinition* worker = AnyWorker();
    const std::size_t busy = mpOffice->GetBusy().size();
    engine::clearShownMessageBoxes();
    mpScene->OnWorkerBannerShown(worker, nullptr);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "DialogWorkerSprite is null!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Something went terribly wrong");
    EXPECT_TRUE(mvSounds.empty());

    MapPath empty(4, false);
    // Two ways of having nowhere to land: no enabled path at all, and an enabled path with no
    // edges to take a middle from.
    for (const std::vector<MapPath*>& paths : {std::vector<MapPath*>{}, std::vector<MapPath*>{&empty}})
    {
        mpScene->mvEnabledPaths = paths;
        mpScene->OnWorkerBannerShown(worker, BannerSprite());
        EXPECT_EQ(Jumper(), nullptr);
        Step(0.5f);
        EXPECT_EQ(mpOffice->GetBusy().size(), busy);
    }
}

TEST_F(VillageSceneWorkersTest, ALandingAtOrBelowZeroJumpsFlat)
{
    const EntityDefinition* worker = AnyWorker();
    // Two edges, so the middle one is edge 1, from (200, -20); the whole path lies below zero,
    // whichever edge is taken.
    MapPath low = line(1, {{100, -20}, {200, -20}, {300, -20}});
    mpScene->mvEnabledPaths = {&low};
    mpScene->OnWorkerBannerShown(worker, BannerSprite());
    engine::Sprite* jumper = Jumper();
    ASSERT_NE(jumper, nullptr);
    const float top = jumper->getPositionY();
    // The condition is checked before each read of jumper, because the sprite leaves the map when
    // the jump ends. The limit of 20 frames keeps a jump that never ends from looping forever.
    for (int frame = 0; frame < 20 && Jumper() != nullptr; ++frame)
    {
        const Vec2 at = jumper->getPosition();
        ASSERT_FALSE(std::isnan(at.x) || std::isnan(at.y));
        EXPECT_LE(at.y, top + 0.01f) << "no hop above the straight line";
        mDriver->step();
    }
    Step(0.2f);
    PathWalker* walker = BusyWalkerNamed(worker->GetGraphicName());
    ASSERT_NE(walker, nullptr);
    EXPECT_NEAR(walker->getPosition().y, -20.0f, 0.01f);
}

TEST_F(VillageSceneWorkersTest, TheWipeoutRidesHidingTheInterfaceWhenAskedAndCountsItsEnd)
{
    // The cases fit hiding at 0 and at multiples of 1963 (3926 is 2 * 1963), with a neighbour on
    // the low side of 1963 and one just above 0.
    for (const auto& c : {std::pair<int, bool>{0, true}, {1, false}, {1962, false}, {1963, true}, {3926, true}})
        EXPECT_EQ(VillageScene::WipeoutHidesInterface(c.first), c.second) << c.first;

    // A single edge of 40 units keeps the ride short enough to finish within the 72 frames stepped
    // below.
    MapPath stream = line(7, {{100, 100}, {140, 100}});
    Profile* profile = Profile::GetInstance();
    for (const bool hide : {true, false})
    {
        SCOPED_TRACE(hide ? "hiding" : "keeping the interface");
        mpScene->mvEnabledStreams = {&stream};
        // Read anew on each pass, since the first ride has already raised both counters.
        const int count = profile->WipeoutPlayCount;
        const int events = miSurferEvents;
        mpScene->StartWipeout(hide);
        EXPECT_EQ(miSurferEvents, events + 1);
        EXPECT_TRUE(mpScene->mbWipeoutRunning);
        // Touch is blocked during the ride just when the interface is hidden; after the ride it
        // must be on in both cases.
        EXPECT_EQ(mpScene->mbTouchEnabled, !hide);
        Step(1.2f);
        EXPECT_FALSE(mpScene->mbWipeoutRunning);
        EXPECT_TRUE(mpScene->mbTouchEnabled);
        EXPECT_EQ(profile->WipeoutPlayCount, count + 1);
    }

    mpScene->mvEnabledStreams.clear();
    const int count = profile->WipeoutPlayCount;
    mpScene->StartWipeoutHidingInterface();
    // Two rides in the loop plus this start make 3.
    EXPECT_EQ(miSurferEvents, 3) << "announced even when nothing rides";
    EXPECT_FALSE(mpScene->mbWipeoutRunning);
    EXPECT_TRUE(mpScene->mbTouchEnabled) << "shown again at once";
    Step(1.0f);
    // A start without a stream has no ride to finish, so the play count stays as it was.
    EXPECT_EQ(profile->WipeoutPlayCount, count);
}

TEST_F(VillageSceneWorkersTest, ABonusCollectedBringsTheVillagersToTheFreeWorkers)
{
    MapPath path = line(1, {{100, 100}, {400, 100}});
    mpScene->mvEnabledPaths = {&path};
    auto generic = [this] {
        int count = 0;
        for (const auto& mover : mpOffice->GetBusy())
            count += mover.first->IsGeneric() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(generic(), 0);
    Profile::GetInstance()->FreeWorkers = 7;
    // No frame is stepped before the next check, so the walkers must be added while the event is
    // being sent.
    sendEvent(new MRWEvent("test", kMRWEventResourceCollectedFromBonus, nullptr));
    // Seven free workers bring two generic walkers here, so the number is not one walker per free
    // worker.
    EXPECT_EQ(generic(), 2);
}
