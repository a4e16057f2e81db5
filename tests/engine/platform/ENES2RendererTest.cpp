/*
 * Runs the renderer on a live GL context and checks which buffers it makes for a view, how it
 * limits samples, how it prints pending errors and what a presented frame holds. Tests that need a
 * view take it from the fixture's makeView, which keeps a reference and lays the view out, and
 * TearDown gives those references back. GL queries answer for the context that is current, so a
 * test either works on the view it made last or calls makeCurrent first. drawHalves paints one
 * known picture, so that offscreen drawing and drawing into the window can be compared byte for
 * byte.
 */
#include "platform/ENES2Renderer.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "platform/ENEAGLView.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <string>

using engine::ENEAGLView;
using engine::ENES2Renderer;

namespace {

// Passed to viewWithFrame as plain numbers; 0 in the same place asks for no depth buffer at all.
constexpr std::uint32_t kDepth24Stencil8 = 0x88F0;
constexpr std::uint32_t kDepth24 = 0x81A6;

// Views made here are autoreleased: each test keeps its own reference and drops it at the end.
class ES2RendererTest : public ::testing::Test
{
protected:
    // A null view is returned without being recorded, so callers assert on the result before using
    // it.
    ENEAGLView* makeView(std::uint32_t depthFormat, bool multiSampling = false, std::uint32_t samples = 0)
    {
        ENEAGLView* view = ENEAGLView::viewWithFrame(engine::Rect(0, 0, 40, 30), engine::kEAGLColorFormatRGBA8,
                                                     depthFormat, false, nullptr, multiSampling, samples);
        if (view != nullptr)
        {
            // Without this reference, clearing the pool could destroy the view while _views still
            // points at it.
            view->retain();
            _views.push_back(view);
            view->layoutSubviews();
        }
        return view;
    }

    // The fixture's references go first and the pool's after them, so that no view of this test
    // lingers into the next one.
    void TearDown() override
    {
        for (ENEAGLView* view : _views)
            view->release();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    // The query works only on the bound framebuffer, so the given one is bound for it and the
    // earlier binding put back. Callers can therefore still check what the renderer itself left
    // bound. An empty attachment point answers 0.
    static GLint attachment(GLenum framebuffer, GLenum point)
    {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GLint name = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        return name;
    }

    std::vector<ENEAGLView*> _views;
};

TEST_F(ES2RendererTest, DepthFormatDecidesTheDepthAndStencilAttachments)
{
    struct Case
    {
        const char* name;
        std::uint32_t depthFormat;
        bool depth;
        bool stencil;
    };
    const Case cases[] = {
        {"depth 24 stencil 8", kDepth24Stencil8, true, true},
        {"depth 24 only", kDepth24, true, false},
        {"no depth", 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ENEAGLView* view = makeView(c.depthFormat);
        ASSERT_NE(view, nullptr);
        ENES2Renderer* renderer = view->getRenderer();
        EXPECT_EQ(renderer->backingWidth(), view->getWidth());
        EXPECT_EQ(renderer->backingHeight(), view->getHeight());
        EXPECT_EQ(renderer->depthBuffer() != 0, c.depth);
        const GLuint framebuffer = renderer->defaultFrameBuffer();
        EXPECT_EQ(attachment(framebuffer, GL_COLOR_ATTACHMENT0), static_cast<GLint>(renderer->colorRenderBuffer()));
        // Without a depth format both sides are 0, so one comparison serves all three rows.
        EXPECT_EQ(attachment(framebuffer, GL_DEPTH_ATTACHMENT), static_cast<GLint>(renderer->depthBuffer()));
        // A packed format hangs one renderbuffer on both points, so the stencil name must equal
        // the depth name.
        EXPECT_EQ(attachment(framebuffer, GL_STENCIL_ATTACHMENT),
                  c.stencil ? static_cast<GLint>(renderer->depthBuffer()) : 0);
        // This looks at the framebuffer that is bound now, which attachment() has restored.
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }
}

TEST_F(ES2RendererTest, SamplesAreBoundedByWhatTheContextAllows)
{
    // This view is here for its context: GL_MAX_SAMPLES cannot be asked without a current one.
    ENEAGLView* probe = makeView(0);
    ASSERT_NE(probe, nullptr);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    ASSERT_GT(maxSamples, 0);

    // Asks for twice the limit: where the context allows 4 samples the view asks for 8, and
    // samplesToUse must answer 4.
    ENEAGLView* view = makeView(kDepth24Stencil8, true, static_cast<std::uint32_t>(maxSamples) * 2);
    ASSERT_NE(view, nullptr);
    ENES2Renderer* renderer = view->getRenderer();
    EXPECT_EQ(renderer->samplesToUse(), static_cast<std::uint32_t>(maxSamples));
    EXPECT_NE(renderer->msaaFrameBuffer(), 0u);
    EXPECT_NE(renderer->msaaColorBuffer(), 0u);
    // With multisampling the depth buffer belongs to the framebuffer that is drawn into, not to
    // the one the picture is resolved to.
    EXPECT_EQ(attachment(renderer->msaaFrameBuffer(), GL_DEPTH_ATTACHMENT),
              static_cast<GLint>(renderer->depthBuffer()));

    // A second resize keeps the depth buffer and makes a new multisampled colour buffer.
    const std::uint32_t depth = renderer->depthBuffer();
    EXPECT_TRUE(renderer->resizeFromLayer(view->getWindow()));
    EXPECT_EQ(renderer->depthBuffer(), depth);
    EXPECT_EQ(attachment(renderer->msaaFrameBuffer(), GL_COLOR_ATTACHMENT0),
              static_cast<GLint>(renderer->msaaColorBuffer()));
    // A name counts as a renderbuffer only once it has been bound and until it is deleted, so this
    // tells a real buffer from a stale or merely reserved name.
    EXPECT_EQ(glIsRenderbuffer(renderer->msaaColorBuffer()), GL_TRUE);
}

TEST_F(ES2RendererTest, PendingGLErrorsArePrintedWithTheMethod)
{
    ENEAGLView* view = makeView(kDepth24);
    ASSERT_NE(view, nullptr);
    glEnable(0xFFFF); // leaves GL_INVALID_ENUM pending
    // Capturing starts after the view is made, so nothing printed by its own layout can come
    // before the expected text.
    testing::internal::CaptureStdout();
    view->getRenderer()->resizeFromLayer(view->getWindow());
    const std::string printed = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the very start, which makes it a starts-with check.
    // The error raised above is 0x0500, GL_INVALID_ENUM.
    EXPECT_EQ(printed.rfind("OpenGL error 0x0500 in -[ENES2Renderer resizeFromLayer:] ", 0), 0u) << printed;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ES2RendererTest, DescriptionNamesTheClassAndBackingSize)
{
    ENEAGLView* view = makeView(0);
    ASSERT_NE(view, nullptr);
    const std::string description = view->getRenderer()->description();
    EXPECT_EQ(description.rfind("<ENES2Renderer = ", 0), 0u) << description;
    // 40x30 is the frame makeView asks for.
    EXPECT_NE(description.find(" | size = 40x30>"), std::string::npos) << description;
}

TEST_F(ES2RendererTest, PresentedFrameKeepsItsPictureWithAndWithoutMultisampling)
{
    for (bool multiSampling : {false, true})
    {
        SCOPED_TRACE(multiSampling ? "multisampled" : "single sample");
        // The 4 samples are passed in both rounds; with multiSampling false they must have no
        // effect, as the binding check at the end shows.
        ENEAGLView* view = makeView(kDepth24Stencil8, multiSampling, 4);
        ASSERT_NE(view, nullptr);
        view->makeCurrent();
        glViewport(0, 0, view->getWidth(), view->getHeight());
        glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view->swapBuffers();

        const std::vector<std::uint8_t> pixels = view->readFramePixels();
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(view->getWidth()) * view->getHeight() * 4);
        EXPECT_EQ(pixels[0], 255);
        // 0.5 * 255 is 127.5, which may be stored as 127 or 128.
        EXPECT_NEAR(pixels[1], 128, 1);
        EXPECT_EQ(pixels[2], 0);
        EXPECT_EQ(pixels[3], 255);

        // Drawing goes on into the surface's own buffers.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        ENES2Renderer* renderer = view->getRenderer();
        EXPECT_EQ(static_cast<GLuint>(bound),
                  multiSampling ? renderer->msaaFrameBuffer() : renderer->defaultFrameBuffer());
    }
}

// Two colours side by side, cut by the scissor; then presented.
std::vector<std::uint8_t> drawHalves(ENEAGLView* view)
{
    view->makeCurrent();
    const int width = view->getWidth();
    const int height = view->getHeight();
    glViewport(0, 0, width, height);
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The right part takes the odd column: a width of 40 splits into 20 and 20, one of 41 into 20
    // and 21.
    glScissor(width / 2, 0, width - width / 2, height);
    glClearColor(0.0f, 0.25f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor cuts clears and blits alike, so it goes off before the frame is presented and
    // before the next call clears the whole surface.
    glDisable(GL_SCISSOR_TEST);
    view->swapBuffers();
    return view->readFramePixels();
}

TEST_F(ES2RendererTest, DrawingStraightIntoTheWindowReadsBackAsTheOffscreenPicture)
{
    ENEAGLView* offscreen = makeView(kDepth24Stencil8);
    ASSERT_NE(offscreen, nullptr);
    const std::vector<std::uint8_t> expected = drawHalves(offscreen);

    ENEAGLView* direct = makeView(kDepth24Stencil8);
    ASSERT_NE(direct, nullptr);
    direct->setDrawsToWindow(true);
    // The request can be turned down, as it is for a multisampled view, and the comparison below
    // would then prove nothing about the window.
    ASSERT_TRUE(direct->drawsToWindow());
    const std::vector<std::uint8_t> pixels = drawHalves(direct);
    ASSERT_EQ(pixels.size(), expected.size());
    EXPECT_TRUE(pixels == expected);
    // Right half blue, left half orange, opaque.
    const std::size_t right = (static_cast<std::size_t>(direct->getWidth()) - 1) * 4;
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[2], 0);
    // right is the byte offset of the last pixel in the first row: 39 * 4 = 156 for a width of 40.
    EXPECT_EQ(pixels[right + 2], 255);
    EXPECT_EQ(pixels[right + 3], 255);

    // Drawing goes on into the window, which has the depth and stencil the view asked for.
    GLint bound = -1;
    // bound starts at -1 because 0, the window, is the answer expected here; a query that wrote
    // nothing must not pass.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    GLint stencilBits = 0;
    GLint depthBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // The window may have more bits than were asked for, so these are lower bounds.
    EXPECT_GE(stencilBits, 8);
    EXPECT_GE(depthBits, 24);

    // Back to the offscreen buffers, which readers of frames get again.
    direct->setDrawsToWindow(false);
    EXPECT_TRUE(drawHalves(direct) == expected);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), direct->getRenderer()->defaultFrameBuffer());
    // 0 would mean that drawing still goes to the window.
    EXPECT_NE(bound, 0);
}

TEST_F(ES2RendererTest, AMultisampledViewKeepsItsOffscreenBuffers)
{
    ENEAGLView* view = makeView(kDepth24Stencil8, true, 4);
    ASSERT_NE(view, nullptr);
    // Asking for samples does not guarantee them, and without them the refusal below does not
    // apply.
    if (!view->isMultiSampling())
        GTEST_SKIP() << "no multisampling here";
    view->setDrawsToWindow(true);
    EXPECT_FALSE(view->drawsToWindow());
}

TEST_F(ES2RendererTest, ColourFormatsMapToTheirGLFormats)
{
    EXPECT_EQ(ENEAGLView::convertPixelFormat(engine::kEAGLColorFormatRGB565), static_cast<std::uint32_t>(GL_RGB565));
    EXPECT_EQ(ENEAGLView::convertPixelFormat(engine::kEAGLColorFormatRGBA8), static_cast<std::uint32_t>(GL_RGBA8));
    // An unknown format name falls back to RGBA8.
    EXPECT_EQ(ENEAGLView::convertPixelFormat("anything else"), static_cast<std::uint32_t>(GL_RGBA8));
}

} // namespace
