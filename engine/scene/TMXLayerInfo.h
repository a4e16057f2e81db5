#pragma once

#include "base/Ref.h"
#include "data/Variant.h"
#include "math/Size.h"
#include "math/Vec2.h"

#include <cstdint>
#include <string>

namespace engine {

// One tile layer as read from a map file, before it is built.
class TMXLayerInfo : public Ref
{
public:
    static TMXLayerInfo* create();
    // Frees `_tiles` while `_ownTiles` is set.
    ~TMXLayerInfo() override;

    // Replaces the GID array (malloc-ed, or null for none) and owns it.
    void setTiles(std::uint32_t* newTiles);
    // width x height, or 0 for a size that holds no tiles.
    std::int64_t tileCount() const;

    VariantMap _properties;
    std::string _name;
    Size _layerSize; // tiles
    std::uint32_t* _tiles = nullptr; // row by row from the top row; null when the layer has none
    bool _visible = true;
    std::uint8_t _opacity = 255;
    bool _ownTiles = true;
    Vec2 _offset; // tiles
};

} // namespace engine
