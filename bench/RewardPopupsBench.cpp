// The reward popups from the real pack at 1024 x 768: the daily reward book of the ten-day demo
// table and the piece discovery, each made and drawn to its first frame, and one frame of a
// discovery while its bursts run. A frame is 16 ms.
#include "Config/Config.h"
#include "Popups/DailyRewardPopup.h"
#include "Popups/PuzzleDiscoveryPopup.h"

#include "support/BareScene.h"
#include "support/DemoPopupStage.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// The popup stage on a bare game scene, valid with the demo's ten-day reward table.
class Stage : public DemoPopupStage<testsupport::BareScene>
{
public:
    Stage() : DemoPopupStage({"Atlases/gui.plist", "Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist"}) {}
    bool isValid() const
    {
        return DemoPopupStage::isValid() && Config::GetInstance()->GetDailyRewardDefinitions().size() == 10;
    }
};

// Shown as the scene shows it; the scene does not hold it, so its going tells nobody.
void show(Stage& stage, KVPopup* popup)
{
    popup->mbRegisteredInScene = false;
    popup->setPosition(512, 384);
    stage.scene()->addChild(popup);
    popup->ShowPopup(0.2f);
}

void BM_DailyRewardPopupToFirstFrame(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view or no ten-day table");
        return;
    }
    for (auto _ : state)
    {
        DailyRewardPopup* popup = DailyRewardPopup::create(stage.scene());
        show(stage, popup);
        Stage::step();
        stage.drawFrame();
        popup->removeFromParent();
        Stage::drain();
    }
}
BENCHMARK(BM_DailyRewardPopupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_PuzzleDiscoveryPopupToFirstFrame(benchmark::State& state)
{
    Stage stage;
    PuzzleDefinition* rose = stage.isValid() ? Config::GetInstance()->GetPuzzleDefinition(51) : nullptr;
    if (rose == nullptr)
    {
        state.SkipWithError("no view or no piece");
        return;
    }
    for (auto _ : state)
    {
        PuzzleDiscoveryPopup* popup = PuzzleDiscoveryPopup::create(stage.scene(), rose, 1, nullptr);
        show(stage, popup);
        Stage::step();
        stage.drawFrame();
        popup->removeFromParent();
        Stage::drain();
    }
}
BENCHMARK(BM_PuzzleDiscoveryPopupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_DiscoveryFrameWithBursts(benchmark::State& state)
{
    Stage stage;
    PuzzleDefinition* rose = stage.isValid() ? Config::GetInstance()->GetPuzzleDefinition(51) : nullptr;
    if (rose == nullptr)
    {
        state.SkipWithError("no view or no piece");
        return;
    }
    PuzzleDiscoveryPopup* popup = PuzzleDiscoveryPopup::create(stage.scene(), rose, 1, nullptr);
    show(stage, popup);
    // Past the appearance bursts: they, the ray and the celebrations run.
    for (int frame = 0; frame < 140; ++frame)
        Stage::step();
    for (auto _ : state)
    {
        Stage::step();
        stage.drawFrame();
    }
    popup->removeFromParent();
}
BENCHMARK(BM_DiscoveryFrameWithBursts)->Unit(benchmark::kMillisecond);

} // namespace
