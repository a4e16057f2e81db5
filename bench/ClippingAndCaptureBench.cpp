// A frame of four clipping nodes nested inside one another, and a screenshot-sized render-texture
// capture of a small scene followed by reading it back with newImage.
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Configuration.h"
#include "director/Director.h"
#include "renderer/GLStateCache.h"
#include "renderer/OpenGL.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"
#include "scene/ClippingNode.h"
#include "scene/DrawPrimitives.h"
#include "scene/LayerColor.h"
#include "textures/Image.h"

#include "BenchStage.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace engine;

namespace {

constexpr int WIDTH = 1137;
constexpr int HEIGHT = 768;

// Built on the first call and shared by both benchmarks until the process ends, so the GL context
// is set up once. Callers must check isValid before drawing.
BenchStage& stage()
{
    static BenchStage instance(WIDTH, HEIGHT, true);
    return instance;
}

// Each level clips to a rectangle 40 points smaller than the one around it.
Node* nestedClips(int depth)
{
    Node* root = Node::create();
    Node* parent = root;
    for (int level = 0; level < depth; ++level)
    {
        // The inset applies to each side and is measured from the full frame, because the clips
        // themselves stay at the origin. Level 0 gives a stencil of 1057 x 688 at (40, 40), level
        // 3 one of 817 x 448 at (160, 160).
        const float inset = 40.0f * static_cast<float>(level + 1);
        auto* stencil = LayerColor::create(Color4B(255, 255, 255, 255), WIDTH - 2 * inset,
                                           HEIGHT - 2 * inset);
        stencil->setPosition(inset, inset);
        ClippingNode* clip = ClippingNode::create(stencil);
        // The content covers the whole frame, so only the stencils limit what shows. The red value
        // reaches 180 at level 3 and still fits in a byte.
        clip->addChild(LayerColor::create(
            Color4B(static_cast<std::uint8_t>(60 * level), 80, 160, 255), WIDTH, HEIGHT));
        parent->addChild(clip);
        // The next clip becomes a child of this one, which makes the clips nest instead of lying
        // side by side.
        parent = clip;
    }
    return root;
}

void BM_FrameWithFourNestedClippingNodes(benchmark::State& state)
{
    if (!stage().isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    Node* root = nestedClips(4);
    root->retain();
    Renderer* renderer = Director::getInstance()->getRenderer();
    // The first frame compiles the shaders.
    root->visit(renderer, Mat4::IDENTITY, true);
    renderer->render();
    for (auto _ : state)
    {
        // The stencil buffer is cleared along with the colour, since clipping draws into it and
        // leftovers could affect the next frame.
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        root->visit(renderer, Mat4::IDENTITY, true);
        renderer->render();
        // Waits until the GPU is done, so the time covers the drawing and not just the handing
        // over of commands.
        glFinish();
    }
    root->release();
}
BENCHMARK(BM_FrameWithFourNestedClippingNodes)->Unit(benchmark::kMillisecond);

void BM_CaptureAndNewImage(benchmark::State& state)
{
    if (!stage().isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    RenderTexture* texture = RenderTexture::create(WIDTH, HEIGHT);
    texture->retain();
    Node* scene = nestedClips(2);
    scene->retain();
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (auto _ : state)
    {
        texture->beginWithClear(0, 0, 0, 0);
        scene->visit(renderer, Mat4::IDENTITY, true);
        texture->end();
        // Visiting only queues the drawing; it has to be carried out here before newImage reads
        // the pixels back.
        renderer->render();
        Image* image = texture->newImage();
        benchmark::DoNotOptimize(image->getData());
        // newImage hands over a reference, so without this release each pass would leak a
        // full-size image.
        image->release();
    }
    scene->release();
    texture->release();
}
BENCHMARK(BM_CaptureAndNewImage)->Unit(benchmark::kMillisecond);

} // namespace
