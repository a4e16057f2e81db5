#pragma once

namespace engine {

enum SEInterpolationType : int
{
    kSEInterpolationLinear = 0,
    kSEInterpolationSCurve = 1,
    kSEInterpolationExponential = 2,
};

// A value moving from `start` to `end` as t goes from 0 to 1.
class SEFloatInterpolator
{
public:
    SEFloatInterpolator(int type, float startVal, float endVal)
        : _start(startVal), _end(endVal), _interpolationType(type)
    {
    }

    // `end` from t 1 on; 0 for an unknown type.
    float interpolate(float t) const;

    float start() const { return _start; }
    void setStart(float start) { _start = start; }
    float end() const { return _end; }
    void setEnd(float end) { _end = end; }
    int interpolationType() const { return _interpolationType; }
    void setInterpolationType(int type) { _interpolationType = type; }

private:
    float _start;
    float _end;
    int _interpolationType;
};

} // namespace engine
