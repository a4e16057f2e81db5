// Cost of building the land map of the demo's land 1, of applying 100 spot states to a map
// without animation (what every change of the map pays; the target is under 1 ms), and of the
// hit test of one touch over 200 spots, 100 villages and 20 barriers (a few microseconds); of
// re-entering the kingdom with the caravan waiting at an obstacle (the layer's init with the
// caravan's restore), and of one frame with a walking caravan and 10 trail ships.
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Foundation/TimeManager.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/PathCaravan.h"
#include "Online/SystemNotificationsManager.h"
#include "SystemNotificationsApple.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/ParticleTemplateCache.h"
#include "Village/MapPath.h"
#include "Village/TrailShip.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/Scene.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/StartUpHooks.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// Brings up the view, a bare save and the game's singletons for one bench, and takes them down
// again at its end. Each bench makes its own Stage as its first local, so that it is destroyed
// last, after the land definitions and temporary directories declared below it. Ask ready() before
// drawing or creating nodes: the constructor runs to its end even when no view could be opened.
class Stage
{
public:
    Stage()
    {
        _view = support::openDirectorView(1024, 768);
        // An instance left from before would keep its own paths, so a fresh one gets the bundle
        // path, ahead of the loading below.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        _save = std::make_unique<testsupport::BareSave>();
        MRWEventManager::Create();
        Settings::Create();
        LocalisationManager::Create();
        connectStartUpHooks();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Profile::Create();
        Config::GetInstance()->LoadDynamicConfigs();
        ChallengeManager::Create();
        TimeManager::Create();
        SystemNotificationsHooks notifications;
        // The hooks must be in place before Create, as they hold the function that makes the
        // platform part.
        notifications.createPlatform = [] { return std::make_unique<SystemNotificationsApple>(); };
        SystemNotificationsManager::SetHooks(std::move(notifications));
        SystemNotificationsManager::Create();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    }
    // A copy would take down the shared singletons and release the view a second time.
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        // Autoreleased nodes are destroyed first, while the managers they may use still exist.
        drain();
        DestroyParticleTemplateCache();
        SystemNotificationsManager::Destroy();
        TimeManager::Destroy();
        ChallengeManager::Destroy();
        Profile::Destroy();
        Config::Destroy();
        LocalisationManager::Destroy();
        Settings::Destroy();
        engine::SpriteFrameCache::destroyInstance();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        // Purging the director lets go of the running scene and may leave objects in the pool.
        // They are destroyed here, before the event manager goes.
        drain();
        MRWEventManager::Destroy();
        _save.reset();
        CloudSaveManager::DestroyInstance();
        // The next Stage opens a view of its own, for which the bindings remembered from this one
        // would be wrong.
        engine::GL::invalidateStateCache();
        if (_view != nullptr)
            _view->release();
        engine::FileUtils::destroyInstance();
    }
    bool ready() const { return _view != nullptr; }
    // Destroys whatever the pool alone still holds. A layer that is to survive this call must be
    // retained or have a parent.
    static void drain() { engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

private:
    engine::ENEAGLView* _view = nullptr;
    std::unique_ptr<testsupport::BareSave> _save;
};

void BM_LandLayerInitDemoLand1(benchmark::State& state)
{
    Stage stage;
    LandDefinition* land = Config::GetInstance()->GetLandDefinition(1);
    if (!stage.ready() || land == nullptr)
    {
        state.SkipWithError("no view or no land 1");
        return;
    }
    CloudSaveManager::GetInstance()->startSaveTransaction(); // keeps the file out of the figure
    for (auto _ : state)
    {
        LandLayer* layer = LandLayer::create(nullptr, land);
        benchmark::DoNotOptimize(layer);
        // The layer has no parent, so this destroys it. The figure therefore covers building and
        // tearing down, and layers do not pile up over the iterations.
        Stage::drain();
    }
    CloudSaveManager::GetInstance()->finishSaveTransaction();
}
BENCHMARK(BM_LandLayerInitDemoLand1)->Unit(benchmark::kMillisecond);

void BM_RefreshSpotsWith100Spots(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready())
    {
        state.SkipWithError("no view");
        return;
    }
    // A land of 100 spots in a resource root searched first.
    testsupport::TempDir root;
    ::mkdir((root.path() + "/Land").c_str(), 0755);
    std::string spots;
    for (int key = 1000; key < 1100; ++key)
    {
        // Twenty columns 50 apart and five rows 10 apart: key 1000 lands at x 0, y 500, and key
        // 1099 at x 950, y 540.
        const std::string at = "\"transformation\":{\"depth\":3,\"x\":" + std::to_string((key % 20) * 50) +
                                ",\"y\":" + std::to_string((key / 20) * 10) + ",\"width\":48,\"height\":48,"
                                "\"scaleX\":1,\"scaleY\":1}";
        // The comma goes in front of every element but the first, since JSON allows none after the
        // last.
        spots += std::string(spots.empty() ? "" : ",") + "{\"id\":" + std::to_string(key) +
                 ",\"imageName\":\"land_spot_01.png\"," + at + "}";
    }
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the layer reads it.
    std::ofstream(root.path() + "/Land/bench_land.json")
        << "{\"width\":1136,\"height\":800,\"spots\":[" << spots << "],\"spotsCaravans\":[],\"villages\":[],\"barriers\":[],"
           "\"items\":[],\"particles\":[],\"roads\":[],\"paths\":[],\"decors\":[],"
           "\"villagesLabels\":[]}";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    // Put in front, so that the land file is found here; the paths behind it still lead to the
    // images of the bundle. The change ends with the Stage, which destroys the FileUtils instance.
    paths.insert(paths.begin(), root.path() + "/");
    files->setSearchPaths(paths);

    // A local definition that Config does not know. The layer is given its address, so the layer
    // has to be gone before this goes out of scope.
    LandDefinition land(7, "bench_land", {}, {});
    LandLayer* layer = LandLayer::create(nullptr, &land);
    if (layer == nullptr)
    {
        state.SkipWithError("no layer");
        return;
    }
    layer->retain();
    LandSave* save = land.GetLandSave();
    const int states[] = {2, 7, 1, -1, 8, 3};
    // Picked by key % 6: key 1000 gives index 4 and state 8, key 1002 gives index 0 and state 2.
    // They are set after the layer was made, so the first pass is the one that meets them new;
    // later passes apply the same states again.
    for (int key = 1000; key < 1100; ++key)
        save->mmSpotsStates[key] = states[key % 6];
    for (auto _ : state)
        layer->refreshSpots(false);
    // Gives back the bench's own reference; the one held by the pool goes with the drain, while
    // the land still exists.
    layer->release();
    Stage::drain();
}
BENCHMARK(BM_RefreshSpotsWith100Spots)->Unit(benchmark::kMicrosecond);

// Builds the JSON of one map object, square and unscaled. The image name goes in unescaped, so it
// must hold no quote or backslash. Floats are written with six decimals, 20 as 20.000000, which
// JSON accepts.
std::string element(int id, const char* image, float x, float y, float size)
{
    return "{\"id\":" + std::to_string(id) + ",\"imageName\":\"" + image + "\",\"transformation\":{\"depth\":3,\"x\":" +
           std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"width\":" + std::to_string(size) +
           ",\"height\":" + std::to_string(size) + ",\"scaleX\":1,\"scaleY\":1}}";
}

// A touch that misses everything walks every list, the dearest case.
void BM_TouchHitTestOver320Objects(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready())
    {
        state.SkipWithError("no view");
        return;
    }
    testsupport::TempDir root;
    ::mkdir((root.path() + "/Land").c_str(), 0755);
    // Every list is there but empty, so the layer starts without objects and the 320 below are the
    // ones it holds.
    std::ofstream(root.path() + "/Land/bench_taps.json")
        << "{\"width\":1136,\"height\":800,\"spots\":[],\"spotsCaravans\":[],\"villages\":[],\"barriers\":[],"
           "\"items\":[],\"particles\":[],\"roads\":[],\"paths\":[],\"decors\":[],\"villagesLabels\":[]}";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), root.path() + "/");
    files->setSearchPaths(paths);
    LandDefinition land(8, "bench_taps", {}, {});
    LandLayer* layer = LandLayer::create(nullptr, &land);
    if (layer == nullptr)
    {
        state.SkipWithError("no layer");
        return;
    }
    layer->retain();
    // The nodes are made from their elements, as the file would make them, but filed by hand:
    // the file reader wants a table row for every village.
    std::string text = "[";
    for (int i = 0; i < 320; ++i)
    {
        // Twenty columns and sixteen rows: object 0 stands at 20, 20 and object 319 at 970, 695.
        const float x = 20.0f + (i % 20) * 50.0f;
        const float y = 20.0f + (i / 20) * 45.0f;
        // The ids of the three kinds do not meet: spots take 2000 to 2199, villages 3200 to 3299,
        // barriers 4300 to 4319.
        if (i < 200)
            text += element(2000 + i, "land_spot_01.png", x, y, 48);
        else if (i < 300)
            text += element(3000 + i, "land_village_01.png", x, y, 40);
        else
            text += element(4000 + i, "land_barrier_01.png", x, y, 40);
        text += i + 1 < 320 ? "," : "]";
    }
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i)
    {
        // The limits 200 and 300 must match those used for the text above, or an element would be
        // made into the wrong kind of node.
        if (i < 200)
        {
            LandSpot* spot = LandSpot::create(doc[i]);
            // The map root keeps the node alive; the entry in mSpots files it under its id, as the
            // layer's own loading would. Villages and barriers need the same two steps.
            layer->mpMapRoot->addChild(spot);
            layer->mSpots.emplace(spot->miId, spot);
        }
        else if (i < 300)
        {
            LandVillage* village = LandVillage::create(doc[i], layer->mpVillageOverlayLayer);
            village->setOpacity(255);
            layer->mpMapRoot->addChild(village);
            layer->mVillages.emplace(village->miId, village);
        }
        else
        {
            LandBarrier* barrier = LandBarrier::create(doc[i]);
            barrier->setOpacity(255);
            layer->mpMapRoot->addChild(barrier);
            layer->mBarriers.emplace(barrier->miId, barrier);
        }
    }
    engine::Touch* touch = new engine::Touch();
    // The last column stands at 970 and no object is wider than 48, so x 1100 lies beyond them
    // all.
    touch->setTouchInfo(0, 1100.0f, 10.0f);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(layer->onTouchBegan(touch, nullptr));
        // Ends the touch, so that the next iteration begins with none in progress. Its cost is
        // part of the figure.
        layer->onTouchCancelled(touch, nullptr);
    }
    touch->release();
    layer->release();
    Stage::drain();
}
BENCHMARK(BM_TouchHitTestOver320Objects)->Unit(benchmark::kMicrosecond);

// The demo's land 1 travelling to spot 2, the caravan at its first obstacle with that obstacle
// already active: what the kingdom pays each time a caravan board hands back to it.
void prepareCaravanAtObstacle(LandDefinition* land)
{
    LandSave* save = land->GetLandSave();
    // Spot states from the loaded save would otherwise mix with the two set here.
    save->mmSpotsStates.clear();
    save->SetSpotState(1, 7);
    save->SetSpotState(2, 4);
    save->miTravellingToSpot = 2;
    save->miCurrentObstacleIndex = 0;
    save->SetDecorCount(1, 1); // the castle stands: the caravan may go on past obstacle 2
    Profile::GetInstance()->ActiveCaravan = 2;
    // Written and read back, so that the layer takes the save as loaded and keeps these states.
    save->Serialize();
    // Reads back what Serialize wrote, so all the fields have to be set before that pair of calls.
    save->Deserialize();
}

void BM_ReenterKingdomWithTheCaravanAtAnObstacle(benchmark::State& state)
{
    Stage stage;
    LandDefinition* land = Config::GetInstance()->GetLandDefinition(1);
    if (!stage.ready() || land == nullptr)
    {
        state.SkipWithError("no view or no land 1");
        return;
    }
    // Must come before the first create, since the layer restores the caravan from this save
    // during its init.
    prepareCaravanAtObstacle(land);
    CloudSaveManager::GetInstance()->startSaveTransaction(); // keeps the file out of the figure
    for (auto _ : state)
    {
        LandLayer* layer = LandLayer::create(nullptr, land);
        // Without a caravan the loop would time a plain init under the wrong name. Leaving by
        // break, and not by return, still closes the save transaction below; the Stage drains the
        // layer.
        if (layer == nullptr || layer->mpCaravan == nullptr)
        {
            state.SkipWithError("no caravan restored");
            break;
        }
        benchmark::DoNotOptimize(layer);
        Stage::drain();
    }
    CloudSaveManager::GetInstance()->finishSaveTransaction();
}
BENCHMARK(BM_ReenterKingdomWithTheCaravanAtAnObstacle)->Unit(benchmark::kMillisecond);

void BM_FrameWithAWalkingCaravanAndTenTrailShips(benchmark::State& state)
{
    Stage stage;
    LandDefinition* land = Config::GetInstance()->GetLandDefinition(1);
    if (!stage.ready() || land == nullptr)
    {
        state.SkipWithError("no view or no land 1");
        return;
    }
    prepareCaravanAtObstacle(land);
    CloudSaveManager::GetInstance()->startSaveTransaction();
    engine::Scene* scene = engine::Scene::create();
    LandLayer* layer = LandLayer::create(nullptr, land);
    if (layer == nullptr || layer->mPaths.empty())
    {
        state.SkipWithError("no layer or no path");
        return;
    }
    scene->addChild(layer);
    engine::Director* director = engine::Director::getInstance();
    // From here the director holds the scene and the scene holds the layer, so neither needs a
    // retain. The purge in the Stage's destructor lets them go.
    director->runWithScene(scene);
    // A long walk, so that it lasts the whole run; the ships sail the same path slowly.
    MapPath* path = layer->mPaths.begin()->second;
    std::vector<TrailShip*> ships;
    for (int i = 0; i < 10; ++i)
    {
        // If the animation cannot be loaded the loop stops with the ships made so far, and the
        // label of the result tells how many took part.
        TrailShip* ship = TrailShip::create("Animations/trade_port_ship_01.sam");
        if (ship == nullptr)
            break;
        layer->mpMapRoot->addChild(ship);
        ship->giveJob(path, 0);
        ships.push_back(ship);
    }
    if (layer->mpCaravan != nullptr)
        layer->mpCaravan->walkPath(path, false, 1.0e6f, 0.0f);
    for (auto _ : state)
        director->drawScene();
    state.SetLabel(std::to_string(ships.size()) + " ships");
    CloudSaveManager::GetInstance()->finishSaveTransaction();
}
BENCHMARK(BM_FrameWithAWalkingCaravanAndTenTrailShips)->Unit(benchmark::kMicrosecond);

} // namespace
