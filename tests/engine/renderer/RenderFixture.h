#pragma once

#include "support/GLCallCounter.h"
#include "support/GLContext.h"

#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"
#include "renderer/TexturedQuad.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>


// A real offscreen context, the configuration gathered from it, the Director's renderer with its
// buffers made and an orthographic projection of the 64 x 64 surface in pixels.
class RenderFixture : public ::testing::Test
{
protected:
    static constexpr int SIZE = 64;

    void SetUp() override;
    void TearDown() override;

    // Whether the configuration reports vertex array objects; set before SetUp runs (in the
    // constructor of a derived fixture) so the renderer's buffers are made for that path.
    bool _vertexArrayObjects = true;

    engine::Renderer* renderer() const;
    // A 1 x 1 texture of one colour, deleted with the fixture.
    GLuint solidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // An axis-aligned quad from (x, y) to (x + w, y + h), white, texture corners 0..1.
    static engine::TexturedQuad quad(float x, float y, float w, float h);

    testsupport::GLContext _context{SIZE, SIZE};
    std::vector<GLuint> _textures;
};
