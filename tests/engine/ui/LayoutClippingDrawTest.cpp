/*
 * Draws small scenes of clipping layouts and reads single pixels back to check what the stencil
 * and scissor modes let through. The fixture draws once in SetUp, so that the view's frame buffer
 * is bound before OpenGL is queried. A test then builds layouts under the shared scene, calls
 * draw() and compares sampled pixels with the colour constants. Where pixels don't tell enough,
 * the tests also look at the OpenGL state, the current stencil layer or the renderer's vertex
 * count. Coordinates run upwards from the lower-left corner.
 */
#include "WidgetStage.h"

#include "base/Log.h"
#include "director/Director.h"
#include "renderer/CustomCommand.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/DirectorView.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"
#include "ui/Layout.h"

#include <cstring>
#include <new>
#include <vector>

using namespace engine;
using namespace engine::ui;
using testsupport::Pixel;

namespace {

const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
// The value of a pixel that nothing was drawn on. It is opaque, so a cut pixel differs from a
// drawn one by colour, not by alpha.
const Pixel kClear{0, 0, 0, 255};

// Reads, while the frame is rendered, the stencil layer and the value mask the clipping set.
class StencilProbe : public Node
{
public:
    static StencilProbe* create()
    {
        auto* probe = new (std::nothrow) StencilProbe();
        probe->init();
        probe->autorelease();
        return probe;
    }
    void draw(Renderer* renderer, const Mat4&, bool) override
    {
        // Calling draw() merely queues a command. The clipping state exists while the renderer
        // works through the queue, so the readings are taken inside the callback. The renderer
        // gets the address of a member and the callback holds `this`, so the probe has to live
        // until the frame has been rendered.
        _command.init(_globalZOrder);
        _command.func = [this]() {
            layer = Layout::getStencilLayer();
            GLint value = 0;
            glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
            valueMask = static_cast<GLuint>(value);
        };
        renderer->addCommand(&_command);
    }
    using Node::draw;

    // Neither a real layer (0 and up) nor the -1 reported outside of clipping, so a probe that
    // didn't run shows up as -2.
    int layer = -2;
    GLuint valueMask = 0;

private:
    CustomCommand _command;
};

// A snapshot of the stencil settings and the depth write flag, taken before and after a frame to
// see whether clipping put them back. The queries return the front-face values; the tests set both
// faces alike through the calls without a face argument.
struct StencilState
{
    GLboolean testEnabled;
    GLint writeMask, func, ref, valueMask, fail, depthFail, depthPass;
    GLboolean depthWrite;

    static StencilState read()
    {
        StencilState s{};
        s.testEnabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrite);
        return s;
    }
    // A field added to the struct must be added to read() and to this comparison too, or a change
    // in it goes unnoticed.
    bool operator==(const StencilState& o) const
    {
        return testEnabled == o.testEnabled && writeMask == o.writeMask && func == o.func && ref == o.ref &&
               valueMask == o.valueMask && fail == o.fail && depthFail == o.depthFail &&
               depthPass == o.depthPass && depthWrite == o.depthWrite;
    }
};

// Lives at namespace scope because the log callback that counts here captures nothing. The test
// using it sets it to 0 first.
int stencilLogLines = 0;

class LayoutClippingDrawTest : public WidgetStage
{
protected:
    void SetUp() override
    {
        WidgetStage::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // code below would go on with a view that may not be there.
        if (HasFatalFailure())
            return;
        support::drawIntoView(_view, _scene); // binds the view's frame buffer
        GLint bits = 0;
        // The bit count belongs to the bound frame buffer, so this query has to come after the
        // draw above.
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        // The test with nine nested layouts counts on exactly 8 bits: the ninth must be the first
        // layout left without one.
        ASSERT_EQ(bits, 8) << "stencil clipping needs a surface with an 8-bit stencil buffer";
    }

    // The position is the lower-left corner in the parent's space: a layout at 50, 50 inside one
    // at 20, 20 starts at 70, 70 in the view.
    static Layout* layoutAt(Node* parent, float x, float y, float size, Layout::ClippingType type)
    {
        Layout* layout = Layout::create();
        layout->setSize(Size(size, size));
        layout->setPosition(Vec2(x, y));
        layout->setClippingType(type);
        layout->setClippingEnabled(true);
        parent->addChild(layout);
        return layout;
    }

    // An unclipped block of solid colour.
    static Layout* block(Node* parent, float x, float y, float width, float height, const Color3B& color)
    {
        Layout* layout = Layout::create();
        layout->setSize(Size(width, height));
        layout->setPosition(Vec2(x, y));
        layout->setBackGroundColor(color);
        layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        parent->addChild(layout);
        return layout;
    }

    void draw() { support::drawIntoView(_view, _scene); }
    Pixel at(int x, int y) const { return support::viewPixel(_view, x, y); }
};

// The block spans -30..170 on both axes and so covers all five sampled points. The three clear
// ones are therefore clear because of the clipping, not because nothing was there. The point 23,
// 117 lies 3 inside the top-left corner. The layer is back at -1 once the frame is done.
TEST_F(LayoutClippingDrawTest, AStencilLayoutShowsItsChildOnlyInsideItsArea)
{
    Layout* layout = layoutAt(_scene, 20, 20, 100, Layout::ClippingType::STENCIL);
    block(layout, -50, -50, 200, 200, Color3B(255, 0, 0));
    draw();

    EXPECT_EQ(at(70, 70), kRed);
    EXPECT_EQ(at(23, 117), kRed);
    EXPECT_EQ(at(150, 70), kClear);
    EXPECT_EQ(at(10, 10), kClear);
    EXPECT_EQ(at(70, 140), kClear);
    EXPECT_EQ(Layout::getStencilLayer(), -1);
}

TEST_F(LayoutClippingDrawTest, NestedStencilLayoutsShowTheIntersectionAndRestoreTheState)
{
    // Outer spans 20..120, inner 70..170 on both axes.
    Layout* outer = layoutAt(_scene, 20, 20, 100, Layout::ClippingType::STENCIL);
    StencilProbe* outerProbe = StencilProbe::create();
    outer->addChild(outerProbe);
    Layout* inner = layoutAt(outer, 50, 50, 100, Layout::ClippingType::STENCIL);
    // Spans -30..270 in the view, so it would colour the points that lie in just one of the two
    // layouts if either clip were missing.
    block(inner, -100, -100, 300, 300, Color3B(255, 0, 0));
    StencilProbe* innerProbe = StencilProbe::create();
    // The higher local order puts the probe after the block but still among the inner layout's
    // children, where both clips are in force.
    inner->addChild(innerProbe, 5);

    // Values that differ from OpenGL's defaults, so a clipping that resets the state to defaults
    // instead of restoring what it found fails the comparison.
    glStencilFunc(GL_LEQUAL, 5, 0xF0);
    glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
    glStencilMask(0x0F);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    const StencilState before = StencilState::read();
    draw();
    const StencilState after = StencilState::read();

    EXPECT_EQ(at(90, 90), kRed);
    EXPECT_EQ(at(115, 75), kRed);
    EXPECT_EQ(at(40, 40), kClear);  // outer only
    EXPECT_EQ(at(130, 130), kClear); // inner only
    EXPECT_EQ(outerProbe->layer, 0);
    // Layer n owns bit n, and the mask takes in the layers below it: 0x1 for layer 0, 0x1 | 0x2 =
    // 0x3 for layer 1. Testing both bits is what yields the intersection.
    EXPECT_EQ(outerProbe->valueMask, 0x1u);
    EXPECT_EQ(innerProbe->layer, 1);
    EXPECT_EQ(innerProbe->valueMask, 0x3u);
    EXPECT_EQ(Layout::getStencilLayer(), -1);
    EXPECT_TRUE(after == before);

    // Second round with the two on/off settings reversed, since restoring "test off, depth writes
    // on" could also come out right by chance.
    glEnable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    const StencilState enabled = StencilState::read();
    draw();
    EXPECT_TRUE(StencilState::read() == enabled);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
}

TEST_F(LayoutClippingDrawTest, StencilLayoutsBeyondTheStencilBitsLogOnceAndDoNotClip)
{
    stencilLogLines = 0;
    setLogSink([](const char* text) {
        // Other log output may pass through the sink, so lines are counted by their text.
        if (std::strstr(text, "stencil bits") != nullptr)
            ++stencilLogLines;
    });
    // Nine layouts, each 5 in from the last: the eighth spans 45..115, the ninth 50..110.
    Node* parent = _scene;
    // Positions are relative to the parent, hence 10 for the first and 5 for the others. At depth
    // 8 the corner is at 10 + 8 * 5 = 50 and the size is 140 - 80 = 60.
    for (int depth = 0; depth < 9; ++depth)
        parent = layoutAt(parent, depth == 0 ? 10 : 5, depth == 0 ? 10 : 5, 140 - 10 * depth,
                          Layout::ClippingType::STENCIL);
    block(parent, -20, -20, 200, 200, Color3B(255, 0, 0));
    // Two frames, so that a message repeated per frame would be counted twice.
    draw();
    draw();
    setLogSink(nullptr);

    EXPECT_EQ(stencilLogLines, 1);
    EXPECT_EQ(at(80, 80), kRed);
    // The ninth layout has no stencil bit left and draws its child unclipped, yet the eighth still
    // cuts: the block spans 30..230, but 40 and 120 stay clear.
    EXPECT_EQ(at(47, 80), kRed); // inside the eighth, outside the ninth
    EXPECT_EQ(at(40, 80), kClear);
    EXPECT_EQ(at(120, 80), kClear);
    EXPECT_EQ(Layout::getStencilLayer(), -1);
}

TEST_F(LayoutClippingDrawTest, AScissorLayoutCutsItsChildrenAndHandsTheOuterBoxBack)
{
    // The outer box spans 20..120; the inner one 20..70; a later sibling reaches past the outer.
    Layout* outer = layoutAt(_scene, 20, 20, 100, Layout::ClippingType::SCISSOR);
    Layout* inner = layoutAt(outer, 0, 0, 50, Layout::ClippingType::SCISSOR);
    block(inner, -10, -10, 200, 200, Color3B(255, 0, 0));
    // Spans x 80..180 and y 0..200 and is drawn after the inner layout. At 100, 70 it shows green
    // only if the outer box is back in force: the inner box would hide it there, and no box at all
    // would let it show at 150, 70.
    block(outer, 60, -20, 100, 200, Color3B(0, 255, 0));
    draw();

    EXPECT_EQ(at(40, 40), kRed);
    EXPECT_EQ(at(40, 100), kClear); // inside the outer box, above the inner one
    EXPECT_EQ(at(100, 70), kGreen);
    EXPECT_EQ(at(150, 70), kClear);
    EXPECT_EQ(at(100, 10), kClear);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// With clipping on, an unknown type suppresses the layout's own background (sampled at 100, 100)
// as well as its child (30, 30). With clipping off the type plays no part and both appear.
TEST_F(LayoutClippingDrawTest, AnUnknownClippingTypeDrawsNothingOfTheLayout)
{
    Layout* layout = layoutAt(_scene, 20, 20, 100, static_cast<Layout::ClippingType>(5));
    layout->setBackGroundColor(Color3B(0, 255, 0));
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    block(layout, 0, 0, 50, 50, Color3B(255, 0, 0));
    draw();
    EXPECT_EQ(at(30, 30), kClear);
    EXPECT_EQ(at(100, 100), kClear);

    layout->setClippingEnabled(false);
    draw();
    EXPECT_EQ(at(30, 30), kRed);
    EXPECT_EQ(at(100, 100), kGreen);
}

TEST_F(LayoutClippingDrawTest, SpritesOutsideAClippingLayoutAreNotDrawnAndThoseInsideReadTheSame)
{
    // A white 4 x 4 texture with four bytes per pixel: tinting it gives pure red or green, which
    // the exact pixel comparison needs.
    std::vector<unsigned char> white(4 * 4 * 4, 255);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(white.data(), static_cast<std::int64_t>(white.size()), 4, 4, 8, true));
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image, "layout-rows-white");
    image->release();
    for (const Layout::ClippingType type : {Layout::ClippingType::SCISSOR, Layout::ClippingType::STENCIL})
    {
        SCOPED_TRACE(type == Layout::ClippingType::SCISSOR ? "scissor" : "stencil");
        // Ten rows of 10 points from y 0; the layout at 40..90 keeps rows 4 to 8.
        Layout* layout = layoutAt(_scene, 20, 40, 50, type);
        for (int row = 0; row < 10; ++row)
        {
            Sprite* sprite = Sprite::createWithTexture(texture);
            sprite->setAnchorPoint(Vec2::ZERO);
            // Scales 4 x 4 texels to 50 x 10 points, the layout's width and one row's height.
            sprite->setScale(12.5f, 2.5f);
            // The layout starts at y 40, so subtracting 40 puts row 0 at y 0 of the view and row 4
            // at the layout's lower edge.
            sprite->setPosition(Vec2(0, 10.0f * static_cast<float>(row) - 40.0f));
            sprite->setColor(row % 2 == 0 ? Color3B(255, 0, 0) : Color3B(0, 255, 0));
            layout->addChild(sprite);
        }
        // The frame without clipping gives the baseline: the vertices of all ten rows. Each count
        // is read right after its own draw.
        layout->setClippingEnabled(false);
        draw();
        const std::int64_t unclipped = Director::getInstance()->getRenderer()->getDrawnVertices();
        layout->setClippingEnabled(true);
        draw();
        const std::int64_t kept = Director::getInstance()->getRenderer()->getDrawnVertices();
        for (int row = 4; row <= 8; ++row)
            EXPECT_EQ(at(45, 10 * row + 5), row % 2 == 0 ? kRed : kGreen) << "row " << row;
        // Rows 3 and 9 are still submitted, as the count below shows, but the clipping cuts their
        // pixels.
        EXPECT_EQ(at(45, 35), kClear);
        EXPECT_EQ(at(45, 95), kClear);
        // What the clipping draws of its own (a stencil's shape), without rows.
        for (Node* row : layout->getChildren())
            row->setVisible(false);
        draw();
        const std::int64_t own = Director::getInstance()->getRenderer()->getDrawnVertices();
        // Rows 3 and 9 only touch the box: kept, as the box's whole pixels may take their edges.
        EXPECT_EQ(unclipped * 7 / 10, kept - own);
        // The next clipping type builds its rows in the same place, so these have to go or they
        // would be counted again.
        layout->removeFromParent();
    }
}

} // namespace
