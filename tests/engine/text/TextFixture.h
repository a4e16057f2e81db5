#pragma once

#include "support/GLContext.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class ENEAGLView;
class Node;
class Renderer;
}

// A real offscreen EAGL view (RGBA8) with the director on a GL view of SIZE x SIZE points in the
// 2-D projection and its texture cache, for tests whose fonts make texture pages or draw.
class TextFixture : public ::testing::Test
{
protected:
    static constexpr int SIZE = 128;

    void SetUp() override;
    void TearDown() override;

    static std::string dejaVu(const char* face = "DejaVuSans.ttf")
    {
        return std::string("/usr/share/fonts/truetype/dejavu/") + face;
    }

    engine::Renderer* renderer() const;
    // Clears to opaque black, visits `node` as the root and renders the frame.
    void drawFrame(engine::Node* node);
    // The last frame, rows bottom first, four bytes a pixel.
    std::vector<std::uint8_t> framePixels() const;
    testsupport::Pixel readPixel(int x, int y) const;
    // Writes a bitmap font and its 32 x 16 page image; returns the description's path. Line
    // height 14; "A", "B", U+4E00 and U+4E01 are 10 x 12 white cells 1 pixel below the line's
    // top advancing 12; the space advances 6 without a cell; "A" then "B" is kerned by -2.
    std::string writeBitmapFont(const std::string& name = "test");

    engine::ENEAGLView* _view = nullptr; // retained
    testsupport::TempDir _files;
};
