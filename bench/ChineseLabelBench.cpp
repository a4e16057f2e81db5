// A 200-letter label laid out and drawn in Chinese, whose letters come from the fallback face,
// beside one as long in English, in the same run: the ratio is the fallback's cost.
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "platform/DeviceText.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "text/Label.h"

#include "support/OffscreenDirector.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr std::size_t kLetters = 200;

// The first `letters` code points of a column's texts joined, so that the letters are the game's own.
std::string columnText(std::size_t column, std::size_t letters)
{
    std::ifstream table(KV2_RESOURCES_DIR "/Config/stringdb.csv");
    std::string line;
    std::getline(table, line);
    std::string text;
    std::size_t count = 0;
    while (count < letters && std::getline(table, line))
    {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, '\t');)
            fields.push_back(field);
        if (column >= fields.size() || fields[column].size() < 12)
            continue;
        for (std::size_t at = 0; at < fields[column].size() && count < letters;)
        {
            const auto lead = static_cast<unsigned char>(fields[column][at]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            text += fields[column].substr(at, length);
            at += length;
            ++count;
        }
        if (count < letters)
        {
            text += ' ';
            ++count;
        }
    }
    return text;
}

// Seconds to lay out and draw the text as a wrapped label of the game's regular style.
double layOutAndDraw(const std::string& text)
{
    const auto start = std::chrono::steady_clock::now();
    Label* label = Label::createWithSystemFont(text, "AmericanTypewriter", 20, Size(400, 0));
    label->setPosition(256, 256);
    Renderer* renderer = Director::getInstance()->getRenderer();
    label->visit(renderer, Mat4::IDENTITY, true);
    renderer->render();
    benchmark::DoNotOptimize(label->getContentSize());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return seconds;
}

void BM_ChineseLabelBesideEnglish(benchmark::State& state)
{
    OffscreenDirector director(512, 512);
    if (!director.isValid())
    {
        state.SkipWithError("no offscreen view");
        return;
    }
    addFontConfigurationFile(KV2_RESOURCES_DIR "/fonts.conf");
    const std::string english = columnText(1, kLetters);
    const std::string chinese = columnText(11, kLetters);
    double englishSeconds = 0;
    double chineseSeconds = 0;
    for (auto _ : state)
    {
        englishSeconds += layOutAndDraw(english);
        chineseSeconds += layOutAndDraw(chinese);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["english_us"] = englishSeconds / runs * 1e6;
    state.counters["chinese_us"] = chineseSeconds / runs * 1e6;
    state.counters["chinese_over_english"] = englishSeconds > 0 ? chineseSeconds / englishSeconds : 0;
}
BENCHMARK(BM_ChineseLabelBesideEnglish)->Unit(benchmark::kMicrosecond);

} // namespace
