/*
 * Builds one map layer as a batch of tile quads. After create, setupTiles walks the gid array row
 * by row and adds a quad for each tile that is not empty, using a single reused sprite to work out
 * position, flips and depth. The atlas index list runs parallel to the quads: entry i holds the
 * map cell of quad i. Adding and removing tiles must keep the two in step, or removeChild would
 * clear the wrong cell. Sizes from the map are in pixels and are divided by the content scale
 * factor for the scene.
 */
#include "scene/TMXLayer.h"

#include "base/Log.h"
#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureAtlas.h"
#include "scene/Sprite.h"
#include "scene/TMXLayerInfo.h"
#include "scene/TMXMapInfo.h"
#include "scene/TMXTilesetInfo.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <cstdlib>
#include <new>

namespace engine {

TMXLayer* TMXLayer::create(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    auto* layer = new (std::nothrow) TMXLayer();
    if (layer != nullptr && layer->initWithTilesetInfo(tileset, layerInfo, mapInfo))
    {
        layer->autorelease();
        return layer;
    }
    // Deleting a half-built layer leaves the layer info's tiles alone, because _tiles is set only
    // at the end of a successful init.
    delete layer;
    return nullptr;
}

TMXLayer::~TMXLayer()
{
    safeRelease(_tileSet);
    safeRelease(_reusedTile);
    valueArrayFree(_atlasIndexArray);
    // The array taken over from the layer info is released with free, so it has to come from
    // malloc or one of its relatives.
    std::free(_tiles);
}

std::string TMXLayer::getDescription() const
{
    return formatToString("<TMXLayer | tag = %d, size = %d,%d>", _tag, static_cast<int>(_layerSize.width),
                          static_cast<int>(_layerSize.height));
}

// Does nothing on purpose of the layer's layout: tiles enter through appendTileForGID, and a node
// passed here is neither attached nor reported.
void TMXLayer::addChild(Node*, std::int32_t, std::int32_t)
{
}

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    if (layerInfo == nullptr || mapInfo == nullptr)
        return false;

    Texture2D* texture = nullptr;
    Director* director = Director::getInstance();
    if (tileset != nullptr && director != nullptr && director->getTextureCache() != nullptr)
        texture = director->getTextureCache()->addImage(tileset->_sourceImage);

    const float width = layerInfo->_layerSize.width;
    const float height = layerInfo->_layerSize.height;
    // Room for about a third of the cells, as many layers are sparse: 20 x 10 cells give 200 *
    // 0.35 + 1 = 71 quads. The added 1 keeps an empty layer from asking for 0, which the batch
    // node takes as its default capacity.
    const auto capacity = static_cast<std::int64_t>(width * height * 0.35f + 1.0f);
    if (!SpriteBatchNode::initWithTexture(texture, capacity))
        return false;

    _layerName = layerInfo->_name;
    _layerSize = layerInfo->_layerSize;
    _opacity = layerInfo->_opacity;
    _properties = layerInfo->_properties;
    _contentScaleFactor = director != nullptr ? director->getContentScaleFactor() : 1.0f;
    safeRetain(tileset);
    safeRelease(_tileSet);
    _tileSet = tileset;
    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();

    const Vec2 offset = layerInfo->_offset;
    Vec2 position;
    // Map rows count downwards and scene positions upwards, hence the minus. In an orthogonal map
    // with 32 x 32 tiles, an offset of (2, 3) gives (64, -96) pixels, or (32, -48) points with a
    // factor of 2. For other orientations than these two the offset is not used.
    if (_layerOrientation == TMXOrientationOrtho)
        position = Vec2(offset.x * _mapTileSize.width, -offset.y * _mapTileSize.height);
    else if (_layerOrientation == TMXOrientationIso)
        position = Vec2(_mapTileSize.width / 2 * (offset.x - offset.y), _mapTileSize.height / 2 * (-offset.x - offset.y));
    setPosition(position.x / _contentScaleFactor, position.y / _contentScaleFactor);

    _atlasIndexArray = valueArrayNew(static_cast<std::int64_t>(width * height));
    setContentSize(Size(width * _mapTileSize.width / _contentScaleFactor,
                        height * _mapTileSize.height / _contentScaleFactor));
    _useAutomaticVertexZ = false;
    _vertexZvalue = 0;
    if (_atlasIndexArray == nullptr)
        return false;
    // Taken only on success: a layer that failed must not free what the layer info still owns.
    _tiles = layerInfo->_tiles;
    return true;
}

// Needs a layer that initWithTilesetInfo has accepted. Without a tileset, texture or tile array it
// leaves the layer empty.
void TMXLayer::setupTiles()
{
    Texture2D* texture = getTexture();
    if (_tileSet == nullptr || texture == nullptr || _tiles == nullptr)
        return;
    _tileSet->_imageSize = texture->getContentSizeInPixels();
    // Neighbouring tiles of the sheet would bleed in with linear filtering.
    texture->setAliasTexParameters();

    // Has to run before the loop: the depth given to each tile depends on the members set here.
    parseInternalProperties();

    const auto width = static_cast<std::int64_t>(_layerSize.width);
    const auto height = static_cast<std::int64_t>(_layerSize.height);
    for (std::int64_t y = 0; y < height; ++y)
    {
        for (std::int64_t x = 0; x < width; ++x)
        {
            // Cells are stored row by row: with a width of 10, cell (3, 2) is entry 3 + 2 * 10 =
            // 23. A gid of 0 is an empty cell and takes no quad.
            const std::uint32_t gid = _tiles[x + y * width];
            if (gid != 0)
                appendTileForGID(gid, Vec2(static_cast<float>(x), static_cast<float>(y)));
        }
    }
}

// Without "en_vertexz" the layer keeps the fixed depth 0 set by init. A value other than
// "automatic" is read as one depth for the whole layer; "automatic" gives each tile its own depth
// and switches to the alpha test shader.
void TMXLayer::parseInternalProperties()
{
    const Variant vertexZ = getProperty("en_vertexz");
    if (vertexZ.getType() == Variant::Type::NONE)
        return;
    if (vertexZ.asString() != "automatic")
    {
        _vertexZvalue = vertexZ.asInt();
        return;
    }
    _useAutomaticVertexZ = true;
    const float alphaFuncValue = getProperty("en_alpha_func").asFloat();
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    if (state == nullptr)
        return;
    setGLProgramState(state);
    state->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, alphaFuncValue);
}

Variant TMXLayer::getProperty(const std::string& name) const
{
    const auto found = _properties.find(name);
    return found == _properties.end() ? Variant() : found->second;
}

void TMXLayer::appendTileForGID(std::uint32_t gid, const Vec2& position)
{
    // Compared after masking, because the raw gid also carries the flip flags that setupTileSprite
    // tests. A gid below the tileset's first one does not belong to this tileset.
    if (std::int64_t(gid & kTMXFlippedMask) < _tileSet->_firstGid)
        return;

    Rect rect = _tileSet->getRectForGID(gid);
    rect = Rect(rect.origin.x / _contentScaleFactor, rect.origin.y / _contentScaleFactor,
                rect.size.width / _contentScaleFactor, rect.size.height / _contentScaleFactor);
    Sprite* tile = reusedTileWithRect(rect);
    if (tile == nullptr)
        return;
    setupTileSprite(tile, position, gid);

    // The next free place in the list is also the next quad, since each quad added here has one
    // entry.
    const std::int64_t index = _atlasIndexArray->count;
    const std::int64_t quadsBefore = _textureAtlas->getTotalQuads();
    insertQuadFromSprite(tile, index);
    // A full atlas that cannot grow takes no quad; the index list must stay in step with it.
    if (_textureAtlas->getTotalQuads() == quadsBefore)
        return;
    const auto width = static_cast<std::int64_t>(_layerSize.width);
    const auto positionIndex = static_cast<std::int64_t>(position.x) + static_cast<std::int64_t>(position.y) * width;
    // If the list cannot take the entry, the new quad is taken out again so that both keep the
    // same length.
    if (!valueArrayInsertValueAtIndex(_atlasIndexArray, positionIndex, index))
        _textureAtlas->removeQuadAtIndex(index);
}

// The same sprite serves for tile after tile; only its quad stays in the atlas. The layer holds a
// reference to it, and what it shows is valid only until the next call.
Sprite* TMXLayer::reusedTileWithRect(const Rect& rect)
{
    if (_reusedTile == nullptr)
    {
        _reusedTile = Sprite::createWithTexture(getTexture(), rect);
        if (_reusedTile == nullptr)
            return nullptr;
        _reusedTile->setBatchNode(this);
        _reusedTile->retain();
        return _reusedTile;
    }
    _reusedTile->setBatchNode(nullptr);
    _reusedTile->setTextureRect(rect, false, rect.size);
    _reusedTile->setBatchNode(this);
    return _reusedTile;
}

void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& position, std::uint32_t gid)
{
    sprite->setPosition(getPositionAt(position));
    sprite->setPositionZ(static_cast<float>(getVertexZForPos(position)));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setOpacity(_opacity);
    // The sprite still carries the state of the previous tile, so flips and rotation are reset
    // before the flags are applied.
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0.0f);

    if ((gid & kTMXTileDiagonalFlag) == 0)
    {
        if ((gid & kTMXTileHorizontalFlag) != 0)
            sprite->setFlippedX(true);
        if ((gid & kTMXTileVerticalFlag) != 0)
            sprite->setFlippedY(true);
        return;
    }

    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    const Vec2 tilePosition = getPositionAt(position);
    const Size& size = sprite->getContentSize();
    // A diagonal tile is turned by a quarter about its centre, so width and height change places:
    // a 32 x 16 tile has its centre 8 to the right and 16 above the cell's corner.
    sprite->setPosition(tilePosition.x + size.height / 2, tilePosition.y + size.width / 2);
    const std::uint32_t flags = gid & (kTMXTileHorizontalFlag | kTMXTileVerticalFlag);
    if (flags == kTMXTileHorizontalFlag)
    {
        sprite->setRotation(90.0f);
    }
    else if (flags == kTMXTileVerticalFlag)
    {
        sprite->setRotation(270.0f);
    }
    else if (flags == (kTMXTileHorizontalFlag | kTMXTileVerticalFlag))
    {
        sprite->setRotation(90.0f);
        sprite->setFlippedX(true);
    }
    else
    {
        sprite->setRotation(270.0f);
        sprite->setFlippedX(true);
    }
}

Vec2 TMXLayer::getPositionAt(const Vec2& tile) const
{
    const float tileWidth = _mapTileSize.width;
    const float tileHeight = _mapTileSize.height;
    Vec2 position;
    switch (_layerOrientation)
    {
    case TMXOrientationOrtho:
        // The first map row lies at the top: in a layer 10 rows high with 32 x 32 tiles, cell (2,
        // 3) lies at (64, 32 * (10 - 3 - 1)) = (64, 192) pixels.
        position = Vec2(tile.x * tileWidth, tileHeight * (_layerSize.height - tile.y - 1));
        break;
    case TMXOrientationIso:
        position = Vec2(tileWidth / 2 * (_layerSize.width + tile.x - tile.y - 1),
                        tileHeight / 2 * (_layerSize.height * 2 - tile.x - tile.y - 2));
        break;
    case TMXOrientationHex:
    {
        // Odd columns sit half a tile lower, and columns are three quarters of a tile width apart
        // so that the hexagons interlock.
        const float shift = (static_cast<std::int64_t>(tile.x) % 2) != 0 ? tileHeight / 2 : 0.0f;
        position = Vec2(tile.x * tileWidth * 3 / 4, tileHeight * (_layerSize.height - tile.y - 1) - shift);
        break;
    }
    default:
        break;
    }
    return Vec2(position.x / _contentScaleFactor, position.y / _contentScaleFactor);
}

// With automatic depth, cells further down the map get a larger value: in an orthogonal layer 10
// rows high, row 3 gives -7 and row 9 gives -1. Isometric layers use the sum of x and y instead,
// and other orientations get 0.
std::int32_t TMXLayer::getVertexZForPos(const Vec2& position) const
{
    if (!_useAutomaticVertexZ)
        return _vertexZvalue;
    switch (_layerOrientation)
    {
    case TMXOrientationOrtho:
        return static_cast<std::int32_t>(-(_layerSize.height - position.y));
    case TMXOrientationIso:
    {
        const auto maxValue = static_cast<std::int64_t>(_layerSize.width + _layerSize.height);
        return static_cast<std::int32_t>(-(static_cast<float>(maxValue) - (position.x + position.y)));
    }
    default:
        return 0;
    }
}

void TMXLayer::removeChild(Node* child, bool cleanup)
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (sprite == nullptr)
        return;
    // Read before the base class removes the sprite, as the index is what leads to the map cell.
    // The cell is set to 0 and its list entry dropped, matching the quad that goes.
    const std::int64_t atlasIndex = sprite->getAtlasIndex();
    if (_atlasIndexArray != nullptr && atlasIndex >= 0 && atlasIndex < _atlasIndexArray->count)
    {
        const std::int64_t positionIndex = _atlasIndexArray->items[atlasIndex];
        const auto width = static_cast<std::int64_t>(_layerSize.width);
        const auto height = static_cast<std::int64_t>(_layerSize.height);
        if (_tiles != nullptr && positionIndex >= 0 && positionIndex < width * height)
            _tiles[positionIndex] = 0;
        valueArrayRemoveValueAtIndex(_atlasIndexArray, atlasIndex);
    }
    SpriteBatchNode::removeChild(child, cleanup);
}

} // namespace engine
