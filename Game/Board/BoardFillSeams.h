#pragma once

class Board;
class Puzzle;

// The few base operations of filling and removal the farm and mine boards need, until the base
// board carries its own; each does only the bookkeeping those boards rely on.
namespace BoardFillSeams {

// Puts the piece at its cell's position as a child of the board and records a morpher or a
// background piece; the grid itself is the caller's.
void PlacePuzzle(Board& board, Puzzle* piece, int column, int row);
// Joins the board's morphers and starts the morphers' looping sound.
void RecordMorpher(Board& board, Puzzle* piece);
// `count` pieces of the factory's queue enter above the column and fall into place.
void SpawnPuzzlesAtTopOfColumn(Board& board, int count, int column);
// Takes the piece off the grid (a background piece off its list) and starts its removal; the
// board keeps one reference until the removal has ended.
void RemovePuzzle(Board& board, Puzzle* piece, float delay, bool special);
// Every piece but maps, chests, the ship and morphers, as one collection.
void CollectAllOrdinaryPuzzles(Board& board);

} // namespace BoardFillSeams
