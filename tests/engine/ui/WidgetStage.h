#pragma once

#include "support/GLContext.h"

#include "events/Touch.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
class ENEAGLView;
class Scene;
}

// A real offscreen view of WIDTH x HEIGHT points under the director, a running scene, and one
// finger whose phases are sent through the director's event dispatcher in GL coordinates.
class WidgetStage : public ::testing::Test
{
protected:
    static constexpr int WIDTH = 240;
    static constexpr int HEIGHT = 160;

    void SetUp() override;
    void TearDown() override;

    void touchBegan(float x, float y);
    void touchMoved(float x, float y);
    void touchEnded(float x, float y);
    void touchCancelled(float x, float y);

    // Clears to opaque black, draws the scene and reads pixel (x, y), y from the bottom.
    testsupport::Pixel drawAndRead(int x, int y);

    engine::Scene* _scene = nullptr;
    engine::ENEAGLView* _view = nullptr; // retained

private:
    void send(int code, float x, float y);

    std::unique_ptr<engine::Touch> _touch;
};
