#pragma once

#include "base/Ref.h"

#include <string>
#include <vector>

namespace engine {

class FontAtlas;

enum class GlyphCollection
{
    DYNAMIC = 0, // letters are added when a text needs them
    NEHE = 1,
    ASCII = 2,
    CUSTOM = 3,
};

// A source of glyphs that can build the atlas labels draw from.
class Font : public Ref
{
public:
    ~Font() override;

    // A new atlas (one reference, the caller's), or null.
    virtual FontAtlas* createFontAtlas() = 0;
    // One kerning amount in pixels per letter of `text`; empty when there is none. `outNumLetters`
    // receives the letter count.
    virtual std::vector<int> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                              int& outNumLetters) const = 0;
    // The letters prepared when the atlas is made (UTF-8), or null.
    virtual const char* getCurrentGlyphCollection() const;
    virtual int getFontMaxHeight() const { return 0; }

    // `customGlyphs` (UTF-8, copied) counts for DYNAMIC and CUSTOM only.
    void setCurrentGlyphCollection(GlyphCollection glyphs, const char* customGlyphs = nullptr);
    GlyphCollection getUsedGlyphs() const { return _usedGlyphs; }

    static const char* glyphNEHE();
    static const char* glyphASCII();

protected:
    GlyphCollection _usedGlyphs = GlyphCollection::ASCII;
    std::string _customGlyphs;
    bool _hasCustomGlyphs = false;
};

} // namespace engine
