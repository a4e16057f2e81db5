/*
 * Tests shapes drawn through a vertex buffer, from the vertices added per polygon to the pixels
 * they give. Polygons are appended to a node's buffer, which grows when full; the dirty flag marks
 * changes that the next drawn frame has to upload. A filled square is also drawn with vertex array
 * objects hidden. Two further tests cover primitives that draw at once without a node, and the
 * cell counts and opacity handling of a grid node.
 */
#include "SpriteFixture.h"

#include "base/Configuration.h"
#include "scene/AtlasNode.h"
#include "scene/DrawNode.h"
#include "scene/DrawPrimitives.h"
#include "scene/Node.h"
#include "support/GLCallCounter.h"
#include "textures/Texture2D.h"

#include <cmath>
#include <vector>

using namespace engine;
using testsupport::Pixel;

namespace {

const Color4F RED(1, 0, 0, 1);
const Color4F GREEN(0, 1, 0, 1);
const Color4F CLEAR(0, 0, 0, 0);

// Corners lie counterclockwise on a circle of radius 10 around (20, 20); the first isn't repeated
// at the end.
std::vector<Vec2> polygon(int corners)
{
    std::vector<Vec2> points;
    for (int i = 0; i < corners; ++i)
    {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
        points.emplace_back(20 + 10 * std::cos(angle), 20 + 10 * std::sin(angle));
    }
    return points;
}

bool allFinite(const DrawNode* node)
{
    for (std::int32_t i = 0; i < node->getBufferCount(); ++i)
    {
        const DrawVertex& v = node->getBuffer()[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.texCoord.u) ||
            !std::isfinite(v.texCoord.v))
            return false;
    }
    return true;
}

class GridNode : public AtlasNode
{
public:
    static GridNode* create(Texture2D* texture, int width, int height, int items)
    {
        auto* node = new GridNode();
        node->initWithTexture(texture, width, height, items);
        node->autorelease();
        return node;
    }
};

} // namespace

class DrawNodeTest : public SpriteFixture
{
};

// A GPU without vertex array objects: the node sets its attributes at each draw.
class DrawNodeWithoutVAOTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, so that the configuration checked below is made
        // without the extension.
        testsupport::hideGLExtensions({"vertex_array_object"});
        SpriteFixture::SetUp();
        ASSERT_FALSE(Configuration::getInstance()->supportsVertexArrayObjects());
    }
    void TearDown() override
    {
        SpriteFixture::TearDown();
        // An empty list hides nothing, so later tests find the extension again.
        testsupport::hideGLExtensions({});
    }
};

TEST_F(DrawNodeTest, TriangleAddsTwentyOneVerticesWithOrWithoutABorder)
{
    // Clockwise, so that the edge normals point out of the shape.
    const Vec2 triangle[3] = {Vec2(0, 0), Vec2(0, 10), Vec2(10, 0)};
    struct Case
    {
        const char* name;
        float width;
        Color4F border;
        bool insetFill;
    };
    // Three corners give 9 x 3 - 6 = 21 vertices in each case. A border counts only with a width
    // above 0 and a colour that isn't transparent; without one, the fill corner moves in by half a
    // point.
    for (const Case& c : {Case{"border", 2, GREEN, false}, Case{"no border", 0, GREEN, true},
                          Case{"transparent border", 2, CLEAR, true}})
    {
        SCOPED_TRACE(c.name);
        DrawNode* node = DrawNode::create();
        ASSERT_NE(node, nullptr);
        node->drawPolygon(triangle, 3, RED, c.width, c.border);
        EXPECT_EQ(node->getBufferCount(), 21);
        EXPECT_TRUE(node->isDirty());
        // The first fill corner sits on the point or half a point inside it.
        const DrawVertex& corner = node->getBuffer()[0];
        EXPECT_EQ(corner.x > 0.0f && corner.y > 0.0f, c.insetFill);
        // The single fill triangle takes vertices 0 to 2, so vertex 3 is the first of the edge:
        // green for a border, else red like the fill.
        EXPECT_EQ(node->getBuffer()[3].color.g, c.insetFill ? 0 : 255);
    }
}

TEST_F(DrawNodeTest, BufferAtLeastDoublesWhenItGrows)
{
    // The expected growth adds the larger of the current capacity and the new vertices. Needing
    // 528 gives 512 + 512 = 1024; 597 at once gives 512 + 597 = 1109; 57 corners need 507 and fit.
    struct Case
    {
        const char* name;
        int firstCorners;   // 0 for none
        int secondCorners;
        std::int32_t capacity;
    };
    // 9n - 6 vertices for n corners.
    const Case cases[] = {
        {"444 then 84 more: doubles", 50, 10, 1024},
        {"597 at once: grows by the request", 0, 67, 1109},
        {"fits", 0, 57, 512},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DrawNode* node = DrawNode::create();
        EXPECT_EQ(node->getBufferCapacity(), 512);
        if (c.firstCorners > 0)
            node->drawPolygon(polygon(c.firstCorners).data(), c.firstCorners, RED, 0, CLEAR);
        node->drawPolygon(polygon(c.secondCorners).data(), c.secondCorners, RED, 0, CLEAR);
        EXPECT_EQ(node->getBufferCapacity(), c.capacity);
    }
}

TEST_F(DrawNodeTest, DegeneratePolygonsStayFiniteOrAddNothing)
{
    DrawNode* node = DrawNode::create();
    const Vec2 one[1] = {Vec2(5, 5)};
    // A single point and a null array add nothing; two points are enough, as the line further down
    // shows with its 12 vertices.
    node->drawPolygon(one, 1, RED, 1, GREEN);
    node->drawPolygon(nullptr, 3, RED, 1, GREEN);
    EXPECT_EQ(node->getBufferCount(), 0);

    // The path turns straight back, so the normals of neighbouring edges cancel out; the repeated
    // point further down gives an edge of length 0. Both invite a division by zero.
    const Vec2 folded[3] = {Vec2(0, 0), Vec2(10, 0), Vec2(0, 0)};
    node->drawPolygon(folded, 3, RED, 1, GREEN);
    const Vec2 line[2] = {Vec2(0, 0), Vec2(10, 0)};
    node->drawPolygon(line, 2, RED, 0, CLEAR);
    const Vec2 repeated[3] = {Vec2(3, 3), Vec2(3, 3), Vec2(9, 3)};
    node->drawPolygon(repeated, 3, RED, 2, GREEN);
    EXPECT_EQ(node->getBufferCount(), 21 + 12 + 21);
    EXPECT_TRUE(allFinite(node));
}

TEST_F(DrawNodeTest, FilledSquareIsDrawnInOneCallAndClearDrawsNothing)
{
    DrawNode* node = DrawNode::create();
    const Vec2 square[4] = {Vec2(10, 10), Vec2(40, 10), Vec2(40, 40), Vec2(10, 40)};
    node->drawPolygon(square, 4, RED, 0, CLEAR);
    drawFrame(node);
    EXPECT_EQ(lastDrawCalls(), 1);
    EXPECT_FALSE(node->isDirty());
    EXPECT_TRUE(readPixel(25, 25).near(Pixel{255, 0, 0, 255}, 2)) << readPixel(25, 25);
    EXPECT_TRUE(readPixel(50, 25).near(Pixel{0, 0, 0, 255}, 2)) << readPixel(50, 25);

    // Clearing changes the content, so it marks the node dirty, but the capacity stays for the
    // next shapes.
    node->clear();
    EXPECT_TRUE(node->isDirty());
    EXPECT_EQ(node->getBufferCapacity(), 512);
    drawFrame(node);
    EXPECT_TRUE(readPixel(25, 25).near(Pixel{0, 0, 0, 255}, 2)) << readPixel(25, 25);
}

TEST_F(DrawNodeWithoutVAOTest, FilledSquareIsDrawnWithAttributesSetAtEachDraw)
{
    DrawNode* node = DrawNode::create();
    const Vec2 square[4] = {Vec2(10, 10), Vec2(40, 10), Vec2(40, 40), Vec2(10, 40)};
    node->drawPolygon(square, 4, GREEN, 0, CLEAR);
    drawFrame(node);
    EXPECT_EQ(lastDrawCalls(), 1);
    EXPECT_TRUE(readPixel(25, 25).near(Pixel{0, 255, 0, 255}, 2)) << readPixel(25, 25);
    // A second shape after the first upload is uploaded again.
    const Vec2 corner[3] = {Vec2(50, 50), Vec2(50, 60), Vec2(60, 50)};
    node->drawPolygon(corner, 3, RED, 0, CLEAR);
    drawFrame(node);
    EXPECT_TRUE(readPixel(52, 52).near(Pixel{255, 0, 0, 255}, 2)) << readPixel(52, 52);
}

TEST_F(DrawNodeTest, PrimitivesDrawImmediatelyUnderTheModelView)
{
    // Clears the surface first; the primitives go straight to GL with no visit or render, so a
    // later drawFrame would erase them.
    drawFrame(Node::create());
    DrawPrimitives::drawSolidRect(Vec2(4, 4), Vec2(20, 20), Color4F(0, 0, 1, 1));
    // Half coordinates are pixel centres, so the bottom line falls on row 30, while (40, 40) in
    // the unfilled middle stays black.
    const Vec2 outline[4] = {Vec2(30.5f, 30.5f), Vec2(50.5f, 30.5f), Vec2(50.5f, 50.5f), Vec2(30.5f, 50.5f)};
    DrawPrimitives::drawPoly(outline, 4, true);
    EXPECT_TRUE(readPixel(12, 12).near(Pixel{0, 0, 255, 255}, 2)) << readPixel(12, 12);
    EXPECT_TRUE(readPixel(40, 30).near(Pixel{255, 255, 255, 255}, 2)) << readPixel(40, 30);
    EXPECT_TRUE(readPixel(40, 40).near(Pixel{0, 0, 0, 255}, 2)) << readPixel(40, 40);
    DrawPrimitives::free();
}

TEST_F(DrawNodeTest, AtlasNodeCountsCellsAndFoldsOpacityIntoPremultipliedColour)
{
    Texture2D* texture = solidTexture("cells", 256, 128, Color4B::WHITE, true);
    GridNode* grid = GridNode::create(texture, 16, 32, 10);
    // 256 / 16 gives 16 columns and 128 / 32 gives 4 rows; the quads to draw follow the item
    // count, not the 64 cells.
    EXPECT_EQ(grid->getItemsPerRow(), 16);
    EXPECT_EQ(grid->getItemsPerColumn(), 4);
    EXPECT_EQ(grid->getQuadsToDraw(), 10);
    EXPECT_EQ(grid->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);

    grid->setColor(Color3B(255, 255, 255));
    grid->setOpacity(128);
    EXPECT_EQ(grid->getColor(), Color3B(255, 255, 255));
    // The base class holds the colour scaled by opacity, 255 x 128 / 255 = 128, while the node's
    // own getter gives back the unscaled one.
    EXPECT_EQ(grid->Node::getColor(), Color3B(128, 128, 128));

    grid->setOpacityModifyRGB(false);
    EXPECT_EQ(grid->getColor(), Color3B(255, 255, 255));

    // A cell width of 0 gives 0 cells per row rather than a division by zero.
    GridNode* straight = GridNode::create(solidTexture("plain", 32, 32, Color4B::WHITE), 0, 8, 1);
    EXPECT_EQ(straight->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(straight->getItemsPerRow(), 0);
    EXPECT_FALSE(straight->isOpacityModifyRGB());
}
