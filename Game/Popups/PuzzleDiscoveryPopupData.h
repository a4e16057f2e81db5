/*
 * Bundles a piece pointer, which it never deletes, with a flag and a source text that is moved in.
 */
#pragma once

#include "UI/PopupData.h"

#include <string>

class PuzzleDefinition;

// What the piece discovery popup shows.
class PuzzleDiscoveryPopupData : public PopupData
{
public:
    PuzzleDiscoveryPopupData(PuzzleDefinition* puzzle, int flag, std::string source)
        : mpPuzzle(puzzle), miFlag(flag), msSource(std::move(source))
    {
    }

    PuzzleDefinition* mpPuzzle;
    int miFlag;
    std::string msSource;
};
