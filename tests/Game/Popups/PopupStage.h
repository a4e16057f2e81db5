#pragma once

#include "Foundation/IMRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"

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

class KVScene;

// The settings and naming popups' world on a real offscreen view of 1024 x 768: the demo pack
// as the bundle with its configuration loaded, a ready save, the event hub, settings, texts, a
// fresh profile, the recording sound player, the popup factory with the real popups (the
// confirmation and log-in prompts recorded) and a bare game scene running.
class PopupStage : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static void runFor(float seconds) { menusupport::runFor(seconds); }
    static void tapAt(const engine::Vec2& world) { testsupport::tapAt(world); }
    static engine::Vec2 worldCentre(const engine::Node* node) { return testsupport::worldCentre(node); }
    // Opens the popup on the running scene and lets it finish opening.
    template <typename Popup>
    Popup* open(KVPopupType type, PopupData* payload)
    {
        EXPECT_TRUE(_scene->TryToAddPopup(type, payload, false)) << "type " << type;
        runFor(0.3f);
        return dynamic_cast<Popup*>(_scene->GetPopupOfType(type));
    }
    int logCount(const std::string& text) const { return testsupport::countDemoPackLogLines(text); }
    // The settings entry as the save container holds it.
    static std::string savedSettings();
    // One number or flag of the saved settings; NaN when it is not there.
    static double savedSetting(const char* key);
    // Every event of the type sent from now on.
    void recordEvents(int type);

    struct Seen
    {
        int type;
        const IMRWEventData* data; // valid only while the event is dispatched
        std::string describe;
    };
    std::vector<Seen> _events;

    testsupport::TempDir _documents;
    engine::ENEAGLView* _view = nullptr;
    KVScene* _scene = nullptr;
    menusupport::SoundRecorder* _sounds = nullptr;
    std::unique_ptr<menusupport::MenuPopups> _popups;
    std::vector<std::unique_ptr<MRWEventListenerFunctional>> _listeners;
    static std::vector<std::string>& logged() { return testsupport::demoPackLog(); }
};
