#include "text/FontFNT.h"

#include "base/Map.h"
#include "director/Director.h"
#include "text/BMFontConfiguration.h"
#include "text/FontAtlas.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

namespace engine {
namespace {

using ConfigurationCache = Map<std::string, BMFontConfiguration*>;

ConfigurationCache* s_configurations = nullptr;

float contentScaleFactor()
{
    const Director* director = Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

Texture2D* loadTexture(const std::string& path)
{
    const Director* director = Director::getInstance();
    TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    return cache != nullptr && !path.empty() ? cache->addImage(path) : nullptr;
}

} // namespace

BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile)
{
    if (s_configurations == nullptr)
        s_configurations = new ConfigurationCache();
    if (BMFontConfiguration* cached = s_configurations->at(fntFile))
        return cached;
    BMFontConfiguration* configuration = BMFontConfiguration::create(fntFile);
    if (configuration != nullptr)
        s_configurations->insert(fntFile, configuration);
    return configuration;
}

void FontFNT::purgeCachedData()
{
    delete s_configurations;
    s_configurations = nullptr;
}

FontFNT* FontFNT::create(const std::string& fntFilePath, const Vec2& imageOffset)
{
    BMFontConfiguration* configuration = FNTConfigLoadFile(fntFilePath);
    if (configuration == nullptr || loadTexture(configuration->getAtlasName()) == nullptr)
        return nullptr;
    auto* font = new FontFNT(configuration, imageOffset);
    font->autorelease();
    return font;
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset)
    : _configuration(configuration), _imageOffset(imageOffset.x / contentScaleFactor(), imageOffset.y / contentScaleFactor())
{
    _configuration->retain();
}

FontFNT::~FontFNT()
{
    _configuration->release();
}

std::vector<int> FontFNT::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const
{
    outNumLetters = static_cast<int>(text.size());
    if (text.empty())
        return {};
    std::vector<int> kernings(text.size(), 0);
    if (!_configuration->hasKerning())
        return kernings;
    // The pair's amount moves the second letter, as TrueType kerning does; on the first it would
    // shift that letter instead of closing the pair.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        kernings[i + 1] = _configuration->getKerningAmount(text[i], text[i + 1]);
    return kernings;
}

FontAtlas* FontFNT::createFontAtlas()
{
    if (_configuration->getFontDefs().empty() || _configuration->getCharacterSet().empty() ||
        _configuration->getCommonHeight() == 0)
        return nullptr;
    Texture2D* page = loadTexture(_configuration->getAtlasName());
    if (page == nullptr)
        return nullptr;

    auto* atlas = new FontAtlas(*this);
    atlas->setCommonLineHeight(static_cast<float>(_configuration->getCommonHeight()));
    const float csf = contentScaleFactor();
    for (const BMFontDef& fontDef : _configuration->getFontDefs())
    {
        FontLetterDefinition def;
        def.letterCharUTF16 = static_cast<char16_t>(fontDef.charID & 0xFFFF);
        def.U = fontDef.rect.origin.x / csf + _imageOffset.x;
        def.V = fontDef.rect.origin.y / csf + _imageOffset.y;
        def.width = fontDef.rect.size.width / csf;
        def.height = fontDef.rect.size.height / csf;
        def.offsetX = fontDef.xOffset;
        def.offsetY = fontDef.yOffset;
        def.textureID = 0;
        def.validDefinition = true;
        def.xAdvance = fontDef.xAdvance;
        atlas->addLetterDefinition(def);
    }
    atlas->addTexture(page, 0);
    return atlas;
}

} // namespace engine
