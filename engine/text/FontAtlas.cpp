/*
 * Packs letters into texture pages and records where each one lies. Letters are drawn into
 * _currentPageData, a memory copy of the page being filled, from left to right in lines of
 * _commonLineHeight. Changed rows go to the page's texture at the end of a
 * prepareLetterDefinitions call or when a page is full; startY, handed down by reference, is the
 * first row that may still differ from the texture. Only FreeType fonts take this path, while
 * other fonts rely on addLetterDefinition and addTexture.
 */
#include "text/FontAtlas.h"

#include "director/Director.h"
#include "math/Rect.h"
#include "text/FontFreeType.h"
#include "textures/Texture2D.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int kPageSize = FontAtlas::CacheTextureWidth;

float contentScaleFactor()
{
    const Director* director = Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

} // namespace

FontAtlas::FontAtlas(Font& font) : _font(&font)
{
    _font->retain();
    auto* freeType = dynamic_cast<FontFreeType*>(_font);
    if (freeType == nullptr)
        return;

    _commonLineHeight = static_cast<float>(freeType->getFontMaxHeight());
    _fontAscender = freeType->getFontAscender();
    // A distance field reaches past the glyph's outline, so the cell grows by the spread on both
    // sides.
    if (freeType->isDistanceFieldEnabled())
        _letterPadding = static_cast<float>(2 * FontFreeType::DistanceMapSpread);
    // Must come before makePageTexture, which uploads this buffer; the zeros make the page start
    // empty.
    _currentPageData.assign(static_cast<std::size_t>(kPageSize * kPageSize * bytesPerPixel()), 0);
    Texture2D* page = makePageTexture();
    if (page != nullptr)
    {
        addTexture(page, 0);
        page->release();
    }
}

FontAtlas::~FontAtlas()
{
    _font->release();
    for (auto& page : _atlasTextures)
        page.second->release();
    _atlasTextures.clear();
}

int FontAtlas::bytesPerPixel() const
{
    const auto* freeType = dynamic_cast<const FontFreeType*>(_font);
    return freeType != nullptr && freeType->getOutlineSize() > 0.0f ? 2 : 1;
}

Texture2D* FontAtlas::makePageTexture() const
{
    auto* texture = new Texture2D();
    const auto format = bytesPerPixel() == 2 ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8;
    if (!texture->initWithData(_currentPageData.data(), static_cast<std::int64_t>(_currentPageData.size()), format,
                               kPageSize, kPageSize, Size(kPageSize, kPageSize)))
    {
        texture->release();
        return nullptr;
    }
    return texture;
}

void FontAtlas::addLetterDefinition(const FontLetterDefinition& letterDefinition)
{
    _fontLetterDefinitions[letterDefinition.letterCharUTF16] = letterDefinition;
}

bool FontAtlas::getLetterDefinitionForChar(char16_t letterCharUTF16, FontLetterDefinition& outDefinition) const
{
    auto found = _fontLetterDefinitions.find(letterCharUTF16);
    if (found == _fontLetterDefinitions.end())
    {
        outDefinition.validDefinition = false;
        return false;
    }
    outDefinition = found->second;
    return true;
}

void FontAtlas::addTexture(Texture2D* texture, int slot)
{
    // Retained before the old page is released, so that setting the same texture again cannot
    // destroy it in between.
    texture->retain();
    auto found = _atlasTextures.find(slot);
    if (found != _atlasTextures.end())
    {
        found->second->release();
        found->second = texture;
        return;
    }
    _atlasTextures[slot] = texture;
}

Texture2D* FontAtlas::getTexture(int slot) const
{
    auto found = _atlasTextures.find(slot);
    return found != _atlasTextures.end() ? found->second : nullptr;
}

void FontAtlas::uploadRows(int startY, int rows)
{
    rows = std::min(rows, kPageSize - startY);
    Texture2D* page = getTexture(_currentPage);
    if (page == nullptr || rows <= 0)
        return;
    const std::size_t rowBytes = static_cast<std::size_t>(kPageSize * bytesPerPixel());
    page->updateWithData(_currentPageData.data() + static_cast<std::size_t>(startY) * rowBytes, 0, startY, kPageSize,
                         rows);
}

void FontAtlas::startNewPage(int& startY)
{
    // The old page has to be uploaded before the buffer is cleared and _currentPage moves on, as
    // uploadRows reads both. startY then restarts at 0 for the caller too.
    uploadRows(startY, kPageSize - startY);
    _currentPageOrigY = 0.0f;
    startY = 0;
    std::fill(_currentPageData.begin(), _currentPageData.end(), 0);
    ++_currentPage;
    Texture2D* page = makePageTexture();
    if (page == nullptr)
        return;
    if (_antialiasEnabled)
        page->setAntiAliasTexParameters();
    else
        page->setAliasTexParameters();
    addTexture(page, _currentPage);
    page->release();
}

bool FontAtlas::prepareOneLetter(FontFreeType& font, char16_t letter, int& startY)
{
    long bitmapWidth = 0;
    long bitmapHeight = 0;
    Rect rect;
    int xAdvance = 0;
    unsigned char* bitmap = font.getGlyphBitmap(letter, bitmapWidth, bitmapHeight, rect, xAdvance);

    FontLetterDefinition def;
    def.letterCharUTF16 = letter;
    def.xAdvance = xAdvance;
    const float half = _letterPadding / 2.0f;
    const float width = rect.size.width + _letterPadding;
    const float height = rect.size.height + _letterPadding;
    // A cell larger than a page has nowhere to go: the letter only advances.
    const bool fits = width <= kPageSize && height <= kPageSize;
    if (bitmap != nullptr && bitmapWidth > 0 && bitmapHeight > 0 && fits)
    {
        def.validDefinition = true;
        def.width = width;
        def.height = height;
        // The offsets refer to the padded cell, whose corner lies half the padding to the left of
        // and above the glyph's own.
        def.offsetX = rect.origin.x + half;
        def.offsetY = rect.origin.y + static_cast<float>(_fontAscender) - half;
        const int base = static_cast<int>(_commonLineHeight - static_cast<float>(_fontAscender));
        def.clipBottom = static_cast<int>(static_cast<float>(base) - (def.height + rect.origin.y + half));

        // With x at 500, a cell 20 wide would end at 520, so it moves to the next line.
        if (_currentPageOrigX + def.width > kPageSize)
        {
            _currentPageOrigY += _commonLineHeight;
            _currentPageOrigX = 0.0f;
        }
        // A letter taller than the line would otherwise run off the page's bottom; a fresh page
        // takes any letter that fits a page.
        if (_currentPageOrigY > 0.0f &&
            (_currentPageOrigY + _commonLineHeight >= kPageSize || _currentPageOrigY + def.height > kPageSize))
        {
            // With lines of 40 pixels and letters no taller, lines start at 0 to 440; at 480 the
            // line would end at 520, past 512, and a new page begins.
            _currentPageOrigX = 0.0f;
            startNewPage(startY);
        }
        font.renderCharAt(_currentPageData.data(), static_cast<int>(_currentPageOrigX),
                          static_cast<int>(_currentPageOrigY), bitmap, bitmapWidth, bitmapHeight);
        def.U = _currentPageOrigX;
        def.V = _currentPageOrigY;
        def.textureID = _currentPage;
        // One pixel column stays free between cells, so that filtered sampling at a cell's edge
        // does not pick up the next letter.
        _currentPageOrigX += def.width + 1.0f;

        // Everything up to here is in pixels. The scale is applied only after the pen has moved
        // on, or cells would overlap at a factor above 1.
        const float csf = contentScaleFactor();
        def.U /= csf;
        def.V /= csf;
        def.width /= csf;
        def.height /= csf;
    }
    else
    {
        def.validDefinition = xAdvance != 0;
        _currentPageOrigX += 1.0f;
    }
    // Letters without a bitmap are stored too, so that later texts do not ask the font for them
    // again.
    addLetterDefinition(def);
    return true;
}

bool FontAtlas::prepareLetterDefinitions(const std::u16string& text)
{
    auto* freeType = dynamic_cast<FontFreeType*>(_font);
    if (freeType == nullptr)
        return false;
    if (text.empty())
        return true;

    // An earlier call may have left this line partly filled; starting from its top uploads the
    // line whole.
    int startY = static_cast<int>(_currentPageOrigY);
    bool added = false;
    for (char16_t letter : text)
    {
        // Also skips repeats within the text, since a letter is stored as soon as it is prepared.
        if (_fontLetterDefinitions.count(letter) != 0)
            continue;
        added |= prepareOneLetter(*freeType, letter, startY);
    }
    // With startY at 40, the last line at 120 and lines of 40, this sends 120 rows, 40 to 159.
    if (added)
        uploadRows(startY, static_cast<int>(_currentPageOrigY) - startY + static_cast<int>(_commonLineHeight));
    return true;
}

} // namespace engine
