#pragma once

#include "UI/KVScene.h"

#include "Foundation/MRWEventListener.h"

#include "support/DemoPackView.h"
#include "support/TempDir.h"
#include "support/menu/MenuFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
class ENEAGLView;
class Node;
}

class PuzzleDefinition;

// A game scene of a chosen kind that shows a chosen village (or none).
class PopupScene : public KVScene
{
public:
    static PopupScene* create(int sceneType, VillageDefinition* village);
    VillageDefinition* GetVillageDefinition() override { return mpVillage; }
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}

private:
    PopupScene(int sceneType, VillageDefinition* village) : KVScene(sceneType), mpVillage(village) {}
    VillageDefinition* mpVillage;
};

// Counts the events of its types, in order.
class EventLog : public MRWEventListener
{
public:
    explicit EventLog(std::vector<int> types);
    ~EventLog() override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    int count(int type) const;

    std::vector<int> seen;
    std::vector<std::string> names;

private:
    std::vector<int> mvTypes;
};

// The popups' world on a real offscreen view of 1024 x 768: the demo pack with its configuration
// loaded, a ready save in a temporary documents directory, the event hub, settings, texts, a
// fresh profile, the sound recorder, the popup rows of the game, and a seeded rand().
class RewardPopupStage : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    PopupScene* runScene(int sceneType = 1, VillageDefinition* village = nullptr);
    // Frames of 1/60 s; the queued draws are dropped after each.
    static void runFor(float seconds);
    static void tapAt(const engine::Vec2& world) { testsupport::tapAt(world); }
    static engine::Vec2 worldCentre(const engine::Node* node) { return testsupport::worldCentre(node); }
    static PuzzleDefinition* puzzle(int id);
    // The daily reward calendar at `day` with the given special prizes already taken.
    static void setDailyDay(int day, const std::vector<int>& taken = {});
    int logCount(const std::string& text) const { return testsupport::countDemoPackLogLines(text); }
    static std::vector<std::string>& logged() { return testsupport::demoPackLog(); }

    testsupport::TempDir _documents;
    engine::ENEAGLView* _view = nullptr;
    menusupport::SoundRecorder* _sounds = nullptr;
};
