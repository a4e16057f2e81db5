/*
 * Runs real board scenes for popup tests, bringing up a content pack, an offscreen view, the
 * managers and the game's wiring before a test and taking them down after it. Time moves by
 * stepping the frame driver, which show and runFor do, so a scene change or an animation needs
 * frames after it is asked for. The managers and hooks are reached through statics, so what SetUp
 * installs has to be undone in TearDown or it would carry into the next test.
 */
#include "BoardPopupStage.h"

#include "App/BoardSceneWiring.h"
#include "App/GameServicesWiring.h"
#include "App/ProfileWiring.h"
#include "App/SceneWiring.h"
#include "App/VillageMapWiring.h"
#include "Board/Board.h"
#include "Board/Board.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Rules/GameRuleset.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomShaderManager.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/TopBar.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/GLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/SamWriter.h"

#include <cstdint>
#include <fstream>
#include <iterator>

void BoardPopupStage::SetUp()
{
    testsupport::BoardContent::Options options;
    // Pieces need their counter animation; the pack's error picture stands in for every picture.
    testsupport::SamWriter counter;
    counter.bounds(0, 0, 60, 50).image("part.png", 8, 8);
    for (const char* label : {"1", "2", "3", "1_down", "2_down", "3_down"})
        counter.frame().label(label);
    options.files["Animations/counter.sam"] = counter.bytes();
    std::ifstream error(KV2_SOURCE_DIR "/Resources/error_texture.png", std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the whole file is read; binary mode
    // keeps its bytes unchanged.
    options.files["error_texture.png"] = std::string(std::istreambuf_iterator<char>(error), {});
    options.files["Config/social_quests.csv"] = "id,set\r\n10,100,7,0,0,0,0,6;6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
    // Copied in last, so a test's entry replaces a default written above under the same path.
    for (const auto& [path, contents] : mPackFiles)
        options.files[path] = contents;
    mContent = std::make_unique<testsupport::BoardContent>(options);

    // GL state remembered from an earlier test's view does not describe the new one, so it is
    // dropped before the view opens.
    engine::GL::invalidateStateCache();
    mView = support::openDirectorView(kWidth, kHeight);
    // A failure ends SetUp here with mDriver still null; gtest then skips the test body but still
    // runs TearDown.
    ASSERT_NE(mView, nullptr);
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    mDriver = std::make_unique<testsupport::FrameDriver>();
    // Tables from the stage's pack; pictures, animations, particles, fonts and texts from the game's.
    engine::FileUtilsApple::getInstance()->setSearchPaths({mContent->bundle().path() + "/", KV2_SOURCE_DIR "/Resources/"});
    // Looked up through the search paths just set, where the pack's folder comes before the game's
    // and wins for a file found in both.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    LocalisationManager::Create();
    CustomShaderManager::Create();
    mContent->village()->GetGameRuleset()->ActivatePuzzleGroups();
    TimeManager::Create();
    ChallengeManager::Create();
    AchievementManager::Create();
    TutorialManager::Create();
    // The board's own lessons open popups on entry; these tests are about the others.
    for (TutorialType lesson : {5, 11, 12, 23, 24})
        TutorialManager::GetInstance()->SetTutorialScript(lesson, nullptr);

    GameServicesWiring::Connect();
    BoardSceneWiring::Connect();
    VillageMapWiring::Connect();
    SceneWiring::Connect();
    ProfileWiring::Connect();
    // The hook keeps a pointer to this fixture, so TearDown has to remove it before the fixture
    // goes away.
    SoundPlayHook::Set([this](int id, bool, float, float pitch) { mSounds.push_back({id, pitch}); });
}

void BoardPopupStage::TearDown()
{
    // Needs the driver and the managers, so it comes before any of them is dropped: the board is
    // replaced while its services still exist.
    leave();
    mDriver.reset();
    SoundPlayHook::Set(nullptr);
    KVScene::ClearPopupCreators();
    KVPopupFactory::ClearCreateFunctions();
    KVPopupFactory::SetHooks({});
    BoardScene::SetFinishedPopupReader(nullptr);
    Board::GetStateSaveHooks() = Board::StateSaveHooks();
    TopBar::SetHooks(TopBarHooks());
    DestroyParticleTemplateCache();
    DebugMenu::Destroy();
    TutorialManager::Destroy();
    AchievementManager::Destroy();
    ChallengeManager::Destroy();
    TimeManager::Destroy();
    LocalisationManager::Destroy();
    CustomShaderManager::Destroy();
    support::closeDirectorView(mView);
    mView = nullptr;
    // These rulesets took their params from the village's rules, so they go before the content
    // that holds the village.
    mRulesets.clear();
    mContent.reset();
}

// Returns null when the scene cannot be created. A failed assertion in show ends only show, so the
// scene is still returned, with the failure recorded.
BoardScene* BoardPopupStage::board(int mode)
{
    BoardScene* scene = BoardScene::create(mode, 2, mContent->village());
    if (scene != nullptr)
        show(scene);
    return scene;
}

// The new ruleset uses the pack's puzzle sets and the village's own params, so only the kind
// differs. The pointer stays valid until TearDown: growing mRulesets moves the unique_ptrs, not
// the rulesets.
GameRuleset* BoardPopupStage::rulesetOfKind(int kind)
{
    const GameRuleset* rules = mContent->village()->GetGameRuleset();
    auto made = std::make_unique<GameRuleset>(nullptr, kind);
    made->LoadPuzzleSets(testsupport::BoardContent::kFarmSet, testsupport::BoardContent::kMineSet,
                         testsupport::BoardContent::kSeaSet);
    made->mpFarmParams = rules->mpFarmParams;
    made->mpMineParams = rules->mpMineParams;
    made->mpSeaParams = rules->mpSeaParams;
    mRulesets.push_back(std::move(made));
    return mRulesets.back().get();
}

void BoardPopupStage::runFor(float seconds)
{
    mDriver->setDelta(1.0f / 60.0f);
    // The small margin absorbs the rounding error of the summed steps, which could otherwise add a
    // frame: 0.5 seconds gives 30 steps. Zero or less gives none.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f)
        mDriver->step();
}

void BoardPopupStage::show(engine::Scene* scene)
{
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() == nullptr)
        director->runWithScene(scene);
    else
        director->replaceScene(scene);
    // The director swaps scenes while processing a frame, so a few steps are allowed before the
    // check below.
    for (int frame = 0; frame < 3 && director->getRunningScene() != scene; ++frame)
        mDriver->step();
    ASSERT_EQ(director->getRunningScene(), scene);
}

void BoardPopupStage::leave()
{
    engine::Director* director = engine::Director::getInstance();
    // There is no driver to step when SetUp stopped at the view.
    if (director == nullptr || mDriver == nullptr)
        return;
    show(engine::Scene::create());
    // Releases the autoreleased objects now instead of leaving them for a later frame.
    support::drainAutoreleasePool();
}

// Counts from SetUp on, unless the test clears mSounds in between.
int BoardPopupStage::plays(int id) const
{
    int n = 0;
    for (const PlayedSound& sound : mSounds)
        n += sound.id == id ? 1 : 0;
    return n;
}

void BoardPopupStage::tap()
{
    std::intptr_t id = 1;
    float x = kWidth / 2.0f, y = kHeight / 2.0f;
    // Both calls carry the same id, which ties the release to the press at (568, 320). No frame is
    // stepped between them or afterwards.
    engine::Director::getInstance()->getOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
    engine::Director::getInstance()->getOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
}
