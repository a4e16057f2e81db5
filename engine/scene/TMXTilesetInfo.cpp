#include "scene/TMXTilesetInfo.h"

#include <algorithm>
#include <cstdint>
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
    const double across = step > 0.0f ? (double(_imageSize.width) - 2.0 * _margin + _spacing) / step : 0.0;
    // Zero columns would divide by zero: such an image holds at most its first tile. A tile of
    // almost no width would give more columns than an integer holds.
    const std::int64_t columns = across >= 1.0 ? static_cast<std::int64_t>(std::min(across, double(INT32_MAX))) : 1;
    const float x = static_cast<float>(number % columns) * step + static_cast<float>(_margin);
    const float y = static_cast<float>(number / columns) * (_tileSize.height + static_cast<float>(_spacing)) +
                    static_cast<float>(_margin);
    return Rect(x, y, _tileSize.width, _tileSize.height);
}

} // namespace engine
