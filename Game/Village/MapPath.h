#pragma once

#include "actions/BezierBy.h"
#include "math/Vec2.h"

#include <rapidjson/document.h>

#include <vector>

// A route on a map: quadratic Bezier edges in travel order. Plain data, owned by the scene that
// read the map; movers keep a plain pointer and walk it edge by edge.
class MapPath
{
public:
    struct Edge
    {
        // Last edge of a sub-path: the next edge may start elsewhere. Set by the stream and
        // trail readers only.
        bool mbSubPathEnd = false;
        engine::Vec2 mStart;
        engine::Vec2 mControl;
        engine::Vec2 mEnd;

        // Arc length, closed form.
        float getLength() const;
        // For a quadratic move to absolute points: end, control, and an unused zero.
        engine::BezierConfig getBezierConfig() const;
        engine::Vec2 getPoint(float t) const;
    };

    MapPath(int id, bool opposite);
    MapPath(const rapidjson::Value& json, int id, bool opposite);

    // The value must be an edge list; its edges are appended.
    void loadFromJson(const rapidjson::Value& json);
    // Appends one edge list; inside it every edge must start where the previous one ended.
    void addEdges(const rapidjson::Value& json);

    int miId;
    bool mbOpposite;
    std::vector<Edge> mvEdges;
};
