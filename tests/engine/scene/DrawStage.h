#pragma once

#include "support/GLContext.h"

#include "renderer/CustomCommand.h"
#include "scene/Node.h"
#include "text/Color4B.h"

#include <gtest/gtest.h>

// A real 64 x 64 offscreen context with the Director, its renderer and an orthographic
// projection in which one point is one pixel.
class DrawStage : public ::testing::Test
{
protected:
    static constexpr int SIZE = 64;

    void SetUp() override;
    void TearDown() override;

    // Clears to opaque black (stencil 0), visits `root` as the running scene would and renders.
    void drawFrame(engine::Node* root);
    testsupport::Pixel pixel(int x, int y) const { return _context.readPixel(x, y); }

    testsupport::GLContext _context{SIZE, SIZE};
};

// A node that fills its content rectangle with one colour.
class ColorRect : public engine::Node
{
public:
    static ColorRect* create(const engine::Color4B& color, float x, float y, float width,
                             float height);

    void draw(engine::Renderer* renderer, const engine::Mat4& transform,
              bool transformUpdated) override;
    using engine::Node::draw;

private:
    engine::Color4B _color;
    engine::CustomCommand _command;
};

namespace testsupport {
const Pixel BLACK{0, 0, 0, 255};
const Pixel RED{255, 0, 0, 255};
const Pixel GREEN{0, 255, 0, 255};
const Pixel BLUE{0, 0, 255, 255};
} // namespace testsupport
