#pragma once

#include "UI/KVScene.h"

#include <cstdint>

class Board;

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

protected:
    BoardScene();
    ~BoardScene() override;
};
