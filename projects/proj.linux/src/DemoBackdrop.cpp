/*
 * Paints three horizontal bands by clearing the screen through a scissor box instead of drawing
 * geometry. `draw` queues a custom command, and the renderer calls `drawBands` back when it
 * reaches that command, so the GL calls happen in the renderer's order.
 */
#include "DemoBackdrop.h"

#include "core/Director.h"
#include "platform/GLView.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"

#include <new>

DemoBackdrop* DemoBackdrop::create()
{
    auto* backdrop = new (std::nothrow) DemoBackdrop();
    if (backdrop == nullptr || !backdrop->init())
    {
        delete backdrop;
        return nullptr;
    }
    backdrop->autorelease();
    return backdrop;
}

void DemoBackdrop::draw(engine::Renderer* renderer, const engine::Mat4&, bool)
{
    // The command is a member because the renderer is given its address and uses it after `draw`
    // has returned.
    _command.init(_globalZOrder);
    _command.func = [this] { drawBands(); };
    renderer->addCommand(&_command);
}

void DemoBackdrop::drawBands()
{
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* glView = director->getOpenGLView();
    if (glView == nullptr)
        return;
    const engine::Size size = director->getWinSize();
    const float colours[][3] = {{0.16f, 0.36f, 0.22f}, {0.85f, 0.66f, 0.22f}, {0.72f, 0.25f, 0.18f}};
    // The bands slide one point a frame, so the frame count shows in the picture.
    const float shift = static_cast<float>(director->getTotalFrames() % 64);

    // glClear ignores the viewport but honours the scissor box. At frame 70 the shift is 70 % 64 =
    // 6, so each band starts at x = 6 and is 12 points narrower than the design width.
    glEnable(GL_SCISSOR_TEST);
    const float bandHeight = size.height / 3.0f;
    for (int band = 0; band < 3; ++band)
    {
        glView->setScissorInPoints(shift, bandHeight * static_cast<float>(band), size.width - 2.0f * shift,
                                   bandHeight);
        glClearColor(colours[band][0], colours[band][1], colours[band][2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // GL state outlives this call: a scissor test or band colour left set would affect later
    // clears.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}
