// Cost of refreshing the village bar after a game event: the button states, then the pulsation
// check, with every button's condition answered at once.
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "support/BareScene.h"
#include "support/DirectorView.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

void drain() { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

void BM_UpdateStatesThenPulsate(benchmark::State& state)
{
    ENEAGLView* view = support::openDirectorView(64, 64);
    if (view == nullptr)
    {
        state.SkipWithError("no view");
        return;
    }
    // Created before the settings, the bar and the scene, and destroyed last of the singletons
    // below, so that the event manager outlives the objects that may still use it during teardown.
    MRWEventManager::Create();
    Settings::Create();
    Settings::GetInstance()->meCoppaMode = 1;
    BottomMenuBarHooks hooks;
    hooks.entityCount = [](VillageDefinition*, int) { return 3; };
    hooks.hasNewEntityOfType = [](VillageDefinition*, int type) { return type == 1; };
    // Returns two ids for each type, so type 3 gives 30 and 31. No bar type comes back empty.
    hooks.buildableEntities = [](VillageDefinition*, int type) { return std::vector<int>{type * 10, type * 10 + 1}; };
    hooks.villageState = [](VillageDefinition*) { return 1; };
    hooks.countAlmanacNews = []() { return 1; };
    hooks.hasAlmanacTab = [](int) { return true; };
    hooks.almanacTabFlag = [](int, int) { return false; };
    hooks.anyAlmanacTabFlag = [](int slot) { return slot == 1; };
    hooks.isMarketAvailable = []() { return true; };
    hooks.sharingUnlocked = []() { return true; };
    hooks.inAppsUnlocked = []() { return true; };
    // The hooks belong to the class and not to one bar, so they must be in place before create and
    // are emptied again after the bar is gone.
    BottomMenuBar::SetHooks(hooks);

    VillageDefinition village(1);
    testsupport::BareScene* scene = testsupport::BareScene::create();
    // Objects from create are autoreleased; the retain keeps the scene, and likewise the bar,
    // alive until the matching release after the loop.
    scene->retain();
    BottomMenuBar* bar = BottomMenuBar::create(scene, &village, nullptr, 1);
    bar->retain();
    int sinceCleared = 0;
    for (auto _ : state)
    {
        bar->UpdateButtonStates();
        bar->TryToPulsateButtons();
        // Counts refreshes across passes: refresh 1000 clears the fades with the clock stopped and
        // restarts the count at 0, so pausing costs little per pass.
        if (++sinceCleared == 1000)
        {
            // Each refresh starts fades; drop them so the action lists stay as short as in play.
            state.PauseTiming();
            for (const BottomMenuBar::ButtonEntry& entry : bar->GetButtons())
                entry.button->stopAllActions();
            sinceCleared = 0;
            state.ResumeTiming();
        }
    }
    bar->release();
    scene->release();
    // Empties the pool while the hooks and managers still exist, because objects dropped here may
    // reach them as they go. The second drain takes what purging the director left behind.
    drain();
    BottomMenuBar::SetHooks({});
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    if (Director* director = Director::getInstance())
        director->purgeDirector();
    drain();
    Settings::Destroy();
    MRWEventManager::Destroy();
    // The cached GL state describes the context of the view about to be released, and a later view
    // would start from wrong assumptions if it stayed.
    GL::invalidateStateCache();
    view->release();
}
BENCHMARK(BM_UpdateStatesThenPulsate);

} // namespace
