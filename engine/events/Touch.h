#pragma once

#include "base/Ref.h"
#include "math/Vec2.h"

namespace engine {

// One finger on the screen, from the moment it goes down until it lifts.
// Points are in view coordinates; the `getLocation` family converts to GL coordinates.
class Touch : public Ref
{
public:
    Touch() = default;

    int getID() const { return _id; }
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const;

    // The start point is captured once, by the first call.
    void setTouchInfo(int id, float x, float y);

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

} // namespace engine
