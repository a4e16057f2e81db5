/*
 * Lets a finger move a container inside a fixed window, and keeps the container's position as the
 * one record of how far it has scrolled. Touch handlers turn finger movement into calls to
 * setContentOffset or setZoomScale, and the distance of the last move is kept in _scrollDistance.
 * When the last finger lifts after a drag, decelerateScrolling takes that distance over and coasts
 * on the scheduler until the movement is small or a limit is reached, then relocateContainer
 * brings the container back into range. Setting _dragging again stops the coasting. Drawing is
 * separate: visit queues commands around the children that set and undo the scissor box.
 */
#include "extension/ScrollView.h"

#include "actions/CallFunc.h"
#include "actions/MoveTo.h"
#include "actions/Sequence.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "extension/ScrollViewDelegate.h"
#include "platform/Device.h"
#include "platform/GLView.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine::extension {

namespace {

// Applied once per scheduler tick whatever the tick's length, so the coasting distance depends on
// the frame rate. A release at 10 points per tick falls to 1 point or less after 45 ticks.
constexpr float SCROLL_DEACCEL_RATE = 0.95f;
constexpr float SCROLL_DEACCEL_DIST = 1.0f;
constexpr float BOUNCE_DURATION = 0.15f;
// The share of the view size by which a bouncing container may coast past its range: 40 points for
// a view 200 wide.
constexpr float INSET_RATIO = 0.2f;
// About 0.044 inch of finger travel before a touch counts as a drag. At one pixel per point and
// 160 dpi that is 7 points.
constexpr float MOVE_INCH = 7.0f / 160.0f;
constexpr float OUT_OF_RANGE_RESISTANCE = 0.35f;

} // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container)
{
    auto* view = new ScrollView();
    if (view->initWithViewSize(viewSize, container))
    {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ScrollView::~ScrollView() = default;

bool ScrollView::init()
{
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(const Size& size, Node* container)
{
    if (!Layer::init())
        return false;

    _container = container;
    if (!_container)
    {
        // The anchor at the lower left makes the container's position the place of its lower left
        // corner, which is what minContainerOffset and maxContainerOffset assume.
        _container = Layer::create();
        _container->ignoreAnchorPointForPosition(false);
        _container->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    setViewSize(size);
    setTouchEnabled(true);
    _touches.reserve(5);
    _delegate = nullptr;
    _bounceable = true;
    _clippingToBounds = true;
    _direction = Direction::BOTH;
    _container->setPosition(Vec2(0.0f, 0.0f));
    _touchLength = 0.0f;
    // _container has to be assigned before this call, because addChild compares the child with it
    // to decide whether the view or the container becomes the parent.
    addChild(_container);
    // While both limits are 1, setZoomScale clamps every request to 1, so pinching has no visible
    // zoom.
    _minScale = _maxScale = 1.0f;
    return true;
}

void ScrollView::setViewSize(const Size& size)
{
    _viewSize = size;
    // Calls the Node version by name, since this class's own setContentSize would resize the
    // container instead of the view.
    Node::setContentSize(size);
}

void ScrollView::setTouchEnabled(bool enabled)
{
    // Touch is switched off first so that the mode and the swallow flag are set before it is
    // switched on again. Disabling also drops the held touches and ends a drag in progress.
    Layer::setTouchEnabled(false);
    if (enabled)
    {
        setTouchMode(TouchMode::ONE_BY_ONE);
        setSwallowsTouches(false);
        Layer::setTouchEnabled(true);
        return;
    }
    _dragging = false;
    _touchMoved = false;
    _touches.clear();
}

void ScrollView::setContentSize(const Size& size)
{
    if (!_container)
        return;
    _container->setContentSize(size);
    updateInset();
}

const Size& ScrollView::getContentSize() const
{
    return _container ? _container->getContentSize() : Node::getContentSize();
}

// Needs a container for every child but the container itself.
void ScrollView::addChild(Node* child, std::int32_t localZOrder, std::int32_t tag)
{
    if (child == _container)
        Layer::addChild(child, localZOrder, tag);
    else
        _container->addChild(child, localZOrder, tag);
}

Vec2 ScrollView::getContentOffset() const
{
    return _container->getPosition();
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated)
{
    // The animated path returns before the clamp below, so an animated offset is used as given
    // even when bounce is off.
    if (animated)
    {
        setContentOffsetInDuration(offset, BOUNCE_DURATION);
        return;
    }
    Vec2 target = offset;
    // With bounce on, the offset may leave the range, which is what lets a drag overshoot. With
    // bounce off and a 500 wide container in a 200 wide view, the range is -300 to 0, so 50
    // becomes 0 and -400 becomes -300.
    if (!_bounceable)
    {
        const Vec2 low = minContainerOffset();
        const Vec2 high = maxContainerOffset();
        target.x = std::max(low.x, std::min(high.x, target.x));
        target.y = std::max(low.y, std::min(high.y, target.y));
    }
    _container->setPosition(target);
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds)
{
    auto* move = MoveTo::create(seconds, offset);
    auto* stopped = CallFunc::create([this] { onAnimatedScrollStopped(); });
    _container->runAction(Sequence::create(move, stopped, nullptr));
    // MoveTo moves the container without going through setContentOffset, so this per-tick step is
    // what tells the delegate about the positions in between. The callback at the end of the
    // sequence unschedules it and reports the final position.
    schedule(static_cast<ScheduleSelector>(&ScrollView::onAnimatedScrollStep));
}

void ScrollView::onAnimatedScrollStep(float)
{
    if (_dragging)
    {
        unschedule(static_cast<ScheduleSelector>(&ScrollView::onAnimatedScrollStep));
        return;
    }
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

void ScrollView::onAnimatedScrollStopped()
{
    unschedule(static_cast<ScheduleSelector>(&ScrollView::onAnimatedScrollStep));
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

Vec2 ScrollView::minContainerOffset() const
{
    // The offset at which the container's upper right corner meets the view's. It uses the scaled
    // size: 500 wide at scale 1 in a view of 200 gives -300. It turns positive when the container
    // is smaller than the view.
    return Vec2(_viewSize.width - _container->getContentSize().width * _container->getScaleX(),
                _viewSize.height - _container->getContentSize().height * _container->getScaleY());
}

Vec2 ScrollView::maxContainerOffset() const
{
    return Vec2(0.0f, 0.0f);
}

// Stores the limits for coasting with bounce: a view of 200 over a container of 500 gives -340 to
// 40. They are a snapshot and do not follow a later change of view size or container scale until
// the next call.
void ScrollView::updateInset()
{
    if (!_container)
        return;
    const Vec2 margin(_viewSize.width * INSET_RATIO, _viewSize.height * INSET_RATIO);
    const Vec2 high = maxContainerOffset();
    const Vec2 low = minContainerOffset();
    _maxInset = Vec2(high.x + margin.x, high.y + margin.y);
    _minInset = Vec2(low.x - margin.x, low.y - margin.y);
}

float ScrollView::getZoomScale() const
{
    return _container->getScale();
}

void ScrollView::updateTweenAction(float value, const std::string&)
{
    setZoomScale(value);
}

void ScrollView::setZoomScale(float scale)
{
    if (_container->getScale() == scale)
        return;
    const Vec2 center = _touchLength == 0.0f
                            ? convertToWorldSpace(Vec2(_viewSize.width * 0.5f, _viewSize.height * 0.5f))
                            : _touchPoint;
    // Remembers which container point lies under the centre, then measures where scaling took it
    // and shifts the container back by the difference. For a container at 0 and a centre at 100,
    // going from scale 1 to 2 moves that point to 200, so the position becomes -100 and the point
    // is at 100 again.
    const Vec2 oldCenter = _container->convertToNodeSpace(center);
    _container->setScale(std::max(_minScale, std::min(_maxScale, scale)));
    const Vec2 newCenter = _container->convertToWorldSpace(oldCenter);
    // The zoom is reported before the position is corrected; the setContentOffset call below then
    // reports the scroll.
    if (_delegate)
        _delegate->scrollViewDidZoom(this);
    const Vec2 position = _container->getPosition();
    setContentOffset(Vec2(position.x + center.x - newCenter.x, position.y + center.y - newCenter.y));
}

Rect ScrollView::getViewRect() const
{
    Vec2 origin = convertToWorldSpace(Vec2(0.0f, 0.0f));
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (const Node* node = getParent(); node != nullptr; node = node->getParent())
    {
        scaleX *= node->getScaleX();
        scaleY *= node->getScaleY();
    }
    // A negative scale mirrors the view, so its origin is the right edge. With origin 300, width
    // 200 and scale -1, the origin moves to 100 and the scale becomes 1, giving a rectangle with a
    // positive width.
    if (scaleX < 0.0f)
    {
        origin.x += _viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f)
    {
        origin.y += _viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(origin.x, origin.y, _viewSize.width * scaleX, _viewSize.height * scaleY);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*)
{
    if (!isVisible())
        return false;
    // Once a drag has passed the threshold, _touchMoved turns further fingers away, so a scroll
    // cannot become a pinch halfway.
    if (_touches.size() > 2 || _touchMoved || !getViewRect().containsPoint(touch->getLocation()))
        return false;

    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end())
        _touches.push_back(touch);

    if (_touches.size() == 1)
    {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        // Also the signal for decelerateScrolling and onAnimatedScrollStep to unschedule
        // themselves on their next tick.
        _dragging = true;
        _scrollDistance = Vec2(0.0f, 0.0f);
        _touchLength = 0.0f;
    }
    else if (_touches.size() == 2)
    {
        const Vec2 a = convertTouchToNodeSpace(_touches[0]);
        const Vec2 b = convertTouchToNodeSpace(_touches[1]);
        _touchPoint = Vec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        // Measured in container space, which divides out the current scale, so that onTouchMoved
        // can compare later lengths with it.
        _touchLength = _container->convertTouchToNodeSpace(_touches[0])
                           .distance(_container->convertTouchToNodeSpace(_touches[1]));
        _dragging = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*)
{
    if (!isVisible())
        return;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end())
        return;

    if (_touches.size() == 2 && !_dragging)
    {
        const float length = _container->convertTouchToNodeSpace(_touches[0])
                                 .distance(_container->convertTouchToNodeSpace(_touches[1]));
        // Multiplying by the current scale turns the container length back into a view length.
        // Fingers that start 100 apart at scale 1 and spread to 150 ask for 1.5; once that scale
        // is set, the length reads 100 again and the result stays 1.5.
        setZoomScale(_container->getScale() * length / _touchLength);
        return;
    }
    // After a pinch loses one finger, _dragging is still false, so the remaining finger does not
    // scroll.
    if (_touches.size() != 1 || !_dragging)
        return;

    const Vec2 newPoint = convertTouchToNodeSpace(touch);
    Vec2 move(newPoint.x - _touchPoint.x, newPoint.y - _touchPoint.y);

    float distance;
    if (_direction == Direction::VERTICAL)
        distance = move.y;
    else if (_direction == Direction::HORIZONTAL)
        distance = move.x;
    else
        distance = std::sqrt(move.x * move.x + move.y * move.y);

    // Past either end the container follows the finger reluctantly.
    const Vec2 position = _container->getPosition();
    const Vec2 low = minContainerOffset();
    // Resistance depends on where the container is before this move: 10 points of finger travel
    // past an end move it 3.5. The distance for the threshold was taken earlier and is not
    // reduced.
    const bool resistY = position.y < low.y || position.y > 0.0f;
    const bool resistX = position.x < low.x || position.x > 0.0f;
    if (_direction != Direction::HORIZONTAL && resistY)
        move.y *= OUT_OF_RANGE_RESISTANCE;
    if (_direction != Direction::VERTICAL && resistX)
        move.x *= OUT_OF_RANGE_RESISTANCE;

    if (!_touchMoved)
    {
        const GLView* glView = Director::getInstance()->getOpenGLView();
        const float pointScale = glView ? (glView->getScaleX() + glView->getScaleY()) / 2.0f : 1.0f;
        // Returning below the threshold leaves _touchPoint alone, so slow movement adds up from
        // where the touch began instead of being lost step by step.
        const float inches = std::fabs(distance * pointScale / static_cast<float>(getDeviceDPI()));
        if (inches < MOVE_INCH)
            return;
        // The threshold is crossed, not scrolled: the drag starts from here.
        move = Vec2(0.0f, 0.0f);
    }

    _touchPoint = newPoint;
    _touchMoved = true;

    if (_direction == Direction::HORIZONTAL)
        move.y = 0.0f;
    else if (_direction == Direction::VERTICAL)
        move.x = 0.0f;

    // Kept as the starting speed, in points per tick, should the finger lift now.
    _scrollDistance = move;
    setContentOffset(Vec2(position.x + move.x, position.y + move.y));
}

void ScrollView::onTouchEnded(Touch* touch, Event*)
{
    if (!isVisible())
        return;
    auto held = std::find(_touches.begin(), _touches.end(), touch);
    if (held != _touches.end())
    {
        // Tested before the erase, while the lifted touch still counts, so coasting starts when
        // the last held finger leaves after a drag. The flags are cleared below, before the first
        // coasting tick can see _dragging.
        if (_touches.size() == 1 && _touchMoved)
            schedule(static_cast<ScheduleSelector>(&ScrollView::decelerateScrolling));
        _touches.erase(held);
    }
    if (_touches.empty())
    {
        _dragging = false;
        _touchMoved = false;
    }
}

// Ends the touch as onTouchEnded does, but without scheduling any coasting.
void ScrollView::onTouchCancelled(Touch* touch, Event*)
{
    if (!isVisible())
        return;
    auto held = std::find(_touches.begin(), _touches.end(), touch);
    if (held != _touches.end())
        _touches.erase(held);
    if (_touches.empty())
    {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::decelerateScrolling(float)
{
    if (_dragging)
    {
        unschedule(static_cast<ScheduleSelector>(&ScrollView::decelerateScrolling));
        return;
    }

    Vec2 position = _container->getPosition();
    _container->setPosition(Vec2(position.x + _scrollDistance.x, position.y + _scrollDistance.y));

    const Vec2 high = _bounceable ? _maxInset : maxContainerOffset();
    const Vec2 low = _bounceable ? _minInset : minContainerOffset();

    _scrollDistance = Vec2(_scrollDistance.x * SCROLL_DEACCEL_RATE, _scrollDistance.y * SCROLL_DEACCEL_RATE);
    // Passing the new position through setContentOffset clamps it when bounce is off and notifies
    // the delegate. The position is therefore read again before the limits are tested.
    setContentOffset(_container->getPosition());

    position = _container->getPosition();
    const bool slow = std::fabs(_scrollDistance.x) <= SCROLL_DEACCEL_DIST &&
                      std::fabs(_scrollDistance.y) <= SCROLL_DEACCEL_DIST;
    // Reaching a limit on either axis ends coasting on both.
    const bool atLimit = position.y >= high.y || position.y <= low.y || position.x >= high.x || position.x <= low.x;
    if (slow || atLimit)
    {
        unschedule(static_cast<ScheduleSelector>(&ScrollView::decelerateScrolling));
        relocateContainer(true);
    }
}

// Clamps the axes that the direction allows, and starts no movement when the container is already
// in range. The order of min and max matters for a container smaller than the view: 100 in a view
// of 200 gives low 100 and high 0, so x settles at 0, the left edge, and y at 100, the top.
void ScrollView::relocateContainer(bool animated)
{
    const Vec2 old = _container->getPosition();
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    float x = old.x;
    float y = old.y;
    if (_direction == Direction::BOTH || _direction == Direction::HORIZONTAL)
        x = std::min(high.x, std::max(x, low.x));
    if (_direction == Direction::BOTH || _direction == Direction::VERTICAL)
        y = std::max(low.y, std::min(y, high.y));
    if (x != old.x || y != old.y)
        setContentOffset(Vec2(x, y), animated);
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated)
{
    if (!isVisible())
        return;

    const bool updated = pushVisitTransform(parentTransform, parentTransformUpdated);

    // The box onBeforeDraw will scissor to. A box changes only with a transform or a size, and
    // either has the children test themselves anew.
    const bool clips = _clippingToBounds && Director::getInstance()->getOpenGLView() != nullptr;
    if (clips)
    {
        Rect clip = getViewRect();
        if (const Rect* outer = renderer->getVisitClip())
        {
            if (clip.intersectsRect(*outer))
                clip = Rect(std::max(clip.getMinX(), outer->getMinX()), std::max(clip.getMinY(), outer->getMinY()),
                            std::min(clip.getMaxX(), outer->getMaxX()) - std::max(clip.getMinX(), outer->getMinX()),
                            std::min(clip.getMaxY(), outer->getMaxY()) - std::max(clip.getMinY(), outer->getMinY()));
            else
                clip = *outer;
        }
        // Must be matched by popVisitClip below, which is why both depend on the same clips value.
        renderer->pushVisitClip(clip);
    }

    // The scissor calls run when the renderer executes these commands, not during this visit, so
    // they are queued before and after the children's commands.
    _beforeDrawCommand.init(_globalZOrder);
    _beforeDrawCommand.func = [this] { onBeforeDraw(); };
    renderer->addCommand(&_beforeDrawCommand);

    if (_children.empty())
    {
        draw(renderer, _modelViewTransform, updated);
    }
    else
    {
        // Children keep their list order here: no re-sort before drawing.
        std::size_t i = 0;
        for (; i < _children.size(); ++i)
        {
            Node* child = _children.at(i);
            // Children with a negative local order are visited before the view's own draw, the
            // rest after it.
            if (child->getLocalZOrder() >= 0)
                break;
            child->visit(renderer, _modelViewTransform, updated);
        }
        draw(renderer, _modelViewTransform, updated);
        for (; i < _children.size(); ++i)
            _children.at(i)->visit(renderer, _modelViewTransform, updated);
    }

    _afterDrawCommand.init(_globalZOrder);
    _afterDrawCommand.func = [this] { onAfterDraw(); };
    renderer->addCommand(&_afterDrawCommand);

    if (clips)
        renderer->popVisitClip();
    popVisitTransform();
}

void ScrollView::onBeforeDraw()
{
    if (!_clippingToBounds)
        return;
    _scissorRestored = false;
    const Rect frame = getViewRect();
    GLView* glView = Director::getInstance()->getOpenGLView();
    if (!glView)
        return;
    // A scissor box already in force belongs to an enclosing clip. It is saved for onAfterDraw and
    // narrowed to the overlap; with no overlap it stays as it is, matching the choice made in
    // visit.
    if (glView->isScissorEnabled())
    {
        _scissorRestored = true;
        _parentScissorRect = glView->getScissorRect();
        if (frame.intersectsRect(_parentScissorRect))
        {
            const float left = std::max(frame.getMinX(), _parentScissorRect.getMinX());
            const float bottom = std::max(frame.getMinY(), _parentScissorRect.getMinY());
            const float right = std::min(frame.getMaxX(), _parentScissorRect.getMaxX());
            const float top = std::min(frame.getMaxY(), _parentScissorRect.getMaxY());
            glView->setScissorInPoints(left, bottom, right - left, top - bottom);
        }
    }
    else
    {
        glEnable(GL_SCISSOR_TEST);
        glView->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void ScrollView::onAfterDraw()
{
    if (!_clippingToBounds)
        return;
    GLView* glView = Director::getInstance()->getOpenGLView();
    // Puts the enclosing box back if onBeforeDraw found one, and otherwise turns off the test that
    // it enabled.
    if (_scissorRestored && glView)
        glView->setScissorInPoints(_parentScissorRect.origin.x, _parentScissorRect.origin.y,
                                   _parentScissorRect.size.width, _parentScissorRect.size.height);
    else
        glDisable(GL_SCISSOR_TEST);
}

} // namespace engine::extension
