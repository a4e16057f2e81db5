// One random move of the soak on a 9 x 9 mine board of the demo pack's own rules (gas, lava,
// bombs, diggers, drills and morphers among the pieces): the drawn chain, its collection, the
// refill and every obstacle step up to the next wait for input. The snapshot's save is left out.

#include "Board/GameRuleset.h"
#include "Board/MineBoard.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/Profile.h"

#include "core/AutoreleasePool.h"
#include "core/AutoreleasePoolManager.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventTouch.h"
#include "core/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class NineByNineMine : public MineBoard
{
public:
    int GetRowsCount() const override { return 9; }
    int GetColumnsCount() const override { return 9; }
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
bool Settle(Board& board)
{
    for (float t = 0.0f; t < 60.0f; t += kFrame)
    {
        support::stepFrame(kFrame);
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        if (board.meState == 1 && board.getActionByTag(Board::kTagDelayedState) == nullptr &&
            board.mpTouchListener != nullptr)
            return true;
    }
    return false;
}

void BM_SoakMoveOnA9x9MineWithObstacles(benchmark::State& state)
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    MRWEventManager::Create();
    auto save = std::make_unique<testsupport::BareSave>();
    Config::Create();
    Config::GetInstance()->LoadStaticConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    Profile::Create();
    engine::ENEAGLView* view = support::openDirectorView(64, 64);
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
    auto* board = new NineByNineMine();
    board->Init(scene, 2, rules.get());
    board->autorelease();
    scene->addChild(board);
    board->mbSnapshotsEnabled = false;
    board->StartFillBoard();
    board->ChangeState(0);
    if (!Settle(*board))
        state.SkipWithError("the board does not wait for input");

    std::size_t pick = 0;
    for (auto _ : state)
    {
        if (!state.error_occurred())
        {
            std::vector<std::vector<Puzzle*>> chains = board->FindCandidateChains();
            if (chains.empty())
            {
                state.SkipWithError("no chain");
                break;
            }
            const std::vector<Puzzle*>& chain = chains[pick++ % chains.size()];
            auto* touch = new engine::Touch();
            Touch(touch, engine::EventTouch::EventCode::BEGAN, *board, chain.front());
            for (std::size_t i = 1; i < chain.size(); ++i)
                Touch(touch, engine::EventTouch::EventCode::MOVED, *board, chain[i]);
            Touch(touch, engine::EventTouch::EventCode::ENDED, *board, chain.back());
            touch->release();
            if (!Settle(*board))
                state.SkipWithError("the board froze");
        }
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
BENCHMARK(BM_SoakMoveOnA9x9MineWithObstacles)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
