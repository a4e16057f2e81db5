// The entry popups of the mine and the harbour from the real pack at 1024 x 768: the mine popup
// with sixteen foods and the harbour with six slots a row, each made and drawn to its first
// frame, and one frame of feeding a held food. A frame is 16 ms.
#include "Config/Config.h"
#include "Config/MineParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/SeaParameters.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Popups/EnterMinePopup.h"
#include "Popups/EnterSeaPopup.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/KVLongPressMenuItemSprite.h"
#include "UI/MineMovesBar.h"
#include "UI/ParticleTemplateCache.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/MenuItemSprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/BuildDrawClock.h"
#include "support/BareScene.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/StartUpHooks.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>

using namespace engine;

namespace {

// Brings up the view, the managers, the configs and a bare scene for one benchmark call, and takes
// them down again at its end. The changes made to the village and the definitions live in
// `Config`, so they vanish with it and the next call starts from the pack's own values. Check
// `isValid` before using the village or the scene.
class Stage
{
public:
    Stage()
    {
        // A file utility left from an earlier stage would keep its paths, so it is dropped before
        // the bundle path is set.
        FileUtils::destroyInstance();
        FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        // Without a view nothing below is created. `_valid` stays false, and the destructor takes
        // the same null view as its sign that there is nothing to undo.
        _view = support::openDirectorView(1024, 768);
        if (_view == nullptr)
            return;
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist",
                                  "Atlases/resources.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        // The event hub comes first and, in the destructor, goes after the other managers, so it
        // is there for the whole of their lives.
        MRWEventManager::Create();
        Settings::Create();
        LocalisationManager::Create();
        _save = std::make_unique<testsupport::BareSave>();
        Profile::Create();
        connectStartUpHooks();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        // Loaded after the static tables and with the save and the profile already in place.
        Config::GetInstance()->LoadDynamicConfigs();
        _scene = testsupport::BareScene::create();
        support::runScene(_scene);
        _village = Config::GetInstance()->GetVillageDefinition(1);
        // The order matters: `PrepareVillage` uses the village and its ruleset without checking
        // them.
        _valid = _village != nullptr && _village->GetGameRuleset() != nullptr && PrepareVillage();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        if (_view == nullptr)
            return;
        // An empty scene takes the place of the old one and the pool is drained, so the popups and
        // their nodes die while the managers they may call still exist.
        support::runScene(Scene::create());
        drain();
        DestroyParticleTemplateCache();
        Config::Destroy();
        Profile::Destroy();
        // The save outlives the profile that was created over it.
        _save.reset();
        LocalisationManager::Destroy();
        Settings::Destroy();
        drain();
        SpriteFrameCache::destroyInstance();
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        if (Director* director = Director::getInstance())
            director->purgeDirector();
        drain();
        MRWEventManager::Destroy();
        // The cached GL state describes a context that is about to go. A later stage would
        // otherwise skip calls it believes were already made.
        GL::invalidateStateCache();
        _view->release();
        FileUtils::destroyInstance();
    }
    bool isValid() const { return _valid; }
    VillageDefinition* village() const { return _village; }
    KVScene* scene() const { return _scene; }
    void drawFrame() const { support::drawIntoView(_view, _scene); }
    // Advances the scene by a sixtieth of a second and then empties the renderer's queue, so that
    // `drawFrame` starts without commands left over from the step.
    static void step() { support::stepFrame(1.0f / 60.0f); Director::getInstance()->getRenderer()->clean(); }
    static void drain() { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

private:
    // Sixteen foods in stock, a mine with room for them, and six slots a row on the ship.
    bool PrepareVillage()
    {
        _village->ActivatePuzzleGroups();
        GameRuleset* rules = _village->GetGameRuleset();
        MineParameters* mine = rules->GetMineParams();
        SeaParameters* sea = rules->GetSeaParams();
        if (mine == nullptr || sea == nullptr)
            return false;
        // The four tiers of 50 below add up to this 200; change them together.
        mine->miMaxMineMoves = 200;
        mine->maiTierMoves = {{50, 50, 50, 50}};
        mine->maiTierFlags = {{1, 1, 1, 1}};
        mine->mbFoodEnabled = true;
        sea->miFarmCargoSlots = 6;
        sea->miMineCargoSlots = 6;
        Config* config = Config::GetInstance();
        // Counts the foods prepared so far and also numbers the spare resources, so it may only go
        // up once a food is complete.
        int foods = 0;
        // Takes the first sixteen groups whose active piece has a definition, which is why the
        // groups are activated above. `AddResource` may grow the resource table during this loop,
        // but that is not the table being walked.
        for (const auto& entry : config->GetPuzzleGroups())
        {
            PuzzleDefinition* piece = config->GetPuzzleDefinition(entry.second->GetActivePuzzleId());
            if (piece == nullptr || foods >= 16)
                continue;
            // Groups whose pieces yield nothing are given one of the spare resources.
            if (config->GetResourceDefinition(piece->miResourceId) == nullptr)
                piece->miResourceId = 1000 + foods;
            // Looked up again because the id may just have changed. If the third food's piece had
            // no resource, its id is now 1002, and a definition is added when the table has none
            // under it.
            ResourceDefinition* food = config->GetResourceDefinition(piece->miResourceId);
            if (food == nullptr)
                food = AddResource(piece->miResourceId);
            food->miMineMoves = 1;
            _village->SetResourceQuantity(food->GetId(), 50, false, false);
            ++foods;
        }
        // A pack with fewer usable groups makes the stage invalid, so the benchmark is skipped and
        // does not time a smaller popup.
        return foods == 16;
    }
    ResourceDefinition* AddResource(int id)
    {
        // Resource 1 has to be in the pack, as its icon is borrowed for the added one.
        const ResourceDefinition* model = Config::GetInstance()->GetResourceDefinition(1);
        auto made = std::make_unique<ResourceDefinition>();
        made->SetId(id);
        made->msIconImage = model->msIconImage;
        made->miDisplayOrder = id;
        // Taken before the move below empties `made`. The pointer stays good when the table grows,
        // since the map moves its entries' owners and not the definitions themselves.
        ResourceDefinition* kept = made.get();
        // The pack has fewer resources than the sixteen foods: the benchmark adds its own.
        auto& table = const_cast<std::unordered_map<int, std::unique_ptr<ResourceDefinition>>&>(
            Config::GetInstance()->GetResourceDefinitions());
        table[id] = std::move(made);
        return kept;
    }

    VillageDefinition* _village = nullptr;
    ENEAGLView* _view = nullptr;
    std::unique_ptr<testsupport::BareSave> _save;
    KVScene* _scene = nullptr;
    bool _valid = false;
};

// Shown as the scene shows it; the scene does not hold it, so its going tells nobody.
void show(Stage& stage, KVPopup* popup)
{
    // Has to be cleared before the popup can be removed, as it is this flag that would have the
    // popup report to the scene.
    popup->mbRegisteredInScene = false;
    // The middle of the 1024 x 768 view.
    popup->setPosition(512, 384);
    stage.scene()->addChild(popup);
    popup->ShowPopup(0.2f);
}

void BM_MinePopupWithSixteenFoodsToFirstFrame(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view or no village with sixteen foods");
        return;
    }
    // Splits the time in two: creating and showing the popup in `build`, the first step and draw
    // in `draw`.
    BuildDrawClock clock;
    for (auto _ : state)
    {
        EnterMinePopup* popup = clock.build([&] {
            EnterMinePopup* made = EnterMinePopup::create(stage.scene(), stage.village());
            show(stage, made);
            return made;
        });
        clock.draw([&] {
            Stage::step();
            stage.drawFrame();
        });
        // Removal and drain lie outside both clock sections but still inside the state loop. The
        // drain frees each popup before the next is made, so they do not pile up.
        popup->removeFromParent();
        Stage::drain();
    }
    clock.report(state);
}
BENCHMARK(BM_MinePopupWithSixteenFoodsToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_HarbourWithSixAndSixSlotsToFirstFrame(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view or no village");
        return;
    }
    // No separate clock here: one iteration covers making the harbour, its first frame, and also
    // its removal and the drain.
    for (auto _ : state)
    {
        EnterSeaPopup* popup = EnterSeaPopup::create(stage.scene(), stage.village());
        show(stage, popup);
        Stage::step();
        stage.drawFrame();
        popup->removeFromParent();
        Stage::drain();
    }
}
BENCHMARK(BM_HarbourWithSixAndSixSlotsToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_HoldFeedingFrame(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view or no village");
        return;
    }
    EnterMinePopup* popup = EnterMinePopup::create(stage.scene(), stage.village());
    show(stage, popup);
    // The stage has prepared sixteen foods, so there is a first button to hold.
    auto* held = dynamic_cast<KVLongPressMenuItemSprite*>(popup->GetFoodButtons().front());
    held->selected();
    // 30 steps of 1/60 s hold the button for half a second before timing starts, so the measured
    // frames come from a press already under way.
    for (int frame = 0; frame < 30; ++frame)
        Stage::step();
    for (auto _ : state)
    {
        // A full bar takes no more: start again with an empty one.
        if (popup->GetMovesBar()->IsFull())
        {
            state.PauseTiming();
            // Released before `Rebuild`, and fetched anew after it, because the rebuild may
            // replace the buttons and leave the old pointer dangling. The new button then gets the
            // same half second of holding, all with the timer stopped.
            held->unselected();
            popup->Rebuild();
            held = dynamic_cast<KVLongPressMenuItemSprite*>(popup->GetFoodButtons().front());
            held->selected();
            for (int frame = 0; frame < 30; ++frame)
                Stage::step();
            state.ResumeTiming();
        }
        Stage::step();
        stage.drawFrame();
    }
    held->unselected();
    popup->removeFromParent();
}
BENCHMARK(BM_HoldFeedingFrame)->Unit(benchmark::kMillisecond);

} // namespace
