/*
 * Container widget that arranges its children, paints a background behind them, clips them and
 * moves focus among them. Changes to children, size or type set a dirty flag, and sorting the
 * children runs the arrangement through the executant for the current layout type. Drawing has two
 * phases: visit queues commands, and the queued callbacks change GL state later, so stencil
 * nesting is counted once in each phase. Focus searches step along the layout's own axis, climb to
 * the parent at its ends and go down into nested layouts.
 */
#include "ui/Layout.h"

#include "base/Log.h"
#include "director/Director.h"
#include "editor/ObjectFactory.h"
#include "extension/Scale9Sprite.h"
#include "math/AffineTransform.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "scene/DrawNode.h"
#include "scene/DrawPrimitives.h"
#include "scene/LayerColor.h"
#include "scene/LayerGradient.h"
#include "scene/Sprite.h"
#include "text/Color4F.h"
#include "ui/LinearHorizontalLayoutExecutant.h"
#include "ui/LinearLayoutParameter.h"
#include "ui/LinearVerticalLayoutExecutant.h"
#include "ui/RelativeLayoutExecutant.h"
#include "ui/RelativeLayoutParameter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace engine {
namespace ui {

namespace {

// Both orders are below zero, so the background is visited before the layout's own draw and before
// children of order zero and up. The colour, at -2, lies beneath the image at -1.
constexpr std::int32_t BACKGROUND_IMAGE_Z = -1;
constexpr std::int32_t BACKGROUND_COLOR_Z = -2;
constexpr std::int32_t RENDERER_TAG = -1;
// Stencil layouts being visited, one inside the other: those within the surface's stencil bits
// clip (one bit each).
int s_stencilVisitDepth = 0;

// Index of the stencil layout whose commands are executing, -1 outside any. It moves in the render
// callbacks, while s_stencilVisitDepth moves during traversal, when those callbacks have not run
// yet.
std::int32_t s_layer = -1;

engine::Ref* createLayout()
{
    return Layout::create();
}

const editor::ObjectFactory::TypeInfo layoutRegistration("Layout", createLayout);

// Covers the whole surface under identity matrices; only its stencil writes matter.
void drawFullScreenQuad()
{
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // Under identity matrices these corners are clip-space coordinates, so -1 to 1 spans the
    // viewport in both axes.
    DrawPrimitives::drawSolidRect(Vec2(-1.0f, -1.0f), Vec2(1.0f, 1.0f), Color4F(1.0f, 1.0f, 1.0f, 1.0f));
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Distances are compared as whole 32-bit numbers; a float beyond that range would not convert.
float wholeInt32(float value)
{
    // Compared as double because a float cannot hold 2147483647 and would round it to 2147483648.
    // Values inside the range lose their fraction towards zero, 10.9 to 10; the FLT_MAX of a
    // layout with nothing to measure is capped to the top of the range.
    const double v = value;
    if (v >= 2147483647.0)
        return 2147483647.0f;
    if (v <= -2147483648.0)
        return -2147483648.0f;
    return std::trunc(value);
}

// Layouts are excluded because the distance searches recurse into them instead of measuring them
// as one widget.
bool isPlainWidget(Node* node)
{
    return dynamic_cast<Widget*>(node) != nullptr && dynamic_cast<Layout*>(node) == nullptr;
}

} // namespace

Layout* Layout::create()
{
    return initAndAutorelease(new (std::nothrow) Layout());
}

Layout::Layout()
{
    // A starting choice that chooseFocusSearch can replace before a pass. The lambda holds this
    // layout's pointer, so it must not be handed to another layout, and copySpecialProperties does
    // not copy it.
    onPassFocusToChild = [this](FocusDirection direction, Widget* base) { return nearestChildIndex(direction, base); };
    Node::setAnchorPoint(Vec2::ZERO);
}

Layout::~Layout()
{
    safeRelease(_clippingStencil);
    safeRelease(_curLayoutExecutant);
}

bool Layout::init()
{
    // Starts from ProtectedNode rather than Widget, so the widget set-up is done by the calls that
    // follow.
    if (!ProtectedNode::init())
        return false;
    initRenderer();
    setBright(true);
    setIgnoreSize(false);
    setSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    return true;
}

std::string Layout::getDescription() const
{
    return "Layout";
}

std::int32_t Layout::getStencilLayer()
{
    return s_layer;
}

// Children

void Layout::supplyLayoutParameter(Widget* child)
{
    switch (_layoutType)
    {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        // A parameter the child brought along is kept, margins included; a new one is made just
        // where this kind is missing.
        if (child->getLayoutParameter(LayoutParameter::Type::LINEAR) == nullptr)
            child->setLayoutParameter(LinearLayoutParameter::create());
        break;
    case Type::RELATIVE:
        if (child->getLayoutParameter(LayoutParameter::Type::RELATIVE) == nullptr)
            child->setLayoutParameter(RelativeLayoutParameter::create());
        break;
    default:
        break;
    }
}

void Layout::addChild(Node* child)
{
    // The shorter overloads end in the three-argument one, so a child added through any of them
    // gets its layout parameter and marks the arrangement stale.
    addChild(child, child->getLocalZOrder(), child->getTag());
}

void Layout::addChild(Node* child, std::int32_t localZOrder)
{
    addChild(child, localZOrder, child->getTag());
}

void Layout::addChild(Node* child, std::int32_t localZOrder, std::int32_t tag)
{
    if (auto* widget = dynamic_cast<Widget*>(child))
        supplyLayoutParameter(widget);
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildren()
{
    Widget::removeAllChildren();
}

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

void Layout::sortAllChildren()
{
    Widget::sortAllChildren();
    // Arrangement hangs on sorting: a visit that sorts first gets settled positions, and doLayout
    // returns at once when nothing has changed.
    doLayout();
}

void Layout::onEnter()
{
    Widget::onEnter();
    // The stencil node is retained but not added as a child, so enter and exit have to be passed
    // on by hand.
    if (_clippingStencil != nullptr)
        _clippingStencil->onEnter();
    _doLayoutDirty = true;
    // The layout may have come back under another parent or at another place, which makes the
    // cached clip box stale.
    _clippingRectDirty = true;
}

void Layout::onExit()
{
    Widget::onExit();
    if (_clippingStencil != nullptr)
        _clippingStencil->onExit();
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    // The polygon is built from _size, so it has to be redrawn when the size changes.
    updateStencilShape();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
    if (_backGroundImage != nullptr)
    {
        placeBackGroundImage();
        if (_backGroundScale9Enabled)
            static_cast<extension::Scale9Sprite*>(_backGroundImage)->setPreferredSize(_size);
    }
    if (_colorRender != nullptr)
        _colorRender->setContentSize(_size);
    if (_gradientRender != nullptr)
        _gradientRender->setContentSize(_size);
}

void Layout::setLayoutType(Type type)
{
    _layoutType = type;
    safeRelease(_curLayoutExecutant);
    switch (type)
    {
    case Type::VERTICAL:
        _curLayoutExecutant = LinearVerticalLayoutExecutant::create();
        break;
    case Type::HORIZONTAL:
        _curLayoutExecutant = LinearHorizontalLayoutExecutant::create();
        break;
    case Type::RELATIVE:
        _curLayoutExecutant = RelativeLayoutExecutant::create();
        break;
    default:
        break;
    }
    // This reference is given back by the next type change or by the destructor.
    safeRetain(_curLayoutExecutant);
    // Children added under another type may lack the parameter that the new type calls for.
    for (Node* child : _children)
    {
        if (auto* widget = dynamic_cast<Widget*>(child))
            supplyLayoutParameter(widget);
    }
    _doLayoutDirty = true;
}

void Layout::doLayout()
{
    if (!_doLayoutDirty)
        return;
    // With no executant the children stay where they were put. The flag is still cleared, so later
    // calls end at the check above.
    if (_curLayoutExecutant != nullptr)
    {
        const Vector<Node*> children(_children); // keeps every child alive while it moves
        _curLayoutExecutant->doLayout(getSize(), children);
    }
    _doLayoutDirty = false;
}

// Background image

void Layout::placeBackGroundImage()
{
    _backGroundImage->setPosition(Vec2(_size.width / 2.0f, _size.height / 2.0f));
}

void Layout::addBackGroundImage()
{
    // The flag picks the class that is built, and later casts rely on that match. The nine-slice
    // image is stretched to the layout, while a plain sprite keeps its own size and is just
    // centred. If creation fails the pointer stays null.
    if (_backGroundScale9Enabled)
    {
        auto* image = extension::Scale9Sprite::create();
        if (image == nullptr)
            return;
        addProtectedChild(image, BACKGROUND_IMAGE_Z, RENDERER_TAG);
        image->setPreferredSize(_size);
        _backGroundImage = image;
    }
    else
    {
        Sprite* image = Sprite::create();
        if (image == nullptr)
            return;
        addProtectedChild(image, BACKGROUND_IMAGE_Z, RENDERER_TAG);
        _backGroundImage = image;
    }
    placeBackGroundImage();
}

void Layout::removeBackGroundImage()
{
    if (_backGroundImage == nullptr)
        return;
    removeProtectedChild(_backGroundImage, true);
    _backGroundImage = nullptr;
}

void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (enabled == _backGroundScale9Enabled)
        return;
    // The old node goes before the flag changes and the new one is built after it, so flag and
    // node class agree whenever a cast uses them. The remembered file and cap insets are then put
    // onto the new node.
    removeBackGroundImage();
    _backGroundScale9Enabled = enabled;
    addBackGroundImage();
    setBackGroundImage(_backGroundImageFileName, _bgImageTexType);
    setBackGroundImageCapInsets(_backGroundImageCapInsets);
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType type)
{
    if (fileName.empty())
        return;
    // The node is made on demand, so a layout carries none until a name is given or nine-slice is
    // switched.
    if (_backGroundImage == nullptr)
        addBackGroundImage();
    if (_backGroundImage == nullptr)
        return;
    _backGroundImageFileName = fileName;
    _bgImageTexType = type;
    if (_backGroundScale9Enabled)
    {
        auto* image = static_cast<extension::Scale9Sprite*>(_backGroundImage);
        if (type == TextureResType::PLIST)
            image->initWithSpriteFrameName(fileName);
        else if (type == TextureResType::LOCAL)
            image->initWithFile(fileName);
        image->setPreferredSize(_size);
    }
    else
    {
        auto* image = static_cast<Sprite*>(_backGroundImage);
        if (type == TextureResType::PLIST)
            image->setSpriteFrame(fileName);
        else if (type == TextureResType::LOCAL)
            image->setTexture(fileName);
    }
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    placeBackGroundImage();
    // Replays the stored colour, which may have been chosen before there was a node to put it on.
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets)
{
    _backGroundImageCapInsets = capInsets;
    if (_backGroundScale9Enabled && _backGroundImage != nullptr)
        static_cast<extension::Scale9Sprite*>(_backGroundImage)->setCapInsets(capInsets);
}

void Layout::setBackGroundImageColor(const Color3B& color)
{
    _backGroundImageColor = color;
    if (_backGroundImage != nullptr)
        _backGroundImage->setColor(color);
}

// Background colour

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    if (type == _colorType)
        return;
    // The outgoing type decides what is dropped: going from SOLID to GRADIENT removes the solid
    // layer alone, while leaving NONE checks both.
    const bool dropSolid = _colorType == BackGroundColorType::NONE || _colorType == BackGroundColorType::SOLID;
    const bool dropGradient = _colorType == BackGroundColorType::NONE || _colorType == BackGroundColorType::GRADIENT;
    if (dropSolid && _colorRender != nullptr)
    {
        removeProtectedChild(_colorRender, true);
        _colorRender = nullptr;
    }
    if (dropGradient && _gradientRender != nullptr)
    {
        removeProtectedChild(_gradientRender, true);
        _gradientRender = nullptr;
    }
    // The type changes even if the layer below cannot be created; the pointer then stays null and
    // the colour setters just store their values.
    _colorType = type;
    switch (type)
    {
    case BackGroundColorType::SOLID:
        _colorRender = LayerColor::create();
        if (_colorRender == nullptr)
            return;
        // Values set while another type was active were only stored, and take effect here. An
        // opacity of 128 given under NONE first shows once SOLID builds its layer.
        _colorRender->setContentSize(_size);
        _colorRender->setOpacity(_backGroundColorOpacity);
        _colorRender->setColor(_backGroundColor);
        addProtectedChild(_colorRender, BACKGROUND_COLOR_Z, RENDERER_TAG);
        break;
    case BackGroundColorType::GRADIENT:
        _gradientRender = LayerGradient::create();
        if (_gradientRender == nullptr)
            return;
        _gradientRender->setContentSize(_size);
        _gradientRender->setOpacity(_backGroundColorOpacity);
        _gradientRender->setStartColor(_startColor);
        _gradientRender->setEndColor(_endColor);
        _gradientRender->setVector(_alongVector);
        addProtectedChild(_gradientRender, BACKGROUND_COLOR_Z, RENDERER_TAG);
        break;
    default:
        break;
    }
}

void Layout::setBackGroundColor(const Color3B& color)
{
    _backGroundColor = color;
    if (_colorRender != nullptr)
        _colorRender->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor)
{
    _startColor = startColor;
    _endColor = endColor;
    if (_gradientRender != nullptr)
    {
        _gradientRender->setStartColor(startColor);
        _gradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(std::uint8_t opacity)
{
    _backGroundColorOpacity = opacity;
    if (_colorType == BackGroundColorType::SOLID && _colorRender != nullptr)
        _colorRender->setOpacity(opacity);
    else if (_colorType == BackGroundColorType::GRADIENT && _gradientRender != nullptr)
        _gradientRender->setOpacity(opacity);
}

void Layout::setBackGroundColorVector(const Vec2& vector)
{
    _alongVector = vector;
    if (_gradientRender != nullptr)
        _gradientRender->setVector(vector);
}

// Clipping

void Layout::setClippingEnabled(bool enabled)
{
    if (enabled == _clippingEnabled)
        return;
    _clippingEnabled = enabled;
    // Scissor clipping needs no extra node; the flag alone steers visit.
    if (_clippingType != ClippingType::STENCIL)
        return;
    if (enabled)
    {
        _clippingStencil = DrawNode::create();
        // Clipping stays marked as on without a stencil node, and stencilClippingVisit then draws
        // the layout unclipped.
        if (_clippingStencil == nullptr)
            return;
        // A layout already in the scene has had its onEnter, so the new node has to be entered
        // now.
        if (_running)
            _clippingStencil->onEnter();
        // The release below, or the one in the destructor, gives this reference back.
        _clippingStencil->retain();
        updateStencilShape();
    }
    else if (_clippingStencil != nullptr)
    {
        if (_running)
            _clippingStencil->onExit();
        safeRelease(_clippingStencil);
    }
}

void Layout::setClippingType(ClippingType type)
{
    if (type == _clippingType)
        return;
    // The old type has to be torn down while _clippingType still names it, because
    // setClippingEnabled stops early for anything but STENCIL. Assigning the type first would
    // leave a stencil node held under SCISSOR. The last call then builds what the new type needs.
    const bool clipping = _clippingEnabled;
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(clipping);
}

void Layout::updateStencilShape()
{
    if (!_clippingEnabled || _clippingType != ClippingType::STENCIL || _clippingStencil == nullptr)
        return;
    const Vec2 corners[4] = {Vec2(0.0f, 0.0f), Vec2(_size.width, 0.0f), Vec2(_size.width, _size.height),
                             Vec2(0.0f, _size.height)};
    // Without clearing, a layout shrunk from 200 to 100 wide would keep the older, wider polygon
    // as well and clip too loosely.
    _clippingStencil->clear();
    const Color4F green(0.0f, 1.0f, 0.0f, 1.0f);
    _clippingStencil->drawPolygon(corners, 4, green, 0.0f, green);
}

Layout* Layout::findClippingParent()
{
    // The walk stops at the first ancestor that is not a layout, so a clipping layout above a
    // plain node does not count.
    for (Node* node = getParent(); node != nullptr; node = node->getParent())
    {
        auto* layout = dynamic_cast<Layout*>(node);
        if (layout == nullptr)
            return nullptr;
        if (layout->isClippingEnabled())
            return layout;
    }
    return nullptr;
}

const Rect& Layout::getClippingRect()
{
    if (!_clippingRectDirty)
        return _clippingRect;

    // The node's origin in world space is already its lower-left corner, whatever the anchor.
    const Vec2 world = convertToWorldSpace(Vec2::ZERO);
    const AffineTransform t = getNodeToWorldAffineTransform();
    // The box is axis-aligned and takes its scale from the transform's a and d terms: a layout 200
    // wide at scale 0.5 gives 100.
    const float scissorWidth = _size.width * t.a;
    const float scissorHeight = _size.height * t.d;

    _clippingParent = findClippingParent();
    if (_clippingParent == nullptr)
    {
        _clippingRect = Rect(world.x, world.y, scissorWidth, scissorHeight);
    }
    else
    {
        // The parent's box is already cut by its own clipping parent, so one intersection here
        // covers the whole chain.
        const Rect parent = _clippingParent->getClippingRect();
        float x = world.x;
        float width = scissorWidth;
        // A parent spanning 100 to 300 and a box from 50 with width 300 give a leftOffset of -50,
        // so x becomes 100 and width 250. The right edge, 350, sticks out by 50, which leaves a
        // width of 200.
        const float leftOffset = world.x - parent.origin.x;
        if (leftOffset < 0.0f)
        {
            x = parent.origin.x;
            width += leftOffset;
        }
        // Uses the uncut right edge, so the left and right overhangs come off the width
        // independently.
        const float rightOffset = (world.x + scissorWidth) - (parent.origin.x + parent.size.width);
        if (rightOffset > 0.0f)
            width -= rightOffset;

        float y = world.y;
        float height = scissorHeight;
        // World y grows upwards, so the top is y plus height. A box from 80 with height 50 under a
        // parent spanning 0 to 100 overhangs by 30, leaving height 20 and y at 80.
        const float topOffset = (world.y + scissorHeight) - (parent.origin.y + parent.size.height);
        if (topOffset > 0.0f)
            height -= topOffset;
        const float bottomOffset = world.y - parent.origin.y;
        if (bottomOffset < 0.0f)
        {
            y = parent.origin.y;
            height += bottomOffset;
        }
        // Boxes that do not meet come out negative: a box 50 wide at 400 beside a parent ending at
        // 300 overhangs by 150 and gives -100. Zero clips everything, while glScissor rejects a
        // negative size.
        _clippingRect = Rect(x, y, width < 0.0f ? 0.0f : width, height < 0.0f ? 0.0f : height);
    }
    _clippingRectDirty = false;
    return _clippingRect;
}

// Drawing

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!_visible)
        return;
    // Deferred renderer work has to be finished before the nodes are queued for drawing.
    refreshRenderers();
    if (!_clippingEnabled)
    {
        ProtectedNode::visit(renderer, parentTransform, parentTransformUpdated);
        return;
    }
    switch (_clippingType)
    {
    case ClippingType::STENCIL:
        stencilClippingVisit(renderer, parentTransform, parentTransformUpdated);
        break;
    case ClippingType::SCISSOR:
        scissorClippingVisit(renderer, parentTransform, parentTransformUpdated);
        break;
    default:
        break;
    }
}

void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (_clippingStencil == nullptr)
    {
        ProtectedNode::visit(renderer, parentTransform, parentTransformUpdated);
        return;
    }
    // Paired with popVisitTransform at the end; the returned flag is passed on to the stencil and
    // the children.
    const bool updated = pushVisitTransform(parentTransform, parentTransformUpdated);

    // The stencil's box in world points, cut by the clip around it; past the stencil's bits
    // nothing clips, so from there nothing is culled either.
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // Has to agree with the overflow test in onBeforeVisitStencil. With 8 stencil bits, depths 0
    // to 7 clip and may cull, while depth 8 has no bit left. The 32 is the width of the mask.
    const bool culls = s_stencilVisitDepth < std::min(stencilBits, 32);
    ++s_stencilVisitDepth;
    if (culls)
    {
        // The matrix is column-major, so m[12] and m[13] are the transformed origin, and the other
        // three corners widen the box from there. A 100 by 50 layout moved to (200, 100) and
        // turned a quarter counter-clockwise covers x 150 to 200 and y 100 to 200.
        const float* m = _modelViewTransform.m;
        float minX = m[12], maxX = m[12], minY = m[13], maxY = m[13];
        for (const Vec2& corner : {Vec2(_size.width, 0.0f), Vec2(_size.width, _size.height), Vec2(0.0f, _size.height)})
        {
            const float x = m[0] * corner.x + m[4] * corner.y + m[12];
            const float y = m[1] * corner.x + m[5] * corner.y + m[13];
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        if (const Rect* outer = renderer->getVisitClip())
        {
            minX = std::max(minX, outer->getMinX());
            minY = std::max(minY, outer->getMinY());
            maxX = std::min(maxX, outer->getMaxX());
            maxY = std::min(maxY, outer->getMaxY());
        }
        // When the box misses the outer clip, its extents are clamped to zero instead of going
        // negative.
        renderer->pushVisitClip(Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY)));
    }

    // Kept as a member and reused, because the renderer is given a bare pointer and the command
    // has to outlive this call.
    if (!_groupCommand)
        _groupCommand = std::make_unique<GroupCommand>();
    _groupCommand->init(_globalZOrder);
    renderer->addCommand(_groupCommand.get());
    // Commands added until popGroup go into this group's queue, which keeps the stencil changes
    // wrapped around the content they apply to.
    renderer->pushGroup(_groupCommand->getRenderQueueID());

    _beforeVisitCmdStencil.init(_globalZOrder);
    // Runs when the renderer executes the queue, not now. It captures this, so the layout must
    // still exist at that time. The queue order is: set up, draw the shape, switch to testing,
    // draw the content, restore.
    _beforeVisitCmdStencil.func = [this]() { onBeforeVisitStencil(); };
    renderer->addCommand(&_beforeVisitCmdStencil);

    _clippingStencil->visit(renderer, _modelViewTransform, updated);

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [this]() { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    // Sorting arranges the children as well, and the loops below need ascending order because they
    // stop at the first order that is not negative.
    sortAllChildren();
    sortAllProtectedChildren();

    // Both indices carry over between loops, so no child is visited twice: negative children
    // first, then negative protected ones such as the background, the layout's own draw, the
    // remaining protected ones and last the remaining children on top.
    std::size_t i = 0;
    for (; i < _children.size() && _children.at(i)->getLocalZOrder() < 0; ++i)
        _children.at(i)->visit(renderer, _modelViewTransform, updated);
    std::size_t j = 0;
    for (; j < _protectedChildren.size() && _protectedChildren.at(j)->getLocalZOrder() < 0; ++j)
        _protectedChildren.at(j)->visit(renderer, _modelViewTransform, updated);
    draw(renderer, _modelViewTransform, updated);
    for (; j < _protectedChildren.size(); ++j)
        _protectedChildren.at(j)->visit(renderer, _modelViewTransform, updated);
    for (; i < _children.size(); ++i)
        _children.at(i)->visit(renderer, _modelViewTransform, updated);

    _afterVisitCmdStencil.init(_globalZOrder);
    _afterVisitCmdStencil.func = [this]() { onAfterVisitStencil(); };
    renderer->addCommand(&_afterVisitCmdStencil);

    renderer->popGroup();
    // There is no early return between the increment and here, so siblings visited later start
    // from the same depth.
    --s_stencilVisitDepth;
    if (culls)
        renderer->popVisitClip();
    popVisitTransform();
}

void Layout::onBeforeVisitStencil()
{
    // The outermost stencil layout gets layer 0, the next one inside it layer 1, and so on.
    ++s_layer;

    GLint value = 0;
    // The stencil state is saved because inside another stencil layout it holds that layout's
    // test, which has to return once this one is done.
    _currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    _currentStencilWriteMask = static_cast<GLuint>(value);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    _currentStencilFunc = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_REF, &_currentStencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _currentStencilValueMask = static_cast<GLuint>(value);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    _currentStencilFail = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    _currentStencilPassDepthFail = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    _currentStencilPassDepthPass = static_cast<GLenum>(value);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_currentDepthWriteMask);

    // A layer beyond the surface's stencil bits has no bit to shift into. It clips nothing of
    // its own, and its stencil shape must leave neither colour nor stencil marks.
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // The mask is 32 bits wide, so layer 31 is the last that could be shifted into it, whatever
    // the surface reports.
    _stencilLayerOverflow = s_layer >= stencilBits || s_layer >= 32;
    if (_stencilLayerOverflow)
    {
        static bool logged = false;
        if (!logged)
        {
            logged = true;
            engine::log("Layout::onBeforeVisitStencil: %d nested stencil layouts exceed the surface's %d "
                        "stencil bits; deeper ones do not clip",
                        s_layer + 1, stencilBits);
        }
        glEnable(GL_STENCIL_TEST);
        // A test that never passes draws no colour, and the zero write mask with keep operations
        // leaves the stencil bits untouched.
        glStencilMask(0);
        glStencilFunc(GL_NEVER, 0, 0);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        return;
    }

    // Layer 2 gives mask 4, its own bit, and _stencilLayerMask 7, its bit plus those of layers 0
    // and 1.
    const GLuint mask = 1u << s_layer;
    _stencilLayerMask = mask | (mask - 1u);

    glEnable(GL_STENCIL_TEST);
    // Writes are limited to this layer's bit, so clearing and marking it leaves the outer layers'
    // bits intact.
    glStencilMask(mask);
    glDepthMask(GL_FALSE);

    // Clear this layer's bit everywhere, then let the stencil shape set it.
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    // GL_NEVER fails every fragment, so the first operation is the one applied and no colour
    // reaches the screen. Here it zeroes the bit.
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuad();

    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    // The test still fails everywhere, but now the reference is written, so the bit becomes 1
    // where the stencil shape covers.
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

void Layout::onAfterDrawStencil()
{
    if (_stencilLayerOverflow)
    {
        // The children draw under the clipping of the layers around this one.
        glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
        glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
        glStencilMask(_currentStencilWriteMask);
        if (!_currentStencilEnabled)
            glDisable(GL_STENCIL_TEST);
        return;
    }
    glDepthMask(_currentDepthWriteMask);
    // Content passes only where the bits of this layer and those below it are all set. For layer 2
    // the masked value must be 7: a 3 lies outside this shape and a 4 outside the outer ones, so
    // nested layouts clip to their overlap.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(_stencilLayerMask), _stencilLayerMask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Layout::onAfterVisitStencil()
{
    glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
    glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
    glStencilMask(_currentStencilWriteMask);
    if (!_currentStencilEnabled)
        glDisable(GL_STENCIL_TEST);
    _stencilLayerOverflow = false;
    // Reached for overflowing layers too, since onBeforeVisitStencil raised the count for them as
    // well.
    --s_layer;
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // The two commands bracket the visit in queue order, so the box is set before the content
    // draws and handed back after it.
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.func = [this]() { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);

    // The box onBeforeVisitScissor will set.
    renderer->pushVisitClip(getClippingRect());
    ProtectedNode::visit(renderer, parentTransform, parentTransformUpdated);
    renderer->popVisitClip();

    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.func = [this]() { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

void Layout::onBeforeVisitScissor()
{
    // A scissor layout inside another must hand the outer box back, not switch clipping off.
    _scissorWasEnabled = glIsEnabled(GL_SCISSOR_TEST);
    // The saved box is in the units GL reports, so it goes back through glScissor directly and not
    // through the view's point conversion.
    glGetIntegerv(GL_SCISSOR_BOX, _savedScissorBox);

    // Already intersected with the clipping parent's box, so the saved box is not combined with it
    // again.
    const Rect& rect = getClippingRect();
    glEnable(GL_SCISSOR_TEST);
    // Without a view the values are handed to GL unconverted, truncated to whole numbers.
    GLView* view = Director::getInstance()->getOpenGLView();
    if (view != nullptr)
        view->setScissorInPoints(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    else
        glScissor(static_cast<GLint>(rect.origin.x), static_cast<GLint>(rect.origin.y),
                  static_cast<GLsizei>(rect.size.width), static_cast<GLsizei>(rect.size.height));
}

void Layout::onAfterVisitScissor()
{
    if (_scissorWasEnabled)
        glScissor(_savedScissorBox[0], _savedScissorBox[1], _savedScissorBox[2], _savedScissorBox[3]);
    else
        glDisable(GL_SCISSOR_TEST);
}

// Cloning

Widget* Layout::createCloneInstance()
{
    return Layout::create();
}

void Layout::copyClonedWidgetChildren(Widget* model)
{
    Widget::copyClonedWidgetChildren(model);
}

void Layout::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Layout*>(widget);
    if (model == nullptr)
        return;
    // The nine-slice switch comes first because it decides the node class that the image and
    // insets are then put on.
    setBackGroundImageScale9Enabled(model->_backGroundScale9Enabled);
    setBackGroundImage(model->_backGroundImageFileName, model->_bgImageTexType);
    setBackGroundImageCapInsets(model->_backGroundImageCapInsets);
    setBackGroundColorType(model->_colorType);
    setBackGroundColor(model->_backGroundColor);
    setBackGroundColor(model->_startColor, model->_endColor);
    setBackGroundColorOpacity(model->_backGroundColorOpacity);
    setBackGroundColorVector(model->_alongVector);
    setLayoutType(model->_layoutType);
    // These two work in either order: setClippingType turns clipping off and on again around a
    // change, so the node ends up matching both settings.
    setClippingEnabled(model->_clippingEnabled);
    setClippingType(model->_clippingType);
    _loopFocus = model->_loopFocus;
    _passFocusToChild = model->_passFocusToChild;
}

// Focus

int Layout::childPosition(Widget* widget)
{
    const std::ptrdiff_t index = getChildren().getIndex(widget);
    // Gives -1 for a widget that is not a direct child. The next search then starts at index 0,
    // and the previous search treats it as standing at the front.
    return index < 0 ? -1 : static_cast<int>(index);
}

Widget* Layout::focusOnChild(FocusDirection direction, Widget* losing, Widget* gaining)
{
    dispatchFocusEvent(losing, gaining);
    // A nested layout continues the search itself, so focus can land on one of its children
    // instead of on the container.
    if (dynamic_cast<Layout*>(gaining) != nullptr)
        return gaining->findNextFocusedWidget(direction, gaining);
    return gaining;
}

Widget* Layout::leaveLayout(FocusDirection direction, Widget* current)
{
    // The direction runs across this layout, so its children offer no step. Current stays the
    // answer when nothing lies beyond and no outer layout loops that way; otherwise the search
    // goes on upwards from this layout.
    if (isLastInContainer(this, direction) && !hasLoopingAncestorFor(current, direction))
        return current;
    dispatchFocusEvent(current, this);
    return Widget::findNextFocusedWidget(direction, this);
}

Widget* Layout::endOfSearch(Widget* widget)
{
    // A layout is returned as it is; for a plain widget the answer is whatever holds the focus
    // now.
    if (dynamic_cast<Layout*>(widget) != nullptr)
        return widget;
    return getCurrentFocusedWidget(false);
}

Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    // When the layout itself holds the focus, it either passes it down or lets the parent go on
    // from here.
    if (_focused)
    {
        auto* parentLayout = dynamic_cast<Layout*>(getParent());
        if (!_passFocusToChild)
            return parentLayout != nullptr ? parentLayout->findNextFocusedWidget(direction, this) : this;
        Widget* chosen = passFocusToChild(direction, current);
        if (chosen == nullptr)
            return nullptr;
        // A layout as the result, which includes this one when no child can take focus, sends the
        // search on to the parent.
        if (dynamic_cast<Layout*>(chosen) != nullptr && parentLayout != nullptr)
            return parentLayout->findNextFocusedWidget(direction, this);
        return chosen;
    }
    // A widget that can take focus and does not have it yet is itself the answer.
    if (current != nullptr && !current->isFocused() && current->isFocusEnabled())
        return current;

    // Up and down step through a vertical layout, left and right through a horizontal one; the
    // other two directions leave it. The remaining layout types have no order to step through and
    // keep current.
    switch (_layoutType)
    {
    case Type::VERTICAL:
        switch (direction)
        {
        case FocusDirection::UP:
            return getPreviousFocusedWidget(direction, current);
        case FocusDirection::DOWN:
            return getNextFocusedWidget(direction, current);
        case FocusDirection::LEFT:
        case FocusDirection::RIGHT:
            return leaveLayout(direction, current);
        default:
            return current;
        }
    case Type::HORIZONTAL:
        switch (direction)
        {
        case FocusDirection::LEFT:
            return getPreviousFocusedWidget(direction, current);
        case FocusDirection::RIGHT:
            return getNextFocusedWidget(direction, current);
        case FocusDirection::UP:
        case FocusDirection::DOWN:
            return leaveLayout(direction, current);
        default:
            return current;
        }
    default:
        return current;
    }
}

Widget* Layout::getNextFocusedWidget(FocusDirection direction, Widget* current)
{
    // Children after the position that hold no widget make the search wrap to widgets it has
    // passed; without a focus-enabled one it would go round for ever, so it gives up after that.
    const int count = static_cast<int>(getChildren().size());
    Widget* widget = current;
    // With 3 children this allows 8 steps, enough to go round more than twice over skipped widgets
    // before current is returned.
    for (int step = 0; step <= 2 * count + 1; ++step)
    {
        const int position = childPosition(widget) + 1;
        Widget* next = nullptr;
        if (position < count)
        {
            // The lookup wraps, so the result can lie before position; null means that none of the
            // children is a widget.
            next = widgetChildFrom(position);
            if (next == nullptr)
                return widget;
        }
        else if (!_loopFocus)
        {
            // At the end of a layout that does not loop, the search stops if the layouts above
            // offer nothing further either. Otherwise this layout becomes the starting point for
            // its parent.
            if (isLastInContainer(widget, direction) && !hasLoopingAncestorFor(this, direction))
                return endOfSearch(widget);
            dispatchFocusEvent(widget, this);
            return Widget::findNextFocusedWidget(direction, this);
        }
        else
        {
            if (!hasFocusEnabledChild())
                return endOfSearch(widget);
            // Cannot be null, because the check above found a focus-enabled widget among the
            // children.
            next = widgetChildFrom(0);
        }
        if (next->isFocusEnabled())
            return focusOnChild(direction, widget, next);
        // A widget that cannot take focus is stepped over by making it the new starting point.
        widget = next;
    }
    return current;
}

Widget* Layout::getPreviousFocusedWidget(FocusDirection direction, Widget* current)
{
    const int count = static_cast<int>(getChildren().size());
    Widget* widget = current;
    for (int step = 0; step <= 2 * count + 1; ++step)
    {
        const int position = childPosition(widget);
        int index = position - 1;
        // Covers both the first child, at 0, and a widget that is not a child, at -1.
        if (position < 1)
        {
            if (!_loopFocus)
            {
                if (isLastInContainer(widget, direction) && !hasLoopingAncestorFor(this, direction))
                    return endOfSearch(widget);
                dispatchFocusEvent(widget, this);
                return Widget::findNextFocusedWidget(direction, this);
            }
            if (!hasFocusEnabledChild())
                return endOfSearch(widget);
            // At least 0, since a focus-enabled child was just found.
            index = count - 1;
        }
        Widget* previous = widgetChildFrom(index);
        if (previous == nullptr)
            return widget;
        if (previous->isFocusEnabled())
            return focusOnChild(direction, widget, previous);
        widget = previous;
    }
    return current;
}

Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current)
{
    // Returning this tells findNextFocusedWidget that no child could take over.
    if (!hasFocusEnabledChild())
        return this;
    Widget* previous = getCurrentFocusedWidget(true);
    // Has to come before the callback is used, since it may swap it, replacing whatever was set
    // there. The callback stays as it was when there is no previously focused widget or no plain
    // widget inside to compare with.
    chooseFocusSearch(direction, previous);
    const int index = onPassFocusToChild ? onPassFocusToChild(direction, previous) : firstFocusEnabledChildIndex();
    Widget* chosen = widgetChildFrom(index);
    if (chosen == nullptr)
        return this;
    return focusOnChild(direction, current, chosen);
}

void Layout::chooseFocusSearch(FocusDirection direction, Widget* previous)
{
    if (previous == nullptr)
        return;
    const Vec2 a = getWorldMidPoint(previous);
    Widget* first = firstPlainWidget(this);
    if (first == nullptr)
        return;
    const Vec2 b = getWorldMidPoint(first);
    // Moving towards the first widget enters at the nearest child; moving away from it enters at
    // the farthest. Going LEFT from x 500 with the first widget at 100 takes the nearest, and from
    // 100 with it at 500 the farthest. Equal coordinates count as nearest for RIGHT alone.
    bool nearest = false;
    switch (direction)
    {
    case FocusDirection::LEFT:
        nearest = a.x > b.x;
        break;
    case FocusDirection::RIGHT:
        nearest = a.x <= b.x;
        break;
    case FocusDirection::UP:
        nearest = a.y < b.y;
        break;
    case FocusDirection::DOWN:
        nearest = a.y > b.y;
        break;
    default:
        return;
    }
    if (nearest)
        onPassFocusToChild = [this](FocusDirection d, Widget* base) { return nearestChildIndex(d, base); };
    else
        onPassFocusToChild = [this](FocusDirection d, Widget* base) { return farthestChildIndex(d, base); };
}

bool Layout::isLastInContainer(Widget* widget, FocusDirection direction)
{
    // A widget with no layout above it has nowhere further to go and counts as last.
    if (widget == nullptr)
        return true;
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (parent == nullptr)
        return true;
    const Vector<Node*>& siblings = parent->getChildren();
    const bool first = !siblings.empty() && siblings.at(0) == widget;
    const bool last = !siblings.empty() && siblings.at(siblings.size() - 1) == widget;

    switch (parent->_layoutType)
    {
    case Type::HORIZONTAL:
        switch (direction)
        {
        case FocusDirection::LEFT:
            // Along the axis the widget must sit at the edge and its parent must be last in turn.
            // In a row inside an outermost column, the row's last child is last for RIGHT, because
            // RIGHT only crosses the column.
            return first && isLastInContainer(parent, direction);
        case FocusDirection::RIGHT:
            return last && isLastInContainer(parent, direction);
        case FocusDirection::UP:
        case FocusDirection::DOWN:
            // Across the axis the order of siblings does not matter, so the question passes to the
            // parent.
            return isLastInContainer(parent, direction);
        default:
            return false;
        }
    case Type::VERTICAL:
        switch (direction)
        {
        case FocusDirection::UP:
            return first && isLastInContainer(parent, direction);
        case FocusDirection::DOWN:
            return last && isLastInContainer(parent, direction);
        case FocusDirection::LEFT:
        case FocusDirection::RIGHT:
            return isLastInContainer(parent, direction);
        default:
            return false;
        }
    // Without a linear order no child is called last.
    default:
        return false;
    }
}

bool Layout::hasLoopingAncestorFor(Widget* widget, FocusDirection direction)
{
    if (widget == nullptr)
        return false;
    const bool across = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
    const bool along = direction == FocusDirection::UP || direction == FocusDirection::DOWN;
    // Starts at the parent, so the widget's own loop flag does not count.
    for (Node* node = widget->getParent(); node != nullptr; node = node->getParent())
    {
        auto* layout = dynamic_cast<Layout*>(node);
        if (layout == nullptr)
            return false;
        // Layouts that do not loop are passed over, as are looping ones whose axis does not match
        // the direction.
        if (!layout->_loopFocus)
            continue;
        if (layout->_layoutType == Type::VERTICAL)
        {
            if (along)
                return true;
        }
        else if (layout->_layoutType == Type::HORIZONTAL)
        {
            if (across)
                return true;
        }
        else
        {
            // A looping layout without an axis ends the climb, even if another looping one lies
            // further out.
            return false;
        }
    }
    return false;
}

bool Layout::hasFocusEnabledChild()
{
    // Looks at direct children alone; a nested layout counts by its own flag, whatever it holds.
    for (Node* child : getChildren())
    {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget != nullptr && widget->isFocusEnabled())
            return true;
    }
    return false;
}

int Layout::firstFocusEnabledChildIndex()
{
    const Vector<Node*>& children = getChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        auto* widget = dynamic_cast<Widget*>(children.at(i));
        if (widget != nullptr && widget->isFocusEnabled())
            return static_cast<int>(i);
    }
    // Index 0 also stands for none found, which passFocusToChild rules out beforehand through
    // hasFocusEnabledChild.
    return 0;
}

Widget* Layout::widgetChildFrom(int index)
{
    const Vector<Node*>& children = getChildren();
    const int count = static_cast<int>(children.size());
    const int start = index < 0 ? 0 : index;
    // With 4 children and index 2 the search order is 2, 3, 0, 1.
    for (int i = start; i < count; ++i)
    {
        if (auto* widget = dynamic_cast<Widget*>(children.at(static_cast<std::size_t>(i))))
            return widget;
    }
    // The second bound covers an index past the end, where the first loop does nothing and this
    // one searches all children.
    for (int i = 0; i < start && i < count; ++i)
    {
        if (auto* widget = dynamic_cast<Widget*>(children.at(static_cast<std::size_t>(i))))
            return widget;
    }
    return nullptr;
}

Widget* Layout::firstPlainWidget(Layout* layout)
{
    // A plain widget sitting directly in the layout wins even over one inside an earlier nested
    // layout, whose result is just held here in case.
    Widget* candidate = nullptr;
    for (Node* child : layout->getChildren())
    {
        if (auto* inner = dynamic_cast<Layout*>(child))
            candidate = firstPlainWidget(inner);
        else if (auto* widget = dynamic_cast<Widget*>(child))
            return widget;
    }
    return candidate;
}

Size Layout::getSummedChildSize()
{
    Size sum;
    int plainCount = 0;
    for (Node* child : getChildren())
    {
        if (auto* inner = dynamic_cast<Layout*>(child))
        {
            // Nested sizes join the sum without raising plainCount, the divisor used below.
            sum = sum + inner->getSummedChildSize();
        }
        else if (auto* widget = dynamic_cast<Widget*>(child))
        {
            sum = sum + widget->getSize();
            // Without a linear parameter there is no margin to add.
            if (auto* parameter = widget->getLayoutParameter(LayoutParameter::Type::LINEAR))
            {
                const Margin& margin = parameter->getMargin();
                // Half of the margins on each axis is counted: left 10 and right 20 add 15.
                sum.width += (margin.left + margin.right) / 2.0f;
                sum.height += (margin.top + margin.bottom) / 2.0f;
            }
            ++plainCount;
        }
    }
    // Nothing to average over without plain widgets; the sum stays as it is.
    if (plainCount == 0)
        return sum;
    const float count = static_cast<float>(plainCount);
    // Leaves the average across the axis and the total along it. Three widgets of 100 by 40 in a
    // vertical layout sum to 300 by 120 and come out as 100 by 120.
    if (_layoutType == Type::VERTICAL)
        sum.width -= sum.width / count * (count - 1.0f);
    else if (_layoutType == Type::HORIZONTAL)
        sum.height -= sum.height / count * (count - 1.0f);
    return sum;
}

Vec2 Layout::getWorldMidPoint(Widget* widget)
{
    Size size = widget->getSize();
    // A layout is measured by what it holds, so its midpoint depends on its children and not on
    // its own box.
    if (auto* layout = dynamic_cast<Layout*>(widget))
        size = layout->getSummedChildSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

int Layout::nearestChildIndex(FocusDirection direction, Widget* base)
{
    // With no starting widget, or this layout itself as the start, there is no distance to
    // compare.
    if (base == nullptr || base == this)
        return firstFocusEnabledChildIndex();
    if (static_cast<int>(direction) < 0 || static_cast<int>(direction) > 3)
        return 0;
    const Vec2 centre = getWorldMidPoint(base);
    float best = FLT_MAX;
    int found = 0;
    const Vector<Node*>& children = getChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        auto* widget = dynamic_cast<Widget*>(children.at(i));
        if (widget == nullptr || !widget->isFocusEnabled())
            continue;
        auto* layout = dynamic_cast<Layout*>(widget);
        // A nested layout is judged by its closest descendant. That distance arrives without its
        // fraction while a plain widget's keeps it, so 10.9 inside a layout counts as 10 and beats
        // a plain widget at 10.5.
        const float distance = layout != nullptr ? layout->nearestDescendantDistance(base)
                                                 : getWorldMidPoint(widget).distance(centre);
        // The strict comparison keeps the earlier child on a tie. A layout with nothing to measure
        // reports FLT_MAX, which is not below the start value, so it is passed over.
        if (distance < best)
        {
            best = distance;
            found = static_cast<int>(i);
        }
    }
    return found;
}

int Layout::farthestChildIndex(FocusDirection direction, Widget* base)
{
    if (base == nullptr || base == this)
        return firstFocusEnabledChildIndex();
    if (static_cast<int>(direction) < 0 || static_cast<int>(direction) > 3)
        return 0;
    const Vec2 centre = getWorldMidPoint(base);
    // The lowest float, so that even a distance of 0 beats it.
    float best = -FLT_MAX;
    int found = 0;
    const Vector<Node*>& children = getChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        auto* widget = dynamic_cast<Widget*>(children.at(i));
        if (widget == nullptr || !widget->isFocusEnabled())
            continue;
        auto* layout = dynamic_cast<Layout*>(widget);
        const float distance = layout != nullptr ? layout->farthestDescendantDistance(base)
                                                 : getWorldMidPoint(widget).distance(centre);
        if (distance > best)
        {
            best = distance;
            found = static_cast<int>(i);
        }
    }
    return found;
}

float Layout::nearestDescendantDistance(Widget* base)
{
    const Vec2 centre = getWorldMidPoint(base);
    float best = FLT_MAX;
    for (Node* child : getChildren())
    {
        float distance = 0.0f;
        // Nested layouts are entered without asking whether they are focus-enabled; that test
        // applies to plain widgets.
        if (auto* layout = dynamic_cast<Layout*>(child))
            distance = layout->nearestDescendantDistance(base);
        else if (isPlainWidget(child) && static_cast<Widget*>(child)->isFocusEnabled())
            distance = getWorldMidPoint(static_cast<Widget*>(child)).distance(centre);
        else
            continue;
        // Dropping the fraction makes 10.2 and 10.9 tie at 10.
        distance = wholeInt32(distance);
        if (distance < best)
            best = distance;
    }
    return best;
}

float Layout::farthestDescendantDistance(Widget* base)
{
    const Vec2 centre = getWorldMidPoint(base);
    float best = -FLT_MAX;
    for (Node* child : getChildren())
    {
        float distance = 0.0f;
        if (auto* layout = dynamic_cast<Layout*>(child))
            distance = layout->farthestDescendantDistance(base);
        else if (isPlainWidget(child) && static_cast<Widget*>(child)->isFocusEnabled())
            distance = getWorldMidPoint(static_cast<Widget*>(child)).distance(centre);
        else
            continue;
        // The -FLT_MAX of an empty nested layout is raised to -2147483648, still below any real
        // distance, so a measured widget wins over it.
        distance = wholeInt32(distance);
        if (distance > best)
            best = distance;
    }
    return best;
}

} // namespace ui
} // namespace engine
