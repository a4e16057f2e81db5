#pragma once

#include "audio/SEFloatInterpolator.h"
#include "base/Ref.h"

#include <typeinfo>

namespace engine {

// Moves one float property of a sound object along a curve; subclasses say which property.
// The caller drives modify() with the elapsed fraction of its fade.
class SEPropertyModifier
{
public:
    // Retains `target`.
    SEPropertyModifier(Ref* target, int interpolationType, float startVal, float endVal);
    virtual ~SEPropertyModifier();
    SEPropertyModifier(const SEPropertyModifier&) = delete;
    SEPropertyModifier& operator=(const SEPropertyModifier&) = delete;

    // Below 1 the interpolated value; from 1 on the end value, then the stop when asked for.
    void modify(float t);

    float startValue() const { return _startValue; }
    void setStartValue(float value);
    float endValue() const { return _endValue; }
    void setEndValue(float value);
    int interpolationType() const { return _interpolator.interpolationType(); }
    void setInterpolationType(int type) { _interpolator.setInterpolationType(type); }
    bool stopTargetWhenComplete() const { return _stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { _stopTargetWhenComplete = stop; }
    Ref* target() const { return _target; }

protected:
    virtual void _setTargetProperty(float value) {}
    virtual float _getTargetProperty() { return 0.0f; }
    virtual void _stopTarget() {}
    // The kind of target the hooks expect; not checked against the target.
    virtual const std::type_info& _allowableType() const { return typeid(Ref); }

private:
    SEFloatInterpolator _interpolator;
    float _startValue;
    float _endValue;
    Ref* _target;
    bool _stopTargetWhenComplete = false;
};

} // namespace engine
