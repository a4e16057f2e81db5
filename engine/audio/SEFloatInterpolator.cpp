/*
 * Maps a fraction t to a value along the chosen curve; from t 1 on the exact end value is returned
 * without it.
 */
#include "audio/SEFloatInterpolator.h"

#include <cmath>

namespace engine {

float SEFloatInterpolator::interpolate(float t) const
{
    if (t >= 1.0f)
        return _end;
    const float delta = _end - _start;
    switch (_interpolationType)
    {
    case kSEInterpolationLinear:
        return _start + delta * t;
    case kSEInterpolationSCurve:
    {
        const double curve = double(t) * double(t) * (3.0 - 2.0 * double(t));
        return float(_start + delta * curve);
    }
    case kSEInterpolationExponential:
        if (_end > _start)
        {
            // Rising stays low for long, falling drops fast: at t 0.5, going 0 to 1 gives about
            // 0.030 and 1 to 0 about 0.031.
            const float f = t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
            return _start + delta * f;
        }
        return _start + delta * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        return 0.0f;
    }
}

} // namespace engine
