/*
 * Turns a string into textured quads, one per byte, written straight into the quad buffer of the
 * node's texture atlas. Initialisation and later text changes both go through setString, which
 * grows the atlas if needed, computes the quads, then sets the content size and the number of
 * quads to draw. A colour change takes a shorter path that rewrites only the vertex colours. Both
 * paths do nothing until a texture atlas exists.
 */
#include "text/LabelAtlas.h"

#include "base/Log.h"
#include "director/Director.h"
#include "renderer/TextureAtlas.h"
#include "textures/Texture2D.h"

namespace engine {

LabelAtlas* LabelAtlas::create()
{
    auto* label = new LabelAtlas();
    label->autorelease();
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap)
{
    if (texture == nullptr || !AtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<std::int32_t>(text.size())))
        return false;
    // Set before setString, which computes the cells from it; the atlas must exist by then too, or
    // the text would not be stored.
    _mapStartChar = startCharMap;
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text)
{
    if (_textureAtlas == nullptr)
        return;
    const auto length = static_cast<std::int64_t>(text.size());
    if (length > _textureAtlas->getTotalQuads() && length > _textureAtlas->getCapacity())
        _textureAtlas->resizeCapacity(length);
    _string = text;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
    // The atlas's own quad count is not lowered for a shorter text, so this count marks where the
    // text ends.
    _quadsToDraw = length;
}

std::string LabelAtlas::getDescription() const
{
    return formatToString("<LabelAtlas | Tag = %d, Label = '%s'>", _tag, _string.c_str());
}

void LabelAtlas::updateAtlasValues()
{
    Texture2D* texture = _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr;
    if (texture == nullptr)
        return;
    const auto length = static_cast<std::int64_t>(_string.size());
    if (length > _textureAtlas->getCapacity())
        return; // the capacity could not grow
    const auto textureWide = static_cast<float>(texture->getPixelsWide());
    const auto textureHigh = static_cast<float>(texture->getPixelsHigh());
    const Director* director = Director::getInstance();
    // Cells are given in points, the texture is measured in pixels: at scale 2 a cell 16 wide
    // covers 32 pixels, and column 3 of a texture 256 wide runs from 0.375 to 0.5.
    const float scale = _ignoreContentScaleFactor || director == nullptr ? 1.0f : director->getContentScaleFactor();
    const float cellWidth = static_cast<float>(_itemWidth) * scale;
    const float cellHeight = static_cast<float>(_itemHeight) * scale;
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);

    TexturedQuad* quads = _textureAtlas->getQuads();
    for (std::int64_t i = 0; i < length; ++i)
    {
        const auto byte = static_cast<unsigned char>(_string[static_cast<std::size_t>(i)]);
        // The mask wraps bytes below the first character round: with a start of 48, byte 55 gives
        // cell 7 (row 1, column 3 at four per row) and byte 32 gives cell 240.
        const int cell = (byte - (_mapStartChar & 0xFF)) & 0xFF;
        const int column = _itemsPerRow > 0 ? cell % _itemsPerRow : cell;
        const int row = _itemsPerRow > 0 ? cell / _itemsPerRow : 0;

        const float left = static_cast<float>(column) * cellWidth / textureWide;
        const float right = left + cellWidth / textureWide;
        const float top = static_cast<float>(row) * cellHeight / textureHigh;
        const float bottom = top + cellHeight / textureHigh;

        const auto x0 = static_cast<float>(i * _itemWidth);
        const auto x1 = static_cast<float>((i + 1) * _itemWidth);
        const auto height = static_cast<float>(_itemHeight);
        TexturedQuad& quad = quads[i];
        quad.tl = {Vec3(x0, height, 0), color, {left, top}};
        quad.bl = {Vec3(x0, 0, 0), color, {left, bottom}};
        quad.tr = {Vec3(x1, height, 0), color, {right, top}};
        quad.br = {Vec3(x1, 0, 0), color, {right, bottom}};
    }
    if (length > _textureAtlas->getTotalQuads())
        _textureAtlas->increaseTotalQuadsWith(length - _textureAtlas->getTotalQuads());
}

void LabelAtlas::updateColor()
{
    if (_textureAtlas == nullptr)
        return;
    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    TexturedQuad* quads = _textureAtlas->getQuads();
    // When the atlas could not grow, the text is longer than the quads it holds.
    const auto length = std::min<std::int64_t>(static_cast<std::int64_t>(_string.size()), _textureAtlas->getTotalQuads());
    for (std::int64_t i = 0; i < length; ++i)
    {
        quads[i].tl.color = color;
        quads[i].bl.color = color;
        quads[i].tr.color = color;
        quads[i].br.color = color;
    }
}

} // namespace engine
