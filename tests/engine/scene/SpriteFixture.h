#pragma once

#include "support/GLContext.h"
#include "support/TempDir.h"

#include "text/Color4B.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace engine {
class ENEAGLView;
class Node;
class Renderer;
class Texture2D;
}

// A real offscreen EAGL view (RGBA8) with the director on a GL view of SIZE x SIZE points in the 2-D
// projection, its texture cache, and a bundle of its own that holds "error_texture.png".
class SpriteFixture : public ::testing::Test
{
protected:
    static constexpr int SIZE = 64;

    void SetUp() override;
    void TearDown() override;

    engine::Renderer* renderer() const;
    // A w x h texture of one colour, cached under `key`.
    engine::Texture2D* solidTexture(const std::string& key, int width, int height,
                                    const engine::Color4B& color, bool premultiplied = false);
    // Clears to opaque black, visits `node` as the root and renders the frame.
    void drawFrame(engine::Node* node);
    // Pixel (x, y) of the last frame, y from the bottom.
    testsupport::Pixel readPixel(int x, int y) const;
    // Draw calls of the last drawFrame.
    std::int64_t lastDrawCalls() const { return _lastDrawCalls; }
    // Runs `script` with python3 in the bundle directory; false when it fails.
    bool runPython(const std::string& script) const;

    engine::ENEAGLView* _view = nullptr; // retained
    testsupport::TempDir _bundle;
    std::int64_t _lastDrawCalls = 0;
};
