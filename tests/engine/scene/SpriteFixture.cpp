/*
 * Gives sprite tests a 64 x 64 GL view, a bundle directory of their own, and helpers that make
 * textures, draw a node tree and read pixels back. SetUp opens the view before it points the
 * shared file utilities at the bundle. TearDown empties the shared caches, then purges the
 * director, and lets go of the view last. readPixel and the stored draw-call count describe the
 * frame that drawFrame rendered last.
 */
#include "SpriteFixture.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "platform/ENEAGLView.h"
#include "platform/ENES2Renderer.h"
#include "platform/FileUtilsApple.h"
#include "platform/GLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"
#include "scene/AnimationCache.h"
#include "scene/Node.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include "support/DirectorView.h"
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace engine;

void SpriteFixture::SetUp()
{
    // The GL state cache is shared by the whole process, so what it remembers from an earlier
    // context is dropped before a new view opens.
    GL::invalidateStateCache();
    _view = support::openDirectorView(SIZE, SIZE);
    ASSERT_NE(_view, nullptr);

    const std::string error = testsupport::readFile(std::string(KV2_SOURCE_DIR) +
                                                    "/Resources/error_texture.png");
    ASSERT_FALSE(error.empty());
    _bundle.write("error_texture.png", error);
    FileUtilsApple::getInstance()->setBundlePath(_bundle.path());
}

void SpriteFixture::TearDown()
{
    // Autoreleased nodes and frames go first, while the caches, the director and the view still
    // exist.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    SpriteFrameCache::destroyInstance();
    AnimationCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    if (Director* director = Director::getInstance())
        director->purgeDirector();
    GL::invalidateStateCache();
    safeRelease(_view);
    // Later tests in the same program look in the default bundle again.
    FileUtilsApple::getInstance()->setBundlePath({});
}

Renderer* SpriteFixture::renderer() const
{
    return Director::getInstance()->getRenderer();
}

Texture2D* SpriteFixture::solidTexture(const std::string& key, int width, int height,
                                       const Color4B& color, bool premultiplied)
{
    // Four bytes a pixel in RGBA order: a 4 x 4 texture takes 64 bytes.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
        pixels[i + 3] = color.a;
    }
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), width,
                               height, 8, premultiplied))
        texture = Director::getInstance()->getTextureCache()->addImage(image, key);
    // Gives up the reference from new; texture is still null when the image could not be
    // initialised.
    image->release();
    return texture;
}

void SpriteFixture::drawFrame(Node* node)
{
    support::drawIntoView(_view, node);
    _lastDrawCalls = renderer()->getDrawnBatches();
}

testsupport::Pixel SpriteFixture::readPixel(int x, int y) const
{
    return support::viewPixel(_view, x, y);
}

bool SpriteFixture::runPython(const std::string& script) const
{
    const std::string path = _bundle.write("make_fixture.py", script);
    // The quotes let the path hold spaces, and && keeps python3 from running when the cd fails; a
    // non-zero exit of either gives false.
    const std::string command = "cd '" + _bundle.path() + "' && python3 '" + path + "'";
    return std::system(command.c_str()) == 0;
}
