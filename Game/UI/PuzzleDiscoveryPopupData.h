#pragma once

#include "UI/PopupData.h"

#include <cstdint>
#include <string>
#include <utility>

class PuzzleDefinition;

// What the piece discovery popup (type 16) shows; no popup opens without the piece.
class PuzzleDiscoveryPopupData : public PopupData
{
public:
    // The appearance kind: 0 for a piece found in a village bush, 1 for any other source.
    PuzzleDiscoveryPopupData(PuzzleDefinition* puzzle, std::int32_t kind, std::string source = std::string())
        : mpPuzzle(puzzle), miKind(kind), msSource(std::move(source))
    {
    }

    PuzzleDefinition* mpPuzzle;
    std::int32_t miKind;
    std::string msSource; // where it was found, for the logs; the popup does not show it
};
