/*
 * Maps a fraction of time to an eased fraction with functions that share no state and do not clamp
 * their input. easeByKind turns a curve number into one of these calls. The bounce curves are all
 * built from bounceCurve, and the custom curve goes through easeBezier. Most in-out curves double
 * t into u and switch formula at u = 1, where both halves must give 0.5 or the motion would jump.
 */
#include "actions/TweenFunction.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = 2.5949094f; // 1.70158 x 1.525
constexpr float kDefaultElasticPeriod = 0.3f;

float power(float base, float exponent)
{
    return std::pow(base, exponent);
}

} // namespace

float easeRateIn(float t, float rate)
{
    return power(t, rate);
}

float easeRateOut(float t, float rate)
{
    return power(t, 1.0f / rate);
}

float easeRateInOut(float t, float rate)
{
    float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * power(u, rate);
    return 1.0f - 0.5f * power(2.0f - u, rate);
}

float easeSineIn(float t)
{
    return 1.0f - std::cos(t * kHalfPi);
}

float easeSineOut(float t)
{
    return std::sin(t * kHalfPi);
}

float easeSineInOut(float t)
{
    // The cosine falls from 1 to -1 over the range, so a single expression covers both halves
    // without a split.
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

float easeQuadIn(float t)
{
    return t * t;
}

float easeQuadOut(float t)
{
    return -t * (t - 2.0f);
}

float easeQuadInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * u * u;
    // Here v restarts at 0 for the second half: t = 0.75 gives u = 1.5, v = 0.5 and a result of
    // 0.875.
    float v = u - 1.0f;
    return -0.5f * (v * (v - 2.0f) - 1.0f);
}

float easeCubicIn(float t)
{
    return t * t * t;
}

float easeCubicOut(float t)
{
    float v = t - 1.0f;
    return v * v * v + 1.0f;
}

float easeCubicInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * u * u * u;
    // Here v runs from -1 up to 0 and its cube keeps the sign: t = 0.75 gives v = -0.5 and 0.5 *
    // (-0.125 + 2) = 0.9375.
    float v = u - 2.0f;
    return 0.5f * (v * v * v + 2.0f);
}

float easeQuartIn(float t)
{
    return t * t * t * t;
}

float easeQuartInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * u * u * u * u;
    // An even power loses the sign of v, so the signs around it are flipped compared with the
    // cubic: v = -0.5 gives -0.5 * (0.0625 - 2) = 0.96875.
    float v = u - 2.0f;
    return -0.5f * (v * v * v * v - 2.0f);
}

float easeQuintIn(float t)
{
    return t * t * t * t * t;
}

float easeQuintOut(float t)
{
    float v = t - 1.0f;
    return v * v * v * v * v + 1.0f;
}

float easeQuintInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * u * u * u * u * u;
    float v = u - 2.0f;
    return 0.5f * (v * v * v * v * v + 2.0f);
}

float easeExpoIn(float t)
{
    // Without the test, t = 0 would give 2^-10 - 0.001, slightly below zero.
    return t == 0.0f ? 0.0f : power(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
}

float easeExpoOut(float t)
{
    // Without the test, t = 1 would stop at 1 - 2^-10, just short of the end.
    return t == 1.0f ? 1.0f : 1.0f - power(2.0f, -10.0f * t);
}

float easeExpoInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * power(2.0f, 10.0f * (u - 1.0f));
    return 0.5f * (2.0f - power(2.0f, -10.0f * (u - 1.0f)));
}

float easeCircIn(float t)
{
    // A t above 1 makes the root's argument negative and the result NaN.
    return 1.0f - std::sqrt(1.0f - t * t);
}

float easeCircOut(float t)
{
    float v = t - 1.0f;
    return std::sqrt(1.0f - v * v);
}

float easeCircInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f)
        return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
    float v = u - 2.0f;
    return 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
}

float easeElasticIn(float t, float period)
{
    if (t == 0.0f || t == 1.0f)
        return t;
    // The quarter-period shift puts the sine at -1 when v reaches 0, so the negated product
    // arrives at 1. The period is a divisor and must not be 0 here.
    float s = period / 4.0f;
    float v = t - 1.0f;
    return -power(2.0f, 10.0f * v) * std::sin((v - s) * kPi * 2.0f / period);
}

float easeElasticOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f)
        return t;
    float s = period / 4.0f;
    return power(2.0f, -10.0f * t) * std::sin((t - s) * kPi * 2.0f / period) + 1.0f;
}

float easeElasticInOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f)
        return t;
    if (period == 0.0f)
        period = kDefaultElasticPeriod * 1.5f;
    float s = period / 4.0f;
    // With v running from -1 to 1, the halves meet at v = 0, where the sine is -1 and the second
    // formula gives 1 - 0.5 = 0.5.
    float v = t * 2.0f - 1.0f;
    if (v < 0.0f)
        return -0.5f * power(2.0f, 10.0f * v) * std::sin((v - s) * kPi * 2.0f / period);
    return power(2.0f, -10.0f * v) * std::sin((v - s) * kPi * 2.0f / period) * 0.5f + 1.0f;
}

float easeBackIn(float t)
{
    // The first factor is the overshoot plus 1, so t = 1 gives exactly their difference, 1. The
    // result is negative until t passes about 0.63.
    return t * t * (2.70158f * t - kBackOvershoot);
}

float easeBackOut(float t)
{
    float v = t - 1.0f;
    return v * v * (2.70158f * v + kBackOvershoot) + 1.0f;
}

float easeBackInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * u * u * (3.5949094f * u - kBackInOutOvershoot);
    float v = u - 2.0f;
    return 0.5f * v * v * (3.5949094f * v + kBackInOutOvershoot) + 1.0f;
}

// Four parabolas of equal steepness, each shifted in time and raised. They touch 1 where they
// meet, since 7.5625 is 2.75 squared. For t = 0.5 the second applies: v is about -0.04545 and the
// result about 0.765625.
float bounceCurve(float t)
{
    // The thresholds are compared in double precision, the arithmetic stays in float.
    if (t < 1.0 / 2.75)
        return 7.5625f * t * t;
    if (t < 2.0 / 2.75)
    {
        float v = t - 1.5f / 2.75f;
        return 7.5625f * v * v + 0.75f;
    }
    if (t < 2.5 / 2.75)
    {
        float v = t - 2.25f / 2.75f;
        return 7.5625f * v * v + 0.9375f;
    }
    float v = t - 2.625f / 2.75f;
    return 7.5625f * v * v + 0.984375f;
}

float easeBounceIn(float t)
{
    // Runs the bounce backwards in time and upside down, so the small bounces come first.
    return 1.0f - bounceCurve(1.0f - t);
}

float easeBounceOut(float t)
{
    return bounceCurve(t);
}

float easeBounceInOut(float t)
{
    if (t < 0.5f)
        return (1.0f - bounceCurve(1.0f - t * 2.0f)) * 0.5f;
    return bounceCurve(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

float easeBezier(float p0, float p1, float p2, float p3, float t)
{
    float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * t * u * u * p1 + 3.0f * t * t * u * p2 + t * t * t * p3;
}

float easeCustomBezier(float t, const float* params)
{
    if (params == nullptr)
        return t;
    // Reads up to params[7], so a custom curve needs at least eight floats. t is used directly as
    // the curve's parameter.
    return easeBezier(params[1], params[3], params[5], params[7], t);
}

float easeByKind(float t, int kind, const float* params)
{
    // params[0] is read for every kind, so a non-null params must hold at least one value even for
    // curves that ignore it.
    float period = params != nullptr ? params[0] : kDefaultElasticPeriod;
    switch (kind)
    {
    case -1: return easeCustomBezier(t, params);
    case 0: return t;
    case 1: return easeSineIn(t);
    case 2: return easeSineOut(t);
    case 3: return easeSineInOut(t);
    case 4: return easeQuadIn(t);
    case 5: return easeQuadOut(t);
    case 6: return easeQuadInOut(t);
    case 7: return easeCubicIn(t);
    case 8: return easeCubicOut(t);
    case 9: return easeCubicInOut(t);
    case 10: return easeQuartIn(t);
    // The quartic out curve has no function of its own: t = 0.5 gives v = -0.5 and 1 - 0.0625 =
    // 0.9375.
    case 11:
    {
        float v = t - 1.0f;
        return 1.0f - v * v * v * v;
    }
    case 12: return easeQuartInOut(t);
    case 13: return easeQuintIn(t);
    case 14: return easeQuintOut(t);
    case 15: return easeQuintInOut(t);
    case 16: return easeExpoIn(t);
    case 17: return easeExpoOut(t);
    case 18: return easeExpoInOut(t);
    case 19: return easeCircIn(t);
    case 20: return easeCircOut(t);
    case 21: return easeCircInOut(t);
    case 22: return easeElasticIn(t, period);
    case 23: return easeElasticOut(t, period);
    case 24: return easeElasticInOut(t, period);
    case 25: return easeBackIn(t);
    case 26: return easeBackOut(t);
    case 27: return easeBackInOut(t);
    case 28: return easeBounceIn(t);
    case 29: return easeBounceOut(t);
    case 30: return easeBounceInOut(t);
    default: return easeSineInOut(t);
    }
}

} // namespace engine
