/*
 * Builds the shared ground for popup tests, and a test can use the class directly or through an
 * alias. SetUp lays files and view first, then the managers, then the scene, and TearDown takes
 * the managers down in the opposite order. Tests open a popup on the scene, advance it with
 * frames, press by position or by button, and then ask whether it is open or drawn.
 */
#pragma once

// The demo pack's static tables, sheets and texts on a real offscreen view of 1024 x 768, a new
// player, the scene's popup factory with the castle, rating and what's-new popups, and a running
// game scene to open them on.
#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Debug/DebugMenu.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"
#include "Shop/RateGamePopup.h"
#include "Shop/StartEndGamePopup.h"
#include "Shop/WhatsNewPopup.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Menu.h"
#include "scene/SpriteFrameCache.h"

#include "support/BareSave.h"
#include "support/BareScene.h"
#include "support/DemoPackView.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <memory>

class MetaPopupStage : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override
    {
        // A file helper left by an earlier test is dropped first, and the bundle path is set on
        // the new one before the relative sheet names below are looked up.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        engine::GL::invalidateStateCache();
        _view = support::openDirectorView(kWidth, kHeight);
        ASSERT_NE(_view, nullptr);
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/workers.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        _save = std::make_unique<testsupport::BareSave>();
        MRWEventManager::Create();
        Settings::Create();
        LocalisationManager::Create();
        ConfigWiring::Connect();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        // The profile comes after the static tables are loaded and is destroyed before them.
        Profile::Create();
        KVScene::ClearPopupCreators();
        KVPopupFactory::RegisterCreators();
        StartEndGamePopup::Register();
        RateGamePopup::Register();
        WhatsNewPopup::Register();
        // Drops render commands still queued from an earlier scene, whose nodes may be gone.
        engine::Director::getInstance()->getRenderer()->clean();
        _scene = testsupport::BareScene::create();
        ASSERT_NE(_scene, nullptr);
        support::runScene(_scene);
    }

    void TearDown() override
    {
        // SetUp does not create this menu; a test may have brought it up.
        DebugMenu::Destroy();
        support::closeDirectorView(_view);
        KVPopupFactory::ClearCreateFunctions();
        KVScene::ClearPopupCreators();
        Profile::Destroy();
        Config::Destroy();
        LocalisationManager::Destroy();
        Settings::Destroy();
        MRWEventManager::Destroy();
        // The save goes only after the profile and settings created on top of it.
        _save.reset();
        engine::FileUtils::destroyInstance();
    }

    static void runFor(float seconds)
    {
        // The frame count is cut down to a whole number: 0.5 seconds gives 30 frames, while 0.01
        // gives 0.6 and so none.
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame)
        {
            support::stepFrame(1.0f / 60.0f);
            support::drainAutoreleasePool();
        }
    }

    static void tapAt(const engine::Vec2& world) { testsupport::tapAt(world); }
    static engine::Vec2 worldCentre(const engine::Node* node) { return testsupport::worldCentre(node); }

    // The menu's button of the given position among the menu's buttons.
    static KVButton* button(const engine::Menu* menu, std::size_t index = 0)
    {
        // Only KVButton children are counted. With a label, button A and button B in the menu,
        // index 1 gives B and index 2 gives null.
        std::size_t seen = 0;
        for (engine::Node* child : menu->getChildren())
            if (auto* found = dynamic_cast<KVButton*>(child))
                if (seen++ == index)
                    return found;
        return nullptr;
    }

    template <class Popup>
    Popup* opened() const
    {
        // Null when no popup of that type is open or when it is of another class.
        return dynamic_cast<Popup*>(_scene->GetPopupOfType(Popup::kType));
    }

    // The popup is drawn where it stands: its middle is not the black of the cleared view.
    bool drawnAt(const engine::Vec2& world)
    {
        support::drawIntoView(_view, _scene);
        const testsupport::Pixel pixel = support::viewPixel(_view, static_cast<int>(world.x), static_cast<int>(world.y));
        // The sum must exceed 90, so a pixel of 30, 30, 30 still counts as black and 31, 30, 30 as
        // drawn.
        return pixel.r + pixel.g + pixel.b > 90;
    }

    engine::ENEAGLView* _view = nullptr;
    std::unique_ptr<testsupport::BareSave> _save;
    testsupport::BareScene* _scene = nullptr;
};
