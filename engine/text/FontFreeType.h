#pragma once

#include "math/Rect.h"
#include "text/Font.h"

#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace engine {

// A FreeType face rasterised glyph by glyph into atlas pages, plain, with an outline (two bytes
// a pixel: outline coverage, then glyph coverage) or as a signed distance field. The FreeType
// library, the bytes of each font file and the glyph objects are shared by every face; main
// thread only.
class FontFreeType : public Font
{
public:
    static constexpr int DistanceMapSpread = 3;

    // Not autoreleased: the single reference passes to the atlas `createFontAtlas` makes. Null
    // when the file cannot be read or the face opened. `outline` is in points.
    static FontFreeType* create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                const char* customGlyphs, bool distanceFieldEnabled, int outline);
    // Closes the library, and with it the faces still open; the director's purge calls it.
    static void shutdownFreeType();
    // How many faces share the cached bytes of `fontName`; 0 when they are not cached.
    static int getFontDataReferenceCount(const std::string& fontName);

    ~FontFreeType() override;

    FontAtlas* createFontAtlas() override;
    std::vector<int> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                      int& outNumLetters) const override;
    int getFontMaxHeight() const override;
    virtual int getFontAscender() const;

    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    // In pixels.
    float getOutlineSize() const { return _outlineSize; }

    // The glyph's pixels, valid until the next call: one byte a pixel, or two with an outline.
    // `outRect` is (left bearing, minus top bearing, width, height). Null, with a zero size and
    // advance, for a character the face cannot give.
    unsigned char* getGlyphBitmap(char16_t character, long& outWidth, long& outHeight, Rect& outRect,
                                  int& xAdvance);
    // Copies a bitmap from `getGlyphBitmap` into a 512 x 512 page at (posX, posY); whatever
    // falls outside the page is dropped.
    void renderCharAt(unsigned char* dest, int posX, int posY, const unsigned char* bitmap, long bitmapWidth,
                      long bitmapHeight);

    // (width + 6) x (height + 6) bytes: 128 on the glyph's edge, more inside, less outside.
    static std::vector<unsigned char> makeDistanceMap(const unsigned char* image, long width, long height);

private:
    FontFreeType(bool distanceFieldEnabled, int outline);
    bool createFontObject(const std::string& fontName, int fontSize);
    // False once the library the face came from has closed.
    bool hasFace() const;
    unsigned char* getGlyphBitmapWithOutline(unsigned glyphIndex, long& outWidth, long& outHeight,
                                             long& minX, long& maxY);

    FT_FaceRec_* _fontRef = nullptr;
    FT_StrokerRec_* _stroker = nullptr;
    std::string _fontName;
    bool _distanceFieldEnabled;
    float _outlineSize = 0.0f;
    bool _holdsFontData = false;
    int _libraryGeneration = 0; // of the library the face and stroker came from
    std::vector<unsigned char> _bitmap;        // the glyph's pixels when FreeType's are padded
    std::vector<unsigned char> _outlineBitmap; // the stroked outline's coverage
    std::vector<unsigned char> _blendImage;    // outline and glyph, two bytes a pixel
};

} // namespace engine
