#pragma once

#include "BoardScene/BoardScene.h"
#include "UI/KVPopup.h"

#include "support/FrameDriver.h"
#include "support/board/BoardContentFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ENEAGLView;
class Scene;
}

class GameRuleset;

// A sound as it was asked for, with its pitch.
struct PlayedSound
{
    int id;
    float pitch;
};

// Real board scenes over the board content pack, with the game's interface sheet, fonts and
// texts, a 1136 x 640 offscreen view, the start-up wiring of the game (popup factory, board
// scene wiring) and the sounds recorded.
class BoardPopupStage : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;

    void SetUp() override;
    void TearDown() override;

    // A village board of the pack's village, running.
    BoardScene* board(int mode);
    // The village's rules under another kind (kept by the stage).
    GameRuleset* rulesetOfKind(int kind);
    void runFor(float seconds);
    void show(engine::Scene* scene);
    void leave();
    // The first open popup of the type on the running board, cast.
    template <typename Popup>
    Popup* open(BoardScene* scene, KVPopupType type)
    {
        return dynamic_cast<Popup*>(scene->GetPopupOfType(type));
    }
    int plays(int id) const;
    // A touch at the window's centre, down and up.
    void tap();

    // Files the stage's pack takes in place of its own, set before SetUp.
    std::map<std::string, std::string> mPackFiles;
    std::vector<PlayedSound> mSounds;
    std::unique_ptr<testsupport::BoardContent> mContent;
    std::vector<std::unique_ptr<GameRuleset>> mRulesets;
    engine::ENEAGLView* mView = nullptr;
    std::unique_ptr<testsupport::FrameDriver> mDriver;
};
