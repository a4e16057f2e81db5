#include "text/FontFreeType.h"

#include "base/Log.h"
#include "data/Data.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "text/DistanceField.h"
#include "text/FontAtlas.h"
#include "text/TextEncoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {
namespace {

struct FontDataEntry
{
    Data data;
    int referenceCount = 0;
};

FT_Library s_library = nullptr;
bool s_libraryInitialised = false;
// Faces and strokers belong to the library that made them; they go with it when it closes.
int s_libraryGeneration = 0;

std::unordered_map<std::string, FontDataEntry>& fontDataCache()
{
    static std::unordered_map<std::string, FontDataEntry> cache;
    return cache;
}

// Glyph objects made while rasterising; any face's destruction frees them all.
std::vector<FT_Glyph>& glyphList()
{
    static std::vector<FT_Glyph> glyphs;
    return glyphs;
}

bool initFreeType()
{
    if (!s_libraryInitialised)
    {
        if (FT_Init_FreeType(&s_library) != 0)
            return false;
        s_libraryInitialised = true;
        ++s_libraryGeneration;
    }
    return true;
}

float contentScaleFactor()
{
    const Director* director = Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

} // namespace

FontFreeType* FontFreeType::create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline)
{
    auto* font = new FontFreeType(distanceFieldEnabled, outline);
    font->setCurrentGlyphCollection(glyphs, customGlyphs);
    if (!font->createFontObject(fontName, fontSize))
    {
        delete font;
        return nullptr;
    }
    return font;
}

void FontFreeType::shutdownFreeType()
{
    if (!s_libraryInitialised)
        return;
    for (FT_Glyph glyph : glyphList())
        FT_Done_Glyph(glyph);
    glyphList().clear();
    FT_Done_FreeType(s_library);
    s_library = nullptr;
    s_libraryInitialised = false;
}

int FontFreeType::getFontDataReferenceCount(const std::string& fontName)
{
    auto found = fontDataCache().find(fontName);
    return found != fontDataCache().end() ? found->second.referenceCount : 0;
}

FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    : _distanceFieldEnabled(distanceFieldEnabled)
{
    if (outline <= 0)
        return;
    _outlineSize = static_cast<float>(outline) * contentScaleFactor();
    if (!initFreeType() || FT_Stroker_New(s_library, &_stroker) != 0)
        return;
    _libraryGeneration = s_libraryGeneration;
    FT_Stroker_Set(_stroker, static_cast<FT_Fixed>(_outlineSize * 64), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
}

FontFreeType::~FontFreeType()
{
    const bool libraryAlive = s_libraryInitialised && _libraryGeneration == s_libraryGeneration;
    if (_stroker != nullptr && libraryAlive)
        FT_Stroker_Done(_stroker);
    for (FT_Glyph glyph : glyphList())
        FT_Done_Glyph(glyph);
    glyphList().clear();
    if (_fontRef != nullptr && libraryAlive)
        FT_Done_Face(_fontRef);
    if (_holdsFontData)
    {
        auto found = fontDataCache().find(_fontName);
        if (found != fontDataCache().end() && --found->second.referenceCount <= 0)
            fontDataCache().erase(found);
    }
}

bool FontFreeType::createFontObject(const std::string& fontName, int fontSize)
{
    // A glyph taller than an atlas page only advances, but is still rendered first, at any size a
    // file asks for: sizes of several pages are refused.
    constexpr float kLargestSize = 4.0f * FontAtlas::CacheTextureWidth;
    if (static_cast<float>(fontSize) * contentScaleFactor() > kLargestSize)
    {
        log("FontFreeType: '%s' at size %d is larger than a glyph page takes many times; refused", fontName.c_str(),
            fontSize);
        return false;
    }
    _fontName = fontName;
    FontDataEntry& entry = fontDataCache()[fontName];
    ++entry.referenceCount;
    _holdsFontData = true;
    if (entry.referenceCount == 1)
        entry.data = FileUtils::getInstance()->getDataFromFile(fontName);
    if (entry.data.isNull() || !initFreeType())
        return false;
    _libraryGeneration = s_libraryGeneration;

    FT_Face face = nullptr;
    if (FT_New_Memory_Face(s_library, entry.data.getBytes(), static_cast<FT_Long>(entry.data.getSize()), 0,
                           &face) != 0)
        return false;
    _fontRef = face;
    const auto charSize = static_cast<FT_F26Dot6>(static_cast<float>(fontSize) * 64.0f * contentScaleFactor());
    return FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 && FT_Set_Char_Size(face, charSize, charSize, 72, 72) == 0;
}

FontAtlas* FontFreeType::createFontAtlas()
{
    auto* atlas = new FontAtlas(*this);
    if (_usedGlyphs != GlyphCollection::DYNAMIC && getCurrentGlyphCollection() != nullptr)
    {
        std::u16string glyphs;
        if (UTF8ToUTF16(getCurrentGlyphCollection(), glyphs))
            atlas->prepareLetterDefinitions(glyphs);
    }
    release(); // the atlas holds the only reference now
    return atlas;
}

bool FontFreeType::hasFace() const
{
    return _fontRef != nullptr && s_libraryInitialised && _libraryGeneration == s_libraryGeneration;
}

std::vector<int> FontFreeType::getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                                int& outNumLetters) const
{
    if (!hasFace())
        return {};
    outNumLetters = static_cast<int>(text.size());
    if (text.empty())
        return {};
    std::vector<int> kernings(text.size(), 0);
    if (!FT_HAS_KERNING(_fontRef))
        return kernings;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
    {
        const FT_UInt left = FT_Get_Char_Index(_fontRef, text[i]);
        const FT_UInt right = FT_Get_Char_Index(_fontRef, text[i + 1]);
        FT_Vector delta;
        if (left != 0 && right != 0 && FT_Get_Kerning(_fontRef, left, right, FT_KERNING_DEFAULT, &delta) == 0)
            kernings[i + 1] = static_cast<int>(delta.x >> 6);
    }
    return kernings;
}

int FontFreeType::getFontMaxHeight() const
{
    return hasFace() ? static_cast<int>(_fontRef->size->metrics.height >> 6) : 0;
}

int FontFreeType::getFontAscender() const
{
    return hasFace() ? static_cast<int>(_fontRef->size->metrics.ascender / 64) : 0;
}

unsigned char* FontFreeType::getGlyphBitmap(char16_t character, long& outWidth, long& outHeight, Rect& outRect,
                                            int& xAdvance)
{
    auto fail = [&]() -> unsigned char* {
        outRect.size = Size::ZERO;
        outWidth = outHeight = 0;
        xAdvance = 0;
        return nullptr;
    };
    if (!hasFace())
        return fail();
    const FT_UInt glyphIndex = FT_Get_Char_Index(_fontRef, character);
    if (glyphIndex == 0)
        return fail();
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_HINTING;
    if (_distanceFieldEnabled)
        flags |= FT_LOAD_NO_AUTOHINT;
    if (FT_Load_Glyph(_fontRef, glyphIndex, flags) != 0)
        return fail();

    FT_GlyphSlot slot = _fontRef->glyph;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(slot, &glyph) == 0)
        glyphList().push_back(glyph);

    const FT_Bitmap& bitmap = slot->bitmap;
    const long width = static_cast<long>(bitmap.width);
    const long rows = static_cast<long>(bitmap.rows);
    outRect.setRect(static_cast<float>(slot->bitmap_left), static_cast<float>(-slot->bitmap_top),
                    static_cast<float>(width), static_cast<float>(rows));
    outWidth = width;
    outHeight = rows;
    xAdvance = static_cast<int>(slot->advance.x >> 6);

    // Rows packed one after another, whatever pitch FreeType chose.
    _bitmap.assign(static_cast<std::size_t>(width * rows), 0);
    const long pitch = std::abs(bitmap.pitch);
    for (long y = 0; y < rows && bitmap.buffer != nullptr; ++y)
        std::memcpy(_bitmap.data() + y * width, bitmap.buffer + y * pitch, static_cast<std::size_t>(width));
    if (width <= 0 || rows <= 0)
    {
        // An empty glyph (a space) has nothing to outline; it still advances.
        if (_outlineSize > 0.0f)
            xAdvance = static_cast<int>(static_cast<float>(xAdvance) + 2.0f * _outlineSize);
        return nullptr;
    }
    if (_outlineSize <= 0.0f || _stroker == nullptr)
        return _bitmap.data();

    long outlineWidth = 0, outlineHeight = 0, minX = 0, maxY = 0;
    const unsigned char* outline = getGlyphBitmapWithOutline(glyphIndex, outlineWidth, outlineHeight, minX, maxY);
    if (outline == nullptr)
        return fail();

    const long blendWidth = std::max(outlineWidth, width);
    const long blendHeight = std::max(outlineHeight, rows);
    _blendImage.assign(static_cast<std::size_t>(blendWidth * blendHeight * 2), 0);
    long px = (blendWidth - outlineWidth) / 2;
    long py = (blendHeight - outlineHeight) / 2;
    for (long y = 0; y < outlineHeight; ++y)
        for (long x = 0; x < outlineWidth; ++x)
            _blendImage[static_cast<std::size_t>(((py + y) * blendWidth + px + x) * 2)] = outline[y * outlineWidth + x];
    px = (blendWidth - width) / 2;
    py = (blendHeight - rows) / 2;
    for (long y = 0; y < rows; ++y)
        for (long x = 0; x < width; ++x)
            _blendImage[static_cast<std::size_t>(((py + y) * blendWidth + px + x) * 2 + 1)] = _bitmap[y * width + x];

    outRect.setRect(static_cast<float>(minX >> 6), static_cast<float>(-(maxY >> 6)), static_cast<float>(blendWidth),
                    static_cast<float>(blendHeight));
    xAdvance = static_cast<int>(static_cast<float>(xAdvance) + 2.0f * _outlineSize);
    outWidth = blendWidth;
    outHeight = blendHeight;
    return _blendImage.data();
}

unsigned char* FontFreeType::getGlyphBitmapWithOutline(unsigned glyphIndex, long& outWidth, long& outHeight,
                                                       long& minX, long& maxY)
{
    if (FT_Load_Glyph(_fontRef, glyphIndex, FT_LOAD_NO_BITMAP) != 0 ||
        _fontRef->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return nullptr;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(_fontRef->glyph, &glyph) != 0)
        return nullptr;
    if (FT_Glyph_StrokeBorder(&glyph, _stroker, 0, 1) != 0 || glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_Done_Glyph(glyph);
        return nullptr;
    }
    FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    FT_BBox box;
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &box);
    const long width = (box.xMax - box.xMin) >> 6;
    const long rows = (box.yMax - box.yMin) >> 6;
    if (width <= 0 || rows <= 0)
    {
        FT_Done_Glyph(glyph);
        return nullptr;
    }
    _outlineBitmap.assign(static_cast<std::size_t>(width * rows), 0);

    FT_Bitmap target;
    std::memset(&target, 0, sizeof(target));
    target.buffer = _outlineBitmap.data();
    target.width = static_cast<unsigned>(width);
    target.rows = static_cast<unsigned>(rows);
    target.pitch = static_cast<int>(width);
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    target.num_grays = 256;

    FT_Raster_Params params;
    std::memset(&params, 0, sizeof(params));
    params.source = outline;
    params.target = &target;
    params.flags = FT_RASTER_FLAG_AA;
    FT_Outline_Translate(outline, -box.xMin, -box.yMin);
    const bool rendered = FT_Outline_Render(s_library, outline, &params) == 0;
    FT_Done_Glyph(glyph);
    if (!rendered)
        return nullptr;
    outWidth = width;
    outHeight = rows;
    minX = box.xMin;
    maxY = box.yMax;
    return _outlineBitmap.data();
}

void FontFreeType::renderCharAt(unsigned char* dest, int posX, int posY, const unsigned char* bitmap,
                                long bitmapWidth, long bitmapHeight)
{
    constexpr long pageSize = FontAtlas::CacheTextureWidth;
    auto copyRows = [&](const unsigned char* source, long width, long height, long bytesPerPixel) {
        const long columns = std::min(width, pageSize - posX);
        for (long y = 0; y < height && posY + y < pageSize; ++y)
        {
            if (columns <= 0 || posX < 0 || posY + y < 0)
                continue;
            std::memcpy(dest + ((posY + y) * pageSize + posX) * bytesPerPixel, source + y * width * bytesPerPixel,
                        static_cast<std::size_t>(columns * bytesPerPixel));
        }
    };
    if (_distanceFieldEnabled)
    {
        const std::vector<unsigned char> map = makeDistanceMap(bitmap, bitmapWidth, bitmapHeight);
        copyRows(map.data(), bitmapWidth + 2 * DistanceMapSpread, bitmapHeight + 2 * DistanceMapSpread, 1);
    }
    else if (_outlineSize > 0.0f)
        copyRows(bitmap, bitmapWidth, bitmapHeight, 2);
    else
        copyRows(bitmap, bitmapWidth, bitmapHeight, 1);
}


std::vector<unsigned char> FontFreeType::makeDistanceMap(const unsigned char* image, long width, long height)
{
    const long outWidth = width + 2 * DistanceMapSpread;
    const long outHeight = height + 2 * DistanceMapSpread;
    const auto count = static_cast<std::size_t>(outWidth * outHeight);
    std::vector<double> coverage(count, 0.0);
    // Columns shift right by the spread; rows do not: the glyph's top row stays row 0.
    for (long y = 0; y < height && image != nullptr; ++y)
        for (long x = 0; x < width; ++x)
            coverage[static_cast<std::size_t>(y * outWidth + x + DistanceMapSpread)] = image[y * width + x] / 255.0;
    std::vector<double> inverse(count);
    for (std::size_t i = 0; i < count; ++i)
        inverse[i] = 1.0 - coverage[i];

    const std::vector<double> outside = distanceToCoverage(coverage, static_cast<int>(outWidth), static_cast<int>(outHeight));
    const std::vector<double> inside = distanceToCoverage(inverse, static_cast<int>(outWidth), static_cast<int>(outHeight));
    std::vector<unsigned char> out(count, 0);
    for (std::size_t i = 0; i < count && i < outside.size() && i < inside.size(); ++i)
    {
        const double value = 128.0 - 16.0 * (std::max(outside[i], 0.0) - std::max(inside[i], 0.0));
        out[i] = static_cast<unsigned char>(std::min(255.0, std::max(0.0, value)));
    }
    return out;
}

} // namespace engine
