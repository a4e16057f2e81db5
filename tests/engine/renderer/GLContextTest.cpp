/*
 * Checks the support classes used by GL tests: the context's surface has the expected bit depths,
 * drawn pixels can be read back, and the counter sees core and extension calls alike.
 */
#include "support/GLCallCounter.h"
#include "support/GLContext.h"

#include "renderer/OpenGL.h"

#include <gtest/gtest.h>

using testsupport::GLCallCounter;
using testsupport::GLContext;
using testsupport::Pixel;

TEST(GLContext, OffersTheSurfaceTheViewAsksFor)
{
    GLContext context;
    ASSERT_TRUE(context.isValid()) << context.error();

    GLint bits[6] = {};
    const GLenum names[6] = {GL_RED_BITS,   GL_GREEN_BITS, GL_BLUE_BITS,
                             GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (int i = 0; i < 6; ++i)
        glGetIntegerv(names[i], &bits[i]);

    EXPECT_EQ(bits[0], 8);
    EXPECT_EQ(bits[1], 8);
    EXPECT_EQ(bits[2], 8);
    EXPECT_EQ(bits[3], 8);
    // A driver may offer more depth bits than asked for, so only the minimum is fixed; the other
    // sizes must match exactly.
    EXPECT_GE(bits[4], 24);
    EXPECT_EQ(bits[5], 8);
}

TEST(GLContext, ReadsBackWhatWasDrawn)
{
    GLContext context(32, 16);
    ASSERT_TRUE(context.isValid()) << context.error();

    context.clear(0.0f, 0.0f, 1.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    // The scissor box limits the clear to columns 0 to 7 and rows 0 to 3, so (2, 2) turns red
    // while (20, 10) stays blue.
    glScissor(0, 0, 8, 4);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    EXPECT_EQ(context.readPixel(2, 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(context.readPixel(20, 10), (Pixel{0, 0, 255, 255}));
    const std::vector<std::uint8_t> pixels = context.readPixels();
    ASSERT_EQ(pixels.size(), 32u * 16u * 4u);
    EXPECT_EQ(pixels[0], 255);            // bottom-left row comes first
    // The last pixel, at column 31 of row 15: (15 * 32 + 31) * 4 + 2 = 2046 is its blue byte.
    EXPECT_EQ(pixels[(15 * 32 + 31) * 4 + 2], 255);
}

TEST(GLCallCounter, CountsCoreAndExtensionCallsSinceConstruction)
{
    GLContext context;
    ASSERT_TRUE(context.isValid()) << context.error();
    glClear(GL_COLOR_BUFFER_BIT);

    GLCallCounter counter;
    glClear(GL_COLOR_BUFFER_BIT);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint array = 0;
    glGenVertexArraysOES(1, &array);
    glBindVertexArrayOES(array);
    glBindVertexArrayOES(0);
    glDeleteVertexArraysOES(1, &array);

    EXPECT_EQ(counter.count("glClear"), 2);
    EXPECT_EQ(counter.count("glBindVertexArrayOES"), 2);
    // Two clears, one generate, two binds and one delete; the clear made before the counter
    // existed is left out.
    EXPECT_EQ(counter.total(), 6) << counter.summary();
    EXPECT_NE(array, 0u);

    counter.reset();
    EXPECT_EQ(counter.total(), 0);
}
