// One random move of the soak on the mine board of the demo pack's own rules (gas, lava, bombs,
// diggers, drills and morphers among the pieces): the main-thread work of the move itself,
// from the touches that draw the chain to the board waiting for input again: the chain, its
// collection, the refill and every obstacle step. The frames that only play the move's
// animations in between are timed apart, and the snapshot's save is left out. Both are reported
// against the 60 fps frame the game runs at, and beside them the whole way to the next wait:
// the touches and every frame up to it. The mine plays 6 x 6: only the farm's hit test
// allows for another size, so a larger mine could not be played by touch.

#include "Board/MineBoard.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr double kFrameTargetSeconds = 1.0 / 60.0;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times the board's own steps: every outermost state change, with whatever it runs at once.
class TimedMine : public MineBoard
{
public:
    void ChangeState(BoardState state) override
    {
        if (mDepth++ > 0)
        {
            MineBoard::ChangeState(state);
            --mDepth;
            return;
        }
        const Clock::time_point start = Clock::now();
        MineBoard::ChangeState(state);
        const double spent = SecondsSince(start);
        mStepSeconds += spent;
        mLongestStepSeconds = std::max(mLongestStepSeconds, spent);
        --mDepth;
    }

    double mStepSeconds = 0.0;
    double mLongestStepSeconds = 0.0;

private:
    int mDepth = 0;
};

class BenchBoardScene : public BoardScene
{
public:
    static BenchBoardScene* create()
    {
        auto* scene = new BenchBoardScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
};

void Touch(engine::Touch* touch, engine::EventTouch::EventCode code, Board& board, const Puzzle* piece)
{
    const float height = engine::Director::getInstance()->getWinSize().height;
    const engine::Vec2 point =
        board.convertToWorldSpace(board.GetCellPosition(piece->miColumn, piece->miRow) + engine::Vec2(0.0f, 50.0f));
    touch->setTouchInfo(0, point.x, height - point.y);
    engine::EventTouch event;
    event.setEventCode(code);
    event.setTouches({touch});
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

// Frames until the board waits for input again; false when it does not within a minute.
// `frames` counts them and `frameSeconds` adds up their time.
bool Settle(Board& board, int* frames = nullptr, double* frameSeconds = nullptr)
{
    for (float t = 0.0f; t < 60.0f; t += kFrame)
    {
        const Clock::time_point start = Clock::now();
        support::stepFrame(kFrame);
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        if (frames != nullptr)
            ++*frames;
        if (frameSeconds != nullptr)
            *frameSeconds += SecondsSince(start);
        if (board.meState == 1 && board.getActionByTag(Board::kTagDelayedState) == nullptr &&
            board.mpTouchListener != nullptr)
            return true;
    }
    return false;
}

void BM_SoakMoveOnTheMineWithObstacles(benchmark::State& state)
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    MRWEventManager::Create();
    auto save = std::make_unique<testsupport::BareSave>();
    Config::Create();
    Config::GetInstance()->LoadStaticConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    Profile::Create();
    engine::ENEAGLView* view = support::openDirectorView(128, 128);
    if (view == nullptr)
    {
        state.SkipWithError("no GL view");
        return;
    }
    BenchBoardScene* scene = BenchBoardScene::create();
    support::runScene(scene);
    TimeFlowBar bar;
    bar.miMovesLimit = 1 << 30;
    scene->SetTimeFlowBar(&bar);
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(2);
    auto rules = std::make_unique<GameRuleset>(village, 1);
    rules->mpMineParams = village->GetMineParameters();
    rules->LoadPuzzleSets(2, 2, 2);
    rules->ResetGroupEntriesFromConfig();
    rules->ActivatePuzzleGroups();

    std::srand(7);
    auto* board = new TimedMine();
    board->Init(scene, 2, rules.get());
    board->autorelease();
    scene->addChild(board);
    board->mbSnapshotsEnabled = false;
    board->StartFillBoard();
    board->ChangeState(0);
    if (!Settle(*board))
        state.SkipWithError("the board does not wait for input");

    std::size_t pick = 0;
    double touchSeconds = 0.0, longestTouchSeconds = 0.0, animationSeconds = 0.0, toWaitSeconds = 0.0;
    int frames = 0;
    board->mStepSeconds = 0.0;
    board->mLongestStepSeconds = 0.0;
    for (auto _ : state)
    {
        if (state.error_occurred())
            continue;
        std::vector<std::vector<Puzzle*>> chains = board->FindCandidateChains();
        if (chains.empty())
        {
            state.SkipWithError("no chain");
            break;
        }
        // The next candidate that collects; a drawn chain that the board refuses costs nothing here.
        double touchTime = 0.0;
        bool collected = false;
        for (std::size_t tried = 0; tried < chains.size() && !collected; ++tried)
        {
            const std::vector<Puzzle*>& chain = chains[pick++ % chains.size()];
            auto* touch = new engine::Touch();
            const Clock::time_point touched = Clock::now();
            const double stepsBefore = board->mStepSeconds;
            Touch(touch, engine::EventTouch::EventCode::BEGAN, *board, chain.front());
            for (std::size_t i = 1; i < chain.size(); ++i)
                Touch(touch, engine::EventTouch::EventCode::MOVED, *board, chain[i]);
            Touch(touch, engine::EventTouch::EventCode::ENDED, *board, chain.back());
            // The state changes the last touch makes at once are counted with the touch, once.
            touchTime = SecondsSince(touched);
            board->mStepSeconds = stepsBefore;
            touch->release();
            collected = board->meState != 1;
        }
        if (!collected)
        {
            state.SkipWithError("no candidate chain collects");
            break;
        }
        touchSeconds += touchTime;
        longestTouchSeconds = std::max(longestTouchSeconds, touchTime);

        const double stepsAtTouch = board->mStepSeconds;
        double frameSeconds = 0.0;
        if (!Settle(*board, &frames, &frameSeconds))
            state.SkipWithError("the board froze");
        const double steps = board->mStepSeconds - stepsAtTouch;
        animationSeconds += frameSeconds - steps;
        toWaitSeconds += touchTime + frameSeconds;
        state.SetIterationTime(touchTime + steps);
    }
    if (!state.error_occurred() && state.iterations() > 0)
    {
        const double moves = static_cast<double>(state.iterations());
        const double moveSeconds = (touchSeconds + board->mStepSeconds) / moves;
        const double longest = std::max(longestTouchSeconds, board->mLongestStepSeconds);
        state.counters["move_ms"] = moveSeconds * 1e3;
        state.counters["to_wait_ms"] = toWaitSeconds / moves * 1e3;
        state.counters["touch_ms"] = touchSeconds / moves * 1e3;
        state.counters["steps_ms"] = board->mStepSeconds / moves * 1e3;
        state.counters["move_of_frame"] = moveSeconds / kFrameTargetSeconds;
        // The move's work lands in a few frames: its heaviest one is what a frame must hold.
        state.counters["longest_part_of_frame"] = longest / kFrameTargetSeconds;
        state.counters["frames"] = frames / moves;
        state.counters["animation_frame_of_frame"] =
            frames > 0 ? animationSeconds / frames / kFrameTargetSeconds : 0.0;
    }

    board->stopAllActions();
    board->removeFromParent();
    scene->SetTimeFlowBar(nullptr);
    engine::Director::getInstance()->purgeDirector();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    view->release();
    rules.reset();
    Profile::Destroy();
    Config::Destroy();
    save.reset();
    MRWEventManager::Destroy();
    engine::FileUtils::destroyInstance();
}
BENCHMARK(BM_SoakMoveOnTheMineWithObstacles)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
