/*
 * Gives the drawing tests a real view, sprite frames cut from plain-coloured textures, and access
 * to the pixels and the draw count of a frame. SetUp opens the view through the director, and the
 * texture and frame helpers rely on that. TearDown takes the shared caches down again, so tests do
 * not see each other's frames, programs or definitions.
 */
#include "SamAnimFixture.h"

#include "Foundation/SamAnimCore.h"
#include "Foundation/SamAnimSpriteStore.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/Variant.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/AnimationCache.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include "support/DirectorView.h"

#include <vector>

using namespace engine;

void SamAnimFixture::SetUp()
{
    // State remembered from an earlier view does not describe the new one, so it is forgotten
    // before anything is drawn.
    GL::invalidateStateCache();
    mpView = support::openDirectorView(SIZE, SIZE);
    // A fatal failure here keeps the test body from running, but GoogleTest still calls TearDown.
    ASSERT_NE(mpView, nullptr);
    clearShownMessageBoxes();
}

void SamAnimFixture::TearDown()
{
    // Autoreleased objects go first, while the caches and the director they may refer to still
    // exist.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    SamAnim::SamAnimSpriteStore::Destroy();
    SamAnim::UnloadAllMainDefs();
    SpriteFrameCache::destroyInstance();
    AnimationCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    if (Director* director = Director::getInstance())
        director->purgeDirector();
    GL::invalidateStateCache();
    // The fixture's own reference to the view is given up after the director has been purged.
    safeRelease(mpView);
    clearShownMessageBoxes();
}

// Fills four bytes per pixel, 1024 for a 16 x 16 texture. The result is null if the image cannot
// be made, and callers get no reference of their own to release.
Texture2D* SamAnimFixture::SolidTexture(const std::string& key, int width, int height, const Color4B& color)
{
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
    if (image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), width, height, 8, false))
        texture = Director::getInstance()->getTextureCache()->addImage(image, key);
    image->release();
    return texture;
}

// Builds a sprite sheet with a single frame in memory. A rect of (0, 0, 16, 16) becomes
// "{{0,0},{16,16}}"; fractions are cut off. The source size equals the frame size and the offset
// is zero, so the frame counts as untrimmed.
void SamAnimFixture::AddFrame(const std::string& name, Texture2D* texture, const Rect& rect, bool rotated)
{
    const auto number = [](float value) { return std::to_string(static_cast<int>(value)); };
    const std::string size = "{" + number(rect.size.width) + "," + number(rect.size.height) + "}";
    VariantMap frame;
    frame["frame"] = "{{" + number(rect.origin.x) + "," + number(rect.origin.y) + "}," + size + "}";
    frame["offset"] = "{0,0}";
    frame["rotated"] = rotated;
    frame["sourceSize"] = size;
    VariantMap frames;
    frames[name] = frame;
    VariantMap metadata;
    metadata["format"] = 2;
    VariantMap sheet;
    sheet["frames"] = frames;
    sheet["metadata"] = metadata;
    // A failure returns only from this helper; the calling test goes on.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture));
}

std::string SamAnimFixture::Save(const testsupport::SamWriter& writer, const std::string& name) const
{
    const std::string path = mDir.file(name);
    EXPECT_TRUE(writer.save(path));
    return path;
}

void SamAnimFixture::DrawFrame(Node* node)
{
    support::drawIntoView(mpView, node);
    // Read straight after rendering, so the number belongs to this frame.
    mLastDrawCalls = Director::getInstance()->getRenderer()->getDrawnBatches();
}

testsupport::Pixel SamAnimFixture::ReadPixel(int x, int y) const
{
    return support::viewPixel(mpView, x, y);
}
