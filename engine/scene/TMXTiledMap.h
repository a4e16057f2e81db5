#pragma once

#include "base/Vector.h"
#include "data/Variant.h"
#include "math/Size.h"
#include "scene/Node.h"
#include "scene/TMXObjectGroup.h"

#include <cstdint>
#include <string>

namespace engine {

class TMXLayer;
class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;

// A tile map read from a map file: each visible tile layer becomes a child layer, with z order
// and tag counting the built layers from 0.
class TMXTiledMap : public Node
{
public:
    // Null when the file cannot be parsed.
    static TMXTiledMap* create(const std::string& tmxFile);

    ~TMXTiledMap() override;

    // "<TMXTiledMap | Tag = %d, Layers = %d", with no closing bracket.
    std::string getDescription() const override;

    bool initWithTMXFile(const std::string& tmxFile);

    const Size& getMapSize() const { return _mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    std::int32_t getMapOrientation() const { return _mapOrientation; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    const VariantMap& getProperties() const { return _properties; }
    const VariantIntMap& getTileProperties() const { return _tileProperties; }

protected:
    TMXTiledMap() = default;

    void buildWithMapInfo(TMXMapInfo* mapInfo);
    TMXLayer* parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    TMXTilesetInfo* tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    Size _mapSize;
    Size _tileSize;
    std::int32_t _mapOrientation = 0;
    Vector<TMXObjectGroup*> _objectGroups;
    VariantMap _properties;
    VariantIntMap _tileProperties;
};

} // namespace engine
