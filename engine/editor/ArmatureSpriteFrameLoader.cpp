/*
 * Loads a sheet's image through the director's texture cache and passes the texture, together with
 * the plist, to the sprite-frame cache.
 */
#include "editor/ArmatureSpriteFrameLoader.h"

#include "director/Director.h"
#include "scene/SpriteFrameCache.h"
#include "textures/TextureCache.h"

namespace editor {

ArmatureSpriteFrameLoader* ArmatureSpriteFrameLoader::getInstance()
{
    static ArmatureSpriteFrameLoader* instance = new ArmatureSpriteFrameLoader();
    return instance;
}

void ArmatureSpriteFrameLoader::addSpriteFramesFromFile(const std::string& plistPath,
                                                        const std::string& imagePath)
{
    // Without a director or a texture cache the texture stays null, and the call ends before the
    // sprite-frame cache is touched.
    engine::Director* director = engine::Director::getInstance();
    engine::TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    engine::Texture2D* texture = cache != nullptr ? cache->addImage(imagePath) : nullptr;
    if (texture == nullptr)
        return;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, texture);
}

} // namespace editor
