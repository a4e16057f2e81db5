/*
 * Sets up and takes down the surroundings of one village scene test: the resource paths, an
 * offscreen view, a bare save and the singleton managers. SetUp creates the managers in dependency
 * order with the event manager first, and TearDown first gets rid of the running scene, then
 * destroys the managers while the file paths and the save are still there. In between, the helpers
 * replace files, read and write save entries, and feed touches straight into a scene's handlers.
 * The file helpers and the save entries share state with the scene, so a test has to write them
 * before it creates the scene that reads them.
 */
#include "VillageSceneFixture.h"

#include "App/ConfigWiring.h"
#include "App/SceneWiring.h"
#include "Config/Config.h"
#include "Debug/DebugMenu.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimCore.h"
#include "Foundation/SamAnimSpriteStore.h"
#include "Foundation/TimeManager.h"
#include "Progress/ActionConductor.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "UI/CustomShaderManager.h"
#include "UI/ParticleTemplateCache.h"
#include "Village/VillageScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/AnimationCache.h"
#include "scene/SpriteFrameCache.h"

#include "support/DirectorView.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Counted from 0, so this is the seventeenth cell of a row; the ids inside the cell are separated
// by semicolons.
constexpr int kPresetColumn = 16;
// Kept as text because the ids are compared as the strings cut from the cell.
constexpr const char* kWell = "120";

// The villages' table with the well taken out of village 1's starting buildings.
std::string tableWithoutWell(const std::string& table)
{
    std::istringstream lines(table);
    std::string out;
    for (std::string line; std::getline(lines, line);)
    {
        // A prefix test including the comma, so the row "1,..." matches while "11,..." and
        // "21,..." do not.
        if (line.rfind("1,", 0) == 0)
        {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, ',');)
                fields.push_back(cell);
            // A row too short to have the preset cell is copied as it is.
            if (fields.size() > kPresetColumn)
            {
                // The separator goes in front of each id but the first kept one, so "118;120;121"
                // becomes "118;121", and a cell holding only "120" becomes empty without a stray
                // semicolon.
                std::string kept;
                std::istringstream ids(fields[kPresetColumn]);
                for (std::string id; std::getline(ids, id, ';');)
                    if (id != kWell)
                        kept += (kept.empty() ? "" : ";") + id;
                fields[kPresetColumn] = kept;
                // The row is rebuilt from its cells in the same order, so the column positions do
                // not shift.
                line.clear();
                for (std::size_t i = 0; i < fields.size(); ++i)
                    line += (i == 0 ? "" : ",") + fields[i];
            }
        }
        out += line + '\n';
    }
    return out;
}

} // namespace

void VillageSceneFixture::SetUp()
{
    const std::string resources = std::string(KV2_SOURCE_DIR) + "/Resources";
    // Written before the search paths are set below; as the test's own folder comes first there,
    // this table hides the pack's when Config loads.
    if (!mbWellInPreset)
        mFiles.write("Config/village.csv", tableWithoutWell(testsupport::readFile(resources + "/Config/village.csv")));
    // Drops the paths and lookups an earlier test left in the singleton, so that the bundle path
    // and search paths apply to a new instance.
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(resources);
    engine::FileUtils::getInstance()->setSearchPaths({mFiles.path(), resources});
    engine::clearShownMessageBoxes();
    mSave = std::make_unique<testsupport::BareSave>();
    // The cache remembers GL bindings of an earlier context; a new view must not have its first
    // bindings skipped because of them.
    engine::GL::invalidateStateCache();
    mpView = support::openDirectorView(miViewWidth, miViewHeight);
    // A failure here leaves SetUp at once and skips the test body, but TearDown still runs, with
    // no driver and no managers made.
    ASSERT_NE(mpView, nullptr);
    mDriver = std::make_unique<testsupport::FrameDriver>();

    // Comes before the listeners, which register with it, and before the managers that may post
    // events while they are created.
    MRWEventManager::Create();
    mvListeners.push_back(runOnEvent(kMRWEventActivateGivenChallengeManager, [this](const MRWEvent& event) {
        const auto* data = dynamic_cast<const MRWEventData<int>*>(event.GetData());
        // -99 records an event that came without an int payload, so a test sees it in the list
        // instead of missing it.
        mvChallengeManagerPayloads.push_back(data != nullptr ? data->GetValue() : -99);
        return false;
    }));
    mvListeners.push_back(runOnEvent(kMRWEventDisableUnlockPuzzleChallenge, [this](const MRWEvent& event) {
        const auto* data = dynamic_cast<const MRWEventData<int>*>(event.GetData());
        mvDisabledUnlockPuzzles.push_back(data != nullptr ? data->GetValue() : -99);
        return false;
    }));
    LocalisationManager::Create();
    CustomShaderManager::Create();
    ConfigWiring::Connect();
    Config::Create();
    Config::GetInstance()->LoadStaticConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    Profile::Create();
    // Registers the frames by name before a scene is made, as sprites are looked up by frame name
    // and not by sheet.
    for (const char* sheet : {"Atlases/gui.plist", "Atlases/background.plist", "Atlases/resources.plist",
                              "Atlases/buildings.plist", "Atlases/Animations_Village.plist", "Atlases/workers.plist"})
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    TimeManager::Create();
    ActionConductor::Create();
    SceneWiring::Connect();
}

void VillageSceneFixture::TearDown()
{
    // A test may have ended the director already, as the game's end does.
    if (engine::Director::getInstance() != nullptr && engine::Director::getInstance()->getRunningScene() != nullptr)
    {
        // The scene change takes effect in a later frame, so the driver steps the director to let
        // the village scene go while the managers it uses still exist.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        mDriver->step(2);
    }
    mDriver.reset();
    // Scenes that were created but never run are held by the pool alone; clearing it here lets
    // them go before the managers do.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    DebugMenu::Destroy();
    ActionConductor::Destroy();
    TimeManager::Destroy();
    Profile::Destroy();
    Config::Destroy();
    // Has to come before the event manager is destroyed. The list holds void pointers, and
    // deleting through one would run no destructor, so each is cast back to its type.
    for (void* listener : mvListeners)
        delete static_cast<MRWEventListenerFunctional*>(listener);
    CustomShaderManager::Destroy();
    LocalisationManager::Destroy();
    MRWEventManager::Destroy();
    DestroyParticleTemplateCache();
    SamAnim::SamAnimSpriteStore::Destroy();
    SamAnim::UnloadAllMainDefs();
    engine::SpriteFrameCache::destroyInstance();
    engine::AnimationCache::destroyInstance();
    engine::GLProgramStateCache::destroyInstance();
    engine::GLProgramCache::destroyInstance();
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    // Releases what the steps since the first clearing have put into the pool, before the view
    // goes.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    engine::GL::invalidateStateCache();
    engine::safeRelease(mpView);
    mSave.reset();
    // The singleton still has this test's own folder in its search paths, so it must not live on
    // into the next test.
    engine::FileUtils::destroyInstance();
    engine::clearShownMessageBoxes();
}

void VillageSceneFixture::WriteFile(const std::string& name, const std::string& contents)
{
    mFiles.write(name, contents);
    // File lookups are cached by name; without this a name already found in the pack would go on
    // resolving to the pack's file.
    engine::FileUtils::getInstance()->purgeFullPathCache();
}

VillageDefinition* VillageSceneFixture::Village(int id) const
{
    return Config::GetInstance()->GetVillageDefinition(id);
}

// The caller must not delete the result: TearDown lets scenes go through the director and the
// pool.
VillageScene* VillageSceneFixture::CreateScene(int villageId, bool fromKingdom)
{
    return VillageScene::create(Village(villageId), fromKingdom ? 1 : 0, 1, nullptr);
}

std::string VillageSceneFixture::ReadEntry(int villageId)
{
    // The entry name comes from the scene itself, so tests and scene cannot drift apart on it.
    return CloudSaveManager::GetInstance()->readSave(VillageScene::SaveEntryName(villageId));
}

void VillageSceneFixture::WriteEntry(int villageId, const std::string& text)
{
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(villageId), text.c_str(), -1);
}

void VillageSceneFixture::Tap(VillageScene* scene, float x, float y)
{
    auto* touch = new engine::Touch();
    // Touch positions count y from the top and map points from the bottom, so y 150 becomes 768 -
    // 150 = 618. The flip uses the default height, not miViewHeight.
    touch->setTouchInfo(7, x, static_cast<float>(kHeight) - y);
    // As with a real touch, the end is delivered only to a handler that claimed the beginning.
    if (scene->onTouchBegan(touch, nullptr))
        scene->onTouchEnded(touch, nullptr);
    touch->release();
}

void VillageSceneFixture::Drag(VillageScene* scene, float x, float y, float dx, float dy)
{
    auto* touch = new engine::Touch();
    touch->setTouchInfo(7, x, static_cast<float>(kHeight) - y);
    if (scene->onTouchBegan(touch, nullptr))
    {
        // Four equal moves, the last one exactly on the target: with dx 100 the touch passes x +
        // 25, x + 50 and x + 75 and ends at x + 100.
        for (int i = 1; i <= 4; ++i)
        {
            touch->setTouchInfo(7, x + dx * static_cast<float>(i) / 4.0f,
                                static_cast<float>(kHeight) - (y + dy * static_cast<float>(i) / 4.0f));
            scene->onTouchMoved(touch, nullptr);
        }
        scene->onTouchEnded(touch, nullptr);
    }
    // Balances the reference that new gave; the handlers must not keep the touch without retaining
    // it.
    touch->release();
}

std::string VillageSceneFixture::Jq(const std::string& filter, const std::string& json)
{
    testsupport::TempDir directory;
    const std::string input = directory.write("entry.json", json);
    // The filter stands between single quotes in the shell command, so it must not contain one
    // itself.
    std::FILE* pipe = popen(("jq -c '" + filter + "' " + input).c_str(), "r");
    std::string output;
    char buffer[512];
    // Longer lines arrive in pieces of up to 511 characters and are joined here. If the pipe could
    // not be opened, the result is empty.
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    if (pipe != nullptr)
        pclose(pipe);
    // Removes one new line only, so several results of a filter stay separated by theirs.
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}
