/*
 * Draws quads from an atlas it creates itself, and keeps the shown colour in step with the opacity
 * and the texture's premultiplied alpha. `initWithTexture` makes the atlas, chooses the blend
 * function and counts the cells, and `draw` later queues the quads. Colour and opacity changes
 * meet in `setColor`, which keeps the colour as set apart from the one passed to the base class.
 */
#include "scene/AtlasNode.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"
#include "textures/Texture2D.h"

#include <algorithm>

namespace engine {

AtlasNode::~AtlasNode()
{
    safeRelease(_textureAtlas);
}

bool AtlasNode::initWithTexture(Texture2D* texture, std::int32_t tileWidth, std::int32_t tileHeight,
                                std::int32_t itemsToRender)
{
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _colorUnmodified = Color3B::WHITE;
    _opacityModifiesRGB = true;
    // Set before `updateBlendFunc` runs, because that method only switches to the
    // non-premultiplied function and otherwise leaves the current one.
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    safeRelease(_textureAtlas);
    _textureAtlas = new TextureAtlas();
    _textureAtlas->initWithTexture(texture, itemsToRender);

    updateBlendFunc();
    _opacityModifiesRGB = texture != nullptr && texture->hasPremultipliedAlpha();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void AtlasNode::calculateMaxItems()
{
    Texture2D* texture = _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr;
    if (texture == nullptr)
        return;
    // The casts below drop partial cells: a width of 100 with cells of 32 gives 3 per row.
    const Size size = _ignoreContentScaleFactor ? texture->getContentSizeInPixels()
                                                : texture->getContentSize();
    // A zero cell size would divide by zero; such a node has no cells.
    _itemsPerRow = _itemWidth > 0 ? static_cast<std::int32_t>(size.width / _itemWidth) : 0;
    _itemsPerColumn = _itemHeight > 0 ? static_cast<std::int32_t>(size.height / _itemHeight) : 0;
}

void AtlasNode::updateBlendFunc()
{
    Texture2D* texture = getTexture();
    if (texture == nullptr || !texture->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

Texture2D* AtlasNode::getTexture() const
{
    return _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture)
{
    if (_textureAtlas == nullptr)
        return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
    _opacityModifiesRGB = texture != nullptr && texture->hasPremultipliedAlpha();
}

void AtlasNode::setColor(const Color3B& color)
{
    _colorUnmodified = color;
    Color3B shown = color;
    if (_opacityModifiesRGB)
    {
        // At opacity 128 a red of 200 is shown as 25600 / 255, cut to 100.
        shown.r = static_cast<std::uint8_t>(shown.r * _displayedOpacity / 255);
        shown.g = static_cast<std::uint8_t>(shown.g * _displayedOpacity / 255);
        shown.b = static_cast<std::uint8_t>(shown.b * _displayedOpacity / 255);
    }
    Node::setColor(shown);
}

const Color3B& AtlasNode::getColor() const
{
    return _opacityModifiesRGB ? _colorUnmodified : Node::getColor();
}

void AtlasNode::setOpacity(std::uint8_t opacity)
{
    // The opacity is passed on before the colour is worked out again, since `setColor` reads the
    // displayed value. Starting from the unmodified colour keeps repeated fades from darkening it
    // further each time.
    Node::setOpacity(opacity);
    if (_opacityModifiesRGB)
        setColor(_colorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool modify)
{
    // Read before the flag changes, because the flag decides which colour `getColor` returns, and
    // copied because it returns a reference.
    const Color3B color = getColor();
    _opacityModifiesRGB = modify;
    setColor(color);
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, bool)
{
    if (_textureAtlas == nullptr)
        return;
    Texture2D* texture = _textureAtlas->getTexture();
    // The renderer reads this many quads from the atlas: never more than it holds.
    const std::int64_t count =
        std::max<std::int64_t>(0, std::min(_quadsToDraw, _textureAtlas->getCapacity()));
    // With 50 quads to draw and a capacity of 20 the command gets 20; a negative number gives 0.
    // Without a texture it gets texture name 0.
    _quadCommand.init(_globalZOrder, texture != nullptr ? texture->getName() : 0, getGLProgramState(),
                      _blendFunc, _textureAtlas->getQuads(), count, transform);
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
