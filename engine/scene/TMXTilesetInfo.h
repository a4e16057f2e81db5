#pragma once

#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"

#include <cstdint>
#include <string>

namespace engine {

// GID flags of a tile map; the rest of the 32 bits is the tile number.
constexpr std::uint32_t kTMXTileHorizontalFlag = 0x80000000u;
constexpr std::uint32_t kTMXTileVerticalFlag = 0x40000000u;
constexpr std::uint32_t kTMXTileDiagonalFlag = 0x20000000u;
constexpr std::uint32_t kTMXFlippedAll = kTMXTileHorizontalFlag | kTMXTileVerticalFlag | kTMXTileDiagonalFlag;
constexpr std::uint32_t kTMXFlippedMask = ~kTMXFlippedAll;

// One tileset of a tile map: an image cut into equal tiles, numbered from `_firstGid` on.
// A plain record that the map reader fills.
class TMXTilesetInfo : public Ref
{
public:
    static TMXTilesetInfo* create();

    // In pixels. A tileset image narrower than one tile is taken as one column.
    Rect getRectForGID(std::uint32_t gid) const;

    std::string _name;
    std::int32_t _firstGid = 0;
    Size _tileSize;        // pixels
    std::int32_t _spacing = 0; // pixels
    std::int32_t _margin = 0;  // pixels
    std::string _sourceImage;
    Size _imageSize;       // pixels
};

} // namespace engine
