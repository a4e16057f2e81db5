/*
 * Builds a scale pulse whose endless loop goes to a and then to b. The intro only calls RunLoop,
 * so the first swing sets out from whatever scale the target has.
 */
#include "Foundation/PulsateScale.h"

#include "actions/CallFunc.h"
#include "actions/EaseSineInOut.h"
#include "actions/RepeatForever.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"

PulsateScale* PulsateScale::create(float a, float b, float period)
{
    auto* action = new PulsateScale();
    if (!action->init(a, b, period))
    {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool PulsateScale::init(float a, float b, float period)
{
    mA = a;
    mB = b;
    mPeriod = period;
    // A period of 0.8 gives two legs of 0.4 s. One easing covers both legs, so the motion is slow
    // at b, where a cycle starts and ends, and quickest around a.
    engine::ActionInterval* loop = engine::RepeatForever::create(engine::EaseSineInOut::create(engine::Sequence::create(
        engine::ScaleTo::create(period / 2.0f, a), engine::ScaleTo::create(period / 2.0f, b))));
    engine::ActionInterval* intro = engine::Sequence::create(engine::CallFunc::create([this] { RunLoop(); }));
    if (loop == nullptr || intro == nullptr)
        return false;
    SetActions(intro, loop);
    return true;
}

PulsateScale* PulsateScale::clone() const
{
    return create(mA, mB, mPeriod);
}

PulsateScale* PulsateScale::reverse() const
{
    return create(mB, mA, mPeriod);
}
