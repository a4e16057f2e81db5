/*
 * Checks that popPuzzle() hands out a column's ids from the back until it yields -1, and that a
 * column index outside the board ends the process.
 */
#include "Board/PuzzleTutorialDefinition.h"

#include <gtest/gtest.h>

TEST(PuzzleTutorialDefinitionTest, AColumnGivesItsLastIdFirstAndThenNothing)
{
    PuzzleTutorialDefinition definition;
    definition.mvColumns[0] = {5, 9};
    definition.mvColumns[6] = {4};
    EXPECT_EQ(definition.popPuzzle(0), 9);
    EXPECT_EQ(definition.popPuzzle(0), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(definition.popPuzzle(0), -1) << "nothing refills a column";
    EXPECT_EQ(definition.popPuzzle(6), 4);
    EXPECT_EQ(definition.popPuzzle(6), -1);
}

TEST(PuzzleTutorialDefinitionTest, AColumnOutsideTheBoardStops)
{
    PuzzleTutorialDefinition definition;
    // The same upper-bound message is expected for -1, so a negative index must fail that check
    // too.
    for (int column : {7, 8, -1})
        EXPECT_DEATH(definition.popPuzzle(column), "popPuzzle.*PuzzleTutorialDefinition.*column < MAX_COLUMNS")
            << column;
}
