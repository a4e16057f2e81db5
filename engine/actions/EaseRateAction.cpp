/*
 * Stores the rate, then returns whatever the base initialization reports.
 */
#include "actions/EaseRateAction.h"

namespace engine {

bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    _rate = rate;
    return ActionEase::initWithAction(action);
}

} // namespace engine
