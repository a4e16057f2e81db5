#include "scene/TMXTiledMap.h"

#include "base/Log.h"
#include "scene/TMXLayer.h"
#include "scene/TMXLayerInfo.h"
#include "scene/TMXMapInfo.h"
#include "scene/TMXTilesetInfo.h"

#include <algorithm>
#include <new>

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile)
{
    auto* map = new (std::nothrow) TMXTiledMap();
    if (map != nullptr && map->initWithTMXFile(tmxFile))
    {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

TMXTiledMap::~TMXTiledMap() = default;

std::string TMXTiledMap::getDescription() const
{
    return formatToString("<TMXTiledMap | Tag = %d, Layers = %d", _tag, static_cast<int>(_children.size()));
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile)
{
    setContentSize(Size::ZERO);
    TMXMapInfo* mapInfo = TMXMapInfo::create(tmxFile);
    if (mapInfo == nullptr)
        return false;
    buildWithMapInfo(mapInfo);
    return true;
}

void TMXTiledMap::buildWithMapInfo(TMXMapInfo* mapInfo)
{
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();

    std::int32_t index = 0;
    for (TMXLayerInfo* layerInfo : mapInfo->getLayers())
    {
        if (!layerInfo->_visible)
            continue;
        TMXLayer* layer = parseLayer(layerInfo, mapInfo);
        if (layer == nullptr)
            continue;
        Node::addChild(layer, index, index);
        const Size& size = layer->getContentSize();
        setContentSize(Size(std::max(_contentSize.width, size.width), std::max(_contentSize.height, size.height)));
        ++index;
    }
}

TMXLayer* TMXTiledMap::parseLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    TMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
    if (layer == nullptr)
        return nullptr;
    // The layer owns the GIDs from here on.
    layerInfo->_ownTiles = false;
    layer->setupTiles();
    return layer;
}

TMXTilesetInfo* TMXTiledMap::tilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    const std::uint32_t* tiles = layerInfo->_tiles;
    const std::int64_t count = layerInfo->tileCount();
    if (tiles == nullptr)
        return nullptr;
    Vector<TMXTilesetInfo*>& tilesets = mapInfo->getTilesets();
    for (auto it = tilesets.end(); it != tilesets.begin();)
    {
        TMXTilesetInfo* tileset = *--it;
        for (std::int64_t i = 0; i < count; ++i)
        {
            const std::uint32_t gid = tiles[i];
            if (gid != 0 && std::int64_t(gid & kTMXFlippedMask) >= tileset->_firstGid)
                return tileset;
        }
    }
    return nullptr;
}

} // namespace engine
