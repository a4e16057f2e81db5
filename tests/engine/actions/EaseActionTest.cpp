#include "actions/EaseBackIn.h"
#include "actions/EaseBackInOut.h"
#include "actions/EaseBackOut.h"
#include "actions/EaseBezierAction.h"
#include "actions/EaseBounceIn.h"
#include "actions/EaseBounceInOut.h"
#include "actions/EaseBounceOut.h"
#include "actions/EaseCircleActionIn.h"
#include "actions/EaseCircleActionInOut.h"
#include "actions/EaseCircleActionOut.h"
#include "actions/EaseCubicActionIn.h"
#include "actions/EaseCubicActionInOut.h"
#include "actions/EaseCubicActionOut.h"
#include "actions/EaseElasticIn.h"
#include "actions/EaseElasticInOut.h"
#include "actions/EaseElasticOut.h"
#include "actions/EaseExponentialIn.h"
#include "actions/EaseExponentialInOut.h"
#include "actions/EaseExponentialOut.h"
#include "actions/EaseIn.h"
#include "actions/EaseInOut.h"
#include "actions/EaseOut.h"
#include "actions/EaseQuadraticActionIn.h"
#include "actions/EaseQuadraticActionInOut.h"
#include "actions/EaseQuadraticActionOut.h"
#include "actions/EaseQuarticActionIn.h"
#include "actions/EaseQuarticActionInOut.h"
#include "actions/EaseQuinticActionIn.h"
#include "actions/EaseQuinticActionInOut.h"
#include "actions/EaseQuinticActionOut.h"
#include "actions/EaseSineIn.h"
#include "actions/EaseSineInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveBy.h"
#include "actions/RotateTo.h"
#include "actions/TweenFunction.h"

#include "ActionFixture.h"

#include <cmath>
#include <functional>
#include <typeinfo>

using namespace engine;
using actiontest::ActionFixture;
using actiontest::Recorder;

namespace {

using EaseActionTest = ActionFixture;

struct EaseCase
{
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    std::function<float(float)> curve;
    const std::type_info& reverseType;
};

template <typename Ease>
std::function<ActionEase*(ActionInterval*)> plain()
{
    return [](ActionInterval* inner) { return Ease::create(inner); };
}

const std::vector<EaseCase>& easeCases()
{
    static const std::vector<EaseCase> cases = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 3.0f); },
         [](float t) { return easeRateIn(t, 3.0f); }, typeid(EaseIn)},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 3.0f); },
         [](float t) { return easeRateOut(t, 3.0f); }, typeid(EaseOut)},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 3.0f); },
         [](float t) { return easeRateInOut(t, 3.0f); }, typeid(EaseInOut)},
        {"EaseExponentialIn", plain<EaseExponentialIn>(), easeExpoIn, typeid(EaseExponentialOut)},
        {"EaseExponentialOut", plain<EaseExponentialOut>(), easeExpoOut, typeid(EaseExponentialIn)},
        {"EaseExponentialInOut", plain<EaseExponentialInOut>(), easeExpoInOut,
         typeid(EaseExponentialInOut)},
        {"EaseSineIn", plain<EaseSineIn>(), easeSineIn, typeid(EaseSineOut)},
        {"EaseSineOut", plain<EaseSineOut>(), easeSineOut, typeid(EaseSineIn)},
        {"EaseSineInOut", plain<EaseSineInOut>(), easeSineInOut, typeid(EaseSineInOut)},
        {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a, 0.4f); },
         [](float t) { return easeElasticIn(t, 0.4f); }, typeid(EaseElasticOut)},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.4f); },
         [](float t) { return easeElasticOut(t, 0.4f); }, typeid(EaseElasticIn)},
        {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.4f); },
         [](float t) { return easeElasticInOut(t, 0.4f); }, typeid(EaseElasticInOut)},
        {"EaseBounceIn", plain<EaseBounceIn>(), easeBounceIn, typeid(EaseBounceOut)},
        {"EaseBounceOut", plain<EaseBounceOut>(), easeBounceOut, typeid(EaseBounceIn)},
        {"EaseBounceInOut", plain<EaseBounceInOut>(), easeBounceInOut, typeid(EaseBounceInOut)},
        {"EaseBackIn", plain<EaseBackIn>(), easeBackIn, typeid(EaseBackOut)},
        {"EaseBackOut", plain<EaseBackOut>(), easeBackOut, typeid(EaseBackIn)},
        {"EaseBackInOut", plain<EaseBackInOut>(), easeBackInOut, typeid(EaseBackInOut)},
        {"EaseBezierAction",
         [](ActionInterval* a) {
             EaseBezierAction* ease = EaseBezierAction::create(a);
             if (ease != nullptr)
                 ease->setControlValues(0.0f, 0.5f, 1.2f, 1.0f);
             return ease;
         },
         [](float t) { return easeBezier(0.0f, 0.5f, 1.2f, 1.0f, t); }, typeid(EaseBezierAction)},
        {"EaseQuadraticActionIn", plain<EaseQuadraticActionIn>(), easeQuadIn,
         typeid(EaseQuadraticActionIn)},
        {"EaseQuadraticActionOut", plain<EaseQuadraticActionOut>(), easeQuadOut,
         typeid(EaseQuadraticActionOut)},
        {"EaseQuadraticActionInOut", plain<EaseQuadraticActionInOut>(), easeQuadInOut,
         typeid(EaseQuadraticActionInOut)},
        {"EaseQuarticActionIn", plain<EaseQuarticActionIn>(), easeQuartIn,
         typeid(EaseQuarticActionIn)},
        {"EaseQuarticActionInOut", plain<EaseQuarticActionInOut>(), easeQuartInOut,
         typeid(EaseQuarticActionInOut)},
        {"EaseQuinticActionIn", plain<EaseQuinticActionIn>(), easeQuintIn,
         typeid(EaseQuinticActionIn)},
        {"EaseQuinticActionOut", plain<EaseQuinticActionOut>(), easeQuintOut,
         typeid(EaseQuinticActionOut)},
        {"EaseQuinticActionInOut", plain<EaseQuinticActionInOut>(), easeQuintInOut,
         typeid(EaseQuinticActionInOut)},
        {"EaseCircleActionIn", plain<EaseCircleActionIn>(), easeCircIn, typeid(EaseCircleActionIn)},
        {"EaseCircleActionOut", plain<EaseCircleActionOut>(), easeCircOut,
         typeid(EaseCircleActionOut)},
        {"EaseCircleActionInOut", plain<EaseCircleActionInOut>(), easeCircInOut,
         typeid(EaseCircleActionInOut)},
        {"EaseCubicActionIn", plain<EaseCubicActionIn>(), easeCubicIn, typeid(EaseCubicActionIn)},
        {"EaseCubicActionOut", plain<EaseCubicActionOut>(), easeCubicOut,
         typeid(EaseCubicActionOut)},
        {"EaseCubicActionInOut", plain<EaseCubicActionInOut>(), easeCubicInOut,
         typeid(EaseCubicActionInOut)},
    };
    return cases;
}

// The curves written out from their formulas in double precision, as a cross-check of the
// single-precision code.
double reference(const std::string& name, double t)
{
    const double pi = 3.14159265358979;
    auto halves = [t](auto first, auto second) { return t * 2 < 1 ? first(t * 2) : second(t * 2); };
    if (name == "sineInOut")
        return -0.5 * (std::cos(pi * t) - 1);
    if (name == "quadInOut")
        return halves([](double u) { return 0.5 * u * u; },
                      [](double u) { return -0.5 * ((u - 1) * (u - 3) - 1); });
    if (name == "cubicOut")
        return std::pow(t - 1, 3) + 1;
    if (name == "quartInOut")
        return halves([](double u) { return 0.5 * std::pow(u, 4); },
                      [](double u) { return -0.5 * (std::pow(u - 2, 4) - 2); });
    if (name == "quintInOut")
        return halves([](double u) { return 0.5 * std::pow(u, 5); },
                      [](double u) { return 0.5 * (std::pow(u - 2, 5) + 2); });
    if (name == "circInOut")
        return halves([](double u) { return -0.5 * (std::sqrt(1 - u * u) - 1); },
                      [](double u) { return 0.5 * (std::sqrt(1 - (u - 2) * (u - 2)) + 1); });
    if (name == "elasticOut")
        return std::pow(2, -10 * t) * std::sin((t - 0.075) * 2 * pi / 0.3) + 1;
    if (name == "backInOut")
        return halves([](double u) { return 0.5 * u * u * (3.5949095 * u - 2.5949095); },
                      [](double u) {
                          double v = u - 2;
                          return 0.5 * v * v * (3.5949095 * v + 2.5949095) + 1;
                      });
    return 0;
}

} // namespace

TEST(TweenFunctionTest, ValuesAtThePointsThatMatter)
{
    EXPECT_EQ(easeRateIn(0.5f, 2.0f), 0.25f);
    EXPECT_EQ(easeRateOut(0.25f, 2.0f), 0.5f);
    EXPECT_EQ(easeExpoIn(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(easeExpoIn(1.0f), 0.999f);
    EXPECT_EQ(easeExpoOut(1.0f), 1.0f);
    EXPECT_EQ(easeExpoInOut(0.0f), 0.00048828125f);
    EXPECT_EQ(easeExpoInOut(1.0f), 0.99951171875f);
    EXPECT_EQ(easeBounceOut(1.0f), 1.0f);
    EXPECT_EQ(easeBounceOut(1.5f / 2.75f), 0.75f);
    EXPECT_EQ(easeBounceOut(2.25f / 2.75f), 0.9375f);
    EXPECT_EQ(easeBounceOut(2.625f / 2.75f), 0.984375f);
    EXPECT_EQ(easeBounceIn(0.0f), 0.0f);
    for (float t : {0.0f, 1.0f})
    {
        EXPECT_EQ(easeElasticIn(t, 0.3f), t);
        EXPECT_EQ(easeElasticOut(t, 0.3f), t);
        EXPECT_EQ(easeElasticInOut(t, 0.0f), t);
    }
    // The back ease dips below 0 first: about -0.1 near 0.42.
    EXPECT_NEAR(easeBackIn(0.42f), -0.1f, 0.001f);
    EXPECT_EQ(easeSineOut(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(easeSineIn(1.0f), 1.0f);
    // A period of 0 means 0.3 x 1.5 to the in-out elastic.
    EXPECT_EQ(easeElasticInOut(0.3f, 0.0f), easeElasticInOut(0.3f, 0.3f * 1.5f));
}

TEST(TweenFunctionTest, CurvesFollowTheirFormulas)
{
    struct Curve
    {
        const char* name;
        float (*curve)(float);
    };
    const Curve curves[] = {{"sineInOut", easeSineInOut},   {"quadInOut", easeQuadInOut},
                            {"cubicOut", easeCubicOut},     {"quartInOut", easeQuartInOut},
                            {"quintInOut", easeQuintInOut}, {"circInOut", easeCircInOut},
                            {"backInOut", easeBackInOut}};
    for (const Curve& c : curves)
    {
        SCOPED_TRACE(c.name);
        for (float t = 0.0f; t <= 1.0f; t += 0.0625f)
            EXPECT_NEAR(c.curve(t), reference(c.name, t), 2e-6) << t;
    }
    for (float t = 0.0625f; t < 1.0f; t += 0.0625f)
        EXPECT_NEAR(easeElasticOut(t, 0.3f), reference("elasticOut", t), 2e-6) << t;
}

TEST(TweenFunctionTest, KindsPickTheirCurves)
{
    const float params[8] = {0.5f, 0.0f, 0.0f, 0.2f, 0.0f, 0.9f, 0.0f, 1.0f};
    const float t = 0.3f;
    EXPECT_EQ(easeByKind(t, 31, nullptr), easeSineInOut(t));
    EXPECT_EQ(easeByKind(t, -2, nullptr), easeSineInOut(t));
    EXPECT_EQ(easeByKind(t, -1, nullptr), t);
    EXPECT_EQ(easeByKind(t, -1, params), easeBezier(0.0f, 0.2f, 0.9f, 1.0f, t));
    EXPECT_EQ(easeByKind(t, 0, nullptr), t);
    EXPECT_FLOAT_EQ(easeByKind(t, 11, nullptr), 1.0f - std::pow(t - 1.0f, 4.0f));
    EXPECT_EQ(easeByKind(t, 22, nullptr), easeElasticIn(t, 0.3f));
    EXPECT_EQ(easeByKind(t, 24, params), easeElasticInOut(t, 0.5f));

    float (*const byKind[])(float) = {
        nullptr,        easeSineIn,     easeSineOut,    easeSineInOut,   easeQuadIn,
        easeQuadOut,    easeQuadInOut,  easeCubicIn,    easeCubicOut,    easeCubicInOut,
        easeQuartIn,    nullptr,        easeQuartInOut, easeQuintIn,     easeQuintOut,
        easeQuintInOut, easeExpoIn,     easeExpoOut,    easeExpoInOut,   easeCircIn,
        easeCircOut,    easeCircInOut,  nullptr,        nullptr,         nullptr,
        easeBackIn,     easeBackOut,    easeBackInOut,  easeBounceIn,    easeBounceOut,
        easeBounceInOut};
    for (int kind = 1; kind <= 30; ++kind)
    {
        if (byKind[kind] != nullptr)
        {
            EXPECT_EQ(easeByKind(t, kind, nullptr), byKind[kind](t)) << kind;
        }
    }
}

TEST(EaseTableTest, EveryEasePassesItsCurveAndReversesAsItShould)
{
    ASSERT_EQ(easeCases().size(), 33u);
    for (const EaseCase& c : easeCases())
    {
        SCOPED_TRACE(c.name);
        Recorder* inner = Recorder::create(2.0f);
        ActionEase* ease = c.make(inner);
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getInnerAction(), inner);
        EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f);
        for (float t : {0.0f, 0.2f, 0.5f, 0.7f, 1.0f})
        {
            ease->update(t);
            EXPECT_EQ(inner->updates.back(), c.curve(t)) << t;
        }

        ActionEase* copy = ease->clone();
        EXPECT_EQ(typeid(*copy), typeid(*ease));
        EXPECT_NE(copy->getInnerAction(), inner);
        copy->update(0.7f);
        EXPECT_EQ(static_cast<Recorder*>(copy->getInnerAction())->updates.back(), c.curve(0.7f));

        ActionEase* reversed = ease->reverse();
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(typeid(*reversed), c.reverseType);
        EXPECT_EQ(static_cast<Recorder*>(reversed->getInnerAction())->name(), "r'");

        EXPECT_EQ(c.make(nullptr), nullptr);
        EXPECT_EQ(c.make(RotateTo::create(1.0f, 10.0f))->reverse(), nullptr);
    }
}

TEST(EaseTableTest, ParametersCarryIntoClonesAndReverses)
{
    EaseIn* in = EaseIn::create(Recorder::create(1.0f), 2.0f);
    in->update(0.5f);
    EXPECT_EQ(static_cast<Recorder*>(in->getInnerAction())->updates.back(), 0.25f);
    EXPECT_EQ(in->reverse()->getRate(), 0.5f);
    EXPECT_EQ(EaseOut::create(Recorder::create(1.0f), 4.0f)->reverse()->getRate(), 0.25f);
    EXPECT_EQ(EaseInOut::create(Recorder::create(1.0f), 4.0f)->reverse()->getRate(), 4.0f);
    EXPECT_EQ(in->clone()->getRate(), 2.0f);

    EXPECT_EQ(EaseElasticOut::create(Recorder::create(1.0f))->getPeriod(), 0.3f);
    EaseElasticIn* elastic = EaseElasticIn::create(Recorder::create(1.0f), 0.6f);
    EXPECT_EQ(static_cast<EaseElastic*>(elastic->reverse())->getPeriod(), 0.6f);
    EXPECT_EQ(elastic->clone()->getPeriod(), 0.6f);

    // The bezier ease reverses its control values.
    EaseBezierAction* bezier = EaseBezierAction::create(Recorder::create(1.0f));
    bezier->setControlValues(0.1f, 0.2f, 0.3f, 0.4f);
    EaseBezierAction* back = bezier->reverse();
    back->update(0.25f);
    EXPECT_EQ(static_cast<Recorder*>(back->getInnerAction())->updates.back(),
              easeBezier(0.4f, 0.3f, 0.2f, 0.1f, 0.25f));
}

TEST_F(EaseActionTest, EaseKeepsTheClockAndDrivesTheInnerActionsTimeline)
{
    std::vector<std::string> log;
    Recorder* inner = Recorder::create(1.0f, "inner", &log);
    run(EaseQuadraticActionIn::create(inner));
    step(0.5f);
    step(0.5f);
    step(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner:start", "inner:update 0", "inner:update 0.25",
                                             "inner:update 1", "inner:stop"}));
    EXPECT_EQ(inner->getElapsed(), 0.0f); // never stepped itself
    EXPECT_EQ(running(), 0);
}

TEST_F(EaseActionTest, MovesUnderEasesEndWhereTheCurveSays)
{
    // Exponential in ends 0.1 % short.
    run(EaseExponentialIn::create(MoveBy::create(1.0f, Vec2(1000.0f, 0.0f))));
    for (int i = 0; i < 12; ++i)
        step(0.1f);
    EXPECT_NEAR(node->getPosition().x, 999.0f, 1e-3f);

    // Back in moves backwards first.
    node->setPosition(Vec2());
    EaseBackIn* back = EaseBackIn::create(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)));
    back->startWithTarget(node);
    back->update(0.42f);
    EXPECT_LT(node->getPosition().x, -9.0f);

    // The reverse of a sine-in move is a sine-out of the reversed move.
    auto* reversed = dynamic_cast<EaseSineOut*>(
        EaseSineIn::create(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)))->reverse());
    ASSERT_NE(reversed, nullptr);
    node->setPosition(Vec2(100.0f, 0.0f));
    reversed->startWithTarget(node);
    reversed->update(1.0f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 0.0f);
}
