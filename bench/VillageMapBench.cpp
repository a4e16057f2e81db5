// The village map's building blocks: path lengths (every mover's every edge), the pixel hit test
// (run for each building under a touch), and building a layered description (every building
// drawn on a village's entry).
#include "Config/Config.h"
#include "Foundation/MRWEventManager.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "Village/MapPath.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

// Sums the lengths of a million random curves, each with a start, a control point and an end. The
// array is filled before the loop, so only getLength and the additions are timed.
void edgeLengths(benchmark::State& state)
{
    // A fixed seed repeats the same edges from run to run with the same C library, which keeps the
    // figures comparable.
    std::srand(7);
    std::vector<MapPath::Edge> edges(1000000);
    // Coordinates lie on a half-unit grid from 0 to 999.5: a remainder of 1999 gives 999.5.
    auto coordinate = [] { return static_cast<float>(std::rand() % 2000) * 0.5f; };
    for (MapPath::Edge& edge : edges)
    {
        edge.mStart = Vec2(coordinate(), coordinate());
        edge.mControl = Vec2(coordinate(), coordinate());
        edge.mEnd = Vec2(coordinate(), coordinate());
    }
    for (auto _ : state)
    {
        float total = 0.0f;
        for (const MapPath::Edge& edge : edges)
            total += edge.getLength();
        // The sum is handed over as used; otherwise the compiler could drop the whole inner loop.
        benchmark::DoNotOptimize(total);
    }
    // Counts edges rather than passes, so the report gives a rate per edge.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(edges.size()));
}
BENCHMARK(edgeLengths)->Unit(benchmark::kMillisecond);

// A view, the demo pack's building sheet, and descriptions written for the run: a 300 x 300
// building of four layers and one of twenty.
class Stage
{
public:
    Stage()
    {
        _view = support::openDirectorView(64, 64);
        // The file root changes during setup. The atlas is read from the resources folder here,
        // and the root moves to the temporary folder once the descriptions are written there. The
        // sprite frames stay in their cache, so the layers still find their pictures.
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/buildings.plist");
        MRWEventManager::Create();
        Config::Create();
        std::string layers;
        // Every third layer, from 0 to 18, is a roof tinted green, which makes 7 roofs and 13
        // bases. They overlap in a row, x running from 20 to 134 in steps of 6, and each has its
        // own depth.
        for (int i = 0; i < 20; ++i)
            layers += layer(i % 3 == 0 ? "bld_bakery_roof.png" : "bld_bakery_base.png", 20 + 6 * i, 80, i,
                            i % 3 == 0 ? " r=\"0\" g=\"255\" b=\"0\" a=\"255\"" : "");
        _files.write("Buildings_xml/bench_twenty.xml", description(300, 300, layers));
        // The first layer is enlarged 1.8 times and centred at (150, 150), the point that the hit
        // test asks about.
        _files.write("Buildings_xml/bench_large.xml",
                     description(300, 300,
                                 layer("bld_bakery_base.png", 150, 150, 0, " scaleX=\"1.8\" scaleY=\"1.8\"")
                                     + layer("bld_bakery_roof.png", 150, 180, 1, " r=\"0\" g=\"255\" b=\"0\" a=\"255\"")
                                     + layer("bld_bakery_sign.png", 150, 90, 2, "")
                                     + layer("bld_bakery_base.png", 60, 60, 3, "")));
        // A new instance starts without the paths that the old one had set or looked up, so the
        // descriptions are sought only under the temporary folder.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(_files.path());
        // Loading takes the name without its extension, while createWithName further down is given
        // "bench_twenty.xml".
        Config::GetInstance()->LoadBuildingXML("bench_twenty", false);
        Config::GetInstance()->LoadBuildingXML("bench_large", false);
    }
    // The class holds a raw view pointer that its destructor releases, so a copy would release the
    // view twice.
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        // Nodes still waiting in the pool are freed while Config and the event manager exist; the
        // view goes only after the director is purged.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        Config::Destroy();
        MRWEventManager::Destroy();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::safeRelease(_view);
        engine::FileUtils::destroyInstance();
    }
    bool ready() const { return _view != nullptr; }

private:
    static std::string layer(const char* image, int x, int y, int depth, const std::string& extra)
    {
        std::string text = std::string("<item image=\"") + image + "\" puzzleGroupId=\"-1\" x=\"" + std::to_string(x)
                           + "\" y=\"" + std::to_string(y) + "\" anchorX=\"0.5\" anchorY=\"0.5\" depth=\""
                           + std::to_string(depth) + "\"" + extra;
        // The default scale is added only when the extra text brings none, as an XML element may
        // not carry the same attribute twice.
        if (extra.find("scaleX") == std::string::npos)
            text += " scaleX=\"1\" scaleY=\"1\"";
        return text + "/>";
    }
    static std::string description(int width, int height, const std::string& items)
    {
        return "<object name=\"bench\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height)
               + "\" anchorX=\"0.5\" anchorY=\"0\" groundAnchor=\"0.1\"><items>" + items + "</items></object>";
    }

    engine::ENEAGLView* _view = nullptr;
    testsupport::TempDir _files;
};

Stage& stage()
{
    // Built on first use and shared by the benchmarks below, so the view and the descriptions are
    // set up once. It is held by pointer and not deleted, so no teardown runs at process exit.
    static Stage* instance = new Stage();
    return *instance;
}

void hitTestLargeBuilding(benchmark::State& state)
{
    if (!stage().ready())
    {
        state.SkipWithError("no GL view");
        return;
    }
    EntityGraphicalRepresentation* building = EntityGraphicalRepresentation::createWithName("bench_large.xml");
    // Retained because one building serves all iterations, and released after the loop.
    building->retain();
    building->setPosition(400, 300);
    bool opaque = false;
    for (auto _ : state)
    {
        // The point is in the building's own 300 x 300 space, so (150, 150) is its centre wherever
        // the building stands. In the parent's space it would miss a building placed at (400,
        // 300).
        opaque = EntityGraphicalRepresentation::IsPointOnOpaquePixel(building, Vec2(150, 150));
        benchmark::DoNotOptimize(opaque);
    }
    // Guards the figure: a miss at the centre would mean that the test ran on an empty picture, so
    // the result is marked as an error.
    if (!opaque)
        state.SkipWithError("the building's centre reads as empty");
    building->release();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(hitTestLargeBuilding)->Unit(benchmark::kMillisecond);

void buildTwentyLayers(benchmark::State& state)
{
    if (!stage().ready())
    {
        state.SkipWithError("no GL view");
        return;
    }
    for (auto _ : state)
    {
        EntityGraphicalRepresentation* building = EntityGraphicalRepresentation::createWithName("bench_twenty.xml");
        benchmark::DoNotOptimize(building);
        // Freeing the building is left out of the timing, but it has to happen in each iteration,
        // or the pool would grow with the number of runs.
        state.PauseTiming();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(buildTwentyLayers)->Unit(benchmark::kMicrosecond);

} // namespace
