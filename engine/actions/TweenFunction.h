#pragma once

namespace engine {

// Easing curves: a fraction of time in, the eased fraction out (0 at 0 and 1 at 1 unless noted).
// All arithmetic is single precision and must stay so (no fast-math): eased values are
// expected to the last bit.

float easeRateIn(float t, float rate);
float easeRateOut(float t, float rate);
float easeRateInOut(float t, float rate);

float easeSineIn(float t);
float easeSineOut(float t);
float easeSineInOut(float t);

float easeQuadIn(float t);
float easeQuadOut(float t);
float easeQuadInOut(float t);

float easeCubicIn(float t);
float easeCubicOut(float t);
float easeCubicInOut(float t);

float easeQuartIn(float t);
float easeQuartInOut(float t);

float easeQuintIn(float t);
float easeQuintOut(float t);
float easeQuintInOut(float t);

// Ends at 0.999, not 1.
float easeExpoIn(float t);
float easeExpoOut(float t);
// Has no special case at the ends: 0.00048828125 at 0 and 0.99951171875 at 1.
float easeExpoInOut(float t);

float easeCircIn(float t);
float easeCircOut(float t);
float easeCircInOut(float t);

// Exact at 0 and 1; `period` is in units of t.
float easeElasticIn(float t, float period);
float easeElasticOut(float t, float period);
// A period of 0 becomes 0.45.
float easeElasticInOut(float t, float period);

// The in and out curves overshoot by about 10 percent.
float easeBackIn(float t);
float easeBackOut(float t);
float easeBackInOut(float t);

// Four decaying bounces ending at exactly 1.
float bounceCurve(float t);
float easeBounceIn(float t);
float easeBounceOut(float t);
float easeBounceInOut(float t);

float easeBezier(float p0, float p1, float p2, float p3, float t);
// `params` holds four x, y control points; only the y values count. Null gives t.
float easeCustomBezier(float t, const float* params);

// The curve that an editor file names by number: -1 a custom curve from `params`, 0 linear,
// 1 to 30 the curves above; any other kind is the sine in-out curve. The elastic kinds (22 to
// 24) take their period from params[0], or 0.3 without params.
float easeByKind(float t, int kind, const float* params);

} // namespace engine
