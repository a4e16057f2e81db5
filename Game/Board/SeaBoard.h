#pragma once

#include "Board/Board.h"
#include "Board/GameRuleset.h"
#include "Board/Ship.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/SeaParameters.h"

#include <cstddef>

// The board of mode 3. Stands in until the sea's own rules are built: it only creates and
// places its ship.
class SeaBoard : public Board
{
public:
    static constexpr int kShipId = 38;

    ~SeaBoard() override
    {
        if (mpShip != nullptr)
            mpShip->release();
    }

    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}

    // Null when the ship's kind has no definition or its picture cannot be made.
    Ship* CreateShip(int column, int row)
    {
        const Config* config = Config::GetInstance();
        PuzzleDefinition* kind = config != nullptr ? config->GetPuzzleDefinition(kShipId) : nullptr;
        if (kind == nullptr)
            return nullptr;
        const SeaParameters* sea = mpGameRuleset != nullptr ? mpGameRuleset->GetSeaParams() : nullptr;
        // Until the sea names its ship pictures, the kind's own picture stands for them.
        const std::string image = sea != nullptr && !sea->msShipImage.empty() ? sea->msShipImage : kind->GetImageName();
        Ship* ship = Ship::create(kind, image);
        if (ship == nullptr || column < 0 || column >= static_cast<int>(mGrid.size()) || row < 0 || row >= GetRowsCount())
            return nullptr;
        auto& cells = mGrid[static_cast<std::size_t>(column)];
        if (cells.size() < static_cast<std::size_t>(2 * GetRowsCount()))
            cells.resize(static_cast<std::size_t>(2 * GetRowsCount()), nullptr);
        ENGINE_ASSERT(cells[static_cast<std::size_t>(row)] == nullptr && "the ship's cell is free");
        ship->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        ship->setPosition(GetCellPosition(column, row));
        ship->miColumn = column;
        ship->miRow = row;
        ship->retain();
        mpShip = ship;
        addChild(ship);
        // The cell holds a reference of its own, as every cell does.
        ship->retain();
        cells[static_cast<std::size_t>(row)] = ship;
        return ship;
    }

    Ship* mpShip = nullptr; // retained
};
