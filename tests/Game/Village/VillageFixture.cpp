/*
 * Surrounds each village test with a working engine and then takes it apart again. SetUp opens a
 * view, reads the configuration from the repository's Resources directory and only then points the
 * bundle path at the test's temporary directory. The helpers work on what SetUp leaves behind,
 * either writing files below that directory or filling the sprite frame cache directly. TearDown
 * destroys the shared singletons, so tables, frames and animations of one test do not reach the
 * next.
 */
#include "VillageFixture.h"

#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/SamAnimCore.h"
#include "Foundation/SamAnimSpriteStore.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/FileUtils.h"
#include "data/Variant.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/AnimationCache.h"
#include "scene/SpriteFrameCache.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include "support/DirectorView.h"

#include <filesystem>
#include <vector>

using namespace engine;

void VillageFixture::SetUp()
{
    GL::invalidateStateCache();
    mpView = support::openDirectorView(SIZE, SIZE);
    ASSERT_NE(mpView, nullptr);
    FileUtils::destroyInstance();
    FileUtilsApple::getInstance()->setBundlePath(std::string(KV2_SOURCE_DIR) + "/Resources");
    // The event manager must exist before ConfigWiring connects and the tables load; TearDown
    // accordingly destroys Config before the manager.
    MRWEventManager::Create();
    ConfigWiring::Connect();
    Config::Create();
    Config::GetInstance()->LoadStaticConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    // The tables are in memory by now. The new FileUtils instance starts with no lookups
    // remembered from Resources, so later reads go to the test's bundle.
    FileUtils::destroyInstance();
    FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
    clearShownMessageBoxes();
}

void VillageFixture::TearDown()
{
    // Autoreleased objects go first, while the caches and the configuration are still there for
    // their destructors.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    Config::Destroy();
    MRWEventManager::Destroy();
    SamAnim::SamAnimSpriteStore::Destroy();
    SamAnim::UnloadAllMainDefs();
    SpriteFrameCache::destroyInstance();
    AnimationCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    if (Director* director = Director::getInstance())
        director->purgeDirector();
    GL::invalidateStateCache();
    safeRelease(mpView);
    FileUtils::destroyInstance();
    clearShownMessageBoxes();
}

void VillageFixture::AddSolidFrame(const std::string& name, int width, int height, const Color4B& color)
{
    // Four bytes per pixel in the order red, green, blue, alpha: a 2 by 3 frame takes 24 bytes.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
        pixels[i + 3] = color.a;
    }
    // The counter gives each texture its own cache key, "solid1", "solid2" and so on, so frames of
    // different colours do not share a texture. The reference from `new` is released before the
    // assertion, which returns from this function when it fails.
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), width, height, 8, false))
        texture = Director::getInstance()->getTextureCache()->addImage(image, "solid" + std::to_string(++miTextures));
    image->release();
    ASSERT_NE(texture, nullptr);
    // For 40 by 20 the size is "{40,20}" and the frame "{{0,0},{40,20}}", so the frame covers the
    // whole texture and counts as untrimmed.
    const std::string size = "{" + std::to_string(width) + "," + std::to_string(height) + "}";
    VariantMap frame;
    frame["frame"] = "{{0,0}," + size + "}";
    frame["offset"] = "{0,0}";
    frame["rotated"] = false;
    frame["sourceSize"] = size;
    VariantMap frames;
    frames[name] = frame;
    VariantMap metadata;
    metadata["format"] = 2;
    VariantMap sheet;
    sheet["frames"] = frames;
    sheet["metadata"] = metadata;
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(sheet, texture));
}

void VillageFixture::AddDescription(const std::string& name, const std::string& xml)
{
    mBundle.write("Buildings_xml/" + name + ".xml", xml);
    Config::GetInstance()->LoadBuildingXML(name, false);
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_NE(Config::GetInstance()->GetBuildingObjectDescription(name), nullptr) << name;
}

void VillageFixture::AddAnimation(const std::string& name, const testsupport::SamWriter& writer)
{
    mBundle.write("Animations/" + name, "");
    ASSERT_TRUE(writer.save(mBundle.file("Animations/" + name)));
}

void VillageFixture::UseContentPack()
{
    const std::string resources = std::string(KV2_SOURCE_DIR) + "/Resources";
    FileUtils::destroyInstance();
    FileUtilsApple::getInstance()->setBundlePath(resources);
    // The iterator does not descend into subdirectories and has no fixed order. Sheets are named
    // relative to the bundle path, which therefore has to be set first.
    for (const auto& entry : std::filesystem::directory_iterator(resources + "/Atlases"))
        if (entry.path().extension() == ".plist")
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/" + entry.path().filename().string());
}

testsupport::Pixel VillageFixture::DrawAndRead(Node* node, int x, int y)
{
    support::drawIntoView(mpView, node);
    return support::viewPixel(mpView, x, y);
}
