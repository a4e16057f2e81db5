#pragma once

#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
class ENEAGLView;
class Node;
class Texture2D;
}

// A real offscreen view of 128 x 128 points under the director, the demo pack as the bundle
// (fonts, strings, shader files, the error frame), the test sheet's frames, the localisation
// manager for button labels.
class UIStage : public ::testing::Test
{
protected:
    static constexpr int kViewSize = 128;

    void SetUp() override;
    void TearDown() override;

    // Clears to opaque black, draws `node` and reads the pixel, y from the bottom.
    void draw(engine::Node* node);
    testsupport::Pixel pixel(int x, int y) const;
    // The renderer's batch count of the last draw.
    long long drawnBatches() const;

    // The engine log lines since SetUp.
    static std::vector<std::string>& logged();

    engine::ENEAGLView* _view = nullptr; // retained
    engine::Texture2D* _sheet = nullptr;
};
