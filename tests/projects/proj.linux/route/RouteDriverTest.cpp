#include "AppController.h"
#include "RouteDriver.h"

#include "Shop/TermsPopups.h"
#include "UI/KVPopup.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"

#include "support/TempDir.h"

#include "director/Director.h"
#include "scene/Scene.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using marrowick::korvalle::popups::TermsPopups;
using route::RouteDriver;

// A step whose node never comes: the route stops there, says which step and node it waited for
// and what the player saw instead, and keeps that frame.
TEST(RouteDriverTest, AStepWhoseNodeNeverShowsFailsWithWhatShowsInsteadAndItsFrame)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    const std::string pictures = root.file("pictures");
    ::mkdir(data.c_str(), 0755);
    ::mkdir(pictures.c_str(), 0755);
    const std::string failurePath = root.file("failure.txt");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        RouteDriver::Step missing;
        missing.name = "the shop's buy button";
        missing.find = [] { return nullptr; };
        missing.withinFrames = 90;
        RouteDriver driver({missing}, pictures);
        AppController::Options options;
        options.frames = 600;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = data;
        options.screenshotPath = pictures + "/last-frame.png";
        options.driver = [&driver](int frame) { return driver.afterFrame(frame); };
        AppController controller;
        controller.run(options);
        std::ofstream(failurePath) << driver.failure();
        ::_exit(driver.finished() ? 0 : 3);
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 3) << "the route is not over";
    const std::string failure = testsupport::readFile(failurePath);
    EXPECT_TRUE(std::regex_search(failure, std::regex("^step \"the shop's buy button\": its node was not shown within 90 "
                                                      "frames; showing instead: scene \\w+ \\| popups( \\d+| none)+")))
        << failure;
    const std::string picture = testsupport::readFile(pictures + "/the-shop-s-buy-button-failed.png");
    ASSERT_GT(picture.size(), 8u) << "the frame the step gave up on";
    EXPECT_EQ(picture.substr(1, 3), "PNG");
}

// A waiver that names a node covers that node's findings only, and what it covers stays in the
// gallery's line with its reason.
TEST(RouteDriverTest, AWaiverNamingANodeCoversThatNodeAloneAndStaysInTheIndex)
{
    constexpr int kProbeTag = 424242;
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string outPath = root.file("out.txt");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The first start's age question, with a word of the test's own left half past the left edge.
        const auto question = [] {
            KVPopup* popup = RouteDriver::topPopup();
            auto* terms = dynamic_cast<TermsPopups*>(popup);
            if (terms == nullptr)
                return static_cast<engine::Node*>(nullptr);
            engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            if (scene != nullptr && scene->getChildByTag(kProbeTag) == nullptr)
            {
                engine::Label* probe = engine::Label::createWithSystemFont("Half gone", "DejaVu Serif", 24);
                probe->setName("probe");
                probe->setTag(kProbeTag);
                probe->setPosition(engine::Vec2(0, 300));
                scene->addChild(probe, 1000);
            }
            return static_cast<engine::Node*>(terms->GetYesFrame());
        };
        RouteDriver::Step elsewhere;
        elsewhere.name = "another node waived";
        elsewhere.find = question;
        elsewhere.act = [](engine::Node*) {};
        elsewhere.waived = {{"cut: NoSuchNode", "not this one"}};
        RouteDriver::Step named = elsewhere;
        named.name = "the word waived";
        named.waived = {{"cut: 'probe'", "the test's own word"}};
        RouteDriver driver({elsewhere, named}, "");
        AppController::Options options;
        options.frames = 900;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = data;
        options.driver = [&driver](int frame) { return driver.afterFrame(frame); };
        AppController controller;
        controller.run(options);
        std::ofstream out(outPath);
        for (const std::string& finding : driver.findings())
            out << "FINDING " << finding << '\n';
        for (const std::string& line : driver.galleryLines())
            out << "LINE " << line << '\n';
        out.close();
        ::_exit(driver.finished() ? 0 : 3);
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    const std::string out = testsupport::readFile(outPath);
    EXPECT_TRUE(std::regex_search(out, std::regex("FINDING another node waived: cut: [^\n]*'probe'"))) << out;
    EXPECT_EQ(out.find("FINDING the word waived"), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(
        out, std::regex(R"(LINE : the word waived\t[^\n]*\(waived: the test's own word\) cut: [^\n]*'probe')")))
        << out;
}

// A hold keeps one finger down, through the view as a tap's, until the game's clock has run past
// the hold, and lifts it where it went down; a tap lifts it on the same frame.
TEST(RouteDriverTest, AHoldKeepsTheFingerDownPastItsTimeOnTheGamesClockAndATapDoesNot)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string outPath = root.file("out.txt");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        // Seconds of the game's clock each finger stayed down, and whether it was lifted where it
        // went down.
        std::vector<std::pair<float, bool>> touches;
        float down = -1.0f;
        engine::Vec2 downAt;
        engine::EventListenerTouchOneByOne* listener = nullptr;
        const auto probe = [&]() -> engine::Node* {
            engine::Director* director = engine::Director::getInstance();
            if (dynamic_cast<TermsPopups*>(RouteDriver::topPopup()) == nullptr)
                return nullptr;
            if (listener == nullptr)
            {
                listener = engine::EventListenerTouchOneByOne::create();
                listener->onTouchBegan = [&](engine::Touch* touch, engine::Event*) {
                    down = 0.0f;
                    downAt = touch->getLocation();
                    return true;
                };
                listener->onTouchEnded = [&](engine::Touch* touch, engine::Event*) {
                    touches.emplace_back(down, touch->getLocation().distance(downAt) < 1.0f);
                    down = -1.0f;
                };
                // Ahead of the popup, and kept from it: the popup stays for the next step.
                listener->setConsumesTouches(true);
                director->getEventDispatcher()->addListenerWithFixedPriority(listener, -1000);
            }
            return RouteDriver::topPopup();
        };
        RouteDriver::Step held;
        held.name = "held";
        held.find = probe;
        held.holdSeconds = 0.75f;
        held.steadyFrames = 5;
        RouteDriver::Step tapped = held;
        tapped.name = "tapped";
        tapped.holdSeconds = 0.0f;
        RouteDriver::Step after = held;
        after.name = "after";
        after.act = [](engine::Node*) {};
        RouteDriver driver({held, tapped, after}, "");
        AppController::Options options;
        options.frames = 900;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = data;
        options.driver = [&](int frame) {
            if (down >= 0.0f)
                down += engine::Director::getInstance()->getDeltaTime();
            return driver.afterFrame(frame);
        };
        AppController controller;
        controller.run(options);
        std::ofstream out(outPath);
        for (const auto& [seconds, inPlace] : touches)
            out << seconds << ' ' << inPlace << '\n';
        out.close();
        ::_exit(driver.finished() ? 0 : 3);
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    std::istringstream out(testsupport::readFile(outPath));
    float heldFor = -1.0f;
    float tappedFor = -1.0f;
    bool heldInPlace = false;
    bool tappedInPlace = false;
    out >> heldFor >> heldInPlace >> tappedFor >> tappedInPlace;
    ASSERT_TRUE(out) << "two touches, each begun and ended";
    EXPECT_GE(heldFor, 0.749f);
    EXPECT_LT(heldFor, 1.25f) << "lifted soon after its time";
    EXPECT_TRUE(heldInPlace);
    EXPECT_EQ(tappedFor, 0.0f);
    EXPECT_TRUE(tappedInPlace);
}

} // namespace
