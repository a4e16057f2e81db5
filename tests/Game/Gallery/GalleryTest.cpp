/*
 * Runs the gallery as one parameterised test per window size: the fixture sets up a view and the
 * game's singletons, and the test walks the registered screens in a single pass. For a screen it
 * builds the scene, steps frames, saves a PNG, gathers findings and sets them against the screen's
 * waivers. Findings travel through list files on disk, because each size writes its own list and
 * the index is put together again from whatever lists the folder holds. The log sink, the
 * registration list and the singletons are shared by the whole process, so the order of set-up,
 * clean-up and teardown matters.
 */
#include "FrameChecks.h"
#include "Gallery.h"
#include "GameCheckRules.h"
#include "TextChecks.h"

#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Debug/DebugMenu.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/SamAnimCore.h"
#include "Foundation/SamAnimSpriteStore.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"
#include "UI/KVPopup.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/KVScene.h"
#include "UI/Notification.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/RibbonLabel.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/PngFile.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gallery {

GalleryScene* GalleryScene::create(int sceneType)
{
    // Two-step creation: a scene whose init fails is deleted here, before it ever reaches the
    // autorelease pool. The caller gets an autoreleased pointer, so it must put the scene to use
    // before the pool drains.
    auto* scene = new GalleryScene(sceneType);
    if (!scene->init())
    {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool GalleryScene::init()
{
    if (!KVScene::init())
        return false;
    engine::LayerColor* grass = engine::LayerColor::create(engine::Color4B(104, 150, 72, 255));
    if (grass == nullptr)
        return false;
    // The low z order keeps the backdrop behind whatever a screen's body adds, whatever the order
    // of adding.
    addChild(grass, -1000);
    return true;
}

// On null the failure is recorded but the run goes on: mpShown stays unset, so drawn() still
// answers with the plain gallery scene.
void Screen::show(engine::Scene* shown)
{
    if (shown == nullptr)
    {
        ADD_FAILURE() << "the screen's scene was not made";
        return;
    }
    mpShown = shown;
    support::runScene(shown);
}

VillageDefinition* Screen::village()
{
    // Points into the Screen itself, so it is valid only until the end of that screen's turn in
    // the test loop.
    return &mVillage;
}

std::vector<Registration>& registrations()
{
    // Registrars are namespace-scope statics in other source files, whose order of initialisation
    // between files is not fixed. A function-local static is built on the first call, so the list
    // exists whichever registrar comes first.
    static std::vector<Registration> list;
    return list;
}

namespace {

// The log lines of the screen being built, for the texts it asked for and found empty.
std::vector<std::string>& screenLog()
{
    static std::vector<std::string> lines;
    return lines;
}

const char* const kSheets[] = {"Atlases/gui.plist",      "Atlases/resources.plist", "Atlases/workers.plist",
                               "Atlases/puzzles.plist",  "Atlases/tools.plist",     "Atlases/coatOfArms.plist",
                               "Atlases/buildings.plist", "Atlases/Animations_Village.plist", "Atlases/Animations_Shine.plist",
                               "Atlases/Animations_Puzzles.plist"};

// One picture of the run, for the index.
struct Shot
{
    std::string name;
    std::string file;
    int width;
    int height;
    std::vector<std::string> findings;
};

// Each character that is not a letter or digit becomes one dash: "bars top bar, village" at 1024 x
// 768 gives "bars-top-bar--village-1024x768.png". Two screens whose names differ only in case or
// punctuation would share a file, so names must differ in more than that.
std::string fileNameOf(const std::string& name, int width, int height)
{
    std::string file;
    for (char c : name)
        file += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
    return file + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
}

// Works character by character, so the ampersands it writes are not escaped again. Quotes are
// covered because the result also goes into an alt attribute.
std::string htmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Both separators are written raw, with no escaping, so names and findings must hold neither of
// them, nor a line break.
const char kFieldEnd = '\t';
const char kFindingEnd = '\x1f';

// What one run drew, one line a picture, so that the runs of each size make one index together.
void writeList(const std::string& path, const std::vector<Shot>& shots)
{
    // Written aside and renamed when complete, so that a run of the other size reading this list
    // at the same moment doesn't meet half of it.
    std::ofstream out(path + ".part");
    for (const Shot& shot : shots)
    {
        out << shot.name << kFieldEnd << shot.file << kFieldEnd << shot.width << kFieldEnd << shot.height << kFieldEnd;
        for (const std::string& finding : shot.findings)
            out << finding << kFindingEnd;
        out << '\n';
    }
    out.close();
    std::rename((path + ".part").c_str(), path.c_str());
}

// A list that can't be opened yields no shots rather than an error, which is what lets one size be
// run before the other ever was.
std::vector<Shot> readList(const std::string& path)
{
    std::vector<Shot> shots;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        Shot shot;
        std::string width, height, findings;
        std::getline(fields, shot.name, kFieldEnd);
        std::getline(fields, shot.file, kFieldEnd);
        std::getline(fields, width, kFieldEnd);
        std::getline(fields, height, kFieldEnd);
        // Findings are the last field, so this takes the rest of the line.
        std::getline(fields, findings);
        shot.width = std::atoi(width.c_str());
        shot.height = std::atoi(height.c_str());
        std::istringstream each(findings);
        // Each finding is followed by its separator, and getline reports no extra empty piece
        // after the last one: two findings give two entries, an empty field gives none.
        for (std::string finding; std::getline(each, finding, kFindingEnd);)
            shot.findings.push_back(finding);
        shots.push_back(shot);
    }
    return shots;
}

// Every picture of the lists found, a row per screen with its sizes side by side, each with what
// its checks found.
void writeIndex(const std::string& directory, const std::vector<std::string>& lists, const std::string& writer)
{
    // The map would sort the names; this list keeps the order in which they first appear. A screen
    // found in both sizes' lists enters it once and has two shots in the map.
    std::vector<std::string> order;
    std::map<std::string, std::vector<Shot>> byName;
    std::set<std::string> listed;
    for (const std::string& list : lists)
        for (const Shot& shot : readList(directory + "/" + list))
        {
            if (byName.find(shot.name) == byName.end())
                order.push_back(shot.name);
            byName[shot.name].push_back(shot);
            listed.insert(shot.file);
        }
    // A route's folder also holds pictures no step names (the game's last frames, a failed
    // step's frame of an earlier run): they are shown too, marked as such.
    for (const std::string& list : lists)
    {
        // A list's pictures folder is its name without the extension. Where no such folder exists,
        // the error code makes the loop run zero times instead of throwing.
        const std::string folder = list.substr(0, list.rfind('.'));
        std::error_code error;
        std::vector<std::string> unlisted;
        for (const auto& file : std::filesystem::directory_iterator(directory + "/" + folder, error))
        {
            const std::string relative = folder + "/" + file.path().filename().string();
            if (file.path().extension() == ".png" && listed.count(relative) == 0)
                unlisted.push_back(relative);
        }
        // Directory iteration has no fixed order; sorting keeps the index the same from run to
        // run.
        std::sort(unlisted.begin(), unlisted.end());
        for (const std::string& relative : unlisted)
        {
            const std::string name = relative + " (no step's picture)";
            order.push_back(name);
            // A width of 0 marks a size that isn't known, and the caption below then leaves the
            // size out.
            byName[name].push_back(Shot{name, relative, 0, 0, {}});
            listed.insert(relative);
        }
    }
    // The runs of each size may write at once: each its own part, then one rename.
    const std::string part = directory + "/index.html." + writer + ".part";
    std::ofstream out(part);
    out << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Screens</title>\n"
           "<style>body{font-family:sans-serif;background:#333;color:#eee} figure{display:inline-block;"
           "vertical-align:top;margin:8px} img{max-width:560px;border:1px solid #777} .f{color:#f88;"
           "max-width:560px;font-size:12px}</style>\n";
    for (const std::string& name : order)
    {
        out << "<section><h2>" << htmlEscaped(name) << "</h2>\n";
        for (const Shot& shot : byName[name])
        {
            out << "<figure><img src=\"" << shot.file << "\" alt=\"" << htmlEscaped(name) << "\"><figcaption>";
            if (shot.width > 0)
                out << shot.width << " x " << shot.height;
            for (const std::string& finding : shot.findings)
                out << "<div class=\"f\">" << htmlEscaped(finding) << "</div>";
            out << "</figcaption></figure>\n";
        }
        out << "</section>\n";
    }
    out.close();
    std::rename(part.c_str(), (directory + "/index.html").c_str());
}


struct Size
{
    int width;
    int height;
};

// Drives both the test instances and the lists that the index looks for, so a size added here is
// drawn and shown without further changes.
const Size kSizes[] = {{1024, 768}, {1136, 640}};

std::string listName(const Size& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height) + ".list";
}

class GalleryTest : public ::testing::TestWithParam<Size>
{
protected:
    void SetUp() override
    {
        engine::setLogSink([](const char* line) { screenLog().emplace_back(line); });
        // A process-wide switch that the test flips for each screen; it is kept here so that
        // TearDown can put it back.
        _debugMenuAttaching = DebugMenu::IsAttachingToScenes();
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        engine::GL::invalidateStateCache();
        // The view has to be open before the sprite sheets are loaded below, as their textures
        // need its GL context.
        _view = support::openDirectorView(GetParam().width, GetParam().height);
        ASSERT_NE(_view, nullptr);
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
        CloudSaveManager::DestroyInstance();
        MRWEventManager::Create();
        Settings::Create();
        KVScene::ResetHooks();
        KVScene::ClearPopupCreators();
        for (const char* sheet : kSheets)
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        LocalisationManager::Create();
        freshPlayer();
        ConfigWiring::Connect();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
    }
    // The last screen's nodes go first, by running an empty scene and draining the pool, since
    // they may still use the caches and singletons destroyed after them. Whatever holds textures
    // is dropped before the view closes.
    void TearDown() override
    {
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        DestroyParticleTemplateCache();
        // The animations hold frames of this view's textures: the next size starts without them.
        SamAnim::SamAnimSpriteStore::Destroy();
        SamAnim::UnloadAllMainDefs();
        Config::Destroy();
        Profile::Destroy();
        _save.reset();
        LocalisationManager::Destroy();
        support::closeDirectorView(_view);
        engine::FileUtils::destroyInstance();
        engine::setLogSink(nullptr);
        KVScene::ResetHooks();
        KVScene::ClearPopupCreators();
        Settings::Destroy();
        MRWEventManager::Destroy();
        CloudSaveManager::DestroyInstance();
        DebugMenu::SetAttachingToScenes(_debugMenuAttaching);
    }

    // Each screen starts with a new player: what one screen unlocks is not seen by the next.
    void freshPlayer()
    {
        if (Profile::GetInstance() != nullptr)
            Profile::Destroy();
        // The old save is released before the new one is made. With the assignment alone, the new
        // object would be constructed while the old one still existed. The profile is destroyed
        // before its save and created after it, so it doesn't outlive the save it was made with.
        _save.reset();
        _save = std::make_unique<testsupport::BareSave>();
        Profile::Create();
        Profile::GetInstance()->InitAlmanacTabs();
    }

    Frame drawn(engine::Node* node)
    {
        support::drawIntoView(_view, node);
        return {_view->getWidth(), _view->getHeight(), _view->readFramePixels()};
    }

    // The frame as a PNG: rows top first, opaque.
    static void writePicture(const std::string& path, const Frame& frame)
    {
        std::vector<std::uint8_t> rgba(frame.pixels.size());
        const std::size_t row = static_cast<std::size_t>(frame.width) * 4;
        // The frame's rows come bottom first and PNG wants them top first: at 1024 x 768 a row is
        // 4096 bytes, and output row 0 is copied from row 767, at byte 3141632.
        for (int y = 0; y < frame.height; ++y)
            std::copy_n(frame.pixels.begin() + static_cast<long>((frame.height - 1 - y) * row), row,
                        rgba.begin() + static_cast<long>(y * row));
        // Alpha is every fourth byte, starting at index 3. What blending left there would make
        // parts of the picture see-through in a browser.
        for (std::size_t at = 3; at < rgba.size(); at += 4)
            rgba[at] = 255;
        testsupport::writePngFile(path, frame.width, frame.height, rgba);
    }

    testsupport::TempDir _documents;
    engine::ENEAGLView* _view = nullptr;
    std::unique_ptr<testsupport::BareSave> _save;
    bool _debugMenuAttaching = true;
};

// A sweep of every screen in one language (KV2_GALLERY_LANGUAGE=7 draws them all in Russian),
// into a directory of its own; unset, each screen keeps the language it asks for.
int sweepLanguage()
{
    const char* value = std::getenv("KV2_GALLERY_LANGUAGE");
    // Language 0 counts as a sweep, as the caller tests for 0 or more, so -1 stands for none.
    return value != nullptr && *value != '\0' ? std::atoi(value) : -1;
}

TEST_P(GalleryTest, EveryScreenIsLegible)
{
    const int language = sweepLanguage();
    const std::string directory = language >= 0 ? "gallery-" + std::to_string(language) : "gallery";
    ::mkdir(directory.c_str(), 0755);
    // Without this, a build that linked no screens would pass having checked nothing.
    ASSERT_FALSE(registrations().empty());
    CheckRules rules;
    gameCheckRules(rules);
    const std::set<std::string> keys = readTextKeys(KV2_SOURCE_DIR "/Resources/Config/stringdb.csv");
    std::vector<Shot> shots;
    for (const Registration& entry : registrations())
    {
        SCOPED_TRACE(entry.group + ": " + entry.name);
        freshPlayer();
        // Cleared after the new player is made, so that only lines logged from here on count as
        // this screen's.
        screenLog().clear();
        Screen screen;
        screen.width = static_cast<float>(GetParam().width);
        screen.height = static_cast<float>(GetParam().height);
        // A player's run goes without the developer menu: only its own pages are drawn with it.
        DebugMenu::SetAttachingToScenes(entry.group == "debug menu");
        screen.scene = GalleryScene::create(entry.sceneType);
        ASSERT_NE(screen.scene, nullptr);
        engine::Director::getInstance()->getRenderer()->clean();
        support::runScene(screen.scene);
        if (language >= 0)
        {
            LocalisationManager::GetInstance()->SetLanguage(language);
            // Clean-ups run from last to first, so the one at the front runs last: English returns
            // after the body's own clean-ups are done. The language is set before the body runs,
            // so its labels are made in it, and a body that sets a language itself overrides the
            // sweep.
            screen.cleanUps.insert(screen.cleanUps.begin(),
                                   [] { LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish); });
        }
        entry.build(screen);
        // The default of 0.5 seconds gives 30 steps. Rounding keeps a float product just under a
        // whole number from losing a frame.
        const int frames = static_cast<int>(std::lround(screen.settle * 60.0f));
        for (int frame = 0; frame < frames; ++frame)
        {
            support::stepFrame(1.0f / 60.0f);
            // Each step queues the scene's draw: dropped, lest it outlive nodes a later step frees.
            engine::Director::getInstance()->getRenderer()->clean();
        }

        // The name carries no size, because writeIndex puts pictures of equal name side by side;
        // only the file name tells the sizes apart.
        Shot shot{entry.group + ": " + entry.name, fileNameOf(entry.group + " " + entry.name, GetParam().width,
                                                              GetParam().height),
                  GetParam().width, GetParam().height, {}};
        engine::Scene* root = screen.drawn();
        // A scene of the game may move on to another while the frames pass, and root may then be
        // freed already. Only the pointers are compared; root is not touched before this test.
        if (engine::Director::getInstance()->getRunningScene() != root)
        {
            ADD_FAILURE() << shot.name << ": its scene is no longer running";
            continue;
        }
        const Frame picture = drawn(root);
        // Saved before the checks, which are handed a function to draw the scene again, so the
        // file shows the screen as its body left it.
        writePicture(directory + "/" + shot.file, picture);
        std::vector<Finding> findings = checkFrame(root, [&] { return drawn(root); }, rules);
        // Text, log and game findings join the frame's findings in one list, so waivers apply to
        // all of them alike.
        for (std::vector<Finding> texts : {checkTexts(root, keys), emptyTextFindings(screenLog()), gameFindings(root)})
            findings.insert(findings.end(), texts.begin(), texts.end());
        for (const Finding& finding : findings)
        {
            // The check's name must match exactly, while the node need only be part of the path,
            // so one waiver can cover several findings. The first match takes the finding: a later
            // waiver that covers only the same findings stays unused and fails the run below.
            const auto waived = std::find_if(screen.waivers.begin(), screen.waivers.end(), [&](const Screen::Waiver& w) {
                return w.check == finding.check && finding.path.find(w.node) != std::string::npos;
            });
            if (waived != screen.waivers.end())
            {
                waived->used = true;
                shot.findings.push_back("(waived: " + waived->reason + ") " + describe(finding));
                continue;
            }
            shot.findings.push_back(describe(finding));
            ADD_FAILURE() << shot.name << " at " << shot.width << " x " << shot.height << ": " << describe(finding);
        }
        for (const Screen::Waiver& waiver : screen.waivers)
        {
            if (!waiver.used)
                ADD_FAILURE() << shot.name << " at " << shot.width << " x " << shot.height << ": the " << waiver.check
                              << " waiver of " << waiver.node << " covers nothing (" << waiver.reason << ")";
        }
        shots.push_back(shot);
        // Run while the screen's scene is still up; it is then replaced and the pool drained, so
        // its nodes can go before the Screen, and the village inside it, is destroyed at the end
        // of the loop body.
        for (auto it = screen.cleanUps.rbegin(); it != screen.cleanUps.rend(); ++it)
            (*it)();
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        // The scenes build the menu even in a run that does not lay it over them.
        DebugMenu::Destroy();
    }
    // Failed checks don't stop the test, so the list and index are written for a failing run too,
    // with its findings in them.
    writeList(directory + "/" + listName(GetParam()), shots);
    std::vector<std::string> lists;
    // The other size's list comes from its own latest run, or adds nothing if there is none.
    for (const Size& size : kSizes)
        lists.push_back(listName(size));
    // The route tests' steps, as their last runs left them: every list a route wrote, so that a
    // new route's pictures are in the index without naming it here.
    std::vector<std::string> routes;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(directory, error))
    {
        const std::string name = file.path().filename().string();
        // Half-written lists end in ".part" and so are passed over here.
        if (file.path().extension() == ".list" && std::find(lists.begin(), lists.end(), name) == lists.end())
            routes.push_back(name);
    }
    std::sort(routes.begin(), routes.end());
    lists.insert(lists.end(), routes.begin(), routes.end());
    writeIndex(directory, lists, listName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, GalleryTest, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             // Becomes the end of the test's name, such as "1024x768", which can
                             // be used in a filter to run one size. GoogleTest allows only
                             // letters, digits and underscores here.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace gallery
