#include "BoardSceneStage.h"

#include "App/ProfileWiring.h"
#include "App/SceneWiring.h"
#include "Board/Board.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/TimeManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomShaderManager.h"
#include "UI/KVPopupCreation.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/RunningScene.h"
#include "support/SamWriter.h"
#include "support/TempDir.h"

#include <fstream>
#include <iterator>

EventLog::EventLog(std::vector<int> types) : mvTypes(std::move(types))
{
    RegisterEvents();
}

// The event manager must not keep a listener that is gone, so the log has to be destroyed while
// the manager still exists.
EventLog::~EventLog()
{
    unregisterFromAllEvents(this);
}

void EventLog::RegisterEvents()
{
    for (int type : mvTypes)
        registerForEvent(this, type);
}

bool EventLog::HandleEvent(const MRWEvent& event)
{
    // The payload is copied into plain numbers and text, so an entry stays readable after the
    // event is gone. An ActionIntIntData of 4 and 1 gives {4, 1} and a true flag gives {1}; a null
    // payload or one of another class leaves the numbers empty.
    Seen entry{event.GetType(), {}, event.GetName(), {}};
    if (const auto* one = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
        entry.ints = {one->GetValue()};
    else if (const auto* flag = dynamic_cast<const MRWEventData<bool>*>(event.GetData()))
        entry.ints = {flag->GetValue() ? 1 : 0};
    else if (const auto* two = dynamic_cast<const ActionIntIntData*>(event.GetData()))
        entry.ints = {two->miFirst, two->miSecond};
    else if (const auto* pair = dynamic_cast<const ActionIntBoolData*>(event.GetData()))
        entry.ints = {pair->miValue, pair->mbFlag ? 1 : 0};
    else if (const auto* named = dynamic_cast<const MRWEventData<std::pair<std::string, std::int32_t>>*>(event.GetData()))
    {
        entry.payloadText = named->GetValue().first;
        entry.ints = {named->GetValue().second};
    }
    seen.push_back(std::move(entry));
    return false;
}

int EventLog::count(int type) const
{
    int n = 0;
    for (const Seen& entry : seen)
        n += entry.type == type ? 1 : 0;
    return n;
}

void BoardSceneStage::SetUp()
{
    testsupport::BoardContent::Options options;
    // Pieces need their counter animation; the pack's error picture stands in for every picture.
    testsupport::SamWriter counter;
    counter.bounds(0, 0, 60, 50).image("part.png", 8, 8);
    for (const char* label : {"1", "2", "3", "1_down", "2_down", "3_down"})
        counter.frame().label(label);
    options.files["Animations/counter.sam"] = counter.bytes();
    std::ifstream error(KV2_SOURCE_DIR "/Resources/error_texture.png", std::ios::binary);
    options.files["error_texture.png"] = std::string(std::istreambuf_iterator<char>(error), {});
    options.files["Config/social_quests.csv"] = "id,set\r\n10,100,7,0,0,0,0,6;6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
    // Runs after the stage's own entries and before the bundle is built, so files added here can
    // replace the ones above.
    AddFiles(options.files);
    mContent = std::make_unique<testsupport::BoardContent>(options);

    engine::GL::invalidateStateCache();
    mView = support::openDirectorView(kWidth, kHeight);
    ASSERT_NE(mView, nullptr);
    // Without a view's window the director leaves input off.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    mDriver = std::make_unique<testsupport::FrameDriver>();
    // The interface sheet and the fonts come from the game's own pack, the tables from the stage's.
    engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
    // The stage's bundle is searched first, so its tables win over the pack's files of the same
    // name. The sheet on the next line needs these paths.
    files->setSearchPaths({mContent->bundle().path() + "/", KV2_SOURCE_DIR "/Resources/"});
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    LocalisationManager::Create();
    CustomShaderManager::Create();

    // The village's entrances choose the kinds of its piece groups before a board opens.
    village()->GetGameRuleset()->ActivatePuzzleGroups();

    TimeManager::Create();
    ChallengeManager::Create();
    AchievementManager::Create();
    TutorialManager::Create();
    // The board leaves for the village and the kingdom map, and lays the debug menu over itself.
    SceneWiring::Connect();
    ProfileWiring::Connect();
}

void BoardSceneStage::TearDown()
{
    // Removes the running scene while the driver and all managers still work.
    leave();
    mDriver.reset();
    // These creators, readers and hooks are static, so they are reset to empty ones for the next
    // test. The popup creators also hold a pointer to this stage.
    KVScene::ClearPopupCreators();
    BoardScene::SetFinishedPopupReader(nullptr);
    Board::GetStateSaveHooks() = Board::StateSaveHooks();
    TopBar::SetHooks(TopBarHooks());
    DebugMenu::Destroy();
    TutorialManager::Destroy();
    AchievementManager::Destroy();
    ChallengeManager::Destroy();
    TimeManager::Destroy();
    LocalisationManager::Destroy();
    CustomShaderManager::Destroy();
    // Frees the recorded payloads, which tests may read until this point.
    mOpened.clear();
    support::closeDirectorView(mView);
    mView = nullptr;
    mContent.reset();
}

BoardScene* BoardSceneStage::villageBoard(int mode, int entryMode)
{
    return BoardScene::create(mode, entryMode, village());
}

void BoardSceneStage::enter(BoardScene* scene)
{
    show(scene);
}

BoardScene* BoardSceneStage::entered(BoardScene* scene)
{
    // A null scene is passed back without being shown, so the test itself can check for it.
    if (scene != nullptr)
        enter(scene);
    return scene;
}

void BoardSceneStage::show(engine::Scene* scene)
{
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene() == nullptr)
        director->runWithScene(scene);
    else
        director->replaceScene(scene);
    for (int frame = 0; frame < 3 && director->getRunningScene() != scene; ++frame)
        mDriver->step();
    // A failed ASSERT returns from this method only; the test that called it carries on.
    ASSERT_EQ(director->getRunningScene(), scene);
}

void BoardSceneStage::runFor(float seconds)
{
    // Whole frames of the director: a visit alone would queue draws of nodes that may be gone
    // by the next frame that draws.
    mDriver->setDelta(1.0f / 60.0f);
    // The small allowance keeps rounding in the summed steps from adding a frame: 0.5 seconds
    // takes 30 steps. Zero seconds takes none.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f)
        mDriver->step();
}

void BoardSceneStage::runFrames(std::initializer_list<float> deltas)
{
    // Steps one frame for each length given, then restores the usual 1/60 so that later steps are
    // not affected.
    for (float delta : deltas)
    {
        mDriver->setDelta(delta);
        mDriver->step();
    }
    mDriver->setDelta(1.0f / 60.0f);
}

void BoardSceneStage::leave()
{
    engine::Director* director = engine::Director::getInstance();
    // Without a driver, as when SetUp stopped at the view, no frame can be stepped and there is
    // nothing to leave.
    if (director == nullptr || mDriver == nullptr)
        return;
    show(engine::Scene::create());
    support::drainAutoreleasePool();
}

void BoardSceneStage::recordPopups(KVPopupType type)
{
    // The creator captures this stage, so it must not outlive it; TearDown clears it.
    KVScene::SetPopupCreator(type, [this](KVScene& scene, KVPopupType popupType, PopupData* payload) {
        KVPopupCreation made;
        made.popup = new StagePopup(&scene, popupType);
        made.popup->autorelease();
        // Tells the scene that the payload is kept here: mOpened takes ownership of it on the next
        // line, and a second owner would delete it twice.
        made.keepsPayload = true;
        mOpened.push_back({popupType, std::unique_ptr<PopupData>(payload)});
        return made;
    });
}
