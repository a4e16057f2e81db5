// The villagers of a village map on the demo pack: the labour office's half-second check with
// twenty walkers at work, and twenty walkers stepped through a second of frames.

#include "Village/VillageScene.h"

#include "Config/ChallengeDefinition.h"
#include "Config/VillageDefinition.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/VillageChallengeManager.h"
#include "Village/MapPath.h"
#include "Village/PathWalker.h"
#include "Village/WalkerLaborOffice.h"

#include "base/Scheduler.h"
#include "support/DemoVillageStage.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

MapPath straight(int id, engine::Vec2 from, engine::Vec2 to)
{
    MapPath path(id, false);
    MapPath::Edge edge;
    edge.mStart = from;
    edge.mControl = (from + to) * 0.5f;
    edge.mEnd = to;
    path.mvEdges.push_back(edge);
    return path;
}

// The village scene running with an office of twenty busy villagers on `path`, and a story
// challenge for them to carry.
class WalkersStage
{
public:
    WalkersStage(const testsupport::TempDir& extra, MapPath* path) : mStage(extra)
    {
        if (!mStage.ok())
            return;
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/walkers.plist");
        ChallengeManager::Create();
        auto* story = new ChallengeDefinition(9001);
        story->miManagerType = kChallengeCategoryStory;
        story->miTier = 77;
        story->miType = 5;
        story->SetParameterList("0");
        story->mvRewards = {{0, 5}};
        ChallengeManager::GetInstance()->AddChallenge(story);
        VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
        village->meVillageState = 1;
        ChallengeManager::GetInstance()->SetCurrentVillage(village);
        static_cast<VillageChallengeManager*>(
            ChallengeManager::GetInstance()->GetManagerForCategory(kChallengeCategoryStory))
            ->ChangeTier(77, true);
        Profile::GetInstance()->ActiveVillageLevelIncrease = 1000;
        Profile::GetInstance()->FreeWorkers = 100;

        mpScene = VillageScene::create(village, 0, -1, nullptr);
        if (mpScene == nullptr)
            return;
        engine::Director::getInstance()->runWithScene(mpScene);
        mStage.driver().step(3);
        for (const auto& mover : mpScene->mpWalkerLaborOffice->GetBusy())
            mover.first->removeFromParent();
        for (const auto& mover : mpScene->mpWalkerLaborOffice->GetIdle())
            mover.first->removeFromParent();
        mpScene->mpWalkerLaborOffice->release();
        mpScene->mpWalkerLaborOffice = nullptr;
        mpScene->mvEnabledPaths = {path};
        mpScene->CreateWalkerLaborOffice();
    }
    ~WalkersStage()
    {
        if (ChallengeManager::GetInstance() != nullptr)
        {
            if (engine::Director::getInstance()->getRunningScene() != nullptr)
            {
                engine::Director::getInstance()->replaceScene(engine::Scene::create());
                mStage.driver().step(2);
            }
            ChallengeManager::Destroy();
        }
        PathWalker::ReleaseSharedFrames();
    }
    WalkerLaborOffice* office() const { return mpScene != nullptr ? mpScene->mpWalkerLaborOffice : nullptr; }

private:
    DemoVillageStage mStage;
    VillageScene* mpScene = nullptr;
};

// One figure per case: the check with the carrier on screen (it keeps the bubble), with every
// walker off screen (each is looked at and none is taken), and choosing a new carrier.
void BM_OfficeDisplayCheck(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    testsupport::TempDir extra;
    MapPath path = mode == 1 ? straight(1, {-5000, -5000}, {-4000, -5000}) : straight(1, {300, 300}, {100300, 300});
    WalkersStage stage(extra, &path);
    WalkerLaborOffice* office = stage.office();
    if (office == nullptr || office->GetBusy().size() != 20u)
    {
        state.SkipWithError("no office with twenty busy walkers");
        return;
    }
    office->SetDisplayingChallenge(true);
    if (mode != 1 && office->GetChallengeWalker() == nullptr)
    {
        state.SkipWithError("no walker carries the challenge");
        return;
    }
    for (auto _ : state)
    {
        if (mode == 2)
            office->stopDisplayingChallenge();
        office->checkDisplay(0.5f);
        benchmark::DoNotOptimize(office->GetChallengeWalker());
    }
    state.SetLabel(mode == 0 ? "carrier on screen" : mode == 1 ? "all off screen" : "new carrier");
}
BENCHMARK(BM_OfficeDisplayCheck)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Twenty walkers on a long road, sixty frames of the scheduler (their walks and walk cycles).
void BM_TwentyWalkersSixtyFrames(benchmark::State& state)
{
    testsupport::TempDir extra;
    MapPath path = straight(1, {300, 300}, {1000300, 300});
    WalkersStage stage(extra, &path);
    WalkerLaborOffice* office = stage.office();
    if (office == nullptr || office->GetBusy().size() != 20u)
    {
        state.SkipWithError("no office with twenty busy walkers");
        return;
    }
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    for (auto _ : state)
        for (int frame = 0; frame < 60; ++frame)
            scheduler->update(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_TwentyWalkersSixtyFrames)->Unit(benchmark::kMillisecond);

} // namespace
