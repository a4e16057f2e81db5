/*
 * Holds one layer's size and its GID array, which is freed here only while the layer info still
 * owns it.
 */
#include "scene/TMXLayerInfo.h"

#include <cstdlib>
#include <new>

namespace engine {

TMXLayerInfo* TMXLayerInfo::create()
{
    auto* info = new (std::nothrow) TMXLayerInfo();
    if (info != nullptr)
        info->autorelease();
    return info;
}

TMXLayerInfo::~TMXLayerInfo()
{
    if (_ownTiles)
        std::free(_tiles);
}

void TMXLayerInfo::setTiles(std::uint32_t* newTiles)
{
    // Setting the array already held must not free it, because it stays in use.
    if (_ownTiles && _tiles != newTiles)
        std::free(_tiles);
    _tiles = newTiles;
    _ownTiles = true;
}

std::int64_t TMXLayerInfo::tileCount() const
{
    // Fractions are dropped before multiplying: 2.5 x 4 counts 8 tiles.
    const auto width = static_cast<std::int64_t>(_layerSize.width);
    const auto height = static_cast<std::int64_t>(_layerSize.height);
    return width > 0 && height > 0 ? width * height : 0;
}

} // namespace engine
