#include "renderer/GLContextSerial.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "math/Rect.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/OpenGL.h"
#include "text/FontAtlas.h"
#include "text/FontAtlasCache.h"
#include "text/TTFConfig.h"
#include "textures/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace engine;

namespace {

ENEAGLView* openView()
{
    ENEAGLView* view = ENEAGLView::viewWithFrame(Rect(0, 0, 32, 32), kEAGLColorFormatRGBA8, 0x88F0);
    if (view != nullptr)
    {
        view->retain();
        view->makeCurrent();
    }
    return view;
}

// The views come autoreleased: only the pool's drain closes their contexts.
void close(ENEAGLView* view)
{
    view->release();
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

Texture2D* makeTexture()
{
    const std::vector<std::uint8_t> white(2 * 2 * 4, 255);
    auto* texture = new Texture2D();
    texture->initWithData(white.data(), static_cast<std::int64_t>(white.size()), Texture2D::PixelFormat::RGBA8888,
                          2, 2, Size(2, 2));
    return texture;
}

const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace

// What the first view made names nothing in the second, whose objects start again at the same
// numbers: freeing the old object late must leave the new one alone, and a cache must not hand
// the old one out.
TEST(GLContextSerial, ObjectsOfAClosedContextNeitherDeleteNorServeTheNextOnesObjects)
{
    ENEAGLView* first = openView();
    ASSERT_NE(first, nullptr);
    const std::uint64_t firstSerial = GL::currentContextSerial();
    EXPECT_NE(firstSerial, 0u);
    Texture2D* old = makeTexture();
    FontAtlas* oldAtlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(kFace, 20));
    ASSERT_NE(oldAtlas, nullptr);
    EXPECT_TRUE(oldAtlas->isOfCurrentContext());
    close(first);

    ENEAGLView* second = openView();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(GL::currentContextSerial(), firstSerial);
    EXPECT_FALSE(oldAtlas->isOfCurrentContext());
    Texture2D* fresh = makeTexture();
    ASSERT_NE(fresh->getName(), 0u);
    ASSERT_TRUE(glIsTexture(fresh->getName()));

    old->release();
    EXPECT_TRUE(glIsTexture(fresh->getName())) << "the old texture deleted the new one's name";

    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(TTFConfig(kFace, 20));
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas, oldAtlas);
    EXPECT_TRUE(atlas->isOfCurrentContext());
    // The old one still goes back through the cache, which then lets it go.
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(oldAtlas));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));

    fresh->release();
    // The textures filled the program cache, partly from the first context: later tests start
    // without it.
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    close(second);
    EXPECT_EQ(GL::currentContextSerial(), 0u);
}
