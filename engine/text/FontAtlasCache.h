#pragma once

#include "math/Vec2.h"
#include "text/Font.h"
#include "text/TTFConfig.h"

#include <string>

namespace engine {

class FontAtlas;
class Texture2D;

// Lets every label with the same font, size and options share one atlas. The cache holds no
// reference of its own: each caller owns one and gives it back with `releaseFontAtlas`, and the
// entry goes with the last one. Main thread only.
class FontAtlasCache
{
public:
    static constexpr int DistanceFieldFontSize = 50;

    // Each returns the shared atlas retained once more, or a new one whose reference is the
    // caller's; null when the font cannot be made.
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    static FontAtlas* getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset = Vec2::ZERO);
    static FontAtlas* getFontAtlasCharMap(const std::string& plistFile);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                          int startCharMap);

    // False for null or an atlas the cache does not hold.
    static bool releaseFontAtlas(FontAtlas* atlas);

    static std::string generateFontName(const std::string& fontFileName, int size, GlyphCollection glyphs,
                                        bool useDistanceField);

    static bool contains(const std::string& key);
};

} // namespace engine
