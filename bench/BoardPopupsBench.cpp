// The popups of the board on the game's own content pack: each from `create` to its first frame,
// and a frame of the chest popup while its copies land.

#include "Config/ChallengeDefinition.h"
#include "Config/TreasureDefinition.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/ChallengeSummaryPopup.h"
#include "Popups/ChestOpenedPopup.h"
#include "UI/KVCounter.h"

#include "support/DemoBoardStage.h"
#include "support/PopupFirstFrames.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// A running farm board of the first village, for as long as it lives.
class Stage
{
public:
    Stage()
    {
        if (mStage.isValid())
            mpBoard = mStage.enterBoard(1, 30);
    }

    bool ready() const { return mpBoard != nullptr; }

    // Shows the popup on the board's HUD and draws one frame.
    void firstFrame(KVPopup* popup)
    {
        addShownPopup(mpBoard->GetHudLayer(), popup);
        mStage.step();
    }

    void step() { mStage.step(); }
    BoardScene* board() const { return mpBoard; }

private:
    DemoBoardStage mStage;
    BoardScene* mpBoard = nullptr;
};

void timeFirstFrames(benchmark::State& state, const std::function<KVPopup*(Stage&)>& make)
{
    ::timeFirstFrames<Stage>(state, "no GL view or board", make);
}

// The reference: one frame of the board alone, which every figure below includes.
void BM_BoardFrameAlone(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready())
    {
        state.SkipWithError("no GL view or board");
        return;
    }
    for (auto _ : state)
        stage.step();
}
BENCHMARK(BM_BoardFrameAlone)->Unit(benchmark::kMillisecond);

void BM_BoardFinishedPopupToFirstFrame(benchmark::State& state)
{
    timeFirstFrames(state, [](Stage& stage) -> KVPopup* {
        return BoardFinishedPopup::create(stage.board(), stage.board()->GetGameRuleset(), 0, true);
    });
}
BENCHMARK(BM_BoardFinishedPopupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ChallengeSummaryPopupToFirstFrame(benchmark::State& state)
{
    ChallengeDefinition challenge(1);
    challenge.miTargetAmount = 10;
    challenge.miProgress = 10;
    timeFirstFrames(state, [&challenge](Stage& stage) -> KVPopup* {
        return ChallengeSummaryPopup::create(stage.board(), &challenge, false);
    });
}
BENCHMARK(BM_ChallengeSummaryPopupToFirstFrame)->Unit(benchmark::kMillisecond);

TreasureDefinition coins(int amount)
{
    TreasureDefinition treasure;
    treasure.miChestNumber = 3;
    treasure.miRewardType = 1;
    treasure.miRewardId = 1;
    treasure.miRewardAmount = amount;
    return treasure;
}

void BM_ChestOpenedPopupToFirstFrame(benchmark::State& state)
{
    TreasureDefinition treasure = coins(35);
    timeFirstFrames(state, [&treasure](Stage& stage) -> KVPopup* {
        return ChestOpenedPopup::create(stage.board(), &treasure, nullptr, 0, 1);
    });
}
BENCHMARK(BM_ChestOpenedPopupToFirstFrame)->Unit(benchmark::kMillisecond);

// Frames of the whole board scene while the fourteen copies of 15 coins land one by one.
void BM_ChestPopupFrameWhileCopiesLand(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready())
    {
        state.SkipWithError("no GL view or board");
        return;
    }
    TreasureDefinition treasure = coins(15);
    ChestOpenedPopup* popup = nullptr;
    const auto restart = [&] {
        if (popup != nullptr)
            removeShownPopup(popup);
        popup = ChestOpenedPopup::create(stage.board(), &treasure, nullptr, 0, 1);
        stage.firstFrame(popup);
        for (int frame = 0; frame < 1200 && popup->GetState() != ChestOpenedPopup::kCounting; ++frame)
            stage.step();
    };
    restart();
    for (auto _ : state)
    {
        stage.step();
        if (popup->GetState() != ChestOpenedPopup::kCounting)
        {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
    removeShownPopup(popup);
}
BENCHMARK(BM_ChestPopupFrameWhileCopiesLand)->Unit(benchmark::kMillisecond);

} // namespace
