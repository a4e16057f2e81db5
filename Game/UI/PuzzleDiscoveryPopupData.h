#pragma once

#include "UI/PopupData.h"

#include <cstdint>

class PuzzleDefinition;

// The puzzle discovery popup (type 16); the puzzle is required.
class PuzzleDiscoveryPopupData : public PopupData
{
public:
    PuzzleDiscoveryPopupData(PuzzleDefinition* puzzle, std::int32_t value)
        : mpPuzzle(puzzle), miValue(value)
    {
    }

    PuzzleDefinition* mpPuzzle;
    std::int32_t miValue;
};
