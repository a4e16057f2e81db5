// A frame of 500 buttons whose images come from one sprite sheet, and new texts in 100 text
// widgets with their labels re-fitted to a fixed size.
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Configuration.h"
#include "director/Director.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"
#include "scene/DrawPrimitives.h"
#include "scene/Node.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Texture2D.h"
#include "ui/Button.h"
#include "ui/Text.h"

#include "BenchStage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

// Size of the stage and the bounds for placing the buttons, so that a change here moves both
// together.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// Built on first use and kept until the program ends. The benchmark library may call a benchmark
// function several times to settle its iteration count, and those calls share this one GL context.
BenchStage& stage()
{
    static BenchStage instance(WIDTH, HEIGHT, false);
    return instance;
}

// Frees what the `create` calls handed to the pool, unless something else retains it. A node that
// must outlive this call needs a parent or its own `retain` first.
void drainPool()
{
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

// A 64 x 32 sheet in memory with two 32 x 32 frames, "normal.png" and "pressed.png".
bool loadSheet()
{
    // `mkdtemp` replaces the six X in place, so this must be a writable array and not a pointer to
    // a literal.
    char directory[] = "/tmp/kv2-ui-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr)
        return false;
    const std::string plist = std::string(directory) + "/buttons.plist";
    if (FILE* file = std::fopen(plist.c_str(), "w"))
    {
        std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
                   "<key>normal.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string>"
                   "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                   "<key>sourceColorRect</key><string>{{0,0},{32,32}}</string>"
                   "<key>sourceSize</key><string>{32,32}</string></dict>"
                   "<key>pressed.png</key><dict><key>frame</key><string>{{32,0},{32,32}}</string>"
                   "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                   "<key>sourceColorRect</key><string>{{0,0},{32,32}}</string>"
                   "<key>sourceSize</key><string>{32,32}</string></dict>"
                   "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n",
                   file);
        std::fclose(file);
    }
    // 64 * 32 * 4 = 8192 bytes, each 180: one even grey, slightly transparent.
    const std::vector<std::uint8_t> pixels(64 * 32 * 4, 180);
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), static_cast<std::int64_t>(pixels.size()), Texture2D::PixelFormat::RGBA8888,
                          64, 32, Size(64, 32));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture);
    // Gives up the reference that came with `new`; from here the sheet lives through the frames in
    // the cache.
    texture->release();
    // The frames are in memory by now, so the file can go. It goes before its folder, as only an
    // empty folder can be removed.
    std::remove(plist.c_str());
    std::remove(directory);
    // Looking a frame up also catches a plist that could not be written or read.
    return SpriteFrameCache::getInstance()->getSpriteFrameByName("normal.png") != nullptr;
}

void BM_FrameOf500ButtonsSharingOneSheet(benchmark::State& state)
{
    if (!stage().isValid() || !loadSheet())
    {
        state.SkipWithError("no GL context or no sheet");
        return;
    }
    Node* root = Node::create();
    // `create` leaves the root to the pool, so without this the drain below would free it together
    // with all the buttons.
    root->retain();
    for (int i = 0; i < 500; ++i)
    {
        Button* button = Button::create("normal.png", "pressed.png", "", TextureResType::PLIST);
        // x stays in 16..623 and y in 16..463, half a button from the edges. Button 17 gets x = 16
        // + 629 % 608 = 37. As 37 and 608 share no factor, no two of the 500 have the same x.
        button->setPosition(Vec2(static_cast<float>(16 + (i * 37) % (WIDTH - 32)),
                                 static_cast<float>(16 + (i * 53) % (HEIGHT - 32))));
        root->addChild(button);
    }
    drainPool();

    Renderer* renderer = Director::getInstance()->getRenderer();
    root->visit(renderer, Mat4::IDENTITY, true); // the first frame fits the images and compiles shaders
    renderer->render();
    std::int64_t drawCalls = 0;
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit(renderer, Mat4::IDENTITY, true);
        renderer->render();
        // Overwritten each frame, so the counter reports the last frame's batches and not a sum.
        drawCalls = renderer->getDrawnBatches();
        // Waits for the GPU, so its work counts in the frame that caused it.
        glFinish();
    }
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
    root->release();
    drainPool();
}
BENCHMARK(BM_FrameOf500ButtonsSharingOneSheet)->Unit(benchmark::kMillisecond);

void BM_SetStringAndRefitOf100Texts(benchmark::State& state)
{
    if (!stage().isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    Node* root = Node::create();
    root->retain();
    std::vector<Text*> texts;
    for (int i = 0; i < 100; ++i)
    {
        Text* text = Text::create("0", "Sans", 16);
        // With the size no longer taken from the text, each new string has to be fitted into the
        // 80 x 20 box set next.
        text->setIgnoreSize(false);
        text->setSize(Size(80, 20));
        // Seven columns 85 apart and rows 24 apart keep the boxes from touching. Text 99 lands in
        // column 1, row 14, at (125, 348).
        text->setPosition(Vec2(static_cast<float>(40 + (i % 7) * 85), static_cast<float>(12 + (i / 7) * 24)));
        root->addChild(text);
        texts.push_back(text);
    }
    drainPool();

    Renderer* renderer = Director::getInstance()->getRenderer();
    int round = 0;
    for (auto _ : state)
    {
        // The number grows each round, so no widget ever gets the string it already has, which
        // could spare it the work being measured.
        const std::string value = "Score " + std::to_string(++round);
        for (Text* text : texts)
            text->setString(value);
        root->visit(renderer, Mat4::IDENTITY, true); // fits every label
        // Drops the queued commands undrawn. The figure thus holds the texts and the visit but no
        // rendering, and the queue does not grow from round to round.
        renderer->clean();
    }
    root->release();
    drainPool();
}
BENCHMARK(BM_SetStringAndRefitOf100Texts)->Unit(benchmark::kMillisecond);

} // namespace
