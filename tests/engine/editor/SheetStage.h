#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
class ENEAGLView;
}

// The director on a real offscreen view, with the bundle in a directory of the test's own, so that
// sprite sheets named by relative paths load through the texture and sprite-frame caches.
class SheetStage : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `stem`.png (8 x 8) and `stem`.plist naming `frames`, each the
    // whole image, under the bundle.
    void writeSheet(const std::string& stem, const std::vector<std::string>& frames) const;

    int _viewSizePixels = 16; // set before SetUp for a larger view
    engine::ENEAGLView* _view = nullptr; // retained
    testsupport::TempDir _bundle;
};
