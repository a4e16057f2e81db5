#pragma once

#include "math/Mat4.h"
#include "renderer/CustomCommand.h"
#include "scene/SpriteBatchNode.h"
#include "text/Color4B.h"
#include "text/Color4F.h"
#include "text/FontAtlas.h"
#include "text/FontDefinition.h"
#include "text/LabelProtocol.h"
#include "text/TTFConfig.h"

#include <string>
#include <vector>

namespace engine {

class EventListenerCustom;
class Sprite;
class Texture2D;

// One letter as laid out: `position` is the top-left corner of its cell in the label, in points.
struct LetterInfo
{
    FontLetterDefinition def;
    Vec2 position;
    Size contentSize;
    int atlasIndex = 0; // the letter's quad in its page's batch
};

// The engine's text node. It draws from a TrueType, bitmap-font or character-map atlas (one
// quad a letter, one batch a page, all in one custom command) or, by default, the whole text
// drawn with a system font into one texture shown by a sprite. Setters only mark the label
// dirty: the text is laid out when the label is visited or asked for its size.
class Label : public SpriteBatchNode, public LabelProtocol
{
public:
    enum class LabelType
    {
        TTF = 0,
        BMFONT = 1,
        CHARMAP = 2,
        STRING_TEXTURE = 3,
    };

    enum class LabelEffect
    {
        NORMAL = 0,
        OUTLINE = 1,
        GLOW = 3,
    };

    static constexpr const char* EVENT_PURGE_TEXTURES = "__en_FontAtlasPurgeTextures";
    static constexpr int DistanceFieldFontSize = 50;

    static Label* create();
    // Dimensions are truncated to whole points; a width also wraps the text.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the font cannot be loaded.
    static Label* createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);

    ~Label() override;

    // Each font setter returns false, and puts the label back on the system font, when the font
    // cannot be loaded.
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    virtual const TTFConfig& getTTFConfig() const { return _fontConfig; }
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& plistFile);

    virtual void setSystemFontName(const std::string& systemFont);
    virtual const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    virtual float getSystemFontSize() const { return _systemFontSize; }
    // The text is drawn this many times larger and shown scaled down by as much.
    virtual void setSystemFontRenderScale(float scale);
    virtual float getSystemFontRenderScale() const { return _systemFontRenderScale; }

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _stringUTF8; }
    int getStringLength() const { return static_cast<int>(_currentUTF16String.size()); }
    int getStringNumLines() const { return _currNumLines; }

    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // Without effect while a fixed width is set.
    void setMaxLineWidth(unsigned int maxLineWidth);
    unsigned int getMaxLineWidth() const { return _maxLineWidth; }
    void setDimensions(unsigned int width, unsigned int height);
    const Size& getDimensions() const { return _labelDimensions; }
    unsigned int getWidth() const { return _labelWidth; }
    unsigned int getHeight() const { return _labelHeight; }

    // `blurRadius` is not used: shadows are sharp. `offset` is in points.
    virtual void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    // A size of 0 changes only the effect colour.
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    // Distance-field labels only.
    virtual void enableGlow(const Color4B& glowColor);
    virtual void disableEffect();
    LabelEffect getLabelEffect() const { return _currLabelEffect; }
    // The outline's or glow's colour as last set.
    const Color4B& getEffectColor() const { return _effectColor; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    // The shadow as `enableShadow` last set it; the offset in points.
    Color4B getShadowColor() const;
    Size getShadowOffset() const;
    int getShadowBlurRadius() const { return _shadowBlurRadius; }

    virtual void updateContent();
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // A sprite that moves and colours letter `index` (tag `index`); null for a system-font label
    // or an index without a drawn letter.
    virtual Sprite* getLetter(int index);
    virtual void setFontDefinition(const FontDefinition& textDefinition);
    const FontDefinition& getFontDefinition() const { return _fontDefinition; }
    // Takes over one reference to `atlas`, given back through the font-atlas cache.
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    FontAtlas* getFontAtlas() const { return _fontAtlas; }
    virtual void alignText();
    virtual void updateShaderProgram();

    LabelType getLabelType() const { return _currentLabelType; }
    float getCommonLineHeight() const;
    // TrueType labels: trims the content height to the glyphs' extent.
    void setTightVerticalBounds(bool tight);
    bool isTightVerticalBounds() const { return _tightVerticalBounds; }
    float getFontScale() const { return _fontScale; }
    const std::vector<LetterInfo>& getLettersInfo() const { return _lettersInfo; }
    int getLimitShowCount() const { return _limitShowCount; }
    // The system-font sprite, or null; drawn first if the text changed.
    Sprite* getTextSprite() const;
    // How many times the text was laid out or drawn anew.
    int getContentUpdateCount() const { return _contentUpdateCount; }

    std::string getDescription() const override;
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    float getScale() const override { return getScaleX(); }
    using SpriteBatchNode::setScale;
    const Size& getContentSize() const override;
    const Size& getScaledContentSize() const override;
    Rect getBoundingBox() const override;
    // Callers cannot add children: the label adds its own.
    void addChild(Node* child, std::int32_t localZOrder, std::int32_t tag) override;
    using SpriteBatchNode::addChild;
    void sortAllChildren() override {}
    void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated) override;
    using SpriteBatchNode::draw;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using SpriteBatchNode::visit;
    void setOpacity(std::uint8_t opacity) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    void updateColor() override;
    void setBlendFunc(const BlendFunc& blendFunc) override;

protected:
    friend class LabelTextFormatter;

    // A given atlas is taken over as by `setFontAtlas`.
    Label(FontAtlas* atlas = nullptr, TextHAlignment hAlignment = TextHAlignment::LEFT,
          TextVAlignment vAlignment = TextVAlignment::TOP, bool useDistanceField = false, bool useA8Shader = false);

    void reset();
    void removeOwnChildren();
    void updateFont();
    void updateContentIfDirty();
    // Sizes only: a system-font text is measured, not drawn.
    void updateSizeIfDirty();
    void updateSystemFontDefinition();
    void createSpriteWithFontDefinition();
    void drawTextSprite(Renderer* renderer, bool parentTransformUpdated);
    void onDraw();
    void drawShadowWithoutBlur();
    void updateLetterSprites();
    void buildQuads();
    bool finishFontChange(FontAtlas* atlas, LabelType type, bool distanceField, bool useA8Shader);
    SpriteBatchNode* batchOfPage(int page) const;

    bool recordLetterInfo(const Vec2& point, const FontLetterDefinition& letterDef, int letterIndex);
    bool recordPlaceholderInfo(int letterIndex);
    void computeStringNumLines();
    bool computeHorizontalKernings(const std::u16string& text);

    std::string _bmFontPath;
    bool _isOpacityModifyRGB = false;
    bool _contentDirty = false;
    bool _systemFontDirty = false;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12.0f;
    float _systemFontRenderScale = 1.0f;
    LabelType _currentLabelType = LabelType::STRING_TEXTURE;
    std::vector<SpriteBatchNode*> _batchNodes; // this label first; the others are its children
    FontAtlas* _fontAtlas = nullptr;           // one reference, given back through the cache
    std::vector<LetterInfo> _lettersInfo;
    TTFConfig _fontConfig;
    Sprite* _textSprite = nullptr; // a child
    FontDefinition _fontDefinition;
    bool _fontDefinitionGiven = false;
    Sprite* _reusedLetter = nullptr; // retained; only its quad is used
    Rect _reusedRect;
    int _limitShowCount = 0;
    float _commonLineHeight = 0.0f;
    std::vector<int> _horizontalKernings;
    unsigned int _maxLineWidth = 0;
    Size _labelDimensions;
    unsigned int _labelWidth = 0;
    unsigned int _labelHeight = 0;
    TextHAlignment _hAlignment;
    TextVAlignment _vAlignment;
    int _currNumLines = -1;
    std::u16string _currentUTF16String;
    std::string _stringUTF8;
    float _fontScale = 1.0f;
    bool _useDistanceField;
    bool _useA8Shader;
    LabelEffect _currLabelEffect = LabelEffect::NORMAL;
    Color4B _effectColor;
    Color4F _effectColorF = Color4F(0, 0, 0, 1);
    GLint _uniformEffectColor = 0;
    GLint _uniformTextColor = 0;
    CustomCommand _customCommand;
    Mat4 _drawTransform;
    bool _shadowDirty = false;
    bool _shadowEnabled = false;
    Size _shadowOffset; // pixels
    int _shadowBlurRadius = 0;
    Mat4 _shadowTransform;
    Color3B _shadowColor = Color3B::BLACK;
    float _shadowOpacity = 0.0f;
    Sprite* _shadowNode = nullptr; // a child
    int _outlineSize = 0;
    Color4B _textColor = Color4B::WHITE;
    Color4F _textColorF = Color4F(1, 1, 1, 1);
    bool _tightVerticalBounds = false;
    bool _blendFuncDirty = false;
    bool _insideBounds = true;
    EventListenerCustom* _purgeTextureListener = nullptr; // the dispatcher's
    int _contentUpdateCount = 0;
};

} // namespace engine
