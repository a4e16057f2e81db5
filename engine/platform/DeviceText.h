#pragma once

#include "data/Data.h"

#include <cstddef>
#include <string>

namespace engine {

struct FontDefinition;

// `alignment`: high four bits vertical (1 top, 2 bottom, 3 centre), low four bits horizontal
// (1 left, 2 right, 3 centre).
constexpr int kTextAlignTop = 0x10;
constexpr int kTextAlignBottom = 0x20;
constexpr int kTextAlignCenterVertical = 0x30;
constexpr int kTextAlignLeft = 0x01;
constexpr int kTextAlignRight = 0x02;
constexpr int kTextAlignCenterHorizontal = 0x03;

// The text drawn with the system font the definition names (fontconfig's nearest face when
// there is no such font), as width x height RGBA pixels with premultiplied alpha, top row first.
// Lines break at "\n" and wrap at the definition's width; a fixed size larger than the text
// widens the bitmap, and the text is placed in it by the alignment. A stroke widens the bitmap by
// its size, rounded up, on every side. Empty for a null or ill-formed text, no usable font, or
// a bitmap larger than 32767 pixels either way; the outputs are then left alone.
// Adds a fontconfig file (aliases of family names, for instance) to the faces system-font text
// is drawn with; false when it does not load.
bool addFontConfigurationFile(const std::string& path);

Data getTextureDataForText(const char* text, const FontDefinition& textDefinition, int alignment, int& width,
                           int& height, bool& hasPremultipliedAlpha);

// The width and height `getTextureDataForText` would give, without drawing; false where it
// would give nothing, the outputs then left alone.
bool measureTextForDefinition(const char* text, const FontDefinition& textDefinition, int alignment, int& width,
                              int& height);

// Whether the letters drawn so far are rendered ahead, on a thread of their own, in each style a
// text was drawn in (on from the start): the glyphs come out the same either way.
void setGlyphsRenderedAhead(bool on);

// Glyphs rendered by the threads that draw texts, and ahead of them.
struct GlyphCounts
{
    std::size_t drawn = 0;
    std::size_t ahead = 0;
};
// Until the glyphs asked for ahead are rendered and cached; for tests.
GlyphCounts waitForGlyphsAhead();
// Empties the glyph cache, as at the first text; for tests.
void clearGlyphCache();

} // namespace engine
