#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The scripted pieces of a tutorial board: per column, the ids the piece factory takes before
// its weighted choice. Each column's next piece is its vector's last id.
class PuzzleTutorialDefinition
{
public:
    static constexpr int MAX_COLUMNS = 7;

    // The last id of the column, removed; -1 once the column is empty. A column outside
    // 0..MAX_COLUMNS-1 stops the program.
    int popPuzzle(int column);

    // Not read by the queue.
    std::uint64_t mHeader = 0;
    std::array<std::vector<std::int32_t>, MAX_COLUMNS> mvColumns;
};
