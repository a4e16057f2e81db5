#pragma once

#include "text/Font.h"

#include <string>

namespace engine {

class Texture2D;

// A grid of equal cells in one image, addressed by consecutive character codes.
class FontCharMap : public Font
{
public:
    // From a property list naming "textureFilename", "itemWidth", "itemHeight" and "firstChar".
    static FontCharMap* create(const std::string& plistFile);
    static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    // Never null for a texture; the texture is borrowed until the atlas takes it.
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    FontAtlas* createFontAtlas() override;
    // All zero: cells have no kerning.
    std::vector<int> getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                      int& outNumLetters) const override;

private:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    Texture2D* _texture; // not retained
    int _mapStartChar;
    int _itemWidth;
    int _itemHeight;
};

} // namespace engine
