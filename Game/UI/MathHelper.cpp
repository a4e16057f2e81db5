/*
 * Provides geometry for nodes, rectangles and curves, plus a text hash and a countdown text. The
 * spline functions turn knots into one linear system per axis, solve both and derive the second
 * control points from the first. The closest-point search on a quadratic curve reduces to a cubic,
 * solves it with SolveCubic and compares the roots with the curve's ends. The functions keep no
 * state between calls; apart from the ones that move a node's anchor or rewrite a rectangle, they
 * return their results without changing their arguments.
 */
#include "UI/MathHelper.h"

#include "Foundation/LocalisationManager.h"

#include "base/Macros.h"
#include "scene/Node.h"

#include <cmath>
#include <cstdint>

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kEpsilon = 0.0001f;

float dot(const Vec2& a, const Vec2& b)
{
    return a.x * b.x + a.y * b.y;
}

// First control points of one coordinate: the tridiagonal system solved by elimination.
std::vector<double> solveControlPoints(const std::vector<double>& rhs)
{
    // Needs at least two rows, which GetCurveControlPoints ensures by handling a single segment
    // itself. The diagonal is 2, then 4 for the inner rows and 3.5 for the last, with ones beside
    // it.
    const std::size_t n = rhs.size();
    std::vector<double> x(n);
    std::vector<double> t(n);
    double divisor = 2.0;
    x[0] = rhs[0] / divisor;
    for (std::size_t i = 1; i < n; ++i)
    {
        // t keeps the factor that the back substitution needs later. With two rows t[1] is 1 / 2
        // and the last divisor is 3.5 - 0.5 = 3.
        t[i] = 1.0 / divisor;
        divisor = (i < n - 1 ? 4.0 : 3.5) - t[i];
        x[i] = (rhs[i] - x[i - 1]) / divisor;
    }
    // Runs from the last but one row down to 0; testing before the decrement keeps the unsigned
    // index from wrapping.
    for (std::size_t i = n - 1; i-- > 0;)
        x[i] -= t[i + 1] * x[i + 1];
    return x;
}

std::vector<double> rightHandSide(const std::vector<Vec2>& knots, float Vec2::*axis)
{
    const std::size_t n = knots.size() - 1;
    std::vector<double> rhs(n);
    for (std::size_t i = 1; i + 1 < n; ++i)
        rhs[i] = 4.0 * knots[i].*axis + 2.0 * knots[i + 1].*axis;
    // The two end rows differ from the inner ones because they carry the condition of no curvature
    // at the ends. The last row is halved to match the 3.5 on the diagonal.
    rhs[0] = knots[0].*axis + 2.0 * knots[1].*axis;
    rhs[n - 1] = (8.0 * knots[n - 1].*axis + knots[n].*axis) / 2.0;
    return rhs;
}

// A UTF-8 text shortened to at most `limit` characters, never inside one.
std::string cutToCharacters(const std::string& text, std::size_t limit)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. With a limit of 2,
        // "añb" is cut at byte 3, before the b, and the two bytes of ñ stay together.
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > limit)
            return text.substr(0, i);
    }
    return text;
}

std::string formatPart(int value, const std::string& word, bool trailingBlank)
{
    return std::to_string(value) + word + (trailingBlank ? " " : "");
}

std::string unitWord(const char* key)
{
    // Without a localisation manager the key itself serves as the word, so a time can still be
    // formatted.
    const LocalisationManager* manager = LocalisationManager::GetInstance();
    return manager != nullptr ? manager->GetString(key) : key;
}

} // namespace

Vec2 GetNodePointInParentSpace(Node* node, const Vec2& point)
{
    const Vec2& anchor = node->getAnchorPoint();
    const engine::Size& size = node->getContentSize();
    // The position moves by the distance between the two anchors: going from (0.5, 0.5) to (0, 0)
    // on a 100 by 40 node shifts it by (-50, -20), which cancels the anchor change.
    const Vec2 position = node->getPosition() + Vec2((point.x - anchor.x) * size.width, (point.y - anchor.y) * size.height);
    node->setPosition(position);
    node->setAnchorPoint(point);
    return position;
}

Vec2 GetGlobalNodePosition(Node* node)
{
    ENGINE_ASSERT(node->getParent());
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

void ConvertRectToWorldSpace(Node* node, Rect& rect)
{
    const Node* parent = node->getParent();
    ENGINE_ASSERT(parent != nullptr && "the rectangle is given in the parent's space");
    rect.origin = parent->convertToWorldSpace(rect.origin);
    rect.size.width *= parent->getScaleX();
    rect.size.height *= parent->getScaleY();
}

Vec2 RectEdgeOffset(const Rect& rect, const Rect& bounds)
{
    // On one axis with bounds 0 to 100, a span of -10 to 20 gives 10 and a span of 90 to 120 gives
    // -20. The low side is tested first, so a span too long for the bounds that starts before them
    // is aligned to their low edge.
    const auto axisOffset = [](float low, float high) { return low > 0 ? low : (high < 0 ? high : 0.0f); };
    return Vec2(axisOffset(bounds.getMinX() - rect.getMinX(), bounds.getMaxX() - rect.getMaxX()),
                axisOffset(bounds.getMinY() - rect.getMinY(), bounds.getMaxY() - rect.getMaxY()));
}

CurveControlPoints GetCurveControlPoints(const std::vector<Vec2>& knots)
{
    ENGINE_ASSERT(knots.size() >= 2 && "a curve needs two knots");
    CurveControlPoints points;
    const std::size_t n = knots.size() - 1;
    if (n == 1)
    {
        // One segment becomes a straight line with control points at its thirds: knots 0 and 3
        // give 1 and 2.
        const Vec2 first = (knots[0] * 2.0f + knots[1]) * (1.0f / 3.0f);
        points.first.push_back(first);
        points.second.push_back(first * 2.0f - knots[0]);
        return points;
    }
    const std::vector<double> x = solveControlPoints(rightHandSide(knots, &Vec2::x));
    const std::vector<double> y = solveControlPoints(rightHandSide(knots, &Vec2::y));
    points.first.reserve(n);
    points.second.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        points.first.emplace_back(static_cast<float>(x[i]), static_cast<float>(y[i]));
    // Mirrors the next segment's first control point across the shared knot, which makes the
    // tangent continuous there. The last segment has no successor, so its second point is the
    // midpoint that leaves no curvature at the end.
    for (std::size_t i = 0; i + 1 < n; ++i)
        points.second.push_back(knots[i + 1] * 2.0f - points.first[i + 1]);
    points.second.push_back((knots[n] + points.first[n - 1]) * 0.5f);
    return points;
}

std::array<engine::BezierConfig, 2> GetCurveControlPointsForThreePoints(const Vec2& start, const Vec2& middle,
                                                                        const Vec2& end)
{
    const CurveControlPoints points = GetCurveControlPoints({start, middle, end});
    std::array<engine::BezierConfig, 2> records;
    records[0] = {middle, points.first[0], points.second[0]};
    records[1] = {end, points.first[1], points.second[1]};
    return records;
}

float GetQuadraticBezierLength(const Vec2& p0, const Vec2& p1, const Vec2& p2)
{
    // The curve's derivative is 2at + b, so its squared speed is k1 t² + k2 t + k3, and the rest
    // is the closed form of the integral of its root. When a is zero the middle point is halfway,
    // and twice the distance from it to the end is the whole length.
    const Vec2 a = p0 - p1 * 2.0f + p2;
    const Vec2 b = p1 * 2.0f - p0 * 2.0f;
    const float straight = 2.0f * (p2 - p1).length();
    if (a.x == 0 && a.y == 0)
        return straight;
    const float k1 = 4.0f * dot(a, a);
    const float k2 = 4.0f * dot(a, b);
    const float k3 = dot(b, b);
    const float r1 = std::sqrt(k1);
    if (r1 == 0)
        return straight;
    // Rounding can push the squared end speed slightly below zero, and the root would then be NaN.
    const float s = 2.0f * std::sqrt(std::fmax(k1 + k2 + k3, 0.0f));
    const float r32 = 2.0f * k1 * r1;
    const float r3 = 2.0f * std::sqrt(k3);
    const float q = k2 / r1;
    const float base = r32 * s + r1 * k2 * (s - r3);
    // Control points on one line make the logarithm's factor vanish while its argument may be
    // 0/0 (a curve that turns back, or a middle point on an end): drop the term, do not fall
    // back to a straight length that such curves do not have.
    const float cross = 4.0f * k3 * k1 - k2 * k2;
    // For points at 0, 1 and 0 on one axis, base and 4 * r32 are both 512, giving a length of 1:
    // out to 0.5 and back.
    if (cross <= 1e-5f * 4.0f * k3 * k1)
        return base / (4.0f * r32);
    if (q + r3 == 0)
        return straight;
    return (base + cross * std::log((2.0f * r1 + q + s) / (q + r3))) / (4.0f * r32);
}

float GetClosestQuadraticBezierParameter(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& m)
{
    const Vec2 u = p1 - p0;
    const Vec2 v = p2 - p1 - u;
    const Vec2 w = p0 - m;
    // Setting the derivative of the squared distance to zero gives this cubic. Its roots can also
    // be farthest points, so the loop below measures each one that lies in [0, 1].
    const CubicRoots roots = SolveCubic(dot(v, v), 3.0f * dot(u, v), 2.0f * dot(u, u) + dot(v, w), dot(u, w));
    const float d0 = (m - p0).length();
    const float d2 = (m - p2).length();
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < roots.count; ++i)
    {
        const float t = roots.roots[i];
        if (t < 0 || t > 1)
            continue;
        const float distance = (GetQuadraticBezierPoint(p0, p1, p2, t) - m).length();
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    // A root must be strictly closer than both ends; otherwise the nearer end wins, and equal ends
    // give 1. This also covers a cubic with no usable root.
    if (best >= 0 && bestDistance < d2 && bestDistance < d0)
        return roots.roots[best];
    return d2 <= d0 ? 1.0f : 0.0f;
}

Vec2 GetQuadraticBezierPoint(const Vec2& p0, const Vec2& p1, const Vec2& p2, float t)
{
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * t * u) + p2 * (t * t);
}

CubicRoots SolveCubic(float a, float b, float c, float d)
{
    CubicRoots result;
    const auto add = [&result](float root) { result.roots[result.count++] = root; };
    if (std::fabs(a) > kEpsilon)
    {
        // Dividing by a and shifting by -b / 3a removes the squared term, leaving y³ + py + q. The
        // sign of the discriminant then selects the case. The roots are not sorted.
        const double bn = static_cast<double>(b) / a;
        const double cn = static_cast<double>(c) / a;
        const double dn = static_cast<double>(d) / a;
        const double p = cn - bn * bn / 3.0;
        const double q = (2.0 * bn * bn - 9.0 * cn) * bn / 27.0 + dn;
        const double cubeTerm = 4.0 * p * p * p / 27.0;
        const double discriminant = cubeTerm + q * q;
        const double shift = -bn / 3.0;
        // The discriminant scales with the sixth power of the roots: a fixed tolerance would
        // take a cubic with one real root and a small p for a double root. Only a discriminant
        // that cancels to rounding noise means one.
        const double tolerance = 1e-9 * (std::fabs(cubeTerm) + q * q);
        const auto root = [&add](double value) { add(static_cast<float>(value)); };
        if (discriminant > tolerance)
        {
            const double r = std::sqrt(discriminant);
            root(shift + std::cbrt((r - q) / 2.0) + std::cbrt((-q - r) / 2.0));
        }
        else if (discriminant < -tolerance)
        {
            const double r = 2.0 * std::sqrt(-p / 3.0);
            // The clamp keeps rounding from passing acos a value outside [-1, 1]. For coefficients
            // 1, -6, 11, -6, p is -1, q is 0 and the shift is 2, so the three angles give 3, 1 and
            // 2 in that order.
            const double cosine = std::fmax(-1.0, std::fmin(1.0, -q / 2.0 * std::sqrt(-27.0 / (p * p * p))));
            const double phi = std::acos(cosine) / 3.0;
            const double third = 2.0 * M_PI / 3.0;
            root(shift + r * std::cos(phi));
            root(shift + r * std::cos(phi + third));
            root(shift + r * std::cos(phi + 2.0 * third));
        }
        else
        {
            const double u = std::cbrt(-q / 2.0);
            root(shift + 2.0 * u);
            root(shift - u);
        }
        return result;
    }
    if (std::fabs(b) > kEpsilon)
    {
        const float e = c * c - 4.0f * b * d;
        if (e > kEpsilon)
        {
            add((-c - std::sqrt(e)) / (2.0f * b));
            add((std::sqrt(e) - c) / (2.0f * b));
        }
        else if (e > -kEpsilon)
        {
            add(-c / (2.0f * b));
        }
        return result;
    }
    if (std::fabs(c) > kEpsilon)
        add(-d / c);
    return result;
}

bool IsPointInTriangle(const Vec2& p, const Vec2& v1, const Vec2& v2, const Vec2& v3)
{
    const auto side = [](const Vec2& point, const Vec2& u, const Vec2& v) {
        return (point.x - v.x) * (u.y - v.y) - (u.x - v.x) * (point.y - v.y) < 0;
    };
    // The point is inside when it lies on the same side of all three edges, so the triangle's
    // winding does not matter.
    const bool s1 = side(p, v1, v2);
    const bool s2 = side(p, v2, v3);
    const bool s3 = side(p, v3, v1);
    return s1 == s2 && s2 == s3;
}

Vec2 MultiplyComponents(const Vec2& a, const Vec2& b)
{
    return Vec2(a.x * b.x, a.y * b.y);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

unsigned int HashStringNoCase(const char* text)
{
    std::uint32_t hash = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        // The unsigned cast keeps bytes above 127 from being sign-extended, and the 32-bit type
        // makes the product wrap the same way everywhere. The text must not be null.
        std::uint32_t byte = static_cast<unsigned char>(*c);
        if (byte >= 'a' && byte <= 'z')
            byte -= 'a' - 'A';
        hash = (hash * 16777619u) ^ byte;
    }
    return hash;
}

std::string FormatTimeLeft(int seconds, bool showDays, bool showHours, bool showMinutes)
{
    const std::string minutesWord = unitWord("xp_timer_minutes");
    std::string days;
    if (seconds > 86399 && showDays)
        days = formatPart(seconds / 86400, unitWord("xp_timer_days"), true);
    // A unit wraps only when the next larger one is shown, so hidden time is carried down: 172800
    // seconds without days gives 48 hours, not 0.
    int hours = seconds / 3600;
    if (showDays)
        hours %= 24;
    std::string hoursPart;
    if (showHours && hours >= 1)
        hoursPart = formatPart(hours, unitWord("xp_timer_hours"), true);
    int minutes = seconds / 60;
    if (showHours)
        minutes %= 60;
    std::string minutesPart;
    if (minutes >= 1 && showMinutes)
        minutesPart = formatPart(minutes, minutesWord, false);
    std::string lessThanOne;
    // The range check stops a whole number of days, where hours and minutes are both 0, from
    // reading "1d <1m". Zero seconds gives "<1m".
    if (seconds >= -86399 && seconds <= 86399 && hours == 0 && minutes == 0)
        lessThanOne = "<1" + minutesWord;
    // Whole characters: a byte cut would split the multi-byte unit words of some languages.
    return cutToCharacters(days, 19) + cutToCharacters(hoursPart, 24) + cutToCharacters(minutesPart, 29) +
           cutToCharacters(lessThanOne, 19);
}
