/*
 * Declares an ease over an interval action; reversing it gives this same type, so the result can
 * be used without a cast.
 */
#pragma once

#include "actions/ActionEase.h"

namespace engine {

class EaseQuinticActionIn : public ActionEase
{
public:
    // Null when `action` is null.
    static EaseQuinticActionIn* create(ActionInterval* action);

    EaseQuinticActionIn* clone() const override;
    EaseQuinticActionIn* reverse() const override;
    void update(float t) override;

protected:
    EaseQuinticActionIn() = default;
};

} // namespace engine
