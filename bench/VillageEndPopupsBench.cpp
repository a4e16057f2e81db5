// The popups of a village's end and of a new level: each from `create` to its first frame, and
// a frame of the end of a village while 30 tools, then 20 worker icons, fly into the wagon.

#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Popups/EndOfVillagePopup.h"
#include "Popups/LevelUpPopup.h"
#include "Progress/AchievementManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomShaderManager.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/VillagePopupData.h"
#include "Village/VillageScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/PopupFirstFrames.h"
#include "support/board/BoardContentFixture.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kTools = 30;
// The added tools take the ids 3000 to 3029, which must not clash with ids already in the board
// pack's table.
constexpr int kFirstTool = 3000;

// The board pack with 30 tools more, all held; the game's pictures, fonts and texts.
std::string entitiesWithThirtyTools()
{
    // Rows are appended straight to the pack's own table, so that table has to end with a line
    // break. For i = 7 the new row is "3007,1,3,tool_7,tool_hoe,0,7,0,10".
    std::string table = testsupport::BoardContent::Tables().at("Config/entities.csv");
    for (int i = 0; i < kTools; ++i)
        table += std::to_string(kFirstTool + i) + ",1,3,tool_" + std::to_string(i) + ",tool_hoe,0," + std::to_string(i) +
                 ",0,10\r\n";
    return table;
}

// A running village scene with all that the popups draw on. Without a GL view the constructor
// stops early and leaves the scene null, so callers must ask ready() before they use scene() or
// step(); the destructor makes the same check and then skips the teardown of managers that were
// never created.
class Stage
{
public:
    Stage()
    {
        testsupport::BoardContent::Options options;
        options.files["Config/entities.csv"] = entitiesWithThirtyTools();
        mContent = std::make_unique<testsupport::BoardContent>(options);
        mView = support::openDirectorView(1136, 640);
        if (mView == nullptr)
            return;
        mDriver = std::make_unique<testsupport::FrameDriver>();
        // Two roots are needed: the pack written for this run, listed first, and the resources
        // folder for the pictures, fonts and texts.
        engine::FileUtilsApple::getInstance()->setSearchPaths({mContent->bundle().path() + "/", KV2_RESOURCES_DIR "/"});
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        LocalisationManager::Create();
        CustomShaderManager::Create();
        AchievementManager::Create();
        TutorialManager::Create();
        KVPopupFactory::RegisterCreators();
        // Registration has to come before a popup is requested by its type number, as the icon
        // benchmark does with type 11.
        EndOfVillagePopup::Register();
        LevelUpPopup::Register();
        VillageDefinition* village = mContent->village();
        Profile* profile = Profile::GetInstance();
        GameRuleset* rules = village->GetGameRuleset();
        for (int i = 0; i < kTools; ++i)
        {
            // Each tool is unlocked, held three times and given an availability of 5 in the
            // village's rules.
            profile->UnlockTool(kFirstTool + i);
            profile->AddTools(kFirstTool + i, 3);
            rules->SetEntityAvailabilityCount(kFirstTool + i, 5);
        }
        // Rebuilt once after the loop, when the counts of all 30 tools are set.
        rules->RebuildAvailableEntities();
        profile->ChangeFreeWorkerCount(40);
        mpScene = VillageScene::create(village, 0, -1, nullptr);
        engine::Director::getInstance()->runWithScene(mpScene);
        // The scene handed to the director becomes current while frames are stepped, so a few pass
        // before a popup is added to it.
        for (int frame = 0; frame < 5; ++frame)
            mDriver->step();
    }

    ~Stage()
    {
        if (mView == nullptr)
            return;
        // An empty scene takes over and a few frames run, so the village scene is left and let go
        // while the managers it uses still exist. The pool is cleared next for the same reason.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        for (int frame = 0; frame < 3; ++frame)
            mDriver->step();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        DestroyParticleTemplateCache();
        KVScene::ClearPopupCreators();
        KVPopupFactory::ClearCreateFunctions();
        TutorialManager::Destroy();
        AchievementManager::Destroy();
        CustomShaderManager::Destroy();
        LocalisationManager::Destroy();
        engine::SpriteFrameCache::destroyInstance();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        engine::Director::getInstance()->purgeDirector();
        // Cleared a second time for objects that the caches and the director handed to the pool
        // while they were shut down.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        // The driver goes before the view it steps frames on, and the content goes last because it
        // owns the village definition that the scene was made from.
        mDriver.reset();
        mView->release();
        mContent.reset();
    }

    bool ready() const { return mView != nullptr && mpScene != nullptr; }

    void firstFrame(KVPopup* popup)
    {
        // Adding the popup draws nothing by itself; the single step after it is the popup's first
        // frame.
        addShownPopup(mpScene, popup);
        mDriver->step();
    }

    void step() { mDriver->step(); }
    VillageScene* scene() const { return mpScene; }
    VillageDefinition* village() const { return mContent->village(); }

private:
    std::unique_ptr<testsupport::BoardContent> mContent;
    engine::ENEAGLView* mView = nullptr;
    std::unique_ptr<testsupport::FrameDriver> mDriver;
    VillageScene* mpScene = nullptr;
};

// Fixes the stage type and the skip message for both popups. The leading :: in the body is needed,
// because the plain name would find this function instead of the shared template.
void timeFirstFrames(benchmark::State& state, const std::function<KVPopup*(Stage&)>& make)
{
    ::timeFirstFrames<Stage>(state, "no GL view or scene", make);
}

void BM_EndOfVillagePopupToFirstFrame(benchmark::State& state)
{
    // The popup is made from the stage's own scene and village, so the lambda can only run on a
    // stage that is ready.
    timeFirstFrames(state, [](Stage& stage) -> KVPopup* { return EndOfVillagePopup::create(stage.scene(), stage.village()); });
}
BENCHMARK(BM_EndOfVillagePopupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_LevelUpPopupToFirstFrame(benchmark::State& state)
{
    timeFirstFrames(state, [](Stage& stage) -> KVPopup* {
        // The crest offers are asked for at each creation, so that lookup belongs to the making of
        // the popup.
        return LevelUpPopup::create(stage.scene(), Profile::GetInstance()->GetCrestOffers());
    });
}
BENCHMARK(BM_LevelUpPopupToFirstFrame)->Unit(benchmark::kMillisecond);

// Frames of the scene while the icons fly; the popup starts again when its continue shows.
void BM_EndOfVillageFrameWhileIconsFly(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready())
    {
        state.SkipWithError("no GL view or scene");
        return;
    }
    EndOfVillagePopup* popup = nullptr;
    // Brings the popup to the moment before the icons leave. It captures popup by reference and
    // replaces it, since the old pointer must not be used once that popup is closed.
    const auto restart = [&] {
        // On the first call there is no popup to close. Later calls close the old one, give it 10
        // frames to go, and clear the pool before the next one is requested.
        if (popup != nullptr)
        {
            stage.scene()->ClosePopupOfType(11);
            for (int frame = 0; frame < 10; ++frame)
                stage.step();
            engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        }
        stage.scene()->TryToAddPopup(11, new VillagePopupData(stage.village(), false), false);
        // The result is null when the scene holds no popup of type 11 or one of another class; the
        // early return below then keeps YesCallback from being called on it.
        popup = dynamic_cast<EndOfVillagePopup*>(stage.scene()->GetPopupOfType(11));
        // Forty frames let the popup finish opening before its button is pressed.
        for (int frame = 0; frame < 40; ++frame)
            stage.step();
        if (popup == nullptr)
            return;
        popup->YesCallback();
        // Past the influence count: the tools are about to leave.
        for (int frame = 0; frame < 80; ++frame)
            stage.step();
    };
    restart();
    if (popup == nullptr)
    {
        state.SkipWithError("the factory made no popup");
        return;
    }
    for (auto _ : state)
    {
        stage.step();
        // A visible continue button means the flight is over, and further frames would measure a
        // popup at rest. The restart steps 10 + 40 + 80 = 130 frames, so it is kept out of the
        // timing.
        if (popup->GetContinueButton()->isVisible())
        {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_EndOfVillageFrameWhileIconsFly)->Unit(benchmark::kMillisecond);

} // namespace
