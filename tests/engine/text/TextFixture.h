#pragma once

#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <string>

// A real offscreen context and a Director (content scale 1), for tests whose fonts make
// texture pages. The autorelease pool is drained in TearDown.
class TextFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static std::string dejaVu(const char* face = "DejaVuSans.ttf")
    {
        return std::string("/usr/share/fonts/truetype/dejavu/") + face;
    }

    testsupport::GLContext _context{64, 64};
};
