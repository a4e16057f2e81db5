/*
 * Stores the period, then returns whatever the base initialization reports.
 */
#include "actions/EaseElastic.h"

namespace engine {

bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    _period = period;
    return ActionEase::initWithAction(action);
}

} // namespace engine
