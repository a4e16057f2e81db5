#pragma once

#include "Village/MapPath.h"

namespace support {

// A path edge that runs straight from start to end: its control point halfway.
inline MapPath::Edge straightEdge(engine::Vec2 start, engine::Vec2 end, bool subPathEnd = false)
{
    MapPath::Edge e;
    e.mbSubPathEnd = subPathEnd;
    e.mStart = start;
    e.mControl = (start + end) * 0.5f;
    e.mEnd = end;
    return e;
}

} // namespace support
