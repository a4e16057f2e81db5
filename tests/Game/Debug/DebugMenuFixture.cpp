/*
 * Gives each debug menu test a view, a small set of config files and a clock driven by hand, and
 * turns taps on menu items into touches on the view. SetUp opens the view before the base harness
 * runs, then writes the files and loads them; TearDown destroys the menu first and releases the
 * view last. Tests call attach to put a scene under the menu and make it the running one, and
 * tapPageItem then finds an item by its text and touches it. Frames advance only through mpDriver,
 * which attach replaces each time.
 */
#include "DebugMenuFixture.h"

#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/Settings.h"
#include "Kingdom/KingdomScene.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/GLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Menu.h"
#include "scene/MenuItemFont.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "text/Label.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

// Replaces the whole file if it exists and creates its folder when needed. Binary mode keeps the
// line ends just as the caller wrote them.
void writeBundleFile(const std::string& name, const std::string& text)
{
    const std::filesystem::path path = engine::FileUtilsApple::getInstance()->getBundlePath() + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

void touch(bool begin, const engine::Vec2& world)
{
    // The begin and the end of a touch carry the same id, which is how the view pairs them.
    std::intptr_t id = 1;
    float x = world.x;
    // World y grows upward and touch y downward, so the axis is flipped: a world y of 700 is sent
    // as 68.
    float y = static_cast<float>(768) - world.y;
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (begin)
        view->handleTouchesBegin(1, &id, &x, &y);
    else
        view->handleTouchesEnd(1, &id, &x, &y);
}

} // namespace

// Only writes the file; a test that changes config data must load the configs again to see it.
void DebugMenuTest::writeBundle(const std::string& name, const std::string& text)
{
    writeBundleFile(name, text);
}

void DebugMenuTest::SetUp()
{
    // Before the harness, which opens a small view of its own when there is none.
    engine::GL::invalidateStateCache();
    mpView = support::openDirectorView(kWidth, kHeight);
    // A failure here leaves SetUp at once and the test body is skipped, but TearDown still runs.
    ASSERT_NE(mpView, nullptr);
    support::TutorialTest::SetUp();
    writeBundleFile("Info.plist",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                    "<key>CFBundleShortVersionString</key><string>2.13</string>"
                    "<key>CFBundleVersion</key><string>77</string></dict></plist>\n");
    // The action tests count one event per changed resource in this table, so adding a row changes
    // the counts they expect.
    writeBundleFile("Config/resource_def.csv", "id,category,name\r\n1,0,res_a\r\n2,0,res_b\r\n31,0,workers\r\n"
                                               "32,0,influence\r\n");
    writeBundleFile("Config/village.csv", "id,land,name\r\n1,1,first\r\n2,1,second\r\n3,1,third\r\n");
    Config* config = Config::GetInstance();
    // The files above must be in place before this call, as it is what reads them into Config.
    config->LoadStaticConfigs();
    config->LoadDynamicConfigs();
    Settings::Create();
    mpDriver = std::make_unique<testsupport::FrameDriver>();
}

void DebugMenuTest::TearDown()
{
    DebugMenu::Destroy();
    mpDriver.reset();
    // Runs after every test, including those that never created the manager.
    LocalisationManager::Destroy();
    Settings::Destroy();
    engine::Director::getInstance()->setDisplayStats(false);
    support::TutorialTest::TearDown();
    // The next test's view is a new GL context: nothing of this one may outlive it.
    engine::GLProgramStateCache::destroyInstance();
    engine::GLProgramCache::destroyInstance();
    engine::Director::getInstance()->purgeDirector();
    engine::GL::invalidateStateCache();
    // Released last, so the program caches and the director are cleaned up while the view's
    // context still exists.
    engine::safeRelease(mpView);
}

DebugMenu* DebugMenuTest::menu()
{
    return DebugMenu::GetInstance();
}

void DebugMenuTest::attach(KVScene* scene)
{
    // As the scenes' init does, before the scene it replaces is cleaned up.
    menu()->AttachToScene(scene);
    makeRunning(scene);
    // The harness ran frames on a clock of its own, which starts where this one began. The old
    // driver goes first: its end hands the clock back to the wall.
    mpDriver.reset();
    // Assigning the new driver straight over the old one would build it first, and the old one's
    // end would then take the clock away from it.
    mpDriver = std::make_unique<testsupport::FrameDriver>();
    mpDriver->advance(1.0f);
    mpDriver->step();
}

KVScene* DebugMenuTest::villageScene(std::int32_t villageId)
{
    return support::createVillageScene(Config::GetInstance()->GetVillageDefinition(villageId));
}

KVScene* DebugMenuTest::kingdomScene()
{
    return support::createKingdomScene();
}

void DebugMenuTest::tap(const engine::Vec2& world)
{
    touch(true, world);
    touch(false, world);
}

void DebugMenuTest::touchBegin(const engine::Vec2& world)
{
    touch(true, world);
}

void DebugMenuTest::touchEnd(const engine::Vec2& world)
{
    touch(false, world);
}

// Takes the middle of the node in its own coordinates and converts it, so the position and scale
// of its parents are accounted for.
engine::Vec2 DebugMenuTest::centreOf(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
}

// Returns the first item whose text equals the label exactly. Children that are not font items, or
// whose label is not a Label, are passed over. When nothing matches, the test is marked failed but
// goes on, so callers must handle null; a page out of range throws from at().
engine::MenuItemFont* DebugMenuTest::pageItem(std::int32_t page, const std::string& label)
{
    engine::Menu* menuNode = menu()->GetPages().at(static_cast<std::size_t>(page));
    for (engine::Node* child : menuNode->getChildren())
    {
        auto* item = dynamic_cast<engine::MenuItemFont*>(child);
        auto* text = item == nullptr ? nullptr : dynamic_cast<engine::Label*>(item->getLabel());
        if (text != nullptr && text->getString() == label)
            return item;
    }
    ADD_FAILURE() << "no item \"" << label << "\" on page " << page;
    return nullptr;
}

// Lists the texts in the order of the menu's children, skipping the same kinds of children as
// pageItem.
std::vector<std::string> DebugMenuTest::pageLabels(std::int32_t page)
{
    std::vector<std::string> labels;
    for (engine::Node* child : menu()->GetPages().at(static_cast<std::size_t>(page))->getChildren())
    {
        auto* item = dynamic_cast<engine::MenuItemFont*>(child);
        if (auto* text = item == nullptr ? nullptr : dynamic_cast<engine::Label*>(item->getLabel()))
            labels.push_back(text->getString());
    }
    return labels;
}

// Opens the menu only when it is collapsed, since toggling an open one would close it. If the item
// is missing, pageItem has already recorded the failure and nothing is tapped.
void DebugMenuTest::tapPageItem(std::int32_t page, const std::string& label)
{
    menu()->showPage(page);
    if (!menu()->IsExpanded())
        menu()->toggleMenu(nullptr);
    if (engine::MenuItemFont* item = pageItem(page, label))
        tapItem(item);
}

// Steps a frame before each look, so a change that is already pending gets its chance. A running
// scene that is not a KVScene is passed over, and null is returned once the limit is used up.
KVScene* DebugMenuTest::runUntilReplaced(const engine::Scene* old, int limit)
{
    for (int frame = 0; frame < limit; ++frame)
    {
        stepFrames(1);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        auto* scene = dynamic_cast<KVScene*>(running);
        // The old scene is only compared by address and never read, so it may already have been
        // destroyed.
        if (running != old && scene != nullptr)
            return scene;
    }
    return nullptr;
}

void DebugMenuTest::stepFrames(int frames)
{
    mpDriver->step(frames);
}
