#pragma once

#include "text/Font.h"

#include <string>

namespace engine {

// A TrueType request. `customGlyphs` is borrowed: it must outlive the request.
struct TTFConfig
{
    std::string fontFilePath;
    int fontSize = 12; // points
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    const char* customGlyphs = nullptr;
    bool distanceFieldEnabled = false;
    int outlineSize = 0; // points

    TTFConfig() = default;
    TTFConfig(const std::string& filePath, int size = 12, GlyphCollection glyphCollection = GlyphCollection::DYNAMIC,
              const char* custom = nullptr, bool useDistanceField = false, int outline = 0)
        : fontFilePath(filePath), fontSize(size), glyphs(glyphCollection), customGlyphs(custom),
          distanceFieldEnabled(useDistanceField), outlineSize(outline)
    {
    }
};

} // namespace engine
