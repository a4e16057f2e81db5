#pragma once

#include "support/BareSave.h"
#include "support/FrameDriver.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class VillageDefinition;
class VillageScene;

namespace engine {
class ENEAGLView;
class Touch;
}

// The demo content pack on a 1024 x 768 offscreen view (so that map points are screen points),
// with the managers a village scene meets and an empty save. Files the test writes into its own
// folder are found before the pack's, so a test replaces a village's layout by writing
// "Villages/village_01.json".
class VillageSceneFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    void SetUp() override;
    void TearDown() override;

    void WriteFile(const std::string& name, const std::string& contents);
    VillageDefinition* Village(int id) const;
    // Null when create fails.
    VillageScene* CreateScene(int villageId, bool fromKingdom = false);
    // The entry as the save holds it, empty when there is none.
    static std::string ReadEntry(int villageId);
    static void WriteEntry(int villageId, const std::string& text);

    // Touches at map points (which are screen points here), straight into the scene's handlers.
    static void Tap(VillageScene* scene, float x, float y);
    static void Drag(VillageScene* scene, float x, float y, float dx, float dy);

    // What jq prints for `filter` over `json`, without the final new line.
    static std::string Jq(const std::string& filter, const std::string& json);

    // Types of the events posted since SetUp, and the int payloads of 226 and 206.
    std::vector<int> mvEvents;
    std::vector<int> mvChallengeManagerPayloads;
    std::vector<int> mvDisabledUnlockPuzzles;

    // Village 1 starts with the well, the first lesson's target; tests about something else
    // keep it out, so the spots, saves and touches they count stay those of the layout alone.
    // A test may set it in its constructor.
    bool mbWellInPreset = false;

    // The view's size; a test may change it in its constructor.
    int miViewWidth = kWidth;
    int miViewHeight = kHeight;

    testsupport::TempDir mFiles;
    std::unique_ptr<testsupport::BareSave> mSave;
    std::unique_ptr<testsupport::FrameDriver> mDriver;
    engine::ENEAGLView* mpView = nullptr;
    std::vector<void*> mvListeners;
};
