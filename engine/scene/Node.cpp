/*
 * Keeps a tree of retained children and gives each node a transform, a lifecycle, actions, timers,
 * components and cascading colour. Setters only store values and raise dirty flags; the local
 * matrix is rebuilt when next asked for, and visit() turns it into a model-view matrix while
 * walking the tree in z order. Entering and leaving the running state passes down the tree and
 * resumes or pauses the node in the scheduler, action manager and event dispatcher. Those three
 * services are shared, retained objects that come from the director or from the setters. Colour
 * and opacity are pushed from parent to child, always computed from each node's own stored value.
 */
#include "scene/Node.h"

#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/Touch.h"
#include "renderer/GLProgramState.h"
#include "scene/Component.h"
#include "scene/ComponentContainer.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
// The scheduler's "repeat forever".
constexpr unsigned int REPEAT_FOREVER = 4294967294u;

bool isZero(const Vec2& v)
{
    return v.equals(Vec2::ZERO);
}

} // namespace

// One counter for the whole program: attachChild and reorderChild hand out the next number, so
// among siblings of equal z order the one added or reordered last sorts last.
std::int32_t Node::globalOrderOfArrival = 1;

// The fraction is cut off, not rounded: 200 under 128 is 25600 / 255 = 100.39 and gives 100. A
// parent value of 255 leaves the channel unchanged.
std::uint8_t Node::cascadeChannel(std::uint8_t own, std::uint8_t parent)
{
    // Multiplied before dividing: dividing first loses one for some pairs (51 under 155).
    return static_cast<std::uint8_t>(own * parent / 255.0);
}

Node* Node::create()
{
    auto* node = new (std::nothrow) Node();
    if (node != nullptr && node->init())
    {
        node->autorelease();
        return node;
    }
    // Reached with a node whose init() failed, or with null after a failed allocation, where
    // delete does nothing.
    delete node;
    return nullptr;
}

Node::Node() : _displayedColor(Color3B::WHITE), _realColor(Color3B::WHITE)
{
    // Nodes made before the director exists (tools, some tests) get their services later.
    if (Director* director = Director::getInstance())
    {
        _scheduler = director->getScheduler();
        _actionManager = director->getActionManager();
        _eventDispatcher = director->getEventDispatcher();
        // Each service held here is released in the destructor, or by its setter when it is
        // replaced.
        safeRetain(_scheduler);
        safeRetain(_actionManager);
        safeRetain(_eventDispatcher);
    }
}

Node::~Node()
{
    safeRelease(_userObject);
    safeRelease(_glProgramState);
    // A child retained elsewhere outlives this node, so its parent pointer is cleared before it
    // can dangle.
    for (Node* child : _children)
        child->setParent(nullptr);
    removeAllComponents();
    delete _componentContainer;
    _componentContainer = nullptr;
    safeRelease(_actionManager);
    // A node freed without its cleanup (a scene dropped while its transition still ran) must not
    // leave the scheduler calling into freed memory.
    if (_scheduler != nullptr)
        _scheduler->unscheduleAllForTarget(this);
    safeRelease(_scheduler);
    // Unregistering has to come before the release below, which may drop the last reference to the
    // dispatcher.
    if (_eventDispatcher != nullptr)
        _eventDispatcher->removeListenersForNode(this, false);
    safeRelease(_eventDispatcher);
    // The children vector releases every child as it goes.
}

bool Node::init()
{
    return true;
}

std::string Node::getDescription() const
{
    return formatToString("<Node | Tag = %d", _tag);
}

// Raises three flags that are consumed in different places: _transformDirty by
// getNodeToParentTransform, _inverseDirty by getParentToNodeTransform, and _transformUpdated by
// the next visit, which then recomputes the model-view matrices of this node and its subtree.
void Node::markTransformDirty()
{
    _transformDirty = true;
    _inverseDirty = true;
    _transformUpdated = true;
}

// ---- z order ----

void Node::setLocalZOrder(std::int32_t localZOrder)
{
    if (_localZOrder == localZOrder)
        return;
    _localZOrder = localZOrder;
    // The parent also gives the node a new order of arrival, so it lands behind the siblings that
    // already have this z order.
    if (_parent != nullptr)
        _parent->reorderChild(this, localZOrder);
    if (_eventDispatcher != nullptr)
        _eventDispatcher->setDirtyForNode(this);
}

// Stores the value without telling the parent. attachChild and reorderChild use it because the
// sort flag is raised on their own path.
void Node::setLocalZOrderDirect(std::int32_t localZOrder)
{
    _localZOrder = localZOrder;
}

void Node::setGlobalZOrder(float globalZOrder)
{
    if (_globalZOrder == globalZOrder)
        return;
    _globalZOrder = globalZOrder;
    if (_eventDispatcher != nullptr)
        _eventDispatcher->setDirtyForNode(this);
}

// ---- geometry ----

void Node::setScaleX(float scaleX)
{
    if (_scaleX == scaleX)
        return;
    _scaleX = scaleX;
    // The scaled size is kept in step with the scale and the content size, as the getters for a
    // position at another anchor read it: 100 wide at scale 1.5 is 150.
    _scaledContentSize.width = _contentSize.width * scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY)
{
    if (_scaleY == scaleY)
        return;
    _scaleY = scaleY;
    _scaledContentSize.height = _contentSize.height * scaleY;
    markTransformDirty();
}

void Node::setScaleZ(float scaleZ)
{
    if (_scaleZ == scaleZ)
        return;
    _scaleZ = scaleZ;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    if (_scaleX == scale)
        return;
    _scaleX = _scaleY = _scaleZ = scale;
    _scaledContentSize = Size(_contentSize.width * scale, _contentSize.height * scale);
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY)
        return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    _scaledContentSize = Size(_contentSize.width * scaleX, _contentSize.height * scaleY);
    markTransformDirty();
}

void Node::setPosition(const Vec2& position)
{
    if (_position.equals(position))
        return;
    _position = position;
    markTransformDirty();
}

void Node::setPosition(float x, float y)
{
    setPosition(Vec2(x, y));
}

void Node::getPosition(float* x, float* y) const
{
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x)
{
    setPosition(Vec2(x, _position.y));
}

void Node::setPositionY(float y)
{
    setPosition(Vec2(_position.x, y));
}

Vec2 Node::getPositionAtAnchor(const Vec2& anchor) const
{
    // Moves from the node's own anchor to the asked one by the difference times the scaled size.
    // With x = 200, a width of 100 and an own anchor of 0.5, anchor 1 gives 200 - (0.5 - 1) * 100
    // = 250. Rotation and skew are left out of the sum.
    return Vec2(_position.x - (_anchorPoint.x - anchor.x) * _scaledContentSize.width,
                _position.y - (_anchorPoint.y - anchor.y) * _scaledContentSize.height);
}

float Node::getPositionXAtAnchor(const Vec2& anchor) const
{
    return getPositionAtAnchor(anchor).x;
}

float Node::getPositionYAtAnchor(const Vec2& anchor) const
{
    return getPositionAtAnchor(anchor).y;
}

float Node::getPositionXAtAnchor(float anchorX) const
{
    return _position.x - (_anchorPoint.x - anchorX) * _scaledContentSize.width;
}

float Node::getPositionYAtAnchor(float anchorY) const
{
    return _position.y - (_anchorPoint.y - anchorY) * _scaledContentSize.height;
}

void Node::setPosition3D(const Vec3& position)
{
    _positionZ = position.z;
    setPosition(Vec2(position.x, position.y));
}

Vec3 Node::getPosition3D() const
{
    return Vec3(_position.x, _position.y, _positionZ);
}

void Node::setPositionZ(float positionZ)
{
    if (_positionZ == positionZ)
        return;
    markTransformDirty();
    _positionZ = positionZ;
    // The depth doubles as the global z order, so this call replaces a value set through
    // setGlobalZOrder.
    setGlobalZOrder(positionZ);
}

void Node::setSkewX(float skewX)
{
    if (_skewX == skewX)
        return;
    _skewX = skewX;
    markTransformDirty();
}

void Node::setSkewY(float skewY)
{
    if (_skewY == skewY)
        return;
    _skewY = skewY;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchorPoint)
{
    if (_anchorPoint.equals(anchorPoint))
        return;
    _anchorPoint = anchorPoint;
    // The anchor in unscaled points, (40, 20) for an 80 x 40 node anchored in the middle. It
    // depends on both anchor and size, so setContentSize derives it again; the scale is applied
    // when the matrix is built.
    _anchorPointInPoints = Vec2(_contentSize.width * anchorPoint.x, _contentSize.height * anchorPoint.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& contentSize)
{
    if (_contentSize.equals(contentSize))
        return;
    _contentSize = contentSize;
    _scaledContentSize = Size(contentSize.width * _scaleX, contentSize.height * _scaleY);
    _anchorPointInPoints = Vec2(contentSize.width * _anchorPoint.x, contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

Vec2 Node::getHalfContentSize() const
{
    return Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
}

Vec2 Node::getHalfScaledContentSize() const
{
    return Vec2(_scaledContentSize.width * 0.5f, _scaledContentSize.height * 0.5f);
}

void Node::setVisible(bool visible)
{
    if (visible == _visible)
        return;
    _visible = visible;
    // A hidden node is skipped by visit() and misses the changes its ancestors report meanwhile.
    // Marking it dirty makes the first visit after it is shown compute a fresh model-view matrix.
    if (visible)
        markTransformDirty();
}

void Node::setRotation(float rotation)
{
    if (_rotationZ_X == rotation)
        return;
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
}

void Node::setRotation3D(const Vec3& rotation)
{
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z)
        return;
    markTransformDirty();
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_X = _rotationZ_Y = rotation.z;
}

Vec3 Node::getRotation3D() const
{
    return Vec3(_rotationX, _rotationY, _rotationZ_X);
}

void Node::setRotationSkewX(float rotationX)
{
    if (_rotationZ_X == rotationX)
        return;
    _rotationZ_X = rotationX;
    markTransformDirty();
}

void Node::setRotationSkewY(float rotationY)
{
    if (_rotationZ_Y == rotationY)
        return;
    _rotationZ_Y = rotationY;
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore)
{
    if (ignore == _anchorIgnoredForPosition)
        return;
    _anchorIgnoredForPosition = ignore;
    markTransformDirty();
}

void Node::setUserObject(Ref* userObject)
{
    // Retained before the old object is released, so passing the object already held cannot free
    // it.
    safeRetain(userObject);
    if (_userObject != nullptr)
        _userObject->release();
    _userObject = userObject;
}

// ---- matrices ----

const Mat4& Node::getNodeToParentTransform() const
{
    // Until a setter marks the transform dirty the stored matrix is returned as it is, including
    // one given to setNodeToParentTransform.
    if (!_transformDirty)
        return _nodeToParentMatrix;

    float x = _position.x;
    float y = _position.y;
    float z = _positionZ;
    if (_anchorIgnoredForPosition)
    {
        // Adding the anchor offset cancels the shift made further down, so the position means the
        // bottom-left corner of an unrotated, unscaled node: 10 + 40 - 40 = 10. Rotation and scale
        // still work about the anchor.
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    float cx = 1, sx = 0, cy = 1, sy = 0;
    if (_rotationZ_X != 0.0f || _rotationZ_Y != 0.0f)
    {
        // The sign is flipped so that positive degrees turn clockwise with y pointing up: at 90
        // the x axis becomes (0, -1). _rotationZ_Y turns the x axis and _rotationZ_X the y axis;
        // they differ only after setRotationSkewX or setRotationSkewY.
        float radiansX = -_rotationZ_X * DEGREES_TO_RADIANS;
        float radiansY = -_rotationZ_Y * DEGREES_TO_RADIANS;
        cx = std::cos(radiansX);
        sx = std::sin(radiansX);
        cy = std::cos(radiansY);
        sy = std::sin(radiansY);
    }

    const bool needsSkewMatrix = _skewX != 0.0f || _skewY != 0.0f;
    const float ax = _anchorPointInPoints.x;
    const float ay = _anchorPointInPoints.y;
    // Without skew the anchor folds into the translation before the 3-D rotations, so they
    // turn the node about its local origin.
    if (!needsSkewMatrix && !isZero(_anchorPointInPoints))
    {
        // Shifts the translation so that the anchor, not the origin, lands on the position. At
        // (100, 100) with scale 2, no rotation and an anchor of (40, 20) points, the translation
        // becomes (20, 60), and 20 + 40 * 2 is 100 again.
        x += -cy * _scaleX * ax + sx * _scaleY * ay;
        y += -sy * _scaleX * ax - cx * _scaleY * ay;
    }

    float* m = _nodeToParentMatrix.m;
    // Column-major layout: the first four values are the image of the x axis, the next four that
    // of the y axis, and 12 to 14 hold the translation.
    m[0] = cy * _scaleX; m[1] = sy * _scaleX; m[2] = 0; m[3] = 0;
    m[4] = -sx * _scaleY; m[5] = cx * _scaleY; m[6] = 0; m[7] = 0;
    m[8] = 0; m[9] = 0; m[10] = _scaleZ; m[11] = 0;
    m[12] = x; m[13] = y; m[14] = z; m[15] = 1;

    // Y is multiplied in before X, and swapping them would change the result when both are set.
    // Unlike the z angles, these two keep their sign.
    if (_rotationY != 0.0f)
    {
        Mat4 rotation;
        Mat4::createRotationY(_rotationY * DEGREES_TO_RADIANS, &rotation);
        _nodeToParentMatrix.multiply(rotation);
    }
    if (_rotationX != 0.0f)
    {
        Mat4 rotation;
        Mat4::createRotationX(_rotationX * DEGREES_TO_RADIANS, &rotation);
        _nodeToParentMatrix.multiply(rotation);
    }

    if (needsSkewMatrix)
    {
        Mat4 skew;
        float* k = skew.m;
        k[0] = 1; k[1] = std::tan(_skewX * DEGREES_TO_RADIANS); k[2] = 0; k[3] = 0;
        k[4] = std::tan(_skewY * DEGREES_TO_RADIANS); k[5] = 1; k[6] = 0; k[7] = 0;
        k[8] = 0; k[9] = 0; k[10] = 1; k[11] = 0;
        k[12] = 0; k[13] = 0; k[14] = 0; k[15] = 1;
        _nodeToParentMatrix.multiply(skew);
        // With skew the anchor shift has to wait until here, as it needs the final axes. It
        // subtracts the anchor's image under m[0], m[1], m[4] and m[5], so the anchor point stays
        // on the position however the node is skewed.
        if (!isZero(_anchorPointInPoints))
        {
            m[12] += -(m[0] * ax) - (m[4] * ay);
            m[13] += -(m[1] * ax) - (m[5] * ay);
        }
    }

    // Multiplied in last, after the anchor shift, so the extra matrix does not alter where the
    // anchor correction was computed.
    if (_useAdditionalTransform)
        _nodeToParentMatrix.multiply(_additionalTransform);

    _transformDirty = false;
    return _nodeToParentMatrix;
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    AffineTransform result;
    affineTransformFromMat4(getNodeToParentTransform(), &result);
    return result;
}

void Node::setNodeToParentTransform(const Mat4& transform)
{
    // The given matrix holds only until the next call of markTransformDirty; after that it is
    // rebuilt from position, scale, rotation and skew.
    _nodeToParentMatrix = transform;
    _transformDirty = false;
    _transformUpdated = true;
}

const Mat4& Node::getParentToNodeTransform() const
{
    if (_inverseDirty)
    {
        // Deliberately the stored matrix: a dirty one is not recomputed first.
        _inverse = _nodeToParentMatrix.getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    AffineTransform result;
    affineTransformFromMat4(getParentToNodeTransform(), &result);
    return result;
}

Mat4 Node::getNodeToWorldTransform() const
{
    Mat4 result = getNodeToParentTransform();
    // Climbs from the node to the root, putting each ancestor's matrix on the left. The origin of
    // a node at (10, 0) under a parent at (100, 50) ends at (110, 50). Dirty matrices are rebuilt
    // on the way, so the result does not depend on an earlier visit.
    for (const Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->getParent())
        Mat4::multiply(ancestor->getNodeToParentTransform(), result, &result);
    return result;
}

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    AffineTransform result = getNodeToParentAffineTransform();
    for (const Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->getParent())
        result = affineTransformConcat(result, ancestor->getNodeToParentAffineTransform());
    return result;
}

Mat4 Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    return affineTransformInvert(getNodeToWorldAffineTransform());
}

void Node::setAdditionalTransform(const Mat4* additionalTransform)
{
    if (additionalTransform != nullptr)
    {
        // Copied, so the caller's matrix need not outlive the call. Passing null only switches the
        // extra step off.
        _additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    }
    else
    {
        _useAdditionalTransform = false;
    }
    markTransformDirty();
}

Mat4 Node::transform(const Mat4& parentTransform) const
{
    Mat4 result;
    Mat4::multiply(parentTransform, getNodeToParentTransform(), &result);
    return result;
}

// The box is in the parent's coordinates and covers this node's content rectangle alone, not its
// children. A 100 x 50 node turned by 90 degrees gives a box 50 wide and 100 high.
Rect Node::getBoundingBox() const
{
    Rect rect(0, 0, _contentSize.width, _contentSize.height);
    return applyAffineTransformToRect(rect, getNodeToParentAffineTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    Vec3 result;
    // The fourth component of 1 makes the translation count; with 0 the point would be treated as
    // a direction. The resulting z is dropped.
    getWorldToNodeTransform().transformVector(worldPoint.x, worldPoint.y, 0.0f, 1.0f, &result);
    return Vec2(result.x, result.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    Vec3 result;
    getNodeToWorldTransform().transformVector(nodePoint.x, nodePoint.y, 0.0f, 1.0f, &result);
    return Vec2(result.x, result.y);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const
{
    return convertToNodeSpace(touch->getLocation());
}

// ---- hierarchy ----

void Node::addChild(Node* child)
{
    addChild(child, child->_localZOrder, child->_tag);
}

void Node::addChild(Node* child, std::int32_t localZOrder)
{
    addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, std::int32_t localZOrder, std::int32_t tag)
{
    // A node has one parent at a time. Moving it means removing it first, with cleanup off if its
    // actions and timers should survive.
    ENGINE_ASSERT(child != nullptr && child->_parent == nullptr && child != this &&
                  "addChild needs a node without a parent; remove it from its parent first");
    if (_children.empty())
        _children.reserve(4);
    // Makes the next visit report a change to the children. A child visited earlier under another
    // parent may have no flag of its own raised and would otherwise keep its old model-view
    // matrix.
    _transformUpdated = true;
    _reorderChildDirty = true;
    attachChild(_children, child, localZOrder, tag, TagStore::FIELD);
}

void Node::attachChild(Vector<Node*>& children, Node* child, std::int32_t localZOrder, std::int32_t tag,
                       TagStore tagStore)
{
    // The vector retains the child, so the caller may drop its own reference after this.
    children.pushBack(child);
    child->setLocalZOrderDirect(localZOrder);
    if (tagStore == TagStore::SETTER)
        child->setTag(tag);
    else
        child->_tag = tag;
    // Set before the enter callbacks below, so that they can already reach the parent.
    child->setParent(this);
    child->setOrderOfArrival(globalOrderOfArrival++);

    // A child added to a running node catches up on the calls it missed. If the transition has not
    // finished, the second call is left to this node's own onEnterTransitionDidFinish, which
    // passes it to the children.
    if (_running)
    {
        child->onEnter();
        if (_isTransitionFinished)
            child->onEnterTransitionDidFinish();
    }
    // Recomputes the whole subtree, which gives the new child the colour it inherits; opacity
    // follows in the same way.
    if (_cascadeColorEnabled)
        updateCascadeColor();
    if (_cascadeOpacityEnabled)
        updateCascadeOpacity();
}

Node* Node::getChildByTag(std::int32_t tag) const
{
    // Looks at direct children only. If several share the tag, the first in the current list order
    // wins, and sorting can change which one that is.
    for (Node* child : _children)
    {
        if (child != nullptr && child->_tag == tag)
            return child;
    }
    return nullptr;
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent != nullptr)
        _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    // A node that is not a direct child is ignored without an error.
    if (_children.empty() || !_children.contains(child))
        return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup)
{
    // The exit callbacks run while the child still has its parent and its place in the list, the
    // mirror of attachChild.
    if (_running)
    {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child's actions and timers are only paused by onExit, and they go on
    // when it enters a running tree again.
    if (cleanup)
        child->cleanup();
    child->setParent(nullptr);
    // Looked up again: the callbacks may have moved or removed it.
    std::ptrdiff_t index = _children.getIndex(child);
    // Erasing releases the child and may free it, so it comes last and nothing touches the child
    // afterwards.
    if (index != -1)
        _children.erase(static_cast<std::size_t>(index));
}

void Node::removeChildByTag(std::int32_t tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    detachAllChildren(_children, cleanup);
}

void Node::detachAllChildren(Vector<Node*>& children, bool cleanup)
{
    // The callbacks may change the list; walk a copy.
    const Vector<Node*> walked(children);
    for (Node* child : walked)
    {
        // The same sequence as in detachChild, except that the list is emptied in one go at the
        // end.
        if (_running)
        {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->setParent(nullptr);
    }
    children.clear();
}

void Node::reorderChild(Node* child, std::int32_t localZOrder)
{
    ENGINE_ASSERT(child != nullptr);
    _reorderChildDirty = true;
    // A new arrival number puts the child last among siblings of the same z order, even if its z
    // order did not change.
    child->setOrderOfArrival(globalOrderOfArrival++);
    child->setLocalZOrderDirect(localZOrder);
}

void Node::sortNodes(Vector<Node*>& nodes)
{
    // A stable sort keeps equal children in their current order at every list length.
    std::stable_sort(nodes.begin(), nodes.end(), [](Node* a, Node* b) {
        std::int32_t za = a->getLocalZOrder();
        std::int32_t zb = b->getLocalZOrder();
        // The arrival number decides only between equal z orders. visit() resets it to 0, so
        // siblings already drawn tie and keep their order by the stable sort: A and B at 0 stay
        // ahead of C, just added with 7.
        return za < zb || (za == zb && a->_orderOfArrival < b->_orderOfArrival);
    });
}

void Node::sortAllChildren()
{
    // Sorting is put off until a visit needs it, so many additions in one frame cost a single
    // sort.
    if (!_reorderChildDirty)
        return;
    sortNodes(_children);
    _reorderChildDirty = false;
}

// ---- lifecycle ----

void Node::onEnter()
{
    _isTransitionFinished = false;
    // The size is read on every pass, so children added by these callbacks are entered too. On a
    // node that was not running, _running is still false here, which keeps attachChild from
    // entering them a second time.
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children.at(i)->onEnter();
    // Starts the actions and timers that were registered paused while the node was not running.
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish()
{
    _isTransitionFinished = true;
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children.at(i)->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children.at(i)->onExitTransitionDidStart();
}

void Node::onExit()
{
    pause();
    // Cleared before the children leave, so a child added from their callbacks gets no onEnter,
    // and an action started on this node is registered as paused.
    _running = false;
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children.at(i)->onExit();
}

// Drops actions and timers for the whole subtree. Event listeners are not touched here; the
// destructor removes them.
void Node::cleanup()
{
    if (_actionManager != nullptr)
        _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler != nullptr)
        _scheduler->unscheduleAllForTarget(this);
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children.at(i)->cleanup();
}

// Covers this node only, as onEnter runs for each child and resumes it there. The null tests allow
// for nodes made before the director existed.
void Node::resume()
{
    if (_scheduler != nullptr)
        _scheduler->resumeTarget(this);
    if (_actionManager != nullptr)
        _actionManager->resumeTarget(this);
    if (_eventDispatcher != nullptr)
        _eventDispatcher->resumeListenersForNode(this, false);
}

void Node::pause()
{
    if (_scheduler != nullptr)
        _scheduler->pauseTarget(this);
    if (_actionManager != nullptr)
        _actionManager->pauseTarget(this);
    if (_eventDispatcher != nullptr)
        _eventDispatcher->pauseListenersForNode(this, false);
}

// ---- visiting and drawing ----

void Node::draw(Renderer*, const Mat4&, bool)
{
}

void Node::draw()
{
    // Uses the model-view matrix of the last visit, so a node not visited since it moved is drawn
    // at its old place.
    draw(Director::getInstance()->getRenderer(), _modelViewTransform, true);
}

void Node::visit()
{
    Director* director = Director::getInstance();
    // Passing true as the last argument forces new model-view matrices for the visible nodes
    // below, as nothing is known about the parent matrix of the previous call.
    visit(director->getRenderer(), director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW),
          true);
}

bool Node::pushVisitTransform(const Mat4& parentTransform, bool parentTransformUpdated)
{
    // If neither the parent nor this node changed, the matrix kept from the last visit still holds
    // and the multiplication is skipped. The returned value tells the children whether they must
    // recompute theirs.
    const bool updated = parentTransformUpdated || _transformUpdated;
    if (updated)
        _modelViewTransform = transform(parentTransform);
    _transformUpdated = false;

    Director* director = Director::getInstance();
    // Each push needs a matching popVisitTransform, or the nodes visited next would work on the
    // wrong matrix.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    return updated;
}

void Node::popVisitTransform()
{
    Director::getInstance()->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // Leaves before the push, so no pop is due, and the whole subtree is skipped with the node.
    if (!_visible)
        return;

    const bool updated = pushVisitTransform(parentTransform, parentTransformUpdated);

    if (_children.empty())
    {
        draw(renderer, _modelViewTransform, updated);
    }
    else
    {
        // Has to come before the loops, as the first one stops at the first child whose z order is
        // not negative.
        sortAllChildren();
        std::size_t i = 0;
        for (; i < _children.size(); ++i)
        {
            Node* child = _children.at(i);
            if (child->_localZOrder >= 0)
                break;
            child->visit(renderer, _modelViewTransform, updated);
        }
        // The node draws between the two groups: children at -2 and -1 come first, then the node
        // itself, then those at 0 and 1, which appear on top of it.
        draw(renderer, _modelViewTransform, updated);
        for (; i < _children.size(); ++i)
            _children.at(i)->visit(renderer, _modelViewTransform, updated);
    }

    // Marks the node as already placed. A sibling added later has a positive number and sorts
    // behind it at equal z order.
    _orderOfArrival = 0;
    popVisitTransform();
}

void Node::updateTransform()
{
    for (Node* child : _children)
        child->updateTransform();
}

Scene* Node::getScene()
{
    // Climbs parent by parent; with no parent left, this version answers null.
    return _parent != nullptr ? _parent->getScene() : nullptr;
}

// ---- actions ----

Action* Node::runAction(Action* action)
{
    // On a node that is not running the action is added paused and starts with the resume() in
    // onEnter. A node built before the director existed needs setActionManager first, as this call
    // uses the manager without a null test.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(std::int32_t tag)
{
    _actionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(std::int32_t tag)
{
    return _actionManager->getActionByTag(tag, this);
}

long Node::getNumberOfRunningActions() const
{
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// ---- scheduling ----

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(std::int32_t priority)
{
    // Registered paused unless the node is running, as in runAction.
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    if (_scheduler != nullptr)
        _scheduler->unscheduleFrameUpdate(this);
}

void Node::schedule(ScheduleSelector selector)
{
    schedule(selector, 0.0f);
}

void Node::schedule(ScheduleSelector selector, float interval)
{
    // An interval of 0 means a call every frame. The 0.0f after the repeat count is the delay, so
    // the first call is not held back.
    _scheduler->scheduleSelector(selector, this, interval, REPEAT_FOREVER, 0.0f, !_running);
}

void Node::unschedule(ScheduleSelector selector)
{
    if (selector == nullptr)
        return;
    _scheduler->unscheduleSelector(selector, this);
}

void Node::update(float delta)
{
    // Components get their time step from here, so an override that does not call this version
    // leaves them without updates.
    if (_componentContainer != nullptr && !_componentContainer->isEmpty())
        _componentContainer->visit(delta);
}

// ---- services ----

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == _eventDispatcher)
        return;
    // Listeners do not move to the new dispatcher; they are removed from the old one and have to
    // be registered again.
    if (_eventDispatcher != nullptr)
        _eventDispatcher->removeListenersForNode(this, false);
    // The new object is retained before the old one is released, the order used in all three
    // service setters.
    safeRetain(dispatcher);
    safeRelease(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == _actionManager)
        return;
    // Actions in progress end here and are not carried over to the new manager.
    if (_actionManager != nullptr)
        _actionManager->removeAllActionsFromTarget(this);
    safeRetain(actionManager);
    safeRelease(_actionManager);
    _actionManager = actionManager;
}

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == _scheduler)
        return;
    // Timers are lost in the same way, so whatever is still needed must be scheduled again
    // afterwards.
    if (_scheduler != nullptr)
        _scheduler->unscheduleAllForTarget(this);
    safeRetain(scheduler);
    safeRelease(_scheduler);
    _scheduler = scheduler;
}

// ---- shader program state ----

void Node::setGLProgramState(GLProgramState* glProgramState)
{
    if (glProgramState == _glProgramState)
        return;
    // Releasing first works only because the same state has already returned above; otherwise its
    // last reference could go before the retain. Null clears the state.
    safeRelease(_glProgramState);
    _glProgramState = glProgramState;
    safeRetain(_glProgramState);
}

void Node::setGLProgram(GLProgram* glProgram)
{
    // Keeps the present state, with whatever was set on it, when the program is already in use.
    if (_glProgramState != nullptr && _glProgramState->getGLProgram() == glProgram)
        return;
    safeRelease(_glProgramState);
    _glProgramState = GLProgramState::getOrCreateWithGLProgram(glProgram);
    safeRetain(_glProgramState);
}

GLProgram* Node::getGLProgram() const
{
    return _glProgramState != nullptr ? _glProgramState->getGLProgram() : nullptr;
}

// ---- components ----

bool Node::addComponent(Component* component)
{
    // Created with the first component, so a null container simply means that there are none, and
    // removeComponent then answers false.
    if (_componentContainer == nullptr)
        _componentContainer = new ComponentContainer(this);
    return _componentContainer->add(component);
}

bool Node::removeComponent(const std::string& name)
{
    return _componentContainer != nullptr && _componentContainer->remove(name);
}

void Node::removeAllComponents()
{
    if (_componentContainer != nullptr)
        _componentContainer->removeAll();
}

// ---- colour and opacity ----

void Node::setOpacity(std::uint8_t opacity)
{
    // Both values are set at once, then the call below scales the displayed one by the parent's
    // opacity if the parent cascades.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    // Starts from the node's own opacity, not the displayed one, so repeated calls do not fade it
    // further. With 200 under a parent at 128 the node shows 100, and a child at 255 below it
    // shows 100 too if this node cascades.
    _displayedOpacity = cascadeChannel(_realOpacity, parentOpacity);
    updateColor();
    if (_cascadeOpacityEnabled)
    {
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::updateCascadeOpacity()
{
    // 255 is the neutral factor, used for a root or under a parent that does not cascade.
    std::uint8_t parentOpacity = 255;
    if (_parent != nullptr && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    // Gives the children the neutral factor, which brings them back to their own opacity.
    for (Node* child : _children)
        child->updateDisplayedOpacity(255);
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (_cascadeOpacityEnabled == enabled)
        return;
    // Stored before the update, since updateDisplayedOpacity reads the flag to decide whether to
    // go on to the children.
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::setColor(const Color3B& color)
{
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Each channel is scaled by itself: a red of 200 under a parent red of 128 shows as 100. The
    // stored colour stays as it was, so lifting the tint restores it exactly.
    _displayedColor.r = cascadeChannel(_realColor.r, parentColor.r);
    _displayedColor.g = cascadeChannel(_realColor.g, parentColor.g);
    _displayedColor.b = cascadeChannel(_realColor.b, parentColor.b);
    updateColor();
    if (_cascadeColorEnabled)
    {
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
    }
}

void Node::updateCascadeColor()
{
    // White plays the part that 255 has for opacity and changes nothing when multiplied in.
    Color3B parentColor = Color3B::WHITE;
    if (_parent != nullptr && _parent->isCascadeColorEnabled())
        parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor()
{
    // Only the children are reset; this node keeps the displayed colour it has from its own
    // parent.
    for (Node* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (_cascadeColorEnabled == enabled)
        return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

} // namespace engine
