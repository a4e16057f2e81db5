#pragma once

#include "math/Vec2.h"
#include "text/Font.h"

#include <string>

namespace engine {

class BMFontConfiguration;

// The cached configuration for the description file, parsed and cached on first use; null when
// it cannot be parsed.
BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile);

// A bitmap font: a description file and its one page image.
class FontFNT : public Font
{
public:
    // Autoreleased; null when the description or its image cannot be loaded. `imageOffset` is in
    // pixels.
    static FontFNT* create(const std::string& fntFilePath, const Vec2& imageOffset = Vec2::ZERO);
    // Releases every cached configuration; the director's purge calls it.
    static void purgeCachedData();

    ~FontFNT() override;

    FontAtlas* createFontAtlas() override;
    // Entry i + 1 holds the amount between letters i and i + 1; the first entry is 0.
    std::vector<int> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                      int& outNumLetters) const override;

    BMFontConfiguration* getConfiguration() const { return _configuration; }

private:
    FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset);

    BMFontConfiguration* _configuration; // retained
    Vec2 _imageOffset;                   // points
};

} // namespace engine
