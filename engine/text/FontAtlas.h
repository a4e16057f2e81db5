#pragma once

#include "base/Ref.h"
#include "renderer/GLContextSerial.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;
class FontFreeType;
class Texture2D;

// One letter as it lies in an atlas. U, V, width and height are in points; offsets from the pen,
// x rightward and y downward from the line's top.
struct FontLetterDefinition
{
    char16_t letterCharUTF16 = 0;
    float U = 0.0f;
    float V = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int textureID = 0;
    bool validDefinition = false; // false for a letter that only advances, or a missing one
    int xAdvance = 0;
    int clipBottom = 0; // TrueType: from the cell's bottom to the line box's bottom, in pixels
};

// A font's letters and the texture pages they are cut from. TrueType atlases rasterise letters
// on demand into 512 x 512 pages; the others are complete when made. Page textures touch GL:
// main thread only.
class FontAtlas : public Ref
{
public:
    static constexpr int CacheTextureWidth = 512;
    static constexpr int CacheTextureHeight = 512;

    // Retains `font`.
    explicit FontAtlas(Font& font);
    ~FontAtlas() override;

    void addLetterDefinition(const FontLetterDefinition& letterDefinition);
    // False, with only `outDefinition.validDefinition` cleared, when the letter is unknown.
    bool getLetterDefinitionForChar(char16_t letterCharUTF16, FontLetterDefinition& outDefinition) const;
    // Rasterises the letters of `text` not yet in the atlas. False unless the font is TrueType.
    bool prepareLetterDefinitions(const std::u16string& text);

    // Retains `texture` as page `slot`, releasing a page it replaces.
    void addTexture(Texture2D* texture, int slot);
    Texture2D* getTexture(int slot) const;
    int getTextureCount() const { return static_cast<int>(_atlasTextures.size()); }

    float getCommonLineHeight() const { return _commonLineHeight; }
    void setCommonLineHeight(float height) { _commonLineHeight = height; }
    Font* getFont() const { return _font; }
    // False once the context its pages were made in is no longer the current one.
    bool isOfCurrentContext() const { return GL::isCurrentContext(_glContext); }

    int getCurrentPage() const { return _currentPage; }
    float getCurrentPageOrigX() const { return _currentPageOrigX; }
    float getCurrentPageOrigY() const { return _currentPageOrigY; }
    // Pixels of the page being filled, row by row (512 or 1024 bytes a row).
    const std::vector<unsigned char>& getCurrentPageData() const { return _currentPageData; }

    void setAntiAliasEnabled(bool enabled) { _antialiasEnabled = enabled; }

private:
    int bytesPerPixel() const;
    Texture2D* makePageTexture() const;
    void uploadRows(int startY, int rows);
    void startNewPage(int& startY);
    bool prepareOneLetter(FontFreeType& font, char16_t letter, int& startY);

    std::map<int, Texture2D*> _atlasTextures; // one reference each
    std::unordered_map<char16_t, FontLetterDefinition> _fontLetterDefinitions;
    float _commonLineHeight = 0.0f;
    Font* _font; // retained
    int _currentPage = 0;
    std::vector<unsigned char> _currentPageData;
    float _currentPageOrigX = 0.0f;
    float _currentPageOrigY = 0.0f;
    float _letterPadding = 0.0f;
    int _fontAscender = 0;
    bool _antialiasEnabled = true;
    std::uint64_t _glContext = GL::currentContextSerial();
};

} // namespace engine
