/*
 * Wraps the action made by a key frame in the ease action that the frame's easing number selects.
 * A frame kind such as the fade frame builds its plain action in getAction and passes it through
 * wrapWithEasing; the base frame makes none. When no wrapper applies or one cannot be created, the
 * plain action is returned, so the animation still runs, just without its curve.
 */
#include "editor/ActionFrame.h"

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
#include "base/Log.h"

#include <new>

namespace editor {

using engine::ActionInterval;

namespace {

// The elastic eases all take this period; the frame's easing parameters do not change it.
constexpr float ELASTIC_PERIOD = 0.3f;

ActionInterval* wrapBezier(ActionInterval* action, const std::vector<float>& parameters)
{
    engine::EaseBezierAction* ease = engine::EaseBezierAction::create(action);
    if (ease == nullptr)
        return action;
    // A curve given with fewer than four values reads the missing ones as 0.
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Values after the fourth are ignored. The list {0.2, 0.8} gives (0.2, 0.8, 0, 0), and an
    // empty list gives four zeros.
    for (std::size_t i = 0; i < 4 && i < parameters.size(); ++i)
        values[i] = parameters[i];
    ease->setControlValues(values[0], values[1], values[2], values[3]);
    return ease;
}

} // namespace

// Returns null when the allocation fails. The frame is autoreleased, so a caller that keeps it
// must retain it. Its getFrameType answers MOVE, the constructor's default kind.
ActionFrame* ActionFrame::create()
{
    return autoreleased(new (std::nothrow) ActionFrame());
}

ActionInterval* ActionFrame::getAction(float)
{
    engine::log("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

// Drops the previous frame and calls the virtual getAction, so a kind that overrides only
// getAction still returns its own action here.
ActionInterval* ActionFrame::getActionFrom(float duration, ActionFrame*)
{
    return getAction(duration);
}

void ActionFrame::setEasingParameters(const std::vector<float>& parameters)
{
    _easingParameters = parameters;
}

ActionInterval* ActionFrame::wrapWithEasing(ActionInterval* action)
{
    using namespace engine;
    // A kind whose action could not be created passes null in; stopping here keeps any ease from
    // being built around it.
    if (action == nullptr)
        return nullptr;
    ActionInterval* eased = nullptr;
    // The numbers are stored in written files, so existing ones must keep their meaning. From 1 to
    // 30 they run in threes of in, out and in-out: for 14, (14 - 1) / 3 = 4 picks the fifth
    // family, quintic, and the remainder 1 picks out. Number 11 is the exception.
    switch (_easingType)
    {
    // The one type that reads the easing parameters; it returns directly because wrapBezier has
    // its own fallback to the plain action.
    case -1: return wrapBezier(action, _easingParameters);
    case 1: eased = EaseSineIn::create(action); break;
    case 2: eased = EaseSineOut::create(action); break;
    case 3: eased = EaseSineInOut::create(action); break;
    case 4: eased = EaseQuadraticActionIn::create(action); break;
    case 5: eased = EaseQuadraticActionOut::create(action); break;
    case 6: eased = EaseQuadraticActionInOut::create(action); break;
    case 7: eased = EaseCubicActionIn::create(action); break;
    case 8: eased = EaseCubicActionOut::create(action); break;
    case 9: eased = EaseCubicActionInOut::create(action); break;
    case 10: eased = EaseQuarticActionIn::create(action); break;
    // A quadratic, not a quartic, ease-out: the files written so far rely on it.
    case 11: eased = EaseQuadraticActionOut::create(action); break;
    case 12: eased = EaseQuarticActionInOut::create(action); break;
    case 13: eased = EaseQuinticActionIn::create(action); break;
    case 14: eased = EaseQuinticActionOut::create(action); break;
    case 15: eased = EaseQuinticActionInOut::create(action); break;
    case 16: eased = EaseExponentialIn::create(action); break;
    case 17: eased = EaseExponentialOut::create(action); break;
    case 18: eased = EaseExponentialInOut::create(action); break;
    case 19: eased = EaseCircleActionIn::create(action); break;
    case 20: eased = EaseCircleActionOut::create(action); break;
    case 21: eased = EaseCircleActionInOut::create(action); break;
    case 22: eased = EaseElasticIn::create(action, ELASTIC_PERIOD); break;
    case 23: eased = EaseElasticOut::create(action, ELASTIC_PERIOD); break;
    case 24: eased = EaseElasticInOut::create(action, ELASTIC_PERIOD); break;
    case 25: eased = EaseBackIn::create(action); break;
    case 26: eased = EaseBackOut::create(action); break;
    case 27: eased = EaseBackInOut::create(action); break;
    case 28: eased = EaseBounceIn::create(action); break;
    case 29: eased = EaseBounceOut::create(action); break;
    case 30: eased = EaseBounceInOut::create(action); break;
    // Reached by 0, the value a new frame starts with, and by unknown numbers such as 31: the
    // action plays without easing.
    default: return action;
    }
    // A failed create leaves eased null, and the caller then gets the action it passed in.
    return eased != nullptr ? eased : action;
}

} // namespace editor
