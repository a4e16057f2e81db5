/*
 * Checks path edges as quadratic curves and the reading of edge lists from JSON. Edges are built
 * directly for the length and point checks, while whole paths are parsed from text put together by
 * small helpers. Well-formed lists are compared edge by edge, and malformed ones must end the
 * process with a message naming the condition they broke.
 */
#include "Village/MapPath.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

using engine::Vec2;

namespace {

MapPath::Edge edge(Vec2 start, Vec2 control, Vec2 end)
{
    MapPath::Edge e;
    e.mStart = start;
    e.mControl = control;
    e.mEnd = end;
    return e;
}

// A syntax error is reported with the text that caused it, so a bad test string is not mistaken
// for a fault in reading the path.
rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// std::to_string writes six decimals, enough to keep 10.001 apart from 10 in the broken-join case.
std::string point(float x, float y)
{
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
}

} // namespace

TEST(MapPathTest, EdgeLengths)
{
    struct Case
    {
        Vec2 p0, p1, p2;
        float length;
    };
    const Case cases[] = {
        {{0, 0}, {50, 100}, {100, 0}, 147.894f},
        {{0, 0}, {50, 0}, {100, 0}, 100.0f},
        {{7, 7}, {7, 7}, {7, 7}, 0.0f},
        // Collinear with the control point past the end: the closed form's denominator vanishes
        // and the edge counts twice its control-to-end distance.
        {{0, 0}, {100, 0}, {50, 0}, 100.0f},
        {{10, 20}, {10, 120}, {10, 220}, 200.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.p0.x << "," << c.p0.y << " " << c.p1.x << "," << c.p1.y << " " << c.p2.x
                                        << "," << c.p2.y);
        EXPECT_NEAR(edge(c.p0, c.p1, c.p2).getLength(), c.length, 0.01f);
    }
}

TEST(MapPathTest, BezierConfigIsEndControlAndZero)
{
    const engine::BezierConfig config = edge({1, 2}, {3, 4}, {5, 6}).getBezierConfig();
    EXPECT_EQ(config.endPosition, Vec2(5, 6));
    EXPECT_EQ(config.controlPoint1, Vec2(3, 4));
    EXPECT_EQ(config.controlPoint2, Vec2::ZERO);
    // At the middle the weights are 1/4, 1/2 and 1/4: x is 25 + 25 = 50 and y is 50.
    EXPECT_EQ(edge({0, 0}, {50, 100}, {100, 0}).getPoint(0.5f), Vec2(50, 50));
}

TEST(MapPathTest, EdgeListsAreReadInOrder)
{
    const rapidjson::Document empty = parse("[]");
    MapPath none(empty, 4, true);
    EXPECT_TRUE(none.mvEdges.empty());
    EXPECT_EQ(none.miId, 4);
    EXPECT_TRUE(none.mbOpposite);

    // A fourth point is ignored; integer and floating numbers both read; a missing "y" is 0.
    const rapidjson::Document list = parse("[[" + point(0, 0) + "," + point(5, 5) + ",{\"x\":10}," + point(99, 99) +
                                           "],[{\"x\":10,\"y\":0}," + point(15, 5) + ",{\"x\":20.5,\"y\":1.25}]]");
    MapPath path(list, 1, false);
    ASSERT_EQ(path.mvEdges.size(), 2u);
    // The point without "y" is read as (10, 0), which is also where the second edge starts, so the
    // two join.
    EXPECT_EQ(path.mvEdges[0].mEnd, Vec2(10, 0));
    EXPECT_EQ(path.mvEdges[1].mEnd, Vec2(20.5f, 1.25f));
    for (const MapPath::Edge& e : path.mvEdges)
        EXPECT_FALSE(e.mbSubPathEnd);

    // A second list need not join the first.
    const rapidjson::Document apart = parse("[[" + point(500, 500) + "," + point(510, 500) + "," + point(520, 500) + "]]");
    // Marked by hand before the second list is added, to show that addEdges keeps the mark and
    // sets none on the new edge.
    path.mvEdges.back().mbSubPathEnd = true;
    path.addEdges(apart);
    ASSERT_EQ(path.mvEdges.size(), 3u);
    EXPECT_TRUE(path.mvEdges[1].mbSubPathEnd);
    EXPECT_FALSE(path.mvEdges[2].mbSubPathEnd);
    EXPECT_EQ(path.mvEdges[2].mStart, Vec2(500, 500));
}

TEST(MapPathDeathTest, FormatErrorsStopWithTheirCondition)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    const std::string p = point(0, 0);
    // The second edge starts 0.001 away from the end of the first, and even that small gap is
    // refused within one list.
    const std::string broken = "[[" + p + "," + p + "," + point(10, 0) + "],[" + point(10.001f, 0) + "," + p + "," + p + "]]";
    const std::string shortEdge = "[[" + p + "," + p + "]]";
    const std::string notObject = "[[" + p + ",3," + p + "]]";
    const std::string textCoordinate = "[[" + p + ",{\"x\":\"1\",\"y\":0}," + p + "]]";
    const Case cases[] = {
        {"{}", "loadFromJson.*false"},
        {"[3]", "addEdges.*edgeJson.IsArray\\(\\)"},
        {shortEdge.c_str(), "addEdges.*edgeJson.Size\\(\\) >= 3"},
        {notObject.c_str(), "addEdges.*pointJson0.IsObject\\(\\) && pointJson1.IsObject\\(\\) && pointJson2.IsObject\\(\\)"},
        {textCoordinate.c_str(), "addEdges.*numbers"},
        {broken.c_str(), "addEdges.*p1 == p2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        // Parsed outside the death check: each text is valid JSON, and only its shape is wrong.
        const rapidjson::Document document = parse(c.json);
        // The statement runs in a child process, so the loop goes on to the next case after each
        // death. The message is a regular expression, hence the escaped brackets in the table.
        EXPECT_DEATH(MapPath(document, 1, false), c.message);
    }
}
