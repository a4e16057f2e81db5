#pragma once

// Piece kinds that the board's rules name by id.
namespace PuzzleIds {
enum PuzzleId : int
{
    kEmpty = 11,
    kGas = 36,
    kRubble = 37,
    kShip = 38,
    kMole = 81,
    kPresent = 245,
    kWhirl = 247,
    kPirateBoss = 253,
    kImmovable = 263,
    kLava = 264,
    kNextGroupWild = 269,
};
} // namespace PuzzleIds
