/*
 * Reads routes of quadratic Bezier edges from JSON and evaluates them. The JSON constructor and
 * loadFromJson both go through addEdges, which turns each array of three points into an Edge and
 * appends it. The Edge methods work from those points alone and cache nothing, so a changed point
 * takes effect on the next call.
 */
#include "Village/MapPath.h"

#include "base/Macros.h"

#include <cmath>

using engine::Vec2;

namespace {

// False when a coordinate is there but is not a number (the library would read it unchecked).
bool readCoordinate(const rapidjson::Value& point, const char* name, float& value)
{
    // A missing coordinate counts as 0 and succeeds, so a point with only y = 5 reads as (0, 5).
    value = 0.0f;
    const auto member = point.FindMember(name);
    if (member == point.MemberEnd())
        return true;
    if (!member->value.IsNumber())
        return false;
    value = static_cast<float>(member->value.GetDouble());
    return true;
}

bool readPoint(const rapidjson::Value& point, Vec2& out)
{
    return readCoordinate(point, "x", out.x) && readCoordinate(point, "y", out.y);
}

} // namespace

float MapPath::Edge::getLength() const
{
    // The derivative at t is 2at + b, so its squared length is pt² + qt + r with the p, q and r
    // below; the arc length is the integral of its root from 0 to 1. When a is zero the control
    // point is the midpoint: (0, 0), (5, 0), (10, 0) gives 2 * 5 = 10.
    const Vec2 a = mStart - mControl * 2.0f + mEnd;
    const Vec2 b = (mControl - mStart) * 2.0f;
    const float straight = 2.0f * (mEnd - mControl).length();
    if (a.x == 0.0f && a.y == 0.0f)
        return straight;
    const float p = 4.0f * (a.x * a.x + a.y * a.y);
    const float q = 4.0f * (a.x * b.x + a.y * b.y);
    const float r = b.x * b.x + b.y * b.y;
    const float sp = std::sqrt(p);
    if (sp == 0.0f)
        return straight;
    const float r2 = 2.0f * std::sqrt(r);
    const float qp = q / sp;
    if (r2 + qp == 0.0f)
        return straight;
    // p + q + r is the squared speed at t = 1; rounding could push it just below zero, where the
    // root would be NaN.
    const float s = 2.0f * std::sqrt(std::fmax(p + q + r, 0.0f));
    const float p32 = 2.0f * p * sp;
    return (p32 * s + sp * q * (s - r2) + (4.0f * r * p - q * q) * std::log((2.0f * sp + qp + s) / (qp + r2)))
           / (4.0f * p32);
}

engine::BezierConfig MapPath::Edge::getBezierConfig() const
{
    return engine::BezierConfig{mEnd, mControl, Vec2::ZERO};
}

Vec2 MapPath::Edge::getPoint(float t) const
{
    const float u = 1.0f - t;
    return mStart * (u * u) + mControl * (2.0f * t * u) + mEnd * (t * t);
}

MapPath::MapPath(int id, bool opposite) : miId(id), mbOpposite(opposite)
{
}

MapPath::MapPath(const rapidjson::Value& json, int id, bool opposite) : miId(id), mbOpposite(opposite)
{
    loadFromJson(json);
}

void MapPath::loadFromJson(const rapidjson::Value& json)
{
    if (!json.IsArray())
        ENGINE_ASSERT(false);
    addEdges(json);
}

void MapPath::addEdges(const rapidjson::Value& json)
{
    ENGINE_ASSERT(json.IsArray());
    const std::size_t first = mvEdges.size();
    for (const rapidjson::Value& edgeJson : json.GetArray())
    {
        ENGINE_ASSERT(edgeJson.IsArray());
        // An edge needs its three points; indexing past the end is not checked by the library.
        ENGINE_ASSERT(edgeJson.Size() >= 3);
        const rapidjson::Value& pointJson0 = edgeJson[0];
        const rapidjson::Value& pointJson1 = edgeJson[1];
        const rapidjson::Value& pointJson2 = edgeJson[2];
        ENGINE_ASSERT(pointJson0.IsObject() && pointJson1.IsObject() && pointJson2.IsObject());
        Edge edge;
        const bool numbers =
            readPoint(pointJson0, edge.mStart) && readPoint(pointJson1, edge.mControl) && readPoint(pointJson2, edge.mEnd);
        ENGINE_ASSERT(numbers);
        mvEdges.push_back(edge);
    }
    // Only edges added by this call are compared: with 2 already there and 3 added, pairs 2-3 and
    // 3-4 are checked but not 1-2, so a new list may start elsewhere.
    for (std::size_t i = first; i + 1 < mvEdges.size(); ++i)
    {
        const Vec2& p1 = mvEdges[i].mEnd;
        const Vec2& p2 = mvEdges[i + 1].mStart;
        ENGINE_ASSERT(p1 == p2);
    }
}
