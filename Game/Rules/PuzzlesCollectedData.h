#pragma once

#include "Foundation/IMRWEventData.h"
#include "Rules/BoardPiece.h"

#include <utility>
#include <vector>

// The pieces a board collected at once. The pieces are borrowed from the board.
class PuzzlesCollectedData : public IMRWEventData
{
public:
    PuzzlesCollectedData(std::vector<BoardPiece*> puzzles, bool byChain, bool secondFlag)
        : mvPuzzles(std::move(puzzles)), mbByChain(byChain), mbSecondFlag(secondFlag)
    {
    }
    // The board hands its own pieces' list.
    template <class Piece>
    PuzzlesCollectedData(const std::vector<Piece*>& puzzles, bool byChain, bool secondFlag)
        : mvPuzzles(puzzles.begin(), puzzles.end()), mbByChain(byChain), mbSecondFlag(secondFlag)
    {
    }

    // The challenge managers append the linked pieces in place, for every later listener.
    mutable std::vector<BoardPiece*> mvPuzzles;
    // True for a chain the player drew.
    const bool mbByChain;
    // Only the sea board sets it; the challenge managers skip such events.
    const bool mbSecondFlag;
};
