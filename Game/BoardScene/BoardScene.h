#pragma once

#include "UI/KVScene.h"

#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "math/Vec2.h"

#include <cstdint>

class Board;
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
    // The world position of the resource's inventory slot; zero while the panel has none.
    virtual engine::Vec2 GetResourceSlotWorldPosition(std::int32_t /*resourceId*/) { return engine::Vec2::ZERO; }

protected:
    BoardScene();
    ~BoardScene() override;
};
