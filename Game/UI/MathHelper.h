#pragma once

#include "actions/BezierBy.h"
#include "math/Rect.h"
#include "math/Vec2.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Node;
}

// Stateless geometry and formatting helpers shared by scenes, popups, the board and the village.

// Makes `point` (normalised, like an anchor) the node's anchor without moving it on screen, for
// an unscaled node; returns the new position.
engine::Vec2 GetNodePointInParentSpace(engine::Node* node, const engine::Vec2& point);
// The node must have a parent.
engine::Vec2 GetGlobalNodePosition(engine::Node* node);
// `rect` is in the space of the node's parent; only the parent's own scale applies to its size.
void ConvertRectToWorldSpace(engine::Node* node, engine::Rect& rect);
// Added to a rectangle that fits inside the bounds, moves it just inside them.
engine::Vec2 RectEdgeOffset(const engine::Rect& rect, const engine::Rect& bounds);

// The control points of a cubic Bezier spline through the knots with continuous first and
// second derivatives and no curvature at the ends: one pair per segment.
struct CurveControlPoints
{
    std::vector<engine::Vec2> first;
    std::vector<engine::Vec2> second;
};
// At least two knots.
CurveControlPoints GetCurveControlPoints(const std::vector<engine::Vec2>& knots);
// Two consecutive absolute Bezier moves: start to middle, then middle to end.
std::array<engine::BezierConfig, 2> GetCurveControlPointsForThreePoints(const engine::Vec2& start,
                                                                        const engine::Vec2& middle,
                                                                        const engine::Vec2& end);

float GetQuadraticBezierLength(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2);
// In [0, 1].
float GetClosestQuadraticBezierParameter(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                                         const engine::Vec2& m);
engine::Vec2 GetQuadraticBezierPoint(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                                     float t);

// Real roots, filled from the first; a double root is given twice.
struct CubicRoots
{
    int count = 0;
    float roots[3] = {};
};
// Never divides by a coefficient of magnitude 0.0001 or less: the equation degrades to a lower
// degree instead.
CubicRoots SolveCubic(float a, float b, float c, float d);

// Either winding; a point on an edge counts as inside.
bool IsPointInTriangle(const engine::Vec2& p, const engine::Vec2& v1, const engine::Vec2& v2, const engine::Vec2& v3);
engine::Vec2 MultiplyComponents(const engine::Vec2& a, const engine::Vec2& b);
// `t` is not clamped.
float Lerp(float a, float b, float t);
// 0 for the empty text; ASCII letters only are folded, other bytes hash as they are.
unsigned int HashStringNoCase(const char* text);

// "1d 1h 1m", "48h ", "<1m" with the localised unit words.
std::string FormatTimeLeft(int seconds, bool showDays, bool showHours, bool showMinutes);
