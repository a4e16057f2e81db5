/*
 * Holds the choice of letters to prepare for an atlas and hands it out as UTF-8 text: the caller's
 * own string when one was accepted, otherwise one of two fixed sets, or null. The fixed sets are
 * built once, on first use, and their pointers stay valid from then on.
 */
#include "text/Font.h"

namespace engine {
namespace {

void appendUTF8(std::string& out, unsigned code)
{
    if (code < 0x80)
    {
        out.push_back(static_cast<char>(code));
        return;
    }
    // Two bytes reach up to 0x7FF, and the callers here stop at 0xFE: 0xE9 becomes 0xC3 0xA9.
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

std::string makeNEHE()
{
    std::string text;
    for (unsigned c = 0x21; c <= 0x7E; ++c)
        text.push_back(static_cast<char>(c));
    text.push_back(' ');
    return text;
}

std::string makeASCII()
{
    std::string text = "\"!";
    for (unsigned c = 0x23; c <= 0x7E; ++c)
        text.push_back(static_cast<char>(c));
    for (unsigned c = 0xA1; c <= 0xFE; ++c)
        appendUTF8(text, c);
    text.push_back(' ');
    return text;
}

} // namespace

Font::~Font() = default;

const char* Font::glyphNEHE()
{
    static const std::string text = makeNEHE();
    return text.c_str();
}

const char* Font::glyphASCII()
{
    static const std::string text = makeASCII();
    return text.c_str();
}

void Font::setCurrentGlyphCollection(GlyphCollection glyphs, const char* customGlyphs)
{
    _customGlyphs.clear();
    _hasCustomGlyphs = false;
    if (glyphs != GlyphCollection::NEHE && glyphs != GlyphCollection::ASCII && customGlyphs != nullptr)
    {
        _customGlyphs = customGlyphs;
        _hasCustomGlyphs = true;
    }
    _usedGlyphs = glyphs;
}

const char* Font::getCurrentGlyphCollection() const
{
    // This pointer leads into _customGlyphs and holds only until the next
    // setCurrentGlyphCollection, which clears the string.
    if (_hasCustomGlyphs)
        return _customGlyphs.c_str();
    switch (_usedGlyphs)
    {
    case GlyphCollection::NEHE:
        return glyphNEHE();
    case GlyphCollection::ASCII:
        return glyphASCII();
    default:
        return nullptr;
    }
}

} // namespace engine
