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
}

// A real offscreen view with the director in its 2-D projection, the demo pack's tables loaded,
// and then a bundle of the test's own: building descriptions and animations written by the test,
// sprite frames of solid colours.
class VillageFixture : public ::testing::Test
{
protected:
    static constexpr int SIZE = 256;

    void SetUp() override;
    void TearDown() override;

    // A frame `name` of one solid colour.
    void AddSolidFrame(const std::string& name, int width, int height, const engine::Color4B& color);
    // Writes "Buildings_xml/<name>.xml" and reads it into the configuration.
    void AddDescription(const std::string& name, const std::string& xml);
    // Writes "Animations/<name>" into the test's bundle.
    void AddAnimation(const std::string& name, const testsupport::SamWriter& writer);

    // Points the bundle back at the demo content pack and loads every sprite sheet of it.
    void UseContentPack();

    // The view's pixel (x, y) after drawing `node`, y from the bottom.
    testsupport::Pixel DrawAndRead(engine::Node* node, int x, int y);

    engine::ENEAGLView* mpView = nullptr; // retained
    testsupport::TempDir mBundle;
    int miTextures = 0;
};
