#include "platform/ENEAGLView.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using engine::ENEAGLView;

namespace {

ENEAGLView* retainedView()
{
    ENEAGLView* view = ENEAGLView::viewWithFrame(engine::Rect(0, 0, 32, 32), engine::kEAGLColorFormatRGBA8, 0x88F0);
    if (view != nullptr)
        view->retain();
    return view;
}

// A view made while another lives, as a new screen's or a next test's is: the older one going
// away must not leave the newer without its context.
TEST(ENEAGLViewTest, ReleasingAViewLeavesAnotherViewsContextCurrent)
{
    ENEAGLView* older = retainedView();
    ENEAGLView* newer = retainedView();
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();

    newer->makeCurrent();
    older->release();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), newer->getContext());
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    EXPECT_NE(buffer, 0u) << "GL calls reach the newer view's context";
    glDeleteBuffers(1, &buffer);

    // Its own context current when it goes: none is current after.
    newer->release();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

} // namespace
