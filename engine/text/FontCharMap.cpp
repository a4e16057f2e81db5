#include "text/FontCharMap.h"

#include "data/FileUtils.h"
#include "data/Variant.h"
#include "director/Director.h"
#include "text/FontAtlas.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

namespace engine {
namespace {

float contentScaleFactor()
{
    const Director* director = Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

Texture2D* loadTexture(const std::string& path)
{
    const Director* director = Director::getInstance();
    TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    return cache != nullptr ? cache->addImage(path) : nullptr;
}

int intValue(const VariantMap& dict, const char* key)
{
    auto found = dict.find(key);
    return found != dict.end() ? found->second.asInt() : 0;
}

} // namespace

FontCharMap* FontCharMap::create(const std::string& plistFile)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    const std::string fullPath = fileUtils->fullPathForFilename(plistFile);
    const VariantMap dict = fileUtils->getVariantMapFromFile(fullPath);

    const std::size_t slash = fullPath.rfind('/');
    const std::string directory = slash == std::string::npos ? fullPath + "/" : fullPath.substr(0, slash + 1);
    auto name = dict.find("textureFilename");
    const std::string textureFile = directory + (name != dict.end() ? name->second.asString() : std::string());

    const float csf = contentScaleFactor();
    const int itemWidth = static_cast<int>(static_cast<float>(intValue(dict, "itemWidth")) / csf);
    const int itemHeight = static_cast<int>(static_cast<float>(intValue(dict, "itemHeight")) / csf);
    const int startChar = intValue(dict, "firstChar");
    Texture2D* texture = loadTexture(textureFile);
    return texture != nullptr ? create(texture, itemWidth, itemHeight, startChar) : nullptr;
}

FontCharMap* FontCharMap::create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    Texture2D* texture = loadTexture(charMapFile);
    return texture != nullptr ? create(texture, itemWidth, itemHeight, startCharMap) : nullptr;
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    auto* font = new FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    font->autorelease();
    return font;
}

FontCharMap::FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
    : _texture(texture), _mapStartChar(startCharMap), _itemWidth(itemWidth), _itemHeight(itemHeight)
{
}

std::vector<int> FontCharMap::getHorizontalKerningForTextUTF16(const std::u16string& text, int& outNumLetters) const
{
    outNumLetters = static_cast<int>(text.size());
    return std::vector<int>(text.size(), 0);
}

FontAtlas* FontCharMap::createFontAtlas()
{
    // Cells of no size would make an endless grid.
    if (_texture == nullptr || _itemWidth <= 0 || _itemHeight <= 0)
        return nullptr;
    auto* atlas = new FontAtlas(*this);
    const Size size = _texture->getContentSize();
    const int itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
    const int rows = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    atlas->setCommonLineHeight(static_cast<float>(_itemHeight));

    FontLetterDefinition def;
    def.validDefinition = true;
    def.width = static_cast<float>(_itemWidth);
    def.height = static_cast<float>(_itemHeight);
    def.xAdvance = static_cast<int>(static_cast<float>(_itemWidth) * contentScaleFactor());
    // Unsigned, so a start near the top of int wraps instead of overflowing.
    auto charCode = static_cast<unsigned>(_mapStartChar);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < itemsPerRow; ++column)
        {
            def.letterCharUTF16 = static_cast<char16_t>(charCode++);
            def.U = static_cast<float>(column * _itemWidth);
            def.V = static_cast<float>(row * _itemHeight);
            atlas->addLetterDefinition(def);
        }
    atlas->addTexture(_texture, 0);
    return atlas;
}

} // namespace engine
