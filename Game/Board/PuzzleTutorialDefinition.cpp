#include "Board/PuzzleTutorialDefinition.h"

#include "base/Macros.h"

int PuzzleTutorialDefinition::popPuzzle(int column)
{
    // A negative column would read before the vectors as a large one reads past them.
    ENGINE_ASSERT(column >= 0 && column < MAX_COLUMNS);
    std::vector<std::int32_t>& pieces = mvColumns[static_cast<std::size_t>(column)];
    if (pieces.empty())
        return -1;
    const int id = pieces.back();
    pieces.pop_back();
    return id;
}
