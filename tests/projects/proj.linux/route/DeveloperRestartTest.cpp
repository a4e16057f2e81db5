// The developer menu's whole-save wipe in the running game: from the first village back to the
// main menu's loading and into a new game, with the menu laid over it again.
#include "AppController.h"
#include "RouteDriver.h"

#include "Debug/DebugMenu.h"
#include "Kingdom/MainMenuScene.h"
#include "Popups/ChooseSexPopup.h"
#include "Shop/MessageFromDevsPopup.h"
#include "Shop/TermsPopups.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "Village/VillageScene.h"

#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/MenuItemFont.h"
#include "scene/MenuItemLabel.h"
#include "text/Label.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using route::RouteDriver;
using Step = RouteDriver::Step;
using marrowick::korvalle::popups::MessageFromDevsPopup;
using marrowick::korvalle::popups::TermsPopups;

// Null when no popup is on top and also when the top one is of another type, so a step's find can
// take null as "this screen is not up yet" without asking which popup is there.
template <class Popup>
Popup* topPopupOf()
{
    return dynamic_cast<Popup*>(RouteDriver::topPopup());
}

// Takes the menu's children in their order and skips those that are no menu item or are disabled.
// A null or disabled menu gives null, even if items inside it are enabled by themselves.
engine::Node* firstEnabledItem(engine::Menu* menu)
{
    if (menu == nullptr || !menu->isEnabled())
        return nullptr;
    for (engine::Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<engine::MenuItem*>(child); item != nullptr && item->isEnabled())
            return item;
    return nullptr;
}

engine::Node* startItem()
{
    auto* menu = dynamic_cast<MainMenuScene*>(RouteDriver::runningScene());
    // The item counts as reachable only with no popup over the scene and the menu enabled.
    // GetMainMenu is tested for null before it is asked whether it is enabled, so a scene still
    // being built gives null here.
    if (menu == nullptr || menu->HasOpenPopups() || menu->GetMainMenu() == nullptr || !menu->GetMainMenu()->isEnabled())
        return nullptr;
    engine::MenuItemLabel* item = menu->GetStartItem();
    return item != nullptr && item->isEnabled() ? item : nullptr;
}

// The village, settled, with the menu over it.
engine::Node* villageWithMenu()
{
    auto* village = dynamic_cast<VillageScene*>(RouteDriver::runningScene());
    // The menu's root must hang under this very village scene. After the wipe this is what shows
    // that the menu was laid over the new game's village, and not merely that it exists somewhere.
    if (village == nullptr || village->HasOpenPopups() || DebugMenu::GetInstance()->GetRootNode()->getParent() != village)
        return nullptr;
    return village;
}

// The save page's wipe item, the menu expanded on that page first.
engine::Node* wipeItem()
{
    if (villageWithMenu() == nullptr)
        return nullptr;
    DebugMenu* menu = DebugMenu::GetInstance();
    menu->showPage(5);
    // The page is chosen first, then the menu opened. The check matters when this is called again:
    // toggling a menu that is already expanded would not leave it expanded.
    if (!menu->IsExpanded())
        menu->toggleMenu(nullptr);
    for (engine::Node* child : menu->GetPages()[5]->getChildren())
    {
        auto* item = dynamic_cast<engine::MenuItemFont*>(child);
        auto* label = item == nullptr ? nullptr : dynamic_cast<engine::Label*>(item->getLabel());
        // The item is known by its exact text, so renaming it in the menu makes this return null.
        // Items without a text label fall out through the null label.
        if (label != nullptr && label->getString() == "Clear WHOLE SAVE")
            return item;
    }
    return nullptr;
}

// Without an act the step carries an empty function. That differs from passing `nothing`, which is
// a real action that leaves the found node alone.
Step step(std::string name, std::function<engine::Node*()> find, std::function<void(engine::Node*)> act = {})
{
    Step made;
    made.name = std::move(name);
    made.find = std::move(find);
    made.act = std::move(act);
    made.withinFrames = 1800;
    return made;
}

// For the village step: finding the village is the whole result, and it must stay untouched for
// the wipe that follows.
void nothing(engine::Node*) {}

// Whichever of the start's questions come, in the order they come.
std::vector<Step> start(const std::string& round)
{
    // The round's prefix keeps the two passes apart in the transcript, as "first game, main menu"
    // and "second game, main menu".
    return {
        step(round + "message from us",
             []() -> engine::Node* {
                 return topPopupOf<MessageFromDevsPopup>()
                            ? firstEnabledItem(topPopupOf<MessageFromDevsPopup>()->GetMenu())
                            : nullptr;
             }),
        step(round + "main menu", [] { return startItem(); }),
        step(round + "king or queen",
             []() -> engine::Node* { return topPopupOf<ChooseSexPopup>() ? topPopupOf<ChooseSexPopup>()->GetFemaleFrame() : nullptr; }),
        step(round + "first village", [] { return villageWithMenu(); }, nothing),
    };
}

TEST(DeveloperRestartTest, ClearingTheWholeSaveInTheVillageStartsANewGameWithTheMenuOverIt)
{
    // Made before the fork, so parent and child share one folder. The child leaves by _exit, which
    // runs no destructors, so the folder is still there when the parent reads the output.
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    // Signed in to the games service, or its own sign-in view covers the menu.
    std::ofstream(data + "/GameCenter.json") << R"({"playerID": "G:1001", "alias": "Ada", "signIn": "signedIn"})";
    const std::string outPath = root.file("out.txt");
    // Text still waiting in the stdio buffers would be copied into the child and could be printed
    // twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        std::vector<Step> steps = {
            step("age question",
                 []() -> engine::Node* { return topPopupOf<TermsPopups>() ? topPopupOf<TermsPopups>()->GetYesFrame() : nullptr; }),
        };
        for (Step& made : start("first game, "))
            steps.push_back(std::move(made));
        steps.push_back(step("clear whole save", [] { return wipeItem(); }));
        // A new game: the profile's questions are asked again; the age is a setting and stays.
        for (Step& made : start("second game, "))
            steps.push_back(std::move(made));
        RouteDriver driver(std::move(steps), "");
        AppController::Options options;
        // One limit for the whole route of ten steps: the age question, four for the first game,
        // the wipe, and four for the second.
        options.frames = 12000;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = data;
        options.screenshotPath = root.file("last-frame.png");
        options.developerMenu = true;
        // Written as the route ends, before the game shuts down.
        auto report = [&] {
            // Opening truncates the file, so a second report replaces the first and does not add
            // to it.
            std::ofstream out(outPath);
            for (const std::string& line : driver.transcript())
                out << line << '\n';
            if (!driver.failure().empty())
                out << "FAILED\t" << driver.failure() << '\n';
        };
        options.driver = [&](int frame) {
            const bool going = driver.afterFrame(frame);
            if (!going)
                report();
            return going;
        };
        AppController controller;
        const int status = controller.run(options);
        // Covers a run that ended without the driver saying stop, for instance when the frames ran
        // out.
        report();
        ::_exit(status != 0 ? status : (driver.finished() ? 0 : 3));
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    std::ifstream in(outPath);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(raw)) << "the game ended by a signal:\n" << output;
    // Status 3 means the game itself closed with 0 but the route did not reach its end. Any other
    // nonzero status is the game's own.
    EXPECT_EQ(WEXITSTATUS(raw), 0) << output;
}

} // namespace
