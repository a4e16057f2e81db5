/*
 * Checks how the presenter chooses its blit and discard calls, and that a frame reaches the window
 * whether or not a blit is available. The choice is tested without GL: find gets a fake lookup
 * whose answers are the names themselves, so a result can be read back as text. The drawing tests
 * put a small scene into a view, swap, and read pixels from the window. They share the engine's
 * process-wide caches, which the fixture resets around them.
 */
#include "platform/ENFramePresenter.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/OpenGL.h"
#include "scene/LayerColor.h"
#include "scene/Node.h"
#include "support/DirectorView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using engine::ENFramePresenter;
using testsupport::Pixel;

namespace {

// Each looked-up name answers a distinct address: the name's own text.
std::vector<std::string> gLookedUp;
const char* const kNames[] = {"glBlitFramebuffer", "glInvalidateFramebuffer", "glBlitFramebufferNV",
                              "glBlitFramebufferANGLE", "glDiscardFramebufferEXT"};

void* lookup(const char* name)
{
    gLookedUp.push_back(name);
    for (const char* known : kNames)
        if (std::strcmp(known, name) == 0)
            return const_cast<char*>(known);
    return nullptr;
}

// Turns an address from lookup back into its name. These pointers are text, so they may be
// compared and printed but must not be called.
const char* nameOf(void* function)
{
    return function != nullptr ? static_cast<const char*>(function) : "none";
}

} // namespace

TEST(ENFramePresenterTest, FindsTheCallsOfES3OrOfTheES2Extensions)
{
    // The first row also lists the discard extension and still expects the ES 3.0 name, so the
    // version outranks the extensions. Null strings count as nothing found, and the 1.1 row shows
    // that an extension is honoured whatever the version.
    const struct
    {
        const char* version;
        const char* extensions;
        const char* blit;
        const char* discard;
        bool multisampling;
    } cases[] = {
        {"OpenGL ES 3.2 Mesa 24.2.8", "GL_EXT_discard_framebuffer", "glBlitFramebuffer", "glInvalidateFramebuffer", true},
        {"OpenGL ES 2.0 Mesa", "GL_OES_vertex_array_object GL_NV_framebuffer_blit GL_EXT_discard_framebuffer",
         "glBlitFramebufferNV", "glDiscardFramebufferEXT", false},
        {"OpenGL ES 2.0", "GL_ANGLE_framebuffer_blit", "glBlitFramebufferANGLE", "none", false},
        // Names only count whole.
        {"OpenGL ES 2.0", "GL_NV_framebuffer_blit_x XGL_EXT_discard_framebuffer", "none", "none", false},
        {"OpenGL ES 2.0", "", "none", "none", false},
        {nullptr, nullptr, "none", "none", false},
        {"OpenGL ES-CM 1.1", "GL_EXT_discard_framebuffer", "none", "glDiscardFramebufferEXT", false},
    };
    for (const auto& c : cases)
    {
        const ENFramePresenter::Functions found = ENFramePresenter::find(c.version, c.extensions, lookup);
        const std::string label = std::string(c.version ? c.version : "(null)") + " / " + (c.extensions ? c.extensions : "");
        EXPECT_STREQ(nameOf(reinterpret_cast<void*>(found.blit)), c.blit) << label;
        EXPECT_STREQ(nameOf(reinterpret_cast<void*>(found.discard)), c.discard) << label;
        EXPECT_EQ(found.multisampling, c.multisampling) << label;
    }
}

class FramePresenterDrawTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 32;

    void SetUp() override
    {
        // The cache remembers GL state across views, and what it holds from an earlier context
        // says nothing about the new one.
        engine::GL::invalidateStateCache();
        _view = support::openDirectorView(kSize, kSize);
        ASSERT_NE(_view, nullptr);
    }
    // The view goes last, so its context still exists while the program caches and the director
    // are torn down.
    void TearDown() override
    {
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::GL::invalidateStateCache();
        engine::safeRelease(_view);
    }

    // Blue over the whole view, a red square in its bottom-left quarter.
    void drawFrame(const engine::Color4B& corner)
    {
        engine::Node* root = engine::Node::create();
        root->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 255, 255)));
        // With kSize 32 this is a 16 by 16 square at the origin.
        root->addChild(engine::LayerColor::create(corner, kSize / 2.0f, kSize / 2.0f));
        support::drawIntoView(_view, root);
        _view->swapBuffers();
    }

    // What the window shows.
    Pixel windowPixel(int x, int y) const
    {
        _view->makeCurrent();
        // Framebuffer 0 is the window. It stays bound afterwards, so whatever draws next has to
        // bind its own target.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        unsigned char p[4] = {};
        // GL counts rows from the bottom: (2, 2) lies in the corner square, (29, 29) at the top
        // right outside it.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    engine::ENEAGLView* _view = nullptr;
};

TEST_F(FramePresenterDrawTest, WithoutABlitTheFrameIsDrawnAsAQuadAndTheNextFrameStillDraws)
{
    const Pixel red{255, 0, 0, 255};
    const Pixel green{0, 255, 0, 255};
    const Pixel blue{0, 0, 255, 255};
    // Without a blit function the first frame would not take the blit path, and both halves of the
    // test would check the quad.
    ASSERT_NE(_view->getPresenterFunctions().blit, nullptr) << "this driver has ES 3.0";
    drawFrame(engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(windowPixel(2, 2), red) << "blit path";
    EXPECT_EQ(windowPixel(kSize - 3, kSize - 3), blue);

    // Empty functions leave no blit to call, which forces the quad for this frame and the one
    // after it.
    _view->setPresenterFunctions(ENFramePresenter::Functions{});
    drawFrame(engine::Color4B(255, 0, 0, 255));
    // A picture flipped top to bottom would have its red square at the top left and blue here.
    EXPECT_EQ(windowPixel(2, 2), red) << "the quad keeps the picture upright";
    EXPECT_EQ(windowPixel(kSize - 3, 2), blue);
    EXPECT_EQ(windowPixel(kSize - 3, kSize - 3), blue);

    // The state the quad used is put back: the engine's next frame draws and shows as it should.
    drawFrame(engine::Color4B(0, 255, 0, 255));
    // Reading the view's own buffer as well as the window tells a frame that was not drawn from
    // one that was not presented.
    EXPECT_EQ(support::viewPixel(_view, 2, 2), green);
    EXPECT_EQ(windowPixel(2, 2), green);
    EXPECT_EQ(windowPixel(kSize - 3, kSize - 3), blue);
}
