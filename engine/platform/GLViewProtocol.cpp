/*
 * Maps design coordinates to frame pixels and back, and turns platform touches into engine touch
 * events. setDesignResolutionSize stores the request, and updateDesignResolutionSize derives from
 * it the scales and the centred viewport that the viewport, scissor and touch conversions read. A
 * touch claims a slot when it begins, keeps the same Touch object while it moves, and gives up the
 * slot when it ends or is cancelled. Each handler gathers its whole batch first and then sends one
 * event through the director's dispatcher.
 */
#include "platform/GLViewProtocol.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "renderer/OpenGL.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

GLViewProtocol::~GLViewProtocol()
{
    // Slots of ended touches were set to null, so just the fingers still down are released here.
    for (Touch*& touch : _touches)
        safeRelease(touch);
}

// Scales, policy and viewport keep their old values until setDesignResolutionSize is called.
void GLViewProtocol::setFrameSize(float width, float height)
{
    _designResolutionSize = Size(width, height);
    _screenSize = Size(width, height);
}

Size GLViewProtocol::getVisibleSize() const
{
    // Under NO_BORDER part of the design lies outside the frame. With an 800 x 600 design in a
    // 1600 x 900 frame both scales are 2, so 800 x 450 is visible, and getVisibleOrigin gives (0,
    // 75).
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLViewProtocol::getVisibleOrigin() const
{
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) * 0.5f,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) * 0.5f);
    return Vec2::ZERO;
}

Rect GLViewProtocol::getVisibleRect() const
{
    const Vec2 origin = getVisibleOrigin();
    const Size size = getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

void GLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width == 0.0f || height == 0.0f)
        return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

void GLViewProtocol::updateDesignResolutionSize()
{
    // Keeps the scales positive: other methods divide by them, and a zero side here would give a
    // zero or infinite scale.
    if (_screenSize.width <= 0.0f || _screenSize.height <= 0.0f || _designResolutionSize.width <= 0.0f ||
        _designResolutionSize.height <= 0.0f)
        return;

    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;

    switch (_resolutionPolicy)
    {
    // The larger scale fills the frame and lets the other axis run over. An 800 x 600 design in a
    // 1600 x 900 frame has scales 2 and 1.5; taking 2 gives a 1600 x 1200 viewport at (0, -150).
    case ResolutionPolicy::NO_BORDER:
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    // The smaller scale keeps the whole design in the frame, with bars beside it: the same sizes
    // take 1.5 and give a 1200 x 900 viewport at (200, 0).
    case ResolutionPolicy::SHOW_ALL:
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    // The height is kept and the design width is replaced to suit the frame: 1600 / 1.5 is rounded
    // up to 1067, so the viewport may pass the frame's edge by a fraction of a pixel.
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
        break;
    // The mirror case: with scale 2 the design height becomes 900 / 2 = 450.
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
        break;
    default:
        break; // exact fit: the picture may stretch
    }

    const float viewPortWidth = _designResolutionSize.width * _scaleX;
    const float viewPortHeight = _designResolutionSize.height * _scaleY;
    // Half of the difference goes to each side; the origin turns negative where the viewport is
    // larger than the frame.
    _viewPortRect.setRect((_screenSize.width - viewPortWidth) * 0.5f, (_screenSize.height - viewPortHeight) * 0.5f,
                          viewPortWidth, viewPortHeight);

    // Done last, because the two fixed policies may have changed the design size that the director
    // is given.
    if (Director* director = Director::getInstance())
    {
        director->setWindowSize(getDesignResolutionSize());
        director->setGLDefaults();
    }
}

void GLViewProtocol::setViewPortInPoints(float x, float y, float width, float height)
{
    glViewport(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
               static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(width * _scaleX),
               static_cast<GLsizei>(height * _scaleY));
}

void GLViewProtocol::setScissorInPoints(float x, float y, float width, float height)
{
    glScissor(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
              static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(width * _scaleX),
              static_cast<GLsizei>(height * _scaleY));
}

bool GLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

Rect GLViewProtocol::getScissorRect()
{
    // GL reports the box in pixels, so this undoes setScissorInPoints. That method cut its values
    // to whole pixels, so the result can differ slightly from what was set.
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    return Rect((box[0] - _viewPortRect.origin.x) / _scaleX, (box[1] - _viewPortRect.origin.y) / _scaleY,
                box[2] / _scaleX, box[3] / _scaleY);
}

Vec2 GLViewProtocol::toDesign(float x, float y) const
{
    // A position outside the viewport is not clamped: with the viewport at x = 200 and scale 1.5,
    // frame x = 100 becomes about -66.7.
    return Vec2((x - _viewPortRect.origin.x) / _scaleX, (y - _viewPortRect.origin.y) / _scaleY);
}

void GLViewProtocol::dispatchTouches(EventTouch* event)
{
    Director* director = Director::getInstance();
    // Without a director or dispatcher the event is dropped, but the slots have already been
    // updated by the callers.
    if (director != nullptr && director->getEventDispatcher() != nullptr)
        director->getEventDispatcher()->dispatchEvent(event);
}

void GLViewProtocol::handleTouchesBegin(int count, const std::intptr_t ids[], const float xs[], const float ys[])
{
    EventTouch event;
    std::vector<Touch*> touches;
    for (int i = 0; i < count; ++i)
    {
        if (_touchIdToSlot.count(ids[i]) != 0)
            continue; // a finger that is already down is not restarted

        int slot = 0;
        // Finds the lowest clear bit: with slots 0 and 2 taken (binary 101) it stops at 1.
        while (slot < MAX_TOUCHES && (_usedSlots & (1u << slot)) != 0)
            ++slot;
        // All slots are taken. The id is not recorded, so later moves and the end of this finger
        // are passed over too.
        if (slot == MAX_TOUCHES)
            continue;

        _usedSlots |= 1u << slot;
        auto* touch = new Touch();
        // The slot now owns the reference made by new, until the touch ends or the destructor
        // runs.
        _touches[slot] = touch;
        const Vec2 point = toDesign(xs[i], ys[i]);
        // Listeners see the slot number as the touch's id, not the platform's id, which serves
        // just as the key of the map.
        touch->setTouchInfo(slot, point.x, point.y);
        _touchIdToSlot[ids[i]] = slot;
        touches.push_back(touch);
    }
    // No event goes out when the whole batch was skipped.
    if (touches.empty())
        return;
    event.setTouches(touches);
    event.setEventCode(EventTouch::EventCode::BEGAN);
    dispatchTouches(&event);
}

void GLViewProtocol::handleTouchesMove(int count, const std::intptr_t ids[], const float xs[], const float ys[])
{
    EventTouch event;
    std::vector<Touch*> touches;
    for (int i = 0; i < count; ++i)
    {
        auto found = _touchIdToSlot.find(ids[i]);
        if (found == _touchIdToSlot.end())
            continue;
        Touch* touch = _touches[found->second];
        if (touch == nullptr)
            continue;
        const Vec2 point = toDesign(xs[i], ys[i]);
        // The Touch made at the beginning is updated in place, so listeners get the same object
        // for the whole gesture.
        touch->setTouchInfo(found->second, point.x, point.y);
        touches.push_back(touch);
    }
    if (touches.empty())
        return;
    event.setTouches(touches);
    event.setEventCode(EventTouch::EventCode::MOVED);
    dispatchTouches(&event);
}

void GLViewProtocol::handleTouchesEnd(int count, const std::intptr_t ids[], const float xs[], const float ys[])
{
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::ENDED), count, ids, xs, ys);
}

void GLViewProtocol::handleTouchesCancel(int count, const std::intptr_t ids[], const float xs[], const float ys[])
{
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::CANCELLED), count, ids, xs, ys);
}

void GLViewProtocol::handleTouchesOfEndOrCancel(int eventCode, int count, const std::intptr_t ids[],
                                                const float xs[], const float ys[])
{
    EventTouch event;
    std::vector<Touch*> touches;
    for (int i = 0; i < count; ++i)
    {
        auto found = _touchIdToSlot.find(ids[i]);
        if (found == _touchIdToSlot.end())
            continue;
        const int slot = found->second;
        // Id, slot and bit are cleared together and before the dispatch, so a touch begun by a
        // listener can already take this slot. The slot's reference passes to the local list.
        _touchIdToSlot.erase(found);
        Touch* touch = _touches[slot];
        _touches[slot] = nullptr;
        _usedSlots &= ~(1u << slot);
        // Skipping rather than ending the batch: a stale id must not keep the others down.
        if (touch == nullptr)
            continue;
        const Vec2 point = toDesign(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        touches.push_back(touch);
    }
    if (touches.empty())
        return;
    event.setTouches(touches);
    event.setEventCode(static_cast<EventTouch::EventCode>(eventCode));
    dispatchTouches(&event);
    // Released after the dispatch, since the event hands these same objects to the listeners. This
    // drops the reference made in handleTouchesBegin; a listener that wants to keep a touch must
    // retain it.
    for (Touch* touch : touches)
        touch->release();
}

} // namespace engine
