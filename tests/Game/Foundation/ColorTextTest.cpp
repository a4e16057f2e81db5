/*
 * Checks that ParseColor3B and Color3BToString agree on the "r,g,b" form, and what parsing gives
 * for bad input.
 */
#include "Foundation/ColorText.h"

#include <gtest/gtest.h>

#include <string>

TEST(ColorText, ParseKeepsLowBytesAndZeroesWhatIsMissing)
{
    struct Case
    {
        std::string text;
        int r, g, b;
    };
    // Values wrap to their low byte, so 300 gives 300 - 256 = 44. Reading stops at the first thing
    // that is no number or comma: "1;2;3" keeps only the 1.
    const Case cases[] = {
        {"255,128,0", 255, 128, 0},
        {"300,1,2", 44, 1, 2},
        {"7", 7, 0, 0},
        {"7,8", 7, 8, 0},
        {"1, 2, 3", 1, 2, 3},
        {"1;2;3", 1, 0, 0},
        {"red", 0, 0, 0},
        {"", 0, 0, 0},
        {"99999999999999999999,5,6", 255, 5, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("\"" + c.text + "\"");
        const engine::Color3B color = ParseColor3B(c.text);
        EXPECT_EQ(color.r, c.r);
        EXPECT_EQ(color.g, c.g);
        EXPECT_EQ(color.b, c.b);
    }
}

TEST(ColorText, ToStringIsTheFormParseReads)
{
    const engine::Color3B color(255, 128, 0);
    EXPECT_EQ(Color3BToString(color), "255,128,0");
    EXPECT_EQ(ParseColor3B(Color3BToString(color)), color);
    EXPECT_EQ(Color3BToString(engine::Color3B(0, 0, 0)), "0,0,0");
}
