#pragma once

#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListener.h"
#include "UI/KVPopup.h"
#include "UI/PopupData.h"

#include "support/FrameDriver.h"
#include "support/board/BoardContentFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ENEAGLView;
class Scene;
}

// What one listener saw of the hub's events, in order, with the int payloads read out.
class EventLog : public MRWEventListener
{
public:
    explicit EventLog(std::vector<int> types);
    ~EventLog() override;
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    int count(int type) const;
    struct Seen
    {
        int type;
        std::vector<int> ints;
        std::string text;
        std::string payloadText; // of a text-and-number payload
    };
    std::vector<Seen> seen;

private:
    std::vector<int> mvTypes;
};

// A popup that only has to exist, of any type.
class StagePopup : public KVPopup
{
public:
    StagePopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}
    void SetInteractive(bool) override {}
};

// The board content pack with the game's real interface sheet, a 1136 x 640 offscreen view, and
// the managers a board scene talks to: tutorials, challenges, achievements, timers.
class BoardSceneStage : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;
    // A royal quest of the stage's configuration, so that a quest can be joined.
    static constexpr int kRoyalQuest = 10;

    void SetUp() override;
    void TearDown() override;
    // Files a stage of its own writes over the pack's, before it is loaded.
    virtual void AddFiles(std::map<std::string, std::string>& /*files*/) {}

    // A village board of the content pack's village.
    BoardScene* villageBoard(int mode, int entryMode = 2);
    // Drives frames until the scene runs with its enter transition finished.
    void enter(BoardScene* scene);
    // The scene, entered. A scene that never runs leaves its bottom bar behind, so every test
    // runs the scenes it makes.
    BoardScene* entered(BoardScene* scene);
    // Frames of 1/60 s for `seconds`, after one to settle the clock.
    void runFor(float seconds);
    // One frame to settle the clock, then one frame of each length.
    void runFrames(std::initializer_list<float> deltas);
    // Replaces the running scene and drives frames until it runs.
    void show(engine::Scene* scene);
    // Runs an empty scene, dropping the board scene; the director has run a frame after it.
    void leave();
    VillageDefinition* village() const { return mContent->village(); }
    // Popups of the type open with whatever payload; their payloads are kept here.
    void recordPopups(KVPopupType type);

    struct OpenedPopup
    {
        KVPopupType type;
        std::unique_ptr<PopupData> payload;
    };
    std::vector<OpenedPopup> mOpened;
    std::unique_ptr<testsupport::BoardContent> mContent;
    engine::ENEAGLView* mView = nullptr;
    // The director's frames, on one virtual clock for the whole test.
    std::unique_ptr<testsupport::FrameDriver> mDriver;
};
