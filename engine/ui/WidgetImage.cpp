/*
 * Puts art into image renderers and scales them to their widget. The typed loaders first check
 * that the art can be had, a file through the director's texture cache and a nine-slice frame
 * through the frame cache, and fall back to the sprite's null-frame picture if not. The Node
 * overload only casts and forwards, so its flag must match the renderer's real type.
 */
#include "ui/WidgetImage.h"

#include "director/Director.h"
#include "extension/Scale9Sprite.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "textures/TextureCache.h"

namespace engine {
namespace ui {
namespace WidgetImage {

namespace {

bool imageLoads(const std::string& file)
{
    Director* director = Director::getInstance();
    TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    return cache != nullptr && cache->addImage(file) != nullptr;
}

} // namespace

void load(Sprite* sprite, const std::string& name, TextureResType type)
{
    if (sprite == nullptr)
        return;
    switch (type)
    {
    case TextureResType::LOCAL:
        if (imageLoads(name))
            sprite->setTexture(name);
        else
            sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
        break;
    case TextureResType::PLIST:
        sprite->setSpriteFrame(name);
        break;
    }
}

void load(extension::Scale9Sprite* sprite, const std::string& name, TextureResType type)
{
    if (sprite == nullptr)
        return;
    // Stays false when the lookup or the initialisation fails, and both lead to the error image
    // below; an unknown kind returns from the switch and leaves the sprite as it was.
    bool loaded = false;
    switch (type)
    {
    case TextureResType::LOCAL:
        loaded = imageLoads(name) && sprite->initWithFile(name);
        break;
    case TextureResType::PLIST:
        loaded = SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr
                 && sprite->initWithSpriteFrameName(name);
        break;
    default:
        return;
    }
    if (loaded)
        return;
    // The error image as a plain sprite shows it, cut into nine.
    Sprite* error = Sprite::create();
    if (error == nullptr)
        return;
    error->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    sprite->initWithSpriteFrame(error->getSpriteFrame());
}

void load(Node* renderer, bool scale9, const std::string& name, TextureResType type)
{
    if (scale9)
        load(static_cast<extension::Scale9Sprite*>(renderer), name, type);
    else
        load(static_cast<Sprite*>(renderer), name, type);
}

void fitByScale(Node* renderer, bool ignoreSize, const Size& size)
{
    if (ignoreSize)
    {
        renderer->setScale(1.0f);
    }
    else
    {
        const Size natural = renderer->getContentSize();
        // Returning here avoids a division by zero, and also skips the centring at the end.
        if (natural.width <= 0.0f || natural.height <= 0.0f)
        {
            renderer->setScale(1.0f);
            return;
        }
        // The axes scale independently: 50x20 art in a 100x60 widget gets scales 2 and 3 and is
        // placed at (50, 30).
        renderer->setScaleX(size.width / natural.width);
        renderer->setScaleY(size.height / natural.height);
    }
    renderer->setPosition(size.width / 2.0f, size.height / 2.0f);
}

} // namespace WidgetImage
} // namespace ui
} // namespace engine
