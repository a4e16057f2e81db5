/*
 * Shares font atlases through a map from a key, built from the font's name and options, to a raw
 * pointer. Each getter composes its key and gives lookUpOrMake a function that creates the font,
 * which runs only when no usable entry exists. The map owns no reference, so an atlas has to come
 * back through releaseFontAtlas: dropping the last reference with a plain release() would leave a
 * dangling entry behind.
 */
#include "text/FontAtlasCache.h"

#include "base/Log.h"
#include "director/Director.h"
#include "text/FontAtlas.h"
#include "text/FontCharMap.h"
#include "text/FontFNT.h"
#include "text/FontFreeType.h"
#include "textures/Texture2D.h"

#include <functional>
#include <unordered_map>

namespace engine {
namespace {

std::unordered_map<std::string, FontAtlas*>& atlasMap()
{
    static std::unordered_map<std::string, FontAtlas*> atlases;
    return atlases;
}

float contentScaleFactor()
{
    const Director* director = Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

FontAtlas* lookUpOrMake(const std::string& key, const std::function<Font*()>& makeFont)
{
    auto found = atlasMap().find(key);
    if (found != atlasMap().end() && !found->second->isOfCurrentContext())
    {
        // Its pages name nothing here: labels still holding it give it back under another key.
        FontAtlas* stale = found->second;
        // The atlas pointer was read beforehand because erasing invalidates the iterator. Its
        // address in the new key keeps several stale atlases of one font apart.
        atlasMap().erase(found);
        atlasMap()[formatToString("stale:%p:", static_cast<void*>(stale)) + key] = stale;
        found = atlasMap().end();
    }
    if (found != atlasMap().end())
    {
        found->second->retain();
        return found->second;
    }
    Font* font = makeFont();
    if (font == nullptr)
        return nullptr;
    // The creating reference passes straight to the caller, so there is no retain here. A null
    // result is not stored, and the next request tries again.
    FontAtlas* atlas = font->createFontAtlas();
    if (atlas != nullptr)
        atlasMap()[key] = atlas;
    return atlas;
}

} // namespace

// For a.ttf, size 50, DYNAMIC and a distance field the result is "a.ttf_DYNAMIC_df50".
std::string FontAtlasCache::generateFontName(const std::string& fontFileName, int size, GlyphCollection glyphs,
                                             bool useDistanceField)
{
    std::string name = fontFileName;
    switch (glyphs)
    {
    case GlyphCollection::DYNAMIC:
        name += "_DYNAMIC_";
        break;
    case GlyphCollection::NEHE:
        name += "_NEHE_";
        break;
    case GlyphCollection::ASCII:
        name += "_ASCII_";
        break;
    case GlyphCollection::CUSTOM:
        name += "_CUSTOM_";
        break;
    }
    if (useDistanceField)
        name += "df";
    return name + std::to_string(size);
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config)
{
    // An outline of 1 or more turns the distance field off.
    const bool useDistanceField = config.distanceFieldEnabled && config.outlineSize < 1;
    // Distance field atlases ignore config.fontSize: at a scale factor of 2, labels of size 12 and
    // 40 both get 50 / 2 = 25 and share one atlas.
    const int fontSize = useDistanceField ? static_cast<int>(DistanceFieldFontSize / contentScaleFactor())
                                          : config.fontSize;
    // The key says DYNAMIC whatever config.glyphs holds, so configs that differ only in their
    // glyphs share an atlas.
    const std::string key = generateFontName(config.fontFilePath, fontSize, GlyphCollection::DYNAMIC,
                                             useDistanceField) +
                            "_outline_" + std::to_string(config.outlineSize);
    return lookUpOrMake(key, [&]() -> Font* {
        return FontFreeType::create(config.fontFilePath, fontSize, config.glyphs, config.customGlyphs,
                                    useDistanceField, config.outlineSize);
    });
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset)
{
    const std::string key = generateFontName(fontFileName, 0, GlyphCollection::CUSTOM, false);
    return lookUpOrMake(key, [&]() -> Font* { return FontFNT::create(fontFileName, imageOffset); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& plistFile)
{
    const std::string key = generateFontName(plistFile, 0, GlyphCollection::CUSTOM, false);
    return lookUpOrMake(key, [&]() -> Font* { return FontCharMap::create(plistFile); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    if (texture == nullptr)
        return nullptr;
    // Cell size and first character belong to the name, so one texture cut in two ways gives two
    // atlases. The values 7, 16, 16 and 32 lead to the key "name:7_16_16_32_CUSTOM_0".
    const std::string name = formatToString("name:%u_%d_%d_%d", texture->getName(), itemWidth, itemHeight,
                                            startCharMap);
    const std::string key = generateFontName(name, 0, GlyphCollection::CUSTOM, false);
    return lookUpOrMake(
        key, [&]() -> Font* { return FontCharMap::create(texture, itemWidth, itemHeight, startCharMap); });
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                               int startCharMap)
{
    const std::string key = generateFontName(charMapFile, 0, GlyphCollection::CUSTOM, false);
    return lookUpOrMake(
        key, [&]() -> Font* { return FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap); });
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas)
{
    if (atlas == nullptr)
        return false;
    // The search goes by pointer, since a stale atlas is no longer under the key it was made with.
    for (auto it = atlasMap().begin(); it != atlasMap().end(); ++it)
    {
        if (it->second != atlas)
            continue;
        // A count of 1 means that this release ends the atlas. It has to be read before release(),
        // after which the pointer may be dead.
        if (atlas->getReferenceCount() == 1)
            atlasMap().erase(it);
        atlas->release();
        return true;
    }
    return false;
}

bool FontAtlasCache::contains(const std::string& key)
{
    return atlasMap().count(key) != 0;
}

} // namespace engine
