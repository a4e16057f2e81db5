#pragma once

#include "Kingdom/LandLayer.h"

#include "support/GLContext.h"
#include "support/DemoPackView.h"
#include "support/TempDir.h"
#include "support/land/LandFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class ENEAGLView;
}
class LandSave;
class Profile;

// The land map's world on a real offscreen view of 1024 x 768: the demo pack's configuration
// (its land_slots rows give the spot keys 1 to 5, 7 and the barrier 101), a ready save in a
// temporary documents folder, the event hub, texts, a fresh profile, challenges, the time
// manager on a fixed clock and the notification manager; the land file itself comes from a
// temporary resource root.
class LandStage : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    static constexpr std::int64_t kNow = 1000000;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A layer over the fixture's land, on a running game scene.
    LandLayer* makeLayer();
    // The layer's file with the demo's spots 1 to 3, their villages and the barrier 101.
    static landsupport::LandFile smallLand();
    LandSave* save() const;
    static void runFor(float seconds);
    testsupport::Pixel pixelAfterDraw(int x, int y);
    int logCount(const std::string& text) const { return testsupport::countDemoPackLogLines(text); }
    static std::vector<std::string>& logged() { return testsupport::demoPackLog(); }

    testsupport::TempDir _documents;
    engine::ENEAGLView* _view = nullptr;
    std::unique_ptr<landsupport::LandFixture> _land;
};

// A layer that opens its protected steps to the tests.
class OpenLandLayer : public LandLayer
{
public:
    using LandLayer::refreshSpotStatesOnLoad;
    using LandLayer::restorePlacedDecorations;
    using LandLayer::spawnBanner;

    // The layer the real factory would make, but of this type, so the tests may reach its steps.
    static OpenLandLayer* create(KingdomScene* scene, LandDefinition* landDefinition)
    {
        auto* layer = new OpenLandLayer();
        if (!layer->init(scene, landDefinition))
        {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
};
