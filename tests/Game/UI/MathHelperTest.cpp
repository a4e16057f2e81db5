/*
 * Checks the geometry, root finding, hashing and time formatting helpers against worked values,
 * mathematical properties and slow reference computations. Spline, curve length and closest point
 * results are also tried on random input from fixed seeds, where an independent formula or a brute
 * force search supplies the expected value. The time formatting tests need a string table on disk,
 * so their fixture writes one into a temporary bundle and starts the localisation manager on it.
 */
#include "UI/MathHelper.h"

#include "Foundation/LocalisationManager.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "platform/FileUtilsApple.h"
#include "scene/Node.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Scales rand() to the range from low to high, both ends included because rand() may return 0 and
// RAND_MAX. With -100 and 100, a draw of half of RAND_MAX gives about 0.
float randomIn(float low, float high)
{
    return low + (high - low) * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
}

Vec2 randomPoint()
{
    return Vec2(randomIn(-100, 100), randomIn(-100, 100));
}

// The tolerance holds for x and y separately, not for the distance between the points.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(CurveControlPoints, KnownKnotsGiveTheirControlPoints)
{
    // Two knots make a straight segment, whose control points stand at one and two thirds: (1, 1)
    // and (2, 2) on the way to (3, 3).
    CurveControlPoints two = GetCurveControlPoints({Vec2(0, 0), Vec2(3, 3)});
    ASSERT_EQ(two.first.size(), 1u);
    ASSERT_EQ(two.second.size(), 1u);
    expectNear(two.first[0], Vec2(1, 1));
    expectNear(two.second[0], Vec2(2, 2));

    // At the middle knot (1, 1) the handles mirror each other: it lies (1/3, 0) from second[0] and
    // first[1] lies (1/3, 0) from it. At the start, K0 - 2 F0 + S0 is (0 - 2/3 + 2/3, 0 - 1 + 1),
    // so the curve leaves without bending.
    CurveControlPoints three = GetCurveControlPoints({Vec2(0, 0), Vec2(1, 1), Vec2(2, 0)});
    ASSERT_EQ(three.first.size(), 2u);
    expectNear(three.first[0], Vec2(1.0f / 3, 0.5f));
    expectNear(three.first[1], Vec2(4.0f / 3, 1));
    expectNear(three.second[0], Vec2(2.0f / 3, 1));
    expectNear(three.second[1], Vec2(5.0f / 3, 0.5f));
}

TEST(CurveControlPoints, ThreePointRecordsEndExactlyAtMiddleAndEnd)
{
    const Vec2 start(12.5f, -3.25f), middle(101.1f, 77.7f), end(-40.3f, 250.9f);
    const auto records = GetCurveControlPointsForThreePoints(start, middle, end);
    const CurveControlPoints points = GetCurveControlPoints({start, middle, end});
    // Two segments make two records: record i holds the control points of segment i and the knot
    // that ends it.
    EXPECT_EQ(records[0].endPosition, middle);
    EXPECT_EQ(records[1].endPosition, end);
    EXPECT_EQ(records[0].controlPoint1, points.first[0]);
    EXPECT_EQ(records[0].controlPoint2, points.second[0]);
    EXPECT_EQ(records[1].controlPoint1, points.first[1]);
    EXPECT_EQ(records[1].controlPoint2, points.second[1]);
}

// Segment i runs K[i], F[i], S[i], K[i+1]; its derivatives at the ends follow from the four.
TEST(CurveControlPoints, RandomKnotsGiveASmoothSplineWithStraightEnds)
{
    // The fixed seed makes a failing round repeatable with the same C library; another library may
    // draw other knots.
    std::srand(51);
    for (int round = 0; round < 20; ++round)
    {
        // Between 2 and 13 knots. Two is the least that works here, because the last segment is
        // read at index n - 1.
        std::vector<Vec2> knots(2 + std::rand() % 12);
        for (Vec2& knot : knots)
            knot = randomPoint();
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << knots.size() << " knots");
        const CurveControlPoints p = GetCurveControlPoints(knots);
        const std::size_t n = knots.size() - 1;
        ASSERT_EQ(p.first.size(), n);
        ASSERT_EQ(p.second.size(), n);
        // Visits the inner knots, where two segments meet. With two knots n is 1 and the body does
        // not run.
        for (std::size_t i = 0; i + 1 < n; ++i)
        {
            const Vec2& k = knots[i + 1];
            // Equal first derivatives on both sides of the knot: 3 (K - S[i]) against 3 (F[i+1] -
            // K), with the common factor 3 left out.
            expectNear(k - p.second[i], p.first[i + 1] - k, 1e-3f);
            // Equal second derivatives, the common factor 6 left out. More terms add up more float
            // rounding, hence the wider tolerance.
            expectNear(p.first[i] - p.second[i] * 2 + k, k - p.first[i + 1] * 2 + p.second[i + 1], 1e-2f);
        }
        // The second derivative is zero at the first and the last knot, which is what makes the
        // ends straight.
        expectNear(knots[0] - p.first[0] * 2 + p.second[0], Vec2(0, 0), 1e-2f);
        expectNear(p.first[n - 1] - p.second[n - 1] * 2 + knots[n], Vec2(0, 0), 1e-2f);
    }
}

// Measures a quadratic curve by Simpson's rule over the length of its derivative, 2(1-t)(P1-P0) +
// 2t(P2-P1), for t from 0 to 1. It shares no formula with the closed form it is compared to, and
// sums in double so that the rounding of 10000 terms stays far below the tolerance.
float simpsonLength(const Vec2& p0, const Vec2& p1, const Vec2& p2)
{
    // Has to stay even: Simpson's rule takes the intervals in pairs.
    const int steps = 10000;
    const auto speed = [&](double t) {
        const double dx = 2 * (1 - t) * (p1.x - p0.x) + 2 * t * (p2.x - p1.x);
        const double dy = 2 * (1 - t) * (p1.y - p0.y) + 2 * t * (p2.y - p1.y);
        return std::sqrt(dx * dx + dy * dy);
    };
    const double h = 1.0 / steps;
    double sum = speed(0) + speed(1);
    // The weights run 1, 4, 2, 4, ..., 2, 4, 1; the two outer ones are already in sum.
    for (int i = 1; i < steps; ++i)
        sum += speed(i * h) * (i % 2 == 1 ? 4 : 2);
    return static_cast<float>(sum * h / 3);
}

TEST(QuadraticBezierLength, ClosedFormAndItsDegenerateCurves)
{
    struct Case
    {
        Vec2 p0, p1, p2;
        float length;
    };
    // For the curve that turns back, x(t) is 6t - 5t², which peaks at t = 0.6 with 1.8 and falls
    // to 1: 1.8 out and 0.8 back make 2.6. For the last one x(t) is 2t + 3t², which keeps rising,
    // so its length is the plain distance 5.
    const Case cases[] = {
        {{0, 0}, {1, 0}, {2, 0}, 2},
        {{0, 0}, {0, 0}, {0, 0}, 0},
        // Collinear with the middle point off halfway: it turns back at x 1.8.
        {{0, 0}, {3, 0}, {1, 0}, 2.6f},
        // The middle point on an end: a straight line, not twice the far distance.
        {{0, 0}, {0, 0}, {2, 0}, 2},
        {{0, 0}, {5, 5}, {5, 5}, std::sqrt(50.0f)},
        {{0, 0}, {1, 0}, {5, 0}, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.p0.x << "," << c.p0.y << ") (" << c.p1.x << "," << c.p1.y
                                        << ") (" << c.p2.x << "," << c.p2.y << ")");
        // An absolute tolerance, because a relative one would shrink to zero for the curve that is
        // a single point.
        EXPECT_NEAR(GetQuadraticBezierLength(c.p0, c.p1, c.p2), c.length, 1e-4f);
    }
}

TEST(QuadraticBezierLength, RandomCurvesAgreeWithNumericIntegration)
{
    std::srand(7);
    for (int round = 0; round < 200; ++round)
    {
        const Vec2 p0 = randomPoint(), p1 = randomPoint(), p2 = randomPoint();
        const float expected = simpsonLength(p0, p1, p2);
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Relative here, a thousandth of the length, since random curves differ widely in size.
        EXPECT_NEAR(GetQuadraticBezierLength(p0, p1, p2), expected, 1e-3f * expected);
    }
}

TEST(QuadraticBezierClosest, EndsAndBruteForceAgree)
{
    const Vec2 p0(0, 0), p1(50, 80), p2(100, 0);
    EXPECT_EQ(GetClosestQuadraticBezierParameter(p0, p1, p2, p0), 0.0f);
    EXPECT_EQ(GetClosestQuadraticBezierParameter(p0, p1, p2, p2), 1.0f);

    std::srand(11);
    for (int round = 0; round < 100; ++round)
    {
        const Vec2 a = randomPoint(), b = randomPoint(), c = randomPoint(), m = randomPoint();
        float bestT = 0, bestDistance = 1e30f;
        // Samples 20001 parameters with both ends included, so a closest point at t = 0 or t = 1
        // is hit exactly.
        for (int i = 0; i <= 20000; ++i)
        {
            const float t = i / 20000.0f;
            const float distance = (GetQuadraticBezierPoint(a, b, c, t) - m).length();
            if (distance < bestDistance)
            {
                bestDistance = distance;
                bestT = t;
            }
        }
        const float t = GetClosestQuadraticBezierParameter(a, b, c, m);
        SCOPED_TRACE(testing::Message() << "round " << round << " brute " << bestT << " got " << t);
        // Checked before the distance: outside 0 to 1 the formula gives points beyond the curve's
        // ends.
        ASSERT_GE(t, 0.0f);
        ASSERT_LE(t, 1.0f);
        // Distances, not parameters: two far-apart parameters may be almost equally close.
        EXPECT_NEAR((GetQuadraticBezierPoint(a, b, c, t) - m).length(), bestDistance, 1e-2f);
    }
}

TEST(SolveCubic, RootsOfEachDegree)
{
    struct Case
    {
        float a, b, c, d;
        std::vector<float> roots;
    };
    // Coefficients run from x³ down to the constant, so leading zeros lower the degree. A double
    // root of the quadratic is listed once, yet the triple root of (x - 1)³ is expected as two
    // entries. With 0.00005 in front, the cubic term adds 0.0004 at x = 2 and shifts the root by
    // about 0.0002, inside the tolerance. Roots must be listed in ascending order.
    const Case cases[] = {
        {0, 0, 0, 5, {}},
        {0, 0, 2, -4, {2}},
        {0, 1, -3, 2, {1, 2}},
        {0, 1, -2, 1, {1}},
        {0, 1, 0, 1, {}},
        {1, -6, 11, -6, {1, 2, 3}},
        {1, -3, 3, -1, {1, 1}},
        {1, 0, 0, -8, {2}},
        {0.00005f, 0, 2, -4, {2}},
        // One real root and a discriminant near zero only because p is small, not a double root.
        {87123.8f, -85245.9f, 31723.3f, -4468.17f, {0.36718f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c << " " << c.d);
        CubicRoots roots = SolveCubic(c.a, c.b, c.c, c.d);
        // Stops the test on a wrong count, so that the loop below cannot index past the expected
        // roots.
        ASSERT_EQ(roots.count, static_cast<int>(c.roots.size()));
        std::vector<float> found(roots.roots, roots.roots + roots.count);
        // The order in which the solver returns its roots is not part of the check.
        std::sort(found.begin(), found.end());
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], c.roots[i], 1e-3f);
    }
}

TEST(RectEdgeOffset, MovesARectangleJustInside)
{
    const Rect bounds(0, 0, 100, 50);
    expectNear(RectEdgeOffset(Rect(10, 10, 20, 20), bounds), Vec2(0, 0));
    // The result is the shift to add to the rectangle: 10 over the left edge asks for +10. On the
    // right, 90 + 20 = 110 passes the bound of 100 by ten and gives -10; at the top 40 + 20 = 60
    // passes 50 likewise.
    expectNear(RectEdgeOffset(Rect(-10, 10, 20, 20), bounds), Vec2(10, 0));
    expectNear(RectEdgeOffset(Rect(90, 10, 20, 20), bounds), Vec2(-10, 0));
    expectNear(RectEdgeOffset(Rect(10, -5, 20, 20), bounds), Vec2(0, 5));
    expectNear(RectEdgeOffset(Rect(10, 40, 20, 20), bounds), Vec2(0, -10));
}

TEST(IsPointInTriangle, EitherWindingAndTheEdges)
{
    const Vec2 a(0, 0), b(10, 0), c(0, 10);
    // The centroid, well inside for both windings; swapping b and c reverses the order of the
    // corners.
    const Vec2 centre(10.0f / 3, 10.0f / 3);
    EXPECT_TRUE(IsPointInTriangle(centre, a, b, c));
    EXPECT_TRUE(IsPointInTriangle(centre, a, c, b));
    // The slanted edge runs along x + y = 10, and 8 + 8 is past it. The point (5, 0) below lies on
    // the edge from a to b and counts as inside.
    EXPECT_FALSE(IsPointInTriangle(Vec2(8, 8), a, b, c));
    EXPECT_FALSE(IsPointInTriangle(Vec2(-1, 5), a, c, b));
    EXPECT_TRUE(IsPointInTriangle(Vec2(5, 0), a, b, c));
}

TEST(HashStringNoCase, FoldsAsciiCaseOnly)
{
    EXPECT_EQ(HashStringNoCase(""), 0u);
    // Letters fold to upper case: 65 is the code of 'A'.
    EXPECT_EQ(HashStringNoCase("a"), 65u);
    EXPECT_EQ(HashStringNoCase("ab"), 1090545169u);
    EXPECT_EQ(HashStringNoCase("AB"), 1090545169u);
    EXPECT_EQ(HashStringNoCase("Ship_Fire.SAM"), HashStringNoCase("ship_fire.sam"));
    // High bytes hash as unsigned values and are not folded.
    EXPECT_EQ(HashStringNoCase("\xe9"), 0xe9u);
    // These two bytes differ by 0x20, the same step as between lower and upper case ASCII letters,
    // so folding by that bit alone would make them equal.
    EXPECT_NE(HashStringNoCase("\xe9"), HashStringNoCase("\xc9"));
}

TEST(NodeGeometry, AnchorMovesWithoutMovingTheNode)
{
    Node* parent = Node::create();
    Node* node = Node::create();
    parent->addChild(node);
    parent->setPosition(30, 40);
    node->setPosition(100, 100);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setContentSize(Size(40, 20));
    const Vec2 cornerBefore = node->convertToWorldSpace(Vec2(0, 0));

    // The call changes the node as well as returning a point: the anchor becomes (0, 0) and the
    // position the old lower left corner, 100 - 20 and 100 - 10, so the node stays where it was on
    // screen.
    const Vec2 position = GetNodePointInParentSpace(node, Vec2(0, 0));

    expectNear(position, Vec2(80, 90));
    expectNear(node->getPosition(), Vec2(80, 90));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0, 0));
    expectNear(node->convertToWorldSpace(Vec2(0, 0)), cornerBefore);
    // The parent's (30, 40) plus the new position (80, 90).
    expectNear(GetGlobalNodePosition(node), Vec2(110, 130));

    parent->setScale(2);
    Rect rect(10, 10, 5, 6);
    // Rewrites the rectangle in place and reads it in the space of the node's parent, not of the
    // node. Under the parent's scale of 2, a size of 5 x 6 becomes 10 x 12.
    ConvertRectToWorldSpace(node, rect);
    EXPECT_FLOAT_EQ(rect.size.width, 10);
    EXPECT_FLOAT_EQ(rect.size.height, 12);
    expectNear(rect.origin, parent->convertToWorldSpace(Vec2(10, 10)));

    // Factors outside 0 to 1 extrapolate instead of being clamped.
    EXPECT_FLOAT_EQ(Lerp(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(Lerp(0, 10, -0.5f), -5);
    // Drains the pool by hand, as this test runs no frames that would do it.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(NodeGeometryDeathTest, GlobalPositionOfAnOrphanStops)
{
    Node* node = Node::create();
    // The pattern is matched against the failed assertion's text, so the parentheses are escaped.
    // The death happens in a child process, and this one carries on to the clean-up.
    EXPECT_DEATH(GetGlobalNodePosition(node), "node->getParent\\(\\)");
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

// One row of the string table: the key, then each language's male and female form.
constexpr int kTwoByteLanguage = kLanguageGerman;
// The two constants are named after the UTF-8 width of the letters put in those columns, Cyrillic
// with two bytes and Chinese with three, not after the languages.
constexpr int kThreeByteLanguage = kLanguageFrench;

std::string row(const std::string& key, const std::string& english, const std::string& russian,
                const std::string& chinese)
{
    std::string text = key;
    for (int language = 0; language < kLanguageCount; ++language)
    {
        // The long words sit in the columns of two offered languages, so that the table can be
        // switched to them.
        const std::string& word = language == kTwoByteLanguage     ? russian
                                  : language == kThreeByteLanguage ? chinese
                                                                   : english;
        // The trailing tab leaves the second form of the word empty. Two languages with the word
        // "d" would read key, tab, d, tab, tab, d, tab.
        text += "\t" + word + "\t";
    }
    return text;
}

class FormatTimeLeftTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: a fresh file utility is pointed at the temporary bundle, the table is
        // written there, and only then is the localisation manager made, so that it finds this
        // table.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(_bundle.path());
        _bundle.write("Config/stringdb.csv",
                      "key\n" + row("xp_timer_days", "d", "дней", "天天天天天") + "\n" +
                          row("xp_timer_hours", "h", "часов", "小时") + "\n" +
                          row("xp_timer_minutes", "m", "минутминутминутминут", "分分分分分分分分分分分分分分分分分分"));
        LocalisationManager::Create();
        LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish);
    }
    void TearDown() override
    {
        // Both singletons go before the fixture's members are destroyed, so the next test does not
        // inherit a bundle path to a deleted directory.
        LocalisationManager::Destroy();
        engine::FileUtils::destroyInstance();
    }

    // Counts UTF-8 characters by skipping continuation bytes, which have the bit pattern 10xxxxxx.
    // "天" is E5 A4 A9, and E5 alone is counted.
    static std::size_t characters(const std::string& text)
    {
        std::size_t count = 0;
        for (unsigned char byte : text)
            count += (byte & 0xC0) != 0x80;
        return count;
    }

    testsupport::TempDir _bundle;
};

TEST_F(FormatTimeLeftTest, PartsFollowTheFlags)
{
    struct Case
    {
        int seconds;
        bool days, hours, minutes;
        const char* text;
    };
    // 90061 is 86400 + 3600 + 60 + 1, and the odd second is dropped. A unit that is switched off
    // passes its share down: 172800 s are 48 h without days, 7260 s are 121 m without hours. Day
    // and hour parts end in a space and zero parts are left out, hence "1h ". Half an hour with
    // minutes off gives an empty text, not the less-than-one form.
    const Case cases[] = {
        {30, true, true, true, "<1m"},
        {3600, true, true, true, "1h "},
        {90061, true, true, true, "1d 1h 1m"},
        {172800, false, true, true, "48h "},
        {1800, false, true, false, ""},
        {7260, true, false, true, "121m"},
        {0, true, true, true, "<1m"},
        {86400, true, true, true, "1d "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.seconds << " " << c.days << c.hours << c.minutes);
        EXPECT_EQ(FormatTimeLeft(c.seconds, c.days, c.hours, c.minutes), c.text);
    }
}

TEST_F(FormatTimeLeftTest, LongUnitWordsAreCutAtWholeCharacters)
{
    LocalisationManager::GetInstance()->SetLanguage(kTwoByteLanguage);
    // "12" and 20 letters of two bytes: 22 characters cut to 29 stays whole, and the
    // less-than-one part of 22 characters is cut to 19.
    EXPECT_EQ(FormatTimeLeft(12 * 60, false, false, true), "12минутминутминутминут");
    const std::string lessThanOne = FormatTimeLeft(10, true, true, true);
    EXPECT_EQ(characters(lessThanOne), 19u);
    // "<1" and 17 letters make the 19 characters.
    EXPECT_EQ(lessThanOne, "<1минутминутминутми");

    LocalisationManager::GetInstance()->SetLanguage(kThreeByteLanguage);
    // Three-byte characters: a cut at 19 bytes would leave a broken one behind.
    const std::string days = FormatTimeLeft(100 * 86400 + 3600, true, true, false);
    EXPECT_EQ(days, "100天天天天天 1小时 ");
    const std::string minutes = FormatTimeLeft(5 * 60 + 20, true, true, true);
    EXPECT_EQ(minutes, "5分分分分分分分分分分分分分分分分分分");
    // Two ASCII characters and 17 of three bytes: 19 characters in 53 bytes, which shows that the
    // limit counts characters.
    const std::string cut = FormatTimeLeft(10, true, true, true);
    EXPECT_EQ(cut, "<1分分分分分分分分分分分分分分分分分");
    EXPECT_EQ(characters(cut), 19u);
}

} // namespace
