#pragma once

#include "RewardPopupStage.h"

#include "support/FrameDriver.h"

#include "UI/SceneRoutes.h"

#include <functional>
#include <map>
#include <memory>

#include <string>
#include <vector>

class VillageDefinition;
class VillageScene;

// One board that the entry sequence asked for.
struct BoardBuild
{
    int kind;
    int origin;
    VillageDefinition* village;
};

// The entry popups' world: the demo pack read afresh for every test (the popups change villages
// and rulesets), a fresh profile, the tutorial manager, the village scene's managers and sheets,
// the popup rows of the game with the entry popups registered, and the boards recorded instead
// of built unless a test asks for real ones.
class EntryPopupStage : public RewardPopupStage
{
protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override;
    void TearDown() override;

    VillageDefinition* village(int id) const;
    // The village's scene, running; null when it cannot be made.
    VillageScene* runVillage(int id);
    // Boards are built for real from now on.
    void buildRealBoards();
    // Boards are made by `build` from now on, through the scene routes as in the game.
    void buildBoardsWith(std::function<engine::Scene*(int kind, int origin, VillageDefinition* village)> build);
    // Whole main-loop frames of 1/60 s (scene changes happen in them).
    void play(float seconds);

    // How often a sound of the id was asked for since SetUp.
    int played(int id) const;

    // Files found before the pack's own (path -> contents), set before SetUp.
    std::map<std::string, std::string> mPackFiles;
    testsupport::TempDir mPackDir;
    std::vector<BoardBuild> mBuilds;
    std::vector<int> mPlayed;
    std::unique_ptr<testsupport::FrameDriver> mDriver;
    // The routes of the start-up wiring, with the real boards.
    SceneRoutesHooks mWiredRoutes;
};
