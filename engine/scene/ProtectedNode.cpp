/*
 * Keeps a second, separately sorted child list and repeats for it what a node does for its
 * ordinary children: lifecycle callbacks, cascading colour and opacity, sorting and visiting.
 * Adding or reordering only sets a dirty flag; visit sorts both lists and then interleaves them
 * around the node's own drawing. In the lifecycle overrides the base class runs first, then the
 * protected children.
 */
#include "scene/ProtectedNode.h"

#include "director/Director.h"

#include <new>

namespace engine {

ProtectedNode* ProtectedNode::create()
{
    auto* node = new (std::nothrow) ProtectedNode();
    if (node != nullptr && node->init())
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// A child retained elsewhere outlives this node, so its parent pointer is reset before the list
// lets go of it.
ProtectedNode::~ProtectedNode()
{
    for (Node* child : _protectedChildren)
        child->setParent(nullptr);
    _protectedChildren.clear();
}

void ProtectedNode::addProtectedChild(Node* child)
{
    addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, std::int32_t localZOrder)
{
    addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, std::int32_t localZOrder, std::int32_t tag)
{
    ENGINE_ASSERT(child != nullptr && child->getParent() == nullptr && child != this &&
                  "addProtectedChild needs a node without a parent");
    if (_protectedChildren.empty())
        _protectedChildren.reserve(4);
    _reorderProtectedChildDirty = true;
    attachChild(_protectedChildren, child, localZOrder, tag, TagStore::SETTER);
}

// Returns the first match in list order, which sorting can change when tags repeat.
Node* ProtectedNode::getProtectedChildByTag(std::int32_t tag) const
{
    for (Node* child : _protectedChildren)
    {
        if (child != nullptr && child->getTag() == tag)
            return child;
    }
    return nullptr;
}

// A node that is not in the list is ignored. The exit callbacks run while the parent is still set,
// and erasing comes last because the list may hold the last reference to the child.
void ProtectedNode::removeProtectedChild(Node* child, bool cleanup)
{
    if (_protectedChildren.empty() || !_protectedChildren.contains(child))
        return;
    if (_running)
    {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    child->setParent(nullptr);
    _protectedChildren.eraseObject(child);
}

void ProtectedNode::removeProtectedChildByTag(std::int32_t tag, bool cleanup)
{
    if (Node* child = getProtectedChildByTag(tag))
        removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren()
{
    removeAllProtectedChildrenWithCleanup(true);
}

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup)
{
    detachAllChildren(_protectedChildren, cleanup);
}

// The child gets a new arrival number along with its z-order, but the list keeps its old order
// until sortAllProtectedChildren runs, as visit makes it do.
void ProtectedNode::reorderProtectedChild(Node* child, std::int32_t localZOrder)
{
    ENGINE_ASSERT(child != nullptr);
    _reorderProtectedChildDirty = true;
    child->setOrderOfArrival(globalOrderOfArrival++);
    child->setLocalZOrderDirect(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren()
{
    if (!_reorderProtectedChildDirty)
        return;
    sortNodes(_protectedChildren);
    _reorderProtectedChildDirty = false;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    // Returning before the push keeps push and pop paired.
    if (!_visible)
        return;

    const bool updated = pushVisitTransform(parentTransform, parentTransformUpdated);

    sortAllChildren();
    sortAllProtectedChildren();

    // i and j carry over to the loops after draw, so no child is visited twice. Ordinary children
    // at -1 and 2 with protected ones at -3 and 0 give -1, -3, the node, 0, 2: the list counts
    // before the z-order.
    std::size_t i = 0;
    for (; i < _children.size(); ++i)
    {
        Node* child = _children.at(i);
        if (child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, _modelViewTransform, updated);
    }
    std::size_t j = 0;
    for (; j < _protectedChildren.size(); ++j)
    {
        Node* child = _protectedChildren.at(j);
        if (child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, _modelViewTransform, updated);
    }

    draw(renderer, _modelViewTransform, updated);

    for (; j < _protectedChildren.size(); ++j)
        _protectedChildren.at(j)->visit(renderer, _modelViewTransform, updated);
    for (; i < _children.size(); ++i)
        _children.at(i)->visit(renderer, _modelViewTransform, updated);

    _orderOfArrival = 0;
    popVisitTransform();
}

void ProtectedNode::onEnter()
{
    Node::onEnter();
    // Indexed, with the size read anew each time, so a callback that adds a protected child does
    // not invalidate the loop.
    for (std::size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    for (std::size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->onEnterTransitionDidFinish();
}

void ProtectedNode::onExitTransitionDidStart()
{
    Node::onExitTransitionDidStart();
    for (std::size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->onExitTransitionDidStart();
}

void ProtectedNode::onExit()
{
    Node::onExit();
    for (std::size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->onExit();
}

void ProtectedNode::cleanup()
{
    Node::cleanup();
    for (std::size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->cleanup();
}

void ProtectedNode::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    // Set before updateColor, whose overrides, such as Sprite's, read the displayed value.
    // Children then receive this combined opacity, so the effect builds up down the tree.
    _displayedOpacity = cascadeChannel(_realOpacity, parentOpacity);
    updateColor();
    if (_cascadeOpacityEnabled)
    {
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
        for (Node* child : _protectedChildren)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = cascadeChannel(_realColor.r, parentColor.r);
    _displayedColor.g = cascadeChannel(_realColor.g, parentColor.g);
    _displayedColor.b = cascadeChannel(_realColor.b, parentColor.b);
    updateColor();
    if (_cascadeColorEnabled)
    {
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
        for (Node* child : _protectedChildren)
            child->updateDisplayedColor(_displayedColor);
    }
}

// Hands white, the full value in each channel, to both lists in place of this node's colour;
// _cascadeColorEnabled is not touched.
void ProtectedNode::disableCascadeColor()
{
    for (Node* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
    for (Node* child : _protectedChildren)
        child->updateDisplayedColor(Color3B::WHITE);
}

} // namespace engine
