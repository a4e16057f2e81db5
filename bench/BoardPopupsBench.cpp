// The popups of the board on the game's own content pack: each from `create` to its first frame,
// and a frame of the chest popup while its copies land.

#include "BoardScene/BoardScene.h"

#include "Board/GameRuleset.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/TreasureDefinition.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/TimeManager.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/ChallengeSummaryPopup.h"
#include "Popups/ChestOpenedPopup.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomShaderManager.h"
#include "UI/KVCounter.h"
#include "UI/ParticleTemplateCache.h"

#include "core/AutoreleasePool.h"
#include "core/AutoreleasePoolManager.h"
#include "core/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// A running farm board of the first village, for as long as it lives.
class Stage
{
public:
    Stage()
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        mSave = std::make_unique<testsupport::BareSave>();
        mView = support::openDirectorView(1136, 640);
        if (mView == nullptr)
            return;
        mDriver = std::make_unique<testsupport::FrameDriver>();
        MRWEventManager::Create();
        LocalisationManager::Create();
        CustomShaderManager::Create();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        Profile::Create();
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        TimeManager::Create();
        ChallengeManager::Create();
        AchievementManager::Create();
        TutorialManager::Create();
        VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
        village->GetGameRuleset()->ActivatePuzzleGroups();
        mpBoard = BoardScene::create(1, -1, village);
        engine::Director::getInstance()->runWithScene(mpBoard);
        for (int frame = 0; frame < 30; ++frame)
            mDriver->step();
    }

    ~Stage()
    {
        if (mView == nullptr)
            return;
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        for (int frame = 0; frame < 3; ++frame)
            mDriver->step();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        DestroyParticleTemplateCache();
        DebugMenu::Destroy();
        TutorialManager::Destroy();
        AchievementManager::Destroy();
        ChallengeManager::Destroy();
        TimeManager::Destroy();
        Profile::Destroy();
        engine::Director::getInstance()->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        Config::Destroy();
        CustomShaderManager::Destroy();
        LocalisationManager::Destroy();
        MRWEventManager::Destroy();
        mDriver.reset();
        mView->release();
        mSave.reset();
    }

    bool ready() const { return mView != nullptr && mpBoard != nullptr; }

    // Shows the popup on the board's HUD and draws one frame.
    void firstFrame(KVPopup* popup)
    {
        mpBoard->GetHudLayer()->addChild(popup, KVScene::kFirstPopupZOrder);
        popup->ShowPopup(0.2f);
        mDriver->step();
    }

    void remove(KVPopup* popup)
    {
        popup->mbRegisteredInScene = false;
        popup->removeFromParent();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    void step() { mDriver->step(); }
    BoardScene* board() const { return mpBoard; }

private:
    std::unique_ptr<testsupport::BareSave> mSave;
    engine::ENEAGLView* mView = nullptr;
    std::unique_ptr<testsupport::FrameDriver> mDriver;
    BoardScene* mpBoard = nullptr;
};

void timeFirstFrames(benchmark::State& state, const std::function<KVPopup*(Stage&)>& make)
{
    Stage stage;
    if (!stage.ready())
    {
        state.SkipWithError("no GL view or board");
        return;
    }
    for (auto _ : state)
    {
        KVPopup* popup = make(stage);
        stage.firstFrame(popup);
        state.PauseTiming();
        stage.remove(popup);
        state.ResumeTiming();
    }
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
            stage.remove(popup);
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
    stage.remove(popup);
}
BENCHMARK(BM_ChestPopupFrameWhileCopiesLand)->Unit(benchmark::kMillisecond);

} // namespace
