/*
 * Puts translated boxes and one rotated box through the renderer's visibility test and compares
 * the answers with the expected ones. A director with a GL view has to be set up first, since the
 * boxes are measured against its window; the director is purged at the end.
 */
#include "director/Director.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"

#include <gtest/gtest.h>

using namespace engine;

// The window here is the GL view's 480 x 320 points.
TEST(RendererVisibility, BoxesOverlappingTheWindowAreVisible)
{
    Director::createInstance();
    GLView* view = GLView::createWithRect("visibility", Rect(0, 0, 480, 320));
    ASSERT_NE(view, nullptr);
    Director::getInstance()->setOpenGLView(view);
    ASSERT_EQ(Director::getInstance()->getWinSize().width, 480);
    Renderer renderer;

    struct Case
    {
        const char* name;
        float x, y, w, h;
        bool visible;
    };
    const Case cases[] = {
        {"inside", 100, 100, 50, 50, true},
        {"straddling the left edge", -20, 100, 50, 50, true},
        {"straddling the top edge", 100, 300, 50, 50, true},
        {"entirely to the right", 500, 100, 50, 50, false},
        {"entirely below", 100, -60, 50, 50, false},
        {"touching the right edge only", 480, 100, 50, 50, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mat4 transform;
        Mat4::createTranslation(c.x, c.y, 0, &transform);
        EXPECT_EQ(renderer.checkVisibility(transform, Size(c.w, c.h)), c.visible);
    }

    // Rotated a quarter turn about its corner, a box right of the window swings back into it.
    Mat4 turned;
    Mat4::createTranslation(500, 100, 0, &turned);
    Mat4 quarter;
    quarter.set(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // The quarter turn is on the right, so it applies before the translation. It maps (x, y) to
    // (-y, x), which puts the box at x 450 to 500 and y 100 to 150; the strip from 450 to 480 is
    // in the window.
    EXPECT_TRUE(renderer.checkVisibility(turned * quarter, Size(50, 50)));

    Director::getInstance()->purgeDirector();
}
