// Frame cost of a key-frame animation of 50 moving parts (update, the node's quads and their
// render), and the load of the pack's largest animation file.
#include "Foundation/SamAnimCore.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SamAnimSpriteStore.h"

#include "base/Configuration.h"
#include "data/Variant.h"
#include "director/Director.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GPUInfo.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Texture2D.h"

#include "support/SamWriter.h"
#include "support/TempDir.h"

#include "BenchContext.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Registers a white frame under the given name by building a sprite sheet dictionary in memory, so
// the animation's parts find their picture without an image or plist on disk.
void AddWhiteFrame(const std::string& name)
{
    // Four bytes per pixel, 1024 in all; 255 in each channel gives opaque white.
    std::vector<unsigned char> pixels(16 * 16 * 4, 255);
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), static_cast<std::int64_t>(pixels.size()), Texture2D::PixelFormat::RGBA8888,
                          16, 16, Size(16, 16));
    VariantMap frame;
    frame["frame"] = "{{0,0},{16,16}}";
    frame["offset"] = "{0,0}";
    frame["rotated"] = false;
    frame["sourceSize"] = "{16,16}";
    VariantMap frames;
    frames[name] = frame;
    VariantMap metadata;
    metadata["format"] = 2;
    VariantMap sheet;
    sheet["frames"] = frames;
    sheet["metadata"] = metadata;
    SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture);
    // Gives up the reference that came with new; the local pointer is not used after this.
    texture->release();
}

// Drops the shared caches a run has filled, so the next benchmark starts from empty ones. The GL
// state cache is reset last, because the values it remembers belong to the context that is about
// to go.
void TearDown()
{
    SamAnim::SamAnimSpriteStore::Destroy();
    SamAnim::UnloadAllMainDefs();
    SpriteFrameCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GL::invalidateStateCache();
}

void BM_FrameOfFiftyMovingParts(benchmark::State& state)
{
    // Declared first and therefore destroyed last, so the context outlives the renderer and the
    // teardown at the end of the body.
    BenchContext context(256, 256);
    if (!context.isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    Configuration::getInstance()->setGPUInfo(readGPUInfo());
    Director::createInstance();
    AddWhiteFrame("part.png");

    testsupport::SamWriter writer;
    writer.frameRate(30).bounds(0, 0, 256, 256).image("part.png", 16, 16);
    writer.frame().label("01");
    for (int id = 0; id < 50; ++id)
        writer.add(id, 0);
    for (int frame = 1; frame < 30; ++frame)
    {
        writer.frame();
        // Every part shifts by 3 in x per frame and wraps at 240, while y stays fixed per part.
        // Part 40 in frame 5 gets x = (280 + 15) % 240 = 55 and y = 160.
        for (int id = 0; id < 50; ++id)
            writer.moveTo(id, static_cast<float>((id * 7 + frame * 3) % 240), static_cast<float>(id * 4));
    }
    testsupport::TempDir dir;
    const std::string path = dir.file("fifty.sam");
    writer.save(path);

    SamAnim::SamAnimNode* node = SamAnim::SamAnimNode::Create(path);
    // The node is never added to a parent, so this reference keeps it alive through the loop; the
    // release after the loop matches it.
    node->retain();
    node->PlaySection("01", true);
    Renderer renderer;
    renderer.initGLView();
    for (auto _ : state)
    {
        // At 30 frames per second a step of 1/60 s is half an animation frame, so the 30 written
        // frames last 60 iterations.
        node->update(1.0f / 60.0f);
        node->visit(&renderer, Mat4::IDENTITY, true);
        // No glFinish follows, so the time covers updating, building and issuing the draws,
        // without waiting for the GPU to complete them.
        renderer.render();
    }
    state.counters["draws"] = static_cast<double>(renderer.getDrawnBatches());
    state.SetItemsProcessed(state.iterations() * 50);
    node->release();
    TearDown();
}
BENCHMARK(BM_FrameOfFiftyMovingParts)->Unit(benchmark::kMicrosecond);

// Returns the full path of the biggest .sam file directly inside the animations folder, without
// descending into subfolders. The result is empty when the folder cannot be opened or holds no
// such file, and on equal sizes the first one read stays.
std::string LargestPackAnimation()
{
    const std::string root = std::string(KV2_SOURCE_DIR) + "/Resources/Animations";
    std::string largest;
    // Starting below zero lets even an empty file be chosen.
    off_t size = -1;
    if (DIR* directory = opendir(root.c_str()))
    {
        while (dirent* entry = readdir(directory))
        {
            const std::string path = root + "/" + entry->d_name;
            struct stat info;
            // The order of the tests matters: the length check guards the subtraction, and stat
            // must succeed before info is read.
            if (path.size() > 4 && path.compare(path.size() - 4, 4, ".sam") == 0 && stat(path.c_str(), &info) == 0 &&
                info.st_size > size)
            {
                size = info.st_size;
                largest = path;
            }
        }
        closedir(directory);
    }
    return largest;
}

void BM_LoadLargestPackAnimation(benchmark::State& state)
{
    const std::string path = LargestPackAnimation();
    if (path.empty())
    {
        state.SkipWithError("no animations in the pack");
        return;
    }
    for (auto _ : state)
    {
        // The unload after this call is part of each iteration: without it, later rounds would
        // find the definition in the cache and time a lookup instead of a load.
        benchmark::DoNotOptimize(SamAnim::FindOrLoadMainDef(SamAnim::GetMainDefCache(), path));
        SamAnim::UnloadAllMainDefs();
    }
    state.SetLabel(path.substr(path.rfind('/') + 1));
    TearDown();
}
BENCHMARK(BM_LoadLargestPackAnimation)->Unit(benchmark::kMicrosecond);

} // namespace
