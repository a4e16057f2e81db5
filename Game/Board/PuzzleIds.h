#pragma once

// Piece kinds that the board's rules name by id.
namespace PuzzleIds {
constexpr int kShip = 38;
constexpr int kPresent = 245;
constexpr int kWhirl = 247;
constexpr int kPirateBoss = 253;
constexpr int kImmovable = 263;
constexpr int kLava = 264;
constexpr int kNextGroupWild = 269;
} // namespace PuzzleIds
