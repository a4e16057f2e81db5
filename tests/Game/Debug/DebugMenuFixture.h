#pragma once

#include "support/tutorial/TutorialHarness.h"

#include "director/Director.h"
#include "math/Vec2.h"
#include "support/FrameDriver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ENEAGLView;
class MenuItemFont;
class Node;
class Scene;
}
class DebugMenu;
class KVScene;

// The debug menu over a real offscreen view of 1024 x 768, with the harness's scenes (the game's
// village and kingdom scenes without their maps), a bundle
// whose version is "v. 2.13 (77)", villages 1, 2 and 3 and resources 1, 2, 31 and 32 in the
// configuration. The menu is built by `menu()`, so a test can change the configuration first.
class DebugMenuTest : public support::TutorialTest
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override;
    void TearDown() override;

    DebugMenu* menu();
    // Attaches the menu to the scene, as the scenes' init does, and makes it running.
    void attach(KVScene* scene);
    KVScene* villageScene(std::int32_t villageId);
    KVScene* kingdomScene();

    // A touch through the view as the window layer delivers it, at a point in world space.
    static void tap(const engine::Vec2& world);
    static void touchBegin(const engine::Vec2& world);
    static void touchEnd(const engine::Vec2& world);
    // The centre of a node in world space.
    static engine::Vec2 centreOf(const engine::Node* node);
    void tapItem(const engine::Node* item) { tap(centreOf(item)); }
    // The item of the current page with that text; stops the test when there is none.
    engine::MenuItemFont* pageItem(std::int32_t page, const std::string& label);
    std::vector<std::string> pageLabels(std::int32_t page);
    // Taps the item on the page (shown, expanded first).
    void tapPageItem(std::int32_t page, const std::string& label);
    // Steps frames until the running scene is of the type; null after `limit` frames.
    template <typename SceneType>
    SceneType* runUntilRunning(int limit = 300)
    {
        for (int frame = 0; frame < limit; ++frame)
        {
            if (auto* scene = dynamic_cast<SceneType*>(engine::Director::getInstance()->getRunningScene()))
                return scene;
            stepFrames(1);
        }
        return nullptr;
    }
    // Steps frames until a game scene other than `old` runs; null after `limit` frames.
    KVScene* runUntilReplaced(const engine::Scene* old, int limit = 300);
    void stepFrames(int frames);
    static void writeBundle(const std::string& name, const std::string& text);

    engine::ENEAGLView* mpView = nullptr;
    std::unique_ptr<testsupport::FrameDriver> mpDriver;
};
