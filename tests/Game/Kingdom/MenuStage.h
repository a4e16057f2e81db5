#pragma once

#include "Kingdom/MainMenuScene.h"

#include "support/GLContext.h"
#include "support/DemoPackView.h"
#include "support/TempDir.h"
#include "support/menu/MenuFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class ENEAGLView;
class Node;
}

namespace SamAnim {
struct SamAnimTransformation;
}

// The main menu's world on a real offscreen view of 1024 x 768: the demo pack as the bundle with
// its configuration loaded, a ready save, the event hub, settings, texts, a fresh profile, the
// sound recorder, the popups of the menu (real or recorded), the games service and the scene
// factories as fakes.
class MenuStage : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A recording menu made running; the loading stages run on entry when `initialize`.
    menusupport::RecordingMainMenuScene* runMenu(bool initialize, bool freshStart);
    static void runFor(float seconds) { menusupport::runFor(seconds); }
    static void tapAt(const engine::Vec2& world) { testsupport::tapAt(world); }
    static engine::Vec2 worldCentre(const engine::Node* node) { return testsupport::worldCentre(node); }
    // Clears, draws the running scene and reads the pixel, y from the bottom.
    testsupport::Pixel pixelAfterDraw(int x, int y);
    void saveScreen(const std::string& path);
    int logCount(const std::string& text) const { return testsupport::countDemoPackLogLines(text); }
    static std::vector<std::string>& logged() { return testsupport::demoPackLog(); }

    testsupport::TempDir _documents;
    engine::ENEAGLView* _view = nullptr;
    menusupport::SoundRecorder* _sounds = nullptr;
    std::unique_ptr<menusupport::MenuPopups> _popups;
    std::unique_ptr<menusupport::FakeSocialServices> _social;
    std::unique_ptr<menusupport::SceneFactoryRecorder> _factories;
    std::unique_ptr<menusupport::FakeLoadingStages> _stages;
};

// Builds a transformation record of a sprite drawn at `origin` with `size`, mirrored when `flip`.
SamAnim::SamAnimTransformation drawnAt(const engine::Vec2& origin, const engine::Size& size, bool flip = false);
