#pragma once

#include "base/Ref.h"
#include "base/Timer.h"
#include "base/Vector.h"
#include "math/AffineTransform.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "text/Color3B.h"

#include <cstdint>
#include <string>

namespace engine {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// The element of the scene graph: geometry, a cached node-to-parent matrix, retained children
// in drawing order, colour and opacity, and the director's scheduler, action manager and event
// dispatcher. Angles are in degrees and turn clockwise; lengths are in points.
class Node : public Ref
{
public:
    static Node* create();

    // Handed to each child by addChild and reorderChild as its order of arrival; never reset.
    static std::int32_t globalOrderOfArrival;

    ~Node() override;

    // "<Node | Tag = %d", with no closing bracket.
    virtual std::string getDescription() const;

    // Sibling order; the parent re-sorts before its next visit.
    virtual void setLocalZOrder(std::int32_t localZOrder);
    virtual void setZOrder(std::int32_t localZOrder) { setLocalZOrder(localZOrder); }
    // Stores the value and nothing else: no re-sort, no listener update.
    virtual void setLocalZOrderDirect(std::int32_t localZOrder);
    virtual std::int32_t getLocalZOrder() const { return _localZOrder; }
    virtual std::int32_t getZOrder() const { return getLocalZOrder(); }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }

    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return _scaleZ; }
    virtual void setScale(float scale);
    virtual float getScale() const { return _scaleX; }
    virtual void setScale(float scaleX, float scaleY);

    // Where the anchor point sits in the parent (the origin when the anchor is ignored).
    virtual void setPosition(const Vec2& position);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }

    // A point given in this node's normalised anchor space (0..1 across the scaled content),
    // placed in the parent's space; rotation and skew are ignored.
    virtual Vec2 getPositionAtAnchor(const Vec2& anchor) const;
    virtual float getPositionXAtAnchor(const Vec2& anchor) const;
    virtual float getPositionYAtAnchor(const Vec2& anchor) const;
    virtual float getPositionXAtAnchor(float anchorX) const;
    virtual float getPositionYAtAnchor(float anchorY) const;

    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const;
    // Also becomes the global z order.
    virtual void setPositionZ(float positionZ);
    virtual void setVertexZ(float vertexZ) { setPositionZ(vertexZ); }
    virtual float getPositionZ() const { return _positionZ; }
    virtual float getVertexZ() const { return getPositionZ(); }

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return _skewY; }
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }
    virtual const Size& getScaledContentSize() const { return _scaledContentSize; }
    virtual void setAnchorPoint(float x, float y) { setAnchorPoint(Vec2(x, y)); }
    // The local centre.
    virtual Vec2 getHalfContentSize() const;
    virtual Vec2 getHalfScaledContentSize() const;

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    virtual void setRotation(float rotation);
    virtual float getRotation() const { return _rotationZ_X; }
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const;
    // Turns only the local y axis.
    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationX(float rotationX) { setRotationSkewX(rotationX); }
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual float getRotationX() const { return getRotationSkewX(); }
    // Turns only the local x axis.
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationY(float rotationY) { setRotationSkewY(rotationY); }
    virtual float getRotationSkewY() const { return _rotationZ_Y; }
    virtual float getRotationY() const { return getRotationSkewY(); }
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _anchorIgnoredForPosition; }

    // The caller guarantees the child is not null, has no parent and is not this node.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, std::int32_t localZOrder);
    virtual void addChild(Node* child, std::int32_t localZOrder, std::int32_t tag);
    // The first match in the current child order; null when none.
    virtual Node* getChildByTag(std::int32_t tag) const;
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual std::size_t getChildrenCount() const { return _children.size(); }
    virtual void setParent(Node* parent) { _parent = parent; }
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Nothing happens when `child` is not a child of this node.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(std::int32_t tag, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves the child after its equals in z: it is drawn on top of them.
    virtual void reorderChild(Node* child, std::int32_t localZOrder);
    virtual void sortAllChildren();

    virtual std::int32_t getTag() const { return _tag; }
    virtual void setTag(std::int32_t tag) { _tag = tag; }
    virtual void* getUserData() { return _userData; }
    virtual const void* getUserData() const { return _userData; }
    virtual void setUserData(void* userData) { _userData = userData; }
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    // Retained.
    virtual void setUserObject(Ref* userObject);

    // True between onEnter and onExit: the node is part of the running scene.
    virtual bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Drops actions and timers of the node and its subtree for good; listeners stay.
    virtual void cleanup();
    // Adds the node's render commands; nothing in Node. `transformUpdated` tells whether the
    // matrix changed since the last frame.
    virtual void draw(Renderer* renderer, const Mat4& transform, bool transformUpdated);
    virtual void draw();
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated);
    virtual void visit();
    // The scene at the root of the tree, or null when the root is no scene.
    virtual Scene* getScene();
    virtual Rect getBoundingBox() const;
    virtual Rect boundingBox() const { return getBoundingBox(); }

    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }
    // Per-frame work while scheduled; in Node it updates the components.
    virtual void update(float delta);
    virtual void updateTransform();

    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    // Kept until a geometry setter marks the node dirty again.
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual AffineTransform nodeToParentTransform() const { return getNodeToParentAffineTransform(); }
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual AffineTransform parentToNodeTransform() const { return getParentToNodeAffineTransform(); }
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform nodeToWorldTransform() const { return getNodeToWorldAffineTransform(); }
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual AffineTransform worldToNodeTransform() const { return getWorldToNodeAffineTransform(); }

    // False when a component of the same name is attached already.
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    // Also unschedules the node's per-frame update.
    virtual void removeAllComponents();

    virtual std::uint8_t getOpacity() const { return _realOpacity; }
    virtual std::uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setOpacity(std::uint8_t opacity);
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    virtual bool init();
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Subclasses push the displayed colour and opacity into their vertices.
    virtual void updateColor() {}

    void setOrderOfArrival(std::int32_t orderOfArrival) { _orderOfArrival = orderOfArrival; }
    std::int32_t getOrderOfArrival() const { return _orderOfArrival; }
    // The z of the point is 0 and no division by w takes place.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Mat4 transform(const Mat4& parentTransform) const;
    // Applied after the node's own geometry; null turns it off.
    void setAdditionalTransform(const Mat4* additionalTransform);

    // Actions run paused while the node is not running and start when it enters.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(std::int32_t tag);
    Action* getActionByTag(std::int32_t tag);
    long getNumberOfRunningActions() const;

    void scheduleUpdate();
    void scheduleUpdateWithPriority(std::int32_t priority);
    void unscheduleUpdate();
    void schedule(ScheduleSelector selector);
    void schedule(ScheduleSelector selector, float interval);
    void unschedule(ScheduleSelector selector);
    void resume();
    void pause();

    GLProgramState* getGLProgramState() const { return _glProgramState; }
    void setGLProgramState(GLProgramState* glProgramState);
    void setGLProgram(GLProgram* glProgram);
    GLProgram* getGLProgram() const;

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    bool isTransformUpdated() const { return _transformUpdated; }
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

protected:
    Node();

    void markTransformDirty();
    // Children of equal local z keep their relative order.
    static void sortNodes(Vector<Node*>& nodes);
    void detachChild(Node* child, bool cleanup);
    // A visit's start: refreshes the model-view transform when this node or its parent moved and
    // makes it the director's current model-view matrix. True when the transform changed.
    bool pushVisitTransform(const Mat4& parentTransform, bool parentTransformUpdated);
    // Restores the model-view matrix that `pushVisitTransform` replaced.
    void popVisitTransform();
    // How a child's tag is given when it is attached: stored as it is, or through its `setTag`.
    enum class TagStore
    {
        FIELD,
        SETTER,
    };
    // Appends `child` to `children` as this node's child and enters it when this node runs.
    void attachChild(Vector<Node*>& children, Node* child, std::int32_t localZOrder, std::int32_t tag,
                     TagStore tagStore);
    // A displayed colour channel or opacity: the child's own value scaled by its parent's.
    static std::uint8_t cascadeChannel(std::uint8_t own, std::uint8_t parent);
    // Exits (when running), cleans up and orphans every node of `children`, then empties it.
    void detachAllChildren(Vector<Node*>& children, bool cleanup);

    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _rotationZ_X = 0.0f;
    float _rotationZ_Y = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    Vec2 _position;
    float _positionZ = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    Vec2 _anchorPointInPoints;
    Vec2 _anchorPoint;
    Size _contentSize;
    Size _scaledContentSize;
    Mat4 _modelViewTransform;
    // The matrix caches are filled lazily by const getters.
    mutable Mat4 _nodeToParentMatrix;
    mutable bool _transformDirty = true;
    mutable Mat4 _inverse;
    mutable bool _inverseDirty = true;
    Mat4 _additionalTransform;
    bool _useAdditionalTransform = false;
    bool _transformUpdated = true;
    std::int32_t _localZOrder = 0;
    float _globalZOrder = 0.0f;
    Vector<Node*> _children;
    Node* _parent = nullptr; // not retained
    std::int32_t _tag = -1;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;             // retained
    GLProgramState* _glProgramState = nullptr; // retained
    std::int32_t _orderOfArrival = 0;
    Scheduler* _scheduler = nullptr;           // retained
    ActionManager* _actionManager = nullptr;   // retained
    EventDispatcher* _eventDispatcher = nullptr; // retained
    bool _running = false;
    bool _visible = true;
    bool _anchorIgnoredForPosition = false;
    bool _reorderChildDirty = false;
    bool _isTransitionFinished = false;
    ComponentContainer* _componentContainer = nullptr; // owned
    std::uint8_t _displayedOpacity = 255;
    std::uint8_t _realOpacity = 255;
    Color3B _displayedColor;
    Color3B _realColor;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
};

} // namespace engine
