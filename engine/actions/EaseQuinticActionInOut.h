/*
 * Declares an ease over an interval action, made through create; its clone and reverse are both
 * typed as this class.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseQuinticActionInOut : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseQuinticActionInOut* create(ActionInterval* action);

    EaseQuinticActionInOut* clone() const override;
    EaseQuinticActionInOut* reverse() const override;
    void update(float t) override;

protected:
    EaseQuinticActionInOut() = default;
};

} // namespace engine
