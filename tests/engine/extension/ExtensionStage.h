#pragma once

#include "support/GLContext.h"

#include "events/Touch.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace engine {
class ENEAGLView;
class Node;
class Scene;
}

// A real offscreen view of WIDTH x HEIGHT points (one point, one pixel) under the director, with
// a running scene, a phone screen of a known density, injected touches in GL coordinates and
// frames stepped with a fixed delta.
class ExtensionStage : public ::testing::Test
{
protected:
    static constexpr int WIDTH = 240;
    static constexpr int HEIGHT = 160;

    void SetUp() override;
    void TearDown() override;

    // Phases of the finger `id` at (x, y) in GL coordinates (origin bottom left).
    void touchBegan(float x, float y, int id = 0);
    void touchMoved(float x, float y, int id = 0);
    void touchEnded(float x, float y, int id = 0);
    void touchCancelled(float x, float y, int id = 0);
    engine::Touch* touch(int id = 0);

    // Scheduler update (actions included) and a visit of the scene, without drawing.
    void step(int frames = 1);
    // Clears to opaque black and draws the scene; unless `transformsUpdated`, only the nodes
    // changed since the last frame recompute their transforms, as in the game's own frames.
    void drawFrame(bool transformsUpdated = true);
    // Pixel (x, y), y from the bottom.
    testsupport::Pixel readPixel(int x, int y) const;

    engine::Scene* _scene = nullptr;
    engine::ENEAGLView* _view = nullptr; // retained

private:
    void send(int code, float x, float y, int id);

    std::map<int, std::unique_ptr<engine::Touch>> _touches;
};
