#pragma once

#include "base/ValueArray.h"
#include "data/Variant.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "scene/SpriteBatchNode.h"

#include <cstdint>
#include <string>

namespace engine {

class Sprite;
class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;

// One tile layer of a map, drawn as the quads of one batch node. Tiles are quads, not child
// nodes: one sprite is reused to place each of them.
class TMXLayer : public SpriteBatchNode
{
public:
    // A null tileset gives a layer that draws nothing.
    static TMXLayer* create(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    ~TMXLayer() override;

    // "<TMXLayer | tag = %d, size = %d,%d>".
    std::string getDescription() const override;
    using SpriteBatchNode::addChild;
    // Layers take no children.
    void addChild(Node* child, std::int32_t localZOrder, std::int32_t tag) override;
    // Also clears the tile's GID.
    void removeChild(Node* child, bool cleanup = true) override;

    bool initWithTilesetInfo(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    // Places a quad for every tile of the layer.
    void setupTiles();

    // The null Variant when the layer has no such property.
    Variant getProperty(const std::string& name) const;

    // Where tile (x, y), counted from the top-left, sits in the layer, in points.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;

    const std::string& getLayerName() const { return _layerName; }
    const Size& getLayerSize() const { return _layerSize; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    // width x height GIDs, row by row from the top; null for a layer without tile data.
    const std::uint32_t* getTiles() const { return _tiles; }
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    std::int32_t getLayerOrientation() const { return _layerOrientation; }
    const VariantMap& getProperties() const { return _properties; }
    // The tile position index (x + y x width) of each quad, in atlas order.
    const ValueArray* getAtlasIndexArray() const { return _atlasIndexArray; }

protected:
    TMXLayer() = default;

    void parseInternalProperties();
    void appendTileForGID(std::uint32_t gid, const Vec2& position);
    Sprite* reusedTileWithRect(const Rect& rect);
    void setupTileSprite(Sprite* sprite, const Vec2& position, std::uint32_t gid);
    std::int32_t getVertexZForPos(const Vec2& position) const;

    std::string _layerName;
    std::uint8_t _opacity = 255;
    std::int32_t _vertexZvalue = 0;
    bool _useAutomaticVertexZ = false;
    Sprite* _reusedTile = nullptr; // retained
    ValueArray* _atlasIndexArray = nullptr; // owned
    float _contentScaleFactor = 1.0f;
    Size _layerSize;   // tiles
    Size _mapTileSize; // pixels
    std::uint32_t* _tiles = nullptr; // owned, taken from the layer info
    TMXTilesetInfo* _tileSet = nullptr; // retained
    std::int32_t _layerOrientation = 0;
    VariantMap _properties;
};

} // namespace engine
