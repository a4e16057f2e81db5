#pragma once

#include "actions/ActionTweenDelegate.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "renderer/CustomCommand.h"
#include "scene/Layer.h"

#include <string>
#include <vector>

namespace engine::extension {

class ScrollViewDelegate;

// A window (the view) onto a larger container that one finger drags, that coasts after release,
// springs back into range and is clipped to the view with the scissor test. The container's
// position is the content offset. The touch listener does not swallow.
class ScrollView : public Layer, public ActionTweenDelegate
{
public:
    enum class Direction : int
    {
        NONE = -1,
        HORIZONTAL = 0,
        VERTICAL = 1,
        BOTH = 2,
    };

    // A new Layer is the container when `container` is null.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    ~ScrollView() override;

    // Sizes the container, not the view; nothing without a container.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;
    using Node::addChild;
    // Children other than the container go into the container.
    void addChild(Node* child, std::int32_t localZOrder, std::int32_t tag) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;
    // A 200 x 200 view with a new container.
    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    virtual void setDirection(Direction direction) { _direction = direction; }
    // Sets the zoom scale to `value`; the key is ignored.
    void updateTweenAction(float value, const std::string& key) override;

    virtual bool initWithViewSize(const Size& size, Node* container);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    void setTouchEnabled(bool enabled);

    Vec2 getContentOffset() const;
    // Animated takes 0.15 s. Without bounce the offset is clamped into the container's range.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    void setZoomScale(float scale);
    float getZoomScale() const;
    // Call after resizing the container directly.
    void updateInset();
    // The view in world space, by the scales of the view and its ancestors.
    Rect getViewRect() const;

    Node* getContainer() const { return _container; }
    Direction getDirection() const { return _direction; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isBounceable() const { return _bounceable; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    // Not retained.
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    // The touches the view holds, in arrival order.
    const std::vector<Touch*>& getTouches() const { return _touches; }

protected:
    ScrollView() = default;

    void decelerateScrolling(float delta);
    void relocateContainer(bool animated);
    void onAnimatedScrollStep(float delta);
    void onAnimatedScrollStopped();
    void onBeforeDraw();
    void onAfterDraw();

    ScrollViewDelegate* _delegate = nullptr; // not owned
    Direction _direction = Direction::BOTH;
    bool _dragging = false;
    Node* _container = nullptr; // a child of the view
    bool _touchMoved = false;
    Vec2 _maxInset;
    Vec2 _minInset;
    bool _bounceable = true;
    bool _clippingToBounds = true;
    Vec2 _scrollDistance;
    Vec2 _touchPoint;
    float _touchLength = 0.0f;
    std::vector<Touch*> _touches; // not owned
    Size _viewSize;
    float _minScale = 1.0f;
    float _maxScale = 1.0f;
    Rect _parentScissorRect;
    bool _scissorRestored = false;
    CustomCommand _beforeDrawCommand;
    CustomCommand _afterDrawCommand;
};

} // namespace engine::extension
