#pragma once

#include "Board/Board.h"
#include "Board/MineLighting.h"

// The board of mode 2. Stands in until the mine's own rules are built: it moves and collects
// nothing yet, but keeps the lights of its pieces.
class MineBoard : public Board
{
public:
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}

    void RecalculateLights() const { MineLighting(*this).RecalculateLights(); }
    void CollectNeighbourLights(Puzzle* piece) const { MineLighting(*this).CollectNeighbourLights(piece); }
};
