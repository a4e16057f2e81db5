/*
 * Brings the game up in stages and takes it down again, with a static flag for each stage that has
 * run. InitializeGlobals comes first, then the save and the terms, then the social log-in and the
 * player's data, whose asserts check the earlier flags. The save and terms stages may wait for a
 * popup or a log-in, so they go on through a continuation instead of returning a result. Texture
 * sheets are loaded at once or requested ahead, and those of the village and the boards can be let
 * go and asked for again between scenes. CleanupAllDynamics undoes the save, social and dynamic
 * stages; CleanupAllStatics and CleanupGlobals take down the rest.
 */
#include "App/Loading.h"

#include "Config/Config.h"
#include "Debug/DebugMenu.h"
#include "Foundation/AtlasSet.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/ContentLoader.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/SamAnimCore.h"
#include "Foundation/Settings.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeManager.h"
#include "Foundation/TransitionClouds.h"
#include "Foundation/TransitionDeferredLoad.h"
#include "Kingdom/MainMenuScene.h"
#include "Online/Ads.h"
#include "Online/InApp.h"
#include "Online/InstagramManager.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerManager.h"
#include "Online/ShareCommand.h"
#include "Online/SocialManager.h"
#include "Online/SystemNotificationsManager.h"
#include "Online/TwitterManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ActionConductor.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeTimerRelay.h"
#include "Progress/GiftMessengerManager.h"
#include "Progress/Profile.h"
#include "Tutorial/TooltipsManager.h"
#include "Tutorial/TutorialManager.h"
#include "UI/AchievementDoneNotification.h"
#include "UI/CustomShaderManager.h"
#include "UI/KVScene.h"
#include "UI/MessagePopupData.h"
#include "UI/PNManager.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/TermsPopupData.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "data/Variant.h"
#include "base/Scheduler.h"
#include "director/Director.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "scene/SpriteFrameCache.h"
#include "textures/TextureCache.h"
#include "textures/Texture2D.h"

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#ifndef KV2_STORE_PAGE_URL
#error "KV2_STORE_PAGE_URL is a setting of the build"
#endif

const char* const Loading::kStorePageUrl = KV2_STORE_PAGE_URL;

// The flags are static and outlive a run, so CleanupGlobals clears all eight. One left set would
// trip a stage's assert on the next start, or make the stage return without doing its work.
bool Loading::sbGlobalAtlasesLoaded = false;
bool Loading::sbAdditionalAtlasesLoaded = false;
bool Loading::sbStaticConfigInitialized = false;
bool Loading::sbSaveInitialized = false;
bool Loading::sbTermsInitialized = false;
bool Loading::sbSocialInitialized = false;
bool Loading::sbDynamicConfigInitialized = false;
bool Loading::sbNotificationsInitialized = false;

namespace {

using PixelFormat = engine::Texture2D::PixelFormat;

// The largest effect file prefetched, about half a second of sound: the taps' clicks, chains'
// steps and popups' chimes are smaller; the loops, the intro's theme and the long fanfares,
// which start with a scene, are bigger.
constexpr std::uintmax_t kShortEffectFileBytes = 3300;

// What the main menu draws; the rest waits for the first game scene.
const char* const kGlobalAtlases[] = {"Atlases/gui.plist", "Atlases/Animations_Shine.plist", "Atlases/workers.plist",
                                      "Atlases/Animations_MainMenu.plist"};
// The board backgrounds are not in this list because additionalAtlases adds them with a pixel
// format of their own.
const char* const kAdditionalAtlases[] = {"Atlases/Animations_Village.plist", "Atlases/buildings.plist",
                                          "Atlases/tools.plist",              "Atlases/puzzles.plist",
                                          "Atlases/Animations_Puzzles.plist", "Atlases/resources.plist",
                                          "Atlases/walkers.plist",            "Atlases/collections_field.plist",
                                          "Atlases/collections_mine.plist",   "Atlases/collections_sea.plist",
                                          "Atlases/coatOfArms.plist"};

// An array passed as a pointer loses its length, so the callers work out count with sizeof on the
// array itself.
std::vector<AtlasSet::Sheet> sheetsOf(const char* const* names, std::size_t count)
{
    std::vector<AtlasSet::Sheet> sheets;
    for (std::size_t i = 0; i < count; ++i)
        sheets.push_back({names[i], PixelFormat::RGBA8888});
    return sheets;
}

AtlasSet& globalAtlases()
{
    // Built at the first call and shared from then on, so a Request and the LoadNow that follows
    // it work on the same set.
    static AtlasSet set(sheetsOf(kGlobalAtlases, sizeof kGlobalAtlases / sizeof kGlobalAtlases[0]));
    return set;
}

// The background has no alpha worth keeping: sixteen bits halve it.
AtlasSet& additionalAtlases()
{
    // The buildings and the board backgrounds belong to this set and also to the village's and the
    // board's own sets, which let them go and bring them back separately.
    static AtlasSet set([] {
        std::vector<AtlasSet::Sheet> sheets{{"Atlases/background.plist", PixelFormat::RGB565}};
        for (const AtlasSet::Sheet& sheet :
             sheetsOf(kAdditionalAtlases, sizeof kAdditionalAtlases / sizeof kAdditionalAtlases[0]))
            sheets.push_back(sheet);
        return sheets;
    }());
    return set;
}

// Only the village draws the buildings; the boards draw everything else of the game's sheets.
const char kBuildingsSheet[] = "Atlases/buildings.plist";
// Each village's own sheet, named after its layout.
const char kVillageSheetPrefix[] = "/Atlases/village_";

// set stays null until the first RequestVillageAtlases, and villageSheet is the name it was built
// with, compared there to decide on a rebuild. released is true from ReleaseVillageAtlases until
// the next request and keeps the missing-frame handler in place.
struct VillageSheets
{
    std::unique_ptr<AtlasSet> set;
    std::string villageSheet;
    bool released = false;
};

// True when one was cached. The village's own frames go with its scene, which holds its picture
// until then.
bool releaseVillageOwnSheets(engine::TextureCache* cache)
{
    // The prefix begins with a slash, so a key such as res/Atlases/village_3.png matches, while
    // Atlases/village_3.png does not.
    bool released = false;
    for (const std::string& key : cache->cachedKeys())
        if (key.find(kVillageSheetPrefix) != std::string::npos)
        {
            // The animation definitions go before the cache entry, because the texture is looked
            // up by its key and could no longer be found once that is removed.
            SamAnim::UnloadMainDefsDrawingFrom(cache->getTextureForKey(key));
            cache->removeTextureForKey(key);
            released = true;
        }
    return released;
}

VillageSheets& villageSheets()
{
    static VillageSheets sheets;
    return sheets;
}

// Only the boards draw their backgrounds; the village lets them go while it runs.
const char kBoardBackgroundsSheet[] = "Atlases/background.plist";

// There is one sheet here, so no name is kept. released is also set by RequestAdditionalAtlases
// when it leaves the backgrounds out, in which case the sheet may not have been loaded at all.
struct BoardSheets
{
    std::unique_ptr<AtlasSet> set;
    bool released = false;
};

BoardSheets& boardSheets()
{
    static BoardSheets sheets;
    return sheets;
}

// Collects the keys of the plist's frames map, which are the frame names. A plist without such a
// map gives an empty set, and then no missing frame is matched to that sheet.
std::set<std::string> frameNamesOf(const char* plist)
{
    std::set<std::string> found;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const engine::VariantMap sheet = files->getVariantMapFromFile(plist);
    const auto frames = sheet.find("frames");
    if (frames != sheet.end() && frames->second.getType() == engine::Variant::Type::MAP)
        for (const auto& entry : frames->second.asVariantMap())
            found.insert(entry.first);
    return found;
}

// The frame names of the sheets let go, read once, so that a miss reloads a sheet only for one
// of its own frames.
const std::set<std::string>& buildingFrameNames()
{
    // The plist is parsed at the first call, and the test of released in loadReleasedSheetFor puts
    // that off until a frame is missed while the sheet is let go.
    static const std::set<std::string> names = frameNamesOf(kBuildingsSheet);
    return names;
}

const std::set<std::string>& boardBackgroundFrameNames()
{
    static const std::set<std::string> names = frameNamesOf(kBoardBackgroundsSheet);
    return names;
}

// A frame asked for while its sheet is let go loads the sheet at once: a long frame, but the
// frame is drawn.
bool loadReleasedSheetFor(const std::string& name)
{
    // The flag is tested before the name, so a miss while this sheet is in costs no lookup. The
    // result tells the frame cache whether a sheet was loaded; false means that the name belongs
    // to neither released sheet or that the load failed.
    if (villageSheets().released && buildingFrameNames().count(name) != 0)
    {
        engine::log("Loading: the building frame %s is drawn while its sheet is let go; the sheet loads at once",
                    name.c_str());
        return ContentLoader::loadSheet(kBuildingsSheet);
    }
    if (boardSheets().released && boardBackgroundFrameNames().count(name) != 0)
    {
        engine::log("Loading: the board frame %s is drawn while its sheet is let go; the sheet loads at once",
                    name.c_str());
        // The default pixel format is shared by all textures loaded after it is set. It is changed
        // for this one sheet and put back, or later sheets would lose their alpha to the
        // sixteen-bit format.
        const PixelFormat previous = engine::Texture2D::getDefaultAlphaPixelFormat();
        engine::Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGB565);
        const bool loaded = ContentLoader::loadSheet(kBoardBackgroundsSheet);
        engine::Texture2D::setDefaultAlphaPixelFormat(previous);
        return loaded;
    }
    return false;
}

void updateMissingFrameHandler()
{
    // One handler serves both sheets, so it is worked out from both flags rather than from the one
    // that changed. Requesting the village's sheets while the board backgrounds are still let go
    // leaves it in place.
    const bool anyReleased = villageSheets().released || boardSheets().released;
    engine::SpriteFrameCache::getInstance()->setMissingFrameHandler(
        anyReleased ? engine::SpriteFrameCache::MissingFrameHandler(loadReleasedSheetFor) : nullptr);
}

void recordSheets(const AtlasSet& set)
{
    for (const AtlasSet::Sheet& sheet : set.Sheets())
        LifecycleLog::Record("Loading::addSheet " + sheet.plist);
}

// Measures one stage in real time: the product's clock stands still within a frame when the
// frames are counted (--frames), and a stage runs within one frame.
class StageTimer
{
public:
    // The clock starts when the object is constructed, so work above the timer's declaration is
    // not counted. A steady clock does not jump when the device's time is changed.
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count(); }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// The scene a start-up popup opens on: the running one, or the one a deferred transition is
// bringing in.
KVScene* popupHost()
{
    // While a transition runs, the director's running scene is the transition itself, so the
    // incoming scene has to be asked of it. With no director, no scene, or a scene of another kind
    // the answer is null, which tryToAddPopup takes as having no host.
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director != nullptr ? director->getRunningScene() : nullptr;
    if (auto* scene = dynamic_cast<KVScene*>(running))
        return scene;
    if (auto* transition = dynamic_cast<TransitionDeferredLoad*>(running))
        return dynamic_cast<KVScene*>(transition->GetInScene());
    return nullptr;
}

// Opens the popup on `scene`; without a scene the request is dropped.
bool tryToAddPopup(KVScene* scene, KVPopupType type, PopupData* data, bool queueIfRefused)
{
    const std::string name = "Loading::TryToAddPopup " + std::to_string(type);
    if (scene == nullptr)
    {
        LifecycleLog::Record(name + " dropped: no game scene");
        // With a scene, data is handed on to it; without one it is deleted here. The callbacks
        // inside the data then never run, so a caller that must go on has to do so itself, as
        // CheckStorage does.
        delete data;
        return false;
    }
    const bool opened = scene->TryToAddPopup(type, data, queueIfRefused);
    LifecycleLog::Record(name + (opened ? " opened" : " not opened"));
    return opened;
}

} // namespace

void Loading::ConnectSaveHooks()
{
    // The lambdas read the flags and the singletons when they are called, not now. That is why
    // InitializeGlobals can connect them before Settings::Create.
    CloudSaveHooks hooks;
    hooks.isSaveInitialized = [] { return sbSaveInitialized; };
    hooks.isStaticConfigInitialized = [] { return sbStaticConfigInitialized; };
    // Without settings the answer is 0, which AuthenticateCloud treats as no storage chosen yet.
    // The value 2 stands for the cloud throughout this code.
    hooks.getSelectedSaveStorage = [] {
        const Settings* settings = Settings::GetInstance();
        return settings != nullptr ? settings->meSelectedSaveStorage : 0;
    };
    hooks.storeSelectedSaveStorage = [](std::int32_t storage) {
        if (Settings* settings = Settings::GetInstance())
        {
            settings->meSelectedSaveStorage = storage;
            settings->Save();
        }
    };
    // If the transition cannot be created, the running scene simply stays.
    hooks.replaceSceneWithClouds = [](std::function<engine::Scene*()> buildNextScene) {
        if (TransitionClouds* transition = TransitionClouds::create(std::move(buildNextScene)))
            engine::Director::getInstance()->replaceScene(transition);
    };
    // Switching the save source leaves no notification of the old progress.
    hooks.cancelAllNotifications = [] {
        if (SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance())
            notifications->cancelAllNotifications();
    };
    // The village's own word for a save the disk refused, now that the disk answers later.
    hooks.saveWriteFailed = [] {
        const auto* scene = dynamic_cast<const KVScene*>(engine::Director::getInstance()->getRunningScene());
        if (scene != nullptr && scene->GetSceneType() == 2)
            engine::showMessageBox("Failure while saving the village", "Oops!");
    };
    // CleanupAllDynamics asserts that the save, social and dynamic stages have run, so this hook
    // may be called only after all three.
    hooks.cleanupAllDynamics = [] { CleanupAllDynamics(); };
    hooks.createMainMenu = []() -> engine::Scene* { return MainMenuScene::create(1); };
    CloudSaveManager::GetInstance()->setHooks(std::move(hooks));
}

void Loading::InitializeGlobals(AtlasLoad atlases)
{
    ConnectSaveHooks();
    LifecycleLog::Record("Settings::Create");
    Settings::Create();
    Settings::DetectDevice();
    // With NOW the sheets are in before the static config starts. Otherwise only the request is
    // made here, and FinishGlobalAtlases has to be called later to complete it and set the flag
    // that LoadAdditionalAtlases asserts.
    if (atlases == AtlasLoad::NOW)
        LoadGlobalAtlases();
    else
        RequestGlobalAtlases();
    InitializeStaticConfig();
    LifecycleLog::Record("CustomShaderManager::Create");
    CustomShaderManager::Create();
    LifecycleLog::Record("MRWEventManager::Create");
    MRWEventManager::Create();
    SystemNotificationsManager::Create();
}

void Loading::LoadGlobalAtlases()
{
    engine::log("Loading::LoadGlobalAtlases");
    // Loads once in a run, since only CleanupGlobals clears the flag. It also completes an earlier
    // RequestGlobalAtlases, because both use the same set.
    ENGINE_ASSERT(sbGlobalAtlasesLoaded == false);
    const StageTimer timer;
    recordSheets(globalAtlases());
    globalAtlases().LoadNow();
    engine::log("Loading::LoadGlobalAtlases  time: %f", timer.seconds());
    sbGlobalAtlasesLoaded = true;
}

void Loading::LoadAdditionalAtlases()
{
    engine::log("Loading::LoadAdditionalAtlases");
    ENGINE_ASSERT(sbGlobalAtlasesLoaded);
    // A second load is allowed only after ReleaseAdditionalAtlases or CleanupGlobals has cleared
    // the flag.
    ENGINE_ASSERT(sbAdditionalAtlasesLoaded == false);
    const StageTimer timer;
    recordSheets(additionalAtlases());
    additionalAtlases().LoadNow();
    engine::log("Loading::LoadAdditionalAtlases  time: %f", timer.seconds());
    sbAdditionalAtlasesLoaded = true;
}

void Loading::RequestGlobalAtlases()
{
    if (sbGlobalAtlasesLoaded)
        return;
    globalAtlases().Request();
}

void Loading::RequestAdditionalAtlases(bool boardBackgrounds)
{
    if (sbAdditionalAtlasesLoaded)
        return;
    // A start that needs no board leaves the backgrounds out and requests the other eleven sheets.
    // The sheet is marked as released, so RequestBoardAtlases can bring it in later and the
    // handler covers a frame asked for before that. If the sheet is already loaded there is
    // nothing to save, and the set stays whole. LeaveOut has to come before Request to have an
    // effect on it.
    if (!boardBackgrounds && !engine::SpriteFrameCache::getInstance()->isSheetLoaded(kBoardBackgroundsSheet))
    {
        additionalAtlases().LeaveOut(kBoardBackgroundsSheet);
        boardSheets().released = true;
        updateMissingFrameHandler();
    }
    additionalAtlases().Request();
}

bool Loading::AreGlobalAtlasesReady()
{
    // Also true when nothing was requested, so a wait on this cannot hang on sheets that nobody
    // asked for. True therefore does not prove that the sheets are loaded; sbGlobalAtlasesLoaded
    // does.
    return sbGlobalAtlasesLoaded || !globalAtlases().IsRequested() || globalAtlases().IsReady();
}

bool Loading::AreAdditionalAtlasesReady()
{
    return sbAdditionalAtlasesLoaded || !additionalAtlases().IsRequested() || additionalAtlases().IsReady();
}

void Loading::FinishGlobalAtlases()
{
    // Does nothing without a request, and nothing after a load, so it can follow either way of
    // starting without tripping the assert in LoadGlobalAtlases.
    if (!sbGlobalAtlasesLoaded && globalAtlases().IsRequested())
        LoadGlobalAtlases();
}

void Loading::ReleaseAdditionalAtlases()
{
    // Called whatever the flag says, so that sheets requested but not yet loaded are given up too.
    // Only the log entry depends on a finished load.
    additionalAtlases().Release();
    if (sbAdditionalAtlasesLoaded)
        LifecycleLog::Record("Loading::ReleaseAdditionalAtlases");
    sbAdditionalAtlasesLoaded = false;
}

namespace {

// The pictures go in the third frame after the board's build: past its first draw, and one to
// spare. A timer's first update only starts its clock, so it counts two firings.
constexpr int kVillageReleaseFirings = 2;
// The key and the target's address together name the timer, so scheduling and cancelling must use
// the same pair.
const char kVillageReleaseKey[] = "Loading.releaseVillageAtlases";
// The scheduler's target for the pending release; nothing else is scheduled on it.
int sVillageReleaseTarget = 0;

// Used on both sides: a release cancels the timer that started it, and a request cancels a release
// that has not happened yet. Without a director or scheduler there is no timer left to cancel.
void cancelPendingVillageRelease()
{
    engine::Director* director = engine::Director::getInstance();
    if (director != nullptr && director->getScheduler() != nullptr)
        director->getScheduler()->unscheduleKey(kVillageReleaseKey, &sVillageReleaseTarget);
}

} // namespace

void Loading::ReleaseVillageAtlasesSoon()
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scheduler* scheduler = director != nullptr ? director->getScheduler() : nullptr;
    // Without a scheduler nothing could fire later, so the release happens at once.
    if (scheduler == nullptr)
        return ReleaseVillageAtlases();
    // The counter is shared because copies of the callback must count together, and a captured
    // plain int could not be changed inside this lambda. It goes from 2 to 1 at the first firing,
    // which returns, and to 0 at the second, which releases.
    auto frames = std::make_shared<int>(kVillageReleaseFirings);
    scheduler->scheduleKeyForever(
        [frames](float) {
            if (--*frames > 0)
                return;
            // The timer repeats for ever on its own. It ends here because ReleaseVillageAtlases
            // cancels it as its first step, even when it then finds no texture cache and returns.
            ReleaseVillageAtlases();
        },
        &sVillageReleaseTarget, 0.0f, false, kVillageReleaseKey);
}

void Loading::ReleaseVillageAtlases()
{
    cancelPendingVillageRelease();
    VillageSheets& sheets = villageSheets();
    engine::Director* director = engine::Director::getInstance();
    engine::TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    if (cache == nullptr)
        return;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The sprite frames hold references to the picture. Removing only the texture's cache entry
    // would leave the pixels in memory for as long as the frames are cached.
    if (frames->isSheetLoaded(kBuildingsSheet))
        frames->removeSpriteFramesFromFile(kBuildingsSheet);
    // The buildings' animations, kept for the next visit, would keep their picture alive.
    SamAnim::UnloadMainDefsDrawingFrom(cache->getTextureForKey("Atlases/buildings.png"));
    cache->removeTextureForKey("Atlases/buildings.png");
    releaseVillageOwnSheets(cache);
    if (sheets.set != nullptr)
        sheets.set->Forget();
    // A repeated call goes through the same steps again, but only the change to released is
    // recorded.
    if (!sheets.released)
        LifecycleLog::Record("Loading::ReleaseVillageAtlases");
    sheets.released = true;
    updateMissingFrameHandler();
}

void Loading::ReleaseVillageMapSheets()
{
    engine::Director* director = engine::Director::getInstance();
    engine::TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    if (cache == nullptr)
        return;
    // Lets go only the villages' own sheets. The buildings and the released flag stay as they are,
    // unlike in ReleaseVillageAtlases, so the missing-frame handler does not change either.
    const bool released = releaseVillageOwnSheets(cache);
    // The set would count its sheet as still loaded; the buildings it finds loaded again at once.
    VillageSheets& sheets = villageSheets();
    if (released && sheets.set != nullptr)
        sheets.set->Forget();
}

void Loading::RequestVillageAtlases(const std::string& villageSheet)
{
    // A release still waiting from the last time the village was left would otherwise fire a few
    // frames from now and drop the sheets requested here.
    cancelPendingVillageRelease();
    VillageSheets& sheets = villageSheets();
    // Coming back to the same village reuses the set, while a different sheet name builds a new
    // one. An empty name gives a set with the buildings alone.
    if (sheets.set == nullptr || sheets.villageSheet != villageSheet)
    {
        std::vector<AtlasSet::Sheet> list{{kBuildingsSheet, PixelFormat::RGBA8888}};
        if (!villageSheet.empty())
            list.push_back({villageSheet, PixelFormat::RGBA8888});
        sheets.set = std::make_unique<AtlasSet>(std::move(list));
        sheets.villageSheet = villageSheet;
    }
    // From here on the handler no longer loads the buildings on a miss, so AreVillageAtlasesReady
    // should be true before they are drawn.
    sheets.released = false;
    updateMissingFrameHandler();
    sheets.set->Request();
}

bool Loading::AreVillageAtlasesReady()
{
    // As with the other sets, true also when there is no set or no request, so a scene that needs
    // no village sheets does not wait.
    const VillageSheets& sheets = villageSheets();
    return sheets.set == nullptr || !sheets.set->IsRequested() || sheets.set->IsReady();
}

void Loading::ReleaseBoardAtlases()
{
    // Unlike the village's release, this returns without touching released when the sheet is not
    // loaded. A sheet left out by RequestAdditionalAtlases thus stays marked as released, and a
    // second call in a row changes nothing.
    BoardSheets& sheets = boardSheets();
    engine::Director* director = engine::Director::getInstance();
    engine::TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Before the game scenes' sheets are in there is nothing to let go.
    if (cache == nullptr || !frames->isSheetLoaded(kBoardBackgroundsSheet))
        return;
    // A board still fading out keeps its picture until it goes.
    frames->removeSpriteFramesFromFile(kBoardBackgroundsSheet);
    cache->removeTextureForKey("Atlases/background.png");
    // The set must forget its sheet once the picture is gone, or the next RequestBoardAtlases
    // would take it as still loaded.
    if (sheets.set != nullptr)
        sheets.set->Forget();
    if (!sheets.released)
        LifecycleLog::Record("Loading::ReleaseBoardAtlases");
    sheets.released = true;
    updateMissingFrameHandler();
}

void Loading::RequestBoardAtlases()
{
    BoardSheets& sheets = boardSheets();
    // The set holds one fixed sheet, so it is never rebuilt. The format matches the one in
    // additionalAtlases, so the backgrounds look the same whichever set loads them.
    if (sheets.set == nullptr)
        sheets.set = std::make_unique<AtlasSet>(std::vector<AtlasSet::Sheet>{{kBoardBackgroundsSheet, PixelFormat::RGB565}});
    sheets.released = false;
    updateMissingFrameHandler();
    sheets.set->Request();
}

bool Loading::AreBoardAtlasesReady()
{
    const BoardSheets& sheets = boardSheets();
    return sheets.set == nullptr || !sheets.set->IsRequested() || sheets.set->IsReady();
}

void Loading::InitializeStaticConfig()
{
    engine::log("Loading::InitializeStaticConfig");
    ENGINE_ASSERT(sbStaticConfigInitialized == false);
    const StageTimer timer;
    LifecycleLog::Record("LocalisationManager::Create");
    LocalisationManager::Create();
    LifecycleLog::Record("AudioManager::Create");
    AudioManager::Create();
    // The audio manager is looked up for each sound, so a sound asked for while there is none is
    // dropped quietly.
    SoundPlayHook::Set([](int soundId, bool loop, float ignored, float pitch) {
        if (AudioManager* audio = AudioManager::GetInstance())
            audio->PlaySound(soundId, loop, ignored, pitch);
    });
    LifecycleLog::Record("Config::Create");
    Config::Create();
    LifecycleLog::Record("Config::LoadStaticConfigs");
    Config::GetInstance()->LoadStaticConfigs();
    // A first play of each effect would decode it in the frame that asks for it. Only the short
    // ones are held from the start (0.7 MB decoded, where every effect would be 2.5 MB).
    AudioManager::GetInstance()->PrefetchSounds(kShortEffectFileBytes);
    // Longer, but played in the frame that builds a scene under the clouds.
    AudioManager::GetInstance()->PrefetchSound(TransitionDeferredLoad::kCloudSound);
    // And those a chain's collection sets off: the notifications' fanfare and the top bar's count.
    AudioManager::GetInstance()->PrefetchSound(AchievementDoneNotification::kShowSound);
    AudioManager::GetInstance()->PrefetchSound(TopBar::kCountSound);
    engine::log("Loading::InitializeStaticConfig  time: %f", timer.seconds());
    // Set last, so the save manager's isStaticConfigInitialized hook answers false until the
    // tables are in.
    sbStaticConfigInitialized = true;
}

void Loading::InitializeSave(Continuation continuation)
{
    engine::log("Loading::InitializeSave");
    ENGINE_ASSERT(sbStaticConfigInitialized);
    ENGINE_ASSERT(sbSaveInitialized == false);

    CloudSaveManager* save = CloudSaveManager::GetInstance();
    // There are three ways on. Without a cloud on the build or the device, the storage check runs
    // straight away; with the log-in message already shown, the log-in starts; otherwise the
    // message comes first and its button starts the log-in. Each leads through CheckStorage to
    // FinishSave, which runs the continuation. The lambdas capture the continuation by value
    // because they may run after this method has returned.
    if (!CloudSaveManager::IsCloudSupported() || !save->isCloudEnabledOnDevice())
    {
        CheckStorage([continuation] { FinishSave(continuation); });
        return;
    }
    Settings* settings = Settings::GetInstance();
    if (!settings->mbCloudLoginMessagePending)
    {
        AuthenticateCloud(continuation);
        return;
    }
    settings->mbCloudLoginMessagePending = false;
    engine::log("LOADING: 1");
    KVScene* host = popupHost();
    // The continuation travels inside the popup's data, so without a scene to show it on it would
    // be deleted and the start would stop here. A game scene must be running or coming in before
    // this stage.
    if (host == nullptr)
        ENGINE_ASSERT(false && "i say what what");
    tryToAddPopup(host, KVPopupTypeCloudLoginMessage,
                  new MessagePopupData([continuation] { AuthenticateCloud(continuation); }), true);
    engine::log("LOADING: 3");
    engine::log("LOADING: 4");
}

void Loading::FinishSave(const Continuation& continuation)
{
    // The first arrival wins. A popup's button and a direct call can both lead here, and the flag
    // keeps the continuation from running twice.
    if (sbSaveInitialized)
        return;
    CloudSaveManager* save = CloudSaveManager::GetInstance();
    // Worked out for the log line below only; nothing else in this method depends on it.
    const bool useCloud = save->isCloudInUse() && Settings::GetInstance()->meSelectedSaveStorage == 2;
    engine::log("Loading::InitializeSave - CloudEnabledForDevice=%d, CloudEnabledForApp=%d, WillUseCloudOrLocal=%s",
                save->isCloudEnabledOnDevice() ? 1 : 0, save->isCloudTurnedOnForApp() ? 1 : 0,
                useCloud ? "Cloud" : "Local");
    sbSaveInitialized = true;
    // A save written by a newer version of the game is not opened: with support for version 5, a
    // file of version 6 stops here and one of version 5 goes on. The flag is already set by then,
    // so a second call returns at once and the continuation stays unrun.
    if (save->getSaveMRWFileVersion() > kSupportedSaveVersion)
    {
        // The game goes no further until the player updates it.
        tryToAddPopup(popupHost(), KVPopupTypeUpdateMessage, new MessagePopupData([] {
                                   engine::log("update game clicked");
                                   if (engine::Application* application = engine::Application::getInstance())
                                       application->openURL(kStorePageUrl);
                               }),
                               true);
        return;
    }
    if (continuation)
        continuation();
}

void Loading::CheckStorage(const Continuation& next)
{
    // Without a cloud storage on this build a stored cloud choice has nothing to warn about.
    if (!CloudSaveManager::IsCloudSupported() || Settings::GetInstance()->meSelectedSaveStorage != 2 ||
        CloudSaveManager::GetInstance()->isCloudTurnedOnForApp())
    {
        next();
        return;
    }
    // Once the popup is open, its button calls next. If it did not open, next is called here so
    // that the start goes on; should the popup's data still call it later, the flag in FinishSave
    // stops the second run.
    if (!tryToAddPopup(popupHost(), KVPopupTypeCloudOffMessage, new MessagePopupData(next), true))
    {
        engine::log("Loading::CheckStorage the cloud warning could not be shown; going on with the local save");
        next();
    }
}

void Loading::AuthenticateCloud(const Continuation& continuation)
{
    engine::log("CloudSaveManager::authenticateBlock");
    // A failed log-in skips the whole block and goes on to CheckStorage, so being offline does not
    // keep the player out of the game. The singletons are fetched again inside because the answer
    // may come much later.
    CloudSaveManager::GetInstance()->authenticateCloud([continuation](bool authenticated) {
        CloudSaveManager* save = CloudSaveManager::GetInstance();
        Settings* settings = Settings::GetInstance();
        if (authenticated)
        {
            engine::log("CloudSaveManager:: cloud authenticated");
            // The first successful log-in with no storage chosen moves the save to the cloud: 0
            // becomes 2 and the settings are written.
            if (settings->meSelectedSaveStorage == 0)
            {
                engine::log("CloudSaveManager::storage undefined - trying to move file to cloud");
                settings->meSelectedSaveStorage = 2;
                save->switchToCloudSave(false);
                settings->Save();
            }
            else if (settings->meSelectedSaveStorage == 2 && !save->doesCloudSaveExist())
            {
                engine::log("CloudSaveManager::storage is cloud but no file is in cloud - trying to move file to cloud");
                // The stored choice is already 2 here, so the save is moved without writing the
                // settings.
                save->switchToCloudSave(false);
            }
            // Checked after the moves above, because a choice of 0 may just have become 2 and the
            // cloud may hold a save from another device.
            if (settings->meSelectedSaveStorage == 2 && save->hasCloudSaveConflicts())
            {
                if (save->resolveCloudSaveConflicts())
                    engine::log("Loading::InitializeSave - Save was in conflict and WAS replaced with better version.");
                else
                    engine::log("Loading::InitializeSave - Save was in conflict but WAS NOT replaced with other version.");
            }
        }
        CheckStorage([continuation] {
            engine::log("LOADING: aaaa");
            FinishSave(continuation);
        });
    });
}

void Loading::InitializeTerms(Continuation continuation)
{
    Settings* settings = Settings::GetInstance();
    // A mode stored in an earlier run counts as an answer, so the popup is skipped and the
    // continuation runs at once.
    if (sbTermsInitialized || settings->IsCoppaModeSet())
    {
        sbTermsInitialized = true;
        if (continuation)
            continuation();
        return;
    }
    // The popup is not queued. If it cannot open, the flag stays false and the continuation does
    // not run, so InitializeSocial's assert still guards the log-in and a later call can ask
    // again.
    tryToAddPopup(popupHost(), KVPopupTypeTerms,
                           new TermsPopupData([continuation](marrowick::korvalle::settings::CoppaMode mode) {
                               Settings* answered = Settings::GetInstance();
                               answered->meCoppaMode = mode;
                               // The answer is written before the continuation runs, so the stages
                               // that follow, such as InitializeNotifications with its age
                               // restriction, already read the new mode.
                               answered->Save();
                               sbTermsInitialized = true;
                               if (continuation)
                                   continuation();
                           }),
                           false);
}

void Loading::InitializeSocial()
{
    ENGINE_ASSERT(sbSaveInitialized);
    ENGINE_ASSERT(sbStaticConfigInitialized);
    ENGINE_ASSERT(sbTermsInitialized);
    // A repeated call is allowed and does nothing, but the asserts above are still checked first.
    if (sbSocialInitialized)
        return;
    // Before the log-in, which ends in its first fetch; the saved quest steps replay at once.
    ServerDataManager::GetInstance();
    SocialManager::create();
    bool playGames = false;
    if (SocialManager::IsPlayGamesSupported())
    {
        ENGINE_ASSERT(!SocialManager::IsGameCenterSupported() && SocialManager::IsPlayGamesSupported());
        playGames = true;
    }
    SocialManager::getInstance()->performSocialServerAuthentication(true, playGames, SecondarySocialTypeAny);
    // Says that the log-in was started, not that it succeeded; its result is not awaited here.
    sbSocialInitialized = true;
}

void Loading::InitializeDynamicConfig()
{
    ENGINE_ASSERT(sbSaveInitialized);
    ENGINE_ASSERT(sbStaticConfigInitialized);
    // CleanupAllDynamics must have run before this stage can run again.
    ENGINE_ASSERT(sbDynamicConfigInitialized == false);
    const StageTimer timer;
    // The managers are created before any table is loaded, because the loading below uses their
    // instances without checking for null.
    AchievementManager::Create();
    Profile::Create();
    ChallengeManager::Create();
    LifecycleLog::Record("TimeManager::Create");
    TimeManager::Create();
    LifecycleLog::Record("TutorialManager::Create");
    TutorialManager::Create();
    LifecycleLog::Record("PNManager::Create");
    PNManager::Create();
    GiftMessengerManager::Create();
    // Before the tables and the profile's loading, which run scripted actions.
    ActionConductor::Create();
    LifecycleLog::Record("Config::LoadDynamicConfigs");
    Config::GetInstance()->LoadDynamicConfigs();
    AchievementManager::GetInstance()->LoadAchievements();
    // Comes after the dynamic tables and the achievements, so the profile is processed with both
    // already loaded.
    Profile::GetInstance()->ProcessAfterLoad();
    if (InApp::IsStoreSupported())
        InApp::InitializeInApps(true, nullptr);
    marrowick::korvalle::ads::initializeAds();
    ChallengeManager* challenges = ChallengeManager::GetInstance();
    challenges->LoadEndlessChallenges();
    challenges->LoadCaravanChallenges();
    if (Config::GetInstance()->mbRoyalQuestsEnabled)
        challenges->LoadRoyalQuests();
    engine::log("Loading::InitializeDynamicConfig  time: %f", timer.seconds());
    sbDynamicConfigInitialized = true;
}

void Loading::InitializeNotifications()
{
    if (sbNotificationsInitialized)
        return;
    // Set before registering, so a second call while the system's question is still open does not
    // register again.
    sbNotificationsInitialized = true;
    SystemNotificationsManager::GetInstance()->registerForLocalNotifications([](bool granted) {
        Settings* settings = Settings::GetInstance();
        SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance();
        // Only the value 0, no choice yet, is turned into 1. A choice already stored is left alone
        // when permission is granted again at a later start.
        if (granted && settings->meNotificationPlayReminder == 0)
        {
            settings->meNotificationPlayReminder = 1;
            notifications->schedulePlayReminderNotifications();
            settings->Save();
        }
        // A restricted player still gets the local reminders scheduled above; only the
        // registration for remote notifications is skipped.
        if (settings->IsCoppaRestricted())
            return;
        notifications->registerForRemoteNotifications([](bool success) {
            if (success)
                ServerManager::getInstance()->onSocialFrameworkStatusChanged(nullptr);
        });
    });
}

void Loading::CleanupAllStatics()
{
    ENGINE_ASSERT(sbStaticConfigInitialized);
    LifecycleLog::Record("DebugMenu::Destroy");
    DebugMenu::Destroy();
    LifecycleLog::Record("AudioManager::Destroy");
    // The hook goes before the audio manager, so a sound asked for during the tear-down does not
    // reach for it.
    SoundPlayHook::Set(nullptr);
    AudioManager::Destroy();
    LifecycleLog::Record("Config::Destroy");
    Config::Destroy();
    ServerManager::destroyInstance();
    ServerDataManager::Destroy();
    TwitterManager::DestroyInstance();
    InstagramManager::DestroyInstance();
    marrowick::korvalle::social::ShareCommand::DestroyInstance();
    LifecycleLog::Record("MRWEventManager::Destroy");
    // The hub goes after ServerDataManager, which registers its events on it.
    MRWEventManager::Destroy();
    sbStaticConfigInitialized = false;
}

// Leaves the flags and the sheets as they were before InitializeGlobals, so a new run can start in
// the same process.
void Loading::CleanupGlobals()
{
    // The application's tear-down ends it first; stages run without an application do not.
    CustomShaderManager::Destroy();
    SystemNotificationsManager::Destroy();
    LocalisationManager::Destroy();
    Settings::Destroy();
    CloudSaveManager::DestroyInstance();
    // The sets' textures went with the director; the next run loads them again.
    globalAtlases().Forget();
    additionalAtlases().Forget();
    // Assigning a fresh value drops the set, the remembered sheet name and the released mark
    // together. The global and additional sets have fixed contents, so they only forget what was
    // loaded.
    villageSheets() = VillageSheets();
    boardSheets() = BoardSheets();
    sbGlobalAtlasesLoaded = false;
    sbAdditionalAtlasesLoaded = false;
    sbStaticConfigInitialized = false;
    sbSaveInitialized = false;
    sbTermsInitialized = false;
    sbSocialInitialized = false;
    sbDynamicConfigInitialized = false;
    sbNotificationsInitialized = false;
}

void Loading::CleanupAllDynamics()
{
    // InitializeDynamicConfig does not check for the social stage, but this does, so
    // InitializeSocial must have run by the time the player's data is torn down.
    ENGINE_ASSERT(sbDynamicConfigInitialized);
    ENGINE_ASSERT(sbSocialInitialized);
    ENGINE_ASSERT(sbSaveInitialized);
    AchievementManager::Destroy();
    LifecycleLog::Record("PNManager::Destroy");
    PNManager::Destroy();
    ChallengeManager::Destroy();
    LifecycleLog::Record("DestroyParticleTemplateCache");
    DestroyParticleTemplateCache();
    LifecycleLog::Record("Config::ClearDynamicConfigs");
    // Config itself stays, with the static tables that the next InitializeSave and
    // InitializeDynamicConfig rely on.
    Config::GetInstance()->ClearDynamicConfigs();
    GiftMessengerManager::Destroy();
    LifecycleLog::Record("TimeManager::Destroy");
    TimeManager::Destroy();
    ChallengeTimerRelay::Destroy();
    Profile::Destroy();
    LifecycleLog::Record("TutorialManager::Destroy");
    TutorialManager::Destroy();
    SocialManager::destroy();
    InApp::Destroy();
    LifecycleLog::Record("MRWEventManager::Destroy");
    MRWEventManager::Destroy();
    // A new hub starts without the listeners of the objects destroyed above. Whatever lives on has
    // to register again, which is what the two checks below do.
    LifecycleLog::Record("MRWEventManager::Create");
    MRWEventManager::Create();
    // The tooltips outlive the hub; they listen on the new one.
    if (TooltipsManager::HasInstance())
        TooltipsManager::GetInstance()->RegisterEvents();
    if (ServerDataManager::HasInstance())
        ServerDataManager::GetInstance()->RegisterEvents();
    // These three stages can now run again for another save. The terms, the static config and the
    // atlases keep their flags, so the player is not asked for the terms a second time.
    sbDynamicConfigInitialized = false;
    sbSocialInitialized = false;
    sbSaveInitialized = false;
}
