/*
 * Measures outlined TTF labels: creating 50 and drawing them for the first time, with a cold or a
 * warm glyph atlas, and redrawing 50 whose text is set again unchanged. outlinedLabel makes the
 * labels and drawAll puts them through one render. Labels come back autoreleased, so one that must
 * outlive a clearing of the pool has to be retained.
 */
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "text/Label.h"

#include "support/OffscreenDirector.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kLabels = 50;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Twenty characters that differ from label to label.
std::string textOf(int index)
{
    // The number keeps eight digits for all 50 labels, from 10000000 to 10388031, so the texts are
    // equally long.
    return "Score " + std::to_string(10000000 + index * 7919) + " pts!";
}

Label* outlinedLabel(int index)
{
    Label* label = Label::create();
    label->setTTFConfig(TTFConfig(kFont, 24, GlyphCollection::DYNAMIC, nullptr, false, 2));
    label->enableOutline(Color4B::BLACK, 2);
    label->setString(textOf(index));
    // Five units apart, the last label stands at 245, still inside the 256 high view.
    label->setPosition(128, static_cast<float>(index * 5));
    return label;
}

void drawAll(const std::vector<Label*>& labels)
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    // visit only queues the draw commands; render sends them, once for all labels.
    for (Label* label : labels)
        label->visit(renderer, Mat4::IDENTITY, true);
    renderer->render();
}

void createAndDraw(benchmark::State& state, bool warmAtlas)
{
    OffscreenDirector director(256, 256);
    if (!director.isValid())
    {
        state.SkipWithError("no GL");
        return;
    }
    // A label kept alive keeps the atlas and its rasterised letters in the cache.
    Label* keeper = warmAtlas ? outlinedLabel(0) : nullptr;
    if (keeper != nullptr)
    {
        // Without this the clearing of the pool in the loop would destroy the keeper, and later
        // iterations would start cold.
        keeper->retain();
        drawAll({keeper});
    }
    for (auto _ : state)
    {
        std::vector<Label*> labels;
        for (int i = 0; i < kLabels; ++i)
            labels.push_back(outlinedLabel(i));
        drawAll(labels);
        // Destroys the 50 labels within the timed part, so their teardown is in the figure too.
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
    if (keeper != nullptr)
        keeper->release();
    state.counters["labels"] = kLabels;
}

void BM_OutlinedLabelsCreateAndFirstDraw(benchmark::State& state)
{
    createAndDraw(state, false);
}
BENCHMARK(BM_OutlinedLabelsCreateAndFirstDraw)->Unit(benchmark::kMillisecond);

void BM_OutlinedLabelsCreateAndFirstDrawWarmAtlas(benchmark::State& state)
{
    createAndDraw(state, true);
}
BENCHMARK(BM_OutlinedLabelsCreateAndFirstDrawWarmAtlas)->Unit(benchmark::kMillisecond);

// Setting the text a label already shows must cost no layout.
void BM_OutlinedLabelsSameTextRedraw(benchmark::State& state)
{
    OffscreenDirector director(256, 256);
    if (!director.isValid())
    {
        state.SkipWithError("no GL");
        return;
    }
    std::vector<Label*> labels;
    for (int i = 0; i < kLabels; ++i)
    {
        labels.push_back(outlinedLabel(i));
        labels.back()->retain();
    }
    // The first layout and rasterising happen here, before the clock starts.
    drawAll(labels);
    for (auto _ : state)
    {
        // textOf builds a new string with equal content, so its cost is in the figure.
        for (int i = 0; i < kLabels; ++i)
            labels[static_cast<std::size_t>(i)]->setString(textOf(i));
        drawAll(labels);
    }
    int layouts = 0;
    for (Label* label : labels)
    {
        // Read before the release, which may destroy the label.
        layouts += label->getContentUpdateCount();
        label->release();
    }
    // The layouts of the first draw are included, so this figure does not start from zero; what
    // matters is that it does not grow with the number of iterations.
    state.counters["layouts_per_label"] = static_cast<double>(layouts) / kLabels;
}
BENCHMARK(BM_OutlinedLabelsSameTextRedraw)->Unit(benchmark::kMillisecond);

} // namespace
