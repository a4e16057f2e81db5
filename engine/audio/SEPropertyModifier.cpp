/*
 * Turns a fade's fraction into writes to a retained target through the subclass hooks. Calling
 * modify() again at 1 or later writes the end value, and stops when asked, once more.
 */
#include "audio/SEPropertyModifier.h"

namespace engine {

SEPropertyModifier::SEPropertyModifier(Ref* target, int interpolationType, float startVal, float endVal)
    : _interpolator(interpolationType, startVal, endVal), _startValue(startVal), _endValue(endVal), _target(target)
{
    safeRetain(_target);
}

SEPropertyModifier::~SEPropertyModifier()
{
    safeRelease(_target);
}

void SEPropertyModifier::modify(float t)
{
    if (t < 1.0f)
    {
        _setTargetProperty(_interpolator.interpolate(t));
        return;
    }
    _setTargetProperty(_endValue);
    if (_stopTargetWhenComplete)
        _stopTarget();
}

void SEPropertyModifier::setStartValue(float value)
{
    _startValue = value;
    _interpolator.setStart(value);
}

void SEPropertyModifier::setEndValue(float value)
{
    // Held twice, and both must change: modify() finishes on _endValue while the curve heads for
    // the interpolator's end.
    _endValue = value;
    _interpolator.setEnd(value);
}

} // namespace engine
