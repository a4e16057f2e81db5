// Cost of building the land map of the demo's land 1, of applying 100 spot states to a map
// without animation (what every change of the map pays; the target is under 1 ms), and of the
// hit test of one touch over 200 spots, 100 villages and 20 barriers (a few microseconds).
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
#include "Online/SystemNotificationsManager.h"
#include "SystemNotificationsApple.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/ParticleTemplateCache.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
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

class Stage
{
public:
    Stage()
    {
        _view = support::openDirectorView(1024, 768);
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
        notifications.createPlatform = [] { return std::make_unique<SystemNotificationsApple>(); };
        SystemNotificationsManager::SetHooks(std::move(notifications));
        SystemNotificationsManager::Create();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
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
        drain();
        MRWEventManager::Destroy();
        _save.reset();
        CloudSaveManager::DestroyInstance();
        engine::GL::invalidateStateCache();
        if (_view != nullptr)
            _view->release();
        engine::FileUtils::destroyInstance();
    }
    bool ready() const { return _view != nullptr; }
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
        const std::string at = "\"transformation\":{\"depth\":3,\"x\":" + std::to_string((key % 20) * 50) +
                                ",\"y\":" + std::to_string((key / 20) * 10) + ",\"width\":48,\"height\":48,"
                                "\"scaleX\":1,\"scaleY\":1}";
        spots += std::string(spots.empty() ? "" : ",") + "{\"id\":" + std::to_string(key) +
                 ",\"imageName\":\"land_spot_01.png\"," + at + "}";
    }
    std::ofstream(root.path() + "/Land/bench_land.json")
        << "{\"width\":1136,\"height\":800,\"spots\":[" << spots << "],\"spotsCaravans\":[],\"villages\":[],\"barriers\":[],"
           "\"items\":[],\"particles\":[],\"roads\":[],\"paths\":[],\"decors\":[],"
           "\"villagesLabels\":[]}";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), root.path() + "/");
    files->setSearchPaths(paths);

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
    for (int key = 1000; key < 1100; ++key)
        save->mmSpotsStates[key] = states[key % 6];
    for (auto _ : state)
        layer->refreshSpots(false);
    layer->release();
    Stage::drain();
}
BENCHMARK(BM_RefreshSpotsWith100Spots)->Unit(benchmark::kMicrosecond);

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
        const float x = 20.0f + (i % 20) * 50.0f;
        const float y = 20.0f + (i / 20) * 45.0f;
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
        if (i < 200)
        {
            LandSpot* spot = LandSpot::create(doc[i]);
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
    touch->setTouchInfo(0, 1100.0f, 10.0f);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(layer->onTouchBegan(touch, nullptr));
        layer->onTouchCancelled(touch, nullptr);
    }
    touch->release();
    layer->release();
    Stage::drain();
}
BENCHMARK(BM_TouchHitTestOver320Objects)->Unit(benchmark::kMicrosecond);

} // namespace
