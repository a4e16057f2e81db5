// A new player's first screens: in each offered language, with the locale set as a desktop sets
// it; and for a player the games service does not know yet, its sign-in after the message from us.
#include "AppController.h"
#include "RouteDriver.h"

#include "Foundation/LocalisationManager.h"
#include "Kingdom/MainMenuScene.h"
#include "LocalGameKit.h"
#include "Progress/Profile.h"
#include "Popups/ChooseSexPopup.h"
#include "Shop/MessageFromDevsPopup.h"
#include "Shop/TermsPopups.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"
#include "UI/RibbonLabel.h"

#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/MenuItemLabel.h"
#include "text/Label.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using route::RouteDriver;
using Step = RouteDriver::Step;
using marrowick::korvalle::popups::MessageFromDevsPopup;
using marrowick::korvalle::popups::TermsPopups;

// One way of asking for a language: the environment variable, its value, and the number the game
// should then report. The same number finds the language's column in the text table.
struct Locale
{
    int language;
    const char* lang;
    // Rows that give only a language and a value use LANG. The others name LANGUAGE as their third
    // entry.
    const char* variable = "LANG";
};

// A desktop's LANG for each of the game's languages; Polish and Russian as a desktop's list of
// preferred languages says them.
const Locale kLocales[] = {{kLanguageEnglish, "en_GB.UTF-8"},
                           {kLanguageGerman, "de_DE.UTF-8"},
                           {kLanguagePolish, "pl", "LANGUAGE"},
                           {kLanguageKorean, "ko_KR.UTF-8"},
                           {kLanguageFrench, "fr_FR.UTF-8"},
                           {kLanguageChineseSimplified, "zh_CN.UTF-8"},
                           {kLanguageChineseTraditional, "zh_TW.UTF-8"},
                           {kLanguageRussian, "ru:en", "LANGUAGE"},
                           {kLanguageSpanish, "es_ES.UTF-8"},
                           {kLanguageItalian, "it_IT.UTF-8"}};

// The table's text of `key` in the language (its male form), as the age question shows it.
std::string tableText(const std::string& key, int language)
{
    std::ifstream table(KV2_SOURCE_DIR "/Resources/Config/stringdb.csv");
    for (std::string line; std::getline(table, line);)
    {
        // Cells are split at tabs alone, and quotes have no special meaning. Empty cells in the
        // middle are kept, so the column numbers hold.
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        // The key is field 0 and each language has two columns, the first of which is wanted:
        // language 0 reads field 1, language 3 reads field 7. A row too short for that column is
        // passed over, and the search goes on.
        if (!fields.empty() && fields[0] == key && fields.size() > 2 * static_cast<std::size_t>(language) + 1)
            return fields[2 * static_cast<std::size_t>(language) + 1];
    }
    // Also the result when the table cannot be opened. The caller checks for it before trusting a
    // search for the text.
    return std::string();
}

// The type asked for must be the one on top: a popup of that type lying under another gives null.
template <class Popup>
Popup* topPopupOf()
{
    return dynamic_cast<Popup*>(RouteDriver::topPopup());
}

// Serves the message from us, whose button is found as the first usable item and not by its text,
// which changes with the language.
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
    // A popup over the main menu makes this null, so the main menu's texts are not read, nor its
    // item tapped, while a question is still open.
    if (menu == nullptr || menu->HasOpenPopups() || menu->GetMainMenu() == nullptr || !menu->GetMainMenu()->isEnabled())
        return nullptr;
    engine::MenuItemLabel* item = menu->GetStartItem();
    return item != nullptr && item->isEnabled() ? item : nullptr;
}

// Every text shown in the running scene, one a line, with the screen it was read on.
void collectTexts(const engine::Node* node, const std::string& screen, std::vector<std::string>& out)
{
    // A hidden node hides all below it, so its children are not visited either.
    if (node == nullptr || !node->isVisible())
        return;
    if (const auto* label = dynamic_cast<const engine::Label*>(node); label != nullptr && !label->getString().empty())
        out.push_back(screen + "\t" + label->getString());
    // A ribbon's text is fetched through its own label. Unlike the plain labels above, it is
    // listed even when empty.
    if (const auto* ribbon = dynamic_cast<const RibbonLabel*>(node); ribbon != nullptr && ribbon->GetLabel() != nullptr)
        out.push_back(screen + "\t" + ribbon->GetLabel()->getString());
    for (const engine::Node* child : node->getChildren())
        collectTexts(child, screen, out);
}

// Reads the screen's texts, then taps the node as the route does.
Step readThenTap(const std::string& name, std::function<engine::Node*()> find, std::vector<std::string>& texts)
{
    Step made;
    made.name = name;
    made.find = std::move(find);
    made.withinFrames = 900;
    // The name is copied because the step outlives this call. The texts are held by reference, so
    // the caller's list must live as long as the driver. Reading comes before the tap, since the
    // tap may take the screen away.
    made.act = [name, &texts](engine::Node* node) {
        collectTexts(RouteDriver::runningScene(), name, texts);
        RouteDriver::tap(node);
    };
    return made;
}

struct Start
{
    // Stays -1 when the child could not be started or was ended by a signal. A real exit status is
    // 0 to 255, so the two cannot be confused.
    int status = -1;
    std::string output;
};

// The game started in a child process of its own under `lang`, through the age question, the
// message from us, the main menu and the king-or-queen question.
Start startIn(const Locale& locale, const std::string& dataDir)
{
    // Holds only the child's report and picture, apart from the game's data folder. It goes when
    // this function returns, so the report is read into the result before that.
    testsupport::TempDir scratch;
    const std::string outPath = scratch.file("texts.txt");
    // A player the games service knows: its sign-in view stays off the first screens.
    std::ofstream(dataDir + "/GameCenter.json") << R"({"playerID": "G:1001", "alias": "Ada", "signIn": "signedIn"})";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The tester's own desktop may set any of these, and the stronger ones would hide the
        // value under test: LC_ALL, for one, goes before LANG. This happens in the child, so the
        // parent's environment is unchanged for the next locale.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            ::unsetenv(name);
        ::setenv(locale.variable, locale.lang, 1);
        // Declared before the steps and the driver, because every step writes into it through a
        // reference.
        std::vector<std::string> texts;
        std::vector<Step> steps = {
            readThenTap("age question",
                        []() -> engine::Node* { return topPopupOf<TermsPopups>() ? topPopupOf<TermsPopups>()->GetYesFrame() : nullptr; },
                        texts),
            readThenTap("message from us",
                        []() -> engine::Node* {
                            return topPopupOf<MessageFromDevsPopup>()
                                       ? firstEnabledItem(topPopupOf<MessageFromDevsPopup>()->GetMenu())
                                       : nullptr;
                        },
                        texts),
            readThenTap("main menu", [] { return startItem(); }, texts),
            readThenTap("king or queen",
                        []() -> engine::Node* { return topPopupOf<ChooseSexPopup>() ? topPopupOf<ChooseSexPopup>()->GetFemaleFrame() : nullptr; },
                        texts),
        };
        RouteDriver driver(std::move(steps), "");
        AppController::Options options;
        options.frames = 8000;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = dataDir;
        options.screenshotPath = scratch.file("last-frame.png");
        // Remains -1 if no frame ever saw a localisation manager. Otherwise the last frame's
        // language is the one reported.
        int language = -1;
        options.driver = [&](int frame) {
            if (const LocalisationManager* strings = LocalisationManager::GetInstance())
                language = strings->GetCurrentLanguage();
            return driver.afterFrame(frame);
        };
        AppController controller;
        const int status = controller.run(options);
        std::ofstream out(outPath);
        // The report is one record a line, its kind first: LANGUAGE and a number, TEXT with screen
        // and text, or FAILED with the reason. The tests search for these exact marks.
        out << "LANGUAGE\t" << language << '\n';
        for (const std::string& text : texts)
            out << "TEXT\t" << text << '\n';
        if (!driver.failure().empty())
            out << "FAILED\t" << driver.failure() << '\n';
        // _exit does not run the stream's destructor, so without this close the buffered report
        // could be lost.
        out.close();
        ::_exit(status != 0 ? status : (driver.finished() ? 0 : 3));
    }
    Start start;
    int raw = 0;
    if (child > 0 && ::waitpid(child, &raw, 0) == child && WIFEXITED(raw))
        start.status = WEXITSTATUS(raw);
    std::ifstream in(outPath);
    // If the child died before writing, the file is missing and the output is simply empty. The
    // status then tells the failure.
    start.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return start;
}

} // namespace

// Each offered language gets a fresh data folder and a start of its own, so no earlier choice or
// answered question carries over. It is judged by the language reported, by the age question's
// heading from the table, and by no text looking like marked English.
TEST(LanguageStartTest, EveryOfferedLanguageShowsItsOwnTextsOnTheFirstScreens)
{
    // "DE: Before you play" is English dressed as German: a code, a colon, a blank.
    const std::regex dressed("^[A-Z]{2}: ");
    int offered = 0;
    for (const Locale& locale : kLocales)
    {
        if (!LocalisationManager::IsLanguageOffered(locale.language))
            continue;
        ++offered;
        SCOPED_TRACE(std::string(locale.variable) + "=" + locale.lang);
        testsupport::TempDir root;
        const std::string data = root.file("data");
        ::mkdir(data.c_str(), 0755);
        const Start start = startIn(locale, data);
        EXPECT_EQ(start.status, 0) << start.output;
        EXPECT_NE(start.output.find("LANGUAGE\t" + std::to_string(locale.language) + "\n"), std::string::npos)
            << "the game did not take the locale's language:\n" << start.output;
        // The age question is asked in the language itself.
        const std::string header = tableText("terms_header", locale.language);
        // With an empty heading the next search would look for an empty text and not for a
        // translation.
        EXPECT_FALSE(header.empty());
        EXPECT_NE(start.output.find("TEXT\tage question\t" + header + "\n"), std::string::npos)
            << "no '" << header << "' on the age question:\n" << start.output;
        int texts = 0;
        std::istringstream lines(start.output);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("TEXT\t", 0) != 0)
                continue;
            ++texts;
            const std::string text = line.substr(line.find('\t', 5) + 1);
            EXPECT_FALSE(std::regex_search(text, dressed)) << line.substr(5);
        }
        // With no texts at all the loop above would pass without having checked anything.
        EXPECT_GT(texts, 10) << "the first screens showed too few texts to judge:\n" << start.output;
    }
    // Guards against the loop skipping nearly every language and the test passing on what little
    // is left.
    EXPECT_GE(offered, 2);
}

// Starts the game in the first language of the list that is not offered. If all are offered there
// is nothing to start, and the test passes.
TEST(LanguageStartTest, ALanguageNotOfferedStartsInEnglish)
{
    for (const Locale& locale : kLocales)
    {
        if (LocalisationManager::IsLanguageOffered(locale.language))
            continue;
        SCOPED_TRACE(std::string(locale.variable) + "=" + locale.lang);
        testsupport::TempDir root;
        const std::string data = root.file("data");
        ::mkdir(data.c_str(), 0755);
        const Start start = startIn(locale, data);
        EXPECT_EQ(start.status, 0) << start.output;
        // 0 is the number expected for English. The line break after it rules out longer numbers.
        EXPECT_NE(start.output.find("LANGUAGE\t0\n"), std::string::npos) << start.output;
        // One is enough to show the fallback; every start costs seconds.
        return;
    }
}

namespace {

// The texts of a start's first screens, without the screen names.
std::vector<std::string> shownTexts(const std::string& output)
{
    // Dropping the screen names leaves the bare texts in the order they were read, so two starts
    // can be compared as lists.
    std::vector<std::string> texts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("TEXT\t", 0) == 0)
            texts.push_back(line.substr(line.find('\t', 5) + 1));
    return texts;
}

// Whether the UTF-8 text holds a Chinese letter.
bool hasHan(const std::string& text)
{
    // A three-byte character needs two bytes after its lead, so the last two positions cannot
    // begin one. This also keeps texts shorter than three bytes out of the loop.
    for (std::size_t at = 0; at + 2 < text.size(); ++at)
    {
        // Plain char may be signed, and 0xE4 would then be negative and fail the comparison. Leads
        // 0xE4 to 0xE9 cover U+4000 to U+9FFF, where the main Han block lies: U+4E2D is E4 B8 AD.
        // Bytes inside a character are 0x80 to 0xBF, so they are not taken for leads.
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead >= 0xE4 && lead <= 0xE9)
            return true;
    }
    return false;
}

} // namespace

// LANGUAGE, which goes before LANG, chooses the script: zh_TW traditional, zh_CN simplified.
TEST(LanguageStartTest, ChineseLanguageVariablesStartInTheirScript)
{
    struct Case
    {
        const char* language;
        int expected;
    };
    // One list for each script, simplified first, kept until both starts are done so that they can
    // be compared.
    std::vector<std::vector<std::string>> shown;
    for (const Case& c : {Case{"zh_CN", kLanguageChineseSimplified}, Case{"zh_TW", kLanguageChineseTraditional}})
    {
        SCOPED_TRACE(c.language);
        testsupport::TempDir root;
        const std::string data = root.file("data");
        ::mkdir(data.c_str(), 0755);
        const Start start = startIn(Locale{c.expected, c.language, "LANGUAGE"}, data);
        EXPECT_EQ(start.status, 0) << start.output;
        EXPECT_NE(start.output.find("LANGUAGE\t" + std::to_string(c.expected) + "\n"), std::string::npos)
            << start.output;
        const std::vector<std::string> texts = shownTexts(start.output);
        // Counts texts with at least one Han character, not the characters, so one long message
        // cannot carry the check.
        const long chinese = std::count_if(texts.begin(), texts.end(), hasHan);
        EXPECT_GT(chinese, 10) << start.output;
        shown.push_back(texts);
    }
    // Traditional is written on its own, not the simplified texts again.
    ASSERT_EQ(shown.size(), 2u);
    // The whole lists are compared, so one differing text or a differing number of texts is
    // enough.
    EXPECT_NE(shown[0], shown[1]);
}

// No games-service file: the service asks the player to sign in. Its panel takes every touch, so
// it waits until the message from us is answered; that answer gives the gift, and "Not now" lets
// the menu go on.
TEST(LanguageStartTest, ANewPlayersSignInComesAfterTheMessageFromUs)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string outPath = root.file("sign-in.txt");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        // Made before the steps, because they reach the sign-in panel through it.
        AppController controller;
        // Null both before the games service exists and while its panel is not up. The steps and
        // the frame callback all ask through this one function.
        auto panel = [&controller]() -> engine::Node* {
            LocalGameKit* kit = controller.gameKit();
            return kit != nullptr ? kit->getSignInOverlay() : nullptr;
        };
        int panelOverMessage = 0;
        // -1 tells "never read" from a real amount of 0.
        int gold = -1;
        std::vector<Step> steps(3);
        steps[0].name = "age question";
        steps[0].find = []() -> engine::Node* { return topPopupOf<TermsPopups>() ? topPopupOf<TermsPopups>()->GetYesFrame() : nullptr; };
        // Read a while, as a player reads it: the sign-in has long been asked for by then.
        steps[1].name = "message from us, OK";
        steps[1].find = []() -> engine::Node* {
            return topPopupOf<MessageFromDevsPopup>() ? firstEnabledItem(topPopupOf<MessageFromDevsPopup>()->GetMenu()) : nullptr;
        };
        steps[1].steadyFrames = 180;
        // The step is over when the message is no longer on top, not merely when its button was
        // tapped.
        steps[1].until = [] { return topPopupOf<MessageFromDevsPopup>() == nullptr; };
        steps[1].maxActions = 1;
        steps[2].name = "the games service's sign-in, not now";
        steps[2].find = [&panel, &gold]() -> engine::Node* {
            std::vector<engine::Node*> items;
            // A std::function, because the search calls itself for each child and a plain lambda
            // has no name for itself.
            std::function<void(engine::Node*)> collect = [&](engine::Node* node) {
                auto* item = dynamic_cast<engine::MenuItemLabel*>(node);
                auto* label = item != nullptr ? dynamic_cast<engine::Label*>(item->getLabel()) : nullptr;
                // "Not now" is known by its text in the current language, looked up by key, so the
                // step does not depend on the button's place or on the locale.
                if (label != nullptr && label->getString() == LocalisationManager::Localised("gs_not_now"))
                    items.push_back(item);
                for (engine::Node* below : node->getChildren())
                    collect(below);
            };
            // Only the panel's own tree is searched, so an equal text elsewhere in the scene
            // cannot be picked.
            if (engine::Node* shown = panel())
                collect(shown);
            // Read when the button is found, before it is returned for tapping. The amount
            // therefore shows what the message's OK gave, with nothing the sign-in's answer might
            // change.
            if (!items.empty() && Profile::GetInstance() != nullptr)
                gold = Profile::GetInstance()->GetCurrencyAmount(1);
            return items.empty() ? nullptr : items.front();
        };
        steps[2].withinFrames = 300;
        steps[2].until = [&panel] { return panel() == nullptr; };
        steps[2].maxActions = 1;
        // A lower bound: a step asking for less is raised to 900, so the 300 above becomes 900,
        // while one asking for more keeps its own.
        for (Step& one : steps)
            one.withinFrames = std::max(one.withinFrames, 900);
        RouteDriver driver(std::move(steps), "");
        AppController::Options options;
        options.frames = 3000;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = data;
        options.screenshotPath = root.file("last-frame.png");
        options.driver = [&](int frame) {
            // Checked before the driver acts, so a frame is judged as it stood and not after a tap
            // has closed one of the two.
            if (panel() != nullptr && topPopupOf<MessageFromDevsPopup>() != nullptr)
                ++panelOverMessage;
            return driver.afterFrame(frame);
        };
        const int status = controller.run(options);
        std::ofstream out(outPath);
        out << "OVER\t" << panelOverMessage << "\nGOLD\t" << gold << '\n';
        if (!driver.failure().empty())
            out << "FAILED\t" << driver.failure() << '\n';
        out.close();
        ::_exit(status != 0 ? status : (driver.finished() ? 0 : 3));
    }
    int raw = 0;
    // A failed fork gives -1, which waitpid would take as "any child", so this must come first.
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    std::ifstream in(outPath);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The exit status below has a meaning only for a child that ended by itself, not by a signal.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << output;
    EXPECT_NE(output.find("OVER\t0\n"), std::string::npos) << "frames with the sign-in over the message:\n" << output;
    // The amount must be exactly 500: -1 would mean the button was never found, and the line break
    // keeps 5000 from matching.
    EXPECT_NE(output.find("GOLD\t500\n"), std::string::npos) << "the message's gift, taken by its OK:\n" << output;
}
