#include "text/Label.h"

#include "base/Log.h"
#include "director/Director.h"
#include "events/EventCustom.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerCustom.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"
#include "scene/Sprite.h"
#include "text/FontAtlasCache.h"
#include "text/LabelTextFormatter.h"
#include "text/TextEncoding.h"
#include "textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

constexpr std::int64_t kLabelCapacity = 30;
constexpr std::int64_t kPageBatchCapacity = 29;
const Vec2 kAnchorTopLeft(0.0f, 1.0f);

float contentScaleFactor()
{
    const Director* director = Director::getInstance();
    return director != nullptr ? director->getContentScaleFactor() : 1.0f;
}

// A system-font text box is one bitmap: a box from a file is held to a few screens, so that a
// damaged layout cannot ask for gigabytes. Without a screen, a large one stands in.
constexpr float kTextAreaScreens = 4.0f;
constexpr float kUnknownScreenSide = 2048.0f;

Size textAreaLimit()
{
    const Director* director = Director::getInstance();
    Size screen = director != nullptr ? director->getWinSize() : Size::ZERO;
    if (!(screen.width > 0.0f) || !(screen.height > 0.0f))
        screen = Size(kUnknownScreenSide, kUnknownScreenSide);
    return Size(screen.width * kTextAreaScreens, screen.height * kTextAreaScreens);
}

Color4F toColor4F(const Color4B& color)
{
    return Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

} // namespace

Label* Label::create()
{
    auto* label = new Label();
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* label = new Label(nullptr, hAlignment, vAlignment);
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(static_cast<unsigned>(std::max(0.0f, dimensions.width)),
                         static_cast<unsigned>(std::max(0.0f, dimensions.height)));
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& bmfontFilePath, const std::string& text, TextHAlignment alignment,
                               int maxLineWidth, const Vec2& imageOffset)
{
    auto* label = new Label(nullptr, alignment);
    if (!label->setBMFontFilePath(bmfontFilePath, imageOffset))
    {
        delete label;
        return nullptr;
    }
    label->setMaxLineWidth(static_cast<unsigned>(std::max(0, maxLineWidth)));
    label->setString(text);
    label->autorelease();
    return label;
}

Label::Label(FontAtlas* atlas, TextHAlignment hAlignment, TextVAlignment vAlignment, bool useDistanceField,
             bool useA8Shader)
    : _hAlignment(hAlignment), _vAlignment(vAlignment), _useDistanceField(useDistanceField), _useA8Shader(useA8Shader)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    reset();
    if (atlas != nullptr)
        setFontAtlas(atlas, useDistanceField, useA8Shader);

    if (_eventDispatcher == nullptr)
        return;
    _purgeTextureListener = EventListenerCustom::create(EVENT_PURGE_TEXTURES, [this](EventCustom* event) {
        if (_fontAtlas != nullptr && _currentLabelType == LabelType::TTF && event->getUserData() == _fontAtlas)
            alignText();
    });
    _eventDispatcher->addListenerForNode(_purgeTextureListener, this);
}

Label::~Label()
{
    if (_eventDispatcher != nullptr && _purgeTextureListener != nullptr)
        _eventDispatcher->removeListener(_purgeTextureListener);
    if (_fontAtlas != nullptr)
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
    safeRelease(_reusedLetter);
}

void Label::reset()
{
    _fontConfig = TTFConfig();
    _systemFontDirty = false;
    _systemFont = "Helvetica";
    _systemFontSize = 12.0f;
    _systemFontRenderScale = 1.0f;
    _horizontalKernings.clear();
    _batchNodes.clear();
    _batchNodes.push_back(this);
    if (_fontAtlas != nullptr)
    {
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
    _currentLabelType = LabelType::STRING_TEXTURE;
    _currLabelEffect = LabelEffect::NORMAL;
    _shadowBlurRadius = 0;

    removeOwnChildren();
    _textSprite = nullptr;
    _shadowNode = nullptr;
    safeRelease(_reusedLetter);

    _textColor = Color4B::WHITE;
    _textColorF = Color4F(1, 1, 1, 1);
    setColor(Color3B::WHITE);
    _shadowEnabled = false;
    _tightVerticalBounds = false;
    _blendFuncDirty = false;
}

// Letter sprites someone else still holds must not keep pointing at the label.
void Label::removeOwnChildren()
{
    for (Sprite* letter : _descendants)
        letter->setBatchNode(nullptr);
    _descendants.clear();
    Node::removeAllChildrenWithCleanup(true);
    if (_textureAtlas != nullptr)
        _textureAtlas->removeAllQuads();
}

std::string Label::getDescription() const
{
    return formatToString("<Label | Tag = %d, Label = '%s'>", _tag, _stringUTF8.c_str());
}

// ---- fonts ----

bool Label::finishFontChange(FontAtlas* atlas, LabelType type, bool distanceField, bool useA8Shader)
{
    if (atlas == nullptr || atlas->getTexture(0) == nullptr)
    {
        if (atlas != nullptr)
            FontAtlasCache::releaseFontAtlas(atlas);
        reset();
        return false;
    }
    _currentLabelType = type;
    setFontAtlas(atlas, distanceField, useA8Shader);
    return true;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(ttfConfig);
    _systemFontDirty = false;
    if (!finishFontChange(atlas, LabelType::TTF, ttfConfig.distanceFieldEnabled, true))
        return false;
    _fontConfig = ttfConfig;
    if (_fontConfig.outlineSize > 0)
    {
        _fontConfig.distanceFieldEnabled = false;
        _useDistanceField = false;
        _useA8Shader = false;
        _currLabelEffect = LabelEffect::OUTLINE;
    }
    else
    {
        _currLabelEffect = LabelEffect::NORMAL;
        if (ttfConfig.distanceFieldEnabled)
        {
            _fontScale = static_cast<float>(_fontConfig.fontSize) / DistanceFieldFontSize * contentScaleFactor();
            Node::setScale(_fontScale);
        }
    }
    updateShaderProgram();
    return true;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset)
{
    if (!finishFontChange(FontAtlasCache::getFontAtlasFNT(bmfontFilePath, imageOffset), LabelType::BMFONT, false,
                          false))
        return false;
    _bmFontPath = bmfontFilePath;
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    return finishFontChange(FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap),
                            LabelType::CHARMAP, false, false);
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    return finishFontChange(FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap),
                            LabelType::CHARMAP, false, false);
}

bool Label::setCharMap(const std::string& plistFile)
{
    return finishFontChange(FontAtlasCache::getFontAtlasCharMap(plistFile), LabelType::CHARMAP, false, false);
}

void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader)
{
    if (atlas == _fontAtlas)
    {
        FontAtlasCache::releaseFontAtlas(atlas);
        return;
    }
    if (_fontAtlas != nullptr)
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
    _fontAtlas = atlas;
    if (_fontAtlas == nullptr)
        return;

    Texture2D* page = _fontAtlas->getTexture(0);
    if (_textureAtlas != nullptr)
        SpriteBatchNode::setTexture(page);
    else
        SpriteBatchNode::initWithTexture(page, kLabelCapacity);
    if (_reusedLetter == nullptr)
    {
        _reusedLetter = Sprite::createWithTexture(page);
        _reusedLetter->setOpacityModifyRGB(_isOpacityModifyRGB);
        _reusedLetter->retain();
        _reusedLetter->setAnchorPoint(kAnchorTopLeft);
        _reusedLetter->setBatchNode(this);
    }
    else
        _reusedLetter->setTexture(page);

    _commonLineHeight = _fontAtlas->getCommonLineHeight();
    _contentDirty = true;
    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    if (_currentLabelType != LabelType::TTF)
    {
        _currLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

void Label::setSystemFontName(const std::string& systemFont)
{
    if (systemFont == _systemFont)
        return;
    _systemFont = systemFont;
    _systemFontDirty = true;
}

void Label::setSystemFontSize(float fontSize)
{
    if (fontSize == _systemFontSize)
        return;
    _systemFontSize = fontSize;
    _systemFontDirty = true;
}

void Label::setSystemFontRenderScale(float scale)
{
    if (scale == _systemFontRenderScale)
        return;
    _systemFontRenderScale = scale;
    _systemFontDirty = true;
}

void Label::updateFont()
{
    if (_fontAtlas != nullptr)
    {
        // Back to the system font: the page batches and the atlas go.
        _batchNodes.clear();
        _batchNodes.push_back(this);
        removeOwnChildren();
        _textSprite = nullptr;
        _shadowNode = nullptr;
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
        _currentLabelType = LabelType::STRING_TEXTURE;
    }
    _contentDirty = true;
    _systemFontDirty = false;
}

// ---- text and layout settings ----

void Label::setString(const std::string& text)
{
    if (text == _stringUTF8)
        return;
    // A damaged string table or layout must still give text that every renderer can take.
    std::string wellFormed = replaceInvalidUTF8(text);
    if (wellFormed == _stringUTF8)
        return;
    _stringUTF8 = std::move(wellFormed);
    _contentDirty = true;
    std::u16string utf16;
    if (UTF8ToUTF16(_stringUTF8, utf16))
        _currentUTF16String = utf16;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (hAlignment == _hAlignment && vAlignment == _vAlignment)
        return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _contentDirty = true;
}

void Label::setMaxLineWidth(unsigned int maxLineWidth)
{
    if (_labelWidth != 0 || _maxLineWidth == maxLineWidth)
        return;
    _maxLineWidth = maxLineWidth;
    _contentDirty = true;
}

void Label::setDimensions(unsigned int width, unsigned int height)
{
    if (width == _labelWidth && height == _labelHeight)
        return;
    _labelWidth = width;
    _labelHeight = height;
    _labelDimensions = Size(static_cast<float>(width), static_cast<float>(height));
    _maxLineWidth = width;
    _contentDirty = true;
}

void Label::setTextColor(const Color4B& color)
{
    _textColor = color;
    _textColorF = toColor4F(color);
}

void Label::setTightVerticalBounds(bool tight)
{
    if (tight == _tightVerticalBounds)
        return;
    _tightVerticalBounds = tight;
    _contentDirty = true;
}

float Label::getCommonLineHeight() const
{
    return _textSprite != nullptr ? 0.0f : _commonLineHeight;
}

void Label::setFontDefinition(const FontDefinition& textDefinition)
{
    _fontDefinition = textDefinition;
    if (_fontDefinition.shadow.shadowEnabled)
    {
        _fontDefinition.shadow.shadowEnabled = false;
        enableShadow(Color4B(0, 0, 0, static_cast<std::uint8_t>(255 * textDefinition.shadow.shadowOpacity)),
                     textDefinition.shadow.shadowOffset, static_cast<int>(textDefinition.shadow.shadowBlur));
    }
    _fontDefinitionGiven = true;
    _contentDirty = true;
}

// ---- effects ----

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int)
{
    _shadowEnabled = true;
    _shadowDirty = true;
    _shadowColor = Color3B(shadowColor.r, shadowColor.g, shadowColor.b);
    _shadowOpacity = shadowColor.a / 255.0f;
    const float csf = contentScaleFactor();
    _shadowOffset = Size(offset.width * csf, offset.height * csf);
    _shadowBlurRadius = 0;
    if (_shadowNode != nullptr)
    {
        _shadowNode->setColor(_shadowColor);
        _shadowNode->setOpacity(static_cast<std::uint8_t>(_shadowOpacity * _displayedOpacity));
        _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
    }
}

Color4B Label::getShadowColor() const
{
    return Color4B(_shadowColor.r, _shadowColor.g, _shadowColor.b,
                   static_cast<std::uint8_t>(std::lround(_shadowOpacity * 255.0f)));
}

Size Label::getShadowOffset() const
{
    const float csf = contentScaleFactor();
    return Size(_shadowOffset.width / csf, _shadowOffset.height / csf);
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    _effectColor = outlineColor;
    _effectColorF = toColor4F(outlineColor);
    if (outlineSize <= 0)
        return;
    _outlineSize = outlineSize;
    if (_currentLabelType == LabelType::TTF && _fontConfig.outlineSize != outlineSize)
    {
        TTFConfig config = _fontConfig;
        config.outlineSize = outlineSize;
        setTTFConfig(config);
        updateShaderProgram();
    }
    _currLabelEffect = LabelEffect::OUTLINE;
    _contentDirty = true;
}

void Label::enableGlow(const Color4B& glowColor)
{
    if (!_useDistanceField)
        return;
    _currLabelEffect = LabelEffect::GLOW;
    _effectColor = glowColor;
    _effectColorF = toColor4F(glowColor);
    updateShaderProgram();
}

void Label::disableEffect()
{
    if (_currLabelEffect == LabelEffect::OUTLINE && _currentLabelType == LabelType::TTF)
    {
        TTFConfig config = _fontConfig;
        config.outlineSize = 0;
        setTTFConfig(config);
    }
    _currLabelEffect = LabelEffect::NORMAL;
    updateShaderProgram();
    _contentDirty = true;
    _shadowEnabled = false;
    if (_shadowNode != nullptr)
    {
        Node::removeChild(_shadowNode, true);
        _shadowNode = nullptr;
    }
}

void Label::updateShaderProgram()
{
    const char* name = nullptr;
    switch (_currLabelEffect)
    {
    case LabelEffect::NORMAL:
        if (_useDistanceField)
            name = GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
        else if (_useA8Shader)
            name = GLProgram::SHADER_NAME_LABEL_NORMAL;
        else
            name = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
        break;
    case LabelEffect::OUTLINE:
        name = GLProgram::SHADER_NAME_LABEL_OUTLINE;
        break;
    case LabelEffect::GLOW:
        if (_useDistanceField)
            name = GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
        break;
    default:
        return;
    }
    if (name != nullptr)
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(name));
    GLProgram* program = getGLProgram();
    if (program == nullptr)
        return;
    if (_currLabelEffect != LabelEffect::NORMAL)
        _uniformEffectColor = program->getUniformLocation("u_effectColor");
    _uniformTextColor = program->getUniformLocation("u_textColor");
}

// ---- content ----

void Label::updateContentIfDirty()
{
    if (_systemFontDirty)
        updateFont();
    if (_contentDirty)
        updateContent();
}

void Label::updateContent()
{
    ++_contentUpdateCount;
    std::u16string utf16;
    if (UTF8ToUTF16(_stringUTF8, utf16))
        _currentUTF16String = utf16;
    computeStringNumLines();
    if (_fontAtlas != nullptr)
        computeHorizontalKernings(_currentUTF16String);

    // A system-font label draws its new text into the sprite's texture it already has.
    if (_textSprite != nullptr && _fontAtlas != nullptr)
    {
        Node::removeChild(_textSprite, true);
        _textSprite = nullptr;
    }
    if (_shadowNode != nullptr)
    {
        Node::removeChild(_shadowNode, true);
        _shadowNode = nullptr;
    }

    if (_fontAtlas != nullptr)
        alignText();
    else
    {
        updateSystemFontDefinition();
        createSpriteWithFontDefinition();
    }
    _contentDirty = false;
}

void Label::updateSystemFontDefinition()
{
    if (!_fontDefinitionGiven)
    {
        const float scale = _systemFontRenderScale;
        const Size limit = textAreaLimit();
        _fontDefinition.fontName = _systemFont;
        // The size of one letter is held to the box's limit too.
        _fontDefinition.fontSize =
            static_cast<int>(std::max(0.0f, std::min(_systemFontSize, limit.height)) * scale);
        _fontDefinition.alignment = _hAlignment;
        _fontDefinition.vertAlignment = _vAlignment;
        const unsigned width = _labelWidth != 0 ? _labelWidth : _maxLineWidth;
        _fontDefinition.dimensions = Size(scale * std::min(static_cast<float>(width), limit.width),
                                          scale * std::min(static_cast<float>(_labelHeight), limit.height));
        _fontDefinition.fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
        _fontDefinition.shadow.shadowEnabled = false;
        const bool stroke = _currLabelEffect == LabelEffect::OUTLINE && _outlineSize >= 1;
        _fontDefinition.stroke.strokeEnabled = stroke;
        if (stroke)
        {
            _fontDefinition.stroke.strokeSize = static_cast<float>(_outlineSize);
            _fontDefinition.stroke.strokeColor = Color3B(_effectColor.r, _effectColor.g, _effectColor.b);
        }
    }
}

void Label::updateSizeIfDirty()
{
    if (_systemFontDirty)
        updateFont();
    if (!_contentDirty)
        return;
    if (_fontAtlas != nullptr)
    {
        updateContent();
        return;
    }
    // A system-font text is measured here and drawn only when it is shown: a screen's layout
    // asks many sizes, some of texts that change before they are ever drawn.
    updateSystemFontDefinition();
    Size measured;
    if (!Texture2D::measureString(_stringUTF8.c_str(), _fontDefinition, measured))
    {
        setContentSize(Size::ZERO);
        return;
    }
    const float scale = _systemFontRenderScale;
    setContentSize(Size(measured.width / scale, measured.height / scale));
}

void Label::createSpriteWithFontDefinition()
{
    _currentLabelType = LabelType::STRING_TEXTURE;
    if (_textSprite != nullptr)
    {
        Texture2D* drawn = _textSprite->getTexture();
        // Only a texture no one else draws can be drawn over.
        if (drawn != nullptr && drawn->getReferenceCount() == 1 &&
            drawn->updateWithString(_stringUTF8.c_str(), _fontDefinition))
        {
            const Size drawnSize = drawn->getContentSize();
            _textSprite->setTextureRect(Rect(0.0f, 0.0f, drawnSize.width, drawnSize.height));
            const float scale = _systemFontRenderScale;
            const Size spriteSize = _textSprite->getContentSize();
            setContentSize(Size(spriteSize.width / scale, spriteSize.height / scale));
            return;
        }
        Node::removeChild(_textSprite, true);
        _textSprite = nullptr;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithString(_stringUTF8.c_str(), _fontDefinition))
    {
        // Nothing the platform can draw: the label shows no text.
        texture->release();
        setContentSize(Size::ZERO);
        return;
    }
    const float scale = _systemFontRenderScale;
    _textSprite = Sprite::createWithTexture(texture);
    _textSprite->setScale(1.0f / scale);
    _textSprite->setAnchorPoint(Vec2::ZERO);
    const Size spriteSize = _textSprite->getContentSize();
    setContentSize(Size(spriteSize.width / scale, spriteSize.height / scale));
    texture->release();
    if (_blendFuncDirty)
        _textSprite->setBlendFunc(_blendFunc);
    Node::addChild(_textSprite, 0, -1);
    _textSprite->updateDisplayedColor(_displayedColor);
    _textSprite->updateDisplayedOpacity(_displayedOpacity);
    _textSprite->setOpacityModifyRGB(_isOpacityModifyRGB);
}

void Label::computeStringNumLines()
{
    if (_currentUTF16String.empty())
    {
        _currNumLines = 0;
        return;
    }
    // A final line break opens no line.
    _currNumLines = 1 + static_cast<int>(std::count(_currentUTF16String.begin(), _currentUTF16String.end() - 1, u'\n'));
}

bool Label::computeHorizontalKernings(const std::u16string& text)
{
    _horizontalKernings.clear();
    int letterCount = 0;
    _horizontalKernings = _fontAtlas->getFont()->getHorizontalKerningForTextUTF16(text, letterCount);
    return !_horizontalKernings.empty();
}

bool Label::recordLetterInfo(const Vec2& point, const FontLetterDefinition& letterDef, int letterIndex)
{
    if (static_cast<std::size_t>(letterIndex) >= _lettersInfo.size())
        _lettersInfo.resize(static_cast<std::size_t>(letterIndex) + 1);
    LetterInfo& info = _lettersInfo[static_cast<std::size_t>(letterIndex)];
    info.def = letterDef;
    info.position = point;
    info.contentSize = Size(letterDef.width, letterDef.height);
    ++_limitShowCount;
    return letterDef.validDefinition;
}

bool Label::recordPlaceholderInfo(int letterIndex)
{
    if (static_cast<std::size_t>(letterIndex) >= _lettersInfo.size())
        _lettersInfo.resize(static_cast<std::size_t>(letterIndex) + 1);
    _lettersInfo[static_cast<std::size_t>(letterIndex)].def.validDefinition = false;
    ++_limitShowCount;
    return false;
}

void Label::alignText()
{
    if (_fontAtlas == nullptr || _currentUTF16String.empty())
        return;
    for (SpriteBatchNode* batch : _batchNodes)
        batch->getTextureAtlas()->removeAllQuads();
    _fontAtlas->prepareLetterDefinitions(_currentUTF16String);

    for (int page = static_cast<int>(_batchNodes.size()); page < _fontAtlas->getTextureCount(); ++page)
    {
        SpriteBatchNode* batch = SpriteBatchNode::create(_fontAtlas->getTexture(page), kPageBatchCapacity);
        batch->setAnchorPoint(kAnchorTopLeft);
        batch->setPosition(Vec2::ZERO);
        Node::addChild(batch, 0, -1);
        _batchNodes.push_back(batch);
    }

    LabelTextFormatter::createStringSprites(this);
    if (_maxLineWidth > 0 && _contentSize.width > static_cast<float>(_maxLineWidth) &&
        LabelTextFormatter::multilineText(this))
        LabelTextFormatter::createStringSprites(this);
    if (_labelWidth > 0 || (_currNumLines > 1 && _hAlignment != TextHAlignment::LEFT))
        LabelTextFormatter::alignText(this);

    updateLetterSprites();
    buildQuads();
    updateColor();
}

SpriteBatchNode* Label::batchOfPage(int page) const
{
    return page >= 0 && static_cast<std::size_t>(page) < _batchNodes.size() ? _batchNodes[static_cast<std::size_t>(page)]
                                                                            : nullptr;
}

void Label::buildQuads()
{
    for (int i = 0; i < _limitShowCount; ++i)
    {
        LetterInfo& info = _lettersInfo[static_cast<std::size_t>(i)];
        SpriteBatchNode* batch = batchOfPage(info.def.textureID);
        info.atlasIndex = static_cast<int>(Sprite::INDEX_NOT_INITIALIZED);
        // A page's atlas holds only what 16-bit indices address; later letters are not shown.
        if (!info.def.validDefinition || batch == nullptr || info.def.width <= 0.0f ||
            batch->getTextureAtlas()->getTotalQuads() >= TextureAtlas::MAX_CAPACITY)
            continue;
        _reusedRect = Rect(info.def.U, info.def.V, info.def.width, info.def.height);
        _reusedLetter->setTexture(batch->getTexture());
        _reusedLetter->setTextureRect(_reusedRect, false, _reusedRect.size);
        _reusedLetter->setPosition(info.position);
        const std::int64_t index = batch->getTextureAtlas()->getTotalQuads();
        info.atlasIndex = static_cast<int>(index);
        batch->insertQuadFromSprite(_reusedLetter, index);
    }
    // Held letters take their letter's new quad, so that moving one moves the letter itself.
    for (SpriteBatchNode* batch : _batchNodes)
    {
        for (Node* child : batch->getChildren())
        {
            auto* letter = dynamic_cast<Sprite*>(child);
            const int tag = child->getTag();
            if (letter != nullptr && letter != _textSprite && letter != _shadowNode && tag >= 0 &&
                tag < _limitShowCount)
                letter->setAtlasIndex(_lettersInfo[static_cast<std::size_t>(tag)].atlasIndex);
        }
    }
}

void Label::updateLetterSprites()
{
    for (SpriteBatchNode* batch : _batchNodes)
    {
        const Vector<Node*> children = batch->getChildren();
        for (Node* child : children)
        {
            auto* letter = dynamic_cast<Sprite*>(child);
            const int tag = child->getTag();
            if (letter == nullptr || letter == _textSprite || letter == _shadowNode || tag < 0)
                continue;
            const bool kept = tag < _limitShowCount && _lettersInfo[static_cast<std::size_t>(tag)].def.validDefinition &&
                              batchOfPage(_lettersInfo[static_cast<std::size_t>(tag)].def.textureID) == batch;
            if (!kept)
            {
                // Through the batch, which also forgets the letter among its descendants.
                batch->removeChild(letter, true);
                continue;
            }
            const LetterInfo& info = _lettersInfo[static_cast<std::size_t>(tag)];
            letter->setTextureRect(Rect(info.def.U, info.def.V, info.def.width, info.def.height));
            letter->setPosition(info.position.x + info.def.width / 2, info.position.y - info.def.height / 2);
        }
    }
}

Sprite* Label::getLetter(int index)
{
    if (_systemFontDirty || _currentLabelType == LabelType::STRING_TEXTURE)
        return nullptr;
    updateContentIfDirty();
    if (index < 0 || index >= _limitShowCount)
        return nullptr;
    const LetterInfo& info = _lettersInfo[static_cast<std::size_t>(index)];
    SpriteBatchNode* batch = batchOfPage(info.def.textureID);
    if (!info.def.validDefinition || batch == nullptr)
        return nullptr;
    if (auto* existing = dynamic_cast<Sprite*>(batch->getChildByTag(index)))
        return existing;

    Sprite* letter = Sprite::createWithTexture(_fontAtlas->getTexture(info.def.textureID),
                                               Rect(info.def.U, info.def.V, info.def.width, info.def.height));
    letter->setBatchNode(batch);
    letter->setPosition(info.position.x + info.def.width / 2, info.position.y - info.def.height / 2);
    letter->setOpacity(_realOpacity);
    batch->addSpriteWithoutQuad(letter, info.atlasIndex, index);
    return letter;
}

// ---- drawing ----

void Label::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible || _stringUTF8.empty())
        return;
    updateContentIfDirty();

    const bool dirty = parentTransformUpdated || _transformUpdated;
    if (_shadowEnabled && _shadowBlurRadius <= 0 && (_shadowDirty || dirty))
    {
        _position.x += _shadowOffset.width;
        _position.y += _shadowOffset.height;
        markTransformDirty();
        _shadowTransform = transform(parentTransform);
        _position.x -= _shadowOffset.width;
        _position.y -= _shadowOffset.height;
        markTransformDirty();
        _shadowDirty = false;
    }
    pushVisitTransform(parentTransform, dirty);
    // A system-font label whose text could not be rendered has nothing to draw.
    if (_textSprite != nullptr)
        drawTextSprite(renderer, dirty);
    else if (_fontAtlas != nullptr)
        draw(renderer, _modelViewTransform, dirty);
    popVisitTransform();
    setOrderOfArrival(0);
}

void Label::drawTextSprite(Renderer* renderer, bool parentTransformUpdated)
{
    if (_fontDefinition.fontFillColor != _textColor)
    {
        updateContent();
        if (_textSprite == nullptr)
            return;
    }
    if (_shadowEnabled && _shadowNode == nullptr)
    {
        _shadowNode = Sprite::createWithTexture(_textSprite->getTexture());
        if (_blendFuncDirty)
            _shadowNode->setBlendFunc(_blendFunc);
        _shadowNode->setAnchorPoint(Vec2::ZERO);
        _shadowNode->setScale(1.0f / _systemFontRenderScale);
        _shadowNode->setColor(_shadowColor);
        _shadowNode->setOpacityModifyRGB(_isOpacityModifyRGB);
        _shadowNode->setOpacity(static_cast<std::uint8_t>(_shadowOpacity * _displayedOpacity));
        _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
        Node::addChild(_shadowNode, 0, -1);
    }
    if (_shadowNode != nullptr)
        _shadowNode->visit(renderer, _modelViewTransform, parentTransformUpdated);
    _textSprite->visit(renderer, _modelViewTransform, parentTransformUpdated);
}

void Label::draw(Renderer* renderer, const Mat4& transform, bool transformUpdated)
{
    if (transformUpdated)
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds)
        return;
    _drawTransform = transform;
    _customCommand.init(_globalZOrder);
    if (!_customCommand.func)
        _customCommand.func = [this]() { onDraw(); };
    renderer->addCommand(&_customCommand);
}

void Label::onDraw()
{
    if (_textureAtlas == nullptr || (_batchNodes.size() == 1 && _textureAtlas->getTotalQuads() == 0))
        return;
    GLProgram* program = getGLProgram();
    if (program == nullptr)
        return;
    program->use();
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    if (_currentLabelType == LabelType::TTF)
        program->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b,
                                          _textColorF.a);
    if (_currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW)
        program->setUniformLocationWith4f(_uniformEffectColor, _effectColorF.r, _effectColorF.g, _effectColorF.b,
                                          _effectColorF.a);
    if (_shadowEnabled && _shadowBlurRadius <= 0)
        drawShadowWithoutBlur();

    program->setUniformsForBuiltins(_drawTransform);
    for (SpriteBatchNode* batch : _batchNodes)
    {
        for (Node* child : batch->getChildren())
            if (child->getTag() >= 0 && dynamic_cast<Sprite*>(child) != nullptr)
                child->updateTransform();
        batch->getTextureAtlas()->drawQuads();
    }
}

void Label::drawShadowWithoutBlur()
{
    const Color3B savedColor = _realColor;
    const std::uint8_t savedOpacity = _displayedOpacity;
    _displayedOpacity = static_cast<std::uint8_t>(_shadowOpacity * _displayedOpacity);
    setColor(_shadowColor);

    getGLProgram()->setUniformsForBuiltins(_shadowTransform);
    for (SpriteBatchNode* batch : _batchNodes)
    {
        for (Node* child : batch->getChildren())
            if (dynamic_cast<Sprite*>(child) != nullptr)
                child->updateTransform();
        batch->getTextureAtlas()->drawQuads();
    }

    _displayedOpacity = savedOpacity;
    setColor(savedColor);
}

// ---- node overrides ----

void Label::setScaleX(float scaleX)
{
    Node::setScaleX(_useDistanceField ? scaleX * _fontScale : scaleX);
}

float Label::getScaleX() const
{
    return _useDistanceField ? _scaleX / _fontScale : _scaleX;
}

void Label::setScaleY(float scaleY)
{
    Node::setScaleY(_useDistanceField ? scaleY * _fontScale : scaleY);
}

float Label::getScaleY() const
{
    return _useDistanceField ? _scaleY / _fontScale : _scaleY;
}

void Label::setScale(float scale)
{
    Node::setScale(_useDistanceField ? scale * _fontScale : scale);
}

// Size queries describe the current text, so they may lay it out first.
const Size& Label::getContentSize() const
{
    const_cast<Label*>(this)->updateSizeIfDirty();
    return _contentSize;
}

const Size& Label::getScaledContentSize() const
{
    const_cast<Label*>(this)->updateSizeIfDirty();
    return Node::getScaledContentSize();
}

Rect Label::getBoundingBox() const
{
    const_cast<Label*>(this)->updateSizeIfDirty();
    return Node::getBoundingBox();
}

Sprite* Label::getTextSprite() const
{
    const_cast<Label*>(this)->updateContentIfDirty();
    return _textSprite;
}

void Label::addChild(Node*, std::int32_t, std::int32_t)
{
}

void Label::setOpacity(std::uint8_t opacity)
{
    Node::setOpacity(opacity);
    if (_shadowNode != nullptr)
        _shadowNode->setOpacity(static_cast<std::uint8_t>(_shadowOpacity * _displayedOpacity));
}

void Label::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    _displayedOpacity = static_cast<std::uint8_t>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_textSprite != nullptr)
    {
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
        if (_shadowNode != nullptr)
            _shadowNode->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Label::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = static_cast<std::uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<std::uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<std::uint8_t>(_realColor.b * parentColor.b / 255);
    updateColor();
    if (_textSprite != nullptr)
    {
        _textSprite->updateDisplayedColor(_displayedColor);
        if (_shadowNode != nullptr)
            _shadowNode->updateDisplayedColor(_displayedColor);
    }
}

void Label::setOpacityModifyRGB(bool modify)
{
    _isOpacityModifyRGB = modify;
    for (Node* child : _children)
        child->setOpacityModifyRGB(modify);
    if (_reusedLetter != nullptr)
        _reusedLetter->setOpacityModifyRGB(true);
}

void Label::updateColor()
{
    if (_textureAtlas == nullptr)
        return;
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_isOpacityModifyRGB)
    {
        color.r = static_cast<std::uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<std::uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<std::uint8_t>(color.b * _displayedOpacity / 255);
    }
    for (SpriteBatchNode* batch : _batchNodes)
    {
        TextureAtlas* atlas = batch->getTextureAtlas();
        TexturedQuad* quads = atlas->getQuads();
        for (std::int64_t i = 0; i < atlas->getTotalQuads(); ++i)
        {
            TexturedQuad quad = quads[i];
            quad.bl.color = color;
            quad.br.color = color;
            quad.tl.color = color;
            quad.tr.color = color;
            atlas->updateQuad(quad, i);
        }
    }
}

void Label::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
    _blendFuncDirty = true;
    if (_textSprite != nullptr)
    {
        _textSprite->setBlendFunc(blendFunc);
        if (_shadowNode != nullptr)
            _shadowNode->setBlendFunc(blendFunc);
    }
}

} // namespace engine
