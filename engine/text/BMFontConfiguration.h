#pragma once

#include "base/Ref.h"
#include "math/Rect.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct BMFontDef
{
    unsigned int charID = 0;
    Rect rect; // pixels in the page image
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    std::int16_t xAdvance = 0;
};

struct BMFontPadding
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A parsed bitmap-font description, text or binary form, with its single page image.
class BMFontConfiguration : public Ref
{
public:
    // Autoreleased; null when the file is missing, too short or defines nothing.
    static BMFontConfiguration* create(const std::string& fntFile);

    bool initWithFNTfile(const std::string& fntFile);
    // Parses description bytes; `fntFile` is what page names are resolved against.
    bool initWithData(const unsigned char* bytes, std::size_t size, const std::string& fntFile);

    std::string getDescription() const;

    // Characters in file order.
    const std::vector<BMFontDef>& getFontDefs() const { return _fontDefs; }
    const BMFontDef* findFontDef(unsigned int charID) const;
    const std::set<unsigned int>& getCharacterSet() const { return _characterSet; }
    // The amount for the pair, 0 when it has none.
    int getKerningAmount(unsigned int first, unsigned int second) const;
    std::size_t getKerningPairCount() const { return _kerningDictionary.size(); }
    bool hasKerning() const { return !_kerningDictionary.empty(); }

    int getCommonHeight() const { return _commonHeight; }
    const BMFontPadding& getPadding() const { return _padding; }
    const std::string& getAtlasName() const { return _atlasName; }

    static unsigned int kerningKey(unsigned int first, unsigned int second)
    {
        return (first << 16) | (second & 0xFFFF);
    }

private:
    bool parseTextData(const std::string& text, const std::string& fntFile);
    bool parseBinaryData(const unsigned char* bytes, std::size_t size, const std::string& fntFile);
    void parseCharacterDefinition(const std::string& line);
    void addFontDef(const BMFontDef& def);

    std::vector<BMFontDef> _fontDefs;
    std::unordered_map<unsigned int, std::size_t> _fontDefIndex;
    int _commonHeight = 0;
    BMFontPadding _padding;
    std::string _atlasName;
    std::unordered_map<unsigned int, int> _kerningDictionary;
    std::set<unsigned int> _characterSet;
};

} // namespace engine
