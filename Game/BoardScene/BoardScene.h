#pragma once

#include "UI/KVScene.h"

#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "math/Vec2.h"

#include "BoardScene/NextCollectibleBubble.h"
#include "Progress/Profile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Board;
class TimeFlowBar;
class Puzzle;

// The scene that hosts a board.
class BoardScene : public KVScene
{
public:
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}
    VillageDefinition* GetVillageDefinition() override;
    // 1 farm, 2 mine, 3 sea.
    std::int32_t GetBoardKind();
    // -1 when none.
    std::int32_t GetRememberedPieceId();
    Board* GetBoard();
    void ToggleAutoplay();

    // Chains start only while this is on; on at construction.
    bool IsBoardInputEnabled() const { return mbBoardInputEnabled; }
    void SetBoardInputEnabled(bool enabled) { mbBoardInputEnabled = enabled; }
    // Stand in until the tool panel is built: they count the calls.
    void RefreshToolPanel() { ++miToolPanelRefreshes; }
    void HideToolPanel() { ++miToolPanelHides; }
    // Null while the scene has no time bar.
    TimeFlowBar* GetTimeFlowBar() const { return mpTimeFlowBar; }
    void SetTimeFlowBar(TimeFlowBar* bar) { mpTimeFlowBar = bar; }

    bool mbBoardInputEnabled = true;
    int miToolPanelRefreshes = 0;
    int miToolPanelHides = 0;
    // Counts collected pieces and credits what they give; the scene's collection fills it in.
    virtual void CreditCollectedPuzzle(std::int32_t /*puzzleId*/, std::int32_t /*count*/,
                                       const engine::Vec2& /*worldPoint*/, float /*seconds*/)
    {
    }
    void PostPuzzleDestroyed(Puzzle* piece)
    {
        sendEvent(new MRWEventPuzzleDestroyed("Puzzle destroyed", kMRWEventPuzzleDestroyed,
                                              new MRWEventData<Puzzle*>(piece)));
    }
    // Credits the profile, adds to the board's total and posts 178 (amount, board kind).
    virtual void AddExperienceOnBoard(int amount)
    {
        if (Profile* profile = Profile::GetInstance())
            profile->AddExperience(static_cast<unsigned>(amount > 0 ? amount : 0));
        miExperienceOnBoard += amount;
        sendEvent(new MRWEventGainedExperienceOnBoard("Gained experience on board", kMRWEventGainedExperienceOnBoard,
                                                      new ActionIntIntData(amount, GetBoardKind())));
    }
    // Stand in until the board HUD flies experience stars: it records them (world points).
    virtual void ShowExperienceDrop(int amount, const engine::Vec2& point) { mvExperienceDrops.emplace_back(amount, point); }
    int miExperienceOnBoard = 0;
    std::vector<std::pair<int, engine::Vec2>> mvExperienceDrops;
    // The end-of-board popup; the popups issue opens it.
    virtual void ShowBoardFinishedPopup() { ++miFinishedPopups; }
    // The world position of the resource's inventory slot; zero while the panel has none.
    virtual engine::Vec2 GetResourceSlotWorldPosition(std::int32_t /*resourceId*/) { return engine::Vec2::ZERO; }

    // Stand in until the board HUD is built: experience flying from a board point, in the
    // scene's space, and its credit.
    virtual void DropExperience(int amount, const engine::Vec2& /*scenePoint*/) { miExperienceDropped += amount; }
    virtual void GainedExperienceOnBoard(int amount) { miExperienceGained += amount; }
    int miExperienceDropped = 0;
    int miExperienceGained = 0;

    // The hint bubble; null while none shows.
    NextCollectibleBubble* GetNextCollectibleBubble() const { return mpBubble.get(); }
    void ShowNextCollectibleBubble(NextCollectibleBubble* bubble, const engine::Vec2& point)
    {
        mpBubble.reset(bubble);
        if (bubble != nullptr)
            bubble->mPosition = point;
    }
    void MoveNextCollectibleBubble(const engine::Vec2& point)
    {
        if (mpBubble)
            mpBubble->mPosition = point;
    }
    void RemoveNextCollectibleBubble() { mpBubble.reset(); }

    // -1 when no challenge is played.
    int miChallengeIndex = -1;
    // Stand in until the sea board's island exists: the scene's answer is set.
    bool mbIslandMovesLeft = false;
    bool HasIslandMovesLeft() const { return mbIslandMovesLeft; }
    // Stand in until the end popup and tool panel are built: they count the calls.
    void OnToolUsed() { ++miToolsUsed; }
    int miFinishedPopups = 0;
    int miToolsUsed = 0;
    // Where the tool's target was touched, in world space.
    engine::Vec2 mToolTouchLocation;
    // The frame name, without ".png", of the icon of the tool being applied.
    const std::string& GetCurrentToolIconName() const { return msCurrentToolIconName; }
    std::string msCurrentToolIconName;

protected:
    BoardScene();
    ~BoardScene() override;

private:
    TimeFlowBar* mpTimeFlowBar = nullptr; // not owned
    std::unique_ptr<NextCollectibleBubble> mpBubble;
};
