// The player's almanac book from the real pack at 1024 x 768: opening it on its badges tab to
// its first frame, and switching between two tabs with a frame drawn after each switch. A frame
// is 16 ms; each should fit in one.
#include "Almanac/Almanac.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "UI/AlmanacPopupData.h"

#include "scene/Scene.h"
#include "support/BuildDrawClock.h"
#include "support/DemoPopupStage.h"

#include <benchmark/benchmark.h>

namespace {

// Adds the two progress managers to the demo popup stage. The base class is constructed first and
// destroyed last, so the managers live entirely within its lifetime, and they are taken down in
// reverse order.
class Stage : public DemoPopupStage<engine::Scene>
{
public:
    Stage() : DemoPopupStage({"Atlases/gui.plist", "Atlases/puzzles.plist"})
    {
        AchievementManager::Create();
        ChallengeManager::Create();
    }
    ~Stage()
    {
        ChallengeManager::Destroy();
        AchievementManager::Destroy();
    }
};

void BM_AlmanacOpenedToItsFirstFrame(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    // The create call takes no tab, so the one to open on is left in the profile beforehand.
    Profile::GetInstance()->miAlmanacMode = Almanac::kBadgesTab;
    AlmanacPopupData data(nullptr, nullptr);
    BuildDrawClock clock;
    for (auto _ : state)
    {
        // The build span covers both making the book and adding it to the scene. A null book is
        // passed out and checked outside the lambda, where the loop can be left.
        Almanac* book = clock.build([&] {
            Almanac* made = Almanac::create(nullptr, &data);
            if (made != nullptr)
            {
                made->setPosition(512, 384);
                stage.scene()->addChild(made);
            }
            return made;
        });
        if (book == nullptr)
        {
            state.SkipWithError("the book did not open");
            break;
        }
        clock.draw([&] { stage.drawFrame(); });
        // Removal and draining lie outside the clock's two spans. They clear away this book before
        // the next one is built.
        book->removeFromParent();
        Stage::drain();
    }
    clock.report(state);
}
BENCHMARK(BM_AlmanacOpenedToItsFirstFrame)->Unit(benchmark::kMillisecond);

void BM_AlmanacTabSwitched(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    AlmanacPopupData data(nullptr, nullptr);
    Almanac* book = Almanac::create(nullptr, &data);
    if (book == nullptr)
    {
        state.SkipWithError("the book did not open");
        return;
    }
    book->setPosition(512, 384);
    stage.scene()->addChild(book);
    int tab = Almanac::kPuzzlesTab;
    for (auto _ : state)
    {
        // Each iteration asks for a different tab from the one before: badges first, then puzzles,
        // then badges again. Asking twice for the same tab would not measure a switch.
        tab = tab == Almanac::kPuzzlesTab ? Almanac::kBadgesTab : Almanac::kPuzzlesTab;
        book->SwitchLeftTab(tab);
        stage.drawFrame();
    }
    book->removeFromParent();
    Stage::drain();
}
BENCHMARK(BM_AlmanacTabSwitched)->Unit(benchmark::kMillisecond);

} // namespace
