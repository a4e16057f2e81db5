#pragma once

#include "support/GLContext.h"
#include "support/SamWriter.h"
#include "support/TempDir.h"

#include "math/Rect.h"
#include "text/Color4B.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
class ENEAGLView;
class Node;
class Texture2D;
}

// A real offscreen view of SIZE x SIZE with the director in the 2-D projection, sprite frames
// made from solid textures, and a directory for animation files. Tear-down empties the
// animation caches.
class SamAnimFixture : public ::testing::Test
{
protected:
    static constexpr int SIZE = 128;

    void SetUp() override;
    void TearDown() override;

    engine::Texture2D* SolidTexture(const std::string& key, int width, int height, const engine::Color4B& color);
    // A sprite frame of `texture` named `name` in the sprite-frame cache; `rect` in pixels.
    void AddFrame(const std::string& name, engine::Texture2D* texture, const engine::Rect& rect,
                  bool rotated = false);
    std::string Save(const testsupport::SamWriter& writer, const std::string& name = "anim.sam") const;

    // Clears to black, draws `node`'s tree and renders; the draw calls it took are kept.
    void DrawFrame(engine::Node* node);
    testsupport::Pixel ReadPixel(int x, int y) const;
    long long LastDrawCalls() const { return mLastDrawCalls; }

    engine::ENEAGLView* mpView = nullptr; // retained
    testsupport::TempDir mDir;
    long long mLastDrawCalls = 0;
};
