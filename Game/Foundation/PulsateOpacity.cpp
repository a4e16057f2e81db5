/*
 * Builds an opacity pulse from an intro, which fades to b and then calls RunLoop, and an endless
 * loop of fades to a and back to b. The base class gets both, steps the intro and runs the loop on
 * the target.
 */
#include "Foundation/PulsateOpacity.h"

#include "actions/CallFunc.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeTo.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"

PulsateOpacity* PulsateOpacity::create(std::uint8_t a, std::uint8_t b)
{
    auto* action = new PulsateOpacity();
    if (!action->init(a, b))
    {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool PulsateOpacity::init(std::uint8_t a, std::uint8_t b)
{
    mA = a;
    mB = b;
    // The easing spans the whole cycle, not each fade.
    engine::ActionInterval* loop = engine::RepeatForever::create(engine::EaseSineInOut::create(
        engine::Sequence::create(engine::FadeTo::create(0.4f, a), engine::FadeTo::create(0.4f, b))));
    // The intro ends at b, where each loop cycle ends too, so the first swing starts from the same
    // opacity as the later ones.
    engine::ActionInterval* intro =
        engine::Sequence::create(engine::FadeTo::create(0.3f, b), engine::CallFunc::create([this] { RunLoop(); }));
    if (loop == nullptr || intro == nullptr)
        return false;
    SetActions(intro, loop);
    return true;
}

PulsateOpacity* PulsateOpacity::clone() const
{
    return create(mA, mB);
}

PulsateOpacity* PulsateOpacity::reverse() const
{
    return create(mB, mA);
}
