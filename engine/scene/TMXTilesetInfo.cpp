#include "scene/TMXTilesetInfo.h"

#include <new>

namespace engine {

TMXTilesetInfo* TMXTilesetInfo::create()
{
    auto* info = new (std::nothrow) TMXTilesetInfo();
    if (info != nullptr)
        info->autorelease();
    return info;
}

Rect TMXTilesetInfo::getRectForGID(std::uint32_t gid) const
{
    const std::int64_t number = std::int64_t(gid & kTMXFlippedMask) - _firstGid;
    const float step = _tileSize.width + static_cast<float>(_spacing);
    std::int64_t columns = step > 0.0f
                               ? static_cast<std::int64_t>((_imageSize.width - 2.0f * _margin + _spacing) / step)
                               : 0;
    // Zero columns would divide by zero: such an image holds at most its first tile.
    if (columns < 1)
        columns = 1;
    const float x = static_cast<float>(number % columns) * step + static_cast<float>(_margin);
    const float y = static_cast<float>(number / columns) * (_tileSize.height + static_cast<float>(_spacing)) +
                    static_cast<float>(_margin);
    return Rect(x, y, _tileSize.width, _tileSize.height);
}

} // namespace engine
