/*
 * Drives Layout through its setters and reads back what they did to its children, its background
 * nodes and its clipping area. The small builders make sized widgets and place layouts in _scene,
 * which comes from the WidgetStage fixture that these tests run on. Arranging children is deferred
 * work, so the placement test steps a frame before it reads positions, while background nodes,
 * stencils and clipping rectangles are read straight after the call that changes them. The last
 * test sends touches by window position to see how clipping limits what a child receives.
 */
#include "WidgetStage.h"

#include "editor/ObjectFactory.h"
#include "extension/Scale9Sprite.h"
#include "scene/DrawNode.h"
#include "scene/LayerColor.h"
#include "scene/LayerGradient.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/RunningScene.h"
#include "ui/Layout.h"
#include "ui/LinearLayoutParameter.h"
#include "ui/RelativeLayoutParameter.h"

#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

const std::string kImage = std::string(KV2_TEST_DATA_DIR) + "/textures/rgb.png"; // 5 x 3

// Adapting to content is switched off before the size is set, so the widget keeps the size given
// here. With the default anchor its position is its lower left corner, which the expected numbers
// below rely on.
Widget* box(float width, float height, Vec2 anchor = Vec2::ZERO)
{
    Widget* widget = Widget::create();
    widget->setIgnoreSize(false);
    widget->setSize(Size(width, height));
    widget->setAnchorPoint(anchor);
    return widget;
}

// A new Layout has its anchor at (0, 0), so x and y give the lower left corner in the parent's
// space. The parent holds the layout, so the returned pointer is good while the parent keeps it.
Layout* layoutAt(Node* parent, float x, float y, float width, float height)
{
    Layout* layout = Layout::create();
    layout->setSize(Size(width, height));
    layout->setPosition(Vec2(x, y));
    parent->addChild(layout);
    return layout;
}

// Four separate checks name the coordinate that differs, and EXPECT_FLOAT_EQ allows rounding of up
// to four units in the last place.
void expectRect(const Rect& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.origin.x, x);
    EXPECT_FLOAT_EQ(rect.origin.y, y);
    EXPECT_FLOAT_EQ(rect.size.width, width);
    EXPECT_FLOAT_EQ(rect.size.height, height);
}

using LayoutTest = WidgetStage;

TEST_F(LayoutTest, ANewLayoutIsAnAbsoluteUnclippedTouchableContainer)
{
    Layout* layout = Layout::create();
    EXPECT_EQ(layout->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(layout->getSize(), Size::ZERO);
    EXPECT_FALSE(layout->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(layout->getLayoutType(), Layout::Type::ABSOLUTE);
    EXPECT_FALSE(layout->isClippingEnabled());
    // STENCIL is what a bare setClippingEnabled(true) uses; tests that want SCISSOR set the type
    // themselves.
    EXPECT_EQ(layout->getClippingType(), Layout::ClippingType::STENCIL);
    EXPECT_TRUE(layout->isTouchEnabled());
    EXPECT_EQ(layout->getDescription(), "Layout");
    EXPECT_EQ(layout->getBackGroundColorVector(), Vec2(0, -1));
}

TEST_F(LayoutTest, TheFactoryMakesLayoutsByName)
{
    Widget* made = editor::ObjectFactory::getInstance()->createWidget("Layout");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Layout*>(made), nullptr);
    EXPECT_NE(dynamic_cast<Layout*>(editor::ObjectFactory::getInstance()->createWidget("Panel")), nullptr);
}

// The parent supplies the layout parameter, either when a widget is added or when the layout type
// changes afterwards. The plain Node goes in as well because a layout must accept children that
// are not widgets and carry no parameter.
TEST_F(LayoutTest, WidgetChildrenGetTheParameterTheLayoutTypeReads)
{
    Layout* layout = Layout::create();
    layout->setLayoutType(Layout::Type::VERTICAL);
    Widget* widget = box(10, 10);
    Node* node = Node::create();
    layout->addChild(widget);
    layout->addChild(node, 3);

    auto* linear = dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter(LayoutParameter::Type::LINEAR));
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->getGravity(), LinearLayoutParameter::LinearGravity::NONE);
    EXPECT_EQ(widget->getLayoutParameter(LayoutParameter::Type::RELATIVE), nullptr);

    // Switching to RELATIVE adds the missing parameter and keeps the linear one, the very same
    // object, so settings made on it survive a change of type.
    layout->setLayoutType(Layout::Type::RELATIVE);
    EXPECT_EQ(widget->getLayoutParameter(LayoutParameter::Type::LINEAR), linear);
    EXPECT_NE(widget->getLayoutParameter(LayoutParameter::Type::RELATIVE), nullptr);

    // Under the default ABSOLUTE type nothing reads a parameter, so none is made.
    Widget* absolute = box(10, 10);
    Layout::create()->addChild(absolute);
    EXPECT_EQ(absolute->getLayoutParameter(LayoutParameter::Type::LINEAR), nullptr);
    EXPECT_EQ(absolute->getLayoutParameter(LayoutParameter::Type::RELATIVE), nullptr);
}

// A vertical layout stacks from its top edge: a child 50 high in a layout 300 high lands at y =
// 300 - 50 = 250. Moving the child by hand does not mark the layout as changed, so the hand-set
// position outlasts later frames; a new size or a new child does mark it, and the next frame
// places everything again.
TEST_F(LayoutTest, ChildrenArePlacedOncePerChangeNotEveryFrame)
{
    Layout* layout = layoutAt(_scene, 0, 0, 200, 300);
    layout->setLayoutType(Layout::Type::VERTICAL);
    Widget* child = box(100, 50);
    layout->addChild(child);
    support::stepFrame();
    EXPECT_EQ(child->getPosition(), Vec2(0, 250));

    child->setPosition(Vec2(5, 5));
    support::stepFrame();
    support::stepFrame();
    EXPECT_EQ(child->getPosition(), Vec2(5, 5));

    // Now 200 - 50 = 150. The box added further down goes below the first child, so the first
    // child returns to the same 150.
    layout->setSize(Size(200, 200));
    support::stepFrame();
    EXPECT_EQ(child->getPosition(), Vec2(0, 150));

    child->setPosition(Vec2(5, 5));
    layout->addChild(box(10, 10));
    support::stepFrame();
    EXPECT_EQ(child->getPosition(), Vec2(0, 150));
}

TEST_F(LayoutTest, BackgroundImagesFollowTheirKind)
{
    Layout* layout = layoutAt(_scene, 0, 0, 100, 80);
    layout->setBackGroundImage(kImage);
    auto* sprite = dynamic_cast<Sprite*>(layout->getBackGroundImage());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(layout->getBackGroundImageTextureSize(), Size(5, 3));

    // A plain sprite keeps the texture's 5 x 3 and is centred: half of 60 x 40 is (30, 20). The
    // nine-slice further down is centred too, but also takes the whole size of the layout.
    layout->setSize(Size(60, 40));
    EXPECT_EQ(sprite->getContentSize(), Size(5, 3));
    EXPECT_EQ(sprite->getPosition(), Vec2(30, 20));

    // The colour is set while the plain sprite is in place and must reappear on the nine-slice, so
    // the layout has to remember it apart from the node that shows it. The sprite pointer is not
    // used after the switch, since the layout drops that node.
    layout->setBackGroundImageColor(Color3B(10, 20, 30));
    layout->setBackGroundImageScale9Enabled(true);
    auto* nineSlice = dynamic_cast<extension::Scale9Sprite*>(layout->getBackGroundImage());
    ASSERT_NE(nineSlice, nullptr);
    EXPECT_EQ(layout->getProtectedChildren().size(), 1u); // the sprite is gone
    EXPECT_EQ(nineSlice->getColor(), Color3B(10, 20, 30));
    layout->setSize(Size(120, 90));
    EXPECT_EQ(nineSlice->getContentSize(), Size(120, 90));
    EXPECT_EQ(nineSlice->getPosition(), Vec2(60, 45));
    EXPECT_EQ(nineSlice->getLocalZOrder(), -1);
    EXPECT_EQ(nineSlice->getTag(), -1);

    layout->setBackGroundImage(""); // an empty name changes nothing
    EXPECT_EQ(layout->getBackGroundImage(), nineSlice);
}

// Colour and opacity are given before any colour layer exists, so they must be stored and applied
// when the type creates one. Background nodes live in the protected list, apart from getChildren,
// and their z orders put the colour (-2) under the image (-1).
TEST_F(LayoutTest, ColourTypesSwapTheirLayers)
{
    Layout* layout = layoutAt(_scene, 0, 0, 100, 80);
    layout->setBackGroundColor(Color3B(255, 0, 0));
    layout->setBackGroundColorOpacity(128);
    layout->setBackGroundImage(kImage);
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    LayerColor* solid = layout->getColorLayer();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(layout->getProtectedChildren().size(), 2u); // NONE -> SOLID removed nothing
    EXPECT_EQ(solid->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(solid->getOpacity(), 128);
    EXPECT_EQ(solid->getContentSize(), Size(100, 80));
    EXPECT_EQ(solid->getLocalZOrder(), -2);
    EXPECT_EQ(solid->getTag(), -1);
    EXPECT_EQ(layout->getBackGroundImage()->getLocalZOrder(), -1);
    EXPECT_TRUE(layout->getChildren().empty());

    // The two-colour overload sets the ends of the gradient. Going from SOLID to GRADIENT takes
    // one layer out and puts one in, so the count stays at two: the image and the gradient.
    layout->setBackGroundColor(Color3B(1, 2, 3), Color3B(4, 5, 6));
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(layout->getColorLayer(), nullptr);
    LayerGradient* gradient = layout->getGradientLayer();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(layout->getProtectedChildren().size(), 2u);
    EXPECT_EQ(gradient->getStartColor(), Color3B(1, 2, 3));
    EXPECT_EQ(gradient->getEndColor(), Color3B(4, 5, 6));
    EXPECT_EQ(gradient->getLocalZOrder(), -2);

    layout->setSize(Size(30, 20));
    EXPECT_EQ(gradient->getContentSize(), Size(30, 20));
}

TEST_F(LayoutTest, OnlyStencilClippingMakesAStencil)
{
    Layout* layout = layoutAt(_scene, 0, 0, 100, 80);
    layout->setClippingType(Layout::ClippingType::SCISSOR);
    layout->setClippingEnabled(true);
    EXPECT_EQ(layout->getClippingStencil(), nullptr);

    // Changing the type while clipping is on must build the stencil at once. It has to be running
    // as well, because the layout already stands in a running scene.
    layout->setClippingType(Layout::ClippingType::STENCIL);
    DrawNode* stencil = layout->getClippingStencil();
    ASSERT_NE(stencil, nullptr);
    EXPECT_TRUE(stencil->isRunning());
    EXPECT_TRUE(layout->isClippingEnabled());

    layout->setClippingEnabled(false);
    EXPECT_EQ(layout->getClippingStencil(), nullptr);
}

// The inner layout's world corner is (50 + x, 40 + y), and its rectangle is cut to the outer one.
// For "over the right edge" it spans x 130 to 180, cut at 150, which leaves a width of 20. With no
// overlap the rectangle keeps its own corner, (250, 240), and gets size zero, not a negative one.
TEST_F(LayoutTest, ClippingRectanglesAreCutToTheClippingLayoutAbove)
{
    // The outer box spans x 50..150 and y 40..120 in world points.
    const struct
    {
        const char* name;
        float x, y, width, height;
        Rect expected;
    } cases[] = {
        {"inside", 10, 10, 30, 20, Rect(60, 50, 30, 20)},
        {"over the left edge", -20, 10, 50, 20, Rect(50, 50, 30, 20)},
        {"over the right edge", 80, 10, 50, 20, Rect(130, 50, 20, 20)},
        {"over the top edge", 10, 70, 30, 20, Rect(60, 110, 30, 10)},
        {"below the bottom edge", 10, -15, 30, 20, Rect(60, 40, 30, 5)},
        {"wholly outside", 200, 200, 30, 20, Rect(250, 240, 0, 0)},
        {"around it", -10, -10, 200, 200, Rect(50, 40, 100, 80)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Layout* outer = layoutAt(_scene, 50, 40, 100, 80);
        // The outer layout clips by stencil and the inner by scissor, so the cut must not depend
        // on both using the same type.
        outer->setClippingEnabled(true);
        Layout* inner = layoutAt(outer, c.x, c.y, c.width, c.height);
        inner->setClippingType(Layout::ClippingType::SCISSOR);
        inner->setClippingEnabled(true);
        // This is a reference, so it is read before the outer layout is removed along with the
        // inner one.
        const Rect& rect = inner->getClippingRect();
        expectRect(rect, c.expected.origin.x, c.expected.origin.y, c.expected.size.width, c.expected.size.height);
        _scene->removeChild(outer);
    }
}

TEST_F(LayoutTest, AnAnchoredScissorLayoutClipsToWhereItIsDrawn)
{
    Layout* layout = layoutAt(_scene, 100, 80, 40, 20);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setScale(2.0f);
    layout->setClippingType(Layout::ClippingType::SCISSOR);
    layout->setClippingEnabled(true);
    // Scaled by 2, the 40 x 20 layout is drawn as 80 x 40. Half of that lies left of and below the
    // anchor point at (100, 80), so the corner is (100 - 40, 80 - 20) = (60, 60).
    expectRect(layout->getClippingRect(), 60, 60, 80, 40);
}

TEST_F(LayoutTest, ACloneCopiesTheContainerSettings)
{
    Layout* model = layoutAt(_scene, 0, 0, 100, 80);
    model->setLayoutType(Layout::Type::HORIZONTAL);
    model->setClippingType(Layout::ClippingType::SCISSOR);
    model->setClippingEnabled(true);
    model->setBackGroundColor(Color3B(9, 8, 7));
    model->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    model->setBackGroundImage(kImage);
    model->setLoopFocus(true);
    model->setPassFocusToChild(false);
    // One widget and one plain node are added, yet the copy ends up with a single child: cloning
    // carries over widgets and leaves plain nodes out.
    model->addChild(box(10, 10));
    model->addChild(Node::create());

    auto* copy = dynamic_cast<Layout*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLayoutType(), Layout::Type::HORIZONTAL);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getClippingType(), Layout::ClippingType::SCISSOR);
    ASSERT_NE(copy->getColorLayer(), nullptr);
    EXPECT_EQ(copy->getColorLayer()->getColor(), Color3B(9, 8, 7));
    EXPECT_EQ(copy->getBackGroundImageTextureSize(), Size(5, 3));
    EXPECT_TRUE(copy->isLoopFocus());
    EXPECT_FALSE(copy->isPassFocusToChild());
    EXPECT_EQ(copy->getChildren().size(), 1u);
    EXPECT_EQ(copy->getSize(), Size(100, 80));
}

// Touches go through the real dispatcher; the finger's y runs from the bottom.
TEST_F(LayoutTest, AClippingLayoutRefusesTouchesOutsideItsAreaForItsChildren)
{
    // The child is 100 x 100 in a layout of 50 x 50, so (80, 20) hits the child but misses the
    // clipping area, while (30, 20) is inside both. The layout's own touch is off, which leaves
    // the child as the one to answer. Once clipping is off, the point refused before gets through.
    Layout* layout = layoutAt(_scene, 0, 0, 50, 50);
    layout->setTouchEnabled(false);
    layout->setClippingEnabled(true);
    Widget* child = box(100, 100);
    std::vector<Widget::TouchEventType> events;
    child->addTouchEventListener([&events](Ref*, Widget::TouchEventType type) { events.push_back(type); });
    layout->addChild(child);

    touchBegan(80, 20);
    EXPECT_TRUE(events.empty());
    touchBegan(30, 20);
    EXPECT_EQ(events, std::vector<Widget::TouchEventType>{Widget::TouchEventType::BEGAN});

    layout->setClippingEnabled(false);
    touchBegan(80, 20);
    EXPECT_EQ(events.size(), 2u);
}

} // namespace
