/*
 * Pins down how the three colour types convert and compare. Floats are scaled by 255, cut to whole
 * bytes and limited to 0 to 255, while a three-byte colour compares with a four-byte one as if its
 * alpha were 255. The named constants are then run through the same conversions and comparisons to
 * show that the types agree.
 */
#include "text/Colors.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine;

namespace {

void expectBytes(const Color4B& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

} // namespace

TEST(Color, FloatToByteTruncatesTowardZero)
{
    // 0.5 * 255 is 127.5 and becomes 127, and 0.999 * 255 is about 254.7 and becomes 254. Rounding
    // to nearest would give 128 and 255 and break the match with the ORANGE constant.
    const Color4B orange(Color4F(1.0f, 0.5f, 0.0f, 1.0f));
    expectBytes(orange, 255, 127, 0, 255);
    expectBytes(Color4B(Color4F(0.999f, 0.0f, 0.0f, 0.0f)), 254, 0, 0, 0);
    EXPECT_EQ(std::memcmp(&orange, &Color4B::ORANGE, sizeof(orange)), 0);
}

TEST(Color, FloatsOutsideTheUnitRangeStopAtTheEnds)
{
    // Without the limits, a cast of -127.5 or 510 to a byte would not give a usable value.
    expectBytes(Color4B(Color4F(-0.5f, 2.0f, 1.0001f, 0.0f)), 0, 255, 255, 0);
}

TEST(Color, ThreeBytesEqualFourOnlyWhenFullyOpaque)
{
    EXPECT_FALSE(Color3B::WHITE != Color4B::WHITE);
    // One step less alpha is enough to make the colours differ, even though red, green and blue
    // match.
    EXPECT_TRUE(Color3B::WHITE != Color4B(255, 255, 255, 254));
    EXPECT_TRUE(Color3B::WHITE != Color4B(255, 254, 255, 255));

    EXPECT_TRUE(Color3B(Color4B(10, 20, 30, 40)) == Color3B(10, 20, 30));
    EXPECT_FALSE(Color3B(10, 20, 30) == Color3B(10, 20, 31));
}

TEST(Color, DefaultsAreTransparentBlack)
{
    expectBytes(Color4B(), 0, 0, 0, 0);
    EXPECT_TRUE(Color3B() == Color3B::BLACK);
    EXPECT_EQ(Color4F().a, 0.0f);
}

TEST(Color, NamedConstantsAgreeAcrossTheThreeTypes)
{
    struct Case { const char* name; Color3B c3; Color4B c4; Color4F f; Color4B expected; };
    const Case cases[] = {
        {"WHITE", Color3B::WHITE, Color4B::WHITE, Color4F::WHITE, {255, 255, 255, 255}},
        {"YELLOW", Color3B::YELLOW, Color4B::YELLOW, Color4F::YELLOW, {255, 255, 0, 255}},
        {"GREEN", Color3B::GREEN, Color4B::GREEN, Color4F::GREEN, {0, 255, 0, 255}},
        {"BLUE", Color3B::BLUE, Color4B::BLUE, Color4F::BLUE, {0, 0, 255, 255}},
        {"RED", Color3B::RED, Color4B::RED, Color4F::RED, {255, 0, 0, 255}},
        {"MAGENTA", Color3B::MAGENTA, Color4B::MAGENTA, Color4F::MAGENTA, {255, 0, 255, 255}},
        {"BLACK", Color3B::BLACK, Color4B::BLACK, Color4F::BLACK, {0, 0, 0, 255}},
        {"ORANGE", Color3B::ORANGE, Color4B::ORANGE, Color4F::ORANGE, {255, 127, 0, 255}},
        {"GRAY", Color3B::GRAY, Color4B::GRAY, Color4F::GRAY, {166, 166, 166, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectBytes(c.c4, c.expected.r, c.expected.g, c.expected.b, c.expected.a);
        // Each expected value has alpha 255, so the mixed comparison comes down to the three
        // colour bytes.
        EXPECT_FALSE(c.c3 != c.expected);
        // GRAY alone differs: 0.65 in floats is not 166 in bytes.
        if (std::strcmp(c.name, "GRAY") != 0)
        {
            // The float GRAY would give 0.65 * 255 = 165.75 and so 165, one below the byte
            // constant.
            const Color4B fromFloat(c.f);
            expectBytes(fromFloat, c.expected.r, c.expected.g, c.expected.b, c.expected.a);
        }
    }
    EXPECT_EQ(Color4F::GRAY.r, 0.65f);
    EXPECT_EQ(Color4F::ORANGE.g, 0.5f);
    EXPECT_TRUE(emptyString.empty());
}
